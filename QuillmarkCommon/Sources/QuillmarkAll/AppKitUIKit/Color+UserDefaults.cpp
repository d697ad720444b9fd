/*
 * Turns colours into small binary property lists and back, and keeps them in user defaults.
 * Writing goes from qmSetColor through colorArchive to the store; reading goes from qmColorForKey
 * through colorFromArchive, which checks the shape step by step and reports the first mismatch as
 * a reason. The functions without a store argument delegate to the ones with it, so the format and
 * error handling live in one place. The writer and reader must agree on the two keys, the model
 * names and the component counts, and colours already stored depend on them as well.
 */
#include "QuillmarkAll/AppKitUIKit/Color+UserDefaults.h"

#include "foundation/PropertyList.h"

#include <cmath>
#include <cstdio>

namespace qm {

namespace {

// Flushed at once so that the message is not held back in the output buffer.
void printError(const std::string& reason) {
    std::fputs(("📮📮📮 Error: " + reason + "\n").c_str(), stdout);
    std::fflush(stdout);
}

}  // namespace

ns::Data colorArchive(const ns::Color& color) {
    // A catalogue colour is resolved to fixed components here, so what is read back is a plain
    // colour and no longer the catalogue entry.
    const cg::Color c = color.isCatalogColor() ? color.cgColor() : color.components();
    using ns::PropertyValue;
    PropertyValue::Dictionary d;
    // Grey keeps its white value in red, so white 0.5 with alpha 1 is stored as [0.5, 1].
    // Catalogue colours are excluded because they are always written as "rgb" with four numbers.
    if (color.model() == ns::ColorSpaceModel::gray && !color.isCatalogColor()) {
        d.emplace("model", "gray");
        d.emplace("components", PropertyValue::Array{c.red, c.alpha});
    } else {
        d.emplace("model", color.isCatalogColor() ? std::string("rgb") : ns::name(color.model()));
        d.emplace("components", PropertyValue::Array{c.red, c.green, c.blue, c.alpha});
    }
    return ns::PropertyListSerialization::binaryData(d);
}

ns::ColorPtr colorFromArchive(const ns::Data& data, std::string& reason) {
    // A placeholder value, replaced by the parsed list; it is declared outside the try block
    // because the checks below need it.
    ns::PropertyValue root = false;
    try {
        root = ns::PropertyListSerialization::propertyList(data);
    } catch (const ns::PropertyListError& e) {
        reason = e.what();
        return nullptr;
    }
    const auto* d = root.dictionary();
    // With both keys present, a size of 2 rules out extra entries, and the at() calls below cannot
    // throw.
    if (!d || d->size() != 2 || !d->count("model") || !d->count("components")) {
        reason = "the stored colour is not a dictionary of its model and components";
        return nullptr;
    }
    const std::string* modelName = d->at("model").string();
    const auto* list = d->at("components").array();
    const auto model = modelName ? ns::colorSpaceModelNamed(*modelName) : std::nullopt;
    if (!model || !list) {
        reason = "the stored colour has no known model or no list of components";
        return nullptr;
    }
    std::vector<double> values;
    for (const auto& v : *list) {
        // Only real and integer values are asked for a number, so a text or boolean component is
        // refused; integers are allowed because 1 is as good as 1.0.
        const auto number = v.kind() == ns::PropertyValue::Kind::real || v.kind() == ns::PropertyValue::Kind::integer
                                ? v.doubleValue()
                                : std::nullopt;
        if (!number || !std::isfinite(*number)) {
            reason = "a component of the stored colour is not a finite number";
            return nullptr;
        }
        values.push_back(*number);
    }
    // Must match what colorArchive writes, and must be checked before the indexing below.
    const std::size_t expected = *model == ns::ColorSpaceModel::gray ? 2 : 4;
    if (values.size() != expected) {
        reason = "the stored colour has " + std::to_string(values.size()) + " components, not " +
                 std::to_string(expected);
        return nullptr;
    }
    if (*model == ns::ColorSpaceModel::gray) return ns::Color::colorWithWhite(values[0], values[1]);
    if (*model == ns::ColorSpaceModel::rgb) return ns::Color::colorWithRed(values[0], values[1], values[2], values[3]);
    // For the remaining models the four numbers are carried in the colour's fields unconverted, as
    // colorArchive took them out.
    return std::make_shared<const ns::Color>(cg::Color(values[0], values[1], values[2], values[3]), *model);
}

ns::ColorPtr qmColorForKey(const Defaults& defaults, const std::string& key) {
    const auto stored = defaults.object(key);
    // A missing key or a value that is not data is an ordinary none without a message; only data
    // that fails to decode is reported.
    if (!stored || !stored->data()) return nullptr;
    std::string reason;
    auto color = colorFromArchive(*stored->data(), reason);
    if (!color) printError(reason);
    return color;
}

ns::ColorPtr qmColorForKey(const std::string& key) { return qmColorForKey(Defaults::standard(), key); }

void qmSetColor(Defaults& defaults, const ns::ColorPtr& color, const std::string& key) {
    if (!color) {
        // Removing the key makes a later read return none without printing an error.
        defaults.removeObject(key);
        return;
    }
    defaults.set(colorArchive(*color), key);
}

void qmSetColor(const ns::ColorPtr& color, const std::string& key) { qmSetColor(Defaults::standard(), color, key); }

ns::ColorPtr colorForKey(const std::string& key) {
    // The switch is asked on each read, so turning it off makes stored colours visible again;
    // setColor does not consult it.
    if (QuillmarkUserDefaults::ignoreStateFromQuillmarkUserDefaults()) return nullptr;
    return qmColorForKey(QuillmarkUserDefaults::ud(), key);
}

void setColor(const ns::ColorPtr& color, const std::string& key) { qmSetColor(QuillmarkUserDefaults::ud(), color, key); }

}  // namespace qm
