/*
 * Checks, writes and reads CRC-32 texts. The list reader relies on the same digit test as single
 * values.
 */
#include "update/artifacts/Crc32Text.h"

#include "update/catalog/CatalogValueRules.h"
#include "update/text/CommaList.h"

#include "resources/manager/ResourceManagerText.h"

namespace OnlineUpdate {

namespace {
constexpr std::size_t kCrc32HexDigits = 8;
}  // namespace

bool isEightHexDigits(std::string_view text)
{
    return text.size() == kCrc32HexDigits && findNonHexDigit(text) == std::string_view::npos;
}

std::string formatCrc32Hex(std::uint32_t crc32)
{
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string text(kCrc32HexDigits, '0');
    // Takes the highest four bits first: for cbf43926 the shift of 28 gives 'c', and the last
    // shift, 0, gives '6'.
    for (std::size_t i = 0; i < kCrc32HexDigits; ++i)
        text[i] = kDigits[(crc32 >> (28 - 4 * i)) & 0x0F];
    return text;
}

bool parseCrc32List(std::string_view text, std::vector<std::string>& list)
{
    list.clear();
    if (text.empty())
        return true;
    // Counted before splitting, so an overlong list is refused without building its items.
    if (countCommaListItems(text) > kMaxCrc32ListItems)
        return false;
    for (const std::string& item : splitCommaList(text)) {
        if (!isEightHexDigits(item)) {
            // Drops the good items already stored before the bad one.
            list.clear();
            return false;
        }
        list.push_back(asciiLowerCopy(item));
    }
    return true;
}

}  // namespace OnlineUpdate
