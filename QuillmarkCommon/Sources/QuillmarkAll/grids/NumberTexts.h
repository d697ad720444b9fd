// Fixed-decimal texts of numbers for on-screen figures, and decimal rounding.
#pragma once

#include <concepts>
#include <string>

namespace qm {

// The C formats "%.2f", "%.0f", "%.1f", "%.2f", "%.3f" and "%.10f" (a float goes through
// double first). They round the exact binary value: qNice1(2.25) is "2.2".
std::string qNice(double value);
std::string qNice0(double value);
std::string qNice1(double value);
std::string qNice2(double value);
std::string qNice3(double value);
std::string qNice10(double value);

// (x × 10^n) rounded, halves away from zero, ÷ 10^n.
double roundedTo2f(double value);
double roundedTo3f(double value);
double roundedToPlaces(double value, int places);
void roundTo2f(double& value);
void roundTo3f(double& value);
void roundToPlaces(double& value, int places);

}  // namespace qm
