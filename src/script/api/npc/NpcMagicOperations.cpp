// The scripts' edits of a character's magics: the two single attack magics,
// the fly-ini list, the magic cast back when attacked and the magic levels.
#include "script/api/npc/NpcOperations.h"

#include "magic/definition/Magic.h"
#include "magic/manager/MagicManager.h"
#include "npc/core/NPC.h"
#include "npc/magicuse/MagicListText.h"
#include "platform/text/StringUtils.h"
#include "world/LiveWorld.h"

#include <string_view>

namespace NpcMagicOperationsDetail {

using MagicFileField = std::string NPC::*;
using MagicDefinitionField = std::shared_ptr<Magic> NPC::*;

// Without a magic manager the result is null, and callers store that null next to the file name.
std::shared_ptr<Magic> cachedMagic(LiveWorld& game, const std::string& file)
{
    MagicManager* magics = game.magicManager();
    return magics ? magics->getCachedMagic(file) : nullptr;
}

// The member pointers let one routine serve both single slots. File name and definition change
// together, and the rebuild comes last so that it works from the new pair.
void setSingleMagic(LiveWorld& game, NPC& character, MagicFileField file, MagicDefinitionField definition,
                    const std::string& magic)
{
    character.*file = magic;
    character.*definition = cachedMagic(game, magic);
    character.rebuildMagicList();
}

// The key magic names compare by: blanks trimmed, ASCII letters lower-cased.
std::string magicKey(std::string_view name)
{
    const std::size_t first = name.find_first_not_of(" \t\r\n\f\v");
    // A name of blanks alone gives an empty key, which addNpcMagic takes as nothing to add.
    if (first == std::string_view::npos)
        return {};
    const std::size_t last = name.find_last_not_of(" \t\r\n\f\v");
    // The length counts both ends: in " Ab " first is 1 and last is 2, so two characters are taken
    // and the key is "ab".
    return toLowerCopy(name.substr(first, last - first + 1));
}

// Looks in both single slots and in the list, comparing list entries by name without their level.
// The key must come from magicKey and must not be empty: an unset FlyIni also has an empty key and
// would count as a match.
bool knowsMagic(const NPC& character, const std::string& key)
{
    if (key == magicKey(character.FlyIni) || key == magicKey(character.FlyIni2))
        return true;
    for (const MagicListEntry& entry : readMagicListText(character.FlyInis))
        if (magicKey(entry.name) == key)
            return true;
    return false;
}

// A new entry never runs into an entry left open.
void appendListEntry(NPC& character, const std::string& entry)
{
    // A list "a:1" given "b:2;" becomes "a:1;b:2;"; an empty list or one already closed by a
    // semicolon gets no extra one.
    if (!character.FlyInis.empty() && character.FlyInis.back() != ';')
        character.FlyInis += ';';
    character.FlyInis += entry;
}

}  // namespace NpcMagicOperationsDetail

void NpcOperations::changeFlyIni(LiveWorld& world, const std::string& name, const std::string& magic)
{
    // Changes every character the search returns, whereas setNpcMagicFile writes the same slot for
    // a single one.
    for (const std::shared_ptr<NPC>& character : findNpcsWithoutPlayer(world, name))
        if (character)
            NpcMagicOperationsDetail::setSingleMagic(world, *character, &NPC::FlyIni, &NPC::flyIniMagic, magic);
}

void NpcOperations::changeFlyIni2(LiveWorld& world, const std::string& name, const std::string& magic)
{
    for (const std::shared_ptr<NPC>& character : findNpcsWithoutPlayer(world, name))
        if (character)
            NpcMagicOperationsDetail::setSingleMagic(world, *character, &NPC::FlyIni2, &NPC::flyIni2Magic, magic);
}

void NpcOperations::setNpcMagicFile(LiveWorld& world, const std::string& name, const std::string& magic)
{
    // One character only: the first of that name, or the script's own for an empty name.
    if (const std::shared_ptr<NPC> character = findNpcOrScriptTarget(world, name))
        NpcMagicOperationsDetail::setSingleMagic(world, *character, &NPC::FlyIni, &NPC::flyIniMagic, magic);
}

void NpcOperations::addFlyInis(LiveWorld& world, const std::string& name, const std::string& magic, std::int32_t level)
{
    if (magic.empty())
        return;
    // Magic "a" at level 3 becomes "a:3;". Unlike addNpcMagic, this command does not look whether
    // the character already has the magic, so a second call lists it twice.
    const std::string entry = magic + ":" + std::to_string(level) + ";";
    for (const std::shared_ptr<NPC>& character : findNpcsWithoutPlayer(world, name)) {
        if (!character)
            continue;
        NpcMagicOperationsDetail::appendListEntry(*character, entry);
        character->rebuildMagicList();
    }
}

void NpcOperations::addNpcMagic(LiveWorld& world, const std::string& name, const std::string& magic)
{
    // The key serves only for the comparison and the blank test; the list receives the script's
    // own spelling.
    const std::string key = NpcMagicOperationsDetail::magicKey(magic);
    if (key.empty())
        return;
    // Only the first match is edited, and an empty name is not replaced by the script's character.
    const std::shared_ptr<NPC> character = findFirstNpc(world, name);
    if (!character || NpcMagicOperationsDetail::knowsMagic(*character, key))
        return;
    // Listed as the script wrote it; the comparison above is what ignores
    // case and blanks.
    NpcMagicOperationsDetail::appendListEntry(*character, magic + ":0;");
    character->rebuildMagicList();
}

void NpcOperations::setNpcMagicWhenAttacked(LiveWorld& world, const std::string& name, const std::string& magic,
                                            std::int32_t direction)
{
    for (const std::shared_ptr<NPC>& character : findNpcsWithoutPlayer(world, name)) {
        if (!character)
            continue;
        // Name, direction and definition are set together. This magic has its own fields, and the
        // magic list is not rebuilt for it.
        character->MagicToUseWhenBeAttacked = magic;
        character->MagicDirectionWhenBeAttacked = direction;
        character->beAttackedMagic = NpcMagicOperationsDetail::cachedMagic(world, magic);
    }
}

void NpcOperations::setNpcAttackAndMagicLevel(LiveWorld& world, const std::string& name, std::int32_t level)
{
    const std::shared_ptr<NPC> character = findFirstNpc(world, name);
    if (!character)
        return;
    character->AttackLevel = level;
    character->MagicLevel = level;
    // Rebuilt once, after both levels are in place, so that the list is made from a character that
    // already carries them.
    character->rebuildMagicList();
}
