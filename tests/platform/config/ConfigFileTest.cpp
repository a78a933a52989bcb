/*
 * Checks how the process-wide settings travel between real files in a temporary tree. While the
 * user has no save/config.ini, a load reads the collection's common/config/config.ini; a save goes
 * to the user's file, which later loads prefer. Settings, volumes and the replace hook outlive a
 * test, so the fixture resets them around each one.
 */
#include "UserDataRootFixture.h"

#include "platform/config/Config.h"
#include "platform/files/writing/AtomicReplace.h"
#include "platform/routing/UserDataRoot.h"

namespace {

// A collection C and a user-data root U in the temporary folder; Config
// starts from its defaults.
class ConfigFileTest : public UserDataRootFixture {
public:
    void SetUp() override
    {
        UserDataRootFixture::SetUp();
        // Comes after the base set-up, which forgets any root an earlier test left.
        ASSERT_TRUE(File::initUserDataRoot(at("U"), ""));
        File::setCollectionRoot(at("C"));
        resetConfig();
    }
    void TearDown() override
    {
        // The hook is process-wide, so one left failing would break the saves of later tests.
        setAtomicReplaceHookForTesting({});
        resetConfig();
        UserDataRootFixture::TearDown();
    }

    static void resetConfig()
    {
        Config::setVolumeControl(nullptr);
        Config::settings() = ConfigSettings{};
        Config::setMusicVolume(1.0f);
        Config::setSoundVolume(1.0f);
    }
};

TEST_F(ConfigFileTest, ReadsTheCollectionsFileAndSavesBelowTheUserDataRoot)
{
    dir.writeFile("C/common/config/config.ini", "[game]\nwindowwidth=1024\nmusicvolume=30\n[Mods]\nx=1\n");
    const std::string log = capturedLog([] { Config::load(); });
    EXPECT_NE(log.find("s]:load config \n"), std::string::npos);
    EXPECT_EQ(Config::settings().windowWidth, 1024);
    EXPECT_EQ(Config::getMusicVolume(), 0.3f);

    Config::settings().font = "pixel";
    ASSERT_TRUE(Config::save());
    const std::string saved = dir.readFile("U/save/config.ini");
    EXPECT_NE(saved.find("[game]\r\n"), std::string::npos);
    EXPECT_NE(saved.find("font=pixel\r\n"), std::string::npos);
    EXPECT_NE(saved.find("musicvolume=30\r\n"), std::string::npos);
    EXPECT_NE(saved.find("[mods]\r\nx=1\r\n"), std::string::npos);

    // From now on the user's own file is read, and a save of it is stable.
    resetConfig();
    Config::load();
    // The font was just reset to its default, so "pixel" can only come from the saved file.
    EXPECT_EQ(Config::settings().font, "pixel");
    ASSERT_TRUE(Config::save());
    EXPECT_EQ(dir.readFile("U/save/config.ini"), saved);
}

TEST_F(ConfigFileTest, NoFileMeansDefaults)
{
    Config::settings().showVirtualButtons = true;
    Config::setSoundVolume(0.1f);
    Config::load();
    EXPECT_FALSE(Config::settings().showVirtualButtons);
    EXPECT_EQ(Config::getSoundVolume(), 1.0f);
}

TEST_F(ConfigFileTest, AFailedSaveKeepsTheOldFileAndLogs)
{
    ASSERT_TRUE(Config::save());
    const std::string before = dir.readFile("U/save/config.ini");
    Config::settings().windowWidth = 10;
    Config::settings().experienceMultiplier = 0;
    // A false answer makes the replace step fail, so the old file has to survive.
    setAtomicReplaceHookForTesting([] { return false; });
    bool saved = true;
    const std::string log = capturedLog([&] { saved = Config::save(); });
    EXPECT_FALSE(saved);
    EXPECT_NE(log.find("Can not save shared application config common\\config\\config.ini\n"), std::string::npos);
    EXPECT_EQ(dir.readFile("U/save/config.ini"), before);
    // The corrections made while saving stay.
    EXPECT_EQ(Config::settings().windowWidth, 640);
    // Zero is no accepted multiplier and becomes the default 2, just as 10 became the minimum
    // width 640.
    EXPECT_EQ(Config::settings().experienceMultiplier, 2);
}

}  // namespace
