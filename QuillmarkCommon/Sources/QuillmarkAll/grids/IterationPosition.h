// Records for progress reports and menus: IterationPosition (step i of n, printed as a
// right-aligned counter "  5/100", stored in JSON as "5/100"), BytePosition (bytes done of
// a total), NamedAction and TitledAction (a command with a name or a code and a title), and
// NamedSection (a titled group of named actions).
#pragma once

#include "QuillmarkAll/os/errors/QmError.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace qm {

class IterationPosition {
public:
    // Lrror.invalidSingleValueContainerValue, carrying the text that did not read.
    class Lrror : public TextLrror {
    public:
        explicit Lrror(std::string text) : TextLrror("invalidSingleValueContainerValue", std::move(text)) {}
    };

    explicit IterationPosition(std::int64_t total) : IterationPosition(0, total) {}
    IterationPosition(std::int64_t i, std::int64_t total) : i_(i) { setTotal(total); }

    std::int64_t i() const { return i_; }
    void setI(std::int64_t i) { i_ = i; }
    std::int64_t offset() const { return i_; }
    void setOffset(std::int64_t i) { i_ = i; }
    std::int64_t total() const { return total_; }
    // Keeps the digit count up to date; a negative total counts the characters of its text.
    void setTotal(std::int64_t total);
    std::int64_t totalStringFormattedLen() const { return digits_; }
    float percentage() const { return float(i_) / float(total_); }

    // i + 1 right-aligned to the total's width, "/", the total.
    std::string description() const;
    nlohmann::json toJson() const;
    // "<i + 1>/<total>" with two decimal integers and a total of at least 0; throws Lrror.
    static IterationPosition fromJson(const nlohmann::json& json);

    bool operator==(const IterationPosition& o) const { return i_ == o.i_ && total_ == o.total_; }

private:
    std::int64_t i_ = 0, total_ = 0, digits_ = 1;
};

struct BytePosition {
    std::int64_t current = 0;
    std::int64_t total = 0;

    explicit BytePosition(std::int64_t total_) : total(total_) {}
    BytePosition(std::int64_t current_, std::int64_t total_) : current(current_), total(total_) {}
    // Wraps around instead of overflowing.
    std::int64_t remaining() const { return std::int64_t(std::uint64_t(total) - std::uint64_t(current)); }
    void progress(std::int64_t bytes) { current = std::int64_t(std::uint64_t(current) + std::uint64_t(bytes)); }
    std::string description() const { return std::to_string(current) + "/" + std::to_string(total); }
    bool operator==(const BytePosition&) const = default;
};

struct NamedAction {
    std::string name;
    std::function<void()> action;
    const std::string& id() const { return name; }
};

struct TitledAction {
    std::string code, title;
    std::function<void()> action;

    TitledAction(std::string code_, std::string title_, std::function<void()> action_)
        : code(std::move(code_)), title(std::move(title_)), action(std::move(action_)) {}
    // One text as code and title.
    TitledAction(const std::string& codeAndTitle, std::function<void()> action_)
        : TitledAction(codeAndTitle, codeAndTitle, std::move(action_)) {}
    const std::string& id() const { return code; }
    bool operator==(const TitledAction& o) const { return code == o.code; }
};

class NamedSection {
public:
    NamedSection(std::string code, std::optional<std::string> header, std::optional<std::string> footer,
                 std::vector<NamedAction> actions)
        : code_(std::move(code)), headerText_(std::move(header)), footerText_(std::move(footer)), namedActions_(std::move(actions)) {}
    virtual ~NamedSection() = default;

    virtual const std::string& id() const { return code_; }
    virtual std::string& code() { return code_; }
    virtual std::optional<std::string>& headerText() { return headerText_; }
    virtual std::optional<std::string>& footerText() { return footerText_; }
    virtual std::vector<NamedAction>& namedActions() { return namedActions_; }

private:
    std::string code_;
    std::optional<std::string> headerText_, footerText_;
    std::vector<NamedAction> namedActions_;
};

}  // namespace qm

template <>
struct std::hash<qm::IterationPosition> {
    std::size_t operator()(const qm::IterationPosition& p) const noexcept {
        return std::hash<std::int64_t>{}(p.i()) * 31 + std::hash<std::int64_t>{}(p.total());
    }
};
