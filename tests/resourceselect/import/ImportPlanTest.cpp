// The plan of a resource package import against a real collection: where a
// full or incremental package goes (a new folder, the writable pack it
// replaces, an overriding copy of a built-in pack), every refusal, and the
// confirmation page's text with its warnings in order.
#include "../scene/SceneFixture.h"

#include "resources/profile/ProgramVersion.h"
#include "resourceselect/import/ImportPlan.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

namespace SceneTest {
namespace {

namespace fs = std::filesystem;
using OnlineUpdate::PackageImportPreview;
using ResourceSelect::InstallRequest;

// The opening of the confirmation text for each import type. Engine version, author, dependencies
// and warnings are appended after it, each starting with its own line break.
constexpr const char* kFullText = "导入类型：完整包\n完整导入会完全替换同 ID 资源。"
                                  "如果选择的不是完整包，游戏可能无法运行，可重新导入正确完整包修复。";
constexpr const char* kIncrementalText = "导入类型：增量包\n增量导入会保留 ZIP 中未覆盖的旧文件。"
                                         "如果误选了完整包，可能残留旧文件，可重新导入正确完整包修复。";
// Follows the full text directly, hence the leading line break. TargetsAndRefusals also searches
// for it to tell whether a plan overrides a built-in pack.
constexpr const char* kBuiltInNote =
    "\n内置资源不可修改，本次会在应用专属目录安装覆盖版本；删除覆盖版本后可恢复使用内置资源。";

// A preview with only the basics: no author, dependencies, install folder or minimum engine
// version, and not common. Tests add what they need. The size of 4096 must come back as the
// request's totalBytes.
PackageImportPreview package(const std::string& id, const std::string& version = "1.0.0")
{
    PackageImportPreview preview;
    preview.id = id;
    preview.name = id + " name";
    preview.version = version;
    preview.packageSize = 4096;
    preview.packageCrc32 = "0badf00d";
    return preview;
}

// Works on its own copy of the preview, so calls can be nested inside the case table.
PackageImportPreview withInstallDirectory(PackageImportPreview preview, const std::string& folder)
{
    preview.installDirectory = folder;
    return preview;
}

// Common resources carry no id; the plan has to supply "common" for it. The name is cleared
// because package() would otherwise leave " name" behind.
PackageImportPreview commonPackage(const std::string& version = "3.1.0")
{
    PackageImportPreview preview = package("", version);
    preview.name.clear();
    preview.isCommon = true;
    return preview;
}

// The read-only assets collection "packs" holds "builtin", "lib" and
// "twin" twice; the writable collection holds the packs "own" (folder
// "own", 2.0.0) and "dup" twice (folders "dup-a" and "dup-b"), and the
// plain folders "Game" and "game-2".
class ImportPlan : public SceneLoopTest {
protected:
    // The packs must be on disk before the manager starts. The writable root is then set by hand,
    // so a refresh is needed to list its packs as well. Seven entries are expected: builtin, lib,
    // the two twins, own and the two dups. "Game" and "game-2" have no profile and are not listed.
    void SetUp() override
    {
        SceneLoopTest::SetUp();
        pack("builtin", manifest("builtin", "Type=0\nVersion=1.0.0\n"));
        pack("lib", manifest("lib", "Type=0\nVersion=1.0.0\n"));
        pack("twin-a", manifest("twin", "Type=0\nVersion=1.0.0\n"));
        // Written "Twin" on purpose: ids match regardless of case, so this and "twin" are two
        // packs with one id.
        pack("twin-b", manifest("Twin", "Type=0\nVersion=1.0.1\n"));
        writablePack("own", "own", "2.0.0");
        writablePack("dup-a", "dup", "1.0.0");
        writablePack("dup-b", "dup", "1.1.0");
        // These only occupy folder names. A new pack "game" has to avoid both, the first one
        // despite its capital letter.
        fs::create_directories(writable() / "Game");
        fs::create_directories(writable() / "game-2");
        ASSERT_TRUE(startManager());
        ResourceManager& manager = ResourceManager::instance();
        ResourceManagerTestAccess::writableCollectionRoot(manager) =
            ResourceManager::directoryKey(writable().generic_string());
        testing::internal::CaptureStderr();
        manager.refreshCatalog();
        testing::internal::GetCapturedStderr();
        ASSERT_EQ(manager.entries().size(), 7u);
    }

