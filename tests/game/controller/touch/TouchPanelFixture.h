#pragma once

// The touch panels on the offscreen renderer, driven by real SDL finger
// events through the engine's queue: the sample pack's touch control files
// in a temporary pack, a host element that asks for its children's reports
// and records each one as it arrives, and, for the tests that need the
// world, a game manager whose world view the test declares current or not.

#include "MenuLoopFixture.h"
#include "MenuPackFixture.h"
#include "SampleTouchControls.h"
#include "WorldFixture.h"

#include "game/GameManager.h"
#include "game/controller/touch/JoystickPanel.h"
#include "game/controller/touch/SkillsPanel.h"
#include "magic/definition/Magic.h"
#include "magic/manager/MagicManager.h"
#include "ui/components/core/BaseComponent.h"
#include "world/camera/Camera.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace TouchPanelTest {

// A scene over the whole screen in one dark colour that records the
// reports of its children.
class TouchHost : public Element {
public:
    static constexpr std::uint32_t kBackdrop = 0x101820u;

    struct Report {
        Element* sender = nullptr;
        std::uint32_t flags = 0;
        std::int32_t touchedButton = -1;  // of a skills panel
        std::array<std::int32_t, 2> dragVector{0, 0};
    };

    TouchHost()
    {
        name = "touch host";
        clickReport = true;
        coversScreen = 1;
    }

    void draw() override
    {
        engine->fillRect(0, 0, w, h, std::uint8_t(kBackdrop >> 16), std::uint8_t(kBackdrop >> 8),
                         std::uint8_t(kBackdrop), 255);
    }

    void onChildClick(std::shared_ptr<Element> sender) override
    {
        Report report{sender.get(), sender->flags};
        if (const auto* skills = dynamic_cast<const SkillsPanel*>(sender.get())) {
            report.touchedButton = skills->touchedButton;
            report.dragVector = skills->dragVector;
        }
        reports.push_back(report);
        if (onReport)
            onReport(report);
    }

    std::vector<Report> reports;
    std::function<void(const Report&)> onReport;
};

// A game manager whose world view is current when the test says so.
class ZoomSwitchWorld : public GameManager {
public:
    using GameManager::GameManager;
    bool hasCurrentWorldZoomCanvas() const override { return canvasCurrent; }
    bool canvasCurrent = true;
};

class TouchPanelFixture : public MenuTest::MenuLoopTest {
protected:
    void SetUp() override
    {
        MenuLoopTest::SetUp();
        engine.setFontFile(VESKARA_SAMPLE_FONT);
        BaseComponent::purgeImageCache();
        for (const SampleGen::SampleFile& file : SampleGen::sampleTouchControlFiles())
            pack.folder.writeFile("pack/" + file.path, std::string(file.bytes.begin(), file.bytes.end()));
        host = std::make_shared<TouchHost>();
        host->w = kScreenWidth;
        host->h = kScreenHeight;
    }

    void TearDown() override
    {
        host.reset();
        world.reset();
        BaseComponent::purgeImageCache();
        MenuLoopTest::TearDown();
    }

    // A file of the pack replaced (or written anew).
    void writePackFile(const std::string& path, const std::string& text)
    {
        pack.folder.writeFile("pack/" + path, text);
    }

    // The world: open ground, the player and the camera on one tile, so the
    // player stands at the screen's centre.
    void makeWorld()
    {
        world = std::make_unique<TestSupport::GameWorld>(
            40, 80, TestSupport::GameWorld::AdjustFactories{}, [](GameManager::ChildFactories factories) {
                return std::make_shared<ZoomSwitchWorld>(static_cast<ScriptLibraryProfile>(0), nullptr,
                                                         std::move(factories));
            });
        world->player->tileX = 10;
        world->player->tileY = 20;
        world->manager->camera()->tileX = 10;
        world->manager->camera()->tileY = 20;
    }

    // The magic of quick bar position `position` (0 to 4) cooling down.
    void setSkillCooldown(std::int32_t position, std::uint64_t remainingMs, std::int64_t fullMs)
    {
        MagicManager& magics = *world->manager->magicManager();
        const std::int32_t index = magics.bottomSlotToIndex(position);
        if (magics.activeSlots.size() <= static_cast<std::size_t>(index))
            magics.activeSlots.resize(static_cast<std::size_t>(index) + 1);
        MagicSlot& slot = magics.activeSlots[static_cast<std::size_t>(index)];
        slot.magic = std::make_shared<Magic>();
        slot.magic->ColdMilliSeconds = fullMs;
        slot.IniFile = "sample-fireball.ini";
        slot.Level = 1;
        slot.cooldownMs = remainingMs;
    }

    ZoomSwitchWorld& zoomWorld() { return static_cast<ZoomSwitchWorld&>(*world->manager); }

    std::shared_ptr<SkillsPanel> addSkillsPanel()
    {
        auto panel = std::make_shared<SkillsPanel>();
        host->addChild(panel);
        return panel;
    }

    // ---- Fingers, in logical pixels ----

    static void fingerDown(int x, int y, SDL_FingerID finger = 1)
    {
        MenuTest::pushFinger(SDL_EVENT_FINGER_DOWN, finger, toWindowX(x), toWindowY(y));
    }
    static void fingerMove(int x, int y, SDL_FingerID finger = 1)
    {
        MenuTest::pushFinger(SDL_EVENT_FINGER_MOTION, finger, toWindowX(x), toWindowY(y));
    }
    static void fingerUp(int x, int y, SDL_FingerID finger = 1)
    {
        MenuTest::pushFinger(SDL_EVENT_FINGER_UP, finger, toWindowX(x), toWindowY(y));
    }
    static float toWindowX(int x) { return static_cast<float>(x) / kScreenWidth; }
    static float toWindowY(int y) { return static_cast<float>(y) / kScreenHeight; }

    // A picture of one colour, `width` x `height`.
    static IMPImagePtr solidPicture(std::uint32_t argb, std::int32_t width = 20, std::int32_t height = 20)
    {
        auto image = std::make_shared<IMPImage>();
        IMPFrame frame;
        frame.width = width;
        frame.height = height;
        frame.pixels.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), argb);
        image->frames.push_back(std::move(frame));
        return image;
    }

    // The sample indicator's colour, read back where it is drawn opaque
    // (a channel may differ a little where the stretched arrow is filtered).
    static bool isIndicatorPixel(std::uint32_t pixel)
    {
        for (const int shift : {0, 8, 16}) {
            const int drawn = static_cast<int>(pixel >> shift & 0xFF);
            const int wanted = static_cast<int>(SampleGen::kSampleIndicatorColour >> shift & 0xFF);
            if (drawn - wanted > 8 || wanted - drawn > 8)
                return false;
        }
        return true;
    }

    // The player's point on the screen.
    PointI playerPoint() const
    {
        const auto& camera = world->manager->camera();
        return world->player->toScreenPosition(camera->tile(), camera->offset());
    }

    static int centreX(const Element& element) { return element.x + element.w / 2; }
    static int centreY(const Element& element) { return element.y + element.h / 2; }

    MenuTest::MenuPack pack;
    std::shared_ptr<TouchHost> host;
    std::unique_ptr<TestSupport::GameWorld> world;
};

}  // namespace TouchPanelTest
