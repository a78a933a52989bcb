// The character attribute edit: every key with the fields it changes and
// its follow-up seen through its effect, the reading of values, the clamps
// and the refusals. Scripts drive the edits through AddNpcProperty where
// it can read the key; the text keys and the keys only the edit knows are
// edited directly.
#include "NpcAttributeEditFixture.h"

#include "magic/definition/Magic.h"
#include "npc/records/NPCActionResource.h"
#include "player/partners/PartnerManager.h"
#include "script/Script.h"
#include "script/queries/ScriptText.h"
#include "script/queries/StateQueries.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace NpcAttributeEditTest {
namespace {

using CharacterStep = std::function<void(StandRecordingNpc&)>;

struct EditRow {
    const char* key;
    const char* value;
    CharacterStep check;
    CharacterStep prepare = nullptr;
};

// The keys whose value is text, as the attribute sheet lists them.
const std::set<std::string> kTextKeys = {
    "name",       "npcini",     "talkcontent",           "signaltype",
    "scriptfile", "deathscript", "dropini",              "bodyini",
    "flyini",     "flyini2",    "flyinis",               "magicini",
    "magictousewhenlifelow",    "magictousewhenbeattacked", "magictousewhendeath",
};

// One field holds the value.
template <auto Member>
CharacterStep is(std::int64_t expected)
{
    return [expected](StandRecordingNpc& c) { EXPECT_EQ(static_cast<std::int64_t>(c.*Member), expected); };
}
template <auto Member>
CharacterStep isText(std::string expected)
{
    return [expected](StandRecordingNpc& c) { EXPECT_EQ(c.*Member, expected); };
}
// A status time and its flag.
template <auto Time, auto Flag>
CharacterStep status(std::uint64_t expected)
{
    return [expected](StandRecordingNpc& c) {
        EXPECT_EQ(c.*Time, expected);
        EXPECT_EQ(c.*Flag, expected != 0);
    };
}
CharacterStep both(CharacterStep first, CharacterStep second)
{
    return [first, second](StandRecordingNpc& c) {
        first(c);
        second(c);
    };
}

std::shared_ptr<Magic> cachedWave()
{
    const auto& cache = GameManager::getInstance()->magicManager()->magicCache;
    const auto found = cache.find("wave.ini");
    return found == cache.end() ? nullptr : found->second;
}

// The magic list holds the wave magic once.
void expectWaveListed(StandRecordingNpc& c)
{
    ASSERT_EQ(c.attackOptions.size(), 1u);
    ASSERT_NE(c.attackOptions[0].magic, nullptr);
    EXPECT_EQ(c.attackOptions[0].magic, cachedWave());
}

// A character that flies the wave magic but has not built its list yet.
void flyWave(StandRecordingNpc& c)
{
    c.FlyIni = "wave.ini";
    c.attackOptions.clear();
}

void fightThePlayer(StandRecordingNpc& c)
{
    c.fighting = true;
    c.fightingTimeLeft = 10000;
    c.currentCombatTarget = GameManager::getInstance()->player();
    c.lastSeenTarget = GameManager::getInstance()->player();
}

void expectTargetForgotten(StandRecordingNpc& c)
{
    EXPECT_TRUE(c.currentCombatTarget.expired());
    EXPECT_TRUE(c.lastSeenTarget.expired());
    EXPECT_FALSE(c.fighting);
}

void expectStoodOnce(StandRecordingNpc& c)
{
    EXPECT_EQ(c.stands, 1);
}

std::vector<EditRow> everyKey()
{
    using N = NPC;
    const auto disabledAI = is<&N::IsAIDisabled>(1);
    const auto enabledAI = is<&N::IsAIDisabled>(0);
    const auto aiOn = [](StandRecordingNpc& c) { c.IsAIDisabled = true; };
    const auto poisoned = [](std::uint64_t ms) {
        return both(status<&N::poisonRemaining, &N::poisoned>(ms), is<&N::poisonTickAccumulator>(0));
    };
    const auto pendingTicks = [](StandRecordingNpc& c) { c.poisonTickAccumulator = 77; };
    const auto frozen = status<&N::frozenRemaining, &N::frozen>;
    const auto immobilized = status<&N::immobilizedRemaining, &N::immobilized>;
    const auto petrified = status<&N::petrifiedRemaining, &N::petrified>;
    return {
        // ---- Identity, files and scripts ----
        {"name", "Bandit Two", [](StandRecordingNpc& c) {
             EXPECT_EQ(c.Name, "Bandit Two");
             EXPECT_EQ(c.name, "npc-Bandit Two");
         }},
        {"kind", "6", both(is<&N::Kind>(6), expectStoodOnce)},
        {"relation", "2", both(is<&N::Relation>(2), expectStoodOnce)},
        {"npcini", "edited.ini", [](StandRecordingNpc& c) {
             EXPECT_EQ(c.NPCIni, "edited.ini");
             EXPECT_EQ(c.actionResources[ActionResourceIndex::Stand].imageFile, "edited-stand.asf");
             EXPECT_EQ(c.actionResources[ActionResourceIndex::Walk].imageFile, "edited-walk.asf");
         }},
        {"state", "7", is<&N::state>(7)},
        {"talkcontent", "Hello there", isText<&N::TalkContent>("Hello there")},
        {"issignalshow", "1", is<&N::IsSignalShow>(1)},
        {"signalindex", "4", both(is<&N::SignalIndex>(4), is<&N::signalIconLoaded>(0)),
         [](StandRecordingNpc& c) {
             c.signalIconLoaded = true;
             c.signalIconIndex = 3;
         }},
        {"signaltype", "t1", isText<&N::SignalType>("t1")},
        {"scriptfile", "talk.lua", isText<&N::ScriptFile>("talk.lua")},
        {"deathscript", "die.lua", isText<&N::DeathScript>("die.lua")},
        {"timerscriptinterval", "250", is<&N::TimerScriptInterval>(250)},
        {"caninteractdirectly", "1", is<&N::CanInteractDirectly>(1)},
        {"dialogradius", "4", is<&N::DialogRadius>(4)},
        {"dropini", "drop.ini", isText<&N::DropIni>("drop.ini")},
        {"bodyini", "body.ini", isText<&N::BodyIni>("body.ini")},

        // ---- Position and movement ----
        {"dir", "3", is<&N::direction>(3)},
        {"mapx", "12", both(is<&N::tileX>(12), is<&N::tileY>(10))},
        {"mapy", "14", both(is<&N::tileX>(10), is<&N::tileY>(14))},
        {"action", "2", is<&N::Action>(2)},
        {"strollintent", "3", is<&N::Action>(3)},
        {"walkspeed", "4", is<&N::WalkSpeed>(4)},
        {"runspeed", "7", is<&N::runSpeed>(7)},
        {"standspeed", "9", is<&N::StandSpeed>(9)},
        {"attackspeed", "5", both(is<&N::AttackSpeed>(5), is<&N::hasAttackSpeed>(1))},
        {"addmovespeedpercent", "30", is<&N::AddMoveSpeedPercent>(30)},
        {"pathfinder", "1", is<&N::PathFinder>(1)},
        {"currentfixedposindex", "2", is<&N::CurrentFixedPosIndex>(2)},
        {"destinationmapposx", "21", is<&N::DestinationMapPosX>(21)},
        {"destinationmapposy", "22", is<&N::DestinationMapPosY>(22)},

        // ---- AI and combat behaviour ----
        {"ai_type", "1", is<&N::AI_TYPE>(1)},
        {"aitype", "2", is<&N::AI_TYPE>(2)},
        {"group", "5", is<&N::Group>(5)},
        {"noautoattackplayer", "1", is<&N::NoAutoAttackPlayer>(1)},
        {"stopfindingtarget", "1", is<&N::StopFindingTarget>(1)},
        {"isaidisabled", "1", both(disabledAI, expectTargetForgotten), fightThePlayer},
        {"aidisabled", "1", disabledAI},
        {"islocalaidisabled", "1", disabledAI},
        {"npcaidisabled", "1", disabledAI},
        {"aienabled", "1", enabledAI, aiOn},
        {"npcaienabled", "1", enabledAI, aiOn},
        {"idle", "6", is<&N::Idle>(6)},
        {"visionradius", "11", is<&N::VisionRadius>(11)},
        {"attackradius", "4", is<&N::AttackRadius>(4)},
        {"lum", "9", is<&N::Lum>(9)},
        {"keepattackx", "3", is<&N::KeepAttackX>(3)},
        {"keepattacky", "4", is<&N::KeepAttackY>(4)},
        {"invincible", "1", is<&N::Invincible>(1)},
        {"visiblevariablevalue", "8", is<&N::VisibleVariableValue>(8)},

        // ---- Timers and statuses ----
        {"revivemilliseconds", "4000", is<&N::ReviveMilliseconds>(4000)},
        {"leftmillisecondstorevive", "300", is<&N::LeftMillisecondsToRevive>(300)},
        {"lifemilliseconds", "9000", is<&N::LifeMilliseconds>(9000)},
        {"disablemovemilliseconds", "700", is<&N::disableMoveRemaining>(700)},
        {"movedisabledmilliseconds", "800", is<&N::disableMoveRemaining>(800)},
        {"disableskillmilliseconds", "600", is<&N::disableSkillRemaining>(600)},
        {"disablefightmilliseconds", "610", is<&N::disableSkillRemaining>(610)},
        {"disablemagicmilliseconds", "620", is<&N::disableSkillRemaining>(620)},
        {"blindmilliseconds", "500", both(is<&N::blindRemaining>(500), expectTargetForgotten), fightThePlayer},
        {"blindleftmilliseconds", "510", both(is<&N::blindRemaining>(510), expectTargetForgotten), fightThePlayer},
        {"frozenmilliseconds", "1200", frozen(1200)},
        {"frozenleftmilliseconds", "1300", frozen(1300)},
        {"frozenlasttime", "1400", frozen(1400)},
        {"frozenseconds", "3", frozen(3000)},
        {"frozenvisualeffect", "0", is<&N::IsFronzenVisualEffect>(0)},
        {"isfrozenvisualeffect", "0", is<&N::IsFronzenVisualEffect>(0)},
        {"isfronzenvisualeffect", "0", is<&N::IsFronzenVisualEffect>(0)},
        {"immobilizedmilliseconds", "900", immobilized(900)},
        {"immobilizedleftmilliseconds", "910", immobilized(910)},
        {"immobilizedlasttime", "920", immobilized(920)},
        {"immobilizedseconds", "2", immobilized(2000)},
        {"immobilizedvisualeffect", "0", is<&N::IsImmobilizedVisualEffect>(0)},
        {"isimmobilizedvisualeffect", "0", is<&N::IsImmobilizedVisualEffect>(0)},
        {"poisonedmilliseconds", "600", poisoned(600), pendingTicks},
        {"poisonmilliseconds", "610", poisoned(610), pendingTicks},
        {"poisonedleftmilliseconds", "620", poisoned(620), pendingTicks},
        {"poisonedlasttime", "630", poisoned(630), pendingTicks},
        {"poisonseconds", "2", poisoned(2000), pendingTicks},
        {"poisonedseconds", "4", poisoned(4000), pendingTicks},
        {"poisonedvisualeffect", "0", is<&N::IsPoisionVisualEffect>(0)},
        {"ispoisonedvisualeffect", "0", is<&N::IsPoisionVisualEffect>(0)},
        {"ispoisionvisualeffect", "0", is<&N::IsPoisionVisualEffect>(0)},
        {"ispoisonvisualeffect", "0", is<&N::IsPoisionVisualEffect>(0)},
        {"petrifiedmilliseconds", "700", petrified(700)},
        {"petrifymilliseconds", "710", petrified(710)},
        {"petrifiedleftmilliseconds", "720", petrified(720)},
        {"petrifiedlasttime", "730", petrified(730)},
        {"petrifiedseconds", "5", petrified(5000)},
        {"petrifyseconds", "6", petrified(6000)},
        {"petrifiedvisualeffect", "0", is<&N::IsPetrifiedVisualEffect>(0)},
        {"ispetrifiedvisualeffect", "0", is<&N::IsPetrifiedVisualEffect>(0)},

        // ---- Body, death and drops ----
        {"isbodyiniadded", "1", is<&N::IsBodyIniAdded>(1)},
        {"isnodaddbody", "1", is<&N::IsNodAddBody>(1)},
        {"noaddbody", "1", is<&N::IsNodAddBody>(1)},
        {"nodropwhendie", "1", is<&N::NoDropWhenDie>(1)},

        // ---- Attributes and levels ----
        {"kindvalue", "7", is<&N::KindValue>(7)},
        {"kindvaluemax", "20", is<&N::KindValueMax>(20)},
        {"life", "40", is<&N::Life>(40)},
        {"lifemax", "150", both(is<&N::LifeMax>(150), is<&N::Life>(80))},
        {"thew", "30", is<&N::Thew>(30)},
        {"thewmax", "60", both(is<&N::ThewMax>(60), is<&N::Thew>(60))},
        {"mana", "20", is<&N::Mana>(20)},
        {"manamax", "50", both(is<&N::ManaMax>(50), is<&N::Mana>(50))},
        {"attack", "33", is<&N::Attack>(33)},
        {"attack2", "34", is<&N::Attack2>(34)},
        {"attack3", "35", is<&N::Attack3>(35)},
        {"defend", "36", is<&N::Defend>(36)},
        {"defence", "37", is<&N::Defend>(37)},
        {"defend2", "38", is<&N::Defend2>(38)},
        {"defence2", "39", is<&N::Defend2>(39)},
        {"defend3", "40", is<&N::Defend3>(40)},
        {"defence3", "41", is<&N::Defend3>(41)},
        {"evade", "42", is<&N::Evade>(42)},
        {"duck", "43", is<&N::Duck>(43)},
        {"exp", "44", is<&N::Exp>(44)},
        {"expbonus", "45", is<&N::ExpBonus>(45)},
        {"levelupexp", "46", is<&N::LevelUpExp>(46)},
        {"canlevelup", "1", is<&N::CanLevelUp>(1)},
        {"canequip", "1", is<&N::CanEquip>(1)},
        {"steal", "47", is<&N::Steal>(47)},
        {"eloquence", "48", is<&N::Eloquence>(48)},
        {"leechcraft", "49", is<&N::Leechcraft>(49)},
        // The level table's second level is applied.
        {"level", "2", both(both(is<&N::Level>(2), is<&N::LifeMax>(240)), both(is<&N::Life>(240), is<&N::Attack>(22))),
         [](StandRecordingNpc& c) { c.loadLevelTable("npc-levels.ini"); }},
        // The list is built again: the wave's reach grows with the level.
        {"attacklevel", "4", [](StandRecordingNpc& c) {
             EXPECT_EQ(c.AttackLevel, 4);
             expectWaveListed(c);
             ASSERT_FALSE(c.attackOptions.empty());
             EXPECT_EQ(c.attackOptions[0].regionReach, 5);
         }, flyWave},
        {"magiclevel", "3", both(is<&N::MagicLevel>(3), expectWaveListed), flyWave},

        // ---- Magics ----
        {"flyini", "wave.ini", [](StandRecordingNpc& c) {
             EXPECT_EQ(c.FlyIni, "wave.ini");
             EXPECT_EQ(c.flyIniMagic, cachedWave());
             ASSERT_NE(c.flyIniMagic, nullptr);
             EXPECT_TRUE(c.flyIniMagic->loaded);
             expectWaveListed(c);
         }},
        {"flyini2", "wave.ini", [](StandRecordingNpc& c) {
             EXPECT_EQ(c.FlyIni2, "wave.ini");
             EXPECT_EQ(c.flyIni2Magic, cachedWave());
             expectWaveListed(c);
         }},
        {"flyinis", "wave.ini:4", [](StandRecordingNpc& c) {
             EXPECT_EQ(c.FlyInis, "wave.ini:4");
             expectWaveListed(c);
             ASSERT_FALSE(c.attackOptions.empty());
             EXPECT_EQ(c.attackOptions[0].distance, 4);
         }},
        {"magicini", "list.ini", both(isText<&N::MagicIni>("list.ini"), expectWaveListed), flyWave},
        {"magictousewhenlifelow", "wave.ini", [](StandRecordingNpc& c) {
             EXPECT_EQ(c.MagicToUseWhenLifeLow, "wave.ini");
             EXPECT_EQ(c.lifeLowMagic, cachedWave());
         }},
        {"magictousewhenbeattacked", "wave.ini", [](StandRecordingNpc& c) {
             EXPECT_EQ(c.MagicToUseWhenBeAttacked, "wave.ini");
             EXPECT_EQ(c.beAttackedMagic, cachedWave());
         }},
        {"magictousewhendeath", "wave.ini", [](StandRecordingNpc& c) {
             EXPECT_EQ(c.MagicToUseWhenDeath, "wave.ini");
             EXPECT_EQ(c.deathMagic, cachedWave());
         }},
        {"lifelowpercent", "30", is<&N::LifeLowPercent>(30)},
        {"keepradiuswhenlifelow", "3", is<&N::KeepRadiusWhenLifeLow>(3)},
        {"keepradiuswhenfrienddeath", "4", is<&N::KeepRadiusWhenFriendDeath>(4)},
        {"magicdirectionwhenbeattacked", "2", is<&N::MagicDirectionWhenBeAttacked>(2)},
        {"magicdirectionwhendeath", "5", is<&N::MagicDirectionWhenDeath>(5)},
        {"hurtplayerinterval", "1500", is<&N::HurtPlayerInterval>(1500)},
        {"hurtplayerlife", "12", is<&N::HurtPlayerLife>(12)},
        {"hurtplayerradius", "3", is<&N::HurtPlayerRadius>(3)},
    };
}

class NpcAttributeEditKeysTest : public NpcAttributeEditWorldTest {
protected:
    // What AddNpcProperty reads for the key: the stored base of a maximum,
    // else the attribute query's answer; false when it cannot read it.
    static bool readsAsAddNpcProperty(const std::shared_ptr<NPC>& c, const std::string& key, std::int32_t& value)
    {
        const std::string normalised = ScriptText::trimmedLowerCase(key);
        if (normalised == "lifemax" || normalised == "thewmax" || normalised == "manamax") {
            value = normalised == "lifemax" ? c->LifeMax : normalised == "thewmax" ? c->ThewMax : c->ManaMax;
            return true;
        }
        return StateQueries::queryNpcAttribute(c, key, value);
    }

