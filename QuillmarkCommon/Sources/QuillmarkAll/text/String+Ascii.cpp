/*
 * Supplies a fixed table that pairs each non-printing ASCII code with a short name and a
 * description, for callers that need to show such characters in words.
 */
#include "QuillmarkAll/text/String+Ascii.h"

namespace qm {

const std::vector<AsciiCode>& AsciiCode::nonVisibles() {
    // Built on the first call and shared by later ones, so the returned reference stays usable
    // between calls. For codes 0 to 32 the index equals the code; DEL breaks that pattern, with
    // code 127 at index 33, so find it by code.
    static const std::vector<AsciiCode> codes{
        {0, "NUL", "null"}, {1, "SOH", "start of header"}, {2, "STX", "start of text"},
        {3, "ETX", "end of text"}, {4, "EOT", "end of transmission"}, {5, "ENQ", "enquiry"},
        {6, "ACK", "acknowledge"}, {7, "BEL", "bell"}, {8, "BS", "backspace"},
        {9, "HT", "horizontal tab"}, {10, "LF", "line feed"}, {11, "VT", "vertical tab"},
        {12, "FF", "form feed"}, {13, "CR", "enter / carriage return"}, {14, "SO", "shift out"},
        {15, "SI", "shift in"}, {16, "DLE", "data link escape"}, {17, "DC1", "device control 1"},
        {18, "DC2", "device control 2"}, {19, "DC3", "device control 3"}, {20, "DC4", "device control 4"},
        {21, "NAK", "negative acknowledge"}, {22, "SYN", "synchronize"}, {23, "ETB", "end of trans. block"},
        {24, "CAN", "cancel"}, {25, "EM", "end of medium"}, {26, "SUB", "substitute"},
        {27, "ESC", "escape"}, {28, "FS", "file separator"}, {29, "GS", "group separator"},
        {30, "RS", "record separator"}, {31, "US", "unit separator"}, {32, "SPA", "space"},
        {127, "DEL", "delete"},
    };
    return codes;
}

}  // namespace qm
