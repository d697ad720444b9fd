/*
 * Parses the file line by line into rows and folds the rows into bases. Group and subgroup lines
 * set a state that the rows after them copy. The folding relies on file order: a row without a
 * modifier on top of another scalar opens a base, and a toned row joins the latest one. The
 * numbers of one-tone and two-tone forms then decide the base's kind. Rows of any status but
 * fully-qualified and component are parsed, yet count neither as bases nor as listed sequences.
 */
#include "Emojis/tooling/UnicodeEmojiTest.h"

#include "Emojis/detail/Scalars.h"
#include "QuillmarkAll/text/String+Scalars.h"
#include "text/CaseMapping.h"

#include <algorithm>

namespace emojis::UnicodeEmojiTest {

namespace {

// The result views the caller's characters, so it must not outlive them. A carriage return is cut
// only at the back, where a CRLF line leaves it.
std::string_view trimmed(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
    return s;
}

std::size_t modifierCount(const UInt32s& values) {
    return std::size_t(std::count_if(values.begin(), values.end(), UInt32Predicate::isSkinTone));
}

bool kept(const Row& row) { return row.status == "fully-qualified" || row.status == "component"; }

// A row that carries a modifier on top of another scalar is a toned form of the base before it.
bool isTonedForm(const Row& row) { return row.scalars.size() > 1 && modifierCount(row.scalars) > 0; }

}  // namespace

std::vector<Row> rows(std::string_view text) {
    std::vector<Row> out;
    std::string group, subgroup;
    std::size_t lineNumber = 0;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        // A last line without a line feed runs to the end of the text; start then lies past the
        // size and the loop stops.
        if (end == std::string_view::npos) end = text.size();
        const std::string_view line = trimmed(text.substr(start, end - start));
        start = end + 1;
        ++lineNumber;
        // Throws every time it is called, so the code after a failed test can rely on the test
        // having held.
        auto fail = [&](const std::string& why) {
            throw BaseListError("emoji-test.txt line " + std::to_string(lineNumber) + ": " + why);
        };
        if (line.empty()) continue;
        if (line.front() == '#') {
            // 9 and 12 are the lengths of the two prefixes; other comment lines change nothing.
            if (line.starts_with("# group: ")) group = std::string(trimmed(line.substr(9)));
            else if (line.starts_with("# subgroup: ")) subgroup = std::string(trimmed(line.substr(12)));
            continue;
        }
        const auto semicolon = line.find(';');
        // The first "#" after the semicolon opens the comment. Later ones belong to it, as in the
        // row of the # keycap.
        const auto hash = line.find('#', semicolon == std::string_view::npos ? 0 : semicolon);
        if (semicolon == std::string_view::npos || hash == std::string_view::npos) fail("no \";\" and \"#\"");
        Row row;
        row.group = group;
        row.subgroup = subgroup;
        const std::string_view codes = trimmed(line.substr(0, semicolon));
        auto values = qm::uint32sFromHexString(codes, "", " ");
        if (!values) fail("\"" + std::string(codes) + "\" are no code points");
        for (auto v : *values)
            if (!detail::isUnicodeScalar(v)) fail(scalarsHex({v}) + " is no code point");
        row.scalars = std::move(*values);
        row.status = std::string(trimmed(line.substr(semicolon + 1, hash - semicolon - 1)));
        // The comment holds the emoji, its version "E13.0" and its name.
        std::string_view comment = trimmed(line.substr(hash + 1));
        // In "👍🏽 E1.0 thumbs up: medium skin tone" the first space ends the emoji and the next
        // ends the version; the rest, spaces included, is the name.
        const auto afterEmoji = comment.find(' ');
        if (afterEmoji == std::string_view::npos) fail("no version and name");
        comment = trimmed(comment.substr(afterEmoji));
        const auto afterVersion = comment.find(' ');
        if (afterVersion == std::string_view::npos) fail("no name");
        const auto version = UnicodeVersionHelper::intFrom(comment.substr(0, afterVersion));
        if (!version || !comment.starts_with("E")) fail("\"" + std::string(comment.substr(0, afterVersion)) + "\" is no version");
        row.version = *version;
        row.name = std::string(trimmed(comment.substr(afterVersion)));
        out.push_back(std::move(row));
    }
    return out;
}

std::vector<Base3> bases(std::string_view fileText) {
    struct Gathered {
        // Points into the vector all, which must therefore stay unchanged while the bases are
        // worked out.
        const Row* base;
        std::vector<const Row*> toned;
    };
    const auto all = rows(fileText);
    std::vector<Gathered> gathered;
    for (const auto& row : all) {
        if (!kept(row)) continue;
        if (isTonedForm(row)) {
            if (gathered.empty()) throw BaseListError("The toned form " + row.name + " comes before any base");
            gathered.back().toned.push_back(&row);
        } else {
            gathered.push_back({&row, {}});
        }
    }

    std::vector<Base3> standard, components;
    for (const auto& g : gathered) {
        std::vector<const Row*> one, two;
        // A toned form has at least one modifier, so whatever does not have exactly one goes to
        // two.
        for (const Row* t : g.toned) (modifierCount(t->scalars) == 1 ? one : two).push_back(t);
        Base3::Kind kind = Base3::Kind::unfancy();
        if (g.toned.empty()) {
            kind = Base3::Kind::unfancy();
        } else if (one.size() == 5 && two.empty()) {
            kind = Base3::Kind::sixer();
        } else if (one.empty() && two.size() == 25) {
            // Five tones for each of two people make 5 × 5 = 25 forms, 26 with the base.
            kind = Base3::Kind::twentySix();
        } else if (one.size() == 5 && two.size() == 20 && one.size() + two.size() == g.toned.size()) {
            // The first mixed form is the template: its second and last values are the modifiers.
            const UInt32s& t = two.front()->scalars;
            if (t.size() < 2 || !UInt32Predicate::isSkinTone(t[1]) || !UInt32Predicate::isSkinTone(t.back()))
                throw BaseListError("The mixed-tone form of " + g.base->name + " has its modifiers elsewhere");
            // Here the five equal pairs are written with a single modifier, which leaves 25 - 5 =
            // 20 mixed pairs with two.
            kind = Base3::Kind::sixPlusTwenty(t);
        } else {
            throw BaseListError("The " + std::to_string(g.toned.size()) + " toned forms of " + g.base->name +
                                " fit no skin-tone kind");
        }
        // The base's version comes first and the toned forms follow in file order, so index 1
        // belongs to the first toned form.
        std::vector<std::int64_t> versions{g.base->version};
        for (const Row* t : g.toned) versions.push_back(t->version);
        const auto status = g.base->status == "component" ? Base3::Status::component : Base3::Status::fullyQualified;
        Base3 base(std::move(kind), detail::textOf(g.base->scalars), text::capitalized(g.base->name), status,
                   std::move(versions), g.base->group, g.base->subgroup);
        (status == Base3::Status::component ? components : standard).push_back(std::move(base));
    }
    standard.insert(standard.end(), std::make_move_iterator(components.begin()), std::make_move_iterator(components.end()));
    return standard;
}

std::vector<UInt32s> listedSequences(std::string_view fileText) {
    std::vector<UInt32s> out;
    // The loop itself keeps the temporary vector of rows alive until it ends.
    for (const auto& row : rows(fileText))
        if (kept(row)) out.push_back(row.scalars);
    return out;
}

}  // namespace emojis::UnicodeEmojiTest
