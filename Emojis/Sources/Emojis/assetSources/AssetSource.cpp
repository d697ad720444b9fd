/*
 * Builds the errors of the image sources, wraps a source as one value and saves single images to
 * disk. An error's text comes from one helper, used both for the message given to the base class
 * and for the case text asked for later. Saving goes by how the source stores its art: a file is
 * copied, anything else is written from its PNG bytes.
 */
#include "Emojis/assetSources/AssetSource.h"

#include "QuillmarkAll/foundation/FileManagerUtilities.h"
#include "foundation/DataFiles.h"

#include <fmt/format.h>

namespace emojis {

namespace {

std::string caseTextFor(AssetSourceError::Case c, const std::filesystem::path& url, const EmojiIdentifier& eid) {
    switch (c) {
    case AssetSourceError::Case::sourceFileNotFound: return "sourceFileNotFound(" + ns::fileUrlText(url) + ")";
    case AssetSourceError::Case::sourceHasNoPngData: return "sourceHasNoPngData(" + eid.description() + ")";
    case AssetSourceError::Case::assetsNotStoredAsIndividualFiles: return "assetsNotStoredAsIndividualFiles";
    }
    return "";
}

}  // namespace

// The base class is initialised before the members, so the text is composed from the url and eid
// before they are moved away.
AssetSourceError::AssetSourceError(Case c, std::filesystem::path url, EmojiIdentifier eid)
    : qm::Error(composeProper("AssetSourceError", caseTextFor(c, url, eid), std::nullopt)), case_(c),
      url_(std::move(url)), eid_(std::move(eid)) {}

AssetSourceError AssetSourceError::sourceFileNotFound(std::filesystem::path url) {
    return AssetSourceError(Case::sourceFileNotFound, std::move(url), {});
}
AssetSourceError AssetSourceError::sourceHasNoPngData(EmojiIdentifier eid) {
    return AssetSourceError(Case::sourceHasNoPngData, {}, std::move(eid));
}
AssetSourceError AssetSourceError::assetsNotStoredAsIndividualFiles() {
    return AssetSourceError(Case::assetsNotStoredAsIndividualFiles, {}, {});
}

std::string AssetSourceError::caseText() const { return caseTextFor(case_, url_, eid_); }

// The source must not be null, as it is asked for its info and code at once. Both are kept from
// then on, while the count in the description is asked of the source each time.
AnyAssetSource::AnyAssetSource(std::shared_ptr<const AssetSource> source)
    : source_(std::move(source)), info_(source_->info()), code_(source_->code()) {}

std::string AnyAssetSource::description() const {
    return fmt::format("AnyAssetSource({} eids, {})", count(), info_);
}

void copypersist(const AssetSource& source, const EmojiIdentifier& eid, const std::filesystem::path& intoDirectory) {
    const auto target = intoDirectory / (eid.filename() + ".png");
    if (source.isStoredAsIndividualFiles()) {
        qm::Fm().copyItem(source.url(eid), target);
        return;
    }
    const auto data = source.pngData(eid);
    // Thrown before anything is written, so an existing target keeps its content.
    if (!data) throw AssetSourceError::sourceHasNoPngData(eid);
    ns::writeData(*data, target, ns::WritingOptions::atomic);
}

}  // namespace emojis
