#include "QuillmarkAll/grids/NumberTexts.h"

#include <cmath>
#include <cstdio>

namespace qm {

namespace {

// Formats are fixed literals; the C locale's decimal point is the only one in use.
template <std::size_t N>
std::string formatted(const char (&format)[N], double value) {
    char buffer[400];  // "%.10f" of the largest double needs 320 characters
    const int length = std::snprintf(buffer, sizeof buffer, format, value);
    if (length < 0) return {};
    return std::string(buffer, std::size_t(length) < sizeof buffer ? std::size_t(length) : sizeof buffer - 1);
}

}  // namespace

std::string qNice(double value) { return formatted("%.2f", value); }
std::string qNice0(double value) { return formatted("%.0f", value); }
std::string qNice1(double value) { return formatted("%.1f", value); }
std::string qNice2(double value) { return formatted("%.2f", value); }
std::string qNice3(double value) { return formatted("%.3f", value); }
std::string qNice10(double value) { return formatted("%.10f", value); }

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
