/*
 * Checks how the manager saves the last chosen pack to a preferences file and later moves that
 * pack to the front of its list. The fixture supplies a collection folder, a preferences folder
 * and a manager. Packs are written first, then the manager is initialized. For a promotion, the
 * selection file must be written and the collection scanned before promoteRememberedSelection
 * runs.
 */
#include "resources/ResourceManager.h"

#include "ManagerFixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Access = ResourceManagerTestAccess;
using Strings = std::vector<std::string>;

class ResourceRememberedChoice : public TestSupport::ManagerTest {
protected:
    std::string selectionFile() const { return preferences.readFile("save/system/resource_selection.ini"); }
    void writeSelectionFile(const std::string& text) const
    {
        preferences.writeFile("save/system/resource_selection.ini", text);
    }
    // A star after the id stands for the recent mark, so one comparison covers both order and
    // mark: "C*" first means C was moved and marked.
    Strings idsInOrder() const
    {
        Strings ids;
        for (const ResourceEntry& e : manager->entries())
            ids.push_back(e.profile.id + (e.recent ? "*" : ""));
        return ids;
    }
};

TEST_F(ResourceRememberedChoice, TheFileIsWrittenByteForByte)
{
    // A pack placed in the collection folder itself gets the entry key "root".
    collection.pack(".", "Top", "Type=0\n");
    collection.pack("other", "Other", "Type=0\n");
    ASSERT_TRUE(manager->initialize(collection.root().generic_string()));
    const int32_t top = manager->indexOfEntryKey("root");
    ASSERT_GE(top, 0);

    const std::string log = logOf([&] { EXPECT_TRUE(manager->rememberSelection(top)); });
    EXPECT_TRUE(contains(log, "ResourceManager: remembered recent resource selection Top\n")) << log;
    EXPECT_EQ(selectionFile(),
              "[resourceselection]\r\nentrykey=root\r\nid=Top\r\nrootpath=" + rootKey() + "\r\n\r\n");

    // Entries that cannot be entered are not remembered.
    Access::entries(*manager)[static_cast<std::size_t>(top)].profile.resourceOnly = true;
    // The same index was accepted above, so the refusal comes from the resourceOnly flag alone.
    EXPECT_FALSE(manager->rememberSelection(top));
    EXPECT_FALSE(manager->rememberSelection(-1));
}

TEST_F(ResourceRememberedChoice, TheRememberedPackMovesToTheFront)
{
    for (const char* id : {"A", "B", "C", "D"})
        collection.pack(id, id, "Type=0\n");
    collection.pack("helper", "Helper", "Type=0\n[Resource]\nResourceOnly=true\n");
    ASSERT_TRUE(manager->initialize(collection.root().generic_string()));
    ASSERT_EQ(idsInOrder(), (Strings{"A", "B", "C", "D", "Helper"}));

    // The key is tried before the root and the root before the id. In the first case PACK.C wins
    // over ID=A, and in the second the unknown key gives way to the root of D.
    const struct {
        const char* label;
        std::string file;
        Strings order;
    } cases[] = {
        {"by key, names in any case", "[ResourceSelection]\nEntryKey= PACK.C \nID=A\n", {"C*", "A", "B", "D", "Helper"}},
        {"by root", "[RESOURCESELECTION]\nentrykey=gone\nRootPath=" + keyOf("D") + "\nid=A\n",
         {"D*", "A", "B", "C", "Helper"}},
        {"by id", "[resourceselection]\nid=b\n", {"B*", "A", "C", "D", "Helper"}},
        {"already first", "[resourceselection]\nid=A\n", {"A*", "B", "C", "D", "Helper"}},
        {"resource only", "[resourceselection]\nid=Helper\n", {"A", "B", "C", "D", "Helper"}},
        {"unknown pack", "[resourceselection]\nid=Nobody\n", {"A", "B", "C", "D", "Helper"}},
    };
    for (const auto& k : cases) {
        writeSelectionFile(k.file);
        // Scanning again restores the plain order and drops the mark left by the previous case.
        manager->scanCollection(rootKey());
        const std::string log = logOf([&] { manager->promoteRememberedSelection(); });
        EXPECT_EQ(idsInOrder(), k.order) << k.label;
        // "C*" has two characters and is not "A*", so a log line is expected. "A*" is marked
        // without moving and "A" is not marked, so neither logs. The one-letter ids also make
        // substr(0, 1) below give the whole id.
        const bool moved = k.order.front().size() > 1 && k.order.front() != "A*";
        EXPECT_EQ(contains(log, "ResourceManager: promoted recent resource selection " +
                                    k.order.front().substr(0, 1) + " to index 0\n"),
                  moved)
            << k.label << ": " << log;
    }
}

TEST_F(ResourceRememberedChoice, ASinglePackIsNeverMarked)
{
    collection.pack("only", "Only", "Type=0\n");
    writeSelectionFile("[resourceselection]\nid=Only\n");
    ASSERT_TRUE(manager->initialize(collection.root().generic_string()));
    ASSERT_EQ(manager->entries().size(), 1u);
    // The saved id matches this pack, yet a list of one entry leaves the mark off.
    EXPECT_FALSE(manager->entries()[0].recent);
}

}  // namespace
