/*
 * Writes item files into temporary pack and save folders, then loads and saves Goods through them
 * and compares the fields, the text on disk and the set of files. A read tries the current save
 * folder first and falls back to the pack; a write goes to the save folder. Most tests load over
 * an item that is already full, so a value the loader fails to reset shows up. The cases that must
 * fail also check that nothing on disk has changed. The hook for the replace step is shared state,
 * which the fixture clears after each test.
 */
#include "GoodsFixtures.h"
#include "SaveFolderFixture.h"

#include "platform/files/writing/AtomicReplace.h"
#include "save/folders/SaveRoot.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>

namespace {

using GoodsFixtures::goodsFileText;

// Every field with a value of its own, none of them a default.
Goods everyFieldSet()
{
    Goods g;
    g.name = "Blade";
    g.kind = 1;
    g.intro = "An old blade";
    g.effect = "Cuts";
    g.image = "blade.asf";
    g.icon = "blade-icon.asf";
    g.part = "Hand";
    g.script = "blade.lua";
    // The numbers from here on differ from field to field, so two keys swapped in reading or
    // writing cannot cancel out.
    g.cost = 1001;
    g.explicitSellPrice = 1002;
    g.effectType = 3;
    g.specialEffect = 4;
    g.specialEffectValue = 5;
    g.fighterFriendHasDrugEffect = 6;
    g.followPartnerHasDrugEffect = 7;
    g.coldMilliSeconds = 5000000000;  // beyond 32 bits
    // The second name holds a space, which the list must keep when it is split at its commas.
    g.users = {"Ann", "Bo b"};
    g.minUserLevel = 8;
    g.sex = 9;
    g.changeMoveSpeedPercent = -10;
    g.addMagicEffectPercent = 11;
    g.addMagicEffectAmount = 12;
    g.addMagicEffectName = "fire";
    g.addMagicEffectType = "burn";
    g.noNeedToEquip = 13;
    g.magicName = "Flame";
    g.magicIniWhenUse = "use.ini";
    g.replaceMagic = "replace.ini";
    g.useReplaceMagic = "usereplace.ini";
    g.flyIni = "fly.ini";
    g.flyIni2 = "fly2.ini";
    g.magicToUseWhenBeAttacked = "counter.ini";
    g.magicDirectionWhenBeAttacked = 14;
    g.lifeMax = 15;
    g.thewMax = 16;
    g.manaMax = 17;
    g.life = 18;
    g.thew = 19;
    g.mana = 20;
    g.attack = 21;
    g.attack2 = 22;
    g.attack3 = 23;
    g.defend = 24;
    g.defend2 = 25;
    g.defend3 = 26;
    // The smallest 32-bit value, written as a subtraction because 2147483648 alone does not fit an
    // int.
    g.evade = -2147483647 - 1;
    return g;
}

// Compares what comes from the keys. Whether the item is valid and which file name it carries
// differ by test, so the callers check those themselves.
void expectSameFields(const Goods& a, const Goods& b)
{
    EXPECT_EQ(a.name, b.name);
    EXPECT_EQ(a.kind, b.kind);
    EXPECT_EQ(a.intro, b.intro);
    EXPECT_EQ(a.effect, b.effect);
    EXPECT_EQ(a.image, b.image);
    EXPECT_EQ(a.icon, b.icon);
    EXPECT_EQ(a.part, b.part);
    EXPECT_EQ(a.script, b.script);
    EXPECT_EQ(a.cost, b.cost);
    EXPECT_EQ(a.explicitSellPrice, b.explicitSellPrice);
    EXPECT_EQ(a.effectType, b.effectType);
    EXPECT_EQ(a.specialEffect, b.specialEffect);
    EXPECT_EQ(a.specialEffectValue, b.specialEffectValue);
    EXPECT_EQ(a.fighterFriendHasDrugEffect, b.fighterFriendHasDrugEffect);
    EXPECT_EQ(a.followPartnerHasDrugEffect, b.followPartnerHasDrugEffect);
    EXPECT_EQ(a.users, b.users);
    EXPECT_EQ(a.minUserLevel, b.minUserLevel);
    EXPECT_EQ(a.sex, b.sex);
    EXPECT_EQ(a.changeMoveSpeedPercent, b.changeMoveSpeedPercent);
    EXPECT_EQ(a.addMagicEffectPercent, b.addMagicEffectPercent);
    EXPECT_EQ(a.addMagicEffectAmount, b.addMagicEffectAmount);
    EXPECT_EQ(a.addMagicEffectName, b.addMagicEffectName);
    EXPECT_EQ(a.addMagicEffectType, b.addMagicEffectType);
    EXPECT_EQ(a.noNeedToEquip, b.noNeedToEquip);
    EXPECT_EQ(a.magicName, b.magicName);
    EXPECT_EQ(a.magicIniWhenUse, b.magicIniWhenUse);
    EXPECT_EQ(a.replaceMagic, b.replaceMagic);
    EXPECT_EQ(a.useReplaceMagic, b.useReplaceMagic);
    EXPECT_EQ(a.flyIni, b.flyIni);
    EXPECT_EQ(a.flyIni2, b.flyIni2);
    EXPECT_EQ(a.magicToUseWhenBeAttacked, b.magicToUseWhenBeAttacked);
    EXPECT_EQ(a.magicDirectionWhenBeAttacked, b.magicDirectionWhenBeAttacked);
    EXPECT_EQ(a.lifeMax, b.lifeMax);
    EXPECT_EQ(a.thewMax, b.thewMax);
    EXPECT_EQ(a.manaMax, b.manaMax);
    EXPECT_EQ(a.life, b.life);
    EXPECT_EQ(a.thew, b.thew);
    EXPECT_EQ(a.mana, b.mana);
    EXPECT_EQ(a.attack, b.attack);
    EXPECT_EQ(a.attack2, b.attack2);
    EXPECT_EQ(a.attack3, b.attack3);
    EXPECT_EQ(a.defend, b.defend);
    EXPECT_EQ(a.defend2, b.defend2);
    EXPECT_EQ(a.defend3, b.defend3);
    EXPECT_EQ(a.evade, b.evade);
    // The full item has no random attributes. In a round trip, these two lines therefore show that
    // no plain value was mistaken for a range or a choice.
    EXPECT_EQ(a.randomNumberAttributes, b.randomNumberAttributes);
    EXPECT_EQ(a.randomTextAttributes, b.randomTextAttributes);
}

// Collects the paths of files and folders alike, so a folder created on the way to a failed write
// is noticed too. Contents are not compared.
std::set<std::string> filesBelow(const std::filesystem::path& root)
{
    std::set<std::string> files;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(root))
        files.insert(entry.path().string());
    return files;
}

