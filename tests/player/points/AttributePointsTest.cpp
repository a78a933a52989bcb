/*
 * Checks how a character's attribute points are parsed, loaded and saved in point.ini, where each
 * character has a section named after its index. Loading is lenient: a bad value becomes zero by
 * itself, and an unreadable file gives zeros throughout. Saving is strict: it reads the existing
 * file first, replaces one section and keeps the others, and refuses when the old file cannot be
 * read or the new one would be too large. The file is looked up under the current save root, which
 * the tests switch.
 */
#include "SaveFolderFixture.h"

#include "player/points/AttributePoints.h"

#include "platform/files/writing/AtomicReplace.h"
#include "platform/ini/INIReader.h"
#include "save/folders/SaveRoot.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <limits>
#include <string>

namespace {

TEST(AttributePointValue, Forms)
{
    const std::pair<const char*, std::int32_t> accepted[] = {
        {"0", 0}, {"7", 7}, {"+7", 7}, {"-0", 0}, {"007", 7}, {"2147483647", 2147483647},
    };
    // The value must be a whole number from 0 to 2147483647 with at most one sign. 2147483648 is
    // one too many, and a minus sign is accepted only in front of zero.
    const char* refused[] = {"", "-3", "+", "-", "12abc", "0x10", "1.5", "2147483648", "-2147483648",
                             "99999999999999999999", "1 2", "++1"};
    for (const auto& [text, expected] : accepted) {
        const INIReader document = INIReader::fromText(("[s]\nk=" + std::string(text) + "\n").c_str());
        std::int32_t value = -1;
        EXPECT_TRUE(parsePointValue(document, "s", "k", value)) << text;
        EXPECT_EQ(value, expected) << text;
    }
    for (const char* text : refused) {
        INIReader document;
        // The text is set directly, so the refusal comes from the value parser and not from
        // reading a file.
        document.setString("s", "k", text);
        std::int32_t value = -1;
        EXPECT_FALSE(parsePointValue(document, "s", "k", value)) << text;
        // A refused value leaves the output untouched, so the caller's own default stays in place.
        EXPECT_EQ(value, -1) << text;
    }
    // An absent key reads as "0".
    std::int32_t value = -1;
    EXPECT_TRUE(parsePointValue(INIReader(), "s", "k", value));
    EXPECT_EQ(value, 0);
}

TEST(AttributePointValue, HasAnyValue)
{
    AttributePoints points;
    EXPECT_FALSE(points.hasAnyValue());
    // A negative number counts as a value; the test is for nonzero, not for positive.
    points.critDamagePoint = -1;
    EXPECT_TRUE(points.hasAnyValue());
    points = AttributePoints();
    // NaN is unequal to zero, so it counts as a value as well.
    points.critChanceBonus = std::numeric_limits<float>::quiet_NaN();
    EXPECT_TRUE(points.hasAnyValue());
    points = AttributePoints();
    points.critDamageBonus = 3;
    EXPECT_TRUE(points.hasAnyValue());
}

class AttributePointsTest : public TestSupport::SaveFolderFixture {
protected:
    void TearDown() override
    {
        // The hook is global, so it is cleared before the base class tears down; otherwise later
        // tests would fail to save.
        setAtomicReplaceHookForTesting({});
        SaveFolderFixture::TearDown();
    }

