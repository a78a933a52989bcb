#pragma once

// The talk dialog in a running game world: the menu fixture with the real
// Dialog in place of its double, built from the sample pack (or from a copy
// of the sample dialog's files with some of them changed), and a driver that
// runs one talk line as the talk commands do: show the dialog, run it with
// Element::run, hide it again. Each frame entry's `input` goes into SDL
// before that frame's poll; its `check` runs after the frame was drawn.
// The clock advances 20 ms per frame.
#include "MenuPackFixture.h"
#include "MenuWorld.h"
#include "SampleTalkDialog.h"

#include "menus/dialogs/talk/Dialog.h"
#include "ui/components/core/BaseComponent.h"
#include "ui/components/containers/ImageContainer.h"
#include "ui/components/labels/Label.h"
#include "ui/components/labels/TalkLabel.h"

#include <SDL3/SDL.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace TalkTest {

// A sample file's replacement: new text, or nullopt to leave the file out.
using PackEdits = std::vector<std::pair<std::string, std::optional<std::string>>>;

// The sample dialog's INI text of a component with the rectangle and further keys.
inline std::string initText(int left, int top, int width, int height, const std::string& more = {})
{
    return "[Init]\nLeft=" + std::to_string(left) + "\nTop=" + std::to_string(top) + "\nWidth=" +
           std::to_string(width) + "\nHeight=" + std::to_string(height) + "\n" + more;
}

// What the pixels of a screen rectangle show, read back in one go.
struct ScreenRegion {
    Rect area;
    std::vector<std::uint32_t> pixels;  // 0xRRGGBB, rows from the top

    std::uint32_t at(int x, int y) const
    {
        if (x < area.x || y < area.y || x >= area.x + area.w || y >= area.y + area.h)
            return 0xDEADBEEFu;
        return pixels[static_cast<std::size_t>(y - area.y) * static_cast<std::size_t>(area.w) +
                      static_cast<std::size_t>(x - area.x)];
    }
    int countUnlike(std::uint32_t colour) const
    {
        int count = 0;
        for (const std::uint32_t pixel : pixels)
            count += pixel != colour ? 1 : 0;
        return count;
    }
};

// The logical screen as drawn so far in this frame.
inline ScreenRegion readScreen(Rect area)
{
    ScreenRegion region{area, {}};
    int count = 0;
    SDL_Window** windows = SDL_GetWindows(&count);
    SDL_Renderer* renderer = (windows && count > 0) ? SDL_GetRenderer(windows[0]) : nullptr;
    SDL_free(windows);
    const SDL_Rect rect{area.x, area.y, area.w, area.h};
    SDL_Surface* read = renderer ? SDL_RenderReadPixels(renderer, &rect) : nullptr;
    SDL_Surface* argb = read ? SDL_ConvertSurface(read, SDL_PIXELFORMAT_ARGB8888) : nullptr;
    SDL_DestroySurface(read);
    EXPECT_NE(argb, nullptr) << SDL_GetError();
    if (!argb)
        return region;
    for (int y = 0; y < argb->h; ++y) {
        const auto* row = reinterpret_cast<const std::uint32_t*>(static_cast<const std::uint8_t*>(argb->pixels) +
                                                                 static_cast<std::ptrdiff_t>(y) * argb->pitch);
        for (int x = 0; x < argb->w; ++x)
            region.pixels.push_back(row[x] & 0xFFFFFFu);
    }
    SDL_DestroySurface(argb);
    return region;
}

class TalkDialogWorld {
public:
    static constexpr std::uint32_t kFramesRanOut = 0x8000;  // the driver's own end, never the dialog's

    struct Frame {
        std::function<void()> input;
        std::function<void()> check;
    };

