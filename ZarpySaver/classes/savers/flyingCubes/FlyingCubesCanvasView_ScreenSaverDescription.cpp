/*
 * Describes the flying cubes to the settings panel and turns stored values into a canvas.
 * settingsLines declares the controls with their ranges and defaults; storedSettings reads the
 * same codes back, checks the values and fills a settings struct; randomSettings picks a
 * ready-made set instead. viewFactory chooses between the two and hands the result to the canvas
 * maker. Codes, ranges and defaults are written out both in settingsLines and in storedSettings,
 * so a change to one has to be made in the other; only the sinus periods come from a shared table.
 */
#include "ZarpySaver/classes/savers/flyingCubes/FlyingCubesCanvasView_ScreenSaverDescription.h"

#include "ZarpySaver/classes/savers/duck/DuckSettingsReading.h"
#include "ZarpySaver/classes/savers/flyingCubes/FlyingCubesCanvasView.h"
#include "ZarpySaver/classes/settingsVollers/CommonSaverSettingsLineTypes.h"

#include "Emojis/TypeManager.h"
#include "QuillmarkAll/foundation/QuillmarkLocalization.h"
#include "QuillmarkAll/grids/RandomDraws.h"

#include <algorithm>

namespace saver {

namespace {

struct Duration {
    // The titles count 60 frames to the second: 300 frames are 5s, and 36000 frames are 600
    // seconds, or 10m.
    Int frames;
    const char* title;
};
// Serves both as the slider's choices and as the list of periods storedSettings accepts, so an
// entry added here is offered and readable at once. Removing one turns stored uses of it into the
// default.
const std::vector<Duration> sinusDurations{{300, "5s"},   {600, "10s"},  {1800, "30s"}, {3600, "60s"},
                                           {7200, "2m"},  {18000, "5m"}, {36000, "10m"}};

std::string title(const char* suffix) {
    return qm::localize(suffix, std::string(FlyingCubesCanvasView_ScreenSaverDescription::modeCode), nullptr,
                        "SaverSettings");
}

// The lists of the pair and triple lines, each value checked on its own.
class ListReader {
public:
    // Keeps a reference, so the data has to outlive the reader; storedSettings uses both within
    // one call.
    explicit ListReader(const SaverSettingsLinesData& data) : data_(data) {}

    // Both bounds are inclusive, so the slider's end positions pass.
    std::vector<Int> integers(const std::string& code, std::size_t count, Int min, Int max, Int fallback) const {
        return checked(data_.intArray_values, code, count, [&](Int v) { return v >= min && v <= max; }, fallback);
    }
    // Accepts just the listed values, for sliders that step through a table: 1800 passes, while
    // 1801 becomes the fallback although it lies within the table's range.
    std::vector<Int> offered(const std::string& code, std::size_t count, const std::vector<Int>& values,
                             Int fallback) const {
        return checked(data_.intArray_values, code, count,
                       [&](Int v) { return std::find(values.begin(), values.end(), v) != values.end(); }, fallback);
    }
    // A NaN fails both comparisons and so becomes the fallback.
    std::vector<double> reals(const std::string& code, std::size_t count, double min, double max,
                              double fallback) const {
        return checked(data_.doubleArray_values, code, count, [&](double v) { return v >= min && v <= max; },
                       fallback);
    }

private:
    // Shared by the three readers, which differ in the map they search and the test they pass. T
    // follows from the fallback, so it has to match the map's element type. The result holds
    // exactly count entries, so callers may index it without checking.
    template <typename Map, typename Accept, typename T>
    std::vector<T> checked(const Map& map, const std::string& code, std::size_t count, Accept accept, T fallback) const {
        const std::string key = std::string(FlyingCubesCanvasView_ScreenSaverDescription::modeCode) + "_" + code;
        // Starting from fallbacks means that the early return and each rejected value need no
        // further handling.
        std::vector<T> out(count, fallback);
        const auto it = map.find(key);
        // A missing or short list is dropped whole, as it is unclear which values are lacking.
        // Entries beyond count are ignored.
        if (it == map.end() || it->second.size() < count) {
            duckSettingsLogger().error("☢️ %{public}s holds %ld of its %ld values, taking the defaults", key,
                                       Int(it == map.end() ? 0 : it->second.size()), Int(count));
            return out;
        }
        for (std::size_t i = 0; i < count; ++i) {
            const T v = it->second[i];
            // Each value stands alone: windFactor {5, 99} with range 0 to 30 and fallback 3 gives
            // {5, 3}, and the log names value 2, counted from one.
            if (accept(v)) {
                out[i] = v;
            } else {
                duckSettingsLogger().error("☢️ Value %ld of %{public}s is not one the line offers, taking the default",
                                           Int(i + 1), key);
            }
        }
        return out;
    }

