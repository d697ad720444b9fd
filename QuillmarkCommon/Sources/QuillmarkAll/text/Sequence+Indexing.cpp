/*
 * Writes the log line for repeated keys here, so the header's templates need no logging include.
 */
#include "QuillmarkAll/text/Sequence+Indexing.h"

#include "foundation/OSLog.h"

namespace qm::detail {

void warnDuplicateKey(const std::string& key, const std::string& kept, const std::string& dropped) {
    static const oslog::Logger logger("eu.quillmark.common", "Sequence+Quillmark");
    // Without the public marker, the platform's log may hide the strings.
    logger.error("☢️ Key %{public}s already present. Keeping %{public}s, dropping %{public}s", key, kept, dropped);
}

}  // namespace qm::detail
