/*
 * Stands in for the five children that a GameManager gets from its ChildFactories, so that a test
 * can watch and steer them. When the world runs a factory from recordingFactories, the lambda
 * makes a double, keeps a weak pointer to it in WorldDoubles and hands the shared pointer back.
 * The common template logs the calls that the doubles share, and the derived doubles add overrides
 * and plain fields that a test sets or reads. Log and WorldDoubles are held by reference: both
 * must outlive the factories, and the log must also outlive each double, whose destructor still
 * writes to it.
 */
#pragma once

#include "actors/NPCManager.h"
#include "actors/ObjectManager.h"
#include "effects/EffectManager.h"
#include "game/GameController.h"
#include "game/GameManager.h"
#include "menus/control/MenuController.h"

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

// Recording doubles of the game manager's children, and a world built from
// them. Each double logs "<tag>.<operation>" into one shared log, so that the
// order of calls across children can be checked.
namespace GameTest {

class CallLog {
public:
    void add(std::string entry) { entries_.push_back(std::move(entry)); }
    void clear() { entries_.clear(); }
    const std::vector<std::string>& entries() const { return entries_; }
    // The entries ending in "." + operation, in order, as their tags.
    std::vector<std::string> tagsOf(const std::string& operation) const
    {
        std::vector<std::string> tags;
        // The dot belongs to the suffix, so "draw" finds "menu.draw" and answers "menu", but would
        // not match an entry such as "menu.redraw". An entry that is only the suffix has no tag
        // and is skipped.
        const std::string suffix = "." + operation;
        for (const auto& entry : entries_)
            if (entry.size() > suffix.size() && entry.ends_with(suffix))
                tags.push_back(entry.substr(0, entry.size() - suffix.size()));
        return tags;
    }
    // Compares whole entries, so the tag is needed: "menu.draw", not "draw".
    int count(const std::string& entry) const
    {
        return static_cast<int>(std::count(entries_.begin(), entries_.end(), entry));
    }

private:
    std::vector<std::string> entries_;
};

// What every double records: its creation (with the world it saw), its
// destruction (noting whether the world was still reachable), freeing,
// drawing and presses.
template <typename Base>
class Recording : public Base {
public:
    // Base is constructed before the log entry is written. The world pointer is taken at this
    // moment and is null if no instance is registered yet.
    Recording(CallLog& log, std::string logTag) : seenWorld(GameManager::getInstance()), log_(log), tag_(std::move(logTag))
    {
        log_.add(tag_ + ".create");
    }
    // This body runs before the destructor of Base, so the entry precedes the teardown of the real
    // class.
    ~Recording() override { log_.add(tag_ + (GameManager::getInstance() ? ".destroyInWorld" : ".destroy")); }

    void freeResource() override
    {
        // Logged before the call is passed on, so this entry comes ahead of whatever the base does
        // while freeing. Drawing and presses, in contrast, stop here and never reach the base.
        log_.add(tag_ + ".free");
        Base::freeResource();
    }
    void draw() override { log_.add(tag_ + ".draw"); }
    void onPointerDown(int, int) override { log_.add(tag_ + ".pointerDown"); }

    // Keeps its value after the world is gone, so compare it but do not dereference it then.
    GameManager* const seenWorld;

protected:
    void note(const std::string& operation) { log_.add(tag_ + "." + operation); }

private:
    CallLog& log_;
    std::string tag_;
};

class MenuControllerDouble : public Recording<MenuController> {
public:
    explicit MenuControllerDouble(CallLog& log) : Recording(log, "menu") {}

