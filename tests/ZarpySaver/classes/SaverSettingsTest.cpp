// The stored settings against the real defaults store: top-level keys, reset, build
// numbers, the change notification, and every line kind written by persist and read
// back by enrich, with the checks on values edited by hand.
#include "ZarpySaver/classes/SaverSettings.h"

#include "QuillmarkAll/foundation/UserDefaults+Quillmark.h"

#include "foundation/NotificationCenter.h"
#include "foundation/OSLog.h"

#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <map>

namespace saver {
namespace {

using LT = SettingsLineType;
using ns::PropertyValue;

// Gives a test its own module name, and with it its own store, so keys written by one test do not
// show up in the key counts of another. A test writes raw values through store(), then reads them
// back either through settings_ or through a new object from reopened().
class SaverSettingsTest : public testing::Test {
protected:
    void SetUp() override {
        // A fatal failure here ends SetUp before settings_ is built, and googletest then skips the
        // test body, so the body never dereferences a null settings_.
        ASSERT_TRUE(ss::ScreenSaverDefaults::forModuleWithName(module_));
        settings_ = std::make_unique<SaverSettings>(module_);
    }

    // Hands out the store that settings_ itself works on, so a raw write made here is what a later
    // enrich, set or has call finds. It needs settings_ to be built, which SetUp does.
    ss::ScreenSaverDefaults& store() { return settings_->defaults(); }
    // A second object over the same store, as a later process would open it.
    std::unique_ptr<SaverSettings> reopened() { return std::make_unique<SaverSettings>(module_); }

    // Reads just the domain stored under this module's name, and a domain that does not exist
    // counts as empty. The tests can therefore compare the number of keys exactly and notice a key
    // that should not have been written.
    std::map<std::string, PropertyValue> ownKeys() {
        return store().persistentDomain(module_).value_or(ns::UserDefaults::Dictionary{});
    }

    // Starts from data without entries, so whatever the result holds was put there by enrich, from
    // the store or from the line defaults. Tests about entries that are already present call
    // enrich directly instead.
    SaverSettingsLinesData enriched(const std::vector<SettingsLine>& lines) {
        SaverSettingsLinesData data;
        settings_->enrich(data, lines);
        return data;
    }

