#pragma once

#include "engine/core/Rect.h"
#include "engine/image/ImageHandle.h"
#include "engine/ripple/RippleGeometry.h"
#include "menus/control/focus/UIFocusScope.h"
#include "platform/text/CalendarDate.h"
#include "ui/components/panels/ConfigDrivenPanel.h"
#include "ui/components/text/CachedText.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

class Button;
class FadeMask;
class SystemNotice;
class TitleResourceListButton;
class Weather;

// The title screen of a resource pack: a full-screen menu from the pack's
// title menu file with five actions (new game, load game, team page, exit,
// back to the pack list). The title loop makes one per pass, hands it the
// game's way of playing a slot (the title knows no game of its own) and
// runs it; the game, the load list and the team page run as nested loops
// from its handlers. The run's result: 2 quit (the exit action, a quit or
// close request, or a quit inside a nested loop), 0x400000 back to the
// pack list.
//
// Title.cpp holds construction, the menu and the flows; TitleInput.cpp keys,
// focus and the hint bar.
// TitleStartupVideos.cpp the entry with the start-up videos; TitleMusic.cpp the music.
class Title : public ConfigDrivenPanel {
public:
    static constexpr const char* kElementName = "Title";
    static constexpr const char* kDefaultMenu = "ini\\ui\\title\\title.menu.ini";
    static constexpr const char* kFadeMaskName = "TitleLoadingFadeMask";
    static constexpr std::uint64_t kLoadFadeMs = 500;
    static constexpr std::uint64_t kNoticeMs = 15000;
    static constexpr std::uint32_t kQuit = 0x2;
    static constexpr std::uint32_t kBackToPackList = 0x400000;
    // Start-up videos marked with this (exactly so) play only in the new-year season.
    static constexpr const char* kNewYearVideoPrefix = "newyear:";
    // A title music file above this counts as unreadable.
    static constexpr std::int32_t kMaxTitleMusicBytes = 134217728;

    using Clock = std::function<SystemTimeNanoseconds()>;
    using NoticeFactory = std::function<std::shared_ptr<SystemNotice>()>;

    // What the title learns of one game it started: the bits that ended the
    // game's run (ElementFlags: kQuit, kStartRefused, ...) and the error the
    // game recorded, empty when none.
    struct GameOutcome {
        std::uint32_t result = 0;
        std::string error;
    };
    // Plays one game to its end and releases its world before it returns:
    // slot 0 starts a new game, 1 to 10 load that save slot (10 the autosave).
    using PlayGame = std::function<GameOutcome(std::int32_t slot)>;

    explicit Title(bool skipStartupVideos);
    ~Title() override;

    // The game installs how a game is played; without it the new game and
    // a chosen save start nothing.
    void setPlayGame(PlayGame play) { playGame = std::move(play); }

    void freeResource() override;
    // Reads the buttons once per frame; stops as soon as the loop has ended.
    void onEventsDone() override;
    bool onEvent(AEvent& event) override;
    bool onHandleUIAction(UIAction action) override;
    // The hint bar while the title has the input and gamepad navigation is on.
    void drawOverlay() override;
    bool start() override;
    void enter() override;
    void exit() override;
    // Builds the title from the profile's menu file.
    void init() override;

    // The menu file for now: the festive one in its season when the profile names one.
    std::string chooseMenuPath() const;
    void configureFocus();
    void startNewGame();
    void openLoadMenu();
    // The team page of the active pack, between a fade and the title music
    // (TitleTeamContent.cpp); nothing opens without team text or video.
    void openTeamPage();
    // Starts the profile's title music, looping, from the first of its
    // candidate files that reads, decodes and plays; logs why when none does.
    // Loading replaces whatever music played before.
    void playTitleMusic();
    // The profile's start-up videos, one full-screen page each (the entry
    // does not call it under the skip argument). False when a quit inside
    // one ended the title.
    bool playStartupVideos();
    // One notice for a game that failed to start or ended with a message;
    // nothing for an empty message. `slot` names the slot in the load form.
    void showFailureNotice(const std::string& message, std::int32_t slot, bool loadForm, bool startRefused);

    // The message of a finished game: its recorded error, else the generic
    // one for a refused start.
    static std::string gameMessage(const GameOutcome& outcome);

    // Test hooks: where "now" comes from for the season, and how the
    // notice is made; empty restores the defaults.
    static void setClockForTesting(Clock clock);
    static void setNoticeFactoryForTesting(NoticeFactory factory);
    // "Now" for the season: the test clock when one is set.
    static SystemTimeNanoseconds currentTime();

    std::shared_ptr<Button> initBtn;
    std::shared_ptr<Button> exitBtn;
    std::shared_ptr<Button> loadBtn;
    std::shared_ptr<Button> teamBtn;
    std::shared_ptr<TitleResourceListButton> resourceListButton;
    std::shared_ptr<Weather> weather;
    std::shared_ptr<FadeMask> loadingFadeMask;
    std::shared_ptr<SystemNotice> notice;
    bool skipStartupVideos = false;
    PlayGame playGame;
    UIFocusScope focusScope;
    std::vector<CachedText> hintCache;

    // ---- The ripple surface (TitleRippleSurface.cpp) ----
    // Each frame the picture and the menu are drawn into captureImage, which
    // then goes to the screen through the ripple distortion; the notice, the
    // fade mask, the way back and an open load list are drawn on top of it.

    static constexpr std::uint64_t kRippleMs = 1800;
    static constexpr std::size_t kMaxRipples = 4;

    // A left click or a finger press inside the title starts a ripple there.
    void onPointerEvent(const AEvent& event) override;
    void draw() override;
    bool beginClip() override;
    bool isOutsideClip(const std::shared_ptr<Element>& child) override;
    void endClip(bool completed) override;
    // Makes captureImage for the logical size when it has none of that size.
    bool ensureCaptureImage();
    bool ensureCaptureImage(int width, int height);
    // Drops the ripples that have run their course.
    void pruneRipples();
    // Where the captured picture goes: the window file's size fitted into
    // the title, centred; empty when either has no area.
    Rect contentRect() const;
    void releaseRippleSurface();

    Image captureImage;
    std::int32_t captureWidth = 0;  // the logical size captureImage was made for
    std::int32_t captureHeight = 0;
    SDL_Texture* savedTarget = nullptr;  // the target to go back to after the capture
    bool capturing = false;
    // x and y are fractions of the title's width and height; in creation order.
    std::vector<RippleRecord> ripples;

private:
    // Ends the loop with the quit bit added.
    void quit();
    // Around a scene run from the title (a game, the team page): the title
    // fades out and its music stops; after it, a quit ends the title (false),
    // else the music and the light come back.
    void leaveForScene();
    bool returnFromScene(std::uint32_t result);
    void backToPackList();
    void createResourceListButton();
    // Whether a game was installed; logs why nothing starts when not.
    bool canPlayGame() const;
};