    const SaverSettingsLinesData& data_;
};

}  // namespace

std::vector<SettingsLine> FlyingCubesCanvasView_ScreenSaverDescription::settingsLines(
    const emojis::EmojiManagers& emojiManagers) const {
    std::vector<SettingsLine> lines{
        SettingsLine(modeCode, "cubeHeidthFactor", SettingsLineType::slider_Double,
                     [](SettingsLine& l) {
                         l.slider_Double_minValue = 0.1;
                         l.slider_Double_maxValue = 5.0;
                         l.slider_Double_defaultValue = 1.0;
                     }),
        SettingsLine(modeCode, "cubesDistance", SettingsLineType::slider_Double,
                     [](SettingsLine& l) {
                         // storedSettings passes this same literal as its lower limit; a rounded
                         // copy in either place could put the slider's lowest position outside the
                         // accepted range.
                         l.slider_Double_minValue = 1.7320508076;
                         l.slider_Double_maxValue = 10.0;
                         l.slider_Double_defaultValue = 2.0;
                     }),
        SettingsLine(modeCode, "fillPercentage", SettingsLineType::slider_Int,
                     [](SettingsLine& l) {
                         l.slider_Int_minValue = 10;
                         l.slider_Int_maxValue = 100;
                         l.slider_Int_defaultValue = 70;
                     }),
        SettingsLine(modeCode, "cubeBools", SettingsLineType::checkboxBoolPair,
                     [](SettingsLine& l) {
                         l.hiddenTitle = true;
                         // The order matters: storedSettings unpacks the pair as colored, then
                         // orthogonal, and gives the same two defaults.
                         l.titles = {title("colored"), title("orthogonal")};
                         l.checkbox_defaultValues = {true, false};
                     }),
        SettingsLine(modeCode, "rotationRateXYZ", SettingsLineType::slider_IntTriple,
                     [](SettingsLine& l) {
                         l.slider_Int_minValue = 0;
                         l.slider_Int_maxValue = 50;
                         l.slider_Int_defaultValue = 10;
                     }),
        SettingsLine(modeCode, "rotationBools", SettingsLineType::checkboxBoolPair,
                     [](SettingsLine& l) {
                         l.hiddenTitle = true;
                         // Read back in this order as well, phased first and randomized initial
                         // second.
                         l.titles = {title("rotationPhased"), title("rotationRandomizedInitial")};
                         l.checkbox_defaultValues = {false, true};
                     }),
        SettingsLine(modeCode, "windFactor", SettingsLineType::slider_IntPair,
                     [](SettingsLine& l) {
                         l.slider_Int_minValue = 0;
                         l.slider_Int_maxValue = 30;
                         l.slider_Int_defaultValue = 3;
                     }),
        SettingsLine(modeCode, "sinusFactor", SettingsLineType::slider_DoublePair,
                     [](SettingsLine& l) {
                         l.slider_Double_minValue = 0.3;
                         l.slider_Double_maxValue = 10.0;
                         l.slider_Double_defaultValue = 1.0;
                     }),
        SettingsLine(modeCode, "sinusDuration", SettingsLineType::slider_ArrayIntBackedPair,
                     [](SettingsLine& l) {
                         for (const auto& d : sinusDurations) l.intArrayBacked_values.push_back({d.frames, d.title});
                         // Has to be one of the frame counts in sinusDurations, as it is also the
                         // fallback for a stored period that is not.
                         l.intArrayBacked_defaultValue = 1800;
                     }),
    };
    // The lines shared with the duck modes come last; their values reach storedSettings through
    // duckCanvasSettings.
    for (auto& line : duckCommonLines(emojiManagers, true)) lines.push_back(std::move(line));
    return lines;
}

FlyingCubesCanvasViewSettings FlyingCubesCanvasView_ScreenSaverDescription::storedSettings(
    const emojis::EmojiManagers& emojiManagers, const SaverSettingsLinesData& data) {
    // Two readers work on the same data: read takes single values and checkbox pairs, lists takes
    // the numeric pairs and triples.
    const DuckLinesReader read(data, modeCode);
    const ListReader lists(data);
    // Brand, bags and the feed's pace as the duck modes read them.
    const auto common = duckCanvasSettings(emojiManagers, data);
    FlyingCubesCanvasViewSettings s;
    s.brand = common.brand;
    s.bagCodes = common.bagCodes;
    // The shared settings may carry no transmitter settings, whereas this struct needs a value, so
    // noProgressSettings fills in.
    s.transmitterSettings = common.transmitterSettings.value_or(TransmitterSettings::noProgressSettings);
    s.cubeHeidthFactor = float(read.real("cubeHeidthFactor", 0.1, 5.0, 1.0));
    s.cubesDistanceFactor = float(read.real("cubesDistance", 1.7320508076, 10.0, 2.0));
    s.fillPercentage = float(read.integer("fillPercentage", 10, 100, 70));
    std::tie(s.colored, s.orthogonal) = read.flagPair("cubeBools", {true, false});
    const auto rates = lists.integers("rotationRateXYZ", 3, 0, 50, 10);
    // The narrowing loses nothing, since the reader has already held each rate to 0 to 50.
    s.rotationRate = {std::int32_t(rates[0]), std::int32_t(rates[1]), std::int32_t(rates[2])};
    std::tie(s.rotationPhased, s.rotationRandomizedInitial) = read.flagPair("rotationBools", {false, true});
    const auto wind = lists.integers("windFactor", 2, 0, 30, 3);
    // The stored wind is a magnitude from 0 to 30 without direction; the sign is settled here,
    // when the settings are read, and not per cube or frame.
    s.windXFactor = qm::randomSign(wind[0]);
    s.windYFactor = qm::randomSign(wind[1]);
    const auto sinus = lists.reals("sinusFactor", 2, 0.3, 10.0, 1.0);
    s.sinusXFactor = float(sinus[0]);
    s.sinusYFactor = float(sinus[1]);
    std::vector<Int> offered;
    for (const auto& d : sinusDurations) offered.push_back(d.frames);
    // A period the slider does not offer (0 would divide by zero) becomes the default.
    const auto periods = lists.offered("sinusDuration", 2, offered, 1800);
    // In the pairs and the triple, index 0 is x and index 1 is y.
    s.sinusXDuration = periods[0];
    s.sinusYDuration = periods[1];
    return s;
}

// Starts from one of the ready-made sets, which must number at least one for the index to be
// valid. The stored data is used just for choosing a replacement brand.
FlyingCubesCanvasViewSettings FlyingCubesCanvasView_ScreenSaverDescription::randomSettings(
    const emojis::EmojiManagers& emojiManagers, const SaverSettingsLinesData& data) const {
    const auto good = FlyingCubesCanvasViewSettings::goodSettings();
    auto s = good[std::size_t(qm::randomBelow(good.size()))];
    // Brand.Apple exists only where its colour-emoji font is installed.
    const auto& tm = emojiManagers.tm();
    // A missing type manager counts like a missing brand. Only the brand is replaced, so the
    // preset's bags, motion and sizes stay as they are.
    if (!(tm && tm->brand(s.brand.name()))) s.brand = randomSaver_brand(emojiManagers, data);
    return s;
}

std::shared_ptr<CanvasView> FlyingCubesCanvasView_ScreenSaverDescription::viewFactory(
    const CanvasViewDescription& canvasViewDescription, const emojis::EmojiManagers& emojiManagers,
    const SaverSettingsLinesData& data, bool provideRandomSettings) const {
    // Just one of the two paths runs, so stored values are not checked or logged when random
    // settings are wanted. The settings are then moved into the canvas, which keeps its own copy.
    auto settings = provideRandomSettings ? randomSettings(emojiManagers, data) : storedSettings(emojiManagers, data);
    return makeFlyingCubesCanvasView(canvasViewDescription, code, emojiManagers, std::move(settings));
}

}  // namespace saver
