/*
 * Runs child programs and turns their outcome into a success text or an Lrror. The overloads and
 * shell_bash() all end in the shell() that takes an argument vector, so the rules for launch
 * failures, undecodable output and exit status live in one place.
 */
#include "QuillmarkAll/foundation/QuillmarkMacOs.h"

#include "QuillmarkAll/text/Sequence+Rendering.h"
#include "foundation/Process.h"
#include "text/Utf8.h"

namespace qm {

namespace {

constexpr std::int64_t cannotLaunch = 127;  // what a shell reports for a command it cannot run

// Shared by the constructor and caseText(): code 2 without output reads "failedWithCode(2, nil)".
std::string lrrorCaseText(std::int64_t code, const std::optional<std::string>& output) {
    return "failedWithCode(" + std::to_string(code) + ", " + (output ? "Optional(" + debugQuoted(*output) + ")" : "nil") + ")";
}

}  // namespace

// The base text is built from output before output_ takes it by move.
QuillmarkMacOs::Lrror::Lrror(std::int64_t code, std::optional<std::string> output)
    : Error(composeProper("Lrror", lrrorCaseText(code, output), std::nullopt)), code_(code), output_(std::move(output)) {}

std::string QuillmarkMacOs::Lrror::caseText() const { return lrrorCaseText(code_, output_); }

QuillmarkMacOs::ShellResult QuillmarkMacOs::shell(const std::string& launchPath,
                                                  const std::optional<std::vector<std::string>>& arguments) {
    ns::Process process;
    process.executablePath = launchPath;
    if (arguments) process.arguments = *arguments;
    const ns::ProcessOutcome outcome = process.runAndWait();
    // Tested first, because a program that never started has a reason to report instead of an exit
    // status.
    if (!outcome.launched) return ShellResult::failure(Lrror(cannotLaunch, outcome.failureReason));
    // Output is never lost to decoding: bytes that are not UTF-8 come back as hex.
    std::string text = text::isValidUtf8(outcome.output)
                           ? outcome.output
                           : makeHexString(std::vector<std::uint8_t>(outcome.output.begin(), outcome.output.end()));
    // The output travels with the failure, so callers can show what the program printed before it
    // failed.
    if (outcome.terminationStatus != 0) return ShellResult::failure(Lrror(outcome.terminationStatus, std::move(text)));
    return ShellResult::success(std::move(text));
}

QuillmarkMacOs::ShellResult QuillmarkMacOs::shell(const std::string& launchPath, const std::string& argument) {
    return shell(launchPath, std::vector<std::string>{argument});
}

QuillmarkMacOs::ShellResult QuillmarkMacOs::shell_bash(const std::string& command) {
    // The whole command is one argument after -c, so bash itself does the splitting.
    return shell("/bin/bash", std::vector<std::string>{"-c", command});
}

std::string makeBashEscapedString(const std::string& text) {
    std::string out = "'";
    for (char c : text) {
        // Inside single quotes bash has no escape, so the quote is closed, a backslashed quote
        // added and the quoting reopened: it's becomes 'it'\''s'. Empty text becomes '', which is
        // still one argument.
        if (c == '\'') out += "'\\''";
        else out += c;
    }
    out += '\'';
    return out;
}

std::string makeBashEscapedString_alternative(const std::string& text) { return makeBashEscapedString(text); }

}  // namespace qm
