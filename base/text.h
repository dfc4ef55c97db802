// Text helpers shared by every reader of the game's data: the lenient number
// conversion the data files rely on ("text that is not a number is 0"), the
// strict one for reporting bad values, and field splitting.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qm {

// Leading blanks, an optional sign and digits; anything else ends the number.
// "12abc" is 12, "abc" is 0; values beyond int range are clamped.
int toInt(std::string_view text);
float toFloat(std::string_view text);

// The whole text (blanks around allowed) must be a number.
std::optional<int> parseInt(std::string_view text);
std::optional<float> parseFloat(std::string_view text);

// Removes blanks and control characters from both ends.
std::string_view trim(std::string_view text);
// ASCII letters compared without their case ("txt" and "TXT").
bool equalsIgnoringCase(std::string_view a, std::string_view b);

// "a:b::c" split at ':' gives {"a","b","","c"}; an empty text gives {""}.
std::vector<std::string> split(std::string_view text, char separator);

// The shortest text that reads back as the same float ("600", "12.5").
std::string decimalText(float value);

bool startsWith(std::string_view text, std::string_view prefix);

}  // namespace qm