    fs::path writable() const { return folder / "writable"; }
    void writablePack(const std::string& folderName, const std::string& id, const std::string& version)
    {
        folder.writeFile("writable/" + folderName + "/game_profile.ini",
                         manifest(id, "Type=0\nVersion=" + version + "\n"));
    }
    // Returned by value, so a test can add odd entries to its list without touching the manager's
    // catalog.
    static std::vector<ResourceEntry> installed() { return ResourceManager::instance().entries(); }
    // The entries come from the caller, which lets UnusualCollections plan against lists that the
    // catalog would not produce.
    ResourceSelect::ImportPlanContext context(const std::vector<ResourceEntry>& entries) const
    {
        return {writable().generic_string(), entries, kProgramVersion};
    }
    // The plan against the manager's packs; the refusal text, empty on success.
    std::string plan(const PackageImportPreview& preview, int incremental, InstallRequest& request) const
    {
        const std::vector<ResourceEntry> entries = installed();
        return planWith(preview, incremental, context(entries), request);
    }
    static std::string planWith(const PackageImportPreview& preview, int incremental,
                                const ResourceSelect::ImportPlanContext& context, InstallRequest& request)
    {
        // The error starts with leftover text, so a successful plan must clear it. Result and text
        // have to agree: a refusal without a reason fails here, and so does a success that leaves
        // a message.
        std::string error = "stale";
        const bool planned = ResourceSelect::buildImportPlan(preview, incremental, context, request, error);
        EXPECT_EQ(planned, error.empty()) << error;
        return error;
    }
    // The request holds the resolved root, so the expected path is resolved too; a temporary
    // folder reached through a symbolic link would otherwise not compare equal.
    std::string canonicalWritable() const { return fs::canonical(writable()).generic_string(); }
    // The confirmation text of a plan that must succeed.
    std::string pageText(const PackageImportPreview& preview, int incremental) const
    {
        // A plan that fails or brings no item yields an empty text, so the caller's comparison
        // fails instead of front() being called on an empty list.
        InstallRequest request;
        const std::string error = plan(preview, incremental, request);
        EXPECT_EQ(error, "");
        return request.confirmationItems.empty() ? std::string() : request.confirmationItems.front().text;
    }
};

TEST_F(ImportPlan, TargetsAndRefusals)
{
    enum class Common { Absent, Folder, File };
    // The defaults describe a new pack that replaces nothing. Rows with an error end after the
    // error check, so their target and flags are not looked at.
    struct Case {
        const char* label;
        PackageImportPreview preview;
        int incremental;
        const char* error;  // empty: planned
        const char* target = "";
        bool replaces = false;
        bool sameVersion = false;
        bool builtInNote = false;
        Common common = Common::Absent;
    };
    // Neither may be used as a folder: "../x" leads out of the collection, and "Common" equals the
    // reserved "common" when case is ignored. A bad declared name is refused; the plan does not
    // fall back to the id.
    PackageImportPreview badInstallFolder = withInstallDirectory(package("fresh"), "../x");
    PackageImportPreview reservedInstallFolder = withInstallDirectory(package("fresh"), "Common");
    // Taken names get a number, compared without case. For the id "game", "Game" blocks the plain
    // name and "game-2" the first number, so the pack goes to "game-3". The declared "GAME-2"
    // meets "game-2" and becomes "GAME-2-2", keeping its own spelling. "maps/one" cannot name a
    // folder, so "resource" is used. A pack that replaces a writable one takes over the existing
    // folder: "OWN" goes to "own".
    const Case cases[] = {
        {"new pack beside Game and game-2", package("game"), 0, "", "game-3"},
        {"declared folder wins over the id", withInstallDirectory(package("game"), "my-game"), 0, "", "my-game"},
        {"declared folder taken", withInstallDirectory(package("fresh"), "GAME-2"), 0, "", "GAME-2-2"},
        {"unsafe declared folder", badInstallFolder, 0, "资源包声明的安装目录名不安全"},
        {"reserved declared folder", reservedInstallFolder, 0, "资源包声明的安装目录名不安全"},
        {"id no folder name", package("maps/one"), 0, "", "resource"},
        {"full over a writable pack", package("own", "2.0.0"), 0, "", "own", true, true},
        {"full over a writable pack, id case and version differ", package("OWN", "2.1.0"), 0, "", "own", true, false},
        {"full over a built-in pack", package("builtin", "1.0.0"), 0, "", "builtin", true, true, true},
        {"incremental over a writable pack", package("own", "2.0.1"), 1, "", "own", true, false},
        {"incremental over a built-in pack", package("builtin"), 1, "增量包只能覆盖应用专属目录中的同 ID 基包"},
        {"incremental without a base", package("absent"), 1, "增量包需要一个同 ID 的可写完整基包"},
        {"invalid id", package("bad,id"), 0, "资源包身份无效"},
        {"empty id", package(""), 0, "资源包身份无效"},
        {"incremental common", commonPackage(), 1, "资源包身份无效"},
        {"two packs with the id", package("twin"), 0, "存在多个同 ID 资源，无法确定导入目标"},
        {"two packs with the id, incremental", package("TWIN"), 1, "存在多个同 ID 资源，无法确定导入目标"},
        {"two writable folders with the id", package("dup"), 0, "存在多个同 ID 的可写资源目录"},
        {"two writable folders with the id, incremental", package("Dup"), 1, "存在多个同 ID 的可写资源目录"},
        {"new common", commonPackage(), 0, "", "common", false},
        {"common over common", commonPackage(), 0, "", "common", true, false, false, Common::Folder},
        {"common over a file", commonPackage(), 0, "现有 common 目录不可安全替换", "", false, false, false,
         Common::File},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // Each row starts without a common folder, so what one row created cannot turn the next
        // into a replacement.
        fs::remove_all(writable() / "common");
        if (c.common == Common::Folder)
            fs::create_directories(writable() / "common/engine");
        else if (c.common == Common::File)
            folder.writeFile("writable/common", "not a folder");
        InstallRequest request;
        // The request is filled with leftovers to show that a plan overwrites it: the id must
        // change and the three items must become one.
        request.id = "stale";
        request.confirmationItems.resize(3);
        const std::string error = plan(c.preview, c.incremental, request);
        EXPECT_EQ(error, c.error);
        if (!error.empty())
            continue;
        // The request keeps the spelling of the package's id. For "OWN" both request.id and gameId
        // stay "OWN", although the target is the existing folder "own".
        const std::string id = c.preview.isCommon ? "common" : c.preview.id;
        EXPECT_EQ(request.id, id);
        EXPECT_EQ(request.collectionRoot, canonicalWritable());
        EXPECT_EQ(request.totalBytes, 4096u);
        // Replacing refers to the id, not to the folder. A package for "builtin" counts as a
        // replacement although the writable collection has no such folder yet, and 1.0.0 against
        // the built-in 1.0.0 counts as the same version.
        EXPECT_EQ(request.replacesExisting, c.replaces);
        EXPECT_EQ(request.sameVersion, c.sameVersion);
        ASSERT_EQ(request.installTargets.size(), 1u);
        EXPECT_EQ(request.installTargets[0].gameId, id);
        EXPECT_EQ(request.installTargets[0].targetDirectory, c.target);
        // False even for a replacement: the plan reports that through replacesExisting and leaves
        // this field unset.
        EXPECT_FALSE(request.installTargets[0].hadExisting);
        ASSERT_EQ(request.confirmationItems.size(), 1u);
        const ResourceSelect::InstallConfirmationItem& item = request.confirmationItems[0];
        EXPECT_EQ(item.title, c.preview.isCommon ? "公共资源 common" : c.preview.name);
        EXPECT_EQ(item.version, c.preview.version);
        EXPECT_EQ(item.targetDirectory, c.target);
        EXPECT_EQ(item.replacesExisting, c.replaces);
        EXPECT_EQ(item.kind, c.incremental);
        // Checked in both directions: the note must appear for the built-in override and must be
        // absent from every other planned row.
        EXPECT_EQ(item.text.find(kBuiltInNote) != std::string::npos, c.builtInNote) << item.text;
        // Only an increment names a base. The scene copies the pack from this path, so the entry
        // must hold the resolved folder of the installed "own". A full package needs nothing from
        // the old pack and leaves the map empty.
        if (c.incremental == 1) {
            ASSERT_EQ(request.installedPaths.size(), 1u);
            EXPECT_EQ(request.installedPaths.begin()->first, "own");
            EXPECT_EQ(request.installedPaths.begin()->second, fs::canonical(writable() / "own"));
        } else {
            EXPECT_TRUE(request.installedPaths.empty());
        }
    }
}

// Packs the catalog would not list so: one folder listed twice, a pack of
// another collection, and a collection root that is missing or no folder.
TEST_F(ImportPlan, UnusualCollections)
{
    InstallRequest request;
    std::vector<ResourceEntry> entries = installed();
    const auto own = std::find_if(entries.begin(), entries.end(),
                                  [](const ResourceEntry& entry) { return entry.profile.id == "own"; });
    ASSERT_NE(own, entries.end());
    ResourceEntry again = *own;
    // The same folder under another spelling. Its two entries resolve to one writable folder, so
    // the refusal speaks of several packs with the id. "dup", with two separate folders, gets the
    // message about several writable folders instead.
    again.rootPath = (writable() / "dup-a/../own").generic_string();
    std::vector<ResourceEntry> twice = entries;
    twice.push_back(again);
    EXPECT_EQ(planWith(package("own"), 0, context(twice), request), "存在多个同 ID 资源，无法确定导入目标");
    EXPECT_EQ(planWith(package("own"), 1, context(twice), request), "存在多个同 ID 资源，无法确定导入目标");

    // Neither built in nor inside the writable collection. A full package cannot override it the
    // way it overrides a built-in pack, while an increment gets the same refusal as for a built-in
    // one.
    ResourceEntry external = *own;
    external.profile.id = "far";
    external.rootPath = (folder / "elsewhere/far").generic_string();
    external.sourceKind = "external";
    folder.writeFile("elsewhere/far/game_profile.ini", manifest("far"));
    std::vector<ResourceEntry> withExternal = entries;
    withExternal.push_back(external);
    EXPECT_EQ(planWith(package("far"), 0, context(withExternal), request),
              "同 ID 资源位于只读或外部目录，无法安全替换");
    EXPECT_EQ(planWith(package("far"), 1, context(withExternal), request),
              "增量包只能覆盖应用专属目录中的同 ID 基包");

    // A writable pack whose folder name may not be one.
    folder.writeFile("writable/engine/game_profile.ini", manifest("odd"));
    // "odd" has a single entry, and that lies in the writable collection, but "engine" is not
    // accepted as a target folder. The plan refuses it with the text it also uses for several
    // writable folders.
    ResourceEntry odd = *own;
    odd.profile.id = "odd";
    odd.rootPath = (writable() / "engine").generic_string();
    std::vector<ResourceEntry> withOdd = entries;
    withOdd.push_back(odd);
    EXPECT_EQ(planWith(package("odd"), 0, context(withOdd), request), "存在多个同 ID 的可写资源目录");

    folder.writeFile("plain-file", "x");
    // A root that cannot be resolved and a root that is a plain file are told apart by their
    // texts. Game packs and common resources must get the same answer, so the loop plans one of
    // each.
    const struct {
        std::string root;
        const char* error;
    } roots[] = {{"", "应用专属资源目录无效"},
                 {(folder / "missing").generic_string(), "应用专属资源目录无效"},
                 {(folder / "plain-file").generic_string(), "应用专属资源目录不可用"}};
    for (const auto& r : roots) {
        // The entries are the normal ones and "fresh" is a valid new pack, so the root is the only
        // thing left to refuse.
        ResourceSelect::ImportPlanContext bad{r.root, entries, kProgramVersion};
        EXPECT_EQ(planWith(package("fresh"), 0, bad, request), r.error) << r.root;
        EXPECT_EQ(planWith(commonPackage(), 0, bad, request), r.error) << r.root;
    }
}

TEST_F(ImportPlan, PageText)
{
    // Everything the page can say, in its order: the dependency "missing"
    // listed twice is warned about twice, "LIB" is installed as "lib" and
    // "dup" twice.
    PackageImportPreview everything = package("builtin");
    // 1.3.0 is above this program's version, which brings the warning that the pack can be
    // imported but not entered.
    everything.author = "某作者";
    everything.minimumEngineVersion = "1.3.0";
    // "missing" matches no pack, "LIB" finds "lib" because case is ignored, and "dup" finds two
    // packs. The dependency line repeats the list as declared, with its spelling and its
    // repetition. The warnings keep the order of the list, so the one for "dup" stands between the
    // two for "missing".
    everything.dependencies = {"missing", "LIB", "dup", "missing"};
    everything.resourceOnly = true;
    EXPECT_EQ(pageText(everything, 0), std::string(kFullText) + kBuiltInNote +
                                           "\n最低引擎版本：1.3.0"
                                           "\n作者：某作者"
                                           "\n依赖：missing, LIB, dup, missing"
                                           "\n警告：当前引擎版本过低；允许导入，但当前版本不能进入"
                                           "\n警告：缺少依赖 missing"
                                           "\n警告：依赖 ID 重复 dup"
                                           "\n警告：缺少依赖 missing"
                                           "\n提示：这是 ResourceOnly 资源包，不能作为独立游戏进入");

    PackageImportPreview invalid = package("own");
    // Two numbers do not make a valid version here. The page still shows the text as declared, but
    // warns that the result is unknown instead of calling the engine too old. The dependency "lib"
    // is present and gives no warning.
    invalid.minimumEngineVersion = "1.2";
    invalid.dependencies = {"lib"};
    EXPECT_EQ(pageText(invalid, 1),
              std::string(kIncrementalText) + "\n最低引擎版本：1.2\n依赖：lib\n警告：兼容性声明无效，运行结果未知");

    // Nothing declared; a name-less package is titled by its id.
    PackageImportPreview bare = package("fresh");
    // Without a name the title falls back to the id.
    bare.name.clear();
    InstallRequest request;
    ASSERT_EQ(plan(bare, 0, request), "");
    EXPECT_EQ(request.confirmationItems[0].title, "fresh");
    // The engine line appears even with nothing declared, and reads as undeclared without any
    // warning. The lines for author and dependencies are left out altogether.
    EXPECT_EQ(request.confirmationItems[0].text, std::string(kFullText) + "\n最低引擎版本：未声明");

    PackageImportPreview compatible = package("fresh");
    // The highest requirement that passes without a warning; 1.2.8 is already too new in
    // SceneUsesTheLiveCollection. The ResourceOnly hint does not depend on the version check and
    // still appears.
    compatible.minimumEngineVersion = "1.2.7";
    compatible.resourceOnly = true;
    EXPECT_EQ(pageText(compatible, 0), std::string(kFullText) +
                                           "\n最低引擎版本：1.2.7"
                                           "\n提示：这是 ResourceOnly 资源包，不能作为独立游戏进入");

    // Common resources have a page of their own, with neither the import type nor an engine line.
    // A missing version is shown as undeclared and does not stop the plan.
    EXPECT_EQ(pageText(commonPackage("3.1.0"), 0),
              "common 版本：3.1.0\n将完整替换应用专属 common。内容不兼容时，可重新导入正确 common 修复。");
    EXPECT_EQ(pageText(commonPackage(""), 0),
              "common 版本：未声明\n将完整替换应用专属 common。内容不兼容时，可重新导入正确 common 修复。");
}

// The scene plans against the manager's collection and this program's version.
TEST_F(ImportPlan, SceneUsesTheLiveCollection)
{
    // The scene's method takes no context, so root, packs and program version must come from the
    // scene itself. Finding "own" as the base shows that it reads the manager's current
    // collection.
    auto scene = makeScene();
    PackageImportPreview preview = package("own", "2.0.0");
    // Together with 1.2.7 below, this brackets the program's version: 1.2.8 draws the warning and
    // 1.2.7 does not. A scene that passed on some other version would fail one of the two.
    preview.minimumEngineVersion = "1.2.8";
    InstallRequest request;
    std::string error;
    ASSERT_TRUE(scene->buildImportPlan(preview, 1, request, error)) << error;
    EXPECT_EQ(request.collectionRoot, canonicalWritable());
    ASSERT_EQ(request.installTargets.size(), 1u);
    EXPECT_EQ(request.installTargets[0].targetDirectory, "own");
    EXPECT_EQ(request.confirmationItems[0].text,
              std::string(kIncrementalText) + "\n最低引擎版本：1.2.8\n警告：当前引擎版本过低；允许导入，但当前版本不能进入");
    preview.minimumEngineVersion = "1.2.7";
    // Planned into the same request again: the text must be replaced, with no trace of the earlier
    // warning.
    ASSERT_TRUE(scene->buildImportPlan(preview, 1, request, error)) << error;
    EXPECT_EQ(request.confirmationItems[0].text, std::string(kIncrementalText) + "\n最低引擎版本：1.2.7");
    // The plan's reason has to reach the scene's caller unchanged, in the error string that the
    // successful calls before it used.
    EXPECT_FALSE(scene->buildImportPlan(package("absent"), 1, request, error));
    EXPECT_EQ(error, "增量包需要一个同 ID 的可写完整基包");
}

}  // namespace
}  // namespace SceneTest