    void createMenus() override { note("createMenus"); }
    void closeAllMenus() override { note("closeAllMenus"); }
    bool isAnyWindowOpen() override { return windowOpen; }
    bool isAnyMenuOpen() override { return menuOpen; }
    // Notices go into their own list with text and duration, not into the log, so count and tagsOf
    // do not see them.
    void showSystemNotice(const std::string& text, std::int32_t durationMs) override
    {
        notices.emplace_back(text, durationMs);
    }
    bool onHandleUIAction(UIAction) override
    {
        // Every action gives the same entry, whichever it was; the answer is what the test put
        // into uiActionAnswer.
        note("uiAction");
        return uiActionAnswer;
    }
    // The argument is part of the entry: 30 seconds gives "menu.openTimer 30", which
    // tagsOf("openTimer") does not find.
    void openTimerWindow(std::int32_t seconds) override { note("openTimer " + std::to_string(seconds)); }
    void hideTimerWindow() override { note("hideTimer"); }
    void closeTimerWindow() override { note("closeTimer"); }

    bool windowOpen = false;
    bool menuOpen = false;
    bool uiActionAnswer = true;
    std::vector<std::pair<std::string, std::int32_t>> notices;
};

class GameControllerDouble : public Recording<GameController> {
public:
    explicit GameControllerDouble(CallLog& log) : Recording(log, "controller") {}

    void cancelControllerTargeting(bool forgetTargets) override
    {
        // The flag chooses the entry name, so a test can tell the two kinds of cancelling apart
        // from the log alone.
        note(forgetTargets ? "cancelTargeting" : "cancelTargetingKeep");
    }
    void createTouchPanels() override { note("createTouchPanels"); }
};

class NPCManagerDouble : public Recording<NPCManager> {
public:
    explicit NPCManagerDouble(CallLog& log) : Recording(log, "npcs") {}

    void setPlayer(std::shared_ptr<Player> player) override
    {
        note("setPlayer");
        // The player is neither kept nor passed to the base; only whether the latest one was null
        // remains. False also means "not called yet", which the setPlayer entry tells apart.
        playerWasNull = player == nullptr;
    }

    bool playerWasNull = false;
};

class ObjectManagerDouble : public Recording<ObjectManager> {
public:
    explicit ObjectManagerDouble(CallLog& log) : Recording(log, "objects") {}
};

class EffectManagerDouble : public Recording<EffectManager> {
public:
    explicit EffectManagerDouble(CallLog& log) : Recording(log, "effects") {}

    bool isSuperModeActive() override { return superMode; }

    bool superMode = false;
};

// The doubles of one world, reachable while the world holds them.
struct WorldDoubles {
    // Weak pointers, so that watching a double does not prolong its life: lock() answers null once
    // the last owner has let go.
    std::weak_ptr<MenuControllerDouble> menu;
    std::weak_ptr<GameControllerDouble> controller;
    std::weak_ptr<NPCManagerDouble> npcs;
    std::weak_ptr<ObjectManagerDouble> objects;
    std::weak_ptr<EffectManagerDouble> effects;
};

// Factories that make the five doubles into `log` and note them in `doubles`;
// the rows of classes the world does not have yet stay empty.
inline GameManager::ChildFactories recordingFactories(CallLog& log, WorldDoubles& doubles)
{
    GameManager::ChildFactories factories;
    // Each run makes a new double and overwrites the pointer in `doubles`, so after a second run
    // only the newer one is reachable there.
    factories.menuController = [&log, &doubles] {
        auto made = std::make_shared<MenuControllerDouble>(log);
        doubles.menu = made;
        return made;
    };
    factories.gameController = [&log, &doubles] {
        auto made = std::make_shared<GameControllerDouble>(log);
        doubles.controller = made;
        return made;
    };
    factories.npcManager = [&log, &doubles] {
        auto made = std::make_shared<NPCManagerDouble>(log);
        doubles.npcs = made;
        return made;
    };
    factories.objectManager = [&log, &doubles] {
        auto made = std::make_shared<ObjectManagerDouble>(log);
        doubles.objects = made;
        return made;
    };
    factories.effectManager = [&log, &doubles] {
        auto made = std::make_shared<EffectManagerDouble>(log);
        doubles.effects = made;
        return made;
    };
    return factories;
}

inline ScriptLibraryProfile standardProfile()
{
    return static_cast<ScriptLibraryProfile>(0);
}

}  // namespace GameTest
