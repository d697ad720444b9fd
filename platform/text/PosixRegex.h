// A POSIX extended regular expression on glibc's regcomp and regexec, the matcher the
// platform's POSIX interface offers. Move-only; the compiled expression is freed once.
#pragma once

#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>

namespace ns {

class PosixRegexError : public std::runtime_error {
public:
    PosixRegexError(int code, const std::string& message) : std::runtime_error(message), code_(code) {}
    int code() const { return code_; }

private:
    int code_;
};

class PosixRegex {
public:
    // regcomp's flags (REG_EXTENDED is always added); throws PosixRegexError.
    explicit PosixRegex(const std::string& pattern, int flags = 0);
    ~PosixRegex();
    PosixRegex(PosixRegex&&) noexcept;
    PosixRegex& operator=(PosixRegex&&) noexcept;
    PosixRegex(const PosixRegex&) = delete;
    PosixRegex& operator=(const PosixRegex&) = delete;

    // One regexec over the text with room for one match and the given eflags; any
    // outcome other than REG_NOMATCH counts as a match.
    bool matches(std::string_view text, int eflags = 0) const;

private:
    struct Compiled;
    std::unique_ptr<Compiled> compiled_;
};

}  // namespace ns
