#pragma once

#include <cstdint>
#include <string_view>

// Conversions of a JSON number's source text. Both ignore the process locale
// and accept only text they consume completely.

// Digits with an optional leading minus sign, within the 32-bit signed range;
// a fraction or an exponent fails. `value` is untouched on failure.
bool jsonTextToInt32(std::string_view text, std::int32_t& value);

// The nearest single-precision value. A magnitude too small for a float reads
// as a zero of the same sign; one too large fails. `value` is untouched on
// failure.
bool jsonTextToFloat(std::string_view text, float& value);
