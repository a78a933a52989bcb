/*
 * Plays a queue of scripted steps against the running game from a hook called at the end of each
 * frame. A step acts on its first frame, and its condition is polled on later frames until it
 * holds or the frame budget runs out. The first failure is kept, the last frame is saved as a
 * picture and the engine is asked to quit. The free functions find interface elements by name and
 * feed input through SDL, for steps to use.
 */
#include "PlayDriver.h"

#include "SdlInput.h"

#include "engine/image/ImageEncoding.h"
#include "ui/components/core/BaseComponent.h"
#include "ui/components/panels/ConfigDrivenPanel.h"
#include "ui/element/Element.h"
#include "ui/element/ElementState.h"

#include <SDL3/SDL.h>

#include <cctype>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <utility>

namespace PlayTest {

std::uint32_t PlayFrame::rgb(int x, int y) const
{
    if (x < 0 || y < 0 || x >= width || y >= height || pixels.empty())
        return 0xDEADBEEFu;
    // The mask drops the top byte, so a real pixel can never equal the 0xDEADBEEF returned for a
    // point outside the frame.
    return pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)] &
           0xFFFFFFu;
}

PlayDriver::PlayDriver(std::filesystem::path outputFolder, std::string runName)
    : outputFolder_(std::move(outputFolder)), runName_(std::move(runName))
{
}

PlayDriver::~PlayDriver()
{
    // The hook holds a pointer to this driver, so it has to be removed before the driver is gone.
    uninstall();
}

void PlayDriver::add(PlayStep step)
{
    steps_.push_back(std::move(step));
}

void PlayDriver::install()
{
    Engine::setFrameEndHookForTesting([this](Engine& engine) { onFrame(engine); });
}

void PlayDriver::uninstall()
{
    Engine::setFrameEndHookForTesting({});
}

std::vector<std::string> PlayDriver::remainingSteps() const
{
    std::vector<std::string> names;
    for (const PlayStep& step : steps_)
        names.push_back(step.name);
    return names;
}

void PlayDriver::fail(const std::string& why)
{
    // Later failures are often only results of the first, so the first reason stays.
    if (!failure_.empty())
        return;
    failure_ = steps_.empty() ? why : "step \"" + steps_.front().name + "\": " + why;
}

const PlayFrame& PlayDriver::lastFrame()
{
    // The screen is read at most once per frame, on demand; onFrame clears the flag. Before the
    // first frame there is no engine, and the empty frame is returned.
    if (frameRead_ || !engine_)
        return frame_;
    frameRead_ = true;
    std::vector<std::uint8_t> bytes;
    int width = 0;
    int height = 0;
    if (engine_->readLogicalScreen(width, height, bytes) > 0) {
        frame_.width = width;
        frame_.height = height;
        // Each pixel takes four bytes, so the byte count is divided by four.
        frame_.pixels.resize(bytes.size() / 4);
        std::memcpy(frame_.pixels.data(), bytes.data(), frame_.pixels.size() * 4);
    }
    return frame_;
}

void PlayDriver::onFrame(Engine& engine)
{
    ++framesSeen_;
    engine_ = &engine;
    frameRead_ = false;
    if (!failure_.empty() || steps_.empty())
        return;
    PlayStep& step = steps_.front();
    // Acting takes up a whole frame; the condition is first asked on the next one, after the game
    // has had a frame to respond.
    if (!acted_) {
        acted_ = true;
        framesInStep_ = 0;
        if (step.act)
            step.act();
        return;
    }
    if (step.done && step.done()) {
        // This destroys the step that the reference names, so it must not be used afterwards.
        steps_.pop_front();
        acted_ = false;
        return;
    }
    // With a budget of 3, three polls that do not hold are let pass and the fourth fails the step.
    // A failure reported during the poll ends the wait at once.
    if (failure_.empty() && ++framesInStep_ <= step.frameBudget)
        return;
    fail(failure_.empty() ? "its condition did not hold within " + std::to_string(step.frameBudget) + " frames"
                          : failure_);
    writeFailureImage();
    // Nothing after a failed step can be trusted: the program ends.
    engine.requestQuit();
}

