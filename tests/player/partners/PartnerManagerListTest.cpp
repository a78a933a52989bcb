/*
 * Checks how the partner manager tells partners from other characters and what happens to them
 * while the character list changes. Membership is read from the live list, so a character stops
 * being a partner as soon as it is detached or removed. Detaching moves partners to a held list;
 * reattaching puts them back behind whatever the list contains by then, and release or reset lets
 * go of them. The last test covers the status codes for reading a partner data file.
 */
#include "PartnerManagerFixture.h"

#include "TestActionState.h"

#include "actors/NPCManager.h"
#include "actors/actions/NPCActionKind.h"
#include "platform/ini/INIReader.h"
#include "platform/ini/IniResourceFile.h"

#include <gtest/gtest.h>

namespace PartnerManagerTest {

using PartnerListTest = PartnerWorld;

TEST_F(PartnerListTest, PartnersAreTheKindThreeEntriesInListOrder)
{
    // With no characters at all, an update has nothing to fail on and returns true, and removing
    // partners does nothing.
    EXPECT_TRUE(manager().partners().empty());
    EXPECT_TRUE(manager().updateCharacterRecords());
    manager().removePartnersFromList();
    EXPECT_TRUE(live().empty());

    // Plain and Fighter entries sit between the partners, and the second partner is Neutral, so
    // membership must follow the kind and not the relation or position.
    const auto first = addCharacter("First");
    addCharacter("Plain", NPCKind::Plain);
    const auto second = addCharacter("Second", NPCKind::Partner, NPCRelation::Neutral);
    addCharacter("Fighter", NPCKind::Fighter);
    EXPECT_EQ(manager().partners(), (std::vector<std::shared_ptr<NPC>>{first, second}));
    EXPECT_TRUE(PartnerManager::isPartner(*second));

    // A character of Kind 3 outside the list is no partner.
    NPC stranger;
    // The kind alone is not enough: this character was not added to the list.
    stranger.Kind = NPCKind::Partner;
    EXPECT_FALSE(PartnerManager::isPartner(stranger));
    manager().setPartnersStaying(true);
    EXPECT_TRUE(first->partnerStays && second->partnerStays);
    manager().setPartnersStaying(false);
    EXPECT_FALSE(first->partnerStays || second->partnerStays);

    manager().removePartnersFromList();
    EXPECT_EQ(liveNames(), (std::vector<std::string>{"Plain", "Fighter"}));
    // The local pointer keeps the character alive after its removal, and the list's manager still
    // exists, so an expired link means that removal cleared it.
    EXPECT_TRUE(first->ownerManager.expired());
}

TEST_F(PartnerListTest, DetachAndReattachKeepOrderAndRunningActions)
{
    const auto first = addCharacter("First");
    addCharacter("Plain", NPCKind::Plain);
    const auto second = addCharacter("Second");
    // The action is compared by pointer further down, which tells an action that kept running from
    // an equal one that was started again.
    auto walking = std::make_shared<TestSupport::TestActionState>(second.get(), NPCActionKind::Walk);
    second->actionController->installAction(walking, false);

    manager().detachPartners();
    EXPECT_FALSE(PartnerManager::isPartner(*first));
    EXPECT_EQ(manager().heldPartners().size(), 2u);
    EXPECT_EQ(liveNames(), (std::vector<std::string>{"Plain"}));
    // The list is replaced meanwhile; the plain character is gone for good.
    world->npcs->clear(false);
    addCharacter("Newcomer", NPCKind::Plain);
    manager().reattachPartners();

    // Newcomer joined while the partners were held, so they are appended after it, still in their
    // old order.
    EXPECT_EQ(liveNames(), (std::vector<std::string>{"Newcomer", "First", "Second"}));
    EXPECT_EQ(second->actionController->current(), walking);
    EXPECT_TRUE(manager().heldPartners().empty());
    EXPECT_TRUE(PartnerManager::isPartner(*first));
}

TEST_F(PartnerListTest, TheNpcManagersListReplacementKeepsThePartners)
{
    const auto partner = addCharacter("Partner");
    addCharacter("Plain", NPCKind::Plain);
    world->npcs->clearKeepingPartners(false);
    EXPECT_EQ(liveNames(), (std::vector<std::string>{"Partner"}));
    // Comparing pointers shows that the same object stayed in the list, not a copy with the same
    // name.
    EXPECT_EQ(live().front(), partner);
}

TEST_F(PartnerListTest, AFullListDropsAReattachedPartner)
{
    const auto partner = addCharacter("Partner");
    manager().detachPartners();
    // The held partner takes up no place, so all kMaxNpcs plain characters fit and none is left
    // for it.
    for (std::size_t i = 0; i < NPCManager::kMaxNpcs; ++i)
        addCharacter("x", NPCKind::Plain);
    manager().reattachPartners();
    EXPECT_EQ(live().size(), NPCManager::kMaxNpcs);
    // The held list is emptied even though the partner found no place, so a later reattach would
    // not bring it back.
    EXPECT_TRUE(manager().heldPartners().empty());
    EXPECT_FALSE(PartnerManager::isPartner(*partner));
}

TEST_F(PartnerListTest, ReleaseAndResetForgetTheHeldPartners)
{
    addCharacter("Held");
    manager().detachPartners();
    // After the release there is nothing left for reattachPartners to add.
    manager().releaseDetachedPartners();
    manager().reattachPartners();
    EXPECT_TRUE(live().empty());

    addCharacter("Listed");
    addCharacter("Plain", NPCKind::Plain);
    manager().detachPartners();
    manager().reattachPartners();
    // Here the partner is back in the list, so reset has to take it out of there too; the plain
    // character stays.
    manager().reset();
    EXPECT_EQ(liveNames(), (std::vector<std::string>{"Plain"}));
}

TEST_F(PartnerListTest, ReadingADataFileTellsEveryStatus)
{
    writeSaved("empty.ini", "");
    // The explicit length of 18 keeps the NUL byte inside the string; without it the text would
    // end after "Name=a".
    writeSaved("zero.ini", std::string("[Init]\r\nName=a\0b\r\n", 18));
    // The header takes 8 bytes, so the file comes to 16 MiB plus one byte, which is reported as
    // Unreadable and not as Invalid.
    writeSaved("big.ini", "[Init]\r\n" + std::string(16 * 1024 * 1024 + 1 - 8, ';'));
    writeSaved("bad.ini", "[Init]\r\nnot a pair\r\n");
    writeSaved("good.ini", "[Init]\r\nName=Saved\r\n");
    writePack("ini/save/base.ini", "[Init]\r\nName=Base\r\n");
    // good.ini and empty.ini exist in both places with different contents, so the result shows
    // which copy was read.
    writePack("ini/save/good.ini", "[Init]\r\nName=Pack\r\n");
    writePack("ini/save/empty.ini", "[Init]\r\nName=Pack\r\n");
    struct Case {
        const char* name;
        std::int32_t status;
        const char* documentName;  // the [Init] Name read, or null for no document
    };
    const Case cases[] = {
        {"missing.ini", IniResourceStatus::Missing, nullptr},
        {"empty.ini", IniResourceStatus::Empty, nullptr},  // present in the save: no fallback
        {"zero.ini", IniResourceStatus::Invalid, nullptr},
        {"big.ini", IniResourceStatus::Unreadable, nullptr},
        {"bad.ini", IniResourceStatus::Invalid, nullptr},
        {"good.ini", IniResourceStatus::Loaded, "Saved"},
        {"base.ini", IniResourceStatus::Loaded, "Base"},  // only the base save has it
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Starting with a real document proves that each failing status resets the pointer to
        // null.
        auto document = std::make_shared<INIReader>();
        EXPECT_EQ(PartnerManager::readPartnerDataFile(c.name, document), c.status);
        if (c.documentName) {
            ASSERT_TRUE(document);
            EXPECT_EQ(document->getString("Init", "Name", ""), c.documentName);
        } else {
            EXPECT_FALSE(document);
        }
    }
}

}  // namespace PartnerManagerTest
