// Version texts of a bundle's manifest, resource addresses, the utility library's own
// bundle, the platform's three-way comparison result with readable forms, and the raw
// bytes of a list.
#pragma once

#include "QuillmarkAll/text/ComparisonResult.h"
#include "foundation/Bundle.h"

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>
#include <vector>

namespace qm {

// The manifest's "CFBundleShortVersionString"; "" (with a log line) when it is missing or no text.
std::string cfBundleShortVersionString(const ns::Bundle& bundle);
// The manifest's "CFBundleVersion" as a decimal integer; 0 (with a log line) when it is
// missing or no decimal integer.
std::int64_t cfBundleVersion(const ns::Bundle& bundle);
// Short version + " (Build " + build + ")", for example "1.4 (Build 52)".
std::string cfBundleShortVersionStringAndBundleVersionString(const ns::Bundle& bundle);
// "QMBuildDate" when it is a text.
std::optional<std::string> qmBuildDate(const ns::Bundle& bundle);
// The resource folder with the name appended as one component.
std::optional<std::filesystem::path> urlForResource(const ns::Bundle& bundle, const std::string& name);
// The bundle with the identifier "eu.quillmark.Quillmark"; none when no such bundle is open.
std::shared_ptr<ns::Bundle> quillMark();

// ComparisonResult itself lives with the text comparisons.
std::string qmCode(ComparisonResult result);

// The elements' bytes as they lie in memory (count × size, native order).
template <typename T>
    requires std::is_trivially_copyable_v<T>
std::vector<std::uint8_t> makeData(const std::vector<T>& values) {
    std::vector<std::uint8_t> out(values.size() * sizeof(T));
    if (!out.empty()) std::memcpy(out.data(), values.data(), out.size());
    return out;
}

}  // namespace qm
