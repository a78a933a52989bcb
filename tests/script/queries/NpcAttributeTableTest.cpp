// The character attribute table: every key on characters whose fields all
// differ, the value conventions, key normalisation and the rules behind
// the derived keys.
#include "NpcAttributeFixture.h"

#include "player/goods/Goods.h"
#include "player/inventory/GoodsManager.h"
#include "script/queries/CharacterQueries.h"
#include "script/queries/NpcAttributeQuery.h"
#include "script/queries/NpcAttributeRow.h"
#include "script/queries/StateQueries.h"

#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <set>
#include <string>
#include <tuple>
#include <vector>

namespace {

using ScriptQueryTest::askAttribute;
using ScriptQueryTest::kNoAnswer;

// Names a fixture character in the constant table below, which is built before any fixture object
// exists; character() turns it into a pointer at run time.
enum class Who { Aster, Hero, Brin, Cato, Dax, Eda };

struct KeyRow {
    const char* key;
    Who who;
    std::int64_t expected;
};

// Every key, grouped as the attribute sheet groups them. A row asks the
// fixture character whose values tell the key's field apart.
constexpr Who A = Who::Aster;
constexpr Who H = Who::Hero;
constexpr Who B = Who::Brin;
constexpr Who C = Who::Cato;
constexpr Who D = Who::Dax;
constexpr Who E = Who::Eda;

// A new key needs a row here and a higher count in the test that compares this list with the code.
// Aliases share an expected value because they read one source: frozenmilliseconds,
// frozenleftmilliseconds and frozenlasttime are all 85. Derived keys ask whoever makes the answer
// telling: summonownerkind asks dax, whose summoner cato has Kind 6, and summonownerispartner asks
// eda, whose summoner brin has Kind 3.
const KeyRow kEveryKey[] = {
    // Identity, kind and relation
    {"kind", A, 1}, {"relation", A, 3}, {"dir", A, 5}, {"exists", A, 1}, {"runtimerelation", A, 3},
    {"effectiverelation", H, 0}, {"direction", A, 5}, {"isenemy", D, 1}, {"isnonefighter", A, 1},
    {"isfriend", B, 1}, {"isrelationneutral", C, 1}, {"isfighterfriend", B, 1}, {"isruntimefighterfriend", B, 1},
    {"iseffectivefighterfriend", A, 0}, {"isfighter", B, 1}, {"isfighterkind", B, 0}, {"ispartner", B, 1},
    {"isplayer", H, 1}, {"iseventcharacter", A, 0}, {"ismagicfromcache", H, 0}, {"magicfromcache", A, 1},
    // Names, scripts and interaction
    {"caninteractdirectly", A, 55}, {"timerscriptinterval", A, 56}, {"hasshowname", B, 1},
    {"displaynameusesshowname", B, 1}, {"isshownameused", A, 0}, {"displaynameusesname", A, 1},
    {"displaynameusesnpcname", B, 0}, {"hasinteractscript", A, 0}, {"hasinteractscriptright", A, 1},
    {"hasbuyinifile", A, 1}, {"hasbuyinistring", A, 0}, {"isinteractive", A, 1}, {"isobstacle", A, 0},
    {"dialogradius", A, 54},
    // Visibility
    {"visiblevariablevalue", A, 57}, {"isvisiblebyvariable", A, 1}, {"hasvisiblevariablename", A, 1},
    {"visiblevariablethreshold", A, 57}, {"isvisible", A, 0}, {"isruntimevisible", B, 1}, {"isdraw", A, 0},
    {"isinvisiblebymagic", A, 1}, {"invisiblemilliseconds", A, 81}, {"isvisiblewhenattack", A, 1},
    // Signal tip
    {"issignalshow", A, 1}, {"signalindex", A, 58}, {"issignaltipshown", A, 1}, {"hassignaltip", A, 1},
    {"issignaltypet0", A, 0}, {"signaltypet0", A, 0}, {"issignaltypet1", A, 1}, {"signaltypet1", A, 1},
    // Transport and control
    {"istransporting", A, 0}, {"isintransport", A, 0}, {"iscontrolledbyplayer", A, 1},
    {"iscontrolledcharacter", A, 1}, {"controledmagicsprite", A, 1}, {"controlledmagicsprite", A, 1},
    {"hascontrolledmagicsprite", A, 1},
    // Status timers and disabled states
    {"blindmilliseconds", A, 82}, {"blindleftmilliseconds", A, 82}, {"isblind", A, 1}, {"isblinded", A, 1},
    {"disablemovemilliseconds", A, 83}, {"movedisabledmilliseconds", A, 83}, {"ismovedisabled", A, 1},
    {"isrundisabled", A, 1}, {"isjumpdisabled", A, 1}, {"disableskillmilliseconds", A, 84},
    {"disablefightmilliseconds", A, 84}, {"disablemagicmilliseconds", A, 84}, {"isskilldisabled", A, 1},
    {"isfightdisabled", A, 1}, {"ismagicdisabled", A, 1}, {"isfrozened", A, 1}, {"isfrozen", A, 1},
    {"frozenmilliseconds", A, 85}, {"frozenleftmilliseconds", A, 85}, {"frozenlasttime", A, 85},
    {"frozenvisualeffect", A, 0}, {"isfrozenvisualeffect", A, 0}, {"isfronzenvisualeffect", A, 0},
    {"isimmobilized", A, 0}, {"immobilizedmilliseconds", A, 86}, {"immobilizedleftmilliseconds", A, 86},
    {"immobilizedlasttime", A, 86}, {"immobilizedvisualeffect", A, 1}, {"isimmobilizedvisualeffect", A, 1},
    {"ispoisoned", A, 1}, {"poisonedmilliseconds", A, 87}, {"poisonmilliseconds", A, 87},
    {"poisonedleftmilliseconds", A, 87}, {"poisonedlasttime", A, 87}, {"poisonedvisualeffect", A, 0},
    {"ispoisonedvisualeffect", A, 0}, {"ispoisionvisualeffect", A, 0}, {"ispoisonvisualeffect", A, 0},
    {"ispetrified", A, 0}, {"petrifiedmilliseconds", A, 88}, {"petrifymilliseconds", A, 88},
    {"petrifiedleftmilliseconds", A, 88}, {"petrifiedlasttime", A, 88}, {"petrifiedvisualeffect", A, 1},
    {"ispetrifiedvisualeffect", A, 1}, {"bodyfunctionwell", A, 0}, {"isnormalstate", B, 1},
    // AI and behaviour settings
    {"ai_type", A, 2}, {"idle", A, 59}, {"noautoattackplayer", A, 60}, {"stopfindingtarget", A, 61},
    {"group", A, 62}, {"pathfinder", A, 63}, {"state", A, 64}, {"action", A, 65}, {"isaidisabled", A, 1},
    {"npcaidisabled", A, 1}, {"islocalaidisabled", A, 0}, {"localaidisabled", A, 0},
    {"npcinstanceaidisabled", A, 0}, {"globalaidisabled", A, 1}, {"isglobalaidisabled", A, 1},
    {"aienabled", A, 0}, {"npcaienabled", A, 0}, {"canseeplayer", A, 0}, {"aitype", A, 2},
    {"israndmoverandattack", A, 1}, {"randmoverandattack", A, 1}, {"isnotfightbackwhenbehit", A, 1},
    {"notfightbackwhenbehit", A, 1}, {"nofightbackwhenbehit", A, 1}, {"attackinterval", A, 59},
    {"idledframe", A, 66}, {"idleframe", A, 66}, {"strollintent", A, 65}, {"actionplanactive", A, 1},
    // Attributes and levels
    {"lum", A, 11}, {"kindvalue", A, 12}, {"kindvaluemax", A, 13}, {"life", A, 14}, {"thew", A, 15},
    {"mana", A, 16}, {"attack", A, 17}, {"attack2", A, 18}, {"attack3", A, 19}, {"defend", A, 20},
    {"defend2", A, 21}, {"defend3", A, 22}, {"evade", A, 23}, {"duck", A, 24}, {"dodge_beginframe", A, 25},
    {"dodge_endframe", A, 26}, {"exp", A, 27}, {"expbonus", A, 28}, {"level", A, 29}, {"levelupexp", A, 30},
    {"canlevelup", A, 31}, {"canequip", A, 32}, {"attacklevel", A, 33}, {"magiclevel", A, 34},
    {"invincible", A, 35}, {"walkspeed", A, 36}, {"standspeed", A, 37}, {"attackspeed", A, 38},
    {"steal", A, 39}, {"eloquence", A, 40}, {"leechcraft", A, 41}, {"autorunscript", A, 42}, {"arm", A, 43},
    {"evaden", A, 44}, {"gengu", A, 45}, {"neixi", A, 46}, {"physique", A, 47}, {"isfulllife", A, 0},
    {"lifemax", A, 1548}, {"reallifemax", A, 1548}, {"effectivelifemax", H, 7001}, {"baselifemax", A, 1048},
    {"rawlifemax", H, 6001}, {"thewmax", A, 1550}, {"realthewmax", A, 1550}, {"effectivethewmax", H, 7002},
    {"basethewmax", A, 1049}, {"rawthewmax", A, 1049}, {"manamax", A, 1552}, {"realmanamax", A, 1552},
    {"effectivemanamax", H, 7003}, {"basemanamax", A, 1050}, {"rawmanamax", A, 1050}, {"realattack", A, 520},
    {"defence", A, 20}, {"realdefend", A, 526}, {"realdefence", H, 7005}, {"defence2", A, 21},
    {"defence3", A, 22}, {"realevade", A, 532}, {"dodgebeginframe", A, 25}, {"hasdodge_beginframe", A, 1},
    {"hasdodgebeginframe", A, 1}, {"dodgeendframe", A, 26}, {"hasdodge_endframe", A, 0},
    {"hasdodgeendframe", A, 0}, {"runspeed", A, 51}, {"hasattackspeed", A, 1}, {"hasattackspeedfield", A, 1},
    {"visionradius", A, 52}, {"attackradius", A, 53}, {"hasautorunscript", A, 1}, {"hasarm", A, 0},
    {"hasevaden", A, 1}, {"hasgengu", A, 0}, {"hasneixi", A, 1}, {"hasphysique", A, 0},
    // Death, revival and body
    {"revivemilliseconds", A, 67}, {"leftmillisecondstorevive", A, 68}, {"lifemilliseconds", A, 69},
    {"isbodyiniadded", A, 70}, {"isnodaddbody", A, 0}, {"usespecialdeath", A, 1}, {"nodropwhendie", A, 71},
    {"noaddbody", A, 0}, {"shouldaddbody", A, 1}, {"isbodyiniok", A, 1}, {"isspecialdeath", A, 1},
    // Situational magics and hurting the player
    {"lifelowpercent", A, 72}, {"keepradiuswhenlifelow", A, 73}, {"keepradiuswhenfrienddeath", A, 74},
    {"magicdirectionwhenbeattacked", A, 75}, {"magicdirectionwhendeath", A, 76}, {"hurtplayerinterval", A, 77},
    {"hurtplayerlife", A, 78}, {"hurtplayerradius", A, 79}, {"islifelow", A, 1},
    {"magictousewhenlifelowloaded", A, 1}, {"magictousewhenbeattackedloaded", A, 0},
    {"magictousewhendeathloaded", A, 0},
    // Summons
    {"issummonedbymagic", D, 1}, {"hassummonowner", A, 0}, {"summonedbymagicsprite", E, 1},
    {"summonownerisplayer", D, 0}, {"summonownerispartner", E, 1}, {"summonownerkind", D, 6},
    {"summonownerrelation", D, 2}, {"summonmagiclauncherkind", D, 7}, {"summoneffectdoing", D, 4},
    {"summoneffectalive", D, 1}, {"summonednpccount", C, 2}, {"summonednpcscount", C, 2},
    {"livesummonednpccount", C, 2}, {"livesummonednpcscount", A, 0},
    // Equipment and movement speed
    {"addmovespeedpercent", A, 80}, {"keepattackx", A, 89}, {"keepattacky", A, 90}, {"equipmentlifemax", A, 500},
    {"equipmentthewmax", A, 501}, {"equipmentmanamax", A, 502}, {"equipmentattack", A, 503},
    {"equipmentattack2", A, 504}, {"equipmentattack3", A, 505}, {"equipmentdefend", A, 506},
    {"equipmentdefence", A, 506}, {"equipmentdefend2", A, 507}, {"equipmentdefence2", A, 507},
    {"equipmentdefend3", A, 508}, {"equipmentdefence3", A, 508}, {"equipmentevade", A, 509},
    {"equipmentchangemovespeedpercent", A, -45}, {"changemovespeedpercent", A, -45},
    {"sppedupbymagicsprite", A, 0}, {"speedupbymagicsprite", A, 0}, {"movespeedfoldpermille", A, 1350},
    {"adjustedwalkspeedpermille", A, 48600}, {"adjustedrunspeedpermille", A, 68850},
    {"equipmentliferestorepercent", A, 5}, {"equipmentliferestoreelapsedmilliseconds", A, 91},
    {"equipmentmagiceffectpercent", A, 92}, {"addmagiceffectpercent", A, 92}, {"equipmentmagiceffectamount", A, 93},
    {"addmagiceffectamount", A, 93}, {"equipmentmagiceffectnamecount", A, 2},
    {"equipmentmagiceffecttypecount", A, 1}, {"equipmentmagiceffectnamepercent", A, 40},
    {"equipmentmagiceffectnameamount", A, 60}, {"equipmentmagiceffecttypepercent", A, 5},
    {"equipmentmagiceffecttypeamount", A, 6},
};

class NpcAttributeTableTest : public ScriptQueryTest::NpcAttributeWorldTest {
protected:
    // The switch has no default, so a compiler can warn when a new enumerator lacks a case. A
    // value that falls through yields nullptr, for which every lookup fails and the row reports
    // kNoAnswer.
    std::shared_ptr<NPC> character(Who who) const
    {
        switch (who) {
        case Who::Aster: return aster;
        case Who::Hero: return hero;
        case Who::Brin: return brin;
        case Who::Cato: return cato;
        case Who::Dax: return dax;
        case Who::Eda: return eda;
        }
        return nullptr;
    }
};

// Compares the keys in the code with those listed by the tests, as sets. A set drops duplicates,
// so a size smaller than the list it came from reveals a repeated key.
TEST_F(NpcAttributeTableTest, TheTableHoldsExactlyTheSheetsKeysOnceEach)
{
    const std::vector<std::string_view> keys = npcAttributeKeys();
    const std::set<std::string_view> codeKeys(keys.begin(), keys.end());
    EXPECT_EQ(codeKeys.size(), keys.size()) << "a key occurs twice";
    std::set<std::string_view> sheetKeys;
    for (const KeyRow& row : kEveryKey)
        EXPECT_TRUE(sheetKeys.insert(row.key).second) << "the test lists " << row.key << " twice";
    // Counts only the rows of kEveryKey, before the motion and combat keys join the set, so it has
    // to change together with that table.
    EXPECT_EQ(sheetKeys.size(), 285u);
    // The motion and combat keys share the lookup; their own test lists them.
    for (const auto group : {positionAndActionAttributeRows(), combatAndForcedMoveAttributeRows()}) {
        for (const NpcAttributeRow& row : group)
            EXPECT_TRUE(sheetKeys.insert(row.key).second) << row.key << " is a key of both sheets";
    }
    // Set equality fails both ways: for a key the tests forgot and for one the code lost.
    EXPECT_EQ(codeKeys, sheetKeys);
    // These odd spellings are keys in their own right, so correcting one in the table would break
    // lookups that use it. Most have a regular twin that must exist as well, such as isfrozen
    // beside isfrozened.
    for (const char* misspelled : {"controledmagicsprite", "isfrozened", "isfronzenvisualeffect",
                                   "ispoisionvisualeffect", "sppedupbymagicsprite", "isnodaddbody"})
        EXPECT_EQ(codeKeys.count(misspelled), 1u) << misspelled;
}

// Because aster's numeric fields differ, a row bound to a neighbouring field answers the
// neighbour's number, for example 22 instead of 21 for defend2. A key that is not found gives
// kNoAnswer, which no row expects.
TEST_F(NpcAttributeTableTest, EveryKeyReadsItsOwnField)
{
    for (const KeyRow& row : kEveryKey)
        EXPECT_EQ(askAttribute(character(row.who), row.key), row.expected) << row.key;
}

// An effect that carries its user across the map.
class QueryTransportEffect : public Effect {
public:
    // This override is what makes a character held by the effect count as transporting. The summon
    // test also uses the class as an effect user that is no character.
    std::int32_t moveKind() const override { return Effect::kTransportMoveKind; }
};

// Covers the two ways a wide value becomes a 32-bit answer: integers keep their low 32 bits,
// floating-point values are scaled, rounded and limited to the range.
TEST_F(NpcAttributeTableTest, WideTimersGiveTheirLowHalfAndFloatsRoundHalvesAway)
{
    aster->TimerScriptInterval = (std::uint64_t{1} << 32) + 5;
    EXPECT_EQ(askAttribute(aster, "timerscriptinterval"), 5);
    // Bit 31 is the sign bit of the 32-bit answer, so a timer of exactly 2^31 reads as the lowest
    // negative number instead of being limited to the maximum.
    aster->TimerScriptInterval = std::uint64_t{1} << 31;
    EXPECT_EQ(askAttribute(aster, "timerscriptinterval"), -2147483648LL);
    aster->lifeRegenRate = 0.05f;
    EXPECT_EQ(askAttribute(aster, "equipmentliferestorepercent"), 5);

    struct Case {
        AttributeConversion conversion;
        double value;
        std::int32_t expected;
    };
    // Halves go away from zero: 2.5 gives 3, where rounding to even would give 2, and -2.5 gives
    // -3. NaN becomes 0 and values beyond the range stop at its ends. Scaling comes before
    // rounding: -0.125 as Percent is -12.5, hence -13. The lowest value is written as -2147483647
    // - 1 because 2147483648 does not fit an int.
    const Case cases[] = {
        {AttributeConversion::Rounded, 2.5, 3},
        {AttributeConversion::Rounded, -2.5, -3},
        {AttributeConversion::Rounded, 2.4999, 2},
        {AttributeConversion::Rounded, std::numeric_limits<double>::quiet_NaN(), 0},
        {AttributeConversion::Rounded, 1e20, 2147483647},
        {AttributeConversion::Rounded, -1e20, -2147483647 - 1},
        {AttributeConversion::PerMille, 1.0025, 1003},
        {AttributeConversion::Percent, -0.125, -13},
    };
    for (const Case& c : cases)
        EXPECT_EQ(convertAttributeValue(c.conversion, AttributeValue(c.value)), c.expected) << c.value;
}

TEST_F(NpcAttributeTableTest, KeysAreTrimmedAndLowerCasedButNothingMore)
{
    // Trimming covers spaces, tabs, line ends, vertical tabs and form feeds, but only at the two
    // ends of the key.
    for (const char* key : {"kind", "KIND", "Kind", " \tkind\r\n", "\v\fkind "})
        EXPECT_EQ(askAttribute(aster, key), 1) << key;
    // Inner spaces and punctuation count: ai_type and aitype are both keys, yet "ai type" and
    // "ai-type" match neither. A prefix, an extended key and a blank key fail too.
    for (const char* key : {"ki nd", "kindx", "kin", "", "   ", "ai type", "ai-type", "aitype_"})
        EXPECT_EQ(askAttribute(aster, key), kNoAnswer) << key;
    // A key far longer than any in the table is simply unknown.
    EXPECT_EQ(askAttribute(aster, std::string(100, ' ') + "kind" + std::string(100, ' ')), 1);
    EXPECT_EQ(askAttribute(aster, std::string(300, 'k')), kNoAnswer);
    // Without a character even "exists" is a failed lookup and not an answer of 0, so callers must
    // look at the returned flag.
    EXPECT_EQ(askAttribute(nullptr, "exists"), kNoAnswer);
    EXPECT_EQ(askAttribute(nullptr, "kind"), kNoAnswer);
}

// The relation in force is 0 for the player, whatever the stored value. A controlled character
// turns from enemy (1) to friend (0) but keeps neutral (2), and all others report their stored
// relation. The relation key itself never changes with control.
TEST_F(NpcAttributeTableTest, RuntimeRelationFollowsThePlayersControl)
{
    struct Case {
        const char* name;
        std::shared_ptr<NPC> character;
        std::int32_t relation;
        bool controlled;
        std::int64_t runtime;
    };
    const Case cases[] = {
        {"the player", hero, 2, false, 0},
        {"a controlled enemy", aster, 1, true, 0},
        {"a controlled neutral", aster, 2, true, 2},
        {"an enemy nobody controls", dax, 1, false, 1},
        {"a friend", brin, 0, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.character->Relation = c.relation;
        // Set in every row, because SetUp already made the player control aster and that would
        // otherwise carry over into the rows without control.
        hero->controlledCharacter = c.controlled ? c.character : nullptr;
        EXPECT_EQ(askAttribute(c.character, "runtimerelation"), c.runtime);
        EXPECT_EQ(askAttribute(c.character, "effectiverelation"), c.runtime);
        EXPECT_EQ(askAttribute(c.character, "relation"), c.relation);
    }
    // Fighter friends by the relation in force: the controlled enemy is one.
    aster->Relation = 1;
    hero->controlledCharacter = aster;
    EXPECT_EQ(askAttribute(aster, "isruntimefighterfriend"), 1);
    // This key looks at the stored relation, which is still 1, so control does not make aster a
    // friend here.
    EXPECT_EQ(askAttribute(aster, "isfighterfriend"), 0);
    // Control ends with its effect.
    controlEffect->flags |= Effect::kFinishedState;
    // The player still points at aster; the finished effect alone ends the control, and the stored
    // relation 1 applies again.
    EXPECT_EQ(askAttribute(aster, "runtimerelation"), 1);
    EXPECT_EQ(askAttribute(aster, "iscontrolledbyplayer"), 0);
}

// Checks which goods add to the player's equipment keys. Goods in an equip slot count once however
// many pieces lie there, while bag goods count per piece, and only if they are equipment that
// works without being worn.
TEST_F(NpcAttributeTableTest, PlayerEquipmentTotalsCountWornGoodsOnceAndBagGoodsPerPiece)
{
    GoodsManager& inventory = *world->game().goodsManager();
    // Every item carries evade 1, so the evade total shows how many pieces were counted.
    const auto goods = [](std::int32_t kind, std::int32_t noNeedToEquip, std::int32_t lifeMax) {
        auto definition = std::make_shared<Goods>();
        definition->kind = kind;
        definition->noNeedToEquip = noNeedToEquip;
        definition->lifeMax = lifeMax;
        definition->evade = 1;
        return definition;
    };
    // Writes the slot directly and overwrites what it held. The at() call throws on an index
    // outside the inventory instead of writing past it.
    const auto put = [&](std::int32_t index, std::shared_ptr<Goods> definition, std::int32_t count) {
        GoodsSlot& slot = inventory.slots().at(static_cast<std::size_t>(index));
        slot.iniFile = "item" + std::to_string(index) + ".ini";
        slot.goods = std::move(definition);
        slot.count = count;
    };
    const std::int32_t worn = inventory.equipIndexOfPart(0);
    const std::int32_t bag = inventory.storeIndexBegin();
    // The cases below mean nothing unless the two slots differ in kind, so the test stops here if
    // they do not.
    ASSERT_TRUE(inventory.isEquipIndex(worn));
    ASSERT_FALSE(inventory.isEquipIndex(bag));

    struct Case {
        const char* name;
        std::int32_t wornCount;            // pieces of a worn LifeMax 50 item; 0 for none
        std::int32_t bagNoNeedToEquip;     // of a bag stack of 3 LifeMax 10 items
        std::int32_t bagKind;
        std::int64_t lifeMax;
        std::int64_t evade;
    };
    // Third row: the worn item gives 50 once and the bag stack 3 * 10, together 80; evade is 1 + 3
    // = 4. In the last two rows the bag stack adds nothing, once because it has to be worn and
    // once because kind 0 is no equipment.
    const Case cases[] = {
        {"worn, stack of 1", 1, 0, 1, 50, 1},
        {"worn, stack of 4", 4, 0, 1, 50, 1},
        {"worn and a bag stack that works unequipped", 1, 1, 1, 80, 4},
        {"a bag stack that must be worn", 0, 0, 1, 0, 0},
        {"a bag stack that is no equipment", 0, 1, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Without this, the worn item of one row would still count in the next rows, which expect
        // 0.
        inventory.clearSlots();
        if (c.wornCount > 0)
            put(worn, goods(1, 0, 50), c.wornCount);
        put(bag, goods(c.bagKind, c.bagNoNeedToEquip, 10), 3);
        EXPECT_EQ(askAttribute(hero, "equipmentlifemax"), c.lifeMax);
        EXPECT_EQ(askAttribute(hero, "equipmentevade"), c.evade);
        EXPECT_EQ(StateQueries::equipmentBonusTotals(hero).LifeMax, c.lifeMax);
    }

    // 100 pieces of the largest bonus stay at the 32-bit limit, as do
    // several such stacks and their negative counterparts.
    inventory.clearSlots();
    // 100 * 2147483647 is far above the 32-bit range but fits 64 bits, so this step needs only a
    // limit on the final answer.
    put(bag, goods(1, 1, 2147483647), 100);
    EXPECT_EQ(askAttribute(hero, "equipmentlifemax"), 2147483647);
    // Each of these stacks is worth almost 2^62, so the four together exceed a signed 64-bit sum.
    // The total must therefore be limited while it is being added up; limiting it only at the end
    // would come after the overflow.
    put(bag + 1, goods(1, 1, 2147483647), 2147483647);
    put(bag + 2, goods(1, 1, 2147483647), 2147483647);
    put(bag + 3, goods(1, 1, 2147483647), 2147483647);
    put(bag + 4, goods(1, 1, 2147483647), 2147483647);
    EXPECT_EQ(askAttribute(hero, "equipmentlifemax"), 2147483647);
    inventory.clearSlots();
    put(bag, goods(1, 1, -2147483647 - 1), 2147483647);
    put(bag + 1, goods(1, 1, -2147483647 - 1), 2147483647);
    EXPECT_EQ(askAttribute(hero, "equipmentlifemax"), -2147483648LL);

    // Any other character reports its EquipmentBonus, whatever the bag holds.
    EXPECT_EQ(askAttribute(aster, "equipmentlifemax"), 500);
    // The totals function answers zeros for a missing character, whereas a key lookup on one
    // fails.
    EXPECT_EQ(StateQueries::equipmentBonusTotals(nullptr).Evade, 0);
}

// The steps build on each other, so their order matters: the summons disappear one by one, then
// dax's effect ends and is released, and last eda's effect changes its user.
TEST_F(NpcAttributeTableTest, SummonCountsAndOwnersFollowTheLivingWorld)
{
    EXPECT_EQ(askAttribute(cato, "summonednpccount"), 2);
    // 11 is the value the fixture gives its dead summon; dax drops out and only fen is left.
    dax->actionKind = 11;
    EXPECT_EQ(askAttribute(cato, "summonednpccount"), 1);
    // This vector held the last owning pointer to fen, so the expected 0 also shows that cato's
    // summon lists do not keep their members alive.
    keep.clear();  // fen goes
    EXPECT_EQ(askAttribute(cato, "summonednpccount"), 0);

    // The effect ends, then is gone: the owner keys fall to 0.
    summonByCato->Doing = 2;
    // An effect that has stopped being alive still names its owner: summonownerkind goes on
    // answering 6, cato's Kind.
    EXPECT_EQ(askAttribute(dax, "summoneffectalive"), 0);
    EXPECT_EQ(askAttribute(dax, "summonownerkind"), 6);
    // Doing leaves the value that has just given 0, so the finished flag is tested apart from it.
    summonByCato->Doing = 1;
    summonByCato->flags |= Effect::kFinishedState;
    EXPECT_EQ(askAttribute(dax, "summoneffectalive"), 0);
    // Releases the effect itself. The keys then answer 0 and do not fail, so a script cannot tell
    // this from a character that was never summoned.
    summonByCato.reset();
    for (const char* key : {"issummonedbymagic", "summonownerisplayer", "summonownerispartner", "summonownerkind",
                            "summonownerrelation", "summonmagiclauncherkind", "summoneffectdoing",
                            "summoneffectalive"})
        EXPECT_EQ(askAttribute(dax, key), 0) << key;
    // An effect whose user is no character has no owner.
    summonByBrin->User = std::make_shared<QueryTransportEffect>();
    EXPECT_EQ(askAttribute(eda, "summonownerispartner"), 0);
    // Being summoned depends on the effect alone, not on who uses it.
    EXPECT_EQ(askAttribute(eda, "issummonedbymagic"), 1);
    // The player as owner.
    summonByBrin->User = hero;
    EXPECT_EQ(askAttribute(eda, "summonownerisplayer"), 1);
}

TEST_F(NpcAttributeTableTest, EdgeRowsOfRadiiSignalsInteractionAndObstacles)
{
    // The member pointer lets one loop run the same three values through three different fields.
    struct Radius {
        const char* key;
        std::int32_t NPC::*field;
        std::int32_t whenZero;
    };
    // Only zero is replaced by a default, 9 for vision and 1 for the other two; a negative radius
    // such as -4 is passed on as it stands.
    for (const Radius& r : {Radius{"visionradius", &NPC::VisionRadius, 9},
                            Radius{"attackradius", &NPC::AttackRadius, 1},
                            Radius{"dialogradius", &NPC::DialogRadius, 1}}) {
        SCOPED_TRACE(r.key);
        (*brin).*r.field = 0;
        EXPECT_EQ(askAttribute(brin, r.key), r.whenZero);
        (*brin).*r.field = -4;
        EXPECT_EQ(askAttribute(brin, r.key), -4);
        (*brin).*r.field = 7;
        EXPECT_EQ(askAttribute(brin, r.key), 7);
    }

    // The signal type is trimmed and compared without regard to case, but as a whole: " T0 "
    // matches, "t0x" and "t 0" do not.
    for (const auto& [type, t0, t1] : {std::tuple{" T0 ", 1, 0}, std::tuple{"t0x", 0, 0}, std::tuple{"\tT1", 0, 1},
                                       std::tuple{"", 0, 0}, std::tuple{"t 0", 0, 0}}) {
        brin->SignalType = type;
        EXPECT_EQ(askAttribute(brin, "issignaltypet0"), t0) << type;
        EXPECT_EQ(askAttribute(brin, "signaltypet1"), t1) << type;
    }

    struct Interaction {
        std::int32_t kind;
        std::int32_t relation;
        const char* script;
        const char* rightScript;
        std::int64_t interactive;
    };
    // Either script makes a character interactive whatever its kind and relation. Without scripts,
    // kind 1 is interactive unless its relation is 2, kind 3 is so with relation 0 but not with 1,
    // and kind 0 with relation 0 is not.
    const Interaction interactions[] = {
        {1, 2, "", "", 0}, {1, 3, "", "", 1}, {1, 0, "", "", 1}, {1, 1, "", "", 1}, {3, 0, "", "", 1},
        {3, 1, "", "", 0}, {0, 0, "", "", 0}, {0, 2, "talk.lua", "", 1}, {5, 2, "", "right.lua", 1},
    };
    // Each row sets all four fields, so nothing carries over from the row before although brin is
    // reused.
    for (const Interaction& i : interactions) {
        brin->Kind = i.kind;
        brin->Relation = i.relation;
        brin->ScriptFile = i.script;
        brin->ScriptFileRight = i.rightScript;
        EXPECT_EQ(askAttribute(brin, "isinteractive"), i.interactive)
            << "kind " << i.kind << " relation " << i.relation << " scripts '" << i.script << "' '"
            << i.rightScript << "'";
    }

    // Declared before the table because the transport row captures it by reference.
    const auto transport = std::make_shared<QueryTransportEffect>();
    struct Obstacle {
        const char* name;
        std::function<void(NPC&)> change;
        std::int64_t obstacle;
        std::int64_t visible;
    };
    // Kind 7 is the one case that is seen yet blocks nothing; the others lose both properties. A
    // withdrawn character counts as not visible for this key, unlike in isNpcVisibleNow, which the
    // next test checks.
    const Obstacle obstacles[] = {
        {"standing", [](NPC&) {}, 1, 1},
        {"kind 7", [](NPC& c) { c.Kind = 7; }, 0, 1},
        {"in transport", [&](NPC& c) { c.holderEffect = transport; }, 0, 0},
        {"invisible", [](NPC& c) { c.specialStateRemaining = 1; }, 0, 0},
        {"withdrawn", [](NPC& c) { c.isWithdrawn = true; }, 0, 0},
        {"not shown", [](NPC& c) { c.isPresent = false; }, 0, 0},
    };
    for (const Obstacle& o : obstacles) {
        SCOPED_TRACE(o.name);
        // A new character per row keeps the changes from piling up.
        auto character = world->world.addNamedNpc("Obstacle", 1, 0, TileCoord{20, 20});
        o.change(*character);
        EXPECT_EQ(askAttribute(character, "isobstacle"), o.obstacle);
        EXPECT_EQ(askAttribute(character, "isvisible"), o.visible);
        // Converting to std::string compares the text; two plain character pointers would compare
        // addresses.
        EXPECT_EQ(askAttribute(character, "istransporting"), o.name == std::string("in transport") ? 1 : 0);
        // Clears tile 20,20 before the next row places its character there.
        world->world.npcs->remove(character);
    }
}

// lockAsNpc yields a character only if the element still exists and is an NPC. Effects, expired
// elements and empty pointers all give nullptr, so one null check covers every case.
TEST_F(NpcAttributeTableTest, WeakElementsLockOnlyAsLiveCharacters)
{
    std::weak_ptr<GameElement> element = brin;
    EXPECT_EQ(lockAsNpc(element), brin);
    element = hero;
    EXPECT_EQ(lockAsNpc(element), hero);
    element = summonByBrin;
    EXPECT_EQ(lockAsNpc(element), nullptr);
    {
        // The only owner goes out of scope at the closing brace, which leaves the weak pointer
        // expired.
        auto passing = std::make_shared<NPC>();
        element = passing;
    }
    EXPECT_EQ(lockAsNpc(element), nullptr);
    EXPECT_EQ(lockAsNpc({}), nullptr);

    EXPECT_TRUE(isNpcVisibleNow(*brin));
    brin->isWithdrawn = true;  // the hidden flag is the callers' own test
    EXPECT_TRUE(isNpcVisibleNow(*brin));
    brin->specialStateRemaining = 3;
    EXPECT_FALSE(isNpcVisibleNow(*brin));
    // Ends the invisibility first, so that the missing presence alone explains the last result.
    brin->specialStateRemaining = 0;
    brin->isPresent = false;
    EXPECT_FALSE(isNpcVisibleNow(*brin));
}

// Without a game world the keys that read it still answer, with the values
// a world without a player, AI switch or inventory gives.
TEST(NpcAttributeTableWithoutWorldTest, WorldKeysStillAnswer)
{
    // A world left behind by an earlier test would supply the answers instead, so the test stops
    // if one exists.
    ASSERT_EQ(GameManager::getInstance(), nullptr);
    auto character = std::make_shared<NPC>();
    character->Kind = 1;
    character->Relation = 1;
    character->equipmentBonus.LifeMax = 40;
    struct Case {
        const char* key;
        std::int64_t expected;
    };
    // With no world, globalaidisabled and aienabled are both 0, so neither may be derived by
    // negating the other here. The relation in force is the stored 1, since no player can control
    // the character, and the equipment key reads the character's own bonus of 40.
    const Case cases[] = {
        {"canseeplayer", 0}, {"globalaidisabled", 0}, {"isglobalaidisabled", 0}, {"isaidisabled", 0},
        {"npcaidisabled", 0}, {"aienabled", 0}, {"iscontrolledbyplayer", 0}, {"controledmagicsprite", 0},
        {"runtimerelation", 1}, {"isruntimefighterfriend", 0}, {"equipmentlifemax", 40}, {"exists", 1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(askAttribute(character, c.key), c.expected) << c.key;
    // The character's own switch is enough to disable its AI, even with no global one to read.
    character->IsAIDisabled = true;
    EXPECT_EQ(askAttribute(character, "isaidisabled"), 1);
}

}  // namespace
