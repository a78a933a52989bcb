// The opening growth: a pack may start one character at a level whose
// attributes come from that character's save template instead of the level
// table. The template is taken once, the first time the level table is read
// at that level, and only when it does not undercut what the player has.
#include "player/core/Player.h"

#include "platform/ini/INIReader.h"
#include "platform/text/StringUtils.h"
#include "player/levels/PlayerLevelFiles.h"
#include "resources/ResourceManager.h"
#include "resources/profile/GameProfile.h"

#include <algorithm>
#include <cctype>
#include <string>

namespace {

bool sameNameIgnoringCase(std::string_view a, std::string_view b)
{
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

// The six values the first decision compares, in the rule's order.
constexpr std::int32_t PlayerLevelRecord::* kOpeningGrowthChecks[] = {
    &PlayerLevelRecord::LifeMax, &PlayerLevelRecord::ThewMax, &PlayerLevelRecord::ManaMax,
    &PlayerLevelRecord::Attack,  &PlayerLevelRecord::Defend,  &PlayerLevelRecord::Evade,
};

// The template's record (its [Init] section), when it is for `level` and
// gives all three maxima.
std::optional<PlayerLevelRecord> openingTemplate(std::int32_t profileIndex, std::int32_t level)
{
    INIReader document;
    const std::string path = "ini\\save\\player" + std::to_string(profileIndex) + ".ini";
    if (!PlayerLevelFiles::readLimitedIni(path, document) || document.parseError() != 0)
        return std::nullopt;
    if (document.getInteger("Init", "Level", 0) != level)
        return std::nullopt;
    PlayerLevelRecord record = Player::readLevelRecord(document, "Init");
    if (record.LifeMax <= 0 || record.ThewMax <= 0 || record.ManaMax <= 0)
        return std::nullopt;
    return record;
}

}  // namespace

const GameProfile& Player::gameProfile() const
{
    return ResourceManager::instance().activeGameProfile();
}

void Player::applyOpeningGrowth(std::string_view fileName, std::int32_t playerIndex)
{
    const GameProfile& profile = gameProfile();
    if ((OpeningGrowthLevel >= 0 && OpeningGrowthLevel != Level) || Level != profile.openingGrowthLevel)
        return;
    const std::int32_t profileIndex = profile.openingGrowthPlayerIndex;
    if (playerIndex != profileIndex || profileIndex < 0 || profile.openingGrowthLevelFile.empty() ||
        !sameNameIgnoringCase(profile.openingGrowthLevelFile, fileName))
        return;
    const std::optional<PlayerLevelRecord> record = openingTemplate(profileIndex, Level);
    if (!record)
        return;
    if (OpeningGrowthLevel < 0) {
        if (Level < 1 || static_cast<std::size_t>(Level) > levelRecords.size())
            return;
        // The player's own values (P) against the template (R) and the
        // table's level (T): the template may not lower anything, and may
        // only fall short of the table where the player already does.
        const PlayerLevelRecord current{LevelUpExp, LifeMax, ThewMax, ManaMax, Attack, Attack2,
                                        Attack3,    Defend,  Defend2, Defend3, Evade,  {},      {}};
        const PlayerLevelRecord& table = levelRecords[static_cast<std::size_t>(Level - 1)];
        const bool acceptable = std::all_of(std::begin(kOpeningGrowthChecks), std::end(kOpeningGrowthChecks),
                                            [&](std::int32_t PlayerLevelRecord::* field) {
                                                const std::int32_t p = current.*field;
                                                const std::int32_t r = (*record).*field;
                                                const std::int32_t t = table.*field;
                                                return p >= r && (r >= t || p < t);
                                            });
        if (!acceptable) {
            OpeningGrowthLevel = 0;
            return;
        }
    }
    OpeningGrowthLevel = Level;
    openingLevelRecord = *record;
}
