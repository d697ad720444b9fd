// Runs a program, or a bash command line, to its end and returns what it wrote to standard
// output and standard error as one text. shell() starts the program directly with its own
// argument vector, so no shell ever reads the arguments. shell_bash() hands its text to
// "/bin/bash -c": that text is a command line, to be built only from program constants and
// from texts quoted with makeBashEscapedString().
#pragma once

#include "QuillmarkAll/os/errors/QmError.h"
#include "QuillmarkAll/os/errors/Results.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace qm {

class QuillmarkMacOs {
public:
    QuillmarkMacOs() = delete;

    // failedWithCode(status, output). A program that could not be started at all (missing,
    // not executable, a NUL byte in its path or arguments) fails with 127 and the reason.
    class Lrror : public Error {
    public:
        Lrror(std::int64_t code, std::optional<std::string> output);
        std::int64_t code() const { return code_; }
        const std::optional<std::string>& output() const { return output_; }
        std::string typeName() const override { return "Lrror"; }
        std::string caseText() const override;
        bool operator==(const Lrror& other) const { return code_ == other.code_ && output_ == other.output_; }

    private:
        std::int64_t code_;
        std::optional<std::string> output_;
    };

    using ShellResult = Result<std::string, Lrror>;

    static ShellResult shell(const std::string& launchPath, const std::optional<std::vector<std::string>>& arguments = std::nullopt);
    // The one text is one argument; it is not split at blanks.
    static ShellResult shell(const std::string& launchPath, const std::string& argument);
    static ShellResult shell(const std::string& launchPath, const char* argument) { return shell(launchPath, std::string(argument)); }
    static ShellResult shell_bash(const std::string& command);
};

// 'text' with every ' written as '\''.
std::string makeBashEscapedString(const std::string& text);
// The same quoting.
std::string makeBashEscapedString_alternative(const std::string& text);

}  // namespace qm
