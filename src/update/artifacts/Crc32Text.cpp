#include "update/artifacts/Crc32Text.h"

#include "update/catalog/CatalogValueRules.h"

namespace OnlineUpdate {

namespace {
constexpr std::size_t kCrc32HexDigits = 8;
}  // namespace

bool isEightHexDigits(std::string_view text)
{
    return text.size() == kCrc32HexDigits && findNonHexDigit(text) == std::string_view::npos;
}

}  // namespace OnlineUpdate
