/*
 * Checks where user data, preferences and shared application files are placed, using real
 * temporary folders. The user data root follows the folder above the collection root until
 * initUserDataRoot succeeds; from then on the stored root stays, whatever the collection does.
 * sharedApplicationLocation builds on this: it sends the settings file to the user data root and
 * the other tested files to the preference folder, and an installed editor run layout moves the
 * settings to its session folder. Much of this state belongs to the process, including the working
 * folder and environment variables, so tests that change those put them back.
 */
#include "UserDataRootFixture.h"

#include "platform/routing/DefaultCollectionRoot.h"
#include "platform/routing/PreferenceFolder.h"
#include "platform/routing/SharedApplicationPaths.h"
#include "platform/routing/UserDataRoot.h"

#include <cstdlib>

namespace {

using UserDataRootTest = UserDataRootFixture;

// Restores the working folder when the test ends.
struct ChangedWorkingFolder {
    // The old folder is saved in the initialiser list, before the body changes it; the other way
    // round, the destructor would restore the new one.
    explicit ChangedWorkingFolder(const std::filesystem::path& folder) : saved(std::filesystem::current_path())
    {
        std::filesystem::current_path(folder);
    }
    ~ChangedWorkingFolder() { std::filesystem::current_path(saved); }
    std::filesystem::path saved;
};

TEST(UserDataRootArgumentTest, ResolvesAgainstTheExecutableFolder)
{
    struct Case {
        const char* value;
        const char* executableFolder;
        const char* expected;
    };
    // A relative value is joined to the executable folder and then simplified: "/opt/g/bin/" with
    // "../saves/./x" becomes "/opt/g/saves/x/". An absolute value needs no executable folder.
    // Empty or badly encoded values, and relative ones without a folder, give an empty result.
    const Case cases[] = {
        {"data", "/opt/g/bin", "/opt/g/bin/data/"},
        {"data", "/opt/g/bin/", "/opt/g/bin/data/"},
        {"../saves/./x", "/opt/g/bin/", "/opt/g/saves/x/"},
        {"/tmp/u/../v", "/opt/g/bin/", "/tmp/v/"},
        {"/tmp/u/../v", "", "/tmp/v/"},
        {"data", "", ""},  // no executable folder known
        {"", "/opt/g/bin/", ""},
        {"d\xff", "/opt/g/bin/", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(resolveUserDataRootArgumentFrom(c.value, c.executableFolder), c.expected) << c.value;
    EXPECT_EQ(resolveUserDataRootArgument("data"), runningExecutableFolder() + "data/");
}

TEST(UserDataRootArgumentTest, ParentFolderOfTheCollection)
{
    // A closing slash does not count as a level, and parent steps are resolved before the last
    // folder is removed: "x/../assets/" shrinks to "assets" first. The file system root is its own
    // parent.
    EXPECT_EQ(parentFolderOfRoot("/opt/g/assets"), "/opt/g/");
    EXPECT_EQ(parentFolderOfRoot("/opt/g/assets/"), "/opt/g/");
    EXPECT_EQ(parentFolderOfRoot("/opt/g/x/../assets/"), "/opt/g/");
    EXPECT_EQ(parentFolderOfRoot("/"), "/");
    TestSupport::TempDir dir;
    // Declared after the temporary folder, so it is destroyed first and the process has left that
    // folder before it is removed.
    const ChangedWorkingFolder inside(dir.path());
    EXPECT_EQ(parentFolderOfRoot("assets"), dir.path().string() + "/");
}

TEST_F(UserDataRootTest, InitialisesFromTheOptionOrTheAssets)
{
    // Before initialisation the root follows the collection root.
    File::setCollectionRoot(at("games/one/assets"));
    EXPECT_EQ(File::getUserDataRoot(), rootAt("games/one"));
    File::setCollectionRoot(at("games/two/assets/"));
    EXPECT_EQ(File::getUserDataRoot(), rootAt("games/two"));

    // Missing levels are created.
    ASSERT_TRUE(File::initUserDataRoot(at("made/two/levels"), ""));
    EXPECT_TRUE(std::filesystem::is_directory(dir / "made/two/levels"));
    EXPECT_EQ(File::getUserDataRoot(), rootAt("made/two/levels"));
    File::setCollectionRoot(at("elsewhere/assets"));
    EXPECT_EQ(File::getUserDataRoot(), rootAt("made/two/levels"));  // stored for good

    // The stored root would otherwise outlast this call and hide which value the next
    // initialisation picks.
    forgetUserDataRootForTesting();
    // With an empty option the root is the parent of the assets folder given as second argument,
    // here g.
    ASSERT_TRUE(File::initUserDataRoot("", at("g/assets/")));
    EXPECT_EQ(File::getUserDataRoot(), rootAt("g"));
}

TEST_F(UserDataRootTest, RefusesWhatIsNoFolderAndRemovesNothing)
{
    dir.writeFile("file", "keep me");
    // The link's target does not exist, so the path is present as an entry but leads to no folder.
    std::filesystem::create_directory_symlink(dir / "nowhere", dir / "dangling");
    std::filesystem::create_directories(dir / "real");
    std::filesystem::create_directory_symlink(dir / "real", dir / "linked");
    EXPECT_FALSE(File::initUserDataRoot(at("file"), ""));
    EXPECT_EQ(dir.readFile("file"), "keep me");
    // No folder can be created below a regular file, so creating the missing levels has to fail
    // here.
    EXPECT_FALSE(File::initUserDataRoot(at("file/below"), ""));
    EXPECT_FALSE(File::initUserDataRoot(at("dangling"), ""));
    EXPECT_FALSE(File::initUserDataRoot("d\xff", ""));
    File::setCollectionRoot(at("c/assets"));
    // After four refusals the root still follows the collection, which shows that a failed call
    // leaves no partial state behind.
    EXPECT_EQ(File::getUserDataRoot(), rootAt("c"));  // nothing stored

    ASSERT_TRUE(File::initUserDataRoot(at("linked"), ""));  // a link to a folder is fine
    // The root keeps the name of the link and is not replaced by the folder it points to.
    EXPECT_EQ(File::getUserDataRoot(), rootAt("linked"));
}

TEST_F(UserDataRootTest, SharedApplicationLocations)
{
    ASSERT_TRUE(File::initUserDataRoot(at("user"), ""));
    struct Case {
        const char* path;
        std::string root;
        const char* relative;
    };
    // The settings file alone gets a new relative path, "save/config.ini" below the user data
    // root. The other files keep theirs, lower-cased and without a leading slash, below the
    // preference folder.
    const Case cases[] = {
        {"Common\\Config\\Config.ini", rootAt("user"), "save/config.ini"},
        {"common/config/config.ini", rootAt("user"), "save/config.ini"},
        {"log.txt", rootAt("prefs"), "log.txt"},
        {"save/system/resource_selection.ini", rootAt("prefs"), "save/system/resource_selection.ini"},
        {"/Update/Source.ini", rootAt("prefs"), "update/source.ini"},
    };
    for (const Case& c : cases) {
        // Starts with the value that is wrong for this case, so the check at the end of the loop
        // shows that the call really writes it.
        File::EditorRunFileLayoutState state = File::EditorRunFileLayoutState::Installed;
        uint64_t generation = 99;
        const RoutedResourcePath location = sharedApplicationLocation(c.path, state, generation);
        EXPECT_EQ(location.root, c.root) << c.path;
        EXPECT_EQ(location.relative, c.relative) << c.path;
        EXPECT_FALSE(location.anchored);
        EXPECT_FALSE(location.lexicalRoute);
        EXPECT_EQ(state, File::EditorRunFileLayoutState::NotInstalled);
    }

    ASSERT_TRUE(File::installEditorRunLayout(request));
    File::EditorRunFileLayoutState state{};
    uint64_t generation = 0;
    const RoutedResourcePath settings = sharedApplicationLocation("common/config/config.ini", state, generation);
    // With a layout installed, the settings no longer go to the user root set at the start of the
    // test.
    EXPECT_EQ(settings.root, rootAt("session/application-state"));
    EXPECT_EQ(settings.relative, "save/config.ini");
    EXPECT_TRUE(settings.anchored);
    EXPECT_EQ(settings.layoutState, File::EditorRunFileLayoutState::Installed);
    // The route and the output argument have to name the same layout generation.
    EXPECT_EQ(settings.layoutGeneration, generation);
    EXPECT_EQ(sharedApplicationLocation("log.txt", state, generation).relative, "log.txt");
}

TEST_F(UserDataRootTest, WithoutAPreferenceFolderOnlyTheSettingsFileHasALocation)
{
    ASSERT_TRUE(File::initUserDataRoot(at("user"), ""));
    // An empty answer from the provider stands for a platform without a preference folder. Files
    // that live there then get an empty root, which callers have to check, while the settings file
    // does not depend on it.
    setPreferencePathProviderForTesting([] { return std::string(); });
    EXPECT_EQ(File::getPreferenceFolder(), "");
    File::EditorRunFileLayoutState state{};
    uint64_t generation = 0;
    EXPECT_TRUE(sharedApplicationLocation("update/source.ini", state, generation).root.empty());
    EXPECT_EQ(sharedApplicationLocation("common/config/config.ini", state, generation).root, rootAt("user"));

    setPreferencePathProviderForTesting([this] { return at("made/prefs"); });
    // Asking for the folder also creates its missing levels.
    EXPECT_EQ(File::getPreferenceFolder(), rootAt("made/prefs"));
    EXPECT_TRUE(std::filesystem::is_directory(dir / "made/prefs"));
    dir.writeFile("file", "x");
    // The parent is a regular file, so the folder cannot be made and the answer is empty, not a
    // path that would fail on first use.
    setPreferencePathProviderForTesting([this] { return at("file/prefs"); });
    EXPECT_EQ(File::getPreferenceFolder(), "");
}

TEST(PreferenceFolderTest, FollowsTheXdgDataHome)
{
    const char* savedData = std::getenv("XDG_DATA_HOME");
    const char* savedHome = std::getenv("HOME");
    // The text is copied right away because setenv may invalidate what getenv returned. After
    // that, the pointers serve only to tell whether the variables were set.
    const std::string dataBackup = savedData ? savedData : "";
    const std::string homeBackup = savedHome ? savedHome : "";

    ::setenv("XDG_DATA_HOME", "/data/home", 1);
    ::setenv("HOME", "/home/me", 1);
    EXPECT_EQ(platformPreferencePath("Corvane", "Veskara"), "/data/home/Corvane/Veskara/");
    TestSupport::TempDir dataHome;
    ::setenv("XDG_DATA_HOME", dataHome.path().c_str(), 1);
    EXPECT_EQ(File::getPreferenceFolder(), dataHome.path().string() + "/Corvane/Veskara/");
    EXPECT_TRUE(std::filesystem::is_directory(dataHome / "Corvane/Veskara"));
    ::setenv("XDG_DATA_HOME", "relative/ignored", 1);
    // The XDG rules call for an absolute path, so a relative value is ignored and the path falls
    // back to .local/share below HOME, just as when the variable is unset.
    EXPECT_EQ(platformPreferencePath("O", "A"), "/home/me/.local/share/O/A/");
    ::unsetenv("XDG_DATA_HOME");
    EXPECT_EQ(platformPreferencePath("O", "A"), "/home/me/.local/share/O/A/");
    ::unsetenv("HOME");
    // With neither variable there is no base folder, and the result is empty, not a path relative
    // to the working folder.
    EXPECT_EQ(platformPreferencePath("O", "A"), "");

    // A variable that was unset before is removed again and not set to an empty string, so later
    // tests find the environment as it was.
    savedData ? ::setenv("XDG_DATA_HOME", dataBackup.c_str(), 1) : ::unsetenv("XDG_DATA_HOME");
    savedHome ? ::setenv("HOME", homeBackup.c_str(), 1) : ::unsetenv("HOME");
}

}  // namespace
