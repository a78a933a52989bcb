// GetGoodsState as scripts call it: every key and alias of the goods
// attribute table on a goods file whose fields all differ, the effect code
// row by row, the has-flags one text key at a time, key normalisation, and
// the definition read from the pack rather than from the inventory.
#include "GoodsCommandFixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace GoodsCommandTest {
namespace {

// Checks what getgoodsstate stores in a script variable for a goods file, a key and a variable
// name. Tests write a goods file into the pack, ask through state(), which runs the real script
// command, and compare the integer left in "answer". Tables of rows cover field lookups, has-flags
// and the effect code, and single checks cover prices, key spelling, absent files and the split
// between file and inventory. Several tests rewrite one file name between questions, so they
// depend on each call seeing the file as it is now.
class GoodsStateCommandTest : public GoodsCommandsTest {
protected:
    // GetGoodsState(file, key) as the script sees it afterwards.
    std::int32_t state(const std::string& file, const std::string& key)
    {
        // The marker is a value no test expects, so a command that stores nothing shows up as
        // -12345 and cannot pass for an answer of 0 or for the previous one.
        variables().setInt("answer", -12345);
        // File and key are pasted into single-quoted Lua literals, so a quote in either would
        // break the chunk, and a backslash escape is decoded by Lua before the command sees the
        // key.
        run("getgoodsstate('" + file + "', '" + key + "', 'answer')");
        return variables().getInt("answer");
    }
};

// Every number differs from every other, so a row that reads a neighbour's
// field gives a wrong answer. The equipment formula prices it (no Cost):
// (40 x 1225 + 20 x 7329 + 2 x 1213 + 3 x 1214 + 2 x 1215) x 2 for its
// effect = 408156.
std::vector<std::string> distinctFieldLines()
{
    // Part=Hand with Kind=1 and EffectType=2 gives effect code 5, which keeps "theeffecttype"
    // apart from the raw "effecttype" of 2. Cost is left out on purpose: "cost" must then read 0
    // while "costraw" reads the computed price. A new field needs a number not used yet.
    return {"Name=Full",
            "Intro=Every field differs",
            "Kind=1",
            "Part=Hand",
            "EffectType=2",
            "SellPrice=1111",
            "SpecialEffect=1201",
            "SpecialEffectValue=1202",
            "FighterFriendHasDrugEffect=1203",
            "FollowPartnerHasDrugEffect=1204",
            "ColdMilliSeconds=1205",
            "User=Ann,Bo,Cy",
            "MinUserLevel=1206",
            "Sex=1207",
            "ChangeMoveSpeedPercent=1208",
            "AddMagicEffectPercent=1209",
            "AddMagicEffectAmount=1210",
            "NoNeedToEquip=-1211",
            "MagicDirectionWhenBeAttacked=1212",
            "LifeMax=1213",
            "ThewMax=1214",
            "ManaMax=1215",
            "Life=1216",
            "Thew=1217",
            "Mana=1218",
            "Attack=1219",
            "Attack2=1220",
            "Attack3=1221",
            "Defend=1222",
            "Defend2=1223",
            "Defend3=1224",
            "Evade=1225"};
}

// Aliases sit next to each other with the same expected value, such as "defend" and "defence" at
// 1222. The three user names give a "usercount" of 3, and NoNeedToEquip is negative to show that
// the sign survives. When a key is added to the attribute table, add its row here along with its
// field above.
TEST_F(GoodsStateCommandTest, EveryKeyAndAliasReadsItsOwnField)
{
    writeGoods("full.ini", distinctFieldLines());
    const struct {
        const char* key;
        std::int32_t value;
    } rows[] = {
        {"exists", 1},
        {"isok", 1},
        {"loadsucceeded", 1},
        {"filename", 1},
        {"hasfilename", 1},
        {"sourcefilename", 1},
        {"hasinifile", 1},
        {"hasrandattr", 0},
        {"hasrandomattributes", 0},
        {"theeffecttype", 5},
        {"goodseffecttype", 5},
        {"goodeffecttype", 5},
        {"effecttype", 2},
        {"raweffecttype", 2},
        {"costraw", 408156},
        {"rawcost", 408156},
        {"buyprice", 408156},
        {"sellpriceactual", 1111},
        {"recycleprice", 1111},
        {"issellpricesetted", 1},
        {"hasexplicitsellprice", 1},
        {"kind", 1},
        {"cost", 0},
        {"sellprice", 1111},
        {"specialeffect", 1201},
        {"specialeffectvalue", 1202},
        {"fighterfriendhasdrugeffect", 1203},
        {"followpartnerhasdrugeffect", 1204},
        {"coldmilliseconds", 1205},
        {"usercount", 3},
        {"allowedusercount", 3},
        {"minuserlevel", 1206},
        {"sex", 1207},
        {"changemovespeedpercent", 1208},
        {"addmagiceffectpercent", 1209},
        {"addmagiceffectamount", 1210},
        {"noneedtoequip", -1211},
        {"magicdirectionwhenbeattacked", 1212},
        {"lifemax", 1213},
        {"thewmax", 1214},
        {"manamax", 1215},
        {"life", 1216},
        {"thew", 1217},
        {"mana", 1218},
        {"attack", 1219},
        {"attack2", 1220},
        {"attack3", 1221},
        {"defend", 1222},
        {"defence", 1222},
        {"defend2", 1223},
        {"defence2", 1223},
        {"defend3", 1224},
        {"defence3", 1224},
        {"evade", 1225},
        {"hasscript", 0},
        {"haspart", 1},
    };
    // The key is streamed into the failure text because every row fails on this same line.
    for (const auto& row : rows)
        EXPECT_EQ(state("full.ini", row.key), row.value) << row.key;
}

TEST_F(GoodsStateCommandTest, PricesOfAGoodsWithACost)
{
    // Life would feed the price formula, but an explicit Cost wins, so all three price keys answer
    // 500.
    writeGoods("priced.ini", {"Name=Priced", "Kind=0", "Cost=500", "Life=7"});
    EXPECT_EQ(state("priced.ini", "cost"), 500);
    EXPECT_EQ(state("priced.ini", "costraw"), 500);
    EXPECT_EQ(state("priced.ini", "buyprice"), 500);
    // Without its own sell price it sells for half its value.
    EXPECT_EQ(state("priced.ini", "sellpriceactual"), 250);
    // The raw field stays 0 although the goods sells for 250; "issellpricesetted" is what tells a
    // script that the 250 was derived.
    EXPECT_EQ(state("priced.ini", "sellprice"), 0);
    EXPECT_EQ(state("priced.ini", "issellpricesetted"), 0);
    EXPECT_EQ(state("priced.ini", "usercount"), 0);
    // The default of a key the file leaves out.
    EXPECT_EQ(state("priced.ini", "specialeffectvalue"), 1);
}

TEST_F(GoodsStateCommandTest, EachHasFlagFollowsItsOwnTextKey)
{
    const struct {
        const char* key;   // the goods file key
        const char* flag;  // the state key
    } texts[] = {
        {"Script", "hasscript"},
        {"Part", "haspart"},
        {"MagicName", "hasmagicname"},
        {"MagicIniWhenUse", "hasmagiciniwhenuse"},
        {"ReplaceMagic", "hasreplacemagic"},
        {"UseReplaceMagic", "hasusereplacemagic"},
        {"FlyIni", "hasflyini"},
        {"FlyIni2", "hasflyini2"},
        {"MagicToUseWhenBeAttacked", "hasmagictousewhenbeattacked"},
        {"AddMagicEffectName", "hasaddmagiceffectname"},
        {"AddMagicEffectType", "hasaddmagiceffecttype"},
    };
    for (const auto& set : texts) {
        // Each round overwrites the file with one text key set, then asks all eleven flags, so a
        // flag wired to a neighbour's key fails twice: once where it should be 1 and once where it
        // should be 0. For Part, "x.ini" names no real body part, yet the flag is still 1, since
        // it only reports that text is present.
        writeGoods("flag.ini", {"Name=Flag", "Kind=1", std::string(set.key) + "=x.ini"});
        // The comparison is by address, which works only because both loops take references into
        // the same array; iterating by value would make every expectation 0.
        for (const auto& asked : texts)
            EXPECT_EQ(state("flag.ini", asked.flag), &asked == &set ? 1 : 0) << set.key << " set, " << asked.flag;
    }
}

TEST_F(GoodsStateCommandTest, TheEffectCodeComesFromKindEffectTypeAndPart)
{
    // Kind 0 ignores the part: effect types 1, 2 and 3 give 4, 6 and 8. Kind 1 needs a matching
    // pair: type 1 gives 1 for Foot, 2 for Neck and 3 for Hand, while types 2 and 3 count only on
    // Hand, giving 5 and 7. Case and blanks around the part do not matter, and every other
    // combination here gives 0.
    const struct {
        std::int32_t kind;
        std::int32_t effectType;
        const char* part;
        std::int32_t code;
    } rows[] = {
        {0, 1, "", 4},      {0, 2, "Hand", 6},  {0, 3, "Foot", 8},   {0, 0, "", 0},       {0, 4, "", 0},
        {1, 1, "Foot", 1},  {1, 1, "Neck", 2},  {1, 1, "Hand", 3},   {1, 1, " HAND ", 3}, {1, 2, "hand", 5},
        {1, 3, "Hand", 7},  {1, 1, "Head", 0},  {1, 2, "Foot", 0},   {1, 3, "Neck", 0},   {1, 0, "Hand", 0},
        {1, 4, "Hand", 0},  {1, 1, "", 0},      {2, 1, "Hand", 0},   {2, 2, "", 0},
    };
    for (const auto& row : rows) {
        writeGoods("effect.ini", {"Name=Effect", "Kind=" + std::to_string(row.kind),
                                  "EffectType=" + std::to_string(row.effectType), std::string("Part=") + row.part});
        EXPECT_EQ(state("effect.ini", "theeffecttype"), row.code)
            << "kind " << row.kind << " effect " << row.effectType << " part '" << row.part << "'";
    }
}

TEST_F(GoodsStateCommandTest, KeysAreTrimmedAndLowerCasedAndUnknownOnesStoreZero)
{
    writeGoods("full.ini", distinctFieldLines());
    EXPECT_EQ(state("full.ini", " DEFENCE "), 1222);
    // The doubled backslashes leave the escapes for Lua to decode, so the key arrives with a real
    // tab in front and a newline behind, and both must be trimmed.
    EXPECT_EQ(state("full.ini", "\\tLifeMax\\n"), 1213);
    EXPECT_EQ(state("full.ini", "no such key"), 0);
    EXPECT_EQ(state("full.ini", ""), 0);
    EXPECT_EQ(state("full.ini", std::string(80, 'a')), 0);

    // An empty variable name stores nothing; fewer than three arguments do
    // nothing.
    variables().setInt("answer", 5);
    // Both calls would store 1219 if they ran through, so a value still at 5 shows that neither
    // wrote to the variable.
    run("getgoodsstate('full.ini', 'attack', '') getgoodsstate('full.ini', 'attack')");
    EXPECT_EQ(variables().getInt("answer"), 5);
    EXPECT_FALSE(variables().has(""));
}

TEST_F(GoodsStateCommandTest, MissingAndBareFilesReadAsNotExisting)
{
    // "filename" only reports that a name was given, so it is 1 even for a missing file and 0 for
    // the empty name. A missing file answers kind 2, not 0, so a script must ask "exists" before
    // it relies on other fields.
    EXPECT_EQ(state("missing.ini", "exists"), 0);
    EXPECT_EQ(state("missing.ini", "filename"), 1);
    EXPECT_EQ(state("missing.ini", "kind"), 2);
    EXPECT_EQ(state("", "filename"), 0);
    // Without a Name the goods counts as not existing, yet its other fields are still read.
    writeGoods("bare.ini", {"Kind=0", "Life=3"});
    EXPECT_EQ(state("bare.ini", "exists"), 0);
    EXPECT_EQ(state("bare.ini", "life"), 3);
    // The "1>5" form is a range to roll from, and one such attribute is enough to set both random
    // flags.
    writeGoods("rolled.ini", {"Name=Rolled", "Kind=1", "Part=Hand", "Attack=1>5"});
    EXPECT_EQ(state("rolled.ini", "hasrandattr"), 1);
    EXPECT_EQ(state("rolled.ini", "hasrandomattributes"), 1);
}

TEST_F(GoodsStateCommandTest, TheDefinitionIsReadFromTheFileNotFromTheInventory)
{
    put(0, "sword.ini", 1);
    // Changing the carried copy gives it a value the file does not have, so an answer of 12 can
    // only come from the definition.
    slot(0).goods->attack = 999;
    EXPECT_EQ(state("sword.ini", "attack"), 12);
    writeGoods("sword.ini", {"Name=Sword", "Kind=1", "Part=Hand", "Attack=44"});
    EXPECT_EQ(state("sword.ini", "attack"), 44);
    // Rewriting the file must not reach back into goods already held.
    EXPECT_EQ(slot(0).goods->attack, 999);
}

}  // namespace
}  // namespace GoodsCommandTest
