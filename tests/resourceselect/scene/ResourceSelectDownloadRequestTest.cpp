// The download request behind a confirmation: planning against the
// resource catalog, the common resources, the folders in the writable
// collection, the room on the device, opening the confirmation and
// starting the download. Collections are written per case; catalogs are
// parsed from text.
#include "SceneFixture.h"

#include "platform/files/reading/WholeFileRead.h"
#include "platform/routing/RoutingState.h"
#include "platform/tasks/ExclusiveLoadingRunner.h"
#include "resourceselect/install/FreeSpace.h"
#include "resourceselect/install/InstallTexts.h"
#include "resourceselect/install/NetworkConnection.h"
#include "resourceselect/packlist/ResourcePackList.h"
#include "update/catalog/CatalogIssue.h"
#include "update/catalog/CatalogParser.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <limits>
#include <memory>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace SceneTest {
namespace {

using RequestMode = Access::Mode;
using PlanStatus = OnlineUpdate::ResourceDownloadPlanStatus;
// 64 MiB in bytes, 64 * 1048576. The space test adds it to the download size to find the exact
// limit.
constexpr std::uint64_t kReserve = 67108864;

// A resource section: a full artifact of `size` bytes at `artifact`.
std::string catalogResource(const std::string& id, const std::string& extra = "", std::uint64_t size = 100,
                            const std::string& artifact = "")
{
    // `extra` goes last in the section and has to end with a newline, since callers join several
    // sections into one text. The checksum equals the default of installed(), so a pack written
    // with defaults counts as the catalog's own artifact.
    return "[Resource." + id + "]\nName=" + id + " online\nVersion=2.0\nMinimumEngineVersion=1.0.0\nArtifact=" +
           (artifact.empty() ? "packs/" + id + ".zip" : artifact) + "\nSize=" + std::to_string(size) +
           "\nCrc32=0123abcd\n" + extra;
}

// Its 50 bytes and its checksum come back in the expectations: 50 is the whole total when the
// common resources are offered alone, and 00c0ffee is what an installed record has to match.
const std::string kCommonSection = "[Common]\nVersion=2024.2\nArtifact=common.zip\nSize=50\nCrc32=00c0ffee\n"
                                   "ReleaseNotes=common notes\n";

// Cases write packs with installed(), call startWith() to bring up the manager and the scene with
// a parsed catalog, then tie rows to that catalog with listLocal() or listOnline(). build() plans
// a request for one row without opening a dialog. The scene is kept in the fixture so that
// TearDown can release it in a fixed order.
class ResourceSelectDownloadRequest : public SceneLoopTest {
protected:
    void SetUp() override
    {
        SceneLoopTest::SetUp();
        // Reports 2^40 bytes free, so the real disk cannot decide a result. The space test puts
        // its own function in place of this one.
        setAvailableSpaceForTesting([](const fs::path&, std::error_code&) { return std::uint64_t{1} << 40; });
    }
    void TearDown() override
    {
        // The scene goes first, while the manager and the engine set up by the base fixture still
        // stand. The two replaced functions are then taken out, so they do not reach the next
        // test.
        requestScene.reset();
        setAvailableSpaceForTesting({});
        setNetworkConnectionKindForTesting({});
        SceneLoopTest::TearDown();
    }
    fs::path root() const { return folder / "packs"; }
    // An installed pack in `folderName` with its id, version and installed CRC-32.
    void installed(const std::string& folderName, const std::string& id, const std::string& version = "2.0",
                   const std::string& crc = "0123abcd")
    {
        // With the default version and checksum the pack equals the entry made by
        // catalogResource(). Cases pass \"deadbeef\" to make the installed artifact differ from
        // the online one.
        pack(folderName, "[Game]\nId=" + id + "\nName=" + id + "\nVersion=" + version +
                             "\n[Release]\nInstalledArtifactCrc32=" + crc + "\n");
    }
    // Starts the manager and the scene with `catalogText` as its catalog.
    void startWith(const std::string& catalogText)
    {
        // Packs have to be on disk before this call, because the manager starts here and the scene
        // takes its local rows from it. The folder is created for cases that install nothing, so
        // that a collection exists.
        fs::create_directories(root());
        ASSERT_TRUE(startManager());
        requestScene = makeScene();
        ASSERT_TRUE(requestScene->start());
        requestScene->w = 640;
        requestScene->h = 480;
        const std::string text = "[Catalog]\nSchemaVersion=1\n" + catalogText;
        OnlineUpdate::CatalogParseResult parsed = OnlineUpdate::parseCatalog(text.data(), text.size());
        // A typing mistake in a case's catalog text stops here with the text and the first issue
        // code, instead of showing up later as a puzzling planning failure.
        ASSERT_TRUE(parsed.issues.empty()) << text << "\nfirst issue code "
                                            << (parsed.issues.empty() ? -1 : static_cast<int>(parsed.issues[0].code));
        // The catalog is put straight into the scene and the rows are not matched against it. That
        // is why the two list helpers mark rows by hand.
        Access::resourceCatalog(*requestScene) = parsed.catalog;
    }
    // Marks the local row of `id` as listed by the catalog at `onlineVersion`.
    int listLocal(const std::string& id, const std::string& onlineVersion = "2.0", bool localNewer = false)
    {
        // The id is compared exactly, including case. The returned index serves both build() and
        // the pack list's select(); a missing row records a failure and gives -1.
        auto& rows = Access::rows(*requestScene);
        for (std::size_t index = 0; index < rows.size(); ++index) {
            if (rows[index].id != id)
                continue;
            rows[index].inCatalog = true;
            rows[index].onlineVersion = onlineVersion;
            rows[index].localNewer = localNewer;
            return static_cast<int>(index);
        }
        ADD_FAILURE() << "no row " << id;
        return -1;
    }
    // Appends an online-only row.
    int listOnline(const std::string& id)
    {
        ResourceListRow row;
        row.id = id;
        row.name = id + " online";
        row.onlineVersion = "2.0";
        row.inCatalog = true;
        Access::rows(*requestScene).push_back(row);
        // The visible list is rebuilt from the rows so that the new index can be selected in it as
        // well. With one local row already there, the new row is 1.
        Access::packList(*requestScene)->setItems(resourcePackItems(Access::rows(*requestScene)));
        return static_cast<int>(Access::rows(*requestScene).size()) - 1;
    }
    // Builds the request of `row`; its failure text, empty on success.
    std::string build(int row, ResourceSelectScene::InstallRequest& request, bool allowFull = true)
    {
        std::string failure;
        const bool built = requestScene->buildResourceDownloadRequest(row, request, failure, allowFull);
        // Success has to mean both no failure text and at least one install target. A request that
        // claims success with nothing to install fails here in whichever test builds it.
        EXPECT_EQ(built, failure.empty() && !request.installTargets.empty()) << failure;
        // A refusal without a text comes back as \"<empty>\", so a silent refusal cannot be
        // mistaken for success, which is the empty string.
        return built ? std::string() : failure.empty() ? "<empty>" : failure;
    }
    std::vector<std::string> folders(const ResourceSelectScene::InstallRequest& request) const
    {
        std::vector<std::string> names;
        // Keeps the order of the install targets, so comparing the result with a vector checks
        // their order and number as well as their names.
        for (const auto& target : request.installTargets)
            names.push_back(target.targetDirectory);
        return names;
    }

