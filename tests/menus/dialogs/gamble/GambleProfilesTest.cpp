// The dice duel's and fishing's display profiles as the menu loads them
// from the pack when their game starts: all or nothing, tried again at the
// next start while not loaded, and what the menu holds and frees.
#include "GambleWorld.h"

#include "SampleGamble.h"

#include "ui/components/buttons/Button.h"

#include <gtest/gtest.h>

#include <string>

namespace GambleProfilesTest {

using GambleMenuTest::Frame;
using GambleMenuTest::GamblePack;
using GambleMenuTest::GambleWorld;

// Both paths are relative to the pack root, the form in which GamblePack's read, write and replace
// take them.
constexpr const char* kDiceProfile = SampleGen::kSampleDiceProfile;
constexpr const char* kFishProfile = SampleGen::kSampleFishProfile;

// Names come in child order with duplicates kept, so a count over the list shows a button that was
// added twice. The children are read without a null check.
std::vector<std::string> childNames(const GambleMenu& menu)
{
    std::vector<std::string> names;
    for (const auto& child : menu.children)
        names.push_back(child->name);
    return names;
}

// Builds the name list afresh on each call, so the answer follows the children that the latest
// start added or left out. The match is exact, including case.
bool hasChild(const GambleMenu& menu, const std::string& name)
{
    const std::vector<std::string> names = childNames(menu);
    return std::find(names.begin(), names.end(), name) != names.end();
}

// ---- The dice profile ----

TEST(GambleDiceProfile, TheSampleProfileLoadsItsPicturesAndHitAreas)
{
    // The pack is declared before the world and so outlives it. The menu reads the profile only
    // when a game starts, and the folder must still be there by then.
    GamblePack pack;
    GambleWorld table(pack);
    GambleMenu& menu = table.menu();
    EXPECT_FALSE(menu.diceProfileLoaded) << "read when a duel starts, not before";
    menu.startDiceDuel("x");
    ASSERT_TRUE(menu.diceProfileLoaded);
    for (std::size_t i = 0; i < menu.dicePictures.size(); ++i)
        EXPECT_NE(menu.dicePictures[i], nullptr) << DiceDisplayProfile::kPictureFields[i];
    // Pairing the fields with the areas' names catches two buttons stored in each other's place,
    // which a null check alone would let through.
    for (const auto& [button, name] : {std::pair{menu.diceStartButton, "Start"}, std::pair{menu.diceBetButton, "Bet"},
                                       std::pair{menu.diceOpenButton, "Open"}, std::pair{menu.diceCloseButton, "Close"}}) {
        // An assertion rather than an expectation, because the lines below go through the pointer.
        ASSERT_NE(button, nullptr) << name;
        EXPECT_EQ(button->name, name);
        EXPECT_TRUE(button->clickReport) << name;
        EXPECT_EQ(button->hoverSound, 0) << name;
        EXPECT_EQ(button->parent, &menu) << name;
    }
    // The path comes back with the backslashes written in the profile, not turned into slashes.
    EXPECT_EQ(menu.diceProfile.picturePath("Face6"), "image\\ui\\dicegame\\face6.png");
    // The duel has its own screen: neither generic layout shows.
    for (const std::shared_ptr<Element>& part : menu.imageLayout.parts())
        EXPECT_FALSE(part->visible) << part->name;

    // A second duel keeps the profile; a game of the table hides its hit areas.
    menu.startDiceDuel("y");
    // Taken after the second start: a single "Start" among the names shows that a kept profile
    // does not add its buttons again.
    const std::vector<std::string> names = childNames(menu);
    EXPECT_EQ(std::count(names.begin(), names.end(), "Start"), 1);
    // The hit areas stay allocated when the game changes and are only hidden, which is why their
    // pointers can still be read here.
    menu.startBigSmall(10, 1);
    EXPECT_FALSE(menu.diceStartButton->visible);
    EXPECT_FALSE(menu.diceCloseButton->visible);
    EXPECT_TRUE(table.shown("chipin"));

    menu.freeResource();
    EXPECT_FALSE(menu.diceProfileLoaded);
    EXPECT_EQ(menu.diceStartButton, nullptr);
    for (const Image& picture : menu.dicePictures)
        EXPECT_EQ(picture, nullptr);
}

TEST(GambleDiceProfile, AProfileForAnotherFrameIsIgnoredWithoutAWord)
{
    GamblePack pack;
    // replace returns false when the text is not found. Asserting on it keeps the test from going
    // on with an unchanged profile.
    ASSERT_TRUE(pack.replace(kDiceProfile, "Width=549", "Width=550"));
    // Values that would be reported are never looked at.
    pack.write(kDiceProfile, pack.read(kDiceProfile) + "\r\n[PlayerName]\r\nColor=-1\r\n");
    GambleWorld table(pack);
    // Capturing starts once the world is up, so what is searched below is only what the start of
    // the duel wrote.
    testing::internal::CaptureStderr();
    table.menu().startDiceDuel("x");
    const std::string logged = testing::internal::GetCapturedStderr();
    EXPECT_FALSE(table.menu().diceProfileLoaded);
    EXPECT_EQ(logged.find("[DiceGame]"), std::string::npos) << logged;
    EXPECT_TRUE(table.menu().diceProfile.empty());
    EXPECT_FALSE(hasChild(table.menu(), "Start"));

    // The duel is drawn in the image layout that init built.
    bool checked = false;
    // One frame is enough: its check runs after the drawing, then the list is used up and the
    // driver ends the loop.
    table.play([](GambleMenu& menu) { menu.showDiceGame("x"); },
               {{.check = [&] {
                   checked = true;
                   EXPECT_TRUE(table.shown("chipin"));
                   EXPECT_TRUE(table.shown("gambling"));
                   // This reads the point 116, 380. The comparison below lets each colour channel
                   // differ by at most 2.
                   const std::uint32_t at = GambleWorld::pixel(110 + 6, 80 + 300);
                   EXPECT_TRUE(GambleWorld::near(at, SampleGen::kSampleLittleGameWindowColour, 2)) << std::hex << at;
               }}});
    // The flag proves that the check ran. Had the game ended before drawing its frame, the
    // expectations inside would have been skipped without a failure.
    EXPECT_TRUE(checked);
}

TEST(GambleDiceProfile, AMissingFaceLeavesTheProfileOffUntilTheNextStartFindsIt)
{
    GamblePack pack(GamblePack::Skins::Sample);
    // With the little game's skin gone too, the duel falls back to the built-in panel and not to
    // the image layout.
    pack.remove(GamblePack::kLittleGameFolder);
    // Saved before the line is cut out, so that the whole profile can be written back later.
    const std::string complete = pack.read(kDiceProfile);
    ASSERT_TRUE(pack.replace(kDiceProfile, "Face6=image\\ui\\dicegame\\face6.png\r\n", ""));
    GambleWorld table(pack);
    GambleMenu& menu = table.menu();
    menu.startDiceDuel("x");
    EXPECT_FALSE(menu.diceProfileLoaded);
    // Loading does not undo itself on a failure: the first picture is held while the last, whose
    // Face6 line was removed, stays null. The loaded flag therefore decides whether the profile is
    // in use, not the pictures.
    EXPECT_NE(menu.dicePictures.front(), nullptr) << "the pictures that loaded stay held";
    EXPECT_EQ(menu.dicePictures.back(), nullptr);
    EXPECT_FALSE(hasChild(menu, "Start"));
    // The duel shows in the built-in panel.
    EXPECT_TRUE(table.shown("mainAction"));
    EXPECT_TRUE(table.shown("raiseBet"));
    EXPECT_EQ(table.caption("raiseBet"), "下注50");

    // The face comes back: the next duel reads the profile again.
    pack.write(kDiceProfile, complete);
    // Started on the same menu, without making the windows again, so it is the start itself that
    // retries the load.
    menu.startDiceDuel("x");
    EXPECT_TRUE(menu.diceProfileLoaded);
    EXPECT_FALSE(menu.raiseBetButton->visible) << "the profile's Bet area raises instead";
    EXPECT_TRUE(hasChild(menu, "Start"));
}

TEST(GambleDiceProfile, ADuelWithoutItsProfileIsDrawnInTheBuiltInPanel)
{
    GamblePack pack(GamblePack::Skins::Sample);
    pack.remove(GamblePack::kLittleGameFolder);
    ASSERT_TRUE(pack.replace(kDiceProfile, "Face6=image\\ui\\dicegame\\face6.png\r\n", ""));
    GambleWorld table(pack);
    bool checked = false;
    // Opened through the show entry this time, so that a frame is really drawn and its pixels can
    // be read.
    table.play([](GambleMenu& opened) { opened.showDiceGame("x"); },
               {{.check = [&] {
                   checked = true;
                   GambleMenu& shown = table.menu();
                   EXPECT_FALSE(shown.diceProfileLoaded);
                   // The built-in panel's top rule.
                   EXPECT_TRUE(GambleWorld::near(GambleWorld::pixel(shown.x + 10, shown.y + 2), 0xD7A64E, 2));
               }}});
    EXPECT_TRUE(checked);
}

TEST(GambleDiceProfile, AProfileOverAMebibyteIsRefusedLikeAMissingOne)
{
    GamblePack pack;
    // The padding alone is 1 << 20 = 1048576 characters, so together with the profile's own text
    // the file passes one mebibyte whatever the sample's length.
    pack.write(kDiceProfile, pack.read(kDiceProfile) + "\r\n[Padding]\r\nText=" + std::string(1 << 20, 'x') + "\r\n");
    GambleWorld table(pack);
    table.menu().startDiceDuel("x");
    EXPECT_FALSE(table.menu().diceProfileLoaded);
}

TEST(GambleDiceProfile, TheHitAreasTakeTheirClicksInTheDuel)
{
    GamblePack pack;
    GambleWorld table(pack);
    GambleMenu& menu = table.menu();
    // The duel is started directly, without play's loop, so the test sets these flags by hand.
    // With running at 1 beforehand, finding it false after Close shows that the click cleared it.
    menu.visible = 1;
    menu.running = 1;
    menu.startDiceDuel("x");
    // Done after the start, which might set the duel up its own way, so that the stake of 50
    // expected below rests on these figures.
    menu.duel.reset(1000, 50, 50);
    ASSERT_TRUE(menu.diceProfileLoaded);

    // Bet raises, Start closes the cup, Close leaves.
    menu.diceBetButton->onClick();
    EXPECT_EQ(menu.duel.stake(), 50);
    menu.diceStartButton->onClick();
    EXPECT_EQ(menu.duel.state(), DiceDuel::Shaking);
    // The table's text buttons are not there to poll: the image layout holds the screen.
    EXPECT_FALSE(menu.handleButton(menu.imageLayout.chipin)) << "not the duel's own screen's";
    menu.diceCloseButton->onClick();
    EXPECT_FALSE(menu.running);
    EXPECT_TRUE(menu.finished);
    menu.visible = 0;
}

// ---- The fishing profile ----

TEST(GambleFishProfile, TheSampleProfileLoadsItsPicturesMoviesSoundsAndButtons)
{
    GamblePack pack;
    GambleWorld table(pack);
    GambleMenu& menu = table.menu();
    menu.startFishing();
    ASSERT_TRUE(menu.fishProfileLoaded);
    for (std::size_t i = 0; i < menu.fishPictures.size(); ++i)
        EXPECT_NE(menu.fishPictures[i], nullptr) << FishDisplayProfile::kPictureKeys[i];
    for (std::size_t i = 0; i < menu.fishMovies.size(); ++i) {
        // The sheet and the numbers are checked apart, because a movie needs both: a missing image
        // or an interval of 0 turns the profile off.
        EXPECT_NE(menu.fishMovies[i].image, nullptr) << FishDisplayProfile::kMovieSections[i];
        EXPECT_TRUE(menu.fishMovies[i].hasValidNumbers()) << FishDisplayProfile::kMovieSections[i];
    }
    // One movie is compared value by value, since valid numbers could still have been read from
    // the wrong key. Its 33 frames in 11 columns fill three rows.
    const FishMovie& fish = menu.fishMovies[8];
    EXPECT_EQ(fish.frames, 33);
    EXPECT_EQ(fish.columns, 11);
    EXPECT_EQ(fish.interval, 125);
    EXPECT_EQ(fish.left, 300);
    for (std::size_t i = 0; i < menu.fishSounds.size(); ++i)
        EXPECT_NE(menu.fishSounds[i], nullptr) << FishDisplayProfile::kSoundKeys[i];

    // Five buttons in order, the lift button in front of the others.
    const std::shared_ptr<Button> buttons[] = {menu.fishCastButton, menu.fishPullButton, menu.fishStruggleButton,
                                               menu.fishLiftButton, menu.fishLeaveButton};
    for (const auto& button : buttons) {
        ASSERT_NE(button, nullptr);
        EXPECT_TRUE(button->clickReport) << button->name;
        EXPECT_EQ(button->parent, &menu) << button->name;
    }
    // The lower number is in front, so the lift button's 33 must stay below the others'
    // priorities. The cast button is the one compared here.
    EXPECT_EQ(menu.fishLiftButton->priority, 33);
    EXPECT_GT(menu.fishCastButton->priority, 33);

    menu.freeResource();
    EXPECT_FALSE(menu.fishProfileLoaded);
    // These are raw pointers, so freeing has to null them as well, or a freed sound would still
    // look loaded.
    for (Sound* sound : menu.fishSounds)
        EXPECT_EQ(sound, nullptr);
    for (const FishMovie& movie : menu.fishMovies) {
        EXPECT_EQ(movie.image, nullptr);
        // The numbers are reset along with the image, so no frame count is left behind for a sheet
        // that is gone.
        EXPECT_EQ(movie.frames, 0);
    }
    EXPECT_EQ(menu.fishLiftButton, nullptr);
}

TEST(GambleFishProfile, AnInvalidMovieOrAMissingPictureTurnsTheProfileOffAndFreesItsSounds)
{
    // One edit of the profile: the first match of from becomes to, and change names the case in a
    // failure's trace.
    struct Case {
        const char* change;
        const char* from;
        const char* to;
    };
    // Each edit spoils a single value and leaves the rest of the sample as it was. "24px" shows
    // that a number with trailing text is refused, not read as 24.
    const Case cases[] = {
        {"a movie of no interval", "Interval=150", "Interval=0"},
        {"a movie of no frames", "Frames=33", "Frames=-1"},
        {"a movie without its sheet", "Image=image\\ui\\fishgame\\moviesy.png", "Image="},
        {"a picture missing", "LifeDown=image\\ui\\fishgame\\lifedown.png", "LifeDown=image\\ui\\fishgame\\none.png"},
        {"a number that is not one", "CellWidth=24", "CellWidth=24px"},
        {"another frame", "Height=569", "Height=568"},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.change);
        // A fresh copy for each case, so that the edits do not add up and a failure belongs to its
        // own case.
        GamblePack pack;
        ASSERT_TRUE(pack.replace(kFishProfile, test.from, test.to));
        GambleWorld table(pack);
        GambleMenu& menu = table.menu();
        menu.startFishing();
        EXPECT_FALSE(menu.fishProfileLoaded);
        // The sound lines are untouched in these cases, yet no sound may remain held: unlike the
        // dice pictures, they are let go when the profile fails.
        for (Sound* sound : menu.fishSounds)
            EXPECT_EQ(sound, nullptr);
        EXPECT_EQ(menu.fishCastButton, nullptr);
        EXPECT_FALSE(hasChild(menu, "fishCast"));
        // Fishing shows in the image layout.
        EXPECT_TRUE(table.shown("chipin"));
    }
}