class GoodsFileTest : public TestSupport::SaveFolderFixture {
protected:
    void TearDown() override
    {
        // The hook is set through a free function and outlives the test object. Left in place, it
        // would make the writes of later tests fail.
        setAtomicReplaceHookForTesting({});
        SaveFolderFixture::TearDown();
    }

    static Goods load(std::string_view name)
    {
        // Loading starts from an item with every field filled, so anything the loader leaves
        // behind differs from the defaults.
        Goods goods = everyFieldSet();
        goods.loadFromIni(name);
        return goods;
    }

    // A failed load resets the fields to their defaults but keeps the requested file name, so the
    // item can still tell what it was meant to be.
    static void expectInvalidDefaults(const Goods& goods, std::string_view name)
    {
        EXPECT_FALSE(goods.valid) << name;
        EXPECT_EQ(goods.fileName, name);
        Goods defaults;
        defaults.fileName = std::string(name);
        expectSameFields(goods, defaults);
    }
};

TEST_F(GoodsFileTest, ReadsTheSaveFolderBeforeThePack)
{
    writePack("ini/goods/sword.ini", goodsFileText({{"Name", "Pack"}}));
    writeSave("game/sword.ini", goodsFileText({{"Name", "Saved"}}));
    Goods goods = load("sword.ini");
    EXPECT_TRUE(goods.valid);
    EXPECT_EQ(goods.name, "Saved");
    EXPECT_EQ(goods.fileName, "sword.ini");

    // An empty file in the save folder does not hide the pack's.
    writeSave("game/sword.ini", "");
    goods = load("sword.ini");
    EXPECT_TRUE(goods.valid);
    EXPECT_EQ(goods.name, "Pack");

    // Folder parts and either separator reach both places.
    writePack("ini/goods/arms/axe.ini", goodsFileText({{"Name", "Axe"}}));
    EXPECT_EQ(load("arms\\axe.ini").name, "Axe");
    EXPECT_EQ(load("arms/axe.ini").name, "Axe");
}

