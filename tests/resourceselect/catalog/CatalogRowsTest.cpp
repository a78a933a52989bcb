// The catalog half of the pack list rows and the installed records that
// download planning is given: which catalog games get a row and where, what
// a local row learns from its catalog entry, and which packs get a record.
#include "CatalogSceneFixture.h"

#include "resourceselect/install/InstalledResourceState.h"
#include "update/catalog/CatalogParser.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace CatalogSceneTest {
namespace {

// Parses text that is expected to be free of issues. An issue fails the test and prints the text,
// but the catalog is still returned, so the caller's own checks run as well.
OnlineUpdate::Catalog parsed(const std::string& text)
{
    OnlineUpdate::CatalogParseResult result = OnlineUpdate::parseCatalog(text.data(), text.size());
    EXPECT_TRUE(result.issues.empty()) << text;
    return result.catalog;
}

// A row without an id is shown as its name in angle brackets, which lets a broken pack be placed
// in the expected order too.
std::vector<std::string> idsOf(const std::vector<ResourceListRow>& rows)
{
    std::vector<std::string> ids;
    for (const ResourceListRow& row : rows)
        ids.push_back(row.id.empty() ? "<" + row.name + ">" : row.id);
    return ids;
}

class CatalogRowsTest : public SceneLoopTest {
protected:
    // Builds the rows in two steps: the local packs first, then the catalog merged into the same
    // vector, which may add rows, fill in existing ones and change their order. The manager must
    // have been started, since both steps read its packs.
    std::vector<ResourceListRow> rowsFor(const OnlineUpdate::Catalog& catalog)
    {
        const ResourceManager& manager = ResourceManager::instance();
        std::vector<ResourceListRow> rows = buildLocalResourceRows(manager);
        mergeCatalogRows(rows, manager, catalog, collectInstalledResourceState().installedArtifacts);
        return rows;
    }
    // Returns a reference into the given vector, so callers must keep that vector in a variable.
    // The id is compared with its exact case, and an id without a row throws, which fails the
    // test.
    static const ResourceListRow& row(const std::vector<ResourceListRow>& rows, const std::string& id)
    {
        for (const ResourceListRow& r : rows) {
            if (r.id == id)
                return r;
        }
        throw std::runtime_error("no row " + id);
    }
};

TEST_F(CatalogRowsTest, OnlineRowsFollowTheLocalOnesInCatalogOrder)
{
    pack("a", manifest("local", "Version=1.0\n"));
    pack("b", manifest("Held", "[Resource]\nResourceOnly=true\n"));
    pack("broken", "[Game]\nName=no id\n");
    // Only two of the five entries get a row of their own. The entry assets is resource-only, held
    // is already installed as the resource-only pack Held, and LOCAL belongs to the installed pack
    // local, so ids are matched without regard to case.
    const OnlineUpdate::Catalog catalog = parsed(
        CatalogText::head() + CatalogText::resource("zeta") + CatalogText::resource("eta") +
        CatalogText::resource("assets", "ResourceOnly=true\n") + CatalogText::resource("held") +
        CatalogText::resource("LOCAL"));
    ASSERT_TRUE(startManager());
    const std::vector<ResourceListRow> rows = rowsFor(catalog);
    // The pack without an id appears under its folder name. Of the online rows eta comes before
    // zeta, although zeta is written first in the catalog text.
    EXPECT_EQ(idsOf(rows), (std::vector<std::string>{"local", "<broken>", "eta", "zeta"}));
    const ResourceListRow& online = row(rows, "eta");
    // An index of -1 marks a row that has no installed pack behind it.
    EXPECT_EQ(online.localIndex, -1);
    EXPECT_TRUE(online.inCatalog);
    EXPECT_TRUE(online.needsDownload);
    EXPECT_FALSE(online.broken);
    EXPECT_EQ(online.onlineVersion, "1.0");
    EXPECT_TRUE(row(rows, "local").inCatalog);
}

TEST_F(CatalogRowsTest, ThePlayerRevisionRanksEveryRow)
{
    pack("a", manifest("mine"));
    const OnlineUpdate::Catalog catalog = parsed(CatalogText::head() + CatalogText::resource("other") +
                                                 CatalogText::resource("tolm") +
                                                 CatalogText::resource("tolm_player_revision"));
    ASSERT_TRUE(startManager());
    // With the revision in the catalog, tolm and the revision move ahead of even the installed
    // pack.
    EXPECT_EQ(idsOf(rowsFor(catalog)), (std::vector<std::string>{"tolm", "tolm_player_revision", "mine", "other"}));
    const OnlineUpdate::Catalog withoutRevision =
        parsed(CatalogText::head() + CatalogText::resource("other") + CatalogText::resource("tolm"));
    // Without the revision tolm has no such rank: the installed pack leads again and the online
    // rows follow it.
    EXPECT_EQ(idsOf(rowsFor(withoutRevision)), (std::vector<std::string>{"mine", "tolm", "other"}));
}

TEST_F(CatalogRowsTest, ALocalRowLearnsFromItsCatalogEntry)
{
    // This record of the installed artifact decides whether a download is offered. The packs newer
    // and odd lack it and need one, even though newer is at 1.2.0 against 1.1.9 online. The packs
    // current and future carry it and need none.
    const std::string current = "[Release]\nInstalledArtifactCrc32=0123ABCD\n";
    pack("a", manifest("newer", "Version=1.2.0\n"));
    pack("b", manifest("odd", "Version=one\n"));
    pack("c", manifest("current", "Version=1.1.9\n" + current));
    pack("d", manifest("future", "Version=1.0.0\n" + current));
    pack("e", manifest("unlisted", "Version=1.0.0\n"));
    const auto versioned = [](const std::string& id, const std::string& version, const std::string& extra = "") {
        std::string section = CatalogText::resource(id, extra);
        // Replaces the 11 characters of "Version=1.0". The engine version line contains the same
        // text, so this relies on the entry's own version coming first in the section. If the text
        // were not found, replace would throw.
        section.replace(section.find("Version=1.0"), 11, "Version=" + version);
        return section;
    };
    std::string futureSection = versioned("future", "2.0.0");
    // Asks for an engine far above the running one, so the row must call for a program update. The
    // 26 characters are the whole of the searched text.
    futureSection.replace(futureSection.find("MinimumEngineVersion=1.0.0"), 26, "MinimumEngineVersion=9.0.0");
    const OnlineUpdate::Catalog catalog = parsed(CatalogText::head() + versioned("newer", "1.1.9") +
                                                 versioned("odd", "1.1.9") + versioned("current", "1.1.9") +
                                                 futureSection);
    ASSERT_TRUE(startManager());
    const std::vector<ResourceListRow> rows = rowsFor(catalog);
    // The version "one" cannot be compared, so odd does not count as newer than the catalog. The
    // pack unlisted has no entry, so its flags stay false and its online version empty.
    struct {
        const char* id;
        bool inCatalog;
        bool localNewer;
        bool needsDownload;
        bool needsProgramUpdate;
        const char* onlineVersion;
    } cases[] = {
        {"newer", true, true, true, false, "1.1.9"},   {"odd", true, false, true, false, "1.1.9"},
        {"current", true, false, false, false, "1.1.9"}, {"future", true, false, false, true, "2.0.0"},
        {"unlisted", false, false, false, false, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        const ResourceListRow& r = row(rows, c.id);
        EXPECT_GE(r.localIndex, 0);
        EXPECT_EQ(r.inCatalog, c.inCatalog);
        EXPECT_EQ(r.localNewer, c.localNewer);
        EXPECT_EQ(r.needsDownload, c.needsDownload);
        EXPECT_EQ(r.needsProgramUpdate, c.needsProgramUpdate);
        EXPECT_EQ(r.onlineVersion, c.onlineVersion);
    }
}

TEST_F(CatalogRowsTest, InstalledRecordsLeaveOutSharedIdsAndLostFolders)
{
    // These two ids differ only in case, which makes them the same id. Neither pack may get a
    // record, because it would be unclear which of the two folders a download belongs to.
    pack("twin1", manifest("Twin"));
    pack("twin2", manifest("twin"));
    pack("chain", manifest("Chained", "[Release]\nInstalledArtifactCrc32=0A0B0C0D\n"
                                      "InstalledIncrementalArtifactCrc32=11111111\n"
                                      "InstalledIncrementalChainCrc32s=22222222, 33333333\n"));
    // One malformed checksum discards the whole chain, while the pack itself still gets its
    // record.
    pack("bad", manifest("badchain", "[Release]\nInstalledIncrementalChainCrc32s=2222, x\n"));
    pack("gone", manifest("gone"));
    ASSERT_TRUE(startManager());
    // Removed only after the manager has found the pack, so the manager still lists it although
    // its folder is gone. Removed earlier, it would not have been found at all.
    std::filesystem::remove_all(folder / "packs/gone");
    const InstalledResourceState state = collectInstalledResourceState();

    EXPECT_EQ(state.installedArtifacts.count("Twin"), 0u);
    EXPECT_EQ(state.installedArtifacts.count("twin"), 0u);
    EXPECT_EQ(state.installedPaths.count("twin"), 0u);

    const OnlineUpdate::InstalledResourceArtifacts& chained = state.installedArtifacts.at("Chained");
    EXPECT_EQ(chained.installedArtifactCrc32, "0A0B0C0D");
    EXPECT_EQ(chained.installedIncrementalArtifactCrc32, "11111111");
    EXPECT_EQ(chained.installedIncrementalChainCrc32s, (std::vector<std::string>{"22222222", "33333333"}));
    EXPECT_TRUE(chained.installDirectoryExists);
    // The paths are keyed by the lowercase id, whereas the artifact records above keep the
    // spelling of the manifest, Chained.
    EXPECT_EQ(state.installedPaths.at("chained"), std::filesystem::canonical(folder / "packs/chain"));

    EXPECT_TRUE(state.installedArtifacts.at("badchain").installedIncrementalChainCrc32s.empty());

    const OnlineUpdate::InstalledResourceArtifacts& gone = state.installedArtifacts.at("gone");
    // The record stays and says that the folder is missing, but no path is given for it.
    EXPECT_FALSE(gone.installDirectoryExists);
    EXPECT_EQ(state.installedPaths.count("gone"), 0u);
}

// A check that adds rows ranked before the selected pack keeps that pack selected.
TEST_F(CatalogCheckTest, TheSelectionSurvivesTheCatalogRows)
{
    pack("a", manifest("mine"));
    server().serveBytes("/r.ini", CatalogText::head() + CatalogText::resource("tolm_player_revision"));
    configure("", server().url("/r.ini"), "");
    const auto s = checkedScene("mine");
    EXPECT_EQ(rowIds(*s), (std::vector<std::string>{"tolm_player_revision", "mine"}));
    // The pack was at index 0 before the catalog row was put in front of it. Selection therefore
    // has to follow the id, since keeping the old index would select the online row.
    EXPECT_EQ(Access::packList(*s)->selectedIndex(), 1);
}

}  // namespace
}  // namespace CatalogSceneTest
