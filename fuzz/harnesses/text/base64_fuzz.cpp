// The strict Base64 decoder under shop lists embedded in character
// sections. A refusal leaves no bytes; an accepted text decodes to three
// bytes per group of four less its fills, and what it gives encodes and
// decodes back to the same bytes. Any input, taken as bytes, survives an
// encode and decode unchanged.
//
// Input: a text to decode (and bytes to encode).
// fuzz-links: veskara_game
#include "FuzzSupport.h"
#include "player/goodslist/Base64.h"

#include <algorithm>
#include <string>

namespace {

bool isSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view text = Fuzz::asText(data, size);
    std::string bytes = "stale";
    if (!base64Decode(text, bytes)) {
        FUZZ_REQUIRE(bytes.empty());
    } else {
        std::string compact;
        std::copy_if(text.begin(), text.end(), std::back_inserter(compact), [](char c) { return !isSpace(c); });
        FUZZ_REQUIRE(compact.size() % 4 == 0);
        const auto fills = static_cast<std::size_t>(std::count(compact.begin(), compact.end(), '='));
        FUZZ_REQUIRE(fills <= 2 && bytes.size() == compact.size() / 4 * 3 - fills);
        const std::string encoded = base64Encode(bytes);
        FUZZ_REQUIRE(encoded.size() == compact.size());
        std::string again;
        FUZZ_REQUIRE(base64Decode(encoded, again) && again == bytes);
    }

    const std::string encoded = base64Encode(text);
    FUZZ_REQUIRE(encoded.size() == (size + 2) / 3 * 4);
    std::string decoded;
    FUZZ_REQUIRE(base64Decode(encoded, decoded) && decoded == text);
    return 0;
}