TEST_F(GoodsFileTest, ScopedSaveRootRedirectsReadsAndWrites)
{
    writeSave("rpg3/ring.ini", goodsFileText({{"Name", "Slot three"}}));
    writeSave("game/ring.ini", goodsFileText({{"Name", "Live game"}}));
    {
        // The redirection lasts as long as this object. The load after the closing brace reads the
        // live game's file again, which shows that the old root came back.
        SaveFileManager::ScopedSaveRoot scope("save\\rpg3\\");
        // Stops the test here if the redirection failed, since the write below would then go to
        // the live game's folder.
        ASSERT_TRUE(scope.isActive());
        EXPECT_EQ(load("ring.ini").name, "Slot three");
        Goods written;
        written.name = "New";
        ASSERT_TRUE(written.saveToIni("new.ini"));
    }
    EXPECT_TRUE(saveExists("rpg3/new.ini"));
    EXPECT_FALSE(saveExists("game/new.ini"));
    EXPECT_EQ(load("ring.ini").name, "Live game");
}

TEST_F(GoodsFileTest, EveryKeyRoundTrips)
{
    const Goods original = everyFieldSet();
    ASSERT_TRUE(original.saveToIni("arms\\blade.ini"));
    const Goods loaded = load("arms\\blade.ini");
    EXPECT_TRUE(loaded.valid);
    // The item keeps the name as it was given, with its backslash, although the file itself lies
    // at game/arms/blade.ini.
    EXPECT_EQ(loaded.fileName, "arms\\blade.ini");
    expectSameFields(loaded, original);
    // Written with lower-case names, sorted.
    const std::string text = readSave("game/arms/blade.ini");
    // rfind with position 0 can match only at the start, so this checks how the text begins. It
    // also shows that the first key in sorted order comes right after the section line.
    EXPECT_EQ(text.rfind("[init]\r\naddmagiceffectamount=12\r\n", 0), 0u) << text;
    // The user names are joined by a comma without a space, and the space inside "Bo b" is kept.
    EXPECT_NE(text.find("\r\nuser=Ann,Bo b\r\n"), std::string::npos);
    EXPECT_NE(text.find("\r\ncoldmilliseconds=5000000000\r\n"), std::string::npos);
}

TEST_F(GoodsFileTest, WritesEveryNumberAndOnlyNonEmptyTexts)
{
    Goods goods;
    // Random attributes belong to an item that has yet to be rolled and are not saved: the text
    // below has attack=0 and no flyini key, and loading it again finds none.
    goods.randomNumberAttributes["Attack"] = "1>2";
    goods.randomTextAttributes["FlyIni"] = "a,b";
    ASSERT_TRUE(goods.saveToIni("plain.ini"));
    // Two defaults are not zero, kind=2 and specialeffectvalue=1. The section ends with an empty
    // line.
    EXPECT_EQ(readSave("game/plain.ini"),
              "[init]\r\n"
              "addmagiceffectamount=0\r\naddmagiceffectpercent=0\r\nattack=0\r\nattack2=0\r\nattack3=0\r\n"
              "changemovespeedpercent=0\r\ncoldmilliseconds=0\r\ncost=0\r\ndefend=0\r\ndefend2=0\r\n"
              "defend3=0\r\neffecttype=0\r\nevade=0\r\nfighterfriendhasdrugeffect=0\r\n"
              "followpartnerhasdrugeffect=0\r\nkind=2\r\nlife=0\r\nlifemax=0\r\n"
              "magicdirectionwhenbeattacked=0\r\nmana=0\r\nmanamax=0\r\nminuserlevel=0\r\n"
              "noneedtoequip=0\r\nsellprice=0\r\nsex=0\r\nspecialeffect=0\r\nspecialeffectvalue=1\r\n"
              "thew=0\r\nthewmax=0\r\n\r\n");
    EXPECT_FALSE(load("plain.ini").hasRandomAttributes());
    EXPECT_FALSE(Goods().saveToIni(""));
}

