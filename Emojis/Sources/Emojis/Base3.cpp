/*
 * Holds a base emoji as text with its kind, status and versions, and converts it to and from JSON.
 * The text is the root of the rest: the scalars are computed from it, and equality, order and hash
 * use it alone under canonical equivalence. Reading goes through fromJson, which hands the kind
 * text to Kind::fromText and the version texts to the helpers above it, and turns their failures
 * into BaseListError. The Sort functions are separate orders for display lists and fall back on
 * the name when their own key ties.
 */
#include "Emojis/Base3.h"

#include "Emojis/detail/Json.h"
#include "Emojis/detail/Scalars.h"
#include "Emojis/detail/TextCase.h"
#include "QuillmarkAll/text/String+Scalars.h"
#include "foundation/Fatal.h"
#include "text/Normalization.h"

#include <fmt/format.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>

namespace emojis {

namespace UnicodeVersionHelper {

std::string stringFrom(std::int64_t version) {
    std::string text = fmt::format("{}", double(version) / 10.0);
    // A whole number may be formatted without a decimal point, so 130 can arrive here as "13" and
    // leaves as "E13.0"; 131 already reads "13.1". An exponent form is left as it is.
    if (text.find_first_of(".en") == std::string::npos) text += ".0";
    return "E" + text;
}

std::optional<std::int64_t> intFrom(std::string_view text) {
    if (!text.empty() && (text.front() == 'E' || text.front() == 'P')) text.remove_prefix(1);
    if (text.empty()) return std::nullopt;
    const char first = text.front();
    // strtod would also skip leading blanks and read words such as "inf" and "nan", so the first
    // character has to be a sign, a point or a digit.
    if (!(first == '+' || first == '-' || first == '.' || (first >= '0' && first <= '9'))) return std::nullopt;
    const std::string copy(text);
    char* end = nullptr;
    const double value = std::strtod(copy.c_str(), &end);
    // The end test refuses trailing characters, as in "13.0 beta". A sign followed by "inf" passes
    // the test of the first character, and a huge exponent overflows to infinity, so finiteness is
    // checked as well.
    if (end != copy.c_str() + copy.size() || !std::isfinite(value)) return std::nullopt;
    const double scaled = std::trunc(value * 10.0);
    // Keeps the cast below inside the 64-bit range, where it is defined. "E13.1" arrives here as
    // 131.
    if (std::fabs(scaled) > 9.0e18) return std::nullopt;
    return std::int64_t(scaled);
}

}  // namespace UnicodeVersionHelper

namespace {

// Keeps empty pieces: "120,,130" gives three and an empty text gives one. The result is therefore
// never empty, and the pieces are views that live only as long as the text they were cut from.
std::vector<std::string_view> split(std::string_view text, char separator) {
    std::vector<std::string_view> out;
    std::size_t start = 0;
    while (true) {
        const auto at = text.find(separator, start);
        if (at == std::string_view::npos) {
            out.push_back(text.substr(start));
            return out;
        }
        out.push_back(text.substr(start, at - start));
        start = at + 1;
    }
}

std::optional<std::int64_t> parseDecimal(std::string_view piece) {
    // from_chars accepts a minus sign but no plus, so a plus is taken off first. It skips no
    // blanks either, so the second piece of "120, 130" is refused.
    if (!piece.empty() && piece.front() == '+') piece.remove_prefix(1);
    if (piece.empty()) return std::nullopt;
    std::int64_t value = 0;
    const auto [end, error] = std::from_chars(piece.data(), piece.data() + piece.size(), value);
    if (error != std::errc() || end != piece.data() + piece.size()) return std::nullopt;
    return value;
}

}  // namespace

Base3::Kind Base3::Kind::fromText(std::string_view text) {
    if (text == "unfancy") return unfancy();
    // Both words give the same kind, and description writes it back as "sixer".
    if (text == "sixer" || text == "singleSkinTone") return sixer();
    if (text == "twentySix") return twentySix();
    constexpr std::string_view prefix = "sixPlusTwenty_";
    if (!text.starts_with(prefix)) throw BaseListError("Unknown skin-tone kind \"" + std::string(text) + "\"");
    auto values = qm::uint32sFromHexString(text.substr(prefix.size()), "", "-");
    if (!values) throw BaseListError("Skin-tone kind \"" + std::string(text) + "\" has a template value that is no hexadecimal number");
    return sixPlusTwenty(std::move(*values));
}

int Base3::Kind::count() const {
    switch (case_) {
        case Case::unfancy: return 1;
        case Case::sixer: return 6;
        case Case::sixPlusTwenty:
        // Both kinds expand to 26 emoji, the first as 6 + 20; they differ in the template that
        // only sixPlusTwenty carries.
        case Case::twentySix: return 26;
    }
    return 1;
}

std::string Base3::Kind::code() const {
    switch (case_) {
        case Case::unfancy: return " ";
        case Case::sixer: return "6";
        case Case::sixPlusTwenty: return "6+20";
        case Case::twentySix: return "26";
    }
    return " ";
}

int Base3::Kind::sortIndex() const {
    switch (case_) {
        case Case::unfancy: return 1;
        case Case::sixer: return 2;
        case Case::sixPlusTwenty: return 3;
        case Case::twentySix: return 4;
    }
    return 1;
}

std::string Base3::Kind::description() const {
    switch (case_) {
        case Case::unfancy: return "unfancy";
        case Case::sixer: return "sixer";
        case Case::sixPlusTwenty: return "sixPlusTwenty_" + scalarsHex(template_);
        case Case::twentySix: return "twentySix";
    }
    return "unfancy";
}

std::string_view Base3::rawValue(Status status) {
    return status == Status::fullyQualified ? "fullyQualified" : "component";
}

std::optional<Base3::Status> Base3::statusFromRawValue(std::string_view raw) {
    if (raw == "fullyQualified") return Status::fullyQualified;
    if (raw == "component") return Status::component;
    return std::nullopt;
}

std::string_view Base3::code(Status status) { return status == Status::fullyQualified ? "fq" : "c"; }

EmojiInfo3::Status Base3::status_emojiInfo(Status status) {
    return status == Status::fullyQualified ? EmojiInfo3::Status::fullyQualified : EmojiInfo3::Status::component;
}

// The scalars are computed from the member string_, since the parameter has been moved from by
// then. This relies on string_ being declared before uint32s_ in the class.
Base3::Base3(Kind kind, std::string string, std::string name, Status status, std::vector<std::int64_t> versions,
             std::string group, std::string subgroup)
    : kind_(std::move(kind)),
      string_(std::move(string)),
      uint32s_(detail::scalarsOf(string_)),
      name_(std::move(name)),
      status_(status),
      versions_(std::move(versions)),
      group_(std::move(group)),
      subgroup_(std::move(subgroup)) {
    qm::precondition(!versions_.empty(), "Base3 needs at least one version");
    std::sort(versions_.begin(), versions_.end());
    // unique removes only neighbouring duplicates, so the sort has to come first: {130, 120, 130}
    // becomes {120, 130}.
    versions_.erase(std::unique(versions_.begin(), versions_.end()), versions_.end());
}

// Two bases with the same text are equal even if their names, kinds or versions differ, so a set
// keeps just one of them.
bool operator==(const Base3& a, const Base3& b) { return text::canonicallyEqual(a.string_, b.string_); }

std::strong_ordering operator<=>(const Base3& a, const Base3& b) { return text::canonicalCompare(a.string_, b.string_) <=> 0; }

nlohmann::json Base3::toJson() const {
    nlohmann::json j;
    j["string"] = string_;
    j["scalars"] = hex();
    j["name"] = name_;
    // Kind and status are written only when they differ from the member defaults, which fromJson
    // leaves in place for a missing key. Changing a default would change the meaning of JSON
    // already written.
    if (kind_.value() != Kind::Case::unfancy) j["kind"] = kind_.description();
    if (status_ != Status::fullyQualified) j["status"] = std::string(rawValue(status_));
    std::string versions;
    for (std::size_t i = 0; i < versions_.size(); ++i) {
        if (i) versions += ',';
        versions += std::to_string(versions_[i]);
    }
    j["versions"] = versions;
    j["group"] = group_;
    j["subgroup"] = subgroup_;
    return j;
}

Base3 Base3::fromJson(const nlohmann::json& j) {
    Base3 b;
    b.string_ = detail::requireString(detail::requireKey(j, "string"));
    b.uint32s_ = detail::scalarsOf(b.string_);
    // The key must be present and hold a string, but its value is not used; the scalars come from
    // "string" above.
    detail::requireString(detail::requireKey(j, "scalars"));
    b.name_ = detail::requireString(detail::requireKey(j, "name"));
    // A Boolean "skinToneSupport" takes precedence over "kind" and can express only sixer or
    // unfancy. toJson writes the "kind" form.
    if (j.contains("skinToneSupport")) {
        const auto& flag = j.at("skinToneSupport");
        if (!flag.is_boolean()) throw nlohmann::json::type_error::create(302, "skinToneSupport must be a Boolean", &flag);
        b.kind_ = flag.get<bool>() ? Kind::sixer() : Kind::unfancy();
    } else if (j.contains("kind")) {
        b.kind_ = Kind::fromText(detail::requireString(j.at("kind")));
    }
    if (j.contains("status")) {
        const auto raw = detail::requireString(j.at("status"));
        const auto status = statusFromRawValue(raw);
        if (!status) throw BaseListError("Unknown base status \"" + raw + "\"");
        b.status_ = *status;
    }
    // A single "version" is a text such as "E13.0", stored as 130, and wins over "versions", which
    // lists the integers themselves, as in "120,130".
    if (j.contains("version")) {
        const auto text = detail::requireString(j.at("version"));
        const auto v = UnicodeVersionHelper::intFrom(text);
        if (!v) throw BaseListError("Base version \"" + text + "\" is no number");
        b.versions_ = {*v};
    } else {
        const auto text = detail::requireString(detail::requireKey(j, "versions"));
        // split gives at least one piece and a bad piece throws, so versions_ holds at least one
        // entry afterwards, as Sort::versions needs for back().
        for (auto piece : split(text, ',')) {
            const auto v = parseDecimal(piece);
            if (!v) throw BaseListError("Base versions \"" + text + "\" hold a piece that is no decimal integer");
            b.versions_.push_back(*v);
        }
    }
    b.group_ = detail::requireString(detail::requireKey(j, "group"));
    b.subgroup_ = detail::requireString(detail::requireKey(j, "subgroup"));
    return b;
}

bool Base3::Sort::versions(const Base3& l, const Base3& r) {
    // The last entry decides first, then the lists compared element by element: {120, 130} and
    // {130} tie on 130, and the first sorts ahead because 120 is below 130. Identical lists go by
    // name.
    if (l.versions_.back() != r.versions_.back()) return l.versions_.back() < r.versions_.back();
    if (l.versions_ != r.versions_) return l.versions_ < r.versions_;
    return name(l, r);
}

bool Base3::Sort::kind(const Base3& l, const Base3& r) {
    if (l.kind_.sortIndex() != r.kind_.sortIndex()) return l.kind_.sortIndex() < r.kind_.sortIndex();
    return name(l, r);
}

bool Base3::Sort::name(const Base3& l, const Base3& r) { return detail::caseInsensitiveLess(l.name_, r.name_); }

}  // namespace emojis

// Has to use the canonical hash because operator== compares canonically: a composed and a
// decomposed spelling are equal and so must hash alike. A plain string hash would break unordered
// containers.
std::size_t std::hash<emojis::Base3>::operator()(const emojis::Base3& b) const noexcept { return text::canonicalHash(b.string()); }
