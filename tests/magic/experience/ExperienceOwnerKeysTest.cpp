/*
 * Checks how the owner of an effect's experience is written to an ini section and found again. The
 * keys name the character, the list, the slot in it and the file expected there; reading looks the
 * slot up in the player's MagicManager and yields a definition when all of them agree. A separate
 * flag records whether the owner was known at all, and it survives even when the lookup fails. The
 * tests set the player index first, because it goes into the keys.
 */
#include "MagicManagerFixture.h"

#include "platform/ini/INIReader.h"

namespace MagicTest {
namespace {

class ExperienceOwnerKeysTest : public MagicManagerFixture {
protected:
    void SetUp() override
    {
        MagicManagerFixture::SetUp();
        startRecordingWorld();
        // The index 3 is the character number expected in the written keys.
        world->manager->setCurrentPlayerIndex(3);
    }

    // Writes the owner of `magic` and reads it back.
    MagicExperienceOwner roundTrip(const std::shared_ptr<Magic>& magic)
    {
        INIReader document;
        playerMagics().writeExperienceOwner(document, "Effect0", MagicExperienceOwner{true, magic});
        return playerMagics().readExperienceOwner(document, "Effect0");
    }
};

TEST_F(ExperienceOwnerKeysTest, KeysWritten)
{
    Builder build(playerMagics());
    const auto bolt = definition("Bolt.ini");
    build.active(4, bolt);
    INIReader document;
    playerMagics().writeExperienceOwner(document, "Effect0", {true, bolt});
    // Slots count from 1 in the keys: index 4 is written as 5. Section and key names come out in
    // lower case, while the file name keeps its capital.
    EXPECT_EQ(document.toText(),
              "[effect0]\r\nexperienceownercharacter=3\r\nexperienceownerentryfile=Bolt.ini\r\n"
              "experienceownerknown=1\r\nexperienceownerlist=primary\r\nexperienceownerslot=5\r\n\r\n");

    INIReader unknown;
    // Known is false here, so the definition passed along is ignored: file and list stay empty and
    // the slot is 0. The character is still written.
    playerMagics().writeExperienceOwner(unknown, "Effect1", {false, bolt});
    EXPECT_EQ(unknown.toText(), "[effect1]\r\nexperienceownercharacter=3\r\nexperienceownerentryfile=\r\n"
                                "experienceownerknown=0\r\nexperienceownerlist=\r\nexperienceownerslot=0\r\n\r\n");
}

TEST_F(ExperienceOwnerKeysTest, RoundTripOverEveryList)
{
    MagicManager& magics = playerMagics();
    Builder build(magics);
    const auto own = definition("own.ini");
    const auto veiled = definition("veiled.ini");
    const auto stored = definition("stored.ini");
    // One magic in each kind of list: the primary one, the hidden one and a named replacement that
    // is not active.
    build.active(2, own);
    build.hidden(0, veiled);
    build.replacement("hero_old", 5, stored);
    for (const auto& magic : {own, veiled, stored}) {
        const MagicExperienceOwner owner = roundTrip(magic);
        EXPECT_TRUE(owner.known);
        // Compares pointers, so a second definition with the same file name would not pass.
        EXPECT_EQ(owner.definition.lock(), magic) << magic->fileName;
    }

    // Switching the active list must not lose the others: `own` was placed before the switch,
    // `borrowed` after it, and `stored` sits in a replacement list that is still inactive.
    build.activateReplacement("hero_new");
    const auto borrowed = definition("borrowed.ini");
    build.active(1, borrowed);
    for (const auto& magic : {own, borrowed, stored})
        EXPECT_EQ(roundTrip(magic).definition.lock(), magic) << magic->fileName;
}

TEST_F(ExperienceOwnerKeysTest, MismatchesRestoreAKnownOwnerWithoutDefinition)
{
    MagicManager& magics = playerMagics();
    const auto bolt = definition("bolt.ini");
    // Index 4 is slot 5 in the keys and the single filled slot, which is why slot 4 in the table
    // below is an empty one.
    Builder(magics).active(4, bolt);
    INIReader saved;
    magics.writeExperienceOwner(saved, "E", {true, bolt});

    struct Case {
        const char* label;
        const char* key;
        std::string value;
    };
    const Case cases[] = {
        {"another character", "ExperienceOwnerCharacter", "2"},
        {"no character", "ExperienceOwnerCharacter", ""},
        {"slot 0", "ExperienceOwnerSlot", "0"},
        {"slot past the list", "ExperienceOwnerSlot", "43"},
        {"an empty slot", "ExperienceOwnerSlot", "4"},
        {"another file", "ExperienceOwnerEntryFile", "fire.ini"},
        {"an unknown list", "ExperienceOwnerList", "secret"},
        {"an unknown replacement", "ExperienceOwnerList", "replacement:nobody"},
    };
    for (const Case& c : cases) {
        // A fresh copy for each row, so exactly one key differs from a set that would be found.
        INIReader document = saved;
        // An empty value in the table means that the key is missing altogether, not that it is
        // blank.
        if (c.value.empty())
            document.deleteKey("E", c.key);
        else
            document.setString("E", c.key, c.value);
        const MagicExperienceOwner owner = magics.readExperienceOwner(document, "E");
        // The owner stays known although its slot cannot be found. The difference matters for
        // hits: a known owner without a slot earns nothing, while an unknown one is looked up by
        // file.
        EXPECT_TRUE(owner.known) << c.label;
        EXPECT_EQ(owner.definition.lock(), nullptr) << c.label;
    }
    // The file compares without ASCII case.
    INIReader shouted = saved;
    shouted.setString("E", "ExperienceOwnerEntryFile", "BOLT.INI");
    EXPECT_EQ(magics.readExperienceOwner(shouted, "E").definition.lock(), bolt);

    // Played by another character: the same keys find nothing.
    world->manager->setCurrentPlayerIndex(4);
    EXPECT_EQ(magics.readExperienceOwner(saved, "E").definition.lock(), nullptr);
    // With no keys at all the owner counts as unknown.
    EXPECT_FALSE(magics.readExperienceOwner(INIReader(), "E").known);
}

}  // namespace
}  // namespace MagicTest
