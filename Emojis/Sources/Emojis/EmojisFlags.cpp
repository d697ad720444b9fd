/*
 * Builds the flag lists from two tables, the region codes and the written-out extra flags. Region
 * codes become emoji text in flagText, and the text lists become Emoji lists in emojisOf. Each
 * list is a static local, built on its first call and then returned by reference; list order
 * follows table order.
 */
#include "Emojis/EmojisFlags.h"

#include "text/Utf8.h"

#include <sstream>

namespace emojis::Emojis {

namespace {

// Region codes in list order; the three lower-case ones are subdivisions of GB.
constexpr const char* countryCodes =
    "AQ EU GI PT ES AD FR MC IT VA SM MT CH AT LI DE LU NL BE DK IE IS FO GB RU PL SE AX FI NO EE LT LV CZ BY UA MD "
    "SK SI RS ME XK MK MR HR BA AL HU BG RO GR CY IM JE GG gbeng gbsct gbwls TR GE AM AZ UZ TM TJ KG KZ MN SY LB IL "
    "PS JO SA YE OM AE BH QA KW IQ IR AF PK IN BT NP BD MM KH TH VN LA CN HK MO TW KP KR JP LK ID PG BN MY SG TL PH "
    "AU NC NF NZ AR CL BR FK UY PY BO PE EC CO VE GY GF SR PA CR NI HN SV GT BZ MX US CA PM GL EA MA EH DZ TN LY EG "
    "ML BF NE TD SD SS SN GM GW GN SL LR GH TG CI GA BJ NG CM GQ CG CD CF AO BW ZM ZW NA ZA LS SZ MZ MW TZ RW BI KE "
    "ER ET UG SO DJ MG CV IC ST AC SH TA YT KM SC MU RE CC CX MV IO DG BM BS CU KY JM TC HT DO PR VI VG AI MF SX BL "
    "BQ DM KN MS AG GP MQ LC BB VC GD TT CW AW CP MH MP GU PW PN KI FM PF CK NU NR SB VU AS WS FJ WF TV TK TO UM SJ "
    "BV HM GS TF";

std::string flagText(const std::string& code) {
    std::string out;
    if (code.size() == 2) {
        // "DE" becomes two regional indicators: D is 3 after A, giving U+1F1E9, and E is 4 after,
        // giving U+1F1EA. The sum holds for the capitals A to Z alone.
        for (char c : code) text::appendScalar(out, char32_t(0x1F1E6 + (c - 'A')));
        return out;
    }
    // Black flag, tag letters, cancel tag.
    text::appendScalar(out, 0x1F3F4);
    // Each letter becomes its tag character: g is 6 after a, giving U+E0067. The letters must be
    // lower case here.
    for (char c : code) text::appendScalar(out, char32_t(0xE0061 + (c - 'a')));
    text::appendScalar(out, 0xE007F);
    return out;
}

std::vector<Emoji> emojisOf(const std::vector<std::string>& texts) {
    std::vector<Emoji> out;
    out.reserve(texts.size());
    for (const auto& t : texts) out.emplace_back(t);
    return out;
}

}  // namespace

const std::vector<std::string>& flags_more_strings() {
    static const std::vector<std::string> list = {
        "\U0001F3C1",                               // chequered flag
        "\U0001F3F4",                               // black flag
        "\U0001F3F3\uFE0F",                         // white flag
        "\U0001F3F3\uFE0F\u200D\U0001F308",         // rainbow flag
        "\U0001F3F3\uFE0F\u200D\u26A7\uFE0F",       // transgender flag
        "\U0001F3F4\u200D\u2620\uFE0F",             // pirate flag
        "\U0001F1FA\U0001F1F3",                     // United Nations
    };
    return list;
}

const std::vector<Emoji>& flags_more() {
    static const std::vector<Emoji> list = emojisOf(flags_more_strings());
    return list;
}

const std::vector<std::string>& flags_country_strings() {
    static const std::vector<std::string> list = [] {
        std::vector<std::string> out;
        std::istringstream codes(countryCodes);
        // The stream splits at white space, and the adjacent literals of the table join into one
        // string, so each literal but the last needs its trailing blank; without it two codes
        // would fuse into one, such as MDSK.
        for (std::string code; codes >> code;) out.push_back(flagText(code));
        return out;
    }();
    return list;
}

const std::vector<Emoji>& flags() {
    static const std::vector<Emoji> list = emojisOf(flags_country_strings());
    return list;
}

}  // namespace emojis::Emojis