    std::shared_ptr<ResourceSelectScene> requestScene;
};

TEST(ResourceSelectInstallTexts, PlanFailuresAndTheCommonCrc)
{
    // The last entry is a number cast to the status type; it gets the general text, where the
    // named statuses before it each have their own.
    const struct {
        PlanStatus status;
        const char* text;
    } cases[] = {{PlanStatus::ResourceNotFound, "线上目录中找不到所选资源"},
                 {PlanStatus::ResourceOnlyRequested, "该资源仅供其他游戏依赖，不能直接下载启动"},
                 {PlanStatus::EngineVersionInvalid, "当前程序版本无法用于资源兼容检查"},
                 {PlanStatus::DependencyCycleFound, "线上资源依赖形成循环"},
                 {PlanStatus::EngineTooOld, "资源要求先升级主程序"},
                 {PlanStatus::SizeOverflow, "资源总下载大小无效"},
                 {static_cast<PlanStatus>(7), "无法准备资源下载"}};
    // Without an id the text stands alone; with one, a full-width colon and the id follow it.
    for (const auto& c : cases) {
        EXPECT_EQ(resourcePlanFailureText(c.status, ""), c.text);
        EXPECT_EQ(resourcePlanFailureText(c.status, "river"), std::string(c.text) + "：river");
    }
    // The checksum comes back in lower case, so it can be compared with the catalog's spelling. A
    // missing key and a text that is no INI both give an empty string.
    EXPECT_EQ(commonInstalledArtifactCrc("[Common]\nVersion=1\nInstalledArtifactCrc32=00C0FFEE\n"), "00c0ffee");
    EXPECT_EQ(commonInstalledArtifactCrc("[Common]\nVersion=1\n"), "");
    EXPECT_EQ(commonInstalledArtifactCrc("no ini at all"), "");
}

TEST_F(ResourceSelectDownloadRequest, RowsAndPlanningFailuresHaveTheirTexts)
{
    // Becomes row 0 and is never marked as listed, which gives the case of a local row without an
    // online entry.
    installed("other", "other");
    startWith(catalogResource("lib", "ResourceOnly=true\n") + catalogResource("future") + catalogResource("loop-a") +
              catalogResource("loop-b"));
    // What a parser would refuse, given to the planning as a catalog could hold it.
    OnlineUpdate::Catalog& catalog = Access::resourceCatalog(*requestScene);
    // Higher than the running program's version, so planning refuses the resource before any
    // download is considered.
    catalog.resources.at("future").minimumEngineVersion = parseSemanticVersion("9.0.0");
    catalog.resources.at("loop-a").dependencies = {"loop-b"};
    catalog.resources.at("loop-b").dependencies = {"loop-a"};
    ResourceSelectScene::InstallRequest request;
    // Index 99 lies beyond the rows and has to be refused rather than read.
    EXPECT_EQ(build(99, request), "未选择线上资源");
    EXPECT_EQ(build(0, request), "所选资源没有线上条目") << "the local row is not in the catalog";
    EXPECT_EQ(build(listOnline("ghost"), request), "线上目录中找不到所选资源：ghost");
    EXPECT_EQ(build(listOnline("lib"), request), "该资源仅供其他游戏依赖，不能直接下载启动：lib");
    EXPECT_EQ(build(listOnline("future"), request), "资源要求先升级主程序：future");
    // Compares the beginning only: the text has to name something after the colon, but which
    // member of the cycle it names is left open.
    EXPECT_EQ(build(listOnline("loop-a"), request).rfind("线上资源依赖形成循环：", 0), 0u);
}

TEST_F(ResourceSelectDownloadRequest, ReinstallsAndTheCommonResourcesOffer)
{
    installed("river", "river");            // the catalog's artifact: nothing to download
    installed("newer", "newer", "3.0");      // newer than the catalog's 2.0
    startWith(catalogResource("river") + catalogResource("newer"));
    ResourceSelectScene::InstallRequest request;

    // A local version newer than the catalog's is planned in full.
    EXPECT_EQ(build(listLocal("newer", "2.0", true), request), "");
    // The local 3.0 against the online 2.0 still gives a full download, which goes over the
    // installed folder. sameVersion stays false because the two versions differ.
    EXPECT_EQ(request.downloadMode, OnlineUpdate::RequestedResourceDownloadMode::Full);
    EXPECT_TRUE(request.replacesExisting);
    EXPECT_FALSE(request.sameVersion);

    // The same version with nothing to download: the online action reinstalls that pack alone.
    const int river = listLocal("river");
    // Version and checksum both match, so an ordinary plan would hold no bytes. With allowFull
    // left at true the request is built as a full reinstall instead.
    EXPECT_EQ(build(river, request), "");
    EXPECT_EQ(request.downloadMode, OnlineUpdate::RequestedResourceDownloadMode::Full);
    EXPECT_TRUE(request.sameVersion);
    EXPECT_EQ(folders(request), (std::vector<std::string>{"river"}));
    EXPECT_TRUE(request.confirmationItems.front().replacesExisting);
    // Entering it asks nothing: no text, and the pack is entered.
    EXPECT_EQ(build(river, request, false), "<empty>");
    Access::packList(*requestScene)->select(river);
    // Entering a pack is visible as running dropping to 0. It is set to 1 by hand because no main
    // loop runs here.
    requestScene->running = 1;
    // Only the start's own line stays (no online address is configured).
    const std::string startText = Access::statusText(*requestScene);
    // Captured so that log lines do not clutter the test output; the text is dropped, since the
    // status line is what counts.
    testing::internal::CaptureStderr();
    requestScene->activateSelectedResource();
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(requestScene->dialogMode(), RequestMode::None);
    EXPECT_EQ(requestScene->running, 0);
    EXPECT_EQ(Access::statusText(*requestScene), startText);
}

TEST_F(ResourceSelectDownloadRequest, AnUpToDatePackWithOtherCommonResourcesOffersThemAlone)
{
    installed("river", "river");
    // The pack is the catalog's own artifact, but the catalog also lists common resources and none
    // are installed. That difference alone turns entering the pack into an offer.
    startWith(catalogResource("river") + kCommonSection);
    const int river = listLocal("river");
    Access::packList(*requestScene)->select(river);
    requestScene->running = 1;
    requestScene->activateSelectedResource();
    EXPECT_EQ(requestScene->running, 1) << "the offer opened instead of entering";
    ASSERT_EQ(requestScene->dialogMode(), RequestMode::Confirm);
    EXPECT_TRUE(Access::updateOffer(*requestScene));
    const auto& request = Access::installRequest(*requestScene);
    EXPECT_TRUE(request.includesCommon);
    // The 50 bytes of the common artifact and nothing for river, whose 100 bytes are already
    // installed.
    EXPECT_EQ(request.totalBytes, 50u);
    ASSERT_EQ(request.installTargets.size(), 1u);
    EXPECT_EQ(request.installTargets.back().gameId, "common");
    EXPECT_EQ(request.installTargets.back().targetDirectory, "common");
    EXPECT_EQ(request.confirmationItems.back().title, "游戏运行文件（自动）");
    EXPECT_EQ(request.confirmationItems.back().version, "2024.2");
    EXPECT_EQ(request.confirmationItems.back().text, "common notes");
    // No common folder exists in the collection yet, so nothing is replaced.
    EXPECT_FALSE(request.confirmationItems.back().replacesExisting);
    // Put back by hand, since the offer left the scene running.
    requestScene->running = 0;
}

TEST_F(ResourceSelectDownloadRequest, TheInstalledCommonResourcesDecideWhetherTheyComeAlong)
{
    // Spelled in upper case while the catalog has 00c0ffee, so a match also shows that case does
    // not matter.
    const std::string matching = "[Common]\nVersion=2024.2\nInstalledArtifactCrc32=00C0FFEE\n";
    // The second case holds the same matching record, padded by a comment to exactly 4097 bytes:
    // the record, two bytes for \"; \" and 4097 - size - 2 letters. Its length alone makes it
    // count as missing. includesCommon is compared only where no failure is expected.
    struct Case {
        const char* name;
        std::string commonVersion;  // written to packs/common/version.ini unless empty
        std::string fileLayerVersion;  // written to a common root of the file layer unless empty
        bool gameProfileInCommon;
        std::string failure;
        bool includesCommon;
    } cases[] = {
        {"the installed record matches", matching, "", false, "", false},
        {"a version.ini of 4097 bytes counts as missing", matching + "; " + std::string(4097 - matching.size() - 2, 'x'),
         "", false, "", true},
        {"the file layer's common resources without a common folder", "", matching, false, "", false},
        {"a common folder that is a pack", "[Common]\nVersion=1\n", "", true, "现有游戏运行文件目录不可安全替换", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from an empty collection and file layer. A version.ini left by the case
        // before would otherwise decide the result.
        fs::remove_all(root());
        fs::remove_all(folder / "filelayer");
        installed("river", "river");
        if (!c.commonVersion.empty())
            folder.writeFile("packs/common/version.ini", c.commonVersion);
        if (c.gameProfileInCommon)
            folder.writeFile("packs/common/game_profile.ini", "[Game]\nId=common-pack\n");
        startWith(catalogResource("river") + kCommonSection);
        if (!c.fileLayerVersion.empty()) {
            folder.writeFile("filelayer/version.ini", c.fileLayerVersion);
            File::setCommonRoots({}, true, (folder / "filelayer").generic_string() + "/");
        }
        ResourceSelectScene::InstallRequest request;
        const std::string failure = build(listLocal("river", "2.0"), request, true);
        // Reset before the checks, so the next case does not find this one's common resources
        // through the file layer.
        File::setCommonRoots({}, true, "");
        EXPECT_EQ(failure, c.failure.empty() ? std::string() : c.failure);
        if (c.failure.empty())
            EXPECT_EQ(request.includesCommon, c.includesCommon);
    }

    // A total that passes the 64-bit range with the common artifact.
    fs::remove_all(root());
    startWith(catalogResource("river") + kCommonSection);
    // river's 100 bytes on top of this size make 2^64 + 89, which would wrap around to 89. The
    // request has to notice that and refuse instead of showing a tiny total.
    Access::resourceCatalog(*requestScene).common->artifact.size = std::numeric_limits<std::uint64_t>::max() - 10;
    ResourceSelectScene::InstallRequest request;
    EXPECT_EQ(build(listOnline("river"), request), "线上资源下载大小无效");
}

TEST_F(ResourceSelectDownloadRequest, NewFoldersAvoidTheCollectionsNames)
{
    // Names are compared without regard to case, so \"Riverside-Full\" blocks \"riverside-full\"
    // and the counter starts at 2. InstallDirectory takes precedence over the artifact's stem. The
    // stem \"common\" is the folder of the common resources, so \"resource\" stands in for it and
    // gets a counter in the same way.
    struct Case {
        const char* name;
        std::vector<std::string> existing;
        std::string extra;
        std::string artifact;
        std::string folder;
    } cases[] = {
        {"the artifact's stem beside an existing folder", {"Riverside-Full"}, "", "games/riverside-full.zip",
         "riverside-full-2"},
        {"and the next one", {"Riverside-Full", "riverside-full-2"}, "", "games/riverside-full.zip", "riverside-full-3"},
        {"the catalog's folder wins", {"Riverside-Full"}, "InstallDirectory=RiverHome\n", "games/riverside-full.zip",
         "RiverHome"},
        {"an unusable name", {}, "", "games/common.zip", "resource"},
        {"an unusable name, taken", {"Resource"}, "", "games/common.zip", "resource-2"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(root());
        // These folders are empty and hold no pack, yet their names are taken all the same.
        for (const std::string& name : c.existing)
            fs::create_directories(root() / name);
        startWith(catalogResource("riverside", c.extra, 100, c.artifact));
        ResourceSelectScene::InstallRequest request;
        EXPECT_EQ(build(listOnline("riverside"), request), "");
        EXPECT_EQ(folders(request), (std::vector<std::string>{c.folder}));
        // A free name was chosen, so the confirmation must not announce a replacement, even though
        // a folder with a similar name exists.
        EXPECT_FALSE(request.confirmationItems.front().replacesExisting);
        EXPECT_EQ(request.confirmationItems.front().title, "riverside online");
    }
}

TEST_F(ResourceSelectDownloadRequest, InstalledFoldersThatCannotBeReplacedSafely)
{
    ResourceSelectScene::InstallRequest request;
    {
        SCOPED_TRACE("two packs of one id");
        installed("river-a", "river");
        // Differs from the first id in case alone and still counts as the same one. With two
        // candidates the request cannot tell which folder to replace and names the id instead of
        // choosing.
        installed("river-b", "River");
        startWith(catalogResource("river"));
        EXPECT_EQ(build(listOnline("river"), request), "存在多个同 ID 的可写资源，无法确定替换目录：river");
        // One outside the collection does not count.
        fs::remove_all(root() / "river-b");
        // A copy of an existing entry, moved to a folder outside the collection and added to the
        // manager directly. The manager is not started again after the removal, so building the
        // request has to cope with the changed disk by itself.
        ResourceEntry outside = ResourceManager::instance().entries().front();
        outside.rootPath = (folder / "elsewhere").generic_string();
        fs::create_directories(folder / "elsewhere");
        ResourceManagerTestAccess::entries(ResourceManager::instance()).push_back(outside);
        // The online row of river was appended last by the call above, so its index is the row
        // count minus one.
        EXPECT_EQ(build(static_cast<int>(Access::rows(*requestScene).size()) - 1, request), "");
        EXPECT_EQ(folders(request), (std::vector<std::string>{"river-a"}));
        EXPECT_TRUE(request.confirmationItems.front().replacesExisting);
    }
    {
        SCOPED_TRACE("a folder name of 201 bytes");
        fs::remove_all(root());
        const std::string longName(201, 'r');
        // The other checksum means an update is needed, and an update keeps the installed folder.
        // The name therefore has to pass the check, and at 201 bytes it is refused.
        installed(longName, "river", "2.0", "deadbeef");
        startWith(catalogResource("river"));
        EXPECT_EQ(build(listOnline("river"), request), "本地资源目录名不安全：" + longName);
    }
    {
        SCOPED_TRACE("two steps in one folder");
        fs::remove_all(root());
        installed("Shared", "lib", "1.0", "deadbeef");
        // lib cannot be requested by itself but may come along as a dependency, so the plan for
        // game has two steps.
        startWith(catalogResource("game", "Dependencies=lib\n") + catalogResource("lib", "ResourceOnly=true\n"));
        // A second entry with the id game on the same folder as lib. Both steps would then replace
        // \"Shared\", and the later one would overwrite the earlier.
        ResourceEntry twin = ResourceManager::instance().entries().front();
        twin.profile.id = "game";
        twin.rootPath = (root() / "Shared").generic_string();
        ResourceManagerTestAccess::entries(ResourceManager::instance()).push_back(twin);
        const std::string failure = build(listOnline("game"), request);
        EXPECT_EQ(failure.rfind("多个资源指向同一安装目录：", 0), 0u) << failure;
    }
    {
        SCOPED_TRACE("no usable collection");
        fs::remove_all(root());
        startWith(catalogResource("river"));
        const int row = listOnline("river");
        // A reference into the manager, so assigning to it changes what the request sees. The two
        // refusals differ: an empty path means there is no writable collection, while a path to a
        // plain file means the collection is unusable.
        std::string& writable = ResourceManagerTestAccess::writableCollectionRoot(ResourceManager::instance());
        const std::string kept = writable;
        writable.clear();
        EXPECT_EQ(build(row, request), "当前平台没有可写资源集合");
        writable = folder.writeFile("not-a-folder", "x").generic_string();
        EXPECT_EQ(build(row, request), "资源集合目录不可用");
        // The manager outlives this block, so its real path is put back for the teardown.
        writable = kept;
    }
}

TEST_F(ResourceSelectDownloadRequest, TheDeviceMustKeep64MiBBeyondTheDownload)
{
    startWith(catalogResource("river", "", 1000));
    const int row = listOnline("river");
    std::uint64_t available = 1000 + kReserve;
    // Captured by reference, so later changes to the variable reach the next build without another
    // function being set.
    setAvailableSpaceForTesting([&available](const fs::path&, std::error_code&) { return available; });
    ResourceSelectScene::InstallRequest request;
    EXPECT_EQ(build(row, request), "") << "exactly enough";
    EXPECT_EQ(request.totalBytes, 1000u);
    // Now 67109863 bytes, one short of 1000 + 67108864. The text still shows 64.0 MiB because the
    // missing byte is lost in rounding.
    available -= 1;
    EXPECT_EQ(build(row, request), "设备空间不足。剩余下载 1000 B，当前可用 64.0 MiB，还需保留 64 MiB，下载后解压也要占空间。"
                                   "请到系统设置清理空间，再返回游戏下载。");
    available = std::numeric_limits<std::uint64_t>::max();
    // Size plus reserve is exactly 2^64 and would wrap to 0, which any free space seems to cover.
    // The refusal has to come even with the largest possible free space.
    Access::resourceCatalog(*requestScene).resources.at("river").artifact.size =
        std::numeric_limits<std::uint64_t>::max() - kReserve + 1;
    EXPECT_EQ(build(row, request).rfind("设备空间不足。剩余下载 ", 0), 0u) << "no room can hold it";
    // The error decides, not the 0 returned beside it: the text speaks of a failed check, not of a
    // full device.
    setAvailableSpaceForTesting([](const fs::path&, std::error_code& error) {
        error = std::make_error_code(std::errc::io_error);
        return std::uint64_t{0};
    });
    EXPECT_EQ(build(row, request), "无法检查资源目录磁盘空间");
}

TEST_F(ResourceSelectDownloadRequest, OpeningTheConfirmation)
{
    startWith(catalogResource("river"));
    const int row = listOnline("river");
    Access::packList(*requestScene)->select(row);
    // The warning needs both connection kind 2 and bytes to load. Kind 1 with 100 bytes and kind 2
    // with 0 bytes open the dialog without it.
    const struct {
        bool offer;
        int connection;
        std::uint64_t size;
        bool mobile;
    } cases[] = {{false, 0, 100, false}, {true, 0, 100, false}, {false, 2, 100, true}, {false, 1, 100, false},
                 {false, 2, 0, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.offer << c.connection << c.size);
        // The dialog of the case before is still open and would block this one.
        requestScene->closeDialog();
        Access::resourceCatalog(*requestScene).resources.at("river").artifact.size = c.size;
        setNetworkConnectionKindForTesting([&c] { return c.connection; });
        ASSERT_TRUE(requestScene->openResourceDownloadConfirmation(c.offer));
        EXPECT_EQ(requestScene->dialogMode(), RequestMode::Confirm);
        EXPECT_EQ(requestScene->dialogOperation(), Access::Operation::ResourceDownload);
        EXPECT_EQ(Access::updateOffer(*requestScene), c.offer);
        EXPECT_EQ(Access::mobileDataWarning(*requestScene), c.mobile);
        EXPECT_FALSE(Access::mobileDataAcknowledged(*requestScene));
        EXPECT_EQ(Access::installRequest(*requestScene).id, "river");
        EXPECT_FALSE(Access::packList(*requestScene)->visible) << "the main controls are hidden";
        // Nothing opens under a dialog.
        EXPECT_FALSE(requestScene->openResourceDownloadConfirmation(c.offer));
    }
    // Nor while a runner exists.
    requestScene->closeDialog();
    // The runner holds an empty task and is never run; its existence is enough to block the
    // dialog.
    requestScene->setInstallRunner(
        std::make_unique<GameLoading::ExclusiveLoadingRunner>(GameLoading::ExclusiveLoadingRunner::Task{}));
    EXPECT_FALSE(requestScene->openResourceDownloadConfirmation(false));
    EXPECT_EQ(requestScene->dialogMode(), RequestMode::None);
    requestScene->setInstallRunner(nullptr);

    // A refusal goes to the status line and the log.
    Access::rows(*requestScene)[static_cast<std::size_t>(row)].inCatalog = false;
    testing::internal::CaptureStderr();
    EXPECT_FALSE(requestScene->openResourceDownloadConfirmation(false));
    const std::string logged = testing::internal::GetCapturedStderr();
    EXPECT_EQ(Access::statusText(*requestScene), "所选资源没有线上条目");
    // The log line carries the row index and the same reason as the status line, so the two can be
    // matched.
    EXPECT_NE(logged.find("ResourceSelectScene: resource download confirmation failed (entry=" + std::to_string(row) +
                       ", reason=所选资源没有线上条目)"),
              std::string::npos)
        << logged;
}

TEST_F(ResourceSelectDownloadRequest, StartingTheConfirmedDownload)
{
    startWith(catalogResource("river", "", 300) + catalogResource("lib", "ResourceOnly=true\n"));
    // Gives the plan two steps. Their sizes, 300 for river and the default 100 for lib, make the
    // 400 bytes expected at the end.
    Access::resourceCatalog(*requestScene).resources.at("river").dependencies = {"lib"};
    const int row = listOnline("river");
    Access::packList(*requestScene)->select(row);
    const fs::path workspace = root() / ".vesk-update";
    // make sets up a condition on disk and undo removes it again, so the cases share one scene and
    // one collection without affecting each other.
    struct Case {
        const char* name;
        std::function<void()> make;
        const char* failure;  // nullptr: it starts
        std::function<void()> undo;
    } cases[] = {
        {"the collection is gone", [&] { fs::rename(root(), folder / "moved"); }, "资源集合目录不可用",
         [&] { fs::rename(folder / "moved", root()); }},
        {"a file where the workspace goes", [&] { folder.writeFile("packs/.vesk-update", "x"); },
         "无法创建安全的资源更新暂存目录", [&] { fs::remove(workspace); }},
        {"a pending install", [&] { fs::create_directories(workspace / "current"); },
         "已有待处理资源更新，请退出并重新启动游戏", [&] { fs::remove_all(workspace); }},
        {"a clean collection", [] {}, nullptr, [] {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A runner or an open dialog would keep the confirmation from opening. The runner goes
        // first, then the dialog.
        requestScene->setInstallRunner(nullptr);
        requestScene->closeDialog();
        ASSERT_TRUE(requestScene->openResourceDownloadConfirmation(false));
        // Runs after the confirmation has opened, so starting the download has to check the disk
        // again rather than rely on what held when the request was built.
        c.make();
        requestScene->dialogPrimary();
        if (c.failure) {
            EXPECT_EQ(requestScene->dialogMode(), RequestMode::Failed);
            EXPECT_EQ(requestScene->dialogText(), c.failure);
            EXPECT_FALSE(Access::hasInstallRunner(*requestScene));
            // A failed start keeps the request, so what was confirmed is still known while the
            // failure is shown.
            EXPECT_EQ(Access::installRequest(*requestScene).id, "river") << "the request stays";
        } else {
            EXPECT_EQ(requestScene->dialogMode(), RequestMode::Working);
            EXPECT_EQ(requestScene->dialogText(), "正在下载游戏资源…");
            EXPECT_TRUE(fs::is_directory(workspace));
            EXPECT_TRUE(Access::hasInstallRunner(*requestScene));
            // The shared record of the running job already holds the plan's item count and total
            // when the start returns.
            const auto record = Access::installResult(*requestScene);
            ASSERT_NE(record, nullptr);
            EXPECT_EQ(record->kind, 0);
            EXPECT_EQ(record->itemCount, 2u);
            EXPECT_EQ(record->totalBytes, 400u);
        }
        c.undo();
    }
    // Nothing starts while a runner exists, or without targets.
    Access::dialogMode(*requestScene) = RequestMode::Confirm;
    // The clean case left its runner in place, so this start has to return without touching the
    // dialog.
    requestScene->startConfirmedResourceDownload();
    EXPECT_EQ(requestScene->dialogMode(), RequestMode::Confirm);
    requestScene->setInstallRunner(nullptr);
    // The runner is gone by now, which leaves the empty target list as the sole reason to refuse.
    Access::installRequest(*requestScene).installTargets.clear();
    requestScene->startConfirmedResourceDownload();
    EXPECT_EQ(requestScene->dialogMode(), RequestMode::Confirm);
    EXPECT_FALSE(Access::hasInstallRunner(*requestScene));
}

}  // namespace
}  // namespace SceneTest
