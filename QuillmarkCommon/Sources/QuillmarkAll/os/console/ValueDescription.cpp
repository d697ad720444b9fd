/*
 * Takes the shortest digits that identify a double from std::to_chars and lays them out again by
 * hand, as plain decimal or with an exponent.
 */
#include "QuillmarkAll/os/console/ValueDescription.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace qm {

std::string doubleDescription(double value) {
    if (std::isnan(value)) return "nan";
    if (std::isinf(value)) return value < 0 ? "-inf" : "inf";
    // The shortest digits that read back, then the platform's choice of notation: plain
    // for exponents from -4 to 15, otherwise d.ddde±XX.
    char buffer[64];
    const auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific);
    std::string sci(buffer, end);
    const auto e = sci.find('e');
    std::string mantissa = sci.substr(0, e);
    const int exponent = std::stoi(sci.substr(e + 1));
    // The sign comes off first so that the positions below count digits only; it returns at the
    // end, which also keeps -0.0 as "-0.0".
    const bool negative = mantissa.starts_with('-');
    if (negative) mantissa.erase(0, 1);
    std::string digits;
    for (char c : mantissa)
        if (c != '.') digits += c;
    std::string out;
    if (exponent < -4 || exponent >= 16) {
        out = digits.substr(0, 1);
        if (digits.size() > 1) out += "." + digits.substr(1);
        char exp[16];
        std::snprintf(exp, sizeof exp, "e%c%02d", exponent < 0 ? '-' : '+', std::abs(exponent));
        out += exp;
    } else if (exponent < 0) {
        // For 0.00012 the digits are "12" and the exponent -4, so three zeros go in between.
        out = "0." + std::string(std::size_t(-exponent - 1), '0') + digits;
    } else {
        const auto whole = std::size_t(exponent) + 1;
        // 1500 has digits "15" and whole 4, giving "1500.0"; 12.5 has "125" and whole 2.
        if (digits.size() <= whole) out = digits + std::string(whole - digits.size(), '0') + ".0";
        else out = digits.substr(0, whole) + "." + digits.substr(whole);
    }
    return negative ? "-" + out : out;
}

}  // namespace qm
