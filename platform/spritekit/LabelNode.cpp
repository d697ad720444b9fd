/*
 * Measures and draws one line of text, both only when asked. The setters just drop what a change
 * makes stale; measure() refills the rectangle at the next query, and texture() draws a picture
 * when none is held for the scale. texture() also writes the rectangle, rounded up to whole
 * pixels, back into the one contentRect() returns.
 */
#include "spritekit/LabelNode.h"

#include "coregraphics/Context.h"
#include "coregraphics/Font.h"
#include "coregraphics/TextDrawing.h"
#include "foundation/OSLog.h"

#include <cmath>
#include <map>
#include <mutex>

namespace sk {

namespace {

const oslog::Logger& logger() {
    static const oslog::Logger l("eu.blinkvista", "SKLabelNode");
    return l;
}

// A missing family is matched by a substitute, so only an equal name proves that it is installed.
bool fontconfigHas(const std::string& family) {
    return ct::Font::withFamily(family, 12).matchedFamilyName() == family;
}

ct::TextAttributes attributesFor(const std::string& fontName, double size, cg::Color colour) {
    ct::TextAttributes a;
    a.font = ct::Font::withFamily(LabelNode::familyFor(fontName), size > 0 && std::isfinite(size) ? size : 32);
    a.foreground = colour;
    return a;
}

}  // namespace

std::string LabelNode::familyFor(const std::string& fontName) {
    static std::mutex mutex;
    static std::map<std::string, std::string> chosen;
    std::lock_guard lock(mutex);
    if (auto it = chosen.find(fontName); it != chosen.end()) return it->second;
    std::vector<std::string> candidates;
    if (fontName == "GillSans") candidates = {"Gill Sans", "Gillius ADF"};
    else if (!fontName.empty()) candidates = {fontName};
    // Start with the system font: an empty name, or one with no candidate installed, keeps it.
    std::string family = ct::Font::systemFont(12).matchedFamilyName();
    for (const auto& c : candidates)
        if (fontconfigHas(c)) {
            family = c;
            break;
        }
    logger().info("Labels in \"%{public}s\" use the face %{public}s", fontName, family);
    // Fallbacks are remembered too, so a font installed later is not noticed while the process
    // runs.
    chosen.emplace(fontName, family);
    return family;
}

LabelNode::LabelNode(std::string fontNamed) : fontName_(std::move(fontNamed)) {}

std::shared_ptr<LabelNode> LabelNode::make(std::string fontNamed) {
    return std::make_shared<LabelNode>(std::move(fontNamed));
}

void LabelNode::setText(std::string text) {
    if (text == text_) return;
    text_ = std::move(text);
    texture_.reset();
    measured_ = false;
}

void LabelNode::setFontName(std::string name) {
    if (name == fontName_) return;
    fontName_ = std::move(name);
    texture_.reset();
    measured_ = false;
}

void LabelNode::setFontSize(double size) {
    if (size == fontSize_) return;
    fontSize_ = size;
    texture_.reset();
    measured_ = false;
}

void LabelNode::setFontColor(cg::Color color) {
    if (color == fontColor_) return;
    fontColor_ = color;
    // Colour does not alter the layout, so the measured rectangle stays valid.
    texture_.reset();
}

void LabelNode::measure() const {
    if (measured_) return;
    measured_ = true;
    if (text_.empty()) {
        rect_ = cg::Rect::null();
        return;
    }
    const auto a = attributesFor(fontName_, fontSize_, fontColor_);
    const double width = ct::size(text_, a).width;
    const double descender = a.font.descender();
    // The baseline is y = 0. With width 100, ascender 24 and descender -8, the rectangle starts at
    // (-50, -8) and is 100 by 32.
    rect_ = {-width / 2, descender, width, a.font.ascender() - descender};
}

cg::Rect LabelNode::contentRect() const {
    measure();
    return rect_;
}

const TexturePtr& LabelNode::texture(double scale, cg::Rect& rect) {
    measure();
    rect = rect_;
    if (rect_.isNull() || rect_.isEmpty()) {
        texture_.reset();
        return texture_;
    }
    // The setters have already dropped a stale picture, so only the scale needs comparing.
    if (texture_ && textureScale_ == scale) return texture_;
    // Rounded up so that no edge is cut off: 50.3 points at scale 2 need 100.6 pixels, get 101,
    // and the rectangle becomes 50.5 points wide.
    const int w = int(std::ceil(rect_.size.width * scale)), h = int(std::ceil(rect_.size.height * scale));
    auto context = cg::Context::makeBitmap(std::max(w, 1), std::max(h, 1));
    if (!context) {
        logger().error("☢️ No picture of %d x %d for a label", w, h);
        texture_.reset();
        return texture_;
    }
    context->scaleBy(scale, scale);
    ct::draw(*context, text_, attributesFor(fontName_, fontSize_, fontColor_), cg::Point{0, 0});
    texture_ = Texture::make(context->makeImage());
    textureScale_ = scale;
    // The picture's whole pixels cover a little more than the text.
    rect.size = {w / scale, h / scale};
    rect_ = rect;
    return texture_;
}

}  // namespace sk
