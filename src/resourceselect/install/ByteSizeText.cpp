/*
 * Turns a byte count into a short text by repeated division by 1024.
 */
#include "resourceselect/install/ByteSizeText.h"

#include <charconv>

std::string formatByteSize(std::uint64_t bytes)
{
    if (bytes < 1024)
        return std::to_string(bytes) + " B";
    static constexpr const char* kUnits[] = {"KiB", "MiB", "GiB"};
    double value = static_cast<double>(bytes) / 1024.0;
    int unit = 0;
    // 1,572,864 bytes start as 1536 KiB and become 1.5 MiB. Stopping at unit 2 keeps the index
    // inside kUnits, so 2 TiB gives "2048 GiB".
    while (value >= 1024.0 && unit < 2) {
        value /= 1024.0;
        ++unit;
    }
    // The decimals are chosen before rounding: 99.95 KiB gives "100.0 KiB".
    char text[400];
    const auto written = std::to_chars(text, text + sizeof text, value, std::chars_format::fixed, value < 100.0 ? 1 : 0);
    return std::string(text, written.ptr) + " " + kUnits[unit];
}