    static AttributePoints loaded(std::int32_t index, bool fromTemplate = false)
    {
        AttributePoints points;
        // These old values make it visible if a load leaves a field as it was.
        points.totalPoint = 99;
        points.critChanceBonus = 5.0f;
        loadAttributePoints(points, index, fromTemplate);
        return points;
    }
};

TEST_F(AttributePointsTest, LoadsTheCharactersSection)
{
    // Three of the values are unusual: "12abc" and "-3" are refused and "-0" is a plain zero. All
    // three load as 0 without harming their neighbours.
    writeSave("game/point.ini", "[Player2]\r\nTotalPoint=4\r\nLifePoint=12abc\r\nThewPoint=-0\r\nManaPoint=-3\r\n"
                                "AttackPoint=5\r\nEvadePoint=6\r\nDefendPoint=+7\r\nCritChancePoint=8\r\n"
                                "CritDamagePoint=9\r\nCritChanceBonus=12.5\r\nCritDamageBonus=10\r\n"
                                "[Player3]\r\nTotalPoint=1\r\n");
    const AttributePoints points = loaded(2);
    EXPECT_EQ(points.totalPoint, 4);
    EXPECT_EQ(points.lifePoint, 0);
    EXPECT_EQ(points.thewPoint, 0);
    EXPECT_EQ(points.manaPoint, 0);
    EXPECT_EQ(points.attackPoint, 5);
    EXPECT_EQ(points.evadePoint, 6);
    EXPECT_EQ(points.defendPoint, 7);
    EXPECT_EQ(points.critChancePoint, 8);
    EXPECT_EQ(points.critDamagePoint, 9);
    EXPECT_EQ(points.critChanceBonus, 12.5f);
    EXPECT_EQ(points.critDamageBonus, 10);
    EXPECT_EQ(loaded(3).totalPoint, 1);
    // The file has no section for character 4, so even the values set before the load are gone.
    EXPECT_FALSE(loaded(4).hasAnyValue());
}

TEST_F(AttributePointsTest, ChanceBonusIsHeldBetweenZeroAndHundred)
{
    // Finite values are clamped to the range, so 250 becomes 100 and -1 becomes 0. Infinity and
    // 1e300, which does not fit a float, become 0 and not 100.
    const std::pair<const char*, float> cases[] = {
        {"250", 100.0f}, {"-1", 0.0f}, {"nan", 0.0f}, {"inf", 0.0f}, {"1e300", 0.0f}, {"x", 0.0f}, {"99.5", 99.5f},
    };
    for (const auto& [text, expected] : cases) {
        writeSave("game/point.ini", std::string("[Player0]\r\nCritChanceBonus=") + text + "\r\n");
        EXPECT_EQ(loaded(0).critChanceBonus, expected) << text;
    }
}

TEST_F(AttributePointsTest, TemplateAndUnreadableFilesGiveZeros)
{
    writePack("ini/save/point.ini", "[Player0]\r\nTotalPoint=3\r\n");
    writeSave("game/point.ini", "[Player0]\r\nTotalPoint=8\r\n");
    // The flag selects the pack's file; without it the save's own file is read.
    EXPECT_EQ(loaded(0, true).totalPoint, 3);
    EXPECT_EQ(loaded(0).totalPoint, 8);

    const std::string head = "[Player0]\r\nTotalPoint=8\r\n";
    const std::string atLimit = head + std::string(kPointFileLimit - head.size() - 2, ';') + "\r\n";
    // An empty file, a NUL byte, a line that is no pair and one byte over the limit each make the
    // whole file unreadable, although its first section is fine in three of them.
    const std::string unreadable[] = {
        "", head + std::string(1, '\0'), "[Player0]\r\nTotalPoint=8\r\nbad\r\n",
        atLimit + ";",
    };
    for (const std::string& bytes : unreadable) {
        writeSave("game/point.ini", bytes);
        EXPECT_FALSE(loaded(0).hasAnyValue()) << bytes.size();
    }
    writeSave("game/point.ini", atLimit);
    // A file of exactly the limit is still read.
    EXPECT_EQ(loaded(0).totalPoint, 8);
    std::filesystem::remove(savePath("game/point.ini"));
    // The pack's file is still there with three points, so a missing save file does not fall back
    // to it.
    EXPECT_FALSE(loaded(0).hasAnyValue());
}

TEST_F(AttributePointsTest, SavesTheSectionAndKeepsTheOthers)
{
    writeSave("game/point.ini", "[Player1]\r\nTotalPoint=5\r\n[Player0]\r\nTotalPoint=1\r\nCritChanceBonus=3\r\n"
                                "CritDamageBonus=4\r\nOther=x\r\n");
    AttributePoints points;
    points.totalPoint = 2;
    points.lifePoint = -4;
    points.critDamagePoint = 6;
    ASSERT_TRUE(saveAttributePoints(points, 0));
    // Both bonuses are zero, so their old keys are removed, while zero points are written out. The
    // life points of -4 are saved as 0, the unknown key stays, and sections and keys come out
    // sorted in lower case.
    EXPECT_EQ(readSave("game/point.ini"),
              "[player0]\r\nattackpoint=0\r\ncritchancepoint=0\r\ncritdamagepoint=6\r\ndefendpoint=0\r\n"
              "evadepoint=0\r\nlifepoint=0\r\nmanapoint=0\r\nother=x\r\nthewpoint=0\r\ntotalpoint=2\r\n\r\n"
              "[player1]\r\ntotalpoint=5\r\n\r\n");

    points.critChanceBonus = 0.1f;
    points.critDamageBonus = -2;
    ASSERT_TRUE(saveAttributePoints(points, 0));
    const std::string text = readSave("game/point.ini");
    // Nine significant digits are enough to get the same float back, which is why 0.1 is written
    // in this form.
    EXPECT_NE(text.find("critchancebonus=0.100000001\r\n"), std::string::npos) << text;
    // Unlike the points, a negative damage bonus is written as it is.
    EXPECT_NE(text.find("critdamagebonus=-2\r\n"), std::string::npos) << text;
}

TEST_F(AttributePointsTest, RoundTripsUnderTheCurrentRoot)
{
    AttributePoints points;
    points.totalPoint = 1;
    points.lifePoint = 2;
    points.thewPoint = 3;
    points.manaPoint = 4;
    points.attackPoint = 5;
    points.evadePoint = 6;
    points.defendPoint = 7;
    points.critChancePoint = 8;
    // The largest 32-bit value must survive the round trip.
    points.critDamagePoint = 2147483647;
    points.critChanceBonus = 12.5f;
    points.critDamageBonus = 11;
    {
        // Within this block saves and loads go to save/rpg3; leaving it restores the former root.
        SaveFileManager::ScopedSaveRoot scope("save/rpg3");
        ASSERT_TRUE(saveAttributePoints(points, 7));
        const AttributePoints back = loaded(7);
        EXPECT_EQ(back.totalPoint, 1);
        EXPECT_EQ(back.lifePoint, 2);
        EXPECT_EQ(back.thewPoint, 3);
        EXPECT_EQ(back.manaPoint, 4);
        EXPECT_EQ(back.attackPoint, 5);
        EXPECT_EQ(back.evadePoint, 6);
        EXPECT_EQ(back.defendPoint, 7);
        EXPECT_EQ(back.critChancePoint, 8);
        EXPECT_EQ(back.critDamagePoint, 2147483647);
        EXPECT_EQ(back.critChanceBonus, 12.5f);
        EXPECT_EQ(back.critDamageBonus, 11);
    }
    EXPECT_TRUE(saveExists("rpg3/point.ini"));
    EXPECT_FALSE(saveExists("game/point.ini"));
    // The root is back to the usual one, where no file was written, so the same index now has no
    // points.
    EXPECT_FALSE(loaded(7).hasAnyValue());
}

// A comma-decimal process locale must not change what is written.
TEST_F(AttributePointsTest, BonusTextIgnoresTheLocale)
{
    // The name is copied into a string because the next setlocale call may overwrite the buffer it
    // points to.
    const std::string previous = std::setlocale(LC_ALL, nullptr);
    // The locale's name is spelled differently from system to system, so both forms are tried.
    if (!std::setlocale(LC_ALL, "de_DE.UTF-8") && !std::setlocale(LC_ALL, "de_DE.utf8"))
        GTEST_SKIP() << "no comma-decimal locale on this system";
    AttributePoints points;
    points.critChanceBonus = 12.5f;
    const bool saved = saveAttributePoints(points, 0);
    const std::string text = readSave("game/point.ini");
    // The locale is restored before the first assertion that could leave the test, so that a
    // failure does not affect later tests.
    std::setlocale(LC_ALL, previous.c_str());
    ASSERT_TRUE(saved);
    EXPECT_NE(text.find("critchancebonus=12.5\r\n"), std::string::npos) << text;
}

TEST_F(AttributePointsTest, UnreadableFileIsNeverOverwritten)
{
    const std::string head = "[Player1]\r\nTotalPoint=5\r\n";
    // The first case is one byte over the limit, the second has a NUL byte and the third a line
    // that is no pair.
    const std::string cases[] = {
        head + std::string(kPointFileLimit - head.size() + 1, ';'),
        head + std::string(1, '\0') + "x",
        head + "no pair\r\n",
    };
    AttributePoints points;
    points.totalPoint = 9;
    for (const std::string& bytes : cases) {
        writeSave("game/point.ini", bytes);
        EXPECT_FALSE(loaded(1).hasAnyValue());
        // Saving character 0 has to keep character 1's section, which cannot be read here, so
        // nothing is written at all.
        EXPECT_FALSE(saveAttributePoints(points, 0));
        EXPECT_EQ(readSave("game/point.ini"), bytes);
    }
    // An empty file starts an empty document.
    writeSave("game/point.ini", "");
    // Loading treats an empty file as unreadable, but saving accepts it because there is no
    // section to lose.
    ASSERT_TRUE(saveAttributePoints(points, 0));
    EXPECT_EQ(loaded(0).totalPoint, 9);

    const std::string old = "[Player0]\r\nTotalPoint=1\r\n";
    writeSave("game/point.ini", old);
    // A hook that returns false makes the final replacement fail, after which the old file must
    // still be complete.
    setAtomicReplaceHookForTesting([] { return false; });
    EXPECT_FALSE(saveAttributePoints(points, 0));
    EXPECT_EQ(readSave("game/point.ini"), old);
}

TEST_F(AttributePointsTest, NanBonusIsSavedAndLoadsAsZero)
{
    AttributePoints points;
    points.critChanceBonus = std::numeric_limits<float>::quiet_NaN();
    ASSERT_TRUE(points.hasAnyValue());
    ASSERT_TRUE(saveAttributePoints(points, 0));
    // Saving does not filter the NaN; it is the load that turns it into zero.
    EXPECT_NE(readSave("game/point.ini").find("critchancebonus=nan\r\n"), std::string::npos);
    EXPECT_EQ(loaded(0).critChanceBonus, 0.0f);
}

}  // namespace