TEST(GambleFishProfile, WithoutSoundsTheProfileStillLoadsAndFishingIsSilent)
{
    GamblePack pack;
    std::string text = pack.read(kFishProfile);
    // Cuts from the section's heading to the end of the text. If the heading were absent, erase
    // would throw std::out_of_range and fail the test.
    text.erase(text.find("[Sounds]"));
    pack.write(kFishProfile, text);
    GambleWorld table(pack);
    GambleMenu& menu = table.menu();
    menu.startFishing();
    // Sounds are the optional part: missing ones do not turn the profile off, while a missing
    // picture does.
    EXPECT_TRUE(menu.fishProfileLoaded);
    for (Sound* sound : menu.fishSounds)
        EXPECT_EQ(sound, nullptr);
    menu.playFishingSound(0);  // nothing to play, nothing fails
}

TEST(GambleFishProfile, TheButtonsDriveTheCatchOnTheFishingScreen)
{
    GamblePack pack;
    GambleWorld table(pack);
    GambleMenu& menu = table.menu();
    menu.visible = 1;
    menu.running = 1;
    menu.startFishing();
    ASSERT_TRUE(menu.fishProfileLoaded);
    menu.fishCastButton->onClick();
    EXPECT_FALSE(menu.fishing.isIdle()) << "cast";
    // Polled on its own screen: the leave button's click is kept for the menu.
    menu.fishLeaveButton->clickReport = false;
    // The click has to come before onEventsDone, where the menu polls its buttons. The two calls
    // stand in for one pass of the loop, which does not run here.
    menu.fishLeaveButton->onClick();
    menu.onEventsDone();
    EXPECT_FALSE(menu.running);
    EXPECT_TRUE(menu.finished);
    menu.visible = 0;
}

}  // namespace GambleProfilesTest
