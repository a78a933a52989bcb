// The cheat keys in a running world: Shift with a letter or F12, pushed as
// SDL key events and pumped the way a frame does.
#include "CheatWorld.h"
#include "controller/ControllerWorld.h"

#include <initializer_list>

namespace cheat_keys_test {

using namespace ControllerTest;

// Notes the key presses that reach it from the world in front of it.
class KeysBehind : public Element {
public:
    // Returning false leaves the event unhandled. Releases are not noted, so a key pressed and let
    // go leaves one entry.
    bool onEvent(AEvent& event) override
    {
        if (event.type == AEventType::KeyDown)
            keys.push_back(event.id);
        return false;
    }
    std::vector<std::uint64_t> keys;
};

class CheatKeysTest : public ControllerWorldTest {
protected:
    void SetUp() override
    {
        ControllerWorldTest::SetUp();
        // Three records leave the player, set to level 1 below, room to rise when the level key is
        // pressed.
        player->levelRecords = {CheatTest::levelRecord(10, 100), CheatTest::levelRecord(30, 200),
                                CheatTest::levelRecord(0, 300)};
        player->setLevel(1);
        MagicManager& magics = *manager->magicManager();
        // The magic goes into the slot the manager reports as the practised one, which is the slot
        // Shift+W raises. The pointer is only borrowed.
        practice = &TestSupport::MagicListBuilder(magics).active(
            static_cast<std::size_t>(magics.xiuLianIndex()),
            TestSupport::MagicListBuilder::definition("bolt.ini", "Bolt", {100, 200}));
    }

    // The key pressed and let go while Shift and the other modifiers are held.
    void shifted(SDL_Scancode scancode, std::initializer_list<SDL_Scancode> more = {})
    {
        // The modifiers go down and are pumped before the tap, so they are already held when the
        // key arrives. Their releases are pumped at the end so that none stays held for the next
        // call.
        key(SDL_SCANCODE_LSHIFT, true);
        for (SDL_Scancode modifier : more)
            key(modifier, true);
        pump();
        tap(scancode);
        key(SDL_SCANCODE_LSHIFT, false);
        for (SDL_Scancode modifier : more)
            key(modifier, false);
        pump();
    }

    MagicSlot* practice = nullptr;
};

TEST_F(CheatKeysTest, ShiftKeysCallTheirOperations)
{
    // Cheat mode has to be on first, because the operations are refused without it.
    shifted(SDL_SCANCODE_F12);
    ASSERT_TRUE(manager->isCheatModeOn());

    struct Row {
        const char* name;
        SDL_Scancode scancode;
        std::function<bool()> happened;
    };
    // Low starting values make the refill and money conditions false at first. All rows share one
    // world, and each condition is checked before and after its key.
    player->Mana = 1;
    player->Money = 0;
    const Row rows[] = {
        {"T: invincibility", SDL_SCANCODE_T, [this] { return manager->isCheatInvincible(); }},
        {"Q: refill", SDL_SCANCODE_Q, [this] { return player->Mana == player->effective.ManaMax; }},
        {"W: practised magic", SDL_SCANCODE_W, [this] { return practice->Level == 2; }},
        {"E: level", SDL_SCANCODE_E, [this] { return player->Level == 2; }},
        {"R: money", SDL_SCANCODE_R, [this] { return player->Money == 100000; }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_FALSE(row.happened());
        shifted(row.scancode);
        EXPECT_TRUE(row.happened());
    }
    EXPECT_FALSE(manager->isCheatRunWithoutStamina()) << "running without stamina has no key";

    // The second F12 toggles the mode off, which also ends the invincibility that T switched on.
    shifted(SDL_SCANCODE_F12);
    EXPECT_FALSE(manager->isCheatModeOn());
    EXPECT_FALSE(manager->isCheatInvincible());
}

// T toggles, so the state is checked after each attempt; two wrongly accepted presses would cancel
// out.
TEST_F(CheatKeysTest, OtherModifiersOrDisabledInputLeaveTheKeysAlone)
{
    manager->setCheatMode(true);
    shifted(SDL_SCANCODE_T, {SDL_SCANCODE_LCTRL});
    EXPECT_FALSE(manager->isCheatInvincible()) << "Shift+Ctrl";
    shifted(SDL_SCANCODE_T, {SDL_SCANCODE_RALT});
    EXPECT_FALSE(manager->isCheatInvincible()) << "Shift+Alt";
    tap(SDL_SCANCODE_T);
    EXPECT_FALSE(manager->isCheatInvincible()) << "without Shift";

    manager->global()->canInput = false;
    shifted(SDL_SCANCODE_T);
    // The mode is on already, so an F12 that got through would turn it off.
    shifted(SDL_SCANCODE_F12);
    EXPECT_FALSE(manager->isCheatInvincible()) << "a script disabled input";
    EXPECT_TRUE(manager->isCheatModeOn());

    manager->global()->canInput = true;
    // Both Shift keys together still count as Shift alone. This success also shows that the
    // refusals above came from the modifiers and the disabled input, not from the setup.
    shifted(SDL_SCANCODE_T, {SDL_SCANCODE_RSHIFT});
    EXPECT_TRUE(manager->isCheatInvincible());
}

TEST_F(CheatKeysTest, TheKeyGoesOnToTheHandlersBehind)
{
    manager->setCheatMode(true);
    player->Money = 0;
    // Shift is pumped before the recording element exists, so its press is not among the noted
    // keys.
    key(SDL_SCANCODE_LSHIFT, true);
    pump();

    const auto behind = std::make_shared<KeysBehind>();
    // Pumping from the element behind sends the events through the manager first and then on to
    // its parent. The manager is taken out again before the last pump.
    behind->addChild(manager);
    key(SDL_SCANCODE_R, true);
    key(SDL_SCANCODE_R, false);
    ASSERT_TRUE(engine.prepareFrame());
    behind->pumpEvents();
    behind->removeChild(manager);

    EXPECT_EQ(player->Money, 100000);
    // The cheat acted and the press still arrived, exactly once.
    EXPECT_EQ(behind->keys, std::vector<std::uint64_t>{SDL_SCANCODE_R});
    key(SDL_SCANCODE_LSHIFT, false);
    pump();
}

}  // namespace cheat_keys_test
