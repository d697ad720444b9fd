// Every name of letters from an alphabet, from a minimum to a maximum length, each behind
// a fixed prefix: shorter names first, and within one length in odometer order (the last
// letter changes fastest). "ab", lengths 1 to 2, prefix "x": xa, xb, xaa, xab, xba, xbb.
// A minimum length below 1, a minimum above the maximum and an empty alphabet give no
// names, so that no iterator repeats a name forever.
#pragma once

#include <iterator>
#include <optional>
#include <string>
#include <vector>

namespace qm {

class NameGenerator {
public:
    class Iterator {
    public:
        // The next name, or none at the end (and on every call after it).
        std::optional<std::string> next();

    private:
        friend class NameGenerator;
        explicit Iterator(const NameGenerator& generator);
        bool advance();
        std::string current() const;

        const NameGenerator* generator_;
        int length_;
        std::vector<std::size_t> digits_;
        bool started_ = false, ended_ = false;
    };

    NameGenerator(int minLength, int maxLength, const std::string& lettersString, std::string prefix);
    virtual ~NameGenerator() = default;

    virtual Iterator makeIterator() const { return Iterator(*this); }
    // Every name, in order.
    std::vector<std::string> allNames() const;

    int minLength() const { return minLength_; }
    int maxLength() const { return maxLength_; }
    const std::vector<std::string>& letters() const { return letters_; }
    std::size_t lettersCount() const { return letters_.size(); }
    const std::string& prefix() const { return prefix_; }
    bool isValid() const { return minLength_ >= 1 && maxLength_ >= minLength_ && !letters_.empty(); }

private:
    int maxLength_, minLength_;
    std::vector<std::string> letters_;
    std::string prefix_;
};

}  // namespace qm
