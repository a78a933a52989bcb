/*
 * Checks names from cheapest test to dearest: length, edges, single bytes, then the encoding of
 * the whole text.
 */
#include "update/catalog/CatalogIdentifier.h"

#include "platform/routing/ResourcePath.h"

namespace OnlineUpdate {

namespace {
constexpr std::size_t kMaxIdentifierBytes = 128;

bool isEdgeBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}
}  // namespace

bool isValidCatalogIdentifier(std::string_view text)
{
    if (text.empty() || text.size() > kMaxIdentifierBytes)
        return false;
    if (isEdgeBlank(text.front()) || isEdgeBlank(text.back()))
        return false;
    for (const char c : text) {
        // Where char is signed, UTF-8 bytes from 0x80 up would be negative and fail the control
        // test.
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte == 0x7F || c == '[' || c == ']' || c == ',')
            return false;
    }
    return isValidUtf8(text);
}

}  // namespace OnlineUpdate
