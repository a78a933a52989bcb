// The program with a player who takes the program update: the program's own
// entry and command line, the loopback server's certificate authority
// trusted (the file named by VESKARA_TEST_CA), and after each drawn frame a
// look at the pack list. While its program update dialog asks for a
// confirmation or offers "安装并退出", the player clicks the dialog's
// primary button; a failed program update is written to standard error as
// "driver: <dialog text>" and the player quits, as one who closes the window.
#include "scene/ResourceSelectSceneTestAccess.h"
#include "SdlInput.h"

#include "game/ProgramEntry.h"
#include "game/start/GameInputRegistration.h"
#include "ui/components/buttons/FlatTextButton.h"
#include "ui/element/ElementState.h"
#include "update/https/HttpsTestTrust.h"

#include <cstdio>
#include <cstdlib>

namespace {

using Scene = ResourceSelectScene;

// Frames after which a click that did not move the dialog on is repeated.
constexpr int kClickAgainAfterFrames = 120;

struct Player {
    Scene::DialogMode clickedIn = Scene::DialogMode::None;
    int framesSinceClick = 0;

    void onFrame()
    {
        const auto& stack = ElementState::globals().runStack;
        auto* scene = stack.empty() ? nullptr : dynamic_cast<Scene*>(stack.back().get());
        if (!scene || scene->dialogOperation() != Scene::DialogOperation::ProgramUpdate)
            return;
        const Scene::DialogMode mode = scene->dialogMode();
        if (mode == Scene::DialogMode::Failed) {
            std::fprintf(stderr, "driver: %s\n", scene->dialogText().c_str());
            std::fflush(stderr);
            Element::requestQuit();
            return;
        }
        if (mode != Scene::DialogMode::Confirm && mode != Scene::DialogMode::ReadyToApply)
            return;
        const auto& buttons = ResourceSelectSceneTestAccess::dialogButtons(*scene);
        if (buttons.empty() || !buttons[0]->visible || !buttons[0]->inputEnabled)
            return;
        if (mode == clickedIn && ++framesSinceClick < kClickAgainAfterFrames)
            return;
        clickedIn = mode;
        framesSinceClick = 0;
        const Element& primary = *buttons[0];
        const int x = primary.x + primary.w / 2;
        const int y = primary.y + primary.h / 2;
        TestSupport::pushMouseMotion(x, y);
        TestSupport::pushMouseButton(true, x, y);
        TestSupport::pushMouseButton(false, x, y);
    }
};

}  // namespace

int main(int argc, char** argv)
{
    if (const char* authority = std::getenv("VESKARA_TEST_CA"))
        OnlineUpdate::setCertificateAuthorityForTesting(authority);
    Player player;
    ScopedGameInputRegistration::setAfterDrawObserverForTesting([&player](Engine*) { player.onFrame(); });
    return runProgram(argc, argv);
}
