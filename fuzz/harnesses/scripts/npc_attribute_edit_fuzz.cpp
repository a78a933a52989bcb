// The character attribute edit that pack scripts drive by key and value
// text (SetMapNpcAttr, AddNpcProperty): a fresh character of a small game
// takes the edit. Whatever the bytes: the edit takes exactly a key of its
// table with a text key's any value or an integer key's decimal number; a
// refused edit leaves the character's saved attributes as they were; the
// current pools stay within 0 and their maxima and the speeds above 0 after
// their own edits.
//
// Input: the key; after a "\x00|" separator, the value text.
// fuzz-links: veskara_game
#include "FuzzPack.h"
#include "FuzzSupport.h"

#include "game/GameManager.h"
#include "magic/manager/MagicManager.h"
#include "npc/core/NPC.h"
#include "platform/ini/INIReader.h"
#include "script/queries/NpcAttributeEdit.h"
#include "script/queries/ScriptText.h"
#include "script/queries/StateQueries.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <string_view>

namespace {

constexpr std::size_t kEditInputLimit = 64 * 1024;

const std::set<std::string_view> kTextKeys = {
    "name",       "npcini",      "talkcontent", "signaltype",
    "scriptfile", "deathscript", "dropini",     "bodyini",
    "flyini",     "flyini2",     "flyinis",     "magicini",
    "magictousewhenlifelow", "magictousewhenbeattacked", "magictousewhendeath",
};

// The pack's one magic and the game, made once.
GameManager& editGame()
{
    static std::shared_ptr<GameManager>* made = [] {
        const auto magic = FuzzPack::root("npc-attribute-edit-fuzz") / "assets/pack/ini/magic";
        std::filesystem::create_directories(magic);
        FuzzPack::writeFile(magic / "wave.ini", "[Init]\r\nName=Wave\r\nMoveKind=4\r\n");
        return new std::shared_ptr<GameManager>(std::make_shared<GameManager>(
            static_cast<ScriptLibraryProfile>(0), nullptr, GameManager::ChildFactories::defaults()));
    }();
    return **made;
}

std::string savedAttributes(NPC& character)
{
    INIReader out;
    character.saveToIni(out, "Init");
    return out.toText();
}

void checkPool(std::int32_t current, std::int32_t maximum)
{
    FUZZ_REQUIRE(current >= 0 && current <= std::max(maximum, 0));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size > kEditInputLimit)
        return -1;
    GameManager& game = editGame();
    const auto pieces = Fuzz::splitPieces(Fuzz::asText(data, size), std::string_view("\0|", 2), 2);
    const std::string key(pieces[0]);
    const std::string value(pieces.size() == 2 ? pieces[1] : std::string_view());

    static const std::vector<std::string_view> keys = npcAttributeEditKeys();
    const ScriptText::NormalisedKey normalised(key);
    const bool known =
        normalised.fits() && std::find(keys.begin(), keys.end(), normalised.view()) != keys.end();
    const bool text = known && kTextKeys.count(normalised.view()) != 0;
    std::int32_t number = 0;
    const bool numeric = ScriptText::parseTrimmedInt32(value, number);

    auto character = std::make_shared<NPC>();
    character->Life = 80;
    character->Thew = 80;
    character->Mana = 80;
    const std::string before = savedAttributes(*character);
    const bool applied = StateQueries::applyNpcAttribute(&game, character, key, value);
    // A fresh character is nobody's partner, so no Kind or Relation change
    // is refused.
    FUZZ_REQUIRE(applied == (known && (text || numeric)));
    if (!applied)
        FUZZ_REQUIRE(savedAttributes(*character) == before);
    if (applied && !text) {
        const std::string_view k = normalised.view();
        if (k == "life")
            checkPool(character->Life, character->lifeMax());
        if (k == "thew")
            checkPool(character->Thew, character->thewMax());
        if (k == "mana")
            checkPool(character->Mana, character->manaMax());
        if (k == "walkspeed" || k == "runspeed" || k == "attackspeed")
            FUZZ_REQUIRE(character->WalkSpeed >= 1 && character->runSpeed >= 1 && character->AttackSpeed >= 1);
    }
    character->freeResource();
    character.reset();
    // Every name the fuzzer tries would otherwise stay cached.
    if (MagicManager* magics = game.magicManager())
        magics->purgeUnusedMagicCache();
    return 0;
}
