// The inventory file of a save: what the writer puts on disk byte for byte,
// what the reader accepts or refuses (keeping the inventory in use), the
// surplus equipped pieces of a saved file, and the list documents of
// partner files.
#include "InventoryFixture.h"

#include "platform/files/writing/AtomicReplace.h"
#include "platform/ini/INIReader.h"

#include <filesystem>

namespace InventoryTest {
namespace {

// The definitions are written for each test but no world is started, so a test that needs one
// calls startWorld itself.
class GoodsListFileTest : public InventoryFixture {
protected:
    void SetUp() override
    {
        InventoryFixture::SetUp();
        writeStandardGoods();
        writeGoods("helmet.ini", {{"Name", "Helmet"}, {"Kind", "1"}, {"Part", "Head"}});
    }
    void TearDown() override
    {
        // The hook is set through a free function and outlives a test object. Clearing it here,
        // even after a failed assertion, keeps later tests from inheriting a failing write.
        setAtomicReplaceHookForTesting({});
        InventoryFixture::TearDown();
    }
    // The default name is the file that list index 0 reads and writes.
    void writeList(std::string_view text, std::string_view name = "goods0.ini") const
    {
        writeSave("game/" + std::string(name), text);
    }
    std::string readList(std::string_view name = "goods0.ini") const { return readSave("game/" + std::string(name)); }
};

TEST_F(GoodsListFileTest, SavesFilledSlotsByIndexPlusOne)
{
    startWorld();
    put(0, "Potion.ini", 2);
    put(81, "herb.ini", 1);
    put(86, "sword.ini", 1);
    // A name without pieces is not a filled slot.
    inventory().slots()[5].iniFile = "ghost.ini";
    ASSERT_TRUE(inventory().saveList(0));
    // Section numbers are slot index plus one: 0, 81 and 86 become 1, 82 and 87. The head comes
    // last because it carries the number of sections written, and the name keeps the spelling it
    // has in the slot.
    EXPECT_EQ(readList(), "[1]\r\ninifile=Potion.ini\r\nnumber=2\r\n\r\n"
                          "[82]\r\ninifile=herb.ini\r\nnumber=1\r\n\r\n"
                          "[87]\r\ninifile=sword.ini\r\nnumber=1\r\n\r\n"
                          "[head]\r\ncount=3\r\n\r\n");

    GoodsManager empty;
    // Index -1 selects the file without a number. An empty inventory still writes its head, which
    // the reader insists on.
    ASSERT_TRUE(empty.saveList(-1));
    EXPECT_EQ(readList("goods.ini"), "[head]\r\ncount=0\r\n\r\n");
}

TEST_F(GoodsListFileTest, FailedWriteKeepsTheOldFile)
{
    writeList("[Head]\r\nCount=0\r\n");
    put(0, "potion.ini", 1);
    // The hook makes the replacing step fail. The old text uses other capitals than the writer
    // does, so even a rewritten empty list would be noticed.
    setAtomicReplaceHookForTesting([] { return false; });
    EXPECT_FALSE(inventory().saveList(0));
    EXPECT_EQ(readList(), "[Head]\r\nCount=0\r\n");
}

// Count only marks a complete head: the sections are read whatever it says,
// and sections beyond the slots are ignored.
TEST_F(GoodsListFileTest, LoadsEverySlotSectionAndClearsCooldowns)
{
    startWorld();
    put(3, "herb.ini", 9);
    inventory().slots()[3].cooldown = 500;
    // The text covers several limits at once: keys in any case, a number too large for 32 bits, a
    // section with no pieces, and section 92, which would be slot 91, one past the end.
    writeList("[Head]\r\nCount=0\r\n[1]\r\nIniFile=potion.ini\r\nNumber=4\r\n"
              "[5]\r\nINIFILE=Herb.ini\r\nNUMBER=99999999999\r\n[6]\r\nIniFile=potion.ini\r\nNumber=0\r\n"
              "[92]\r\nIniFile=potion.ini\r\nNumber=1\r\n");
    std::string message = "before";
    ASSERT_TRUE(inventory().loadList(0, &message));
    EXPECT_EQ(message, "");
    EXPECT_EQ(fileAt(0), "potion.ini");
    EXPECT_EQ(countAt(0), 4);
    ASSERT_TRUE(inventory().slots()[0].goods);
    EXPECT_EQ(inventory().slots()[0].goods->name, "Potion");
    EXPECT_EQ(fileAt(4), "Herb.ini");
    // 99999999999 is held at the largest 32-bit value instead of wrapping.
    EXPECT_EQ(countAt(4), 2147483647);
    // The herbs held before are gone although the file says nothing about slot 3: loading replaces
    // the inventory and does not merge into it.
    EXPECT_TRUE(inventory().slots()[3].isEmpty());
    EXPECT_TRUE(inventory().slots()[5].isEmpty());
    EXPECT_EQ(inventory().slots().size(), 91u);
    for (const GoodsSlot& slot : inventory().slots())
        EXPECT_EQ(slot.cooldown, 0u);
}

TEST_F(GoodsListFileTest, MissingFileGivesAnEmptyInventory)
{
    startWorld();
    put(0, "potion.ini", 1);
    // Grants from the old goods are planted here because loading must drop them together with
    // those goods.
    player->goodsMagicGrants["a.ini"] = 1;
    player->goodsMagicGrantsTaken = true;
    // No goods2.ini was written. A missing file counts as success with nothing carried, unlike a
    // damaged one.
    ASSERT_TRUE(inventory().loadList(2));
    // All 81 bag slots and 3 quick-use slots are free.
    EXPECT_EQ(inventory().freeSlotCount(), 84);
    EXPECT_TRUE(player->goodsMagicGrants.empty());
    EXPECT_FALSE(player->goodsMagicGrantsTaken);
    EXPECT_GE(player->vitalClamps, 1);
}

struct RefusedList {
    std::string name;
    std::string text;
    std::string message;
};

TEST_F(GoodsListFileTest, RefusedFilesKeepTheInventory)
{
    const std::string unreadable = "物品数据文件无法读取或格式错误：goods0.ini";
    // The NUL case passes its length of 18, since otherwise the text would end before the NUL
    // byte. In the last case the head takes 17 bytes and the semicolons fill up to 16 MiB + 1, so
    // a harmless comment line makes the file one byte too large.
    const std::vector<RefusedList> cases = {
        {"negative count", "[Head]\r\nCount=-1\r\n[1]\r\nIniFile=herb.ini\r\nNumber=1\r\n", "物品数据数量无效：goods0.ini"},
        {"no count", "[Head]\r\nMap=a.map\r\n[1]\r\nIniFile=herb.ini\r\nNumber=1\r\n", "物品数据数量无效：goods0.ini"},
        {"text count", "[Head]\r\nCount=many\r\n", "物品数据数量无效：goods0.ini"},
        {"no head", "[1]\r\nIniFile=herb.ini\r\nNumber=1\r\n", "物品数据缺少 [Head]：goods0.ini"},
        {"NUL byte", std::string("[Head]\r\nCount=0\r\n\0", 18), unreadable},
        {"empty", "", unreadable},
        {"bad INI", "[Head]\r\nCount=1\r\nno pair here\r\n", unreadable},
        {"too large", "[Head]\r\nCount=0\r\n" + std::string(16 * 1024 * 1024 + 1 - 17, ';'), unreadable},
    };
    put(3, "potion.ini", 2);
    // Holding the definition keeps its address from being reused, so an equal pointer later proves
    // that the slot was not rebuilt.
    const std::shared_ptr<Goods> kept = inventory().slots()[3].goods;
    for (const RefusedList& refused : cases) {
        writeList(refused.text);
        std::string message;
        EXPECT_FALSE(inventory().loadList(0, &message)) << refused.name;
        EXPECT_EQ(message, refused.message) << refused.name;
        EXPECT_EQ(inventory().slots()[3].goods, kept) << refused.name;
        EXPECT_EQ(countAt(3), 2) << refused.name;
        // Several of the refused texts describe herbs for section 1; finding them in slot 0 would
        // mean the file had been applied before it was checked.
        EXPECT_TRUE(inventory().slots()[0].isEmpty()) << refused.name;
    }
}

TEST_F(GoodsListFileTest, GoodsThatNoLongerLoadAreDropped)
{
    // Three entries cannot load: a missing file, a path leading out of the folder and a name with
    // a colon. The load still succeeds, and the herbs stay in slot 2 instead of moving up into the
    // gaps.
    writeList("[Head]\r\nCount=3\r\n[1]\r\nIniFile=gone.ini\r\nNumber=1\r\n"
              "[2]\r\nIniFile=..\\..\\x.ini\r\nNumber=1\r\n[3]\r\nIniFile=herb.ini\r\nNumber=2\r\n"
              "[4]\r\nIniFile=a:b.ini\r\nNumber=1\r\n");
    std::string log = capturedLog([&] { EXPECT_TRUE(inventory().loadList(0)); });
    EXPECT_NE(log.find("GoodsManager: ignored invalid saved goods gone.ini\n"), std::string::npos);
    EXPECT_NE(log.find("GoodsManager: ignored invalid saved goods ..\\..\\x.ini\n"), std::string::npos);
    EXPECT_TRUE(inventory().slots()[0].isEmpty());
    EXPECT_TRUE(inventory().slots()[1].isEmpty());
    EXPECT_NE(log.find("GoodsManager: ignored invalid saved goods a:b.ini\n"), std::string::npos);
    EXPECT_EQ(fileAt(2), "herb.ini");
    EXPECT_TRUE(inventory().slots()[3].isEmpty());
}

TEST_F(GoodsListFileTest, SurplusEquippedPiecesGoToTheBag)
{
    startWorld();
    // Section 89 is slot 88. One of the 3 swords stays worn and the other 2 go to the first free
    // bag slot.
    writeList("[Head]\r\nCount=1\r\n[89]\r\nIniFile=sword.ini\r\nNumber=3\r\n");
    ASSERT_TRUE(inventory().loadList(0));
    EXPECT_EQ(countAt(88), 1);
    EXPECT_EQ(fileAt(0), "sword.ini");
    EXPECT_EQ(countAt(0), 2);
    EXPECT_EQ(messages(), std::vector<std::string>{});
}

TEST_F(GoodsListFileTest, FullBagKeepsTheSurplusEquippedWithANotice)
{
    startWorld();
    std::string text = "[Head]\r\nCount=82\r\n[89]\r\nIniFile=sword.ini\r\nNumber=3\r\n";
    // Sections 1 to 81 are the whole bag, slots 0 to 80. The quick-use slots stay empty, yet the
    // surplus is not put there.
    for (int i = 1; i <= 81; ++i)
        text += "[" + std::to_string(i) + "]\r\nIniFile=herb.ini\r\nNumber=1\r\n";
    writeList(text);
    // One definition per slot: a shared one would let stacks change together.
    std::string log = capturedLog([&] { EXPECT_TRUE(inventory().loadList(0)); });
    EXPECT_NE(log.find("GoodsManager: equipment overflow retained until bag space is available\n"), std::string::npos);
    // Nothing is thrown away for lack of room: all 3 swords stay in the equipment slot and the
    // load still succeeds.
    EXPECT_EQ(countAt(88), 3);
    EXPECT_NE(inventory().slots()[0].goods, inventory().slots()[1].goods);
    EXPECT_EQ(messages(), std::vector<std::string>{"背包已满，多余装备将在腾出空间后自动归包"});
}

TEST_F(GoodsListFileTest, SavedListReadsBackTheSame)
{
    startWorld();
    put(0, "potion.ini", 7);
    put(82, "herb.ini", 1);
    put(84, "helmet.ini", 1);
    ASSERT_TRUE(inventory().saveList(0));
    // Emptying the slots between saving and loading means that whatever is found afterwards came
    // from the file.
    inventory().clearSlots();
    ASSERT_TRUE(inventory().loadList(0));
    EXPECT_EQ(countAt(0), 7);
    EXPECT_EQ(fileAt(82), "herb.ini");
    EXPECT_EQ(fileAt(84), "helmet.ini");
    // Two of the 84 free slots are taken, 0 and 82. The helmet in slot 84 does not count, as
    // equipment is not part of the free slots.
    EXPECT_EQ(inventory().freeSlotCount(), 82);
}

// The partner files keep their lists in documents; normalising one moves
// surplus equipped pieces onto bag stacks of the same file (or free bag
// sections) and never reads a definition.
TEST_F(GoodsListFileTest, NormalizingADocumentWritesBackOnlyFilledSlots)
{
    INIReader document = INIReader::fromText("[Head]\r\nCount=4\r\n"
                                             "[1]\r\nIniFile=Missing.ini\r\nNumber=2\r\n"
                                             "[2]\r\nIniFile=left.ini\r\nNumber=0\r\nNote=kept\r\n"
                                             "[4]\r\nIniFile=other.ini\r\nNumber=0\r\n"
                                             "[86]\r\nIniFile=missing.ini\r\nNumber=4\r\n"
                                             "[87]\r\nIniFile=coat.ini\r\nNumber=2\r\n");
    // The call needs only the document and no manager. Section 86 keeps 1 of its 4 pieces and the
    // other 3 join section 1, giving 2 + 3 = 5; the names match in spite of the different capital.
    EXPECT_TRUE(GoodsManager::normalizeListDocument(document));
    EXPECT_EQ(document.getInteger("1", "Number", 0), 5);
    EXPECT_EQ(document.getString("1", "IniFile", ""), "Missing.ini");
    EXPECT_EQ(document.getInteger("86", "Number", 0), 1);
    EXPECT_EQ(document.getInteger("87", "Number", 0), 1);
    // The coat's surplus took the first empty bag slot, whose section is
    // written anew; other empty sections stay as they were.
    EXPECT_EQ(document.getInteger("2", "Number", -1), 1);
    EXPECT_EQ(document.getString("2", "IniFile", ""), "coat.ini");
    // Keys the inventory does not use survive when a section is written anew.
    EXPECT_EQ(document.getString("2", "Note", ""), "kept");
    // An empty slot that had no section does not gain one.
    EXPECT_FALSE(document.hasSection("3"));
    EXPECT_EQ(document.getString("4", "IniFile", ""), "other.ini");
    EXPECT_EQ(document.getInteger("4", "Number", -1), 0);
    // The filled sections are now 1, 2, 86 and 87.
    EXPECT_EQ(document.getInteger("Head", "Count", 0), 4);
}

TEST_F(GoodsListFileTest, NormalizingAFullDocumentReportsTheSurplus)
{
    std::string text = "[Head]\r\nCount=82\r\n[85]\r\nIniFile=hat.ini\r\nNumber=3\r\n";
    // Each herb has a different file, so the hats in section 85 find neither a stack to join nor
    // an empty bag section.
    for (int i = 1; i <= 81; ++i)
        text += "[" + std::to_string(i) + "]\r\nIniFile=herb" + std::to_string(i) + ".ini\r\nNumber=1\r\n";
    INIReader document = INIReader::fromText(text.c_str());
    // False tells the caller that surplus remains. The hats are still 3, so nothing was moved
    // halfway.
    EXPECT_FALSE(GoodsManager::normalizeListDocument(document));
    EXPECT_EQ(document.getInteger("85", "Number", 0), 3);
    EXPECT_EQ(document.getInteger("1", "Number", 0), 1);
}

}  // namespace
}  // namespace InventoryTest
