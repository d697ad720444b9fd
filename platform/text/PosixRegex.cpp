#include "text/PosixRegex.h"

#include <regex.h>

namespace ns {

struct PosixRegex::Compiled {
    regex_t regex;
    ~Compiled() { regfree(&regex); }
};

PosixRegex::PosixRegex(const std::string& pattern, int flags) {
    regex_t regex;
    const int code = regcomp(&regex, pattern.c_str(), flags | REG_EXTENDED);
    if (code != 0) {
        // A failed regcomp leaves nothing to free.
        char message[256];
        regerror(code, &regex, message, sizeof message);
        throw PosixRegexError(code, message);
    }
    compiled_ = std::make_unique<Compiled>();
    compiled_->regex = regex;
}

PosixRegex::~PosixRegex() = default;
PosixRegex::PosixRegex(PosixRegex&&) noexcept = default;
PosixRegex& PosixRegex::operator=(PosixRegex&&) noexcept = default;

bool PosixRegex::matches(std::string_view text, int eflags) const {
    const std::string terminated(text);
    regmatch_t match[1];
    return regexec(&compiled_->regex, terminated.c_str(), 1, match, eflags) != REG_NOMATCH;
}

}  // namespace ns
