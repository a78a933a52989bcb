// The check a slot's "game.ini" passes before the slot is loaded: the stamps
// and their defaults, letter case, slot 0's wording and stand-in version, the
// order of the two rules, and agreement with what the game.ini writer stamps.
#include "save/versions/SaveSlotVersionCheck.h"

#include "SaveFolderFixture.h"
#include "SampleCollection.h"
#include "platform/ini/INIReader.h"
#include "resources/profile/GameProfile.h"
#include "resources/profile/ProgramVersion.h"
#include "save/versions/SavePackageCheck.h"
#include "save/versions/SaveVersionRules.h"
#include "world/global/Global.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Passes game.ini texts and pack settings to checkSaveSlotVersions and compares the message with
// the exact refusal. packWith sets the pack's version and minimum, and slotRefusalOf parses the
// text and returns the message. The engine rule runs before the resource rule, so a text meant to
// reach the second needs engine stamps that pass the first. The last test uses no hand-written
// text: a Global saves a real game.ini, whose stamps must then pass the slot check and the package
// check.
GameProfile packWith(const char* version, const char* minimum)
{
    GameProfile pack;
    pack.version = version;
    pack.minimumCompatibleResourceVersion = minimum;
    return pack;
}

// The check over `gameIni` text; the message, or "" when the slot passes.
std::string slotRefusalOf(const std::string& gameIni, int32_t slot, const GameProfile& pack)
{
    const INIReader document = INIReader::fromText(gameIni.c_str());
    // Text that fails to parse could lose its stamps and be answered as an old save, so the two
    // are told apart here.
    EXPECT_EQ(document.parseError(), 0) << gameIni;
    std::string message = "left over";
    const bool passed = checkSaveSlotVersions(document, slot, pack, message);
    EXPECT_EQ(passed, message.empty()) << gameIni << " slot " << slot;
    return message;
}

TEST(SaveSlotVersionCheck, AGameIniWithoutStampsIsAnOldSave)
{
    // This pack accepts resource version 1.0.0, the default for a missing stamp, so the refusal
    // can only come from the engine side.
    const GameProfile pack = packWith("", "1.0.0");
    const std::string unstamped = "[State]\nMap=town.map\n";
    // Of these slots only 0 gets the base save's wording; 10 and even -1 are worded like numbered
    // slots.
    for (const int32_t slot : {1, 9, 10, -1})
        EXPECT_EQ(slotRefusalOf(unstamped, slot, pack), "抱歉，之前有严重bug，旧存档不兼容，需要重开，请谅解！") << slot;
    EXPECT_EQ(slotRefusalOf(unstamped, 0, pack), "资源包版本过旧，请更新资源包后重开游戏");
}

TEST(SaveSlotVersionCheck, StampsAreReadInAnyLetterCaseWithTheirDefaults)
{
    // Version and minimum are equal, so the resource stamp has to be read as 1.0.0 to pass.
    const GameProfile pack = packWith("1.0.0", "1.0.0");
    EXPECT_EQ(slotRefusalOf("[SAVE]\nENGINEVERSION=1.2.7\nminimumreaderversion=1.2.0\nResourceVersion=1.0.0\n", 1, pack),
              "");
    // Read, not defaulted: a default would have answered "too old".
    EXPECT_EQ(slotRefusalOf("[sAvE]\nEngineVersion=1.2\n", 1, pack), "存档引擎版本格式错误");
    // The reader version defaults to the engine version as read.
    EXPECT_EQ(slotRefusalOf("[Save]\nEngineVersion=1.3.0\n", 2, pack),
              "存档要求更高版本引擎（最低 1.3.0），请更新程序后重试");
    // The reader version becomes 1.2.5 as well, which is neither above the writer nor above this
    // program.
    EXPECT_EQ(slotRefusalOf("[Save]\nEngineVersion=1.2.5\n", 2, pack), "");
    // The resource version defaults to 1.0.0.
    EXPECT_EQ(slotRefusalOf("[Save]\nEngineVersion=1.2.7\n", 3, packWith("2.0", "1.5")),
              "抱歉，存档的资源版本过旧，与当前资源包不兼容，需要重开，请谅解！");

    // Reading the stamps fills in defaults but judges nothing: 1.3.0 comes back as it is, though
    // the slot check above refuses it.
    const INIReader document = INIReader::fromText("[Save]\nEngineVersion=1.3.0\n");
    const SaveVersionStamps stamps = readSaveVersionStamps(document);
    EXPECT_EQ(stamps.engineVersion, "1.3.0");
    EXPECT_EQ(stamps.minimumReaderVersion, "1.3.0");
    EXPECT_EQ(stamps.resourceVersion, "1.0.0");
}

