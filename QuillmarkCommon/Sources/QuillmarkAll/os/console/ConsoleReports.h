// Console reports that frame a run of checks and count what they found: PrintWrap prints
// as it goes (header at creation, footer with the verdict at the end); ErrorCounter
// collects and renders its header, error list and verdict as lines.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace qm {

class PrintWrap {
public:
    // Prints the header at once.
    PrintWrap(std::string name, bool manageErrors, std::optional<std::string> desc);
    // The description is the texts joined with line breaks, present even without texts.
    static PrintWrap withDescs(std::string name, bool manageErrors, const std::vector<std::string>& descs);

    std::string name;
    std::optional<std::string> desc;
    std::int64_t errorCount = 0;
    std::vector<std::string> errorTexts;
    bool manageErrors;

    bool hasErrors() const { return errorCount != 0; }
    void printSubHeader(const std::string& text) const;
    void print(const std::string& text) const;
    void addError() { ++errorCount; }
    void addError(const std::string& text);
    void addAndPrintError(const std::string& text);
    void printFooter(bool verbose) const;
};

class ErrorCounter {
public:
    explicit ErrorCounter(std::string name) : name(std::move(name)) {}

    std::string name;
    std::int64_t count = 0;

    bool hasErrors() const { return count != 0; }
    void addError() { ++count; }
    void addError(const std::string& text);
    void addAndPrintError(const std::string& text);
    // A warning counts like an error.
    void addAndPrintWarning(const std::string& text);
    std::vector<std::string> renderHeader() const;
    void printHeader() const;
    std::vector<std::string> renderErrors() const;
    void printErrors() const;
    std::vector<std::string> renderResult(bool verbose) const;
    void printResult(bool verbose) const;

private:
    std::vector<std::string> texts_;
};

}  // namespace qm
