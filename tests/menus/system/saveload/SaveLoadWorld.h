#pragma once

// The save and load list outside a game world: the engine on the offscreen
// driver with the menu loop's input hooks, a temporary collection whose
// active pack holds the sample pack's list files (some of them changed by
// a test), and the user-data root beside it, so that slots and thumbnails
// are real files below "save/test/".
#include "MenuLoopFixture.h"
#include "PictureFixtures.h"
#include "SampleSaveLoad.h"
#include "SavedRouting.h"
#include "TempDir.h"

#include "menus/system/saveload/SaveLoad.h"
#include "platform/routing/RoutingState.h"
#include "platform/routing/UserDataRoot.h"
#include "ui/components/buttons/Button.h"
#include "ui/components/containers/ImageContainer.h"
#include "ui/components/core/BaseComponent.h"
#include "ui/components/lists/ListBox.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace SaveLoadTest {

class SaveLoadWindowTest : public MenuTest::MenuLoopTest {
public:
    using MenuTest::MenuLoopTest::Frame;

protected:
    void SetUp() override
    {
        MenuTest::MenuLoopTest::SetUp();
#ifdef VESKARA_SAMPLE_FONT
        engine.setFontFile(VESKARA_SAMPLE_FONT);
#endif
        BaseComponent::purgeImageCache();
        std::filesystem::create_directories(dir / "assets/pack");
        File::setCollectionRoot((dir / "assets").string() + "/");
        File::setActivePackRoot((dir / "assets/pack").string() + "/");
        File::setSaveNamespace("test");
        forgetUserDataRootForTesting();
        writeSampleFiles();
    }
    void TearDown() override
    {
        BaseComponent::purgeImageCache();
        File::setSaveNamespace("");
        saved_.restore();
        forgetUserDataRootForTesting();
        MenuTest::MenuLoopTest::TearDown();
    }

    // The sample list's files, with `edits` (path, text or nullopt to leave
    // the file out) applied.
    void writeSampleFiles(const std::vector<std::pair<std::string, std::optional<std::string>>>& edits = {})
    {
        std::filesystem::remove_all(dir / "assets/pack/ini/ui/saveload");
        for (const SampleGen::SampleFile& file : SampleGen::sampleSaveLoadFiles()) {
            std::optional<std::string> text(std::string(file.bytes.begin(), file.bytes.end()));
            for (const auto& [path, replacement] : edits)
                if (path == file.path)
                    text = replacement;
            if (text)
                dir.writeFile("assets/pack/" + file.path, *text);
        }
    }

    // A file below the user-data root's save folder ("shot/rpg3.png").
    void writeSave(const std::string& relative, const std::string& bytes)
    {
        dir.writeFile("save/test/" + relative, bytes);
    }
    void writeSave(const std::string& relative, const PictureFixtures::Bytes& bytes)
    {
        writeSave(relative, std::string(bytes.begin(), bytes.end()));
    }

    static std::shared_ptr<SaveLoad> makeList(bool saveOffered = true, bool loadOffered = true)
    {
        return std::make_shared<SaveLoad>(saveOffered, loadOffered);
    }

    static constexpr std::uint32_t kFramesRanOut = 0x8000;  // never one of the window's own results

    // Runs the window until it closes itself, giving input `i` before the
    // poll of frame i; after `maxFrames` drawn frames it is ended with
    // kFramesRanOut. Its result, and in `framesDrawn` how many frames were
    // drawn before it closed. (It takes the after-draw hook over for the
    // rest of the test.)
    std::uint32_t runUntilClosed(const std::shared_ptr<SaveLoad>& list, std::vector<std::function<void()>> inputs,
                                 int maxFrames = 8)
    {
        framesDrawn = 0;
        Element::setAfterDrawHook([&](Engine*) {
            const auto frame = static_cast<std::size_t>(++framesDrawn);
            if (framesDrawn >= maxFrames) {
                list->exitLoop(kFramesRanOut);
                return;
            }
            if (frame < inputs.size() && inputs[frame])
                inputs[frame]();
        });
        if (!inputs.empty() && inputs.front())
            inputs.front()();
        const std::uint32_t result = list->run();
        Element::setAfterDrawHook({});
        return result;
    }
    int framesDrawn = 0;

    // The preview's picture size; 0 x 0 when it is blank.
    std::pair<int, int> previewSize(const SaveLoad& list)
    {
        int width = 0;
        int height = 0;
        if (list.snap && list.snap->image && !list.snap->image->frames.empty())
            engine.getImageSize(list.snap->image->frames.front().image, width, height);
        return {width, height};
    }

    TestSupport::TempDir dir;

private:
    SavedRouting saved_;
};

}  // namespace SaveLoadTest
