// Objects held weakly: WeakBox holds one, WeakArray an ordered list of boxes whose dead
// entries read as absent and stay until a removal drops them.
#pragma once

#include <cstddef>
#include <memory>
#include <vector>

namespace qm {

template <typename T>
class WeakBox {
public:
    explicit WeakBox(const std::shared_ptr<T>& object) : content_(object) {}
    std::shared_ptr<T> content() const { return content_.lock(); }
    void setContent(const std::shared_ptr<T>& object) { content_ = object; }

private:
    std::weak_ptr<T> content_;
};

template <typename T>
class WeakArray {
public:
    WeakArray() = default;
    explicit WeakArray(const std::vector<std::shared_ptr<T>>& objects) {
        for (const auto& o : objects) append(o);
    }

    std::size_t count() const { return items_.size(); }
    bool isEmpty() const { return items_.empty(); }
    std::shared_ptr<T> operator[](std::size_t position) const { return items_.at(position)->content(); }
    void append(const std::shared_ptr<T>& object) { items_.push_back(std::make_shared<WeakBox<T>>(object)); }
    std::shared_ptr<T> remove(std::size_t at) {
        auto box = items_.at(at);
        items_.erase(items_.begin() + std::ptrdiff_t(at));
        return box->content();
    }
    void removeAll() { items_.clear(); }
    // Drops dead boxes and those whose object satisfies the predicate (called for live
    // objects only, in order); a throw reaches the caller and leaves the list as it was.
    template <typename Predicate>
    void removeAll(Predicate&& shouldRemove) {
        std::vector<std::shared_ptr<WeakBox<T>>> kept;
        for (const auto& box : items_) {
            auto object = box->content();
            if (object && !shouldRemove(object)) kept.push_back(box);
        }
        items_ = std::move(kept);
    }

    // Positions 0..count, as a forward collection of optional objects.
    auto begin() const { return items_.begin(); }
    auto end() const { return items_.end(); }

private:
    std::vector<std::shared_ptr<WeakBox<T>>> items_;
};

}  // namespace qm