namespace {

// A point file of many characters, each section padded with a long key.
std::string manyCharacters(std::int32_t count, std::size_t padding)
{
    std::string text;
    // Character i gets i + 1 points, so each section has its own value and none of them is zero.
    for (std::int32_t i = 0; i < count; ++i)
        text += "[Player" + std::to_string(i) + "]\r\nTotalPoint=" + std::to_string(i + 1) + "\r\nNote=" +
                std::string(padding, 'n') + "\r\n";
    return text;
}

TEST_F(AttributePointsTest, AGrownFileStillReadsAndAFileOverTheCapIsNeverWritten)
{
    // 1.5 MiB: every character reads back.
    writeSave("game/point.ini", manyCharacters(300, 5300));
    // The padding alone is 300 times 5300, or 1590000 bytes, which is already more than the
    // 1572864 asked for.
    ASSERT_GT(readSave("game/point.ini").size(), 1536u * 1024);
    EXPECT_EQ(loaded(0).totalPoint, 1);
    // The last section is read too, so the file was not cut off on the way.
    EXPECT_EQ(loaded(299).totalPoint, 300);

    // A save that would take the file over 16 MiB is refused; the old file stays.
    std::string nearCap = manyCharacters(3000, 5300);
    // The filler's own header, key and line end take 17 of the 40 bytes held back, so the file
    // ends 23 bytes below the limit.
    nearCap += "[Filler]\r\nNote=" + std::string(static_cast<std::size_t>(kPointFileLimit) - nearCap.size() - 40, 'f') +
               "\r\n";
    writeSave("game/point.ini", nearCap);
    AttributePoints points;
    points.totalPoint = 9;
    PointSaveFailure failure = PointSaveFailure::None;
    // Character 7 has only its total so far. Saving adds the other point keys, and two of them,
    // such as "attackpoint=0" with its line end at 15 bytes, already exceed the 23 bytes left.
    EXPECT_FALSE(saveAttributePoints(points, 7, &failure));
    // The reason is reported apart from the return value, so the caller can tell a file that is
    // too large from other failures.
    EXPECT_EQ(failure, PointSaveFailure::TooLarge);
    EXPECT_EQ(readSave("game/point.ini"), nearCap);
    EXPECT_EQ(loaded(0).totalPoint, 1);
}

}  // namespace
