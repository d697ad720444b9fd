// Named views for builder tests, so that constraints read as the builders' tables do.
#pragma once

#include "QuillmarkAll/AppKitUIKit/View+Quillmark.h"

#include <fmt/format.h>

#include <map>

namespace buildertest {

using A = ns::LayoutAttribute;
using R = ns::LayoutRelation;
using ns::View;
using qm::Constraints;

// Its intrinsic size is fixed at 40 × 17, so a test that needs one gets numbers that do not depend
// on measured text.
class SizedView : public View {
public:
    SizedView() : View({}) {}
    cg::Size intrinsicContentSize() const override { return {40, 17}; }
};

// Views with names, so that constraints read as the tables of the builders do.
struct Scene {
    std::shared_ptr<View> c = View::make({0, 0, 300, 200});
    // Keys are addresses of the Voli base, because name() looks items up through a Voli pointer.
    // Leaving out the cast could store another address for the same object, and the lookup would
    // then give "?". c must stay declared above, since this initialiser reads it.
    std::map<const void*, std::string> names{{static_cast<ns::Voli*>(c.get()), "c"}};

    std::shared_ptr<View> view(const std::string& name) {
        auto v = qm::disableAutoresizingMasks(View::make({}));
        c->addSubview(v);
        names[static_cast<ns::Voli*>(v.get())] = name;
        return v;
    }
    qm::Views views(std::initializer_list<const char*> list) {
        qm::Views result;
        for (const char* n : list) result.push_back(view(n));
        return result;
    }
    std::string name(const std::shared_ptr<ns::Voli>& item) const {
        auto it = names.find(item.get());
        return it == names.end() ? "?" : it->second;
    }
    std::string text(const qm::Constraint& k) const {
        // The relation's values run from -1 to 1, so adding 1 gives the index: -1 reads "<=", 0
        // reads "=" and 1 reads ">=".
        static const char* relations[] = {"<=", "=", ">="};
        std::string t = fmt::format("{}.{} {}", name(k->firstItem()), ns::attributeName(k->firstAttribute()),
                                    relations[int(k->relation()) + 1]);
        const bool hasSecond = k->secondItem() && k->secondAttribute() != A::notAnAttribute;
        // Parts at their defaults (multiplier 1, constant 0, priority 1000) are left out, and the
        // constant's sign becomes the operator: -5 reads " - 5". Without a second item the
        // constant is printed even when it is 0.
        if (hasSecond) {
            t += fmt::format(" {}.{}", name(k->secondItem()), ns::attributeName(k->secondAttribute()));
            if (k->multiplier() != 1) t += fmt::format(" * {}", k->multiplier());
            if (k->constant() > 0) t += fmt::format(" + {}", k->constant());
            if (k->constant() < 0) t += fmt::format(" - {}", -k->constant());
        } else {
            t += fmt::format(" {}", k->constant());
        }
        if (k->priority() != 1000) t += fmt::format(" @{}", k->priority());
        return t;
    }
    std::vector<std::string> texts(const Constraints& list) const {
        std::vector<std::string> result;
        for (const auto& k : list) result.push_back(text(k));
        return result;
    }
};

using Lines = std::vector<std::string>;

// An empty list passes for either value of active, so compare the texts as well.
inline bool allActive(const Constraints& list, bool active) {
    for (const auto& k : list)
        if (k->isActive() != active) return false;
    return true;
}

}  // namespace buildertest
