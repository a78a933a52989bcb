// The text functions that read the arguments pack scripts hand to the
// state queries and conditions: keys, numbers, variable operands and
// resource paths. Whatever the bytes: a trimmed text has no blank at
// either end; a strict integer is accepted exactly when a plain decimal
// reading of the same text fits 32 bits, and a refusal leaves the output;
// a normalised key matches the trimmed lower-case text or, when too long,
// nothing; the attribute lookup on a character answers only known keys and
// writes nothing otherwise.
//
// Input: a text; after a "\x00|" separator, a second text used as the
// candidate path.
// fuzz-links: veskara_game
#include "FuzzSupport.h"
#include "npc/core/NPC.h"
#include "script/queries/ScriptText.h"
#include "script/queries/StateQueries.h"

#include <cstdint>
#include <memory>
#include <string>

namespace {

// The decimal reading the strict parser must agree with: optional blanks,
// one sign, at least one digit and nothing else, within 32 bits.
bool referenceInt32(std::string_view text, std::int32_t& out)
{
    std::size_t at = 0;
    while (at < text.size() && ScriptText::isBlank(text[at]))
        ++at;
    bool negative = false;
    if (at < text.size() && (text[at] == '+' || text[at] == '-'))
        negative = text[at++] == '-';
    if (at == text.size())
        return false;
    long double value = 0;
    for (; at < text.size(); ++at) {
        if (text[at] < '0' || text[at] > '9')
            return false;
        value = value * 10 + (text[at] - '0');
        if (value > 3e9L)
            return false;
    }
    value = negative ? -value : value;
    if (value < -2147483648.0L || value > 2147483647.0L)
        return false;
    out = static_cast<std::int32_t>(value);
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const auto pieces = Fuzz::splitPieces(Fuzz::asText(data, size), std::string_view("\0|", 2), 2);
    const std::string_view text = pieces[0];

    const std::string trimmed = ScriptText::trimWhitespace(text);
    FUZZ_REQUIRE(trimmed.empty() || (!ScriptText::isBlank(trimmed.front()) && !ScriptText::isBlank(trimmed.back())));
    FUZZ_REQUIRE(text.find(trimmed) != std::string_view::npos);

    std::int32_t parsed = 12345;
    std::int32_t expected = 0;
    const bool accepted = ScriptText::parseStrictInt32(text, parsed);
    FUZZ_REQUIRE(accepted == referenceInt32(text, expected));
    FUZZ_REQUIRE(accepted ? parsed == expected : parsed == 12345);

    const ScriptText::NormalisedKey key(text);
    FUZZ_REQUIRE(key.fits() == (trimmed.size() <= ScriptText::NormalisedKey::kCapacity));
    FUZZ_REQUIRE(!key.fits() || key.view() == ScriptText::trimmedLowerCase(text));

    // Without a game world the lookup reads the character alone.
    static const std::shared_ptr<NPC> character = std::make_shared<NPC>();
    std::int32_t value = 777;
    if (!StateQueries::queryNpcAttribute(character, text, value))
        FUZZ_REQUIRE(value == 777);

    if (pieces.size() == 2) {
        const std::string wanted = ScriptText::normaliseResourcePath(text);
        const std::string_view base = ScriptText::pathBaseName(wanted);
        const bool matches = ScriptText::resourcePathMatches(pieces[1], wanted, base);
        const std::string candidate = ScriptText::normaliseResourcePath(pieces[1]);
        FUZZ_REQUIRE(!matches || !candidate.empty());
        FUZZ_REQUIRE(!matches || candidate == wanted || ScriptText::pathBaseName(candidate) == base);
    }
    return 0;
}
