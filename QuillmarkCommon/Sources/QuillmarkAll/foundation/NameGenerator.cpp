/*
 * Produces the names one at a time, with an iterator that keeps its position as a row of indexes
 * into the generator's letters. next() steps that row, and when it has run through one length it
 * starts the next with all indexes at zero.
 */
#include "QuillmarkAll/foundation/NameGenerator.h"

#include "text/Characters.h"

namespace qm {

NameGenerator::NameGenerator(int minLength, int maxLength, const std::string& lettersString, std::string prefix)
    : maxLength_(maxLength), minLength_(minLength), letters_(text::characters(lettersString)), prefix_(std::move(prefix)) {}

std::vector<std::string> NameGenerator::allNames() const {
    std::vector<std::string> names;
    auto it = makeIterator();
    while (auto name = it.next()) names.push_back(std::move(*name));
    return names;
}

// Points to the generator without copying it, so the generator must outlive its iterators.
NameGenerator::Iterator::Iterator(const NameGenerator& generator)
    : generator_(&generator), length_(generator.minLength()), ended_(!generator.isValid()) {}

std::optional<std::string> NameGenerator::Iterator::next() {
    if (ended_) return std::nullopt;
    if (!started_) {
        started_ = true;
        digits_.assign(std::size_t(length_), 0);
        return current();
    }
    if (advance()) return current();
    if (length_ >= generator_->maxLength()) {
        ended_ = true;
        return std::nullopt;
    }
    ++length_;
    digits_.assign(std::size_t(length_), 0);
    return current();
}

// Counts up from the right with carry: with two letters, {0,1} becomes {1,0}. After {1,1} all are
// back at zero and false tells next() to lengthen.
bool NameGenerator::Iterator::advance() {
    for (std::size_t k = digits_.size(); k-- > 0;) {
        if (digits_[k] + 1 < generator_->lettersCount()) {
            ++digits_[k];
            return true;
        }
        digits_[k] = 0;
    }
    return false;
}

std::string NameGenerator::Iterator::current() const {
    std::string name = generator_->prefix();
    for (auto d : digits_) name += generator_->letters()[d];
    return name;
}

}  // namespace qm
