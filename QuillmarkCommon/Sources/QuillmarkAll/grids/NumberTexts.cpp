#include "QuillmarkAll/grids/NumberTexts.h"

#include <fmt/format.h>

#include <cmath>

namespace qm {

// fmt writes the same digits as the C formats, rounding the exact binary value, and does
// not follow the process locale: the decimal point stays "." whatever LC_NUMERIC says.
std::string qNice(double value) { return fmt::format("{:.2f}", value); }
std::string qNice0(double value) { return fmt::format("{:.0f}", value); }
std::string qNice1(double value) { return fmt::format("{:.1f}", value); }
std::string qNice2(double value) { return fmt::format("{:.2f}", value); }
std::string qNice3(double value) { return fmt::format("{:.3f}", value); }
std::string qNice10(double value) { return fmt::format("{:.10f}", value); }

double roundedTo2f(double value) { return std::round(value * 100) / 100; }
double roundedTo3f(double value) { return std::round(value * 1000) / 1000; }

double roundedToPlaces(double value, int places) {
    const double p = std::pow(10.0, double(places));
    return std::round(value * p) / p;
}

void roundTo2f(double& value) { value = roundedTo2f(value); }
void roundTo3f(double& value) { value = roundedTo3f(value); }
void roundToPlaces(double& value, int places) { value = roundedToPlaces(value, places); }

}  // namespace qm
