// The rows of the selection selectScene built from a scanned collection: their
// order, the broken and too-new packs, the unreadable folders, the card
// lines and the selection kept across a rebuild.
#include "SceneFixture.h"

#include "resourceselect/rows/ResourceListRow.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

namespace SceneTest {
namespace {

using Strings = std::vector<std::string>;

// A fixture for the tests that scan real folders. The rule tests use another suite name because
// GoogleTest does not allow TEST and TEST_F to share one.
class ResourceSelectRows : public SceneLoopTest {};

// Checks the plain functions behind the rows, without a scene or a scan.
TEST(ResourceSelectRowRules, GameTypeRankAndCardLines)
{
    const struct {
        const char* id;
        int rank;
    } ranks[] = {{"VESK2", 0}, {"tolm", 1}, {"Lorun", 2}, {"TOLM_player_revision", 3}, {"tolm2", 4}, {"", 4}};
    // Ids match whole and without regard to case: "Lorun" ranks 2, while "tolm2" is not taken for
    // "tolm" and falls to 4, as does an empty id.
    for (const auto& r : ranks)
        EXPECT_EQ(gameTypeRank(r.id), r.rank) << r.id;

    EXPECT_EQ(cardSubtitle("", ""), "作者：未声明    版本：未声明");
    EXPECT_EQ(cardSubtitle("原版", "2.0"), "原版    版本：2.0");
    EXPECT_EQ(cardSubtitle("作者：A", "1.0.0"), "作者：A    版本：1.0.0");

    // One row of each kind: local, broken and online. The last two both keep the default
    // localIndex, so it is the broken flag that stops the second from being installable and
    // replaces its whole subtitle.
    std::vector<ResourceListRow> rows(3);
    rows[0].localIndex = 0;
    rows[0].name = "Local";
    rows[0].authorLine = "作者：A";
    rows[0].localVersion = "1.0.0";
    rows[0].recent = true;
    rows[1].name = "Broken";
    rows[1].broken = true;
    rows[2].name = "Online";
    rows[2].onlineVersion = "2.0";
    const std::vector<ResourcePackItem> items = resourcePackItems(rows);
    ASSERT_EQ(items.size(), 3u);
    EXPECT_EQ(items[0].subtitle, "作者：A    版本：1.0.0");
    EXPECT_TRUE(items[0].recent);
    EXPECT_FALSE(items[0].installable);
    EXPECT_EQ(items[1].subtitle, "资源配置错误 · 不能进入");
    EXPECT_FALSE(items[1].installable);
    EXPECT_EQ(items[2].subtitle, "作者：未声明    版本：2.0    未安装");
    EXPECT_TRUE(items[2].installable);
}

// The ranks of the input are 4, 2, 4, 0, 1 and 4. The recent row goes first in spite of its rank,
// and "zeta" stays ahead of "alpha" because equal ranks keep their input order instead of being
// sorted by name.
TEST(ResourceSelectRowRules, SortIsStableByRecentThenFamilyRank)
{
    std::vector<ResourceListRow> rows;
    for (const char* id : {"zeta", "lorun", "alpha", "VESK2", "tolm", "recent-one"}) {
        ResourceListRow row;
        row.id = id;
        // The conversion makes this compare the text; two plain char pointers would compare
        // addresses.
        row.recent = std::string(id) == "recent-one";
        rows.push_back(row);
    }
    sortResourceRows(rows, 0);
    Strings ids;
    for (const ResourceListRow& row : rows)
        ids.push_back(row.id);
    EXPECT_EQ(ids, (Strings{"recent-one", "VESK2", "tolm", "lorun", "zeta", "alpha"}));
}

// Seven folders give six rows: the ResourceOnly pack gets none, while two packs with the same id
// keep a row each and are both marked broken.
TEST_F(ResourceSelectRows, ScannedCollectionGivesOrderedRowsWithTheirTexts)
{
    pack("a-other", manifest("other", "Author=A\nVersion=1.0.0\n"));
    // The one id here with a family rank, so it moves ahead of "a-other", which comes earlier by
    // folder name.
    pack("b-tolm", manifest("tolm", "Author=原版\n"));
    pack("c-helper", manifest("helper", "[Resource]\nResourceOnly=true\n"));
    pack("d-twin1", manifest("twin"));
    pack("e-twin2", manifest("twin"));
    pack("f-new", manifest("future", "[Release]\nMinimumEngineVersion=99.0.0\n"));
    // Without a Game.Id the profile counts as unreadable.
    pack("g-bad", "[Game]\nName=no id\n");
    ASSERT_TRUE(startManager());

    const auto selectScene = makeScene();
    ASSERT_TRUE(selectScene->start());
    const Strings ids = rowIds(*selectScene);
    // Stops the test on a wrong count, as the checks below index up to 5.
    ASSERT_EQ(ids.size(), 6u) << testing::PrintToString(ids);
    EXPECT_EQ(ids[0], "tolm");
    EXPECT_EQ(ids[5], "<g-bad>") << "the unreadable folder comes last";
    EXPECT_EQ(std::count(ids.begin(), ids.end(), "helper"), 0) << "no row for a ResourceOnly pack";

    for (const ResourceListRow& row : selectScene->rows()) {
        SCOPED_TRACE(row.name);
        if (row.id == "twin") {
            EXPECT_TRUE(row.broken);
            // Searching backwards from position 0 can match only at the start, so this tests the
            // prefix and leaves the rest of the message open.
            EXPECT_EQ(row.errorText.rfind("Game.Id 重复", 0), 0u) << row.errorText;
        } else if (row.id == "future") {
            // A pack that wants a newer engine is kept apart from a broken one: its profile was
            // read without error.
            EXPECT_TRUE(row.engineTooOld);
            EXPECT_FALSE(row.broken);
        } else if (row.id.empty()) {
            // The unreadable folder's row has an empty id and no local index, so the error text
            // with the profile's path is what identifies the cause.
            EXPECT_TRUE(row.broken);
            EXPECT_EQ(row.localIndex, -1);
            const std::string path = (folder / "packs/g-bad/game_profile.ini").generic_string();
            EXPECT_EQ(row.errorText, "无法读取有效的 game_profile.ini：" + path);
        } else {
            EXPECT_FALSE(row.broken) << row.errorText;
        }
    }
    const auto list = Access::packList(*selectScene);
    ASSERT_EQ(list->cardCount(), 6);
    EXPECT_EQ(list->selectedIndex(), 0);
}

TEST_F(ResourceSelectRows, SelectionFollowsThePreferredIdAndSurvivesARebuild)
{
    pack("a", manifest("first"));
    pack("b", manifest("second"));
    pack("c", manifest("third"));
    ASSERT_TRUE(startManager());

    // The preferred id is matched without regard to case: "SECOND" finds "second" at index 1. An
    // unknown id falls back to row 0.
    const auto preferred = makeScene("SECOND");
    ASSERT_TRUE(preferred->start());
    EXPECT_EQ(Access::packList(*preferred)->selectedIndex(), 1);

    const auto unknown = makeScene("nothing-like-it");
    ASSERT_TRUE(unknown->start());
    EXPECT_EQ(Access::packList(*unknown)->selectedIndex(), 0);

    // The selected pack keeps its selection when a new pack comes first.
    const auto selectScene = makeScene();
    ASSERT_TRUE(selectScene->start());
    Access::packList(*selectScene)->select(2);
    pack("0", manifest("vesk2"));
    // The manager has to scan again before the refresh, which rebuilds the rows from what the
    // manager holds.
    ASSERT_TRUE(startManager());
    selectScene->refreshResourceList();
    ASSERT_EQ(rowIds(*selectScene), (Strings{"vesk2", "first", "second", "third"}));
    // The selection follows the id, not the position: "third" was at 2 and is now at 3.
    EXPECT_EQ(Access::packList(*selectScene)->selectedIndex(), 3);

    // A pack that vanished leaves row 0 selected.
    std::filesystem::remove_all(folder / "packs/c");
    ASSERT_TRUE(startManager());
    selectScene->refreshResourceList();
    // Three rows remain, but the selection goes to 0 and not to the nearest one left, 2.
    EXPECT_EQ(Access::packList(*selectScene)->selectedIndex(), 0);
}

TEST_F(ResourceSelectRows, NoPacksGiveNoRowsAndAListClickDoesNothing)
{
    // An existing but empty folder, so the scan has a place to look and finds nothing there.
    std::filesystem::create_directories(folder / "packs");
    ASSERT_TRUE(startManager());
    const auto selectScene = makeScene();
    ASSERT_TRUE(selectScene->start());
    EXPECT_TRUE(selectScene->rows().empty());
    // The index is 0 even with no rows, so code that uses it must check the rows first. The two
    // calls below exercise that, once directly and once through a click.
    EXPECT_EQ(Access::packList(*selectScene)->selectedIndex(), 0);
    // The start's own line (no online address is configured) stays as it is.
    const std::string startText = selectScene->statusText();
    selectScene->activateSelectedResource();
    selectScene->onChildClick(Access::packList(*selectScene));
    EXPECT_EQ(selectScene->statusText(), startText);
    EXPECT_FALSE(ResourceManager::instance().hasActivePack());
}

}  // namespace
}  // namespace SceneTest