void PlayDriver::writeFailureImage()
{
    // The call also fills frame_, which the rest of this method reads.
    if (lastFrame().empty())
        return;
    std::vector<std::uint8_t> png;
    std::vector<std::uint8_t> bytes(frame_.pixels.size() * 4);
    std::memcpy(bytes.data(), frame_.pixels.data(), bytes.size());
    if (encodePngFromPixels(bytes.data(), frame_.width, frame_.height, png) <= 0)
        return;
    std::string stepName = steps_.empty() ? std::string("end") : steps_.front().name;
    // The name becomes part of a file name, so "open door!" turns into "open-door-".
    for (char& c : stepName)
        if (!std::isalnum(static_cast<unsigned char>(c)))
            c = '-';
    std::error_code ignored;
    std::filesystem::create_directories(outputFolder_, ignored);
    failureImage_ = outputFolder_ / (runName_ + "-" + stepName + ".png");
    std::ofstream out(failureImage_, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
    failure_ += " (last frame: " + failureImage_.string() + ")";
}

// ---- The element tree ----

Element* findElementBelow(Element& root, const std::string& name)
{
    if (root.name == name)
        return &root;
    // A panel's components are looked up by name through the panel, before the children are
    // searched. The raw pointer returned does not keep the component alive.
    if (const auto* panel = dynamic_cast<const ConfigDrivenPanel*>(&root))
        if (const std::shared_ptr<BaseComponent> component = panel->getComponent(name))
            return component.get();
    for (const auto& child : root.children)
        if (child)
            if (Element* found = findElementBelow(*child, name))
                return found;
    return nullptr;
}

Element* findElement(const std::string& name)
{
    const auto& stack = ElementState::globals().runStack;
    // Goes from the top of the stack down, so of two elements with the same name the one in the
    // topmost entry is found.
    for (auto it = stack.rbegin(); it != stack.rend(); ++it) {
        if (!*it)
            continue;
        if (Element* found = findElementBelow(*(*it)->root(), name))
            return found;
    }
    return nullptr;
}

bool isShown(const Element& element)
{
    // An element counts as shown only if every parent above it is visible too.
    for (const Element* walked = &element; walked; walked = walked->parent)
        if (!walked->visible)
            return false;
    return true;
}

// ---- Input ----

void pointAt(int x, int y)
{
    // The engine reads the pointer from SDL's mouse state each frame, so the
    // state moves too, not only the event queue.
    int count = 0;
    SDL_Window** windows = SDL_GetWindows(&count);
    if (windows && count > 0)
        SDL_WarpMouseInWindow(windows[0], static_cast<float>(x), static_cast<float>(y));
    // SDL hands the array over to the caller, so it is freed here; the windows themselves are not
    // touched.
    SDL_free(windows);
    TestSupport::pushMouseMotion(x, y);
}

void clickAt(int x, int y, std::uint8_t button)
{
    // The motion goes first, so the pointer's position is known before the press. Unlike pointAt,
    // this does not move SDL's own mouse state.
    TestSupport::pushMouseMotion(x, y);
    TestSupport::pushMouseButton(true, x, y, button);
    TestSupport::pushMouseButton(false, x, y, button);
}

void clickOn(const Element& element, std::uint8_t button)
{
    // Aims at the middle: x 100 with width 40 gives 120.
    clickAt(element.x + element.w / 2, element.y + element.h / 2, button);
}

void pressKey(int scancode)
{
    TestSupport::pushKey(static_cast<SDL_Scancode>(scancode), true);
    TestSupport::pushKey(static_cast<SDL_Scancode>(scancode), false);
}

void requestWindowClose()
{
    SDL_Event event = TestSupport::sdlEvent(SDL_EVENT_WINDOW_CLOSE_REQUESTED);
    int count = 0;
    SDL_Window** windows = SDL_GetWindows(&count);
    // A close request names its window, so the first open window's id is filled in when there is
    // one.
    if (windows && count > 0)
        event.window.windowID = SDL_GetWindowID(windows[0]);
    SDL_free(windows);
    SDL_PushEvent(&event);
}

std::filesystem::path testOutputFolder()
{
    // A variable that is set but empty counts as not set, and the folder under the current
    // directory is used.
    if (const char* folder = std::getenv("VESKARA_TEST_OUTPUT_DIR"); folder && *folder)
        return folder;
    return std::filesystem::current_path() / "test-output";
}

}  // namespace PlayTest
