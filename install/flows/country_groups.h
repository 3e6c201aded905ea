// The country group of a product installation: which date and number
// conventions the product starts with and how it sorts.
#pragma once

#include <string_view>

namespace install {

inline constexpr int kUnitedStates = 1, kEnglishInternational = 2, kEuropean = 3;
inline constexpr int kSwedishFinnish = 4, kNorwegianDanish = 5;
inline constexpr int kHighestCountryGroup = kNorwegianDanish;

// Shows the country-group menu under `title` and returns the accepted code,
// 1 to 5; Esc asks to exit.
int chooseCountryGroup(std::string_view title);

}  // namespace install
