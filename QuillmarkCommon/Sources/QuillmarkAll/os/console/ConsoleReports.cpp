/*
 * Prints framed reports of a check run and the verdict on its errors. PrintWrap writes its header
 * line by line while it is constructed and its footer on request, whereas ErrorCounter first
 * renders each block as a list of lines, then joins and prints it in one call. Both keep a count
 * and a list of texts: the verdict reads the count, the numbered listing reads the texts. The
 * decorative bars are built once, on first use.
 */
#include "QuillmarkAll/os/console/ConsoleReports.h"

#include "QuillmarkAll/os/console/Console.h"

namespace qm {

namespace {

std::string repeatedWithBlanks(const char* piece, int times) {
    std::string out;
    for (int i = 0; i < times; ++i) {
        if (i) out += ' ';
        out += piece;
    }
    return out;
}

const std::string& diamondBar() {
    static const std::string bar = repeatedWithBlanks("🔸", 30);
    return bar;
}
const std::string diamondPrefix = "🔸 🔸 ";
const std::string& descriptionRule() {
    static const std::string rule = diamondPrefix + std::string(47, '-');
    return rule;
}
const std::string& endPrefix() {
    static const std::string prefix = repeatedWithBlanks("🔸", 17) + " END ⏹ ";
    return prefix;
}
const std::string& blueBar() {
    static const std::string bar = [] {
        std::string b;
        for (int i = 0; i < 24; ++i) b += "🔵";
        return b;
    }();
    return bar;
}
const std::string errorPrefix = "❌❌❌ Error: ";
const std::string warningPrefix = "🌝🌝🌝 Warning: ";

// Decides by the count alone, so errors added without a text still turn the verdict to failure.
std::string verdict(const std::string& name, std::int64_t count) {
    if (count != 0) return "❌ ❌ ❌ ❌ " + name + " ❌  " + std::to_string(count) + " errors";
    return "✅ ✅ ✅ ✅ " + name + " ✅  ALL GOOD! ✅";
}

// Line feeds go only between lines, since printLine adds the last one itself; an empty list gives
// an empty string.
std::string joined(const std::vector<std::string>& lines) {
    std::string out;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (i) out += '\n';
        out += lines[i];
    }
    return out;
}

}  // namespace

PrintWrap::PrintWrap(std::string name, bool manageErrors, std::optional<std::string> desc)
    : name(std::move(name)), desc(std::move(desc)), manageErrors(manageErrors) {
    printLine("");
    printLine(diamondBar());
    // The parameter of the same name has already been moved from, so the text must be read through
    // this->name; the same goes for desc.
    printLine(diamondPrefix + this->name);
    if (this->desc) {
        printLine(descriptionRule());
        printLine(diamondPrefix + *this->desc);
    }
    printLine(diamondBar());
}

PrintWrap PrintWrap::withDescs(std::string name, bool manageErrors, const std::vector<std::string>& descs) {
    // Without texts, joined gives an empty string that still fills the optional, so the header
    // shows the rule and a description line holding only the prefix.
    return PrintWrap(std::move(name), manageErrors, joined(descs));
}

void PrintWrap::printSubHeader(const std::string& text) const { printLine(diamondPrefix + text); }
void PrintWrap::print(const std::string& text) const { printLine(text); }

// Raises count and list together. The overload without a text raises only the count, so errorTexts
// may be shorter than errorCount.
void PrintWrap::addError(const std::string& text) {
    ++errorCount;
    errorTexts.push_back(text);
}

void PrintWrap::addAndPrintError(const std::string& text) {
    addError(text);
    printLine(errorPrefix + text);
}

void PrintWrap::printFooter(bool verbose) const {
    // Without manageErrors the footer is just the end line: neither verdict nor texts appear, even
    // if errors were added or verbose is set.
    if (manageErrors) {
        printLine(verdict(name, errorCount));
        if (verbose)
            for (std::size_t i = 0; i < errorTexts.size(); ++i)
                printLine("❌ " + std::to_string(i) + "  ❌: " + errorTexts[i]);
    }
    printLine(endPrefix() + name);
}

void ErrorCounter::addError(const std::string& text) {
    ++count;
    texts_.push_back(text);
}

void ErrorCounter::addAndPrintError(const std::string& text) {
    addError(text);
    printLine(errorPrefix + text);
}

void ErrorCounter::addAndPrintWarning(const std::string& text) {
    // The text joins the same list as the errors, so it is listed among them and a single warning
    // is enough for a failed verdict.
    addError(text);
    printLine(warningPrefix + text);
}

// The leading empty string becomes a blank line that sets the block off from earlier output.
std::vector<std::string> ErrorCounter::renderHeader() const { return {"", blueBar(), "🔵🔵🔵" + name, blueBar()}; }
void ErrorCounter::printHeader() const { printLine(joined(renderHeader())); }

std::vector<std::string> ErrorCounter::renderErrors() const {
    std::vector<std::string> out;
    for (std::size_t i = 0; i < texts_.size(); ++i) out.push_back("❌ " + std::to_string(i) + "  ❌: " + texts_[i]);
    return out;
}
// With no texts stored this still prints one empty line.
void ErrorCounter::printErrors() const { printLine(joined(renderErrors())); }

std::vector<std::string> ErrorCounter::renderResult(bool verbose) const {
    // The verdict is the first line in either mode; verbose appends the texts numbered from 0.
    std::vector<std::string> out{verdict(name, count)};
    if (verbose)
        for (std::size_t i = 0; i < texts_.size(); ++i) out.push_back("❌ " + std::to_string(i) + "  ❌  : " + texts_[i]);
    return out;
}
void ErrorCounter::printResult(bool verbose) const { printLine(joined(renderResult(verbose))); }

}  // namespace qm