    // The sample pack as it is, or a copy of its dialog files with `edits`
    // applied (the rest of the pack stays the sample's).
    explicit TalkDialogWorld(const PackEdits& edits = {}) : world(options())
    {
        // Pictures cached by an earlier test belong to an engine that is gone.
        BaseComponent::purgeImageCache();
        if (!edits.empty()) {
            pack = std::make_unique<MenuTest::MenuPack>();
            for (const SampleGen::SampleFile& file : SampleGen::sampleTalkDialogFiles()) {
                std::optional<std::string> text(std::string(file.bytes.begin(), file.bytes.end()));
                for (const auto& [path, replacement] : edits)
                    if (path == file.path)
                        text = replacement;
                if (text)
                    pack->folder.writeFile("pack/" + file.path, *text);
            }
            for (const auto& [path, replacement] : edits)
                if (replacement && !isSampleFile(path))
                    pack->folder.writeFile("pack/" + path, *replacement);
        }
        world.recreateMenus();
    }
    ~TalkDialogWorld()
    {
        // The windows go before the engine, and their pictures with them.
        world.controller().freeResource();
        BaseComponent::purgeImageCache();
    }
    TalkDialogWorld(const TalkDialogWorld&) = delete;
    TalkDialogWorld& operator=(const TalkDialogWorld&) = delete;

    Dialog& dialog() { return *world.controller().dialog; }
    TalkLabel& label() { return *dialog().textLabel; }
    // The dialog's rectangle, and the margin its layout keeps.
    Rect window() { return Rect{dialog().x, dialog().y, dialog().w, dialog().h}; }

    // Fills the dialog as a talk command does for one line.
    void showLine(const std::string& line, const std::string& leftFile = {}, const std::string& rightFile = {})
    {
        if (!rightFile.empty())
            dialog().setRightPortrait(rightFile);
        else
            dialog().setPortrait(leftFile);
        dialog().layoutText(line);
    }

    // Runs the dialog's loop, one frame per entry, shown while it runs; the
    // dialog's result, or kFramesRanOut when the frames ran out first.
    std::uint32_t runLine(std::vector<Frame> frames)
    {
        frames_ = std::move(frames);
        next_ = 0;
        Element::setEventObserverHook(
            [](const AEvent& event, Engine* hookEngine) { observeInputEvent(event, hookEngine); });
        Element::setAfterEventsHook([](Engine* hookEngine) { return pollGamepadUIActions(hookEngine); });
        begun_ = 0;
        Element::setFrameBeginHook([this](Engine*) {
            // The hook also runs once after the loop, for the code after it.
            if (dialog().running)
                ++begun_;
            world.clock().advance(TestSupport::MenuWorld::kFrameMs);
        });
        Element::setAfterDrawHook([this](Engine*) { afterFrame(); });
        if (!frames_.empty() && frames_[0].input)
            frames_[0].input();
        Dialog& shown = dialog();
        shown.visible = 1;
        const std::uint32_t result = shown.run();
        shown.visible = 0;
        Element::setAfterDrawHook({});
        Element::setFrameBeginHook({});
        Element::setAfterEventsHook({});
        Element::setEventObserverHook({});
        return result;
    }

    // Frames that do nothing but wait.
    static std::vector<Frame> idle(std::size_t count) { return std::vector<Frame>(count); }

    // The number of frames the last run began (the frame that ends the loop
    // is not drawn).
    std::size_t framesRun() const { return begun_; }

    TestSupport::MenuWorld world;
    std::unique_ptr<MenuTest::MenuPack> pack;

private:
    static TestSupport::MenuWorld::Options options()
    {
        TestSupport::MenuWorld::Options made;
        made.adjust = [](MenuController::WindowFactories& factories) { factories.dialog = &Dialog::createDefault; };
        // The windows are made once the picture cache is clean and the pack in place.
        made.createMenus = false;
        return made;
    }

    static bool isSampleFile(const std::string& path)
    {
        for (const SampleGen::SampleFile& file : SampleGen::sampleTalkDialogFiles())
            if (file.path == path)
                return true;
        return false;
    }

    void afterFrame()
    {
        Dialog& shown = dialog();
        const std::size_t frame = next_++;
        if (frame < frames_.size() && frames_[frame].check)
            frames_[frame].check();
        if (next_ >= frames_.size()) {
            if (shown.running)
                shown.exitLoop(kFramesRanOut);
            return;
        }
        if (shown.running && frames_[next_].input)
            frames_[next_].input();
    }

    std::vector<Frame> frames_;
    std::size_t next_ = 0;
    std::size_t begun_ = 0;
};

}  // namespace TalkTest
