#include "Global.h"

#include "platform/text/StringUtils.h"

namespace {

constexpr std::string_view nameToken = "#name";

}  // namespace

Global::Global()
{
    conquer.fill(-1);
    match.fill(-1);
}

Global::~Global() = default;

std::int32_t Global::relationBetween(std::int32_t attacker, std::int32_t defender) const
{
    // Taken as unsigned, a negative league is out of range too.
    if (static_cast<std::uint32_t>(attacker) >= kLeagueCount || static_cast<std::uint32_t>(defender) >= kLeagueCount)
        return 0;
    if (defender == conquer[static_cast<std::size_t>(attacker)])
        return 1;
    if (defender == match[static_cast<std::size_t>(attacker)])
        return -1;
    return 0;
}

bool Global::setScreenColorText(std::string_view text)
{
    // Black would blank the world, so the scripts' "#000000" means no tint.
    if (text.empty() || text == "#000000") {
        screenColor = kWhiteScreen;
        return true;
    }
    if (text.front() == '#')
        text.remove_prefix(1);
    if (text.size() < 6)
        return false;
    std::uint32_t color = 0;
    for (std::size_t i = 0; i < 6; ++i) {
        const int digit = hexDigitValue(text[i]);
        if (digit < 0)
            return false;
        color = (color << 4) | static_cast<std::uint32_t>(digit);
    }
    screenColor = color;
    return true;
}

std::string Global::resolveNameToken(std::string_view text) const
{
    if (text == nameToken && !playerName.empty())
        return playerName;
    return std::string(text);
}

std::string Global::expandNameTokens(std::string_view text) const
{
    std::string expanded(text);
    // The scan resumes after each inserted name, so a name that itself reads
    // "#name" is not expanded again.
    if (!playerName.empty())
        replaceAll(expanded, nameToken, playerName);
    return expanded;
}
