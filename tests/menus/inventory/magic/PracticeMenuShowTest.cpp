// What the practice window shows: the slot's cooldown seconds and shade,
// the magic's name, intro, level and experience, its picture (the large
// one with LargeMenuImages), the labels following the game while the
// window shows or hides, and broken layouts and magics that leave parts out.
#include "PracticeWorld.h"

#include "SavedRouting.h"
#include "TempDir.h"

#include "platform/routing/RoutingState.h"
#include "world/global/Global.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace PracticeMenuTest {
namespace {

// The text is the remaining time rounded up to whole seconds, so 1000 ms gives "1" and 1001 ms
// gives "2". The shade is the remaining time divided by the magic's cooldown and stops at 1, while
// the text does not: 4500 ms still reads "5".
TEST_F(PracticeWindowTest, TheCooldownShowsWholeSecondsRoundedUpOverItsShare)
{
    struct Case {
        const char* name;
        bool magic;
        std::uint64_t remaining;
        const char* text;
        float fraction;
    };
    const float cold = static_cast<float>(SampleGen::kSamplePracticeColdMs);
    const Case cases[] = {
        {"1 ms", true, 1, "1", 1.0f / cold},
        {"1000 ms", true, 1000, "1", 1000.0f / cold},
        {"1001 ms", true, 1001, "2", 1001.0f / cold},
        {"longer than the cooldown", true, 4500, "5", 1.0f},
        {"ready", true, 0, "", 0.0f},
        {"no magic", false, 1500, "", 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PracticeWorld w;
        w.putMeditation();
        // The cooldown is set first and the slot emptied afterwards, so the last case asks that no
        // seconds or shade remain once the magic is gone.
        w.practised().cooldownMs = c.remaining;
        if (!c.magic)
            w.practised().clear();
        w.practice().refresh();
        EXPECT_EQ(w.item().text, c.text);
        EXPECT_FLOAT_EQ(w.item().overlayFraction, c.fraction);
        // The first half called refresh() directly. Here the window is marked visible and goes
        // through update(), the path of a running frame, which must give the same text.
        w.practice().visible = 1;
        w.practice().update();
        EXPECT_EQ(w.item().text, c.text) << "every frame alike";
    }
}

TEST_F(PracticeWindowTest, TheLabelsShowNameIntroLevelAndExperience)
{
    PracticeWorld w;
    w.putMeditation(2);
    // Set before the window opens, since the labels are compared without running a frame.
    w.practised().Exp = 150;
    w.open();
    PracticeMenu& window = w.practice();
    EXPECT_EQ(w.label(window.nameLabel), SampleGen::kSamplePracticeMagicName);
    ASSERT_TRUE(window.introLabel);
    // The colour tag must still be in the label's text, because the label itself turns it into
    // colour; that is why richText is checked as well.
    EXPECT_NE(window.introLabel->text.find("<color=255,80,80>"), std::string::npos) << window.introLabel->text;
    EXPECT_TRUE(window.introLabel->richText);
    EXPECT_TRUE(window.introLabel->autoNextLine);
    EXPECT_TRUE(window.introLabel->autoShrink);
    EXPECT_EQ(w.label(window.levelLabel), "2");
    EXPECT_EQ(w.label(window.expLabel), "150/" + std::to_string(SampleGen::kSamplePracticeLevel2Exp));
    EXPECT_EQ(w.item().dragSourceKind, 2);
    EXPECT_EQ(w.item().dragSourceIndex, w.practiceIndex());
    EXPECT_TRUE(w.item().pressGestures);
}

// The two pictures of the sample magic have different colours, so one pixel at the slot's centre
// tells which was drawn: the icon with the setting off, the larger image with it on.
TEST_F(PracticeWindowTest, LargeMenuImagesDrawTheMagicsImageInPlaceOfItsIcon)
{
    struct Case {
        const char* name;
        bool large;
        std::uint32_t colour;
    };
    for (const Case& c : {Case{"icon", false, SampleGen::kSamplePracticeIconColour},
                          Case{"large image", true, SampleGen::kSamplePracticeImageColour}}) {
        SCOPED_TRACE(c.name);
        PracticeWorld w({.configure = [large = c.large](Global& global) { global.largeMenuImages = large; }});
        w.putMeditation();
        w.practice().refresh();
        const TestSupport::Picture picture = w.draw();
        const std::uint32_t seen = picture.rgb(w.slotX(), w.slotY());
        EXPECT_TRUE(TestSupport::nearScreenColour(seen, c.colour)) << std::hex << seen;
    }
}

TEST_F(PracticeWindowTest, AnEmptySlotEmptiesTheLabelsAndThePicture)
{
    PracticeWorld w;
    w.putMeditation();
    w.open();
    // Makes sure a picture was there before the slot is emptied, so that its absence later is the
    // work of the refresh.
    ASSERT_TRUE(w.item().image);
    w.practised().clear();
    w.practice().refresh();
    PracticeMenu& window = w.practice();
    // An emptied slot must clear the text but keep the labels themselves, hence the null test
    // before each comparison.
    for (const auto& label : {window.nameLabel, window.introLabel, window.levelLabel, window.expLabel}) {
        ASSERT_TRUE(label);
        EXPECT_EQ(label->text, "") << label->name;
    }
    EXPECT_FALSE(w.item().image);
    const TestSupport::Picture picture = w.draw();
    // With no picture, the pixel at the slot's centre must show the slot's own ground, so nothing
    // of the old icon is still painted.
    EXPECT_TRUE(TestSupport::nearScreenColour(picture.rgb(w.slotX(), w.slotY()), SampleGen::kSamplePracticeSlotGround))
        << std::hex << picture.rgb(w.slotX(), w.slotY());
}

// The gain happens in the check of the first frame and the label is read in the check of the
// second, so exactly one frame lies between them.
TEST_F(PracticeWindowTest, ExperienceOfAFightShowsInTheNextFrameWhileShown)
{
    struct Case {
        const char* name;
        std::function<void(PracticeWorld&)> gain;
    };
    const Case cases[] = {
        {"gained in a fight", [](PracticeWorld& w) { w.magics().gainExperience(nullptr, 40.0); }},
        // Changed without a notice: the frame's own refresh shows it.
        {"changed quietly", [](PracticeWorld& w) { w.practised().Exp += 40; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PracticeWorld w;
        w.putMeditation();
        w.practised().Exp = 10;
        w.open();
        std::string shown;
        std::int32_t exp = 0;
        w.world.runFrames({
            {{}, [&] { c.gain(w); }},
            {{}, [&] {
                 shown = w.label(w.practice().expLabel);
                 exp = w.practised().Exp;
             }},
        });
        // The practice slot's part of the fight's 40 points is not fixed here. The test asks for
        // some gain, then compares the label with the experience read in the same check.
        EXPECT_GT(exp, 10) << "the practice slot shares the fight's experience";
        EXPECT_EQ(shown, std::to_string(exp) + "/" + std::to_string(SampleGen::kSamplePracticeLevel1Exp));
    }
}

// The window is hidden and no frame runs, so the labels can change only through the call that adds
// the experience. The total is kept across the level: 90 + 20 reads "110", now over the second
// level's limit.
TEST_F(PracticeWindowTest, ALevelGainedInPracticeUpdatesBothLabelsWhileHidden)
{
    PracticeWorld w;
    w.putMeditation();
    w.practised().Exp = 90;
    w.practice().refresh();
    ASSERT_FALSE(w.practice().visible);
    w.magics().addPracticeExperience(20);
    EXPECT_EQ(w.practised().Level, 2);
    EXPECT_EQ(w.label(w.practice().levelLabel), "2");
    EXPECT_EQ(w.label(w.practice().expLabel), "110/" + std::to_string(SampleGen::kSamplePracticeLevel2Exp));
}

// Starting at 1100 ms the text reads "2", turns to "1" once 1000 ms or less remain, and ends
// empty. The 60 frames of 20 ms make 1200 ms, just enough to pass the end.
TEST_F(PracticeWindowTest, TheCooldownCountsDownOnScreen)
{
    PracticeWorld w;
    w.putMeditation();
    w.practised().cooldownMs = 1100;
    w.open();
    std::vector<std::string> texts;
    std::vector<float> shades;
    std::vector<Frame> frames;
    for (int i = 0; i < 60; ++i)
        frames.push_back({{}, [&] {
                              texts.push_back(w.item().text);
                              shades.push_back(w.item().overlayFraction);
                          }});
    w.world.runFrames(frames);
    ASSERT_FALSE(texts.empty());
    EXPECT_EQ(texts.front(), "2");
    EXPECT_NE(std::find(texts.begin(), texts.end(), "1"), texts.end());
    EXPECT_EQ(texts.back(), "") << "ready after 1.2 s";
    // The middle frame is compared instead of a neighbour, so the shade has clearly shrunk by
    // then.
    EXPECT_GT(shades.front(), shades[texts.size() / 2]);
    EXPECT_FLOAT_EQ(shades.back(), 0.0f);
}

// ---- Broken packs ----

// A pack of its own, without the sample pack below it: the practice
// window's files as a test writes them, and the sample magic files copied.
class BarePack {
public:
    // Copies just the magic's own files. The window's layout is left out, so a test that writes no
    // menu has none.
    BarePack()
    {
        for (const char* file : {"ini/magic/sample-meditation.ini", "asf/magic/sample-meditation.asf",
                                 "asf/magic/sample-meditation-icon.asf"})
            copyFromSample(file);
    }
    // The routing is put back in the destructor's body, before the folder member is destroyed, so
    // the active root does not outlive the folder it points to.
    ~BarePack() { saved_.restore(); }
    BarePack(const BarePack&) = delete;
    BarePack& operator=(const BarePack&) = delete;

    // Makes this folder the active pack and empties the dependency roots. Without the second step
    // a file left out here could still be found in the sample pack, and the broken cases would not
    // be broken.
    void activate() const
    {
        File::setActivePackRoot((folder / "pack").string() + "/");
        File::setDependencyRoots({});
    }
    void write(const std::string& path, const std::string& text) const { folder.writeFile("pack/" + path, text); }
    // The menu with these components ("type name"), each component file a 40 x 30 box.
    void writeMenu(const std::vector<std::pair<std::string, std::string>>& components) const
    {
        std::string menu = "[menu]\r\nname=PracticeMenu\r\nwindow=ini\\ui\\xiulian\\window.ini\r\n";
        int number = 0;
        // The number is raised before use, so sections start at [component1] and the boxes stand
        // side by side: the first at Left=60, the second at Left=110.
        for (const auto& [type, name] : components) {
            menu += "[component" + std::to_string(++number) + "]\r\ntype=" + type + "\r\nname=" + name +
                    "\r\nfile=ini\\ui\\xiulian\\" + name + ".ini\r\n";
            write("ini/ui/xiulian/" + name + ".ini",
                  "[Init]\r\nLeft=" + std::to_string(10 + 50 * number) + "\r\nTop=10\r\nWidth=40\r\nHeight=30\r\n");
        }
        write("ini/ui/xiulian/window.ini", "[Init]\r\nLeft=20\r\nTop=60\r\nWidth=240\r\nHeight=300\r\n");
        write("ini/ui/xiulian/xiulian.menu.ini", menu);
    }

    TestSupport::TempDir folder;

private:
    // A function of its own that returns void, because ASSERT_FALSE cannot be used in a
    // constructor. A sample file that is absent reads as empty and is caught here.
    void copyFromSample(const std::string& path) const
    {
        std::ifstream in(TestSupport::sampleAssetsRoot() / "sample" / path, std::ios::binary);
        std::ostringstream bytes;
        bytes << in.rdbuf();
        ASSERT_FALSE(bytes.str().empty()) << path;
        write(path, bytes.str());
    }

    // Built together with the pack, before activate() changes the roots, so it holds the routing
    // to return to.
    SavedRouting saved_;
};

TEST_F(PracticeWindowTest, BrokenLayoutsAndMagicsLeaveTheirPartsOut)
{
    using Components = std::vector<std::pair<std::string, std::string>>;
    const Components labels{{"Label", "name"}, {"Label", "intro"}, {"Label", "level"}, {"Label", "exp"}};
    struct Case {
        const char* name;
        bool menu;
        Components components;
        const char* magicText;  // null: the sample meditation
        bool slot;
        bool picture;
    };
    // A component named "magic" counts as the slot only if it is an Item; a label or picture
    // container of that name leaves the window without a slot. The last case has a slot and labels
    // but a magic whose two pictures do not exist.
    const Case cases[] = {
        {"no menu file", false, {}, nullptr, false, false},
        {"a magic label", true, {{"Label", "magic"}, {"Label", "name"}}, nullptr, false, false},
        {"a magic picture container", true, {{"ImageContainer", "magic"}}, nullptr, false, false},
        {"no labels", true, {{"Item", "magic"}}, nullptr, true, true},
        {"pictures that do not load", true, [&] {
             Components all = labels;
             all.emplace_back("Item", "magic");
             return all;
         }(), "[Init]\r\nName=Lost\r\nImage=no-such.asf\r\nIcon=no-such-icon.asf\r\n[Level1]\r\nLevelupExp=10\r\n",
         true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BarePack pack;
        if (c.menu)
            pack.writeMenu(c.components);
        // Overwrites the copied magic file, so the same file name now leads to the broken magic.
        if (c.magicText)
            pack.write("ini/magic/sample-meditation.ini", c.magicText);
        // The pack is activated from the configure hook, while the world is being set up. It is
        // declared before the world and so outlives it.
        PracticeWorld w({.configure = [&pack](Global& global) {
            pack.activate();
            global.largeMenuImages = true;
        }});
        w.putMeditation();
        PracticeMenu& window = w.practice();
        // These calls go through opening, the frame update, the end of events and the tooltip.
        // With parts missing, each has to cope with null members.
        w.open();
        window.update();
        window.onEventsDone();
        window.showSlotToolTip(w.practiceIndex());
        EXPECT_EQ(window.magicItem != nullptr, c.slot);
        EXPECT_EQ(window.enterControllerFocus(0), c.slot);
        if (window.magicItem)
            EXPECT_EQ(window.magicItem->image != nullptr, c.picture);
        // The name must still show when the pictures cannot be loaded.
        if (c.magicText && window.nameLabel)
            EXPECT_EQ(window.nameLabel->text, "Lost");
        w.draw();
    }
}

}  // namespace
}  // namespace PracticeMenuTest