TEST(SaveSlotVersionCheck, TheResourceRuleRunsOnlyAfterTheEngineRulePassed)
{
    // The first save has three faults: an old engine, a pack whose minimum is above its version,
    // and the stamp abc. Each following check removes the fault that spoke before, so the messages
    // show the order: engine, pack settings, save stamp.
    const GameProfile misconfigured = packWith("1.0.0", "2.0.0");
    EXPECT_EQ(slotRefusalOf("[Save]\nEngineVersion=1.0.0\nResourceVersion=abc\n", 1, misconfigured),
              "抱歉，之前有严重bug，旧存档不兼容，需要重开，请谅解！");
    EXPECT_EQ(slotRefusalOf("[Save]\nEngineVersion=1.2.7\nResourceVersion=abc\n", 1, misconfigured),
              "资源包存档版本配置错误");
    EXPECT_EQ(slotRefusalOf("[Save]\nEngineVersion=1.2.7\nResourceVersion=abc\n", 1, packWith("", "1.0.0")),
              "存档资源版本格式错误");
}

TEST(SaveSlotVersionCheck, TheBaseSaveTakesThePacksOwnVersion)
{
    // Ends right after the equals sign, so that each round can append its own resource stamp.
    const std::string stamped = "[Save]\nEngineVersion=1.2.7\nMinimumReaderVersion=1.2.0\nResourceVersion=";
    // The pack takes 1.5 to 2.0. In slot 1 these stamps are malformed, too new, too old and empty,
    // and each is refused. In slot 0 the pack's 2.0 stands in for them, so none of them counts.
    for (const char* resource : {"abc", "9.0.0", "0.1.0", ""}) {
        EXPECT_EQ(slotRefusalOf(stamped + resource + "\n", 0, packWith("2.0", "1.5")), "") << resource;
        EXPECT_NE(slotRefusalOf(stamped + resource + "\n", 1, packWith("2.0", "1.5")), "") << resource;
    }
    // Slot 0 skips the save's stamp but not the pack's settings: a minimum of 1.1 above version
    // 1.0 still refuses.
    EXPECT_EQ(slotRefusalOf(stamped + "1.0.0\n", 0, packWith("1.0", "1.1")), "资源包存档版本配置错误");
}

// What the game.ini writer stamps into a fresh save passes both rules with
// the sample pack's settings, in every kind of slot and in a package.
class SaveStampAgreement : public TestSupport::SaveFolderFixture {};

TEST_F(SaveStampAgreement, AFreshSavePassesAgainstTheSamplePack)
{
    const std::string manifest = SampleGen::sampleGameProfileText();
    GameProfile sample;
    ASSERT_TRUE(sample.parse(manifest.c_str(), static_cast<int32_t>(manifest.size())));
    // The same pack without a version covers the other path of the writer, which then has to stamp
    // 1.0.0.
    GameProfile unversioned = sample;
    unversioned.version.clear();

    for (const GameProfile* pack : {&sample, &unversioned}) {
        Global world;
        world.applyGameProfile(*pack);
        // Stops the test on failure, because the second round could otherwise read the game.ini
        // left by the first.
        ASSERT_TRUE(world.saveGameState(*pack));
        const INIReader gameIni = INIReader::fromResource("save\\game\\game.ini");
        ASSERT_EQ(gameIni.parseError(), 0);

        const SaveVersionStamps stamps = readSaveVersionStamps(gameIni);
        EXPECT_EQ(stamps.engineVersion, kProgramVersion);
        EXPECT_EQ(stamps.minimumReaderVersion, kStampedMinimumReaderVersion);
        EXPECT_EQ(stamps.resourceVersion, pack->version.empty() ? "1.0.0" : pack->version);
        // Slot 0 is judged by the pack's version, 1 and 10 by the stamp in the file, so both ways
        // are covered for each pack.
        for (const int32_t slot : {0, 1, 10}) {
            std::string message;
            EXPECT_TRUE(checkSaveSlotVersions(gameIni, slot, *pack, message)) << slot << ": " << message;
        }

        const SavePackageTarget installed{pack->id, pack->name, pack->saveNamespace, pack->version,
                                          pack->minimumCompatibleResourceVersion};
        // Carries the identity but no version of its own; the resource rule has to take its limits
        // from `installed`.
        const SavePackageTarget exported{pack->id, pack->name, pack->saveNamespace, "", "1.0.0"};
        // The resource version goes before the reader version here. All three are texts, so a swap
        // would still compile.
        const SavePackage::SlotInfo slot{4, stamps.engineVersion, stamps.resourceVersion,
                                         stamps.minimumReaderVersion};
        std::string message;
        EXPECT_TRUE(SavePackage::checkPackageCompatibility(exported, {slot}, installed, message)) << message;
    }
}

}  // namespace