    // Sets the key as a script would: AddNpcProperty with the difference
    // to what it reads where it reads an integer key, else a direct edit,
    // which must take.
    void setAsScript(const std::shared_ptr<StandRecordingNpc>& c, const std::string& key, const std::string& value)
    {
        std::int32_t current = 0;
        std::int32_t wanted = 0;
        if (kTextKeys.count(ScriptText::trimmedLowerCase(key)) != 0 || !readsAsAddNpcProperty(c, key, current)
            || !ScriptText::parseTrimmedInt32(value, wanted)) {
            EXPECT_TRUE(edit(c, key, value));
            return;
        }
        const std::int64_t delta = static_cast<std::int64_t>(wanted) - current;
        ASSERT_GE(delta, std::numeric_limits<std::int32_t>::min());
        ASSERT_LE(delta, std::numeric_limits<std::int32_t>::max());
        runQuietly("addnpcproperty('" + c->Name + "', '" + key + "', " + std::to_string(delta) + ")");
    }

    // A fresh character of its own name for each row.
    std::shared_ptr<StandRecordingNpc> freshCharacter()
    {
        return addCharacter("Edited" + std::to_string(++characters_));
    }

private:
    int characters_ = 0;
};

TEST_F(NpcAttributeEditKeysTest, EveryKeyChangesItsFieldsAndRunsItsFollowUp)
{
    for (const EditRow& row : everyKey()) {
        SCOPED_TRACE(row.key);
        const auto character = freshCharacter();
        if (row.prepare)
            row.prepare(*character);
        setAsScript(character, row.key, row.value);
        row.check(*character);
    }
}

TEST_F(NpcAttributeEditKeysTest, TheEditHoldsExactlyTheSheetsKeys)
{
    const std::vector<std::string_view> keys = npcAttributeEditKeys();
    const std::set<std::string_view> codeKeys(keys.begin(), keys.end());
    EXPECT_EQ(codeKeys.size(), keys.size()) << "a key occurs twice";
    std::set<std::string_view> sheetKeys;
    for (const EditRow& row : everyKey())
        EXPECT_TRUE(sheetKeys.insert(row.key).second) << "the test lists " << row.key << " twice";
    EXPECT_EQ(sheetKeys.size(), 139u);
    EXPECT_EQ(codeKeys, sheetKeys);
    for (const char* misspelled : {"isfronzenvisualeffect", "ispoisionvisualeffect", "isnodaddbody"})
        EXPECT_EQ(codeKeys.count(misspelled), 1u) << misspelled;

    // Exactly the text keys take any text; every other key wants a number.
    const auto character = freshCharacter();
    for (const std::string_view key : keys) {
        SCOPED_TRACE(std::string(key));
        const bool text = kTextKeys.count(std::string(key)) != 0;
        EXPECT_EQ(edit(character, std::string(key), "not a number"), text);
    }
    EXPECT_EQ(kTextKeys.size(), 15u);
}

TEST_F(NpcAttributeEditKeysTest, IntegerValuesAreReadTrimmedAndStrict)
{
    struct Case {
        const char* value;
        bool taken;
        std::int32_t attack;
    };
    const Case cases[] = {
        {" 12 ", true, 12},          {"\t-12\r\n", true, -12},   {"+7", true, 7},
        {"2147483647", true, 2147483647}, {"-2147483648", true, std::numeric_limits<std::int32_t>::min()},
        {"1.5", false, 5},           {"0x10", false, 5},         {"12abc", false, 5},
        {"", false, 5},              {"   ", false, 5},          {"2147483648", false, 5},
        {"-2147483649", false, 5},   {"1 2", false, 5},          {"- 3", false, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("\"") + c.value + "\"");
        const auto character = freshCharacter();
        character->Attack = 5;
        const std::string before = savedSection(*character);
        EXPECT_EQ(edit(character, "attack", c.value), c.taken);
        EXPECT_EQ(character->Attack, c.attack);
        if (!c.taken) {
            EXPECT_EQ(savedSection(*character), before);
        }
    }
    // The key is trimmed and lower-cased, nothing more.
    const auto character = freshCharacter();
    EXPECT_TRUE(edit(character, " WalkSpeed\t", "6"));
    EXPECT_EQ(character->WalkSpeed, 6);
    EXPECT_FALSE(edit(character, "walk speed", "7"));
    EXPECT_EQ(character->WalkSpeed, 6);
}

TEST_F(NpcAttributeEditKeysTest, TextValuesAreStoredAsTheyStand)
{
    const auto character = freshCharacter();
    EXPECT_TRUE(edit(character, "talkcontent", "  two  blanks \t"));
    EXPECT_EQ(character->TalkContent, "  two  blanks \t");
    EXPECT_TRUE(edit(character, "name", " Old Man "));
    EXPECT_EQ(character->Name, " Old Man ");
    EXPECT_EQ(character->name, "npc- Old Man ");

    // An empty value is stored for every text key.
    for (const std::string& key : kTextKeys) {
        SCOPED_TRACE(key);
        EXPECT_TRUE(edit(character, key, ""));
    }
    EXPECT_EQ(character->Name, "");
    EXPECT_EQ(character->TalkContent, "");
    EXPECT_EQ(character->ScriptFile, "");

    // A magic key with an empty value holds no definition, and the cache
    // keeps no entry for the empty name.
    const auto caster = freshCharacter();
    ASSERT_TRUE(edit(caster, "flyini", "wave.ini"));
    ASSERT_TRUE(edit(caster, "magictousewhendeath", "wave.ini"));
    ASSERT_NE(caster->flyIniMagic, nullptr);
    EXPECT_TRUE(edit(caster, "flyini", ""));
    EXPECT_TRUE(edit(caster, "magictousewhendeath", ""));
    EXPECT_EQ(caster->FlyIni, "");
    EXPECT_EQ(caster->flyIniMagic, nullptr);
    EXPECT_EQ(caster->deathMagic, nullptr);
    EXPECT_TRUE(caster->attackOptions.empty());
    EXPECT_EQ(magics().magicCache.count(""), 0u);
}

TEST_F(NpcAttributeEditKeysTest, ClampsAndFollowUps)
{
    using N = NPC;
    const std::uint64_t longFreeze = 2147483647ull * 1000ull;
    const EditRow rows[] = {
        {"walkspeed", "0", is<&N::WalkSpeed>(1)},
        {"walkspeed", "-3", is<&N::WalkSpeed>(1)},
        {"runspeed", "0", is<&N::runSpeed>(1)},
        {"attackspeed", "-4", both(is<&N::AttackSpeed>(1), is<&N::hasAttackSpeed>(1))},
        {"standspeed", "0", is<&N::StandSpeed>(0)},
        {"frozenseconds", "3", status<&N::frozenRemaining, &N::frozen>(3000)},
        {"frozenseconds", "-2", status<&N::frozenRemaining, &N::frozen>(0),
         [](StandRecordingNpc& c) {
             c.frozen = true;
             c.frozenRemaining = 5000;
         }},
        {"frozenseconds", "2147483647", status<&N::frozenRemaining, &N::frozen>(longFreeze)},
        {"frozenmilliseconds", "-1", status<&N::frozenRemaining, &N::frozen>(0),
         [](StandRecordingNpc& c) {
             c.frozen = true;
             c.frozenRemaining = 5000;
         }},
        {"blindmilliseconds", "500", both(is<&N::blindRemaining>(500), expectTargetForgotten), fightThePlayer},
        {"blindmilliseconds", "0", [](StandRecordingNpc& c) {
             EXPECT_EQ(c.blindRemaining, 0u);
             EXPECT_FALSE(c.currentCombatTarget.expired());
             EXPECT_TRUE(c.fighting);
         },
         [](StandRecordingNpc& c) {
             fightThePlayer(c);
             c.blindRemaining = 800;
         }},
        // The effective maximum counts the equipment; a negative one is 0.
        {"life", "99999", is<&N::Life>(300),
         [](StandRecordingNpc& c) {
             c.LifeMax = 200;
             c.equipmentBonus.LifeMax = 100;
         }},
        {"life", "-5", is<&N::Life>(0)},
        {"life", "50", is<&N::Life>(0), [](StandRecordingNpc& c) { c.LifeMax = -20; }},
        {"mana", "500", is<&N::Mana>(100)},
        {"thew", "-1", is<&N::Thew>(0)},
        {"lifemax", "100", both(is<&N::LifeMax>(100), is<&N::Life>(100)),
         [](StandRecordingNpc& c) {
             c.LifeMax = 400;
             c.Life = 300;
         }},
        {"lifemax", "100", both(is<&N::LifeMax>(100), is<&N::Life>(130)),
         [](StandRecordingNpc& c) {
             c.LifeMax = 400;
             c.Life = 300;
             c.equipmentBonus.LifeMax = 30;
         }},
        {"lifemax", "900", both(is<&N::LifeMax>(900), is<&N::Life>(80))},
        {"kindvaluemax", "5", both(is<&N::KindValueMax>(5), is<&N::KindValue>(5)),
         [](StandRecordingNpc& c) { c.KindValue = 8; }},
        {"kindvaluemax", "0", both(is<&N::KindValueMax>(0), is<&N::KindValue>(8)),
         [](StandRecordingNpc& c) {
             c.KindValue = 8;
             c.KindValueMax = 10;
         }},
        {"kindvaluemax", "9", both(is<&N::KindValueMax>(9), is<&N::KindValue>(0)),
         [](StandRecordingNpc& c) { c.KindValue = -4; }},
        {"kindvalue", "12", is<&N::KindValue>(10), [](StandRecordingNpc& c) { c.KindValueMax = 10; }},
        {"kindvalue", "12", is<&N::KindValue>(12)},
        {"kindvalue", "-3", is<&N::KindValue>(0)},
        {"timerscriptinterval", "-5", is<&N::TimerScriptInterval>(0)},
        {"currentfixedposindex", "-1", is<&N::CurrentFixedPosIndex>(0)},
        {"hurtplayerinterval", "-1", is<&N::HurtPlayerInterval>(0)},
        {"hurtplayerradius", "-2", is<&N::HurtPlayerRadius>(0)},
        {"hurtplayerlife", "-5", is<&N::HurtPlayerLife>(-5)},
        {"revivemilliseconds", "-10", is<&N::ReviveMilliseconds>(0)},
        // The visible-by-variable flag stays as it was.
        {"visiblevariablevalue", "8", both(is<&N::VisibleVariableValue>(8), is<&N::isPresent>(0)),
         [](StandRecordingNpc& c) {
             c.VisibleVariableName = "seen";
             c.isPresent = false;
         }},
    };
    for (const EditRow& row : rows) {
        SCOPED_TRACE(std::string(row.key) + " = " + row.value);
        const auto character = freshCharacter();
        if (row.prepare)
            row.prepare(*character);
        setAsScript(character, row.key, row.value);
        row.check(*character);
    }

    // The player's element keeps its name.
    ASSERT_TRUE(edit(playerPointer(), "name", "Wanderer"));
    EXPECT_EQ(player().Name, "Wanderer");
    EXPECT_EQ(player().name, "player");
}

// A partner roster that cannot write a departing partner's record.
class FailingRoster : public PartnerManager {
public:
    bool updateCharacterRecord(NPC&) override { return false; }
};

TEST_F(NpcAttributeEditKeysTest, RefusalsChangeNothing)
{
    const auto character = freshCharacter();
    const std::string before = savedSection(*character);
    EXPECT_FALSE(StateQueries::applyNpcAttribute(nullptr, character, "attack", "5"));
    EXPECT_FALSE(StateQueries::applyNpcAttribute(&world->game(), nullptr, "attack", "5"));
    for (const char* key : {"showname", "scriptfileright", "nosuchkey", "", "exists", "baselifemax"}) {
        SCOPED_TRACE(key);
        EXPECT_FALSE(edit(character, key, "5"));
        EXPECT_FALSE(edit(character, key, "text"));
    }
    EXPECT_EQ(savedSection(*character), before);
    EXPECT_EQ(character->stands, 0);

    // A partner whose record cannot be written stays a partner, and does
    // not stand.
    world->game().setPartnerManager(std::make_shared<FailingRoster>());
    world->game().global()->restorePartnerAttributes = true;
    const auto partner = freshCharacter();
    partner->Kind = 3;
    partner->Relation = 0;
    testing::internal::CaptureStderr();
    EXPECT_FALSE(edit(partner, "kind", "1"));
    EXPECT_FALSE(edit(partner, "relation", "1"));
    const std::string log = testing::internal::GetCapturedStderr();
    EXPECT_NE(log.find("NPC: cannot save departing partner " + partner->Name), std::string::npos) << log;
    EXPECT_EQ(partner->Kind, 3);
    EXPECT_EQ(partner->Relation, 0);
    EXPECT_EQ(partner->stands, 0);
}

}  // namespace
}  // namespace NpcAttributeEditTest
