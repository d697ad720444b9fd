/*
 * Checks that a brand is identified by its exact name: equality, hash, description and sort order
 * follow it, letter case included.
 */
#include "Emojis/Brand.h"

#include <gtest/gtest.h>

#include <algorithm>

using emojis::Brand;

TEST(BrandTest, isItsName) {
    EXPECT_EQ(Brand("Apple"), Brand::Apple());
    EXPECT_NE(Brand("apple"), Brand::Apple());
    EXPECT_EQ(Brand::Twemoji().description(), "Brand(Twemoji)");
    EXPECT_EQ(Brand("").name(), "");
    EXPECT_EQ(Brand::QuilCode("blue").name(), "QuilCodeblue");
    // The suffix is appended as given, so "blue" makes QuilCodeblue, one capital away from
    // QuilCodeBlue.
    EXPECT_NE(Brand::QuilCode("blue"), Brand::QuilCodeBlue());
    EXPECT_EQ(std::hash<Brand>{}(Brand("Pellow")), std::hash<Brand>{}(Brand::Pellow()));
}

TEST(BrandTest, sortsByName) {
    std::vector<Brand> brands{Brand::Twemoji(),   Brand::QuilCodeBlue(), Brand::QuilCode(), Brand::Pellow(),
                              Brand::OpenMoji(),  Brand::NotoEmoji(),    Brand::JoyPixels(), Brand::AppleFiles(),
                              Brand::Apple()};
    // A name sorts before longer names it begins, so Apple precedes AppleFiles and QuilCode
    // precedes QuilCodeBlue.
    std::sort(brands.begin(), brands.end());
    std::vector<std::string> names;
    for (const auto& b : brands) names.push_back(b.name());
    EXPECT_EQ(names, (std::vector<std::string>{"Apple", "AppleFiles", "JoyPixels", "NotoEmoji", "OpenMoji", "Pellow",
                                               "QuilCode", "QuilCodeBlue", "Twemoji"}));
}
