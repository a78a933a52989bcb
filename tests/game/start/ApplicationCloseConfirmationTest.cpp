// The close question on its own: the answers of the box, a box whose files
// are missing, and the asking flag and the box both gone after a failure
// while it was shown. The real title's close button is in GameRunTest.
#include "Headless.h"
#include "SavedRouting.h"
#include "TempDir.h"

#include "engine/Engine.h"
#include "game/start/ApplicationCloseConfirmation.h"
#include "menus/system/yesno/YesNo.h"
#include "platform/config/Config.h"
#include "platform/routing/RoutingState.h"
#include "ui/components/core/BaseComponent.h"
#include "ui/components/labels/Label.h"
#include "ui/element/Element.h"
#include "ui/element/ElementState.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>

namespace ApplicationCloseTests {
namespace {

// Runs the close question against a real engine and the sample pack, with root as the element the
// box is attached to. As the question blocks until it is answered, the tests act on the box from
// the after-draw hook that whileAsked() installs.
class ApplicationCloseConfirmationTest : public testing::Test {
protected:
    void SetUp() override
    {
        // The settings and the element globals are shared by the whole process, so both are reset
        // before the engine starts.
        Config::settings() = ConfigSettings{};
        Element::resetGlobals();
        ASSERT_EQ(engine.init("close test", 1280, 720, FullScreenMode::Windowed,
                              FullScreenSolutionMode::FixedResolution, 0),
                  0);
        BaseComponent::purgeImageCache();
        usePack(TestSupport::sampleAssetsRoot() / "sample");
    }
    void TearDown() override
    {
        // The hook may hold references to locals of the test body, which has already returned, so
        // it goes before anything else.
        Element::setAfterDrawHook({});
        BaseComponent::purgeImageCache();
        saved_.restore();
        engine.shutdown();
        Element::resetGlobals();
    }

    static void usePack(const std::filesystem::path& pack)
    {
        File::setCollectionRoot(pack.parent_path().string() + "/");
        File::setActivePackRoot(pack.string() + "/");
    }
    // Runs `onBox` with the box after each of its drawn frames.
    static void whileAsked(std::function<void(YesNo& box)> onBox)
    {
        // The box being asked is the last entry of the run stack. Frames drawn with an empty stack
        // or another element on top are passed over.
        Element::setAfterDrawHook([onBox = std::move(onBox)](Engine*) {
            const auto& stack = ElementState::globals().runStack;
            if (auto* box = stack.empty() ? nullptr : dynamic_cast<YesNo*>(stack.back().get()))
                onBox(*box);
        });
    }
    static bool holdsABox(const Element& root)
    {
        // Looks at direct children, which is where the box is put: its parent is root itself.
        for (const auto& child : root.children)
            if (dynamic_cast<YesNo*>(child.get()))
                return true;
        return false;
    }

    Engine& engine = Engine::getInstance();
    std::shared_ptr<Element> root = std::make_shared<Element>();
    TestSupport::TempDir dir;

private:
    SavedRouting saved_;
};

TEST_F(ApplicationCloseConfirmationTest, YesClosesNoStaysAndTheBoxGoesEitherWay)
{
    for (const std::uint32_t answer : {YesNo::kYes, YesNo::kNo}) {
        SCOPED_TRACE(answer);
        std::string question;
        bool underRoot = false;
        whileAsked([&](YesNo& box) {
            // A box without a label yields an empty question, which fails the comparison below
            // instead of crashing here.
            question = box.label ? box.label->text : "";
            underRoot = box.parent == root.get();
            // Ends the box's loop from within its own frame, which lets confirmApplicationClose()
            // return.
            box.exitLoop(answer);
        });
        EXPECT_EQ(confirmApplicationClose(*root), answer == YesNo::kYes);
        EXPECT_EQ(question, "是否退出游戏？");
        EXPECT_TRUE(underRoot);
        EXPECT_FALSE(holdsABox(*root));
    }
}

TEST_F(ApplicationCloseConfirmationTest, ABoxWithoutItsFilesClosesWithoutAsking)
{
    // This folder is not created, so the box finds no files. The answer is then to close, so
    // missing files cannot keep the player in the game.
    usePack(dir.path() / "empty-pack");
    testing::internal::CaptureStderr();
    const bool close = confirmApplicationClose(*root);
    const std::string log = testing::internal::GetCapturedStderr();
    EXPECT_TRUE(close);
    EXPECT_NE(log.find("Game: application close confirmation UI is unavailable\n"), std::string::npos) << log;
    EXPECT_FALSE(holdsABox(*root));
    // Asking again is possible: nothing was left set.
    testing::internal::CaptureStderr();
    EXPECT_TRUE(confirmApplicationClose(*root));
    testing::internal::GetCapturedStderr();
}

TEST_F(ApplicationCloseConfirmationTest, AFailureWhileAskingTakesTheBoxAwayAndAllowsTheNextQuestion)
{
    // The exception leaves through the box's loop and must reach the caller with the box already
    // removed.
    whileAsked([](YesNo&) { throw std::runtime_error("drawing failed"); });
    EXPECT_THROW(confirmApplicationClose(*root), std::runtime_error);
    EXPECT_FALSE(holdsABox(*root));

    bool askedAgain = false;
    whileAsked([&](YesNo& box) {
        // A request while the box is open is ignored.
        EXPECT_FALSE(confirmApplicationClose(*root));
        // Needed because false is also what a request gets while another is open: a flag left set
        // by the failure would return false without showing a box.
        askedAgain = true;
        box.exitLoop(YesNo::kNo);
    });
    EXPECT_FALSE(confirmApplicationClose(*root));
    EXPECT_TRUE(askedAgain);
}

}  // namespace
}  // namespace ApplicationCloseTests