    // Initialised when the fixture is constructed, before SetUp uses it to open the store. It
    // stays the same through the test, which is what lets reopened() find the same keys.
    std::string module_ = bvtest::freshModuleName();
    std::unique_ptr<SaverSettings> settings_;
};

// Compares the value maps one by one with non-fatal checks, so a mismatch in one map does not hide
// a mismatch in the next. Whole maps are compared, so an unexpected extra entry fails as well as a
// missing one.
void expectSameValues(const SaverSettingsLinesData& a, const SaverSettingsLinesData& b) {
    EXPECT_EQ(a.string_values, b.string_values);
    EXPECT_EQ(a.stringArray_values, b.stringArray_values);
    EXPECT_EQ(a.intArray_values, b.intArray_values);
    EXPECT_EQ(a.boolArray_values, b.boolArray_values);
    EXPECT_EQ(a.doubleArray_values, b.doubleArray_values);
    EXPECT_EQ(a.bool_values, b.bool_values);
    EXPECT_EQ(a.int_values, b.int_values);
    EXPECT_EQ(a.double_values, b.double_values);
}

// Uses the code as its own visible text, since the tests that call this look at codes and not at
// labels.
qmmac::MultiSelectViewEntry entry(const std::string& code) {
    return qmmac::MultiSelectViewEntry(code, false, ns::AttributedString(code), false);
}

// ---- Top-level keys ----

TEST_F(SaverSettingsTest, aFreshStoreHasTheDefaults) {
    EXPECT_EQ(settings_->repertoryCode(), "Random");
    EXPECT_TRUE(settings_->randomSaverSelected());
    EXPECT_EQ(settings_->multipleDisplayMode(), SaverSettings::MultipleDisplayMode::onlyMain);
    EXPECT_FALSE(settings_->selectedCodesForRandomSaver().has_value());
    EXPECT_FALSE(settings_->effectChangeInterval().has_value());
    EXPECT_TRUE(settings_->isUpdateCheckEnabled());
    EXPECT_FALSE(settings_->buildNumber().has_value());
    // Opening the settings and reading the defaults must not write them back: an unset key stays
    // unset, which is how absent values such as the build number remain distinguishable.
    EXPECT_TRUE(ownKeys().empty());
}

// Writes the raw value past the setter, which could not produce a 3 or a text, and opens a new
// object so that the loading path does the checking. The text "2" must not be converted: it gives
// onlyMain, while the number 2 gives allMonitorsDifferent.
TEST_F(SaverSettingsTest, loadsTheDisplayModeOnlyFromNumbersZeroToTwo) {
    struct Case { PropertyValue stored; SaverSettings::MultipleDisplayMode expected; };
    const Case cases[] = {
        {PropertyValue(3), SaverSettings::MultipleDisplayMode::onlyMain},
        {PropertyValue(-1), SaverSettings::MultipleDisplayMode::onlyMain},
        {PropertyValue("2"), SaverSettings::MultipleDisplayMode::onlyMain},
        {PropertyValue(2), SaverSettings::MultipleDisplayMode::allMonitorsDifferent},
        {PropertyValue(1), SaverSettings::MultipleDisplayMode::allMonitorsSame},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored.description());
        store().set(c.stored, "multipleDisplayMode");
        EXPECT_EQ(reopened()->multipleDisplayMode(), c.expected);
    }
    // Checks the conversion by itself: outside the range it returns no value, and the fallback to
    // onlyMain seen above is applied by the loading code.
    EXPECT_FALSE(SaverSettings::multipleDisplayModeFrom(3).has_value());
    EXPECT_FALSE(SaverSettings::multipleDisplayModeFrom(-1).has_value());
}

// Covers the loading of four keys first with values of the right kind and then with two of them
// overwritten by the wrong kind. The overwritten keys still exist, so the second half shows a
// rejected kind and not a missing key.
TEST_F(SaverSettingsTest, loadsTheStoredTopLevelKeys) {
    store().set(PropertyValue("Speckle"), "repertoryCode");
    store().set(PropertyValue(ns::UserDefaults::Array{"DuckDrops", "Speckle"}), "selectedCodesForRandomSaver");
    store().set(PropertyValue(36000), "effectChangeInterval");
    store().set(PropertyValue(false), "updateCheck");
    const auto loaded = reopened();
    EXPECT_EQ(loaded->repertoryCode(), "Speckle");
    EXPECT_FALSE(loaded->randomSaverSelected());
    EXPECT_EQ(loaded->selectedCodesForRandomSaver(), (std::vector<std::string>{"DuckDrops", "Speckle"}));
    EXPECT_EQ(loaded->effectChangeInterval(), 36000);
    EXPECT_FALSE(loaded->isUpdateCheckEnabled());

    // Values of the wrong kind read as absent.
    store().set(PropertyValue(5), "repertoryCode");
    // The text "no" must not be taken as false. It is no boolean, so the update check goes back to
    // its default, which is on.
    store().set(PropertyValue("no"), "updateCheck");
    const auto wrong = reopened();
    EXPECT_EQ(wrong->repertoryCode(), "Random");
    EXPECT_TRUE(wrong->isUpdateCheckEnabled());
}

// Separates three outcomes: an offered interval is kept silently, any other stored value in the
// table becomes 36000 with a log line, and a missing key stays absent. A whole number stored as a
// double, 36000.0, counts as offered, while 3600.5 is not rounded or cut to 3600.
TEST_F(SaverSettingsTest, aStoredIntervalThePopUpDoesNotOfferIsReadAsTheDefault) {
    struct Case {
        PropertyValue stored;
        std::int64_t read;
        // Tells a value that was accepted from one that was replaced. Without it the row 36000.0
        // would look the same as the rejected rows, because both read as 36000.
        bool logged;
    };
    const Case cases[] = {
        {PropertyValue(0), 0, false},
        {PropertyValue(3600), 3600, false},
        {PropertyValue(648000), 648000, false},
        {PropertyValue(36000.0), 36000, false},
        {PropertyValue(1), 36000, true},
        {PropertyValue(59), 36000, true},
        {PropertyValue(-5), 36000, true},
        {PropertyValue(180), 36000, true},  // offered only behind the switch "corvexhome"
        {PropertyValue("often"), 36000, true},
        {PropertyValue(true), 36000, true},
        {PropertyValue(3600.5), 36000, true},
        {PropertyValue(std::int64_t(9000000000000000000)), 36000, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored.description());
        store().set(c.stored, "effectChangeInterval");
        // Must exist before the settings are reopened, since the log line is written while the
        // stored value is being loaded. As a local of the loop body it starts afresh for the next
        // case.
        oslog::Capture log;
        const auto loaded = reopened();
        EXPECT_EQ(loaded->effectChangeInterval(), c.read);
        // Compares for equality with the expected flag, so a log line for an accepted value fails
        // the test just as a missing one for a rejected value does.
        EXPECT_EQ(log.contains("☢️ The stored effectChangeInterval"), c.logged);
    }
    // Removing the key differs from storing a bad value: the bad value reads as 36000, the missing
    // one as no interval.
    store().removeObject("effectChangeInterval");
    EXPECT_FALSE(reopened()->effectChangeInterval().has_value());  // not stored: no timed switching
}

// Looks into the store straight after the setters, with no separate save step in between. The
// display mode is kept as its number, so allMonitorsSame must be stored as 1, the value the
// loading test maps back to the same mode.
TEST_F(SaverSettingsTest, settersStoreAtOnceAndAbsentRemoves) {
    settings_->setMultipleDisplayMode(SaverSettings::MultipleDisplayMode::allMonitorsSame);
    settings_->setSelectedCodesForRandomSaver(std::vector<std::string>{"Blank", "Speckle"});
    settings_->setEffectChangeInterval(3600);
    EXPECT_EQ(qm::qmIntForKey(store(), "multipleDisplayMode"), 1);
    EXPECT_EQ(qm::qmStringArrayForKey(store(), "selectedCodesForRandomSaver"),
              (std::vector<std::string>{"Blank", "Speckle"}));
    EXPECT_EQ(qm::qmIntForKey(store(), "effectChangeInterval"), 3600);
    EXPECT_EQ(reopened()->multipleDisplayMode(), SaverSettings::MultipleDisplayMode::allMonitorsSame);

    // Passing no value has to delete the key. The check uses object(), which would still find a
    // leftover value of another kind that a typed reader might report as absent.
    settings_->setSelectedCodesForRandomSaver(std::nullopt);
    settings_->setEffectChangeInterval(std::nullopt);
    EXPECT_FALSE(store().object("selectedCodesForRandomSaver").has_value());
    EXPECT_FALSE(store().object("effectChangeInterval").has_value());
}

TEST_F(SaverSettingsTest, buildNumberOnlyRises) {
    // With nothing stored, no build counts as reached.
    EXPECT_FALSE(settings_->has(48));
    settings_->set(60);
    EXPECT_EQ(settings_->buildNumber(), 60);
    // Raises the number behind the object's back, as another process could. The following set(60)
    // must compare with the stored 61 and not with the 60 this object wrote itself, otherwise it
    // would lower the number.
    store().set(PropertyValue(61), "buildNumber");
    settings_->set(60);
    EXPECT_EQ(settings_->buildNumber(), 61);
    settings_->set(62);
    EXPECT_EQ(settings_->buildNumber(), 62);
    // A negative number follows the same rule: it is below 62, so it changes nothing.
    settings_->set(-5);
    EXPECT_EQ(settings_->buildNumber(), 62);

    // has(n) asks whether the stored number is at least n, with the bound included: 47 fails for
    // 48, 48 passes for 48, and 48 fails for 49.
    store().set(PropertyValue(47), "buildNumber");
    EXPECT_FALSE(settings_->has(48));
    store().set(PropertyValue(48), "buildNumber");
    EXPECT_TRUE(settings_->has(48));
    EXPECT_FALSE(settings_->has(49));
}

// Follows one change through its effects: the property, the stored key, the notification and the
// log line. The observer collects sender pointers, so the test can check both how many
// notifications came and who sent them.
TEST_F(SaverSettingsTest, setAndNotifyStoresLogsAndPosts) {
    std::vector<const void*> senders;
    auto& centre = ns::NotificationCenter::defaultCenter();
    const auto token = centre.addObserver(std::string(SaverSettingsDidChangeNotificationName), nullptr,
                                          [&](const ns::Notification& n) { senders.push_back(n.object); });
    oslog::Capture capture;
    settings_->setAndNotify("Speckle");
    // The callback holds a reference to the local senders, while the default centre outlives this
    // test. Leaving the observer registered would let a later notification write into a vector
    // that no longer exists.
    centre.removeObserver(token);

    EXPECT_EQ(settings_->repertoryCode(), "Speckle");
    EXPECT_EQ(qm::qmStringForKey(store(), "repertoryCode"), "Speckle");
    // Equality with a one-element list demands exactly one notification, and its object must be
    // this settings instance.
    EXPECT_EQ(senders, std::vector<const void*>{settings_.get()});
    EXPECT_TRUE(capture.contains("Setting repertory 'Speckle'"));
}

// Fills the store through the setters and also with two raw keys that no setter here writes. A
// reset that merely cleared the keys behind the properties would leave those two and fail the
// check on ownKeys().
TEST_F(SaverSettingsTest, resetEmptiesTheStore) {
    settings_->setAndNotify("Speckle");
    settings_->setMultipleDisplayMode(SaverSettings::MultipleDisplayMode::allMonitorsDifferent);
    settings_->setSelectedCodesForRandomSaver(std::vector<std::string>{"Speckle"});
    settings_->setEffectChangeInterval(600);
    settings_->set(70);
    store().set(PropertyValue(3), "ssld_Global_emojiBagsThickness");
    store().set(PropertyValue(true), "blinkvistaenv_reset");

    settings_->reset();
    EXPECT_TRUE(ownKeys().empty());
    // The same object is asked again without reopening, so reset has to bring its loaded values
    // back to the defaults along with emptying the store.
    EXPECT_EQ(settings_->repertoryCode(), "Random");
    EXPECT_EQ(settings_->multipleDisplayMode(), SaverSettings::MultipleDisplayMode::onlyMain);
    EXPECT_FALSE(settings_->selectedCodesForRandomSaver().has_value());
    EXPECT_FALSE(settings_->effectChangeInterval().has_value());
    EXPECT_FALSE(settings_->buildNumber().has_value());
}

// Does not use the fixture, because hasKey takes no module name: the test works on the store under
// SaverSettingsModuleName instead of a fresh one. It therefore has to begin without the key and
// remove it again at the end.
TEST(ScreenSaverDefaultsAccessorTest, findsKeysWithoutRegardToCase) {
    auto store = ss::ScreenSaverDefaults::forModuleWithName(SaverSettingsModuleName);
    ASSERT_TRUE(store);
    EXPECT_FALSE(ScreenSaverDefaultsAccessor::hasKey("BLINKVISTAENV_RESET"));
    // Stores the key in lower case and a text that is no boolean: the presence of the key is what
    // counts, not its value.
    store->set(PropertyValue("anything"), "blinkvistaenv_reset");
    EXPECT_TRUE(ScreenSaverDefaultsAccessor::hasKey("BLINKVISTAENV_RESET"));
    EXPECT_TRUE(ScreenSaverDefaultsAccessor::hasKey("blinkvistaenv_reset"));
    // A prefix of a stored key is not a match; case is ignored but the whole name must agree.
    EXPECT_FALSE(ScreenSaverDefaultsAccessor::hasKey("blinkvistaenv_res"));
    store->removeObject("blinkvistaenv_reset");
    EXPECT_FALSE(ScreenSaverDefaultsAccessor::hasKey("blinkvistaenv_reset"));
}

// ---- Lines: persist and enrich ----

struct RoundTrip {
    // Shown by SCOPED_TRACE, so a failure inside the shared loop names the line kind it belongs
    // to.
    const char* name;
    SettingsLine line;
    // Puts in the values that persist is given. The same data is the expected result of reading
    // back, so the values chosen have to be ones the line accepts.
    std::function<void(SaverSettingsLinesData&)> fill;
    // The complete set of store keys the line may write, with their values. The test also compares
    // the count, so an additional key is an error.
    std::map<std::string, PropertyValue> stored;
};

// One row for a line kind, showing its key scheme. The data key is "Mode_pi" and the store key
// adds "ssld_". Pairs and triples hold one list in the data but separate store keys numbered from
// 0, such as ssld_Mode_sp0 and ssld_Mode_sp1. A multi-select becomes one text joined by
// semicolons. The float row uses 1.5, which float and double both represent exactly, so it comes
// back unchanged.
std::vector<RoundTrip> roundTrips() {
    return {
        {"popUpInt",
         SettingsLine("Mode", "pi", LT::popUpButton_IntBacked,
                      [](SettingsLine& l) {
                          // Three choices with 2 as the default, while the row stores 3: a read
                          // that fell back to the default would then be noticed.
                          l.popUpButton_IntBacked_values = {{1, "one"}, {2, "two"}, {3, "three"}};
                          l.popUpButton_IntBacked_defaultValue = 2;
                      }),
         [](SaverSettingsLinesData& d) { d.int_values["Mode_pi"] = 3; },
         {{"ssld_Mode_pi", 3}}},
        {"popUpString",
         SettingsLine("Mode", "ps", LT::popUpButton_StringBacked,
                      [](SettingsLine& l) {
                          l.popUpButton_StringBacked_values = {{"a", "A"}, {"b", "B"}};
                          l.popUpButton_StringBacked_defaultValue = "a";
                      }),
         [](SaverSettingsLinesData& d) { d.string_values["Mode_ps"] = "b"; },
         {{"ssld_Mode_ps", "b"}}},
        {"multiSelect",
         SettingsLine("Mode", "ms", LT::multiSelect,
                      [](SettingsLine& l) {
                          // The selection {"z", "x"} differs from the entry order x, y, z, so the
                          // row also proves that the order of the selection survives as "z;x".
                          l.multiSelect_entries = {entry("x"), entry("y"), entry("z")};
                          l.multiSelect_defaultValues = {"x"};
                      }),
         [](SaverSettingsLinesData& d) { d.stringArray_values["Mode_ms"] = {"z", "x"}; },
         {{"ssld_Mode_ms", "z;x"}}},
        {"checkbox", SettingsLine("Mode", "cb", LT::checkboxBool, [](SettingsLine& l) { l.checkbox_defaultValues = {false}; }),
         [](SaverSettingsLinesData& d) { d.bool_values["Mode_cb"] = true; },
         {{"ssld_Mode_cb", true}}},
        {"checkboxPair", SettingsLine("Mode", "cp", LT::checkboxBoolPair),
         [](SaverSettingsLinesData& d) { d.boolArray_values["Mode_cp"] = {true, false}; },
         {{"ssld_Mode_cp0", true}, {"ssld_Mode_cp1", false}}},
        {"arrayIntPair",
         SettingsLine("Mode", "ap", LT::slider_ArrayIntBackedPair,
                      [](SettingsLine& l) { l.intArrayBacked_values = {{30, "0.5s"}, {60, "1s"}, {300, "5s"}}; }),
         [](SaverSettingsLinesData& d) { d.intArray_values["Mode_ap"] = {60, 300}; },
         {{"ssld_Mode_ap0", 60}, {"ssld_Mode_ap1", 300}}},
        {"arrayInt",
         SettingsLine("Mode", "ai", LT::slider_ArrayIntBacked,
                      [](SettingsLine& l) { l.intArrayBacked_values = {{30, "0.5s"}, {300, "5s"}}; }),
         [](SaverSettingsLinesData& d) { d.int_values["Mode_ai"] = 300; },
         {{"ssld_Mode_ai", 300}}},
        {"arrayFloat",
         SettingsLine("Mode", "af", LT::slider_ArrayFloatBacked,
                      [](SettingsLine& l) { l.floatArrayBacked_values = {{0.5f, "slow"}, {1.5f, "fast"}}; }),
         [](SaverSettingsLinesData& d) { d.double_values["Mode_af"] = 1.5; },
         {{"ssld_Mode_af", 1.5f}}},
        {"sliderInt", SettingsLine("Mode", "si", LT::slider_Int),
         [](SaverSettingsLinesData& d) { d.int_values["Mode_si"] = 42; },
         {{"ssld_Mode_si", 42}}},
        {"sliderIntPair", SettingsLine("Mode", "sp", LT::slider_IntPair),
         [](SaverSettingsLinesData& d) { d.intArray_values["Mode_sp"] = {3, 4}; },
         {{"ssld_Mode_sp0", 3}, {"ssld_Mode_sp1", 4}}},
        {"sliderIntTriple", SettingsLine("Mode", "st", LT::slider_IntTriple),
         [](SaverSettingsLinesData& d) { d.intArray_values["Mode_st"] = {1, 2, 3}; },
         {{"ssld_Mode_st0", 1}, {"ssld_Mode_st1", 2}, {"ssld_Mode_st2", 3}}},
        {"sliderDouble", SettingsLine("Mode", "sd", LT::slider_Double),
         [](SaverSettingsLinesData& d) { d.double_values["Mode_sd"] = 2.5; },
         {{"ssld_Mode_sd", 2.5}}},
        {"sliderDoublePair", SettingsLine("Mode", "dp", LT::slider_DoublePair),
         [](SaverSettingsLinesData& d) { d.doubleArray_values["Mode_dp"] = {0.25, 4.0}; },
         {{"ssld_Mode_dp0", 0.25}, {"ssld_Mode_dp1", 4.0}}},
        {"rangeInt", SettingsLine("Mode", "ri", LT::rangeSlider_Int),
         [](SaverSettingsLinesData& d) {
             // A range has two entries of its own in the data, numbered 1 and 2, unlike a pair
             // with its list under one key and store keys counted from 0. Mixing up the two
             // schemes would make the ends unreadable.
             d.int_values["Mode_ri1"] = 10;
             d.int_values["Mode_ri2"] = 20;
         },
         {{"ssld_Mode_ri1", 10}, {"ssld_Mode_ri2", 20}}},
        {"rangeDouble", SettingsLine("Mode", "rd", LT::rangeSlider_Double),
         [](SaverSettingsLinesData& d) {
             d.double_values["Mode_rd1"] = 0.5;
             d.double_values["Mode_rd2"] = 0.75;
         },
         {{"ssld_Mode_rd1", 0.5}, {"ssld_Mode_rd2", 0.75}}},
        {"textView", SettingsLine("Mode", "tv", LT::textView),
         [](SaverSettingsLinesData& d) { d.string_values["Mode_tv"] = "two\nlines"; },
         {{"ssld_Mode_tv", "two\nlines"}}},
        {"textField", SettingsLine("Mode", "tf", LT::textField),
         [](SaverSettingsLinesData& d) { d.string_values["Mode_tf"] = "words"; },
         {{"ssld_Mode_tf", "words"}}},
    };
}

// Takes each row through persist, a direct look at the store, enrich from a second object, and
// removal. The rows share one store, so a row has to leave it empty for the key count of the next
// row to hold.
TEST_F(SaverSettingsTest, everyLineKindPersistsUnderItsKeysAndEnrichesBack) {
    for (const auto& c : roundTrips()) {
        SCOPED_TRACE(c.name);
        SaverSettingsLinesData data;
        c.fill(data);
        settings_->persist(data, {c.line});

        const auto keys = ownKeys();
        // Catches keys written in excess, which the loop over the expected keys below cannot see.
        EXPECT_EQ(keys.size(), c.stored.size());
        for (const auto& [key, value] : c.stored) {
            const auto stored = store().object(key);
            ASSERT_TRUE(stored.has_value()) << key;
            EXPECT_EQ(*stored, value) << key;
        }
        SaverSettingsLinesData back;
        // Reads through a new object, so the values have to come from the store and not from
        // anything the writing object might keep.
        reopened()->enrich(back, {c.line});
        expectSameValues(back, data);

        // Persisting nothing for the line removes what it stored.
        settings_->persist(SaverSettingsLinesData{}, {c.line});
        // Besides proving the removal, this guards the next round, whose key count would be off if
        // anything stayed behind.
        EXPECT_TRUE(ownKeys().empty());
    }
}

// Shows how the fallbacks differ by kind. A single value without a default gets no entry, but a
// pair or triple gets a full list: the slider pairs without a default come out as 1 and 1, and the
// triple with default 7 as 7, 7, 7.
TEST_F(SaverSettingsTest, enrichOverAnEmptyStoreGivesTheLineDefaults) {
    const std::vector<SettingsLine> lines = {
        SettingsLine("M", "pi", LT::popUpButton_IntBacked, [](SettingsLine& l) { l.popUpButton_IntBacked_defaultValue = 2; }),
        SettingsLine("M", "ps", LT::popUpButton_StringBacked,
                     [](SettingsLine& l) { l.popUpButton_StringBacked_defaultValue = "a"; }),
        SettingsLine("M", "ms", LT::multiSelect, [](SettingsLine& l) { l.multiSelect_defaultValues = {"x", "y"}; }),
        SettingsLine("M", "cb", LT::checkboxBool, [](SettingsLine& l) { l.checkbox_defaultValues = {true}; }),
        SettingsLine("M", "cp", LT::checkboxBoolPair, [](SettingsLine& l) { l.checkbox_defaultValues = {true}; }),
        SettingsLine("M", "ap", LT::slider_ArrayIntBackedPair),
        SettingsLine("M", "ai", LT::slider_ArrayIntBacked, [](SettingsLine& l) { l.intArrayBacked_defaultValue = 60; }),
        SettingsLine("M", "af", LT::slider_ArrayFloatBacked, [](SettingsLine& l) { l.floatArrayBacked_defaultValue = 0.1f; }),
        SettingsLine("M", "si", LT::slider_Int, [](SettingsLine& l) { l.slider_Int_defaultValue = 5; }),
        SettingsLine("M", "sp", LT::slider_IntPair),
        SettingsLine("M", "st", LT::slider_IntTriple, [](SettingsLine& l) { l.slider_Int_defaultValue = 7; }),
        SettingsLine("M", "sd", LT::slider_Double, [](SettingsLine& l) { l.slider_Double_defaultValue = 0.5; }),
        SettingsLine("M", "dp", LT::slider_DoublePair),
        SettingsLine("M", "ri", LT::rangeSlider_Int, [](SettingsLine& l) {
            // The two ends of a range have separate defaults, which end up under M_ri1 and M_ri2.
            // The double range below sets the second one alone, so just M_rd2 appears.
            l.slider_Int_defaultValue = 10;
            l.slider_Int_defaultValue2 = 90;
        }),
        SettingsLine("M", "rd", LT::rangeSlider_Double, [](SettingsLine& l) { l.slider_Double_defaultValue2 = 0.9; }),
        SettingsLine("M", "tv", LT::textView, [](SettingsLine& l) { l.textView_DefaultValue = "view"; }),
        SettingsLine("M", "tf", LT::textField),
    };
    const auto data = enriched(lines);

    SaverSettingsLinesData expected;
    expected.int_values = {{"M_pi", 2}, {"M_ai", 60}, {"M_si", 5}, {"M_ri1", 10}, {"M_ri2", 90}};
    expected.string_values = {{"M_ps", "a"}, {"M_tv", "view"}};
    expected.stringArray_values = {{"M_ms", {"x", "y"}}};
    expected.bool_values = {{"M_cb", true}};
    // The line names one default, true, for two boxes; the second box has none and becomes false.
    expected.boolArray_values = {{"M_cp", {true, false}}};
    expected.intArray_values = {{"M_ap", {1, 1}}, {"M_sp", {1, 1}}, {"M_st", {7, 7, 7}}};
    // The default is a float, and widening it does not restore the decimal 0.1, so the expected
    // value has to be double(0.1f) rather than 0.1.
    expected.double_values = {{"M_af", double(0.1f)}, {"M_sd", 0.5}, {"M_rd2", 0.9}};
    expected.doubleArray_values = {{"M_dp", {1.0, 1.0}}};
    expectSameValues(data, expected);
    // Without a default a single value stays absent: nothing under M_tf, M_rd1, or M_ri itself.
    EXPECT_FALSE(data.string_values.contains("M_tf"));
    EXPECT_FALSE(data.double_values.contains("M_rd1"));
    EXPECT_FALSE(data.int_values.contains("M_ri"));
}

// Values already in the data win over the store. The range shows that this is decided for each
// end: M_r1 keeps its 5 against the stored 20, while the missing M_r2 is filled with the stored
// 30.
TEST_F(SaverSettingsTest, enrichLeavesEntriesTheDataAlreadyHolds) {
    store().set(PropertyValue(3), "ssld_Global_multipleDisplayMode");
    store().set(PropertyValue(20), "ssld_M_r1");
    store().set(PropertyValue(30), "ssld_M_r2");
    const std::vector<SettingsLine> lines = {
        SettingsLine("Global", "multipleDisplayMode", LT::popUpButton_IntBacked),
        SettingsLine("M", "r", LT::rangeSlider_Int),
    };
    SaverSettingsLinesData data;
    data.int_values["Global_multipleDisplayMode"] = 1;
    data.int_values["M_r1"] = 5;
    settings_->enrich(data, lines);
    EXPECT_EQ(data.int_values.at("Global_multipleDisplayMode"), 1);
    EXPECT_EQ(data.int_values.at("M_r1"), 5);
    EXPECT_EQ(data.int_values.at("M_r2"), 30);
    // Three keys were stored by the test itself, so a fourth would mean that enrich had written
    // something.
    EXPECT_EQ(ownKeys().size(), 3u) << "enrich never writes";
}

// The elements of a pair or triple are resolved one at a time, so a single missing or unusable
// element does not discard its neighbours.
TEST_F(SaverSettingsTest, pairsAndTriplesFallBackPerElement) {
    const SettingsLine pair("M", "cp", LT::checkboxBoolPair, [](SettingsLine& l) { l.checkbox_defaultValues = {true}; });
    EXPECT_EQ(enriched({pair}).boolArray_values.at("M_cp"), (std::vector<bool>{true, false}));
    // Only the second box is stored. The first still comes from the default, which gives true and
    // true.
    store().set(PropertyValue(true), "ssld_M_cp1");
    EXPECT_EQ(enriched({pair}).boolArray_values.at("M_cp"), (std::vector<bool>{true, true}));

    const SettingsLine triple("M", "t", LT::slider_IntTriple, [](SettingsLine& l) { l.slider_Int_defaultValue = 9; });
    store().set(PropertyValue(4), "ssld_M_t0");
    // A text where a number belongs. With 4 stored for element 0 and nothing for element 1, the
    // result is 4, 9, 9: the wrong kind is treated like the missing one.
    store().set(PropertyValue("x"), "ssld_M_t2");
    EXPECT_EQ(enriched({triple}).intArray_values.at("M_t"), (std::vector<Int>{4, 9, 9}));
}

// Guards against stale elements. After {3, 4} is stored, a list with just {5} must delete the
// second key; if it stayed, reading back would give 5 and 4, a pair nobody set.
TEST_F(SaverSettingsTest, persistOfAShortListRemovesTheMissingElements) {
    const SettingsLine pair("M", "p", LT::slider_IntPair);
    SaverSettingsLinesData data;
    data.intArray_values["M_p"] = {3, 4};
    settings_->persist(data, {pair});
    data.intArray_values["M_p"] = {5};
    settings_->persist(data, {pair});
    EXPECT_EQ(qm::qmIntForKey(store(), "ssld_M_p0"), 5);
    EXPECT_FALSE(store().object("ssld_M_p1").has_value());
    // The removed element is filled in on reading, and as the line has no default it becomes 1.
    EXPECT_EQ(enriched({pair}).intArray_values.at("M_p"), (std::vector<Int>{5, 1}));
}

// The lines passed in decide what is written, not the entries in the data. Other_x is 2 in the
// data, but its line is not given, so the stored 8 stays.
TEST_F(SaverSettingsTest, persistTouchesOnlyTheGivenLines) {
    store().set(PropertyValue(8), "ssld_Other_x");
    SaverSettingsLinesData data;
    data.int_values["M_a"] = 1;
    data.int_values["Other_x"] = 2;
    settings_->persist(data, {SettingsLine("M", "a", LT::slider_Int)});
    EXPECT_EQ(qm::qmIntForKey(store(), "ssld_Other_x"), 8);
    EXPECT_EQ(qm::qmIntForKey(store(), "ssld_M_a"), 1);
    // With no lines nothing is written and nothing is removed, even though the data holds entries;
    // both earlier keys remain.
    settings_->persist(data, {});
    EXPECT_EQ(ownKeys().size(), 2u);
}

// The data holds doubles but this kind stores floats. So 0.1 goes in and double(0.1f), about
// 0.1000000015, comes out, and a comparison with the original double would fail.
TEST_F(SaverSettingsTest, floatLinesAreNarrowedWhenStored) {
    const SettingsLine line("M", "f", LT::slider_ArrayFloatBacked);
    SaverSettingsLinesData data;
    data.double_values["M_f"] = 0.1;
    settings_->persist(data, {line});
    EXPECT_EQ(qm::qmFloatForKey(store(), "ssld_M_f"), 0.1f);
    EXPECT_EQ(enriched({line}).double_values.at("M_f"), double(0.1f));
}

// Choosing nothing is a choice of its own. The line has two defaults, so if persist removed the
// key for an empty list, the next read would bring back cats and dogs.
TEST_F(SaverSettingsTest, anEmptySelectionComesBackEmpty) {
    const SettingsLine bags("Global", "emojiBags", LT::multiSelect, [](SettingsLine& l) {
        l.multiSelect_entries = {entry("cats"), entry("dogs")};
        l.multiSelect_defaultValues = {"cats", "dogs"};
    });
    SaverSettingsLinesData data;
    data.stringArray_values["Global_emojiBags"] = {};
    settings_->persist(data, {bags});
    EXPECT_EQ(qm::qmStringForKey(store(), "ssld_Global_emojiBags"), "");
    EXPECT_EQ(enriched({bags}).stringArray_values.at("Global_emojiBags"), std::vector<std::string>{});

    // A list without entries of its own keeps whatever codes it stored, empty pieces aside.
    const SettingsLine open("M", "codes", LT::multiSelect);
    // Splitting this text at the semicolons gives empty pieces at the start, in the middle and at
    // the end. They are dropped, and since the line lists no entries, a and b are not checked
    // against anything.
    store().set(PropertyValue(";a;;b;"), "ssld_M_codes");
    EXPECT_EQ(enriched({open}).stringArray_values.at("M_codes"), (std::vector<std::string>{"a", "b"}));
}

// ---- Values edited by hand ----

TEST_F(SaverSettingsTest, storedValuesOutsideWhatTheLineOffersBecomeTheDefault) {
    const SettingsLine ticks("Global", "timerIntervalInTicks", LT::popUpButton_IntBacked, [](SettingsLine& l) {
        l.popUpButton_IntBacked_values = {{1, "60 FPS"}, {2, "30 FPS"}, {60, "1 FPS"}, {120, "Every two seconds"}};
        l.popUpButton_IntBacked_defaultValue = 1;
    });
    const SettingsLine progress("Global", "setProgressInterval", LT::popUpButton_IntBacked, [](SettingsLine& l) {
        l.popUpButton_IntBacked_values = {{60, "Every second"}, {3600, "Every minute"}};
        l.popUpButton_IntBacked_defaultValue = 3600;
    });
    const SettingsLine brand("Global", "brandName", LT::popUpButton_StringBacked, [](SettingsLine& l) {
        l.popUpButton_StringBacked_values = {{"NotoEmoji", "NotoEmoji"}, {"Twemoji", "Twemoji"}};
        l.popUpButton_StringBacked_defaultValue = "NotoEmoji";
    });
    // The stored 45 lies between the two stops 30 and 60. It is not moved to the nearest stop but
    // replaced by the default 60.
    const SettingsLine stops("M", "interval", LT::slider_ArrayIntBacked, [](SettingsLine& l) {
        l.intArrayBacked_values = {{30, "0.5s"}, {60, "1s"}};
        l.intArrayBacked_defaultValue = 60;
    });
    // Element 0 holds the valid stop 30 and element 1 the unknown 7, so the result is 30 and 60:
    // the replacement happens for the bad element alone.
    const SettingsLine stopPair("M", "intervals", LT::slider_ArrayIntBackedPair, [](SettingsLine& l) {
        l.intArrayBacked_values = {{30, "0.5s"}, {60, "1s"}};
        l.intArrayBacked_defaultValue = 60;
    });
    // The stored 1.0 lies within the span of the stops but is not one of them, and for this kind
    // that is enough to reject it.
    const SettingsLine floats("M", "speed", LT::slider_ArrayFloatBacked, [](SettingsLine& l) {
        l.floatArrayBacked_values = {{0.5f, "slow"}, {2.0f, "fast"}};
        l.floatArrayBacked_defaultValue = 0.5f;
    });
    // The stored 0 is one below the minimum. It becomes the default 10 and is not clamped to 1.
    const SettingsLine count("M", "count", LT::slider_Int, [](SettingsLine& l) {
        l.slider_Int_minValue = 1;
        l.slider_Int_maxValue = 100;
        l.slider_Int_defaultValue = 10;
    });
    // Sets no bounds of its own, yet the stored 101 is still rejected in favour of 50, so leaving
    // the bounds out does not mean that every number is accepted.
    const SettingsLine unbounded("M", "percent", LT::slider_Int, [](SettingsLine& l) { l.slider_Int_defaultValue = 50; });
    // Stored as NaN, for which both value < 0 and value > 1 are false. A check written as those
    // two comparisons would let it through, so the range test has to demand that the value lies
    // inside.
    const SettingsLine ratio("M", "ratio", LT::slider_Double, [](SettingsLine& l) {
        l.slider_Double_minValue = 0;
        l.slider_Double_maxValue = 1;
        l.slider_Double_defaultValue = 0.5;
    });
    // Element 0 is a valid 0.75 and element 1 is infinity, above the maximum of 1. The expected
    // pair is therefore 0.75 and the default 0.5.
    const SettingsLine ratios("M", "ratios", LT::slider_DoublePair, [](SettingsLine& l) {
        l.slider_Double_maxValue = 1;
        l.slider_Double_defaultValue = 0.5;
    });

    store().set(PropertyValue(90), "ssld_Global_timerIntervalInTicks");
    store().set(PropertyValue(0), "ssld_Global_setProgressInterval");
    store().set(PropertyValue("Comic Sans"), "ssld_Global_brandName");
    store().set(PropertyValue(45), "ssld_M_interval");
    store().set(PropertyValue(30), "ssld_M_intervals0");
    store().set(PropertyValue(7), "ssld_M_intervals1");
    store().set(PropertyValue(1.0f), "ssld_M_speed");
    store().set(PropertyValue(0), "ssld_M_count");
    store().set(PropertyValue(101), "ssld_M_percent");
    store().set(PropertyValue(std::numeric_limits<double>::quiet_NaN()), "ssld_M_ratio");
    store().set(PropertyValue(0.75), "ssld_M_ratios0");
    store().set(PropertyValue(std::numeric_limits<double>::infinity()), "ssld_M_ratios1");

    // Created after the raw writes and before enrich, so it holds the messages of the reading
    // step.
    oslog::Capture capture;
    const auto data = enriched({ticks, progress, brand, stops, stopPair, floats, count, unbounded, ratio, ratios});
    EXPECT_EQ(data.timerIntervalInTicks(), 1);
    EXPECT_EQ(data.setProgressInterval(), 3600);
    EXPECT_EQ(data.brandName(), "NotoEmoji");
    EXPECT_EQ(data.int_values.at("M_interval"), 60);
    EXPECT_EQ(data.intArray_values.at("M_intervals"), (std::vector<Int>{30, 60}));
    EXPECT_EQ(data.double_values.at("M_speed"), 0.5);
    EXPECT_EQ(data.int_values.at("M_count"), 10);
    EXPECT_EQ(data.int_values.at("M_percent"), 50);
    EXPECT_EQ(data.double_values.at("M_ratio"), 0.5);
    EXPECT_EQ(data.doubleArray_values.at("M_ratios"), (std::vector<double>{0.75, 0.5}));
    // The message has to carry both the rejected value and its store key, so that whoever edited
    // the value can find it.
    EXPECT_TRUE(capture.contains("☢️ Stored value 90 under ssld_Global_timerIntervalInTicks"));
    EXPECT_TRUE(capture.contains("ssld_Global_setProgressInterval"));
    EXPECT_TRUE(capture.contains("\"Comic Sans\""));
    EXPECT_TRUE(capture.contains("ssld_M_ratios1"));
    // The accepted element of the pair must not be reported along with the rejected one.
    EXPECT_FALSE(capture.contains("ssld_M_ratios0"));
}

// A value edited by hand cannot forge a log line of its own or reach the terminal raw.
TEST_F(SaverSettingsTest, storedTextsAreQuotedInTheirLogLines) {
    const SettingsLine brand("Global", "brandName", LT::popUpButton_StringBacked, [](SettingsLine& l) {
        l.popUpButton_StringBacked_values = {{"NotoEmoji", "NotoEmoji"}};
        l.popUpButton_StringBacked_defaultValue = "NotoEmoji";
    });
    const SettingsLine modes("Global", "randomSaverCodes", LT::multiSelect, [](SettingsLine& l) {
        l.multiSelect_entries = {entry("Speckle")};
        l.multiSelect_defaultValues = {"Speckle"};
    });
    struct Case {
        // The raw text as stored, and the form in which it must appear in the message, including
        // the surrounding quotation marks.
        std::string stored, quoted;
    };
    // The first text tries to start a new log line and to send a terminal escape sequence. The
    // second gives its length, 9, because construction from a plain literal would stop at the
    // embedded zero after the first letter. The expected forms are raw strings, so their
    // backslashes are real characters: a line break must show up as a backslash followed by n.
    const Case cases[] = {
        {"x\n2026 <Fault> FAKE LINE\x1b[2J", R"("x\n2026 <Fault> FAKE LINE\u{1B}[2J")"},
        {std::string("a\0b\rc\td\"e", 9), R"("a\u{0}b\rc\td\"e")"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.quoted);
        store().set(PropertyValue(c.stored), "ssld_Global_brandName");
        // The bad text contains no semicolon, so it remains one piece after splitting and is
        // expected as a whole in the message, next to the known code Speckle.
        store().set(PropertyValue("Speckle;" + c.stored), "ssld_Global_randomSaverCodes");
        oslog::Capture capture;
        const auto data = enriched({brand, modes});
        EXPECT_EQ(data.brandName(), "NotoEmoji");
        EXPECT_EQ(data.randomSaverCodes(), (std::vector<std::string>{"Speckle"}));
        const auto records = capture.records();
        // One record for each of the two lines. A fatal check is used because the loop below would
        // pass without testing anything if there were no records.
        ASSERT_EQ(records.size(), 2u);
        for (const auto& record : records) {
            EXPECT_NE(record.message.find(c.quoted), std::string::npos) << record.message;
            // Looks at the whole message and not just the quoted part, so a raw control character
            // anywhere in it fails, even if the escaped form is present too.
            EXPECT_FALSE(std::any_of(record.message.begin(), record.message.end(),
                                     [](char ch) { return ch == '\n' || ch == '\r' || ch == '\t' || ch == '\x1b' || ch == '\0'; }))
                << record.message;
        }
    }
}

// The counterpart to the rejection tests: values at the edge of what is allowed must survive. The
// stored 100 equals the maximum, so the upper bound is included.
TEST_F(SaverSettingsTest, storedValuesTheLineOffersAreKept) {
    const SettingsLine ticks("Global", "timerIntervalInTicks", LT::popUpButton_IntBacked, [](SettingsLine& l) {
        l.popUpButton_IntBacked_values = {{1, "60 FPS"}, {120, "Every two seconds"}};
        l.popUpButton_IntBacked_defaultValue = 1;
    });
    const SettingsLine count("M", "count", LT::slider_Int, [](SettingsLine& l) {
        l.slider_Int_minValue = 1;
        l.slider_Int_maxValue = 100;
    });
    store().set(PropertyValue(120), "ssld_Global_timerIntervalInTicks");
    store().set(PropertyValue(100), "ssld_M_count");
    oslog::Capture capture;
    const auto data = enriched({ticks, count});
    EXPECT_EQ(data.timerIntervalInTicks(), 120);
    EXPECT_EQ(data.int_values.at("M_count"), 100);
    // Accepted values are silent. Requiring no records at all also catches a message with
    // different wording.
    EXPECT_TRUE(capture.records().empty());
}

// Each stored end is valid by its own bounds, 80 and 20 within 0 to 100, so this concerns the
// order of the two ends alone. When they are reversed both are replaced by the defaults and not
// swapped: 10 and 40, not 20 and 80.
TEST_F(SaverSettingsTest, reversedRangeEndsFallBackToTheDefaults) {
    const SettingsLine ints("M", "size", LT::rangeSlider_Int, [](SettingsLine& l) {
        l.slider_Int_minValue = 0;
        l.slider_Int_maxValue = 100;
        l.slider_Int_defaultValue = 10;
        l.slider_Int_defaultValue2 = 40;
    });
    const SettingsLine doubles("M", "speed", LT::rangeSlider_Double, [](SettingsLine& l) {
        l.slider_Double_minValue = 0;
        l.slider_Double_maxValue = 10;
        l.slider_Double_defaultValue = 1;
        l.slider_Double_defaultValue2 = 2;
    });
    store().set(PropertyValue(80), "ssld_M_size1");
    store().set(PropertyValue(20), "ssld_M_size2");
    store().set(PropertyValue(5.0), "ssld_M_speed1");
    store().set(PropertyValue(4.0), "ssld_M_speed2");
    oslog::Capture capture;
    auto data = enriched({ints, doubles});
    EXPECT_EQ(data.int_values.at("M_size1"), 10);
    EXPECT_EQ(data.int_values.at("M_size2"), 40);
    EXPECT_EQ(data.double_values.at("M_speed1"), 1.0);
    EXPECT_EQ(data.double_values.at("M_speed2"), 2.0);
    // Since the fault belongs to the pair, the message names the range without the end number and
    // gives both values.
    EXPECT_TRUE(capture.contains("ssld_M_size runs from 80 down to 20"));

    // An end the data already held stays; only the stored one falls back.
    SaverSettingsLinesData seeded;
    // The held 90 is compared with the stored 20, and again the ends are reversed. The entry in
    // the data may not be changed, so just the stored end gives way to its default 40. The order
    // of the result is not restored: 90 and 40 is what the caller gets.
    seeded.int_values["M_size1"] = 90;
    settings_->enrich(seeded, {ints});
    EXPECT_EQ(seeded.int_values.at("M_size1"), 90);
    EXPECT_EQ(seeded.int_values.at("M_size2"), 40);

    // Ends in order are kept.
    store().set(PropertyValue(20), "ssld_M_size1");
    store().set(PropertyValue(80), "ssld_M_size2");
    // Reads into new data, so the ends come from the store this time and not from the entries
    // seeded above.
    data = enriched({ints});
    EXPECT_EQ(data.int_values.at("M_size1"), 20);
    EXPECT_EQ(data.int_values.at("M_size2"), 80);
}

// Unknown codes are dropped and reported, and the rest keep their stored order: DuckDrops stays
// before Speckle although the entries list them the other way round.
TEST_F(SaverSettingsTest, selectionsKeepOnlyKnownCodes) {
    const SettingsLine modes("Global", "randomSaverCodes", LT::multiSelect, [](SettingsLine& l) {
        l.multiSelect_entries = {entry("Speckle"), entry("DuckDrops"), entry("Blank")};
        l.multiSelect_defaultValues = {"Speckle", "DuckDrops"};
    });
    store().set(PropertyValue("Gone;DuckDrops;Speckle"), "ssld_Global_randomSaverCodes");
    oslog::Capture capture;
    EXPECT_EQ(enriched({modes}).randomSaverCodes(), (std::vector<std::string>{"DuckDrops", "Speckle"}));
    EXPECT_TRUE(capture.contains("\"Gone\""));

    // When no known code is left, the defaults step in. That differs from a selection deliberately
    // stored as empty, which comes back empty.
    store().set(PropertyValue("Gone;Lost"), "ssld_Global_randomSaverCodes");
    EXPECT_EQ(enriched({modes}).randomSaverCodes(), (std::vector<std::string>{"Speckle", "DuckDrops"}));
}

}  // namespace
}  // namespace saver
