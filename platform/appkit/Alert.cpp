/*
 * Shows a message with an icon, texts, an optional accessory and a row of buttons, and reports
 * which button was chosen. The window is made on first need and kept; showing it again rebuilds
 * its content from the current texts, accessory and buttons. A click goes to finish, which ends
 * either the parent's sheet or the application's modal loop with a response number. That number is
 * the first button's code plus the button's position, so the order of adding decides the answers.
 * The alert hands out weak and shared pointers to itself, so it must be owned by a shared_ptr.
 */
#include "appkit/Alert.h"

#include "appkit/Application.h"
#include "appkit/Button.h"
#include "appkit/TextField.h"
#include "appkit/View.h"

#include "foundation/Dispatch.h"
#include "foundation/OSLog.h"

#include <gtk/gtk.h>

#include <algorithm>

namespace ns {

namespace {

const oslog::Logger& logger() {
    static const oslog::Logger l("eu.blinkvista", "NSAlert");
    return l;
}

constexpr double width = 420;
constexpr double margin = 20;

using A = LayoutAttribute;

// Reads as a = b + constant. For right and bottom edges the callers name the content first, which
// keeps the margin positive: content right 420 = button right 400 + 20.
void pin(const std::shared_ptr<Voli>& a, A aa, const std::shared_ptr<Voli>& b, A ba, double constant = 0,
         LayoutRelation relation = LayoutRelation::equal) {
    LayoutConstraint::make(a, aa, relation, b, ba, 1, constant)->setActive(true);
}

void fix(const std::shared_ptr<Voli>& a, A aa, double constant, LayoutRelation relation = LayoutRelation::equal) {
    LayoutConstraint::make(a, aa, relation, nullptr, A::notAnAttribute, 1, constant)->setActive(true);
}

constexpr double iconSize = 48;
// 20 + 48 + 16 = 84, which leaves the labels 420 - 84 - 20 = 316 points.
constexpr double textLeft = margin + iconSize + 16;

// The style's icon from the icon theme, shown by a GtkImage.
class AlertIcon : public View {
public:
    explicit AlertIcon(std::string name) : View({0, 0, iconSize, iconSize}), name_(std::move(name)) {}
    ~AlertIcon() override {
        if (image_) g_object_unref(image_);
    }
    // The widget is made on the first call, hence the mutable member. Sinking the floating
    // reference makes this object an owner, which the destructor's unref pays back; an icon never
    // asked for its widget has nothing to release.
    _GtkWidget* gtkWidget() const override {
        if (!image_) {
            image_ = gtk_image_new_from_icon_name(name_.c_str());
            g_object_ref_sink(image_);
            gtk_image_set_pixel_size(GTK_IMAGE(image_), int(iconSize));
        }
        return image_;
    }

private:
    std::string name_;
    mutable GtkWidget* image_ = nullptr;
};

std::shared_ptr<TextField> wrappingLabel(const std::string& text, const ct::Font& font) {
    auto label = TextField::labelWithString(text);
    label->setTranslatesAutoresizingMaskIntoConstraints(false);
    label->setSelectable(true);
    label->setFont(font);
    label->setLineBreakMode(LineBreakMode::byWordWrapping);
    label->setPreferredMaxLayoutWidth(width - textLeft - margin);
    return label;
}

// A button that ends the alert with the answer.
std::shared_ptr<Button> answerButton(std::weak_ptr<Alert> alert, const std::string& title, long response) {
    // The alert owns its buttons and a button owns its action, so a strong pointer here would form
    // a cycle and neither would be freed. A click after the alert has gone does nothing.
    return Button::make(title, Control::Action{"buttonPressed:", [alert, response](const std::shared_ptr<Control>&) {
                                                   if (auto shown = alert.lock()) shown->finish(response);
                                               }});
}

}  // namespace

std::shared_ptr<Alert> Alert::make() { return std::make_shared<Alert>(); }

Alert::~Alert() {
    if (!window_) return;
    // Detached first, so that hiding and closing the window cannot call back into an alert that is
    // being destroyed.
    window_->delegate.reset();
    window_->orderOut();
    // The last owner often lets go inside the click of one of the alert's buttons;
    // GTK's window goes once that click is over.
    dispatch::Queue::main().async([window = window_] {
        window->isReleasedWhenClosed = true;
        window->close();
    });
}

std::shared_ptr<Button> Alert::addButton(const std::string& title) {
    // Taken before the button is stored: the first gets firstButtonReturn, the third
    // firstButtonReturn + 2.
    const long response = ModalResponse::firstButtonReturn + long(buttons_.size());
    auto button = answerButton(weak_from_this(), title, response);
    // The first button gets Return whatever its title, so a "Cancel" added first has no Escape
    // key.
    if (buttons_.empty()) button->setKeyEquivalent("\r");
    else if (title == "Cancel") button->setKeyEquivalent("\x1b");
    buttons_.push_back(button);
    return button;
}

// Null when no window can be made; nothing is kept then, so the next call tries again.
std::shared_ptr<Window> Alert::window() {
    if (window_) return window_;
    window_ = Window::make({0, 0, width, 120}, WindowStyleMask::titled);
    if (!window_) return nullptr;
    window_->isReleasedWhenClosed = false;
    window_->delegate = std::static_pointer_cast<WindowDelegate>(shared_from_this());
    layout();
    return window_;
}

// Starts from a fresh content view each time. The buttons and the accessory are reused, so they
// are taken out of their old parent before they are added again.
void Alert::layout() {
    if (!window_) return;
    auto content = View::make({0, 0, width, 120});
    window_->setContentView(content);
    std::vector<std::shared_ptr<View>> column;
    column.push_back(wrappingLabel(messageText, ct::Font::boldSystemFont(13)));
    if (!informativeText.empty()) column.push_back(wrappingLabel(informativeText, ct::Font::systemFont(11)));
    if (accessoryView) {
        // The accessory keeps its frame's size; a holder places it.
        accessoryView->removeFromSuperview();
        const cg::Size size = accessoryView->frame().size;
        auto holder = View::make({0, 0, size.width, size.height});
        holder->setTranslatesAutoresizingMaskIntoConstraints(false);
        accessoryView->setFrameOrigin({0, 0});
        holder->addSubview(accessoryView);
        fix(holder, A::width, size.width);
        fix(holder, A::height, size.height);
        column.push_back(holder);
    }
    auto icon = std::make_shared<AlertIcon>(iconName());
    icon->setTranslatesAutoresizingMaskIntoConstraints(false);
    content->addSubview(icon);
    pin(icon, A::left, content, A::left, margin);
    pin(icon, A::top, content, A::top, margin);
    fix(icon, A::width, iconSize);
    fix(icon, A::height, iconSize);
    std::shared_ptr<View> above;
    for (const auto& view : column) {
        content->addSubview(view);
        pin(view, A::left, content, A::left, textLeft);
        // Only the labels stretch to the right margin. An accessory that is itself a text field
        // sits inside its holder and is not matched here.
        if (std::dynamic_pointer_cast<TextField>(view)) pin(content, A::right, view, A::right, margin);
        // The accessory, last in the column, gets a gap of 12; texts are 8 apart.
        if (above) pin(view, A::top, above, A::bottom, view == column.back() && accessoryView ? 12 : 8);
        else pin(view, A::top, content, A::top, margin);
        above = view;
    }
    fix(content, A::width, width);
    std::vector<std::shared_ptr<Button>> row = buttons_;
    if (row.empty()) {
        // Kept out of buttons_, so a button added later still gets the first response and takes
        // the place of this OK.
        if (!defaultButton_) {
            defaultButton_ = answerButton(weak_from_this(), "OK", ModalResponse::firstButtonReturn);
            defaultButton_->setKeyEquivalent("\r");
        }
        row.push_back(defaultButton_);
    }
    std::shared_ptr<View> right;
    // From right to left: the first button stands at the right margin, the next ones 12 to its
    // left.
    for (const auto& button : row) {
        button->removeFromSuperview();
        button->setTranslatesAutoresizingMaskIntoConstraints(false);
        content->addSubview(button);
        fix(button, A::width, 76, LayoutRelation::greaterThanOrEqual);
        if (right) pin(right, A::left, button, A::right, 12);
        else pin(content, A::right, button, A::right, margin);
        // Below the texts, and below the icon when the texts are shorter.
        auto below = LayoutConstraint::make(button, A::top, LayoutRelation::equal, above, A::bottom, 1, 20);
        // Below required, so the icon rule can win. The icon ends at 20 + 48 = 68: with texts
        // ending at 40 the buttons would start at 60 but are pushed to 88; with texts ending at
        // 100 they start at 120.
        below->setPriority(749);
        below->setActive(true);
        pin(button, A::top, icon, A::bottom, 20, LayoutRelation::greaterThanOrEqual);
        pin(content, A::bottom, button, A::bottom, 16);
        right = button;
    }
    pin(right, A::left, content, A::left, margin, LayoutRelation::greaterThanOrEqual);
    // The default button is drawn as GTK's suggested action. The focus starts in the
    // accessory, else on the default button, never in the selectable texts.
    if (GtkWidget* widget = row.front()->gtkWidget()) gtk_widget_add_css_class(widget, "suggested-action");
    window_->setInitialFirstResponder(accessoryView ? accessoryView : std::static_pointer_cast<View>(row.front()));
}

std::string Alert::iconName() const {
    switch (alertStyle) {
    case AlertStyle::informational: return "dialog-information-symbolic";
    case AlertStyle::critical: return "dialog-error-symbolic";
    case AlertStyle::warning: break;
    }
    return "dialog-warning-symbolic";
}

long Alert::runModal() {
    // Asked before window(), which lays out a new window itself; an existing one needs a new
    // layout to show changed texts or buttons.
    const bool made = window_ != nullptr;
    auto w = window();
    if (w && made) layout();
    if (!w) {
        logger().error("☢️ An alert cannot be shown without a display: \"%{public}s\"", messageText);
        return ModalResponse::abort;
    }
    // The modal loop runs other code, which may drop the last outside owner; this keeps the alert
    // alive until the loop returns.
    auto keep = shared_from_this();
    return Application::shared().runModal(w);
}

void Alert::beginSheetModal(const std::shared_ptr<Window>& parent, std::function<void(long)> handler) {
    const bool made = window_ != nullptr;
    auto w = window();
    // Without a visible parent this blocks in runModal and calls the handler before returning.
    // With no window at all, the handler gets abort.
    if (!parent || !w || !parent->isOnScreen()) {
        const long response = runModal();
        if (handler) handler(response);
        return;
    }
    if (made) layout();
    auto keep = shared_from_this();
    // The callback holds the alert, since the caller may let go of it as soon as the sheet is up.
    parent->beginSheet(w, [keep, handler = std::move(handler)](long response) {
        if (handler) handler(response);
    });
}

void Alert::finish(long response) {
    if (!window_) return;
    // A sheet's answer travels through its parent to the handler; otherwise it becomes the result
    // of runModal.
    if (auto parent = window_->sheetParent()) {
        parent->endSheet(window_, response);
        return;
    }
    Application::shared().stopModal(response);
}

// Refuses the close in every case, since finish takes the window down. The request counts as a
// click on the button with the Escape key: with OK and Cancel that is firstButtonReturn + 1.
// Without such a button nothing happens.
bool Alert::windowShouldClose(Window&) {
    for (std::size_t i = 0; i < buttons_.size(); ++i)
        if (buttons_[i]->keyEquivalent() == "\x1b") {
            finish(ModalResponse::firstButtonReturn + long(i));
            return false;
        }
    return false;
}

}  // namespace ns