TEST_F(GoodsFileTest, UnreadableFilesLeaveTheItemInvalid)
{
    // One line that is no pair spoils the whole file: the name read before it must not survive in
    // the item.
    writePack("ini/goods/broken.ini", "[Init]\r\nName=Half\r\nno pair here\r\n");
    writePack("ini/goods/empty.ini", "");
    // Padding in comment lines keeps the text valid apart from its size.
    const std::string head = goodsFileText({{"Name", "Big"}});
    // The filler is the limit less the head and the two bytes of the line end, so the text is
    // exactly kGoodsFileLimit bytes long. One more ";" makes it too big, while the limit itself is
    // still accepted.
    const std::string atLimit = head + std::string(kGoodsFileLimit - head.size() - 2, ';') + "\r\n";
    writePack("ini/goods/limit.ini", atLimit);
    writePack("ini/goods/big.ini", atLimit + ";");
    // The oversized file lies in both places, so falling back from the save folder to the pack
    // does not help.
    writeSave("game/big.ini", atLimit + ";");

    for (const char* name : {"missing.ini", "broken.ini", "empty.ini", "big.ini"})
        expectInvalidDefaults(load(name), name);
    const Goods limit = load("limit.ini");
    EXPECT_TRUE(limit.valid);
    EXPECT_EQ(limit.name, "Big");
}

TEST_F(GoodsFileTest, RefusedNamesTouchNothing)
{
    // Files that the names would reach if they were joined to a folder.
    writePack("x.ini", goodsFileText({{"Name", "Outside"}}));
    writePack("ini/goods/a:b.ini", goodsFileText({{"Name", "Colon"}}));
    writePack("ini/goods/con.ini", goodsFileText({{"Name", "Device"}}));
    // Taken after the files are planted, so any later difference comes from the loads and saves
    // below.
    const std::set<std::string> before = filesBelow(dir.path());

    for (const char* name : {"..\\..\\x.ini", "a:b.ini", "con.ini", "a/./../b.ini"}) {
        const std::string log = capturedLog([&] { expectInvalidDefaults(load(name), name); });
        // A refused name and a missing file leave the same invalid item. The log line is what
        // proves that the name was turned away and not just looked up in vain.
        EXPECT_NE(log.find("Goods: refused the goods file name"), std::string::npos) << name;
        EXPECT_FALSE(everyFieldSet().saveToIni(name)) << name;
    }
    EXPECT_EQ(filesBelow(dir.path()), before);
}

TEST_F(GoodsFileTest, FailedWriteKeepsTheOldFile)
{
    writeSave("game/keep.ini", "old bytes");
    // A hook that returns false makes the replace step fail. The old bytes must survive, so the
    // target may not be opened for writing before that step.
    setAtomicReplaceHookForTesting([] { return false; });
    EXPECT_FALSE(everyFieldSet().saveToIni("keep.ini"));
    EXPECT_EQ(readSave("game/keep.ini"), "old bytes");
}

// A rolled name keeps its form even when no file may have it; saving it
// then fails and writes nothing.
TEST_F(GoodsFileTest, RolledNameThatTheFileLayerRefusesIsNotWritten)
{
    Goods source;
    source.fileName = "sword";
    source.randomTextAttributes["FlyIni"] = "a.,b";
    Goods instance;
    // This roller returns the lower bound each time, which picks the first choice, "a.". The
    // instance's name is then "sword" + "FlyIni" + "a.", and its final dot is what the file layer
    // refuses.
    instance.makeRandomInstance(source, [](std::int64_t lo, std::int64_t) { return lo; });
    ASSERT_EQ(instance.fileName, "swordFlyInia.");
    const std::set<std::string> before = filesBelow(dir.path());
    EXPECT_FALSE(instance.saveToIni(instance.fileName));
    EXPECT_EQ(filesBelow(dir.path()), before);
}

}  // namespace
