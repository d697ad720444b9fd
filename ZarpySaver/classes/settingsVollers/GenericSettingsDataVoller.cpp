/*
 * Turns a list of settings lines into a panel of labelled controls and keeps the chosen values in
 * maps, one map per value type, under each line's key. The constructor fills the data, loadView
 * makes one control per line and connects it, and uidate copies data into the controls. In the
 * other direction, actions and delegate calls look up the line by the sending control and write
 * the new value into the map that show reads. lines_ and lineViews_ run in parallel, so an index
 * must mean the same row in both. makeControl, wire and show cast by line type without a check, so
 * a type's control class has to agree in all three.
 */
#include "ZarpySaver/classes/settingsVollers/GenericSettingsDataVoller.h"

#include "ZarpySaver/classes/SaverSettings.h"

#include "QuillmarkAll/AppKitUIKit/QuillmarkAutolayout.h"
#include "QuillmarkAll/AppKitUIKit/View+Quillmark.h"
#include "QuillmarkAll/foundation/QuillmarkLocalization.h"

#include "appkit/ScrollView.h"
#include "foundation/Fatal.h"

#include <algorithm>

namespace saver {

namespace {

constexpr const char* randomCodesKey = "Global_randomSaverCodes";
constexpr const char* changeIntervalKey = "Global_effectChangeInterval";
constexpr const char* displayModeKey = "Global_multipleDisplayMode";

// The index of the first element whose value matches; 0 when none does.
template <typename Elements, typename Value> long indexOfValue(const Elements& elements, const Value& value) {
    for (std::size_t i = 0; i < elements.size(); ++i)
        if (elements[i].value == value) return long(i);
    return 0;
}

// Turns an index reported by a control back into its element. The sign is tested before the cast,
// because -1 cast to std::size_t would become a huge number. The result refers into the given list
// and lives only as long as that list.
template <typename Elements> const auto& elementAt(const Elements& elements, long index, const SettingsLine& line) {
    qm::precondition(index >= 0 && std::size_t(index) < elements.size(),
                     "index " + std::to_string(index) + " outside the elements of " + line.key());
    return elements[std::size_t(index)];
}

// Looks up with find because operator[] would insert missing keys and cannot be used on a const
// map. Both branches convert to the mapped type, so an Int fallback suits a map of another number
// type and the result is a copy.
template <typename Map, typename Fallback> auto valueOr(const Map& map, const std::string& key, Fallback fallback) {
    auto it = map.find(key);
    return it != map.end() ? typename Map::mapped_type(it->second) : typename Map::mapped_type(fallback);
}

// A list's or text view's size. Its width gives way to a row that needs the column
// wider (a check-box pair with long titles): the list then stretches with the column
// instead of squeezing that row's controls below their size.
void constrainBoxSize(const std::shared_ptr<ns::View>& view, double width, double height) {
    auto wide = qm::qccConstrainWidth(view, width);
    // The priority is lowered before the constraint is added, since AppKit does not let an
    // installed constraint turn from required to optional.
    wide->setPriority(ns::LayoutPriorityValue::defaultHigh - 1);
    view->addConstraint(wide);
    qm::qmbRequireMinWidth(view, width);
    qm::qmbConstrainHeight(view, height);
}

}  // namespace

// Previous data, when given, is taken over whole, and the random codes, change interval and
// display mode of the settings are then not read. Without it, those three seed the maps, the first
// two only if they are set.
SettingsDataVoller::SettingsDataVoller(emojis::EmojiManagers emojiManagers, const SaverSettings& saverSettings,
                                       std::vector<SettingsLine> lines,
                                       std::optional<SaverSettingsLinesData> previousLinesData)
    : emojiManagers_(std::move(emojiManagers)),
      lines_(std::move(lines)),
      contentView_(qm::disableAutoresizingMasks(ns::View::make({}))) {
    if (previousLinesData) {
        saverSettingsLinesData_ = std::move(*previousLinesData);
    } else {
        if (const auto& codes = saverSettings.selectedCodesForRandomSaver())
            saverSettingsLinesData_.stringArray_values[randomCodesKey] = *codes;
        if (auto interval = saverSettings.effectChangeInterval())
            saverSettingsLinesData_.int_values[changeIntervalKey] = *interval;
        saverSettingsLinesData_.int_values[displayModeKey] = static_cast<Int>(saverSettings.multipleDisplayMode());
    }
    // Runs on both paths, and on lines_ rather than the parameter, which has already been moved
    // from.
    saverSettings.enrich(saverSettingsLinesData_, lines_);
}

// The key doubles as the lookup key for the localized title. The colon is added only to a
// non-empty title, so a row without one does not show a lone ":".
std::string SettingsDataVoller::rowTitle(const SettingsLine& line) {
    if (line.hiddenTitle) return {};
    std::string title = qm::localize(line.key(), std::string("SaverSettings"));
    if (!title.empty()) title += ":";
    return title;
}

// The controls must exist before the stack view can take them and before wire can connect them.
// The wiring happens here and not in the constructor because wire calls shared_from_this, which
// needs an object already owned by a shared_ptr.
void SettingsDataVoller::loadView() {
    auto view = qm::disableAutoresizingMasks(ns::View::make({}));
    setView(view);
    // Clearing first keeps lineViews_[i] the control of lines_[i] if the view is loaded again;
    // otherwise the old controls would stay in front and shift every pairing.
    lineViews_.clear();
    for (const auto& line : lines_) lineViews_.push_back(makeControl(line));

    std::vector<LabeledStackViewElement> elements;
    for (std::size_t i = 0; i < lines_.size(); ++i)
        elements.emplace_back(lineViews_[i], rowTitle(lines_[i]), lines_[i].glueSide.value_or(GlueSide::both));
    labeledStackView_ = LabeledStackView::make(std::move(elements), 5, 11);

    view->addSubview(contentView_);
    contentView_->addSubview(labeledStackView_);
    qm::qmbPlace(contentView_, labeledStackView_, 0.0);
    qm::qmbPlace(view, contentView_, 0.0);

    for (std::size_t i = 0; i < lines_.size(); ++i) wire(lines_[i], lineViews_[i]);
    // The controls have had only their ranges, titles and elements so far; this gives them their
    // values.
    uidate();
}

// Creates the control for a line's type with its range, elements or titles, but neither a current
// value nor a delegate: show and wire add those. Each call gives a new control, which is what lets
// forLinesOf identify a row by address.
std::shared_ptr<ns::View> SettingsDataVoller::makeControl(const SettingsLine& line) {
    using T = SettingsLineType;
    // A line that names no bounds gets 0 to 100, for whole numbers and doubles alike. A line that
    // gives only a minimum above 100 therefore fails the range check of the sliders that have one.
    const long intMin = long(line.slider_Int_minValue.value_or(0));
    const long intMax = long(line.slider_Int_maxValue.value_or(100));
    const double doubleMin = line.slider_Double_minValue.value_or(0);
    const double doubleMax = line.slider_Double_maxValue.value_or(100);
    // The int sliders show the line's suffix over its range; the array sliders its values.
    const auto intSlider = [&](auto slider) {
        // Checked before the ClosedRange is built, so that a failure names the line at fault.
        // Equal bounds pass.
        qm::precondition(intMin <= intMax, "the slider of " + line.key() + " ends below its start");
        slider->setSuffix(line.suffix);
        slider->setValueRange(ClosedRange<long>{intMin, intMax});
        return slider;
    };
    const auto arraySlider = [](auto slider, const auto& values) {
        slider->setElements(values);
        return slider;
    };
    std::shared_ptr<ns::View> control;
    switch (line.type) {
    case T::popUpButton_IntBacked:
    case T::popUpButton_StringBacked: {
        auto popUp = ns::PopUpButton::make();
        // With auto-enabling on, AppKit decides by itself which menu items are enabled and would
        // override the isEnabled set below.
        popUp->setAutoenablesItems(false);
        // Each element gets its own item, even when titles repeat, so that item indexes
        // stay element indexes; a disabled element's item cannot be chosen.
        auto add = [&](const auto& elements) {
            for (const auto& element : elements) {
                auto item = ns::MenuItem::make(element.title);
                item->isEnabled = !element.disabled;
                popUp->addMenuItem(item);
            }
        };
        if (line.type == T::popUpButton_IntBacked) add(line.popUpButton_IntBacked_values);
        else add(line.popUpButton_StringBacked_values);
        control = popUp;
        break;
    }
    case T::multiSelect: {
        auto list = qmmac::MultiSelectView::make({});
        list->setEntries(line.multiSelect_entries);
        // These two sizes matter because a list, like the text view below, scrolls its content and
        // so has no natural height for the row to follow.
        constrainBoxSize(list, line.width.value_or(350), line.height.value_or(200));
        control = list;
        break;
    }
    case T::checkboxBool: control = ZarpyCheckbox::make(); break;
    case T::checkboxBoolPair: {
        // The titles come from the line as a vector of any length, while the pair has two boxes to
        // label.
        qm::precondition(line.titles.size() >= 2, "the check-box pair " + line.key() + " needs two titles");
        auto pair = ZarpyCheckboxPair::make();
        pair->setTitles(line.titles);
        control = pair;
        break;
    }
    case T::slider_ArrayIntBackedPair:
        control = arraySlider(LabeledArraySliderPair<Int>::make(), line.intArrayBacked_values);
        break;
    case T::slider_ArrayIntBacked: control = arraySlider(LabeledArraySlider<Int>::make(), line.intArrayBacked_values); break;
    case T::slider_ArrayFloatBacked:
        control = arraySlider(LabeledArraySlider<float>::make(), line.floatArrayBacked_values);
        break;
    case T::slider_Int: control = intSlider(LabeledIntSlider::make()); break;
    case T::slider_IntPair: control = intSlider(LabeledIntSliderPair::make()); break;
    case T::slider_IntTriple: control = intSlider(LabeledIntSliderTriple::make()); break;
    case T::slider_Double: {
        auto slider = LabeledDoubleSlider::make();
        slider->setSuffix(line.suffix);
        slider->slider()->setMinValue(doubleMin);
        slider->slider()->setMaxValue(doubleMax);
        control = slider;
        break;
    }
    case T::slider_DoublePair: {
        qm::precondition(doubleMin <= doubleMax, "the sliders of " + line.key() + " end below their start");
        auto slider = LabeledDoubleSliderPair::make();
        slider->setSuffix(line.suffix);
        slider->setValueRange({doubleMin, doubleMax});
        control = slider;
        break;
    }
    case T::rangeSlider_Int:
    case T::rangeSlider_Double: {
        std::shared_ptr<RangeSliderBase> slider;
        // Both kinds of range slider share one set-up in doubles, so the whole-number bounds are
        // widened here. Both knobs get the full range: with 10 to 50, each can reach 10 and 50.
        double lower = doubleMin, upper = doubleMax;
        if (line.type == T::rangeSlider_Int) {
            slider = RangeIntSlider::make();
            lower = double(intMin);
            upper = double(intMax);
        } else {
            slider = RangeDoubleSlider::make();
        }
        slider->setSuffix(line.suffix);
        for (const auto& s : {slider->slider1(), slider->slider2()}) {
            s->setMinValue(lower);
            s->setMaxValue(upper);
        }
        control = slider;
        break;
    }
    case T::textView: {
        // The row's control is the scroll view, with the text view inside it as its document.
        // wire, show and textDidChange therefore have to go through documentView to reach the
        // text.
        auto scroll = ns::ScrollView::make({});
        scroll->setHasVerticalScroller(true);
        scroll->setBorderType(ns::BorderType::bezelBorder);
        auto text = ns::TextView::make({0, 0, 333, 10});
        text->setRichText(false);
        scroll->setDocumentView(text);
        constrainBoxSize(scroll, line.width.value_or(350), line.height.value_or(200));
        control = scroll;
        break;
    }
    case T::textField: control = ns::TextField::make(); break;
    }
    // Otherwise the autoresizing mask would be turned into constraints that compete with those of
    // the stack view.
    control->setTranslatesAutoresizingMaskIntoConstraints(false);
    // 1000 is the required priority in AppKit: these controls keep their natural height and do not
    // stretch. The list and the text view are left out because constrainBoxSize sets their height.
    if (line.type != T::multiSelect && line.type != T::textView)
        control->setContentHuggingPriority(1000, ns::LayoutOrientation::vertical);
    return control;
}

// Connects a control's change messages to this object. The static casts hold only because
// makeControl chose the class from the same line type, so a control class changed there must be
// changed here as well.
void SettingsDataVoller::wire(const SettingsLine& line, const std::shared_ptr<ns::View>& control) {
    using T = SettingsLineType;
    auto self = std::static_pointer_cast<SettingsDataVoller>(shared_from_this());
    switch (line.type) {
    case T::popUpButton_IntBacked:
    case T::popUpButton_StringBacked: {
        auto popUp = std::static_pointer_cast<ns::PopUpButton>(control);
        // The action holds a weak pointer because this object owns the pop-up through lineViews_;
        // a shared pointer in the closure would form a cycle and neither would be freed.
        std::weak_ptr<SettingsDataVoller> weak = self;
        popUp->setTarget(self);
        popUp->action = ns::Control::Action{"popUpButtonLineChangedAction:", [weak](const auto& sender) {
                                                if (auto panel = weak.lock()) panel->popUpButtonLineChangedAction(sender);
                                            }};
        break;
    }
    case T::multiSelect: std::static_pointer_cast<qmmac::MultiSelectView>(control)->delegate = self; break;
    case T::checkboxBool: std::static_pointer_cast<ZarpyCheckbox>(control)->delegate = self; break;
    case T::checkboxBoolPair: std::static_pointer_cast<ZarpyCheckboxPair>(control)->delegate = self; break;
    case T::slider_ArrayIntBackedPair: std::static_pointer_cast<LabeledArraySliderPair<Int>>(control)->delegate = self; break;
    case T::slider_ArrayIntBacked: std::static_pointer_cast<LabeledArraySlider<Int>>(control)->delegate = self; break;
    case T::slider_ArrayFloatBacked: std::static_pointer_cast<LabeledArraySlider<float>>(control)->delegate = self; break;
    case T::slider_Int: std::static_pointer_cast<LabeledIntSlider>(control)->delegate = self; break;
    case T::slider_IntPair: std::static_pointer_cast<LabeledIntSliderPair>(control)->delegate = self; break;
    case T::slider_IntTriple: std::static_pointer_cast<LabeledIntSliderTriple>(control)->delegate = self; break;
    case T::slider_Double: std::static_pointer_cast<LabeledDoubleSlider>(control)->delegate = self; break;
    case T::slider_DoublePair: std::static_pointer_cast<LabeledDoubleSliderPair>(control)->delegate = self; break;
    case T::rangeSlider_Int: std::static_pointer_cast<RangeIntSlider>(control)->delegate = self; break;
    case T::rangeSlider_Double: std::static_pointer_cast<RangeDoubleSlider>(control)->delegate = self; break;
    case T::textView:
        // The delegate goes on the inner text view, as it is the one that reports edits, not the
        // scroll view around it.
        std::static_pointer_cast<ns::TextView>(std::static_pointer_cast<ns::ScrollView>(control)->documentView())->delegate = self;
        break;
    case T::textField: std::static_pointer_cast<ns::TextField>(control)->delegate = self; break;
    }
}

void SettingsDataVoller::uidate() {
    // Until loadView has filled lineViews_, the second bound ends the loop at once, so nothing is
    // shown.
    for (std::size_t i = 0; i < lines_.size() && i < lineViews_.size(); ++i) show(lines_[i], *lineViews_[i]);
}

// Puts one line's value into its control, taking the stored value first, then the line's default,
// then a fixed fallback: the first element, 0, 1, false or an empty text, depending on the type. A
// default used here is not written to the data, so the key stays absent until something else
// stores it.
void SettingsDataVoller::show(const SettingsLine& line, ns::View& control) {
    using T = SettingsLineType;
    const auto& d = saverSettingsLinesData_;
    const std::string key = line.key();
    switch (line.type) {
    case T::popUpButton_IntBacked: {
        auto it = d.int_values.find(key);
        auto value = it != d.int_values.end() ? std::optional<Int>(it->second) : line.popUpButton_IntBacked_defaultValue;
        static_cast<ns::PopUpButton&>(control).selectItem(
            value ? indexOfValue(line.popUpButton_IntBacked_values, *value) : 0);
        break;
    }
    case T::popUpButton_StringBacked: {
        auto it = d.string_values.find(key);
        auto value = it != d.string_values.end() ? std::optional<std::string>(it->second)
                                                 : line.popUpButton_StringBacked_defaultValue;
        static_cast<ns::PopUpButton&>(control).selectItem(
            value ? indexOfValue(line.popUpButton_StringBacked_values, *value) : 0);
        break;
    }
    case T::multiSelect: {
        auto& list = static_cast<qmmac::MultiSelectView&>(control);
        // A missing key gives an empty list of codes and so clears every tick. A stored code
        // without an entry in the list is passed over here.
        const auto codes = valueOr(d.stringArray_values, key, std::vector<std::string>{});
        // Every tick in one change of the list, so that its table reloads once.
        list.modifyEntries([&](auto& entries) {
            for (auto& entry : entries)
                entry.setSelected(std::find(codes.begin(), codes.end(), entry.code()) != codes.end());
        });
        break;
    }
    case T::checkboxBool: static_cast<ZarpyCheckbox&>(control).setValue(valueOr(d.bool_values, key, false)); break;
    case T::checkboxBoolPair: {
        // Anything but two flags clears both boxes.
        static_cast<ZarpyCheckboxPair&>(control).setValueArray(valueOr(d.boolArray_values, key, std::vector<bool>{}));
        break;
    }
    case T::slider_ArrayIntBackedPair: {
        auto& slider = static_cast<LabeledArraySliderPair<Int>&>(control);
        // indexOfValue answers 0 even for an empty list, and 0 would then point at no element.
        qm::precondition(!line.intArrayBacked_values.empty(), "the array slider " + key + " has no elements");
        auto it = d.intArray_values.find(key);
        const Int fallback = line.intArrayBacked_defaultValue.value_or(0);
        // An array of any other length counts as missing, so a stored {3} puts both sliders on the
        // default instead of using the 3 for the first.
        const bool two = it != d.intArray_values.end() && it->second.size() == 2;
        const Int first = two ? it->second[0] : fallback, second = two ? it->second[1] : fallback;
        slider.setSelectedElementIndexes(
            {indexOfValue(line.intArrayBacked_values, first), indexOfValue(line.intArrayBacked_values, second)});
        break;
    }
    case T::slider_ArrayIntBacked: {
        qm::precondition(!line.intArrayBacked_values.empty(), "the array slider " + key + " has no elements");
        const Int value = valueOr(d.int_values, key, line.intArrayBacked_defaultValue.value_or(0));
        static_cast<LabeledArraySlider<Int>&>(control).setSelectedElementIndex(
            indexOfValue(line.intArrayBacked_values, value));
        break;
    }
    case T::slider_ArrayFloatBacked: {
        qm::precondition(!line.floatArrayBacked_values.empty(), "the array slider " + key + " has no elements");
        auto it = d.double_values.find(key);
        // labeledArraySlider stored the element's float widened to double, which loses nothing.
        // Narrowing it gives the same float back, so the exact comparison in indexOfValue finds
        // the element.
        const float value = it != d.double_values.end() ? float(it->second) : line.floatArrayBacked_defaultValue.value_or(0);
        static_cast<LabeledArraySlider<float>&>(control).setSelectedElementIndex(
            indexOfValue(line.floatArrayBacked_values, value));
        break;
    }
    case T::slider_Int: {
        auto& slider = static_cast<LabeledIntSlider&>(control);
        slider.setValue(long(valueOr(d.int_values, key, line.slider_Int_defaultValue.value_or(1))));
        slider.uidateLabel();
        break;
    }
    case T::slider_IntPair:
    case T::slider_IntTriple: {
        const std::size_t count = line.type == T::slider_IntPair ? 2 : 3;
        auto it = d.intArray_values.find(key);
        // Starts with the default in every place and is replaced only by an array of exactly the
        // right length: for a triple with default 2, a stored {4, 5} shows 2, 2, 2.
        std::vector<Int> values(count, line.slider_Int_defaultValue.value_or(1));
        if (it != d.intArray_values.end() && it->second.size() == count) values = it->second;
        if (count == 2) static_cast<LabeledIntSliderPair&>(control).setValue({long(values[0]), long(values[1])});
        else static_cast<LabeledIntSliderTriple&>(control).setValue({long(values[0]), long(values[1]), long(values[2])});
        // Setting the value and refreshing the label are separate steps, as for the other number
        // sliders here, so the label call comes last to pick up the new numbers.
        static_cast<LabeledSliderBase&>(control).uidateLabel();
        break;
    }
    case T::slider_Double: {
        auto& slider = static_cast<LabeledDoubleSlider&>(control);
        slider.slider()->setDoubleValue(valueOr(d.double_values, key, line.slider_Double_defaultValue.value_or(1)));
        slider.uidateLabel();
        break;
    }
    case T::slider_DoublePair: {
        auto& slider = static_cast<LabeledDoubleSliderPair&>(control);
        auto it = d.doubleArray_values.find(key);
        const double fallback = line.slider_Double_defaultValue.value_or(1);
        const bool two = it != d.doubleArray_values.end() && it->second.size() == 2;
        slider.setValue(two ? std::pair(it->second[0], it->second[1]) : std::pair(fallback, fallback));
        slider.uidateLabel();
        break;
    }
    case T::rangeSlider_Int: {
        auto& slider = static_cast<RangeSliderBase&>(control);
        // A range slider keeps its ends as two single values and not as an array: a line with key
        // "x" uses "x1" and "x2". rangeIntSlider writes the same names, and another whole-number
        // line keyed "x1" would share the value.
        slider.slider1()->setIntegerValue(long(valueOr(d.int_values, key + "1", line.slider_Int_defaultValue.value_or(1))));
        slider.slider2()->setIntegerValue(long(valueOr(d.int_values, key + "2", line.slider_Int_defaultValue2.value_or(1))));
        slider.uidateLabel();
        break;
    }
    case T::rangeSlider_Double: {
        auto& slider = static_cast<RangeSliderBase&>(control);
        // The same key endings as for whole numbers, but in double_values, and each end has its
        // own default.
        slider.slider1()->setDoubleValue(valueOr(d.double_values, key + "1", line.slider_Double_defaultValue.value_or(1)));
        slider.slider2()->setDoubleValue(valueOr(d.double_values, key + "2", line.slider_Double_defaultValue2.value_or(1)));
        slider.uidateLabel();
        break;
    }
    case T::textView: {
        auto text = std::static_pointer_cast<ns::TextView>(static_cast<ns::ScrollView&>(control).documentView());
        text->setString(valueOr(d.string_values, key, line.textView_DefaultValue.value_or("")));
        break;
    }
    case T::textField:
        static_cast<ns::TextField&>(control).setStringValue(
            valueOr(d.string_values, key, line.textField_DefaultValue.value_or("")));
        break;
    }
}

// Runs the body for the line whose control is the sender, compared by address. The sender must be
// the very object in lineViews_; a view nested inside a control matches no row, and then nothing
// is stored.
template <typename Body> void SettingsDataVoller::forLinesOf(const ns::View& sender, Body body) {
    for (std::size_t i = 0; i < lines_.size() && i < lineViews_.size(); ++i)
        if (lineViews_[i].get() == &sender) body(lines_[i]);
}

void SettingsDataVoller::popUpButtonLineChangedAction(const std::shared_ptr<ns::Control>& sender) {
    if (!sender) return;
    auto& popUp = static_cast<ns::PopUpButton&>(*sender);
    forLinesOf(*sender, [&](const SettingsLine& line) {
        // The item index serves as element index because makeControl adds one item per element in
        // order. With nothing selected AppKit reports -1, which elementAt refuses.
        const long index = popUp.indexOfSelectedItem();
        if (line.type == SettingsLineType::popUpButton_StringBacked)
            saverSettingsLinesData_.string_values[line.key()] =
                elementAt(line.popUpButton_StringBacked_values, index, line).value;
        else if (line.type == SettingsLineType::popUpButton_IntBacked)
            saverSettingsLinesData_.int_values[line.key()] =
                elementAt(line.popUpButton_IntBacked_values, index, line).value;
        else qm::fatal("");
    });
}

namespace {
// Collects the codes in the order of the list's entries, not in the order in which they were
// ticked.
std::vector<std::string> selectedCodes(const qmmac::MultiSelectView& list) {
    std::vector<std::string> codes;
    for (const auto& entry : list.entries())
        if (entry.selected()) codes.push_back(entry.code());
    return codes;
}
}  // namespace

// Serves both selecting and deselecting by storing the whole selection anew instead of adding or
// removing one code. Stored codes that have no entry in the list drop out at that moment.
void SettingsDataVoller::storeSelection(qmmac::MultiSelectView& msv) {
    forLinesOf(msv, [&](const SettingsLine& line) { saverSettingsLinesData_.stringArray_values[line.key()] = selectedCodes(msv); });
}

void SettingsDataVoller::multiSelectViewDidSelectIndex(qmmac::MultiSelectView& msv, long) { storeSelection(msv); }

void SettingsDataVoller::multiSelectViewDidDeselectIndex(qmmac::MultiSelectView& msv, long) { storeSelection(msv); }

// Builds the codes from the entries that are not disabled, without asking whether each is ticked.
// A disabled entry's code is thus absent from the stored list even if it was there before.
void SettingsDataVoller::multiSelectViewDidSelectAll(qmmac::MultiSelectView& msv) {
    std::vector<std::string> codes;
    for (const auto& entry : msv.entries())
        if (!entry.disabled()) codes.push_back(entry.code());
    forLinesOf(msv, [&](const SettingsLine& line) { saverSettingsLinesData_.stringArray_values[line.key()] = codes; });
}

void SettingsDataVoller::multiSelectViewDidSelectNone(qmmac::MultiSelectView& msv) {
    // Stores an empty list and keeps the key, so the data records a choice of nothing instead of
    // no choice.
    forLinesOf(msv, [&](const SettingsLine& line) { saverSettingsLinesData_.stringArray_values[line.key()] = {}; });
}

// Takes a plain view because the slider is a template with separate Int and float classes; the
// line's type tells which element list the index belongs to and which map receives the value.
void SettingsDataVoller::labeledArraySlider(ns::View& slider, long index) {
    forLinesOf(slider, [&](const SettingsLine& line) {
        if (line.type == SettingsLineType::slider_ArrayIntBacked)
            saverSettingsLinesData_.int_values[line.key()] = elementAt(line.intArrayBacked_values, index, line).value;
        else if (line.type == SettingsLineType::slider_ArrayFloatBacked)
            saverSettingsLinesData_.double_values[line.key()] =
                double(elementAt(line.floatArrayBacked_values, index, line).value);
        else qm::fatal("");
    });
}

void SettingsDataVoller::labeledArraySliderPair(ns::View& slider, std::pair<long, long>) {
    // This cast holds because makeControl builds array slider pairs for Int only.
    auto& pair = static_cast<LabeledArraySliderPair<Int>&>(slider);
    forLinesOf(slider, [&](const SettingsLine& line) {
        // Both indexes are read from the control, and both values are stored even if one slider
        // moved, since show accepts only arrays of two.
        const auto [first, second] = pair.selectedElementIndexes();
        saverSettingsLinesData_.intArray_values[line.key()] = {elementAt(line.intArrayBacked_values, first, line).value,
                                                              elementAt(line.intArrayBacked_values, second, line).value};
    });
}

void SettingsDataVoller::labeledIntSlider(LabeledIntSlider& slider, long value) {
    forLinesOf(slider, [&](const SettingsLine& line) { saverSettingsLinesData_.int_values[line.key()] = value; });
}

void SettingsDataVoller::labeledIntSliderPair(LabeledIntSliderPair& slider) {
    forLinesOf(slider, [&](const SettingsLine& line) {
        const auto [a, b] = slider.value();
        // Always two numbers under one key, the length that show demands before it uses them.
        saverSettingsLinesData_.intArray_values[line.key()] = {a, b};
    });
}

void SettingsDataVoller::labeledIntSliderTriple(LabeledIntSliderTriple& slider) {
    forLinesOf(slider, [&](const SettingsLine& line) {
        const auto v = slider.value();
        // Three numbers in slider order; show would ignore an array of any other length and fall
        // back to the default.
        saverSettingsLinesData_.intArray_values[line.key()] = {v[0], v[1], v[2]};
    });
}

void SettingsDataVoller::labeledDoubleSlider(LabeledDoubleSlider& slider, double value) {
    forLinesOf(slider, [&](const SettingsLine& line) { saverSettingsLinesData_.double_values[line.key()] = value; });
}

void SettingsDataVoller::labeledDoubleSliderPair(LabeledDoubleSliderPair& slider) {
    forLinesOf(slider, [&](const SettingsLine& line) {
        const auto [a, b] = slider.value();
        saverSettingsLinesData_.doubleArray_values[line.key()] = {a, b};
    });
}

void SettingsDataVoller::rangeIntSlider(RangeIntSlider& slider, long min, long max) {
    forLinesOf(slider, [&](const SettingsLine& line) {
        // Both ends are written on every change, under the same "1" and "2" endings that show
        // reads back.
        saverSettingsLinesData_.int_values[line.key() + "1"] = min;
        saverSettingsLinesData_.int_values[line.key() + "2"] = max;
    });
}

void SettingsDataVoller::rangeDoubleSlider(RangeDoubleSlider& slider, double min, double max) {
    forLinesOf(slider, [&](const SettingsLine& line) {
        saverSettingsLinesData_.double_values[line.key() + "1"] = min;
        saverSettingsLinesData_.double_values[line.key() + "2"] = max;
    });
}

// forLinesOf cannot find this sender, because lineViews_ holds the surrounding scroll view. Each
// row is tried as a scroll view instead, the cast giving null for other controls, and its document
// is compared with the sender.
void SettingsDataVoller::textDidChange(ns::TextView& view) {
    for (std::size_t i = 0; i < lines_.size() && i < lineViews_.size(); ++i) {
        auto* scroll = dynamic_cast<ns::ScrollView*>(lineViews_[i].get());
        if (scroll && scroll->documentView().get() == &view) saverSettingsLinesData_.string_values[lines_[i].key()] = view.string();
    }
}

// A text field is itself the row's control, so the address lookup works here without a detour.
void SettingsDataVoller::controlTextDidChange(ns::TextField& field) {
    forLinesOf(field, [&](const SettingsLine& line) { saverSettingsLinesData_.string_values[line.key()] = field.stringValue(); });
}

void SettingsDataVoller::zarpyCheckbox(ZarpyCheckbox& checkbox, bool) {
    forLinesOf(checkbox, [&](const SettingsLine& line) {
        // Reads the button's state instead of the passed flag; only the on state counts as true,
        // and any other state is stored as false.
        saverSettingsLinesData_.bool_values[line.key()] = checkbox.button()->state() == ns::ControlState::on;
    });
}

void SettingsDataVoller::zarpyCheckboxPair(ZarpyCheckboxPair& checkbox, std::pair<bool, bool>) {
    forLinesOf(checkbox, [&](const SettingsLine& line) {
        // Stores both flags even when one box changed, because show clears both boxes unless it
        // finds exactly two.
        saverSettingsLinesData_.boolArray_values[line.key()] = {checkbox.button0()->state() == ns::ControlState::on,
                                                                checkbox.button1()->state() == ns::ControlState::on};
    });
}

}  // namespace saver
