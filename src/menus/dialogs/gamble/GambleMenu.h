#pragma once

#include "engine/core/Rect.h"
#include "menus/control/focus/UIFocusScope.h"
#include "menus/control/hints/ControllerHintBarLayout.h"
#include "menus/control/hints/ControllerHintEntry.h"
#include "menus/dialogs/gamble/profiles/DiceDisplayProfile.h"
#include "menus/dialogs/gamble/profiles/FishDisplayProfile.h"
#include "menus/dialogs/gamble/profiles/GambleImageLayout.h"
#include "menus/dialogs/gamble/profiles/GambleScreenFit.h"
#include "menus/dialogs/gamble/rules/DiceDuel.h"
#include "menus/dialogs/gamble/rules/FishingState.h"
#include "ui/components/containers/Panel.h"
#include "ui/components/text/CachedText.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class Button;
class Label;
class TextButton;
struct Sound;

// The window of the three mini-games: big-or-small betting against a
// banker, the dice duel and fishing. The menu controller makes one for the
// life of the world and keeps it hidden; a script command plays a game
// through one of the four show entries, which set the game up, run the menu
// as a nested modal loop until the player leaves and hand the result back.
//
// The game is shown in the pack's image layout ("ini\ui\littlegame\")
// when it is complete, else in the built-in text layout: a 400 x 320 panel
// centred on the screen with four text lines and six text buttons. The
// dice duel and fishing have their own screens when the pack's display
// profiles for them load. Everything is drawn over a dim veil that covers
// the whole screen. While shown, the menu takes every pointer press, so
// nothing behind it is reached.
//
// Money never moves at the start. Big-or-small pays the whole difference
// once, when the game ends (by the end of a side's money, a leave or a
// quit); the dice duel pays each round when it settles; fishing moves no
// money. The player's money is kept within 0 .. 2,147,483,647.
//
// Main thread only.
//
// GambleMenu.cpp          construction, the built-in layout, freeing, the screen fit
// GambleMenuGames.cpp     the show entries, the game starts, leaving and the end of a game
// GambleBigSmall.cpp      big-or-small betting
// GambleDiceDuel.cpp      the dice duel
// GambleFishing.cpp       fishing
// GambleMenuInput.cpp     button clicks, events and UI actions
// GambleMenuCaptions.cpp  the captions and which layout shows
// GambleMenuImageLayout.cpp  the image layout's pictures and texts
// GambleMenuDraw.cpp      the veil, the image layout's window, the built-in panel and the hint bar
// GambleDiceScreen.cpp    the dice duel's own screen
// GambleFishingScreen.cpp fishing's own screen
// GambleMenuFocus.cpp     the controller focus entries
// profiles/               the pack's image layout and display profiles, and their loaders
class GambleMenu : public Panel {
public:
    // The games (`mode`).
    static constexpr std::int32_t kBigSmallMode = 0;
    static constexpr std::int32_t kDiceDuelMode = 1;
    static constexpr std::int32_t kFishingMode = 2;

    // How long the result of a roll shows before the table returns to betting.
    static constexpr std::uint64_t kRollShowMs = 1500;
    // The free duel's banker and both stake steps.
    static constexpr std::int32_t kDuelBankerSilver = 50;
    static constexpr std::int32_t kDuelStakeStep = 50;
    static constexpr std::int32_t kMoneyDuelStakeStep = 100;
    // A money duel of rule 1 keeps a player holding more than this at the table.
    static constexpr std::int32_t kMoneyDuelLeaveLimit = 100;

    static constexpr const char* kClickSound = "sound\\界-大按钮.wav";
    // The built-in panel, centred on the logical screen.
    static constexpr std::int32_t kPanelWidth = 400;
    static constexpr std::int32_t kPanelHeight = 320;

    static std::shared_ptr<GambleMenu> createDefault();

    GambleMenu();
    ~GambleMenu() override;

    // ---- Show entries: each returns once the modal loop has ended ----

    // Big-or-small with `stake` brought to the table; true when the player
    // did not lose money. `tableVariant` 0 seats the named opponent, any other
    // value the house banker.
    bool showGamble(std::int32_t stake, std::int32_t tableVariant);
    // Fishing; true when at least one fish was caught.
    bool showFishGame();
    // The free dice duel; true when the last round was won.
    bool showDiceGame(const std::string& opponent);
    // The money dice duel; the player's miniGameResult afterwards (0 without a player).
    std::int32_t showMoneyDiceGame(std::int32_t bankerSilver, std::int32_t rule, const std::string& opponent);

    // ---- Starting, leaving and ending a game (GambleMenuGames.cpp) ----

    // Before a game opens: no focus entries, no pick-up, no tooltip.
    void prepareOpen();
    void startBigSmall(std::int32_t stake, std::int32_t tableVariant);
    void startDiceDuel(const std::string& opponent);
    void startMoneyDiceDuel(std::int32_t bankerSilver, std::int32_t rule, const std::string& opponent);
    void startFishing();
    // The main button of the current game; nothing once it is finished.
    void doMainAction();
    // The leave button, Cancel and the main button after the end. A money
    // duel of rule 1 may refuse it; otherwise the game is finished (when it
    // was not) and the loop ends, the flags word untouched.
    void requestLeave();
    void finishGame();
    void finishIfRunning();

    // ---- Big-or-small (GambleBigSmall.cpp) ----

    // One tael from the player's money onto the table, or back.
    void raiseBet();
    void lowerBet();
    // Rolls the three dice for the bet on the table.
    void rollBigSmall();
    // Per frame: hides a roll result once it has shown its time.
    void updateBigSmall();
    // Ends the game and pays the difference; once only.
    void settleBigSmall();

    // ---- The dice duel (GambleDiceDuel.cpp) ----

    // One step more on the stake, with two new taunts; "银两不足！" when
    // the duel's silver allows no more.
    void raiseDuelStake();
    // Shaking: six dice in the order player 1, opponent 1, player 2, ...;
    // a round whose player's third die is 1 is paid at once.
    void throwDuelDice();
    // Pays a settled round and applies the money duel's rule.
    void applyDuelResult();
    // Per frame: moves the round's clock on and pays a round that settled.
    void updateDiceDuel();
    // Confirm: the main action while betting or shaking; PageDown: a raise
    // while betting. Both are taken in every state.
    bool handleDiceUIAction(UIAction action);

    // ---- Fishing (GambleFishing.cpp) ----

    // The cast, from Idle only.
    void castFishingLine();
    void pullFishLine();
    void pullDuringStruggle();
    void liftRod();
    // Plays the fishing sound of that index (0 cast, 1 landing, 2 bite,
    // 3 pull, 4 lift, 5 pull in a struggle) when one is loaded.
    void playFishingSound(std::int32_t index);
    // Sounds, the catch and escape messages and the captions for the bits.
    void applyFishingEvents(std::uint32_t events);
    // Per frame: moves the fishing clock on.
    void updateFishState();
    // Confirm: the cast when Idle, a pull when hooked; PageDown: the lift.
    bool handleFishingUIAction(UIAction action);
    // The fishing status line: a catch or escape message while it lasts,
    // else what the player should do now.
    std::string fishingStatusLine();

    // ---- Skins from the pack (profiles/) ----

    // Builds the image layout as children when the pack has it complete;
    // otherwise leaves nothing behind. Called by init only.
    bool loadLittleGameLayout();
    // Reads the dice profile, its 17 pictures and makes its four hit areas;
    // sets diceProfileLoaded when all is there.
    bool loadDiceDisplayProfile();
    // Reads the fishing profile: ten pictures, nine movies, six optional
    // sounds and the five buttons; sets fishProfileLoaded when all is there.
    bool loadFishDisplayProfile();

    // The fit of a design of that size on the current logical screen, into
    // `fitted` and `fittedScale`; false (both left alone) without the
    // profile that draws it or without an engine.
    bool fitDesignToScreen(bool profileLoaded, std::int32_t layoutWidth, std::int32_t layoutHeight,
                           GambleScreenFit& fitted, float& fittedScale) const;

    // ---- The dice duel's screen (GambleDiceScreen.cpp) ----

    // Fits the 549 x 300 frame to the screen and places and shows the four
    // hit areas; nothing without the dice profile.
    void layoutDiceDuel();
    Rect mapDiceRect(const Rect& design) const;
    // The whole image stretched into the mapped design rectangle.
    void drawDiceImage(const Image& picture, const Rect& design);
    // The text wrapped in the field's box: only whole lines that fit, at
    // least one, each with its own cache.
    void drawDiceTextField(const std::string& text, std::string_view field, std::vector<CachedText>& lines);
    void drawDiceDuel();

    // ---- Fishing's screen (GambleFishingScreen.cpp) ----

    // Fits the 796 x 569 design to the screen and places and shows the
    // five buttons for the state; nothing without the fishing profile.
    void layoutFishing();
    Rect mapFishRect(const Rect& design) const;
    void drawFishing();
    // The movie's frame (clamped to its sheet) in its design rectangle.
    void drawFishingMovie(const FishMovie& movie, std::int64_t frame);
    // The strength gauge: the back, and the fill as a sector clockwise from
    // the bottom centre.
    void drawFishingGauge();

    // ---- Captions and layouts (GambleMenuCaptions.cpp) ----

    // Rewrites every caption for the current state and shows the layout
    // that applies; everything that changes the game calls it last.
    void refreshCaptions();
    // Chooses the shown layout.
    void refreshImageLayout();
    // Whether the current game has its own screen (the dice duel's or
    // fishing's, from their profiles) instead of the generic layouts.
    bool isOwnScreenShown() const;
    // Shows or hides the built-in layout's components for the current game.
    void showTextLayout(bool on);
    // Shows or hides the image layout's parts for the current game.
    void showImageLayout(bool on);
    // The dice the image layout shows: the table's, or in a duel the
    // player's (the table's stay at one there).
    std::array<std::int32_t, 3> imageLayoutDice() const;
    // The image layout's message line for the current state.
    std::string imageLayoutMessage() const;

    // ---- Hints (GambleMenuDraw.cpp) ----

    // The controller hints of the current game and state.
    std::vector<ControllerHintEntry> controllerHintItems() const;
    // Where the hint bar goes for the panel rectangle on a screen of that size.
    ControllerHintBarLayout hintBarLayout(const Rect& panel, int screenWidth, int screenHeight) const;
    void drawControllerHintBar(const Rect& panel);
    // What the hint bar goes by: the fitted screen of the dice duel or
    // fishing when shown, else the menu's own rectangle.
    Rect hintBarArea() const;

    // ---- Controller focus (GambleMenuFocus.cpp) ----

    // Big-or-small: one grid of the six controls, the raise button focused.
    // The other games leave the scope empty.
    void configureControllerFocus();

    // ---- Buttons and input (GambleMenuInput.cpp) ----

    // A click of one of the menu's buttons (or Confirm on its focus entry);
    // whether the current game took it.
    bool handleButton(const std::shared_ptr<Element>& child);
    // The dice screen's hit areas and the fishing screen's buttons; whether
    // the child was one of them.
    bool handleDiceButton(const std::shared_ptr<Element>& child);
    bool handleFishingButton(const std::shared_ptr<Element>& child);

    // ---- Element ----

    // Builds the menu: the built-in text layout, then the captions.
    void init() override;
    // Drops the focus entries, the hint texts and every component.
    void freeResource() override;
    void onEventsDone() override;
    bool onEvent(AEvent& event) override;
    bool onHandleUIAction(UIAction action) override;
    void draw() override;
    void drawOverlay() override;
    void onChildClick(std::shared_ptr<Element> sender) override;
    // Every point: while shown, the menu takes every press on the screen.
    bool hitTest(int px, int py) override;

    // ---- The game ----

    std::int32_t mode = kBigSmallMode;
    std::int32_t principal = 0;  // big-or-small: the stake brought to the table
    // Big-or-small: 0 the named opponent, else the house banker. A money
    // duel keeps its rule here.
    std::int32_t variant = 0;
    std::array<std::int32_t, 3> dice{1, 1, 1};
    // Big-or-small money, in 64 bits: a table of two full purses and its
    // difference do not fit 32 bits.
    std::int64_t playerPool = 0;  // the player's money not on the table
    std::int64_t bankerPool = 0;
    std::int64_t bet = 0;
    std::int64_t net = 0;  // won (positive) or lost when the game was settled
    bool finished = false;
    bool result = false;
    bool rolled = false;  // a roll result is showing
    std::uint64_t rollTimeMs = 0;
    bool roundWon = false;
    bool betOnBig = false;
    bool moneyDuel = false;
    std::string opponentName;
    DiceDuel duel;
    std::uint64_t duelLastUpdateMs = 0;
    std::string playerTalkText;
    std::string npcTalkText;
    FishingState fishing;
    std::uint64_t fishLastUpdateMs = 0;
    std::uint64_t fishStartMs = 0;
    std::uint64_t floatLandedAtMs = 0;
    std::uint64_t fishMessageUntilMs = 0;
    std::string fishMessage;
    // The fishing sounds by index (FishDisplayProfile::kSoundKeys), as the
    // fishing profile names them; any may be missing.
    std::array<Sound*, 6> fishSounds{};
    // Which skins are loaded.
    bool littleGameLayoutLoaded = false;
    bool diceProfileLoaded = false;
    bool fishProfileLoaded = false;
    float diceScale = 1.0f;
    float fishScale = 1.0f;
    // The fitted screens, set by layoutDiceDuel and layoutFishing.
    GambleScreenFit diceFit;
    GambleScreenFit fishFit;
    UIFocusScope focusScope;

    // ---- The built-in layout (null after freeResource) ----
    // Named as their elements: the labels "title", "info", "dice" and
    // "status", the buttons "lowerBet", "raiseBet", "betSmall", "betBig",
    // "mainAction" and "leave".

    std::shared_ptr<Label> titleLabel;
    std::shared_ptr<Label> infoLabel;
    std::shared_ptr<Label> diceLabel;
    std::shared_ptr<Label> statusLabel;
    std::shared_ptr<TextButton> lowerBetButton;  // "减注"
    std::shared_ptr<TextButton> raiseBetButton;  // "加注"
    std::shared_ptr<TextButton> betSmallButton;  // "押小"
    std::shared_ptr<TextButton> betBigButton;    // "押大"
    std::shared_ptr<TextButton> mainButton;      // "开盅"
    std::shared_ptr<TextButton> leaveButton;     // "离开"

    // The hint bar's texts, kept from frame to frame.
    std::vector<CachedText> hintTexts;

    // ---- The image layout (empty unless littleGameLayoutLoaded) ----

    GambleImageLayout imageLayout;

    // ---- The dice profile (held after a load, complete or not) ----

    DiceDisplayProfile diceProfile;
    // By DiceDisplayProfile::kPictureFields.
    std::array<Image, DiceDisplayProfile::kPictureCount> dicePictures;
    // The hit areas, reporting their clicks.
    std::shared_ptr<Button> diceStartButton;
    std::shared_ptr<Button> diceBetButton;
    std::shared_ptr<Button> diceOpenButton;
    std::shared_ptr<Button> diceCloseButton;
    // The duel screen's texts: the title, the close mark, the two names,
    // the stake line and the captions of Bet, Start and Open; and one per
    // shown line of each talk text.
    std::array<CachedText, 8> diceTexts;
    std::vector<CachedText> playerTalkLines;
    std::vector<CachedText> npcTalkLines;

    // ---- The fishing profile (held after a load, complete or not) ----

    // By FishDisplayProfile::kPictureKeys and kMovieSections.
    std::array<Image, FishDisplayProfile::kPictureKeys.size()> fishPictures;
    std::array<FishMovie, FishDisplayProfile::kMovieSections.size()> fishMovies;
    // The buttons, reporting their clicks; the lift button lies in front.
    std::shared_ptr<Button> fishCastButton;
    std::shared_ptr<Button> fishPullButton;
    std::shared_ptr<Button> fishStruggleButton;
    std::shared_ptr<Button> fishLiftButton;
    std::shared_ptr<Button> fishLeaveButton;
    // The fishing screen's texts: the title, the close mark and the status line.
    std::array<CachedText, 3> fishTexts;

private:
    // The state every game starts from: the stake in both pools, the dice
    // at one, no bet, no roll, no result.
    void resetRound(std::int32_t stake, const std::string& opponent);
    // Runs the loop of a game that has been started; `result` after it.
    void runGame();
    // Takes a click of the button since the last look and hands it on.
    bool pollButton(const std::shared_ptr<Element>& button);
    // The fishing screen's buttons in their order: cast, pull, struggle, lift, leave.
    std::array<std::shared_ptr<Button>, 5> fishingButtons() const;
    // The dice screen's hit areas in polling order: Bet, Start, Open, Close.
    std::array<std::shared_ptr<Button>, 4> diceButtons() const;
    // A plain button that reports its clicks, silent on hover, added to the menu.
    std::shared_ptr<Button> addGambleButton(const char* buttonName);
    // Releases what each source made and clears its flag.
    void releaseDiceProfile();
    void releaseFishProfile();
    void releaseLayouts();
    // The image layout's pictures and texts for the current state.
    void applyImageLayoutRules();
    // The window picture and the chosen side's glaze.
    void drawImageLayout();
    // Pays `amount` into the player's money (clamped) and shows it in the goods window.
    static void payPlayer(std::int64_t amount);
    // A short notice to the player through the game.
    static void showNotice(const std::string& text);
    // A component of the built-in layout, its rectangle relative to the panel.
    std::shared_ptr<Label> addGambleLabel(const char* labelName, const Rect& rect, std::int32_t fontSize,
                                          std::uint32_t colour);
    std::shared_ptr<TextButton> addGambleTextButton(const char* buttonName, const Rect& rect, const char* caption);
    void buildTextLayout();
    // The captions of each game.
    void refreshBigSmallCaptions();
    void refreshDiceDuelCaptions();
    void refreshFishingCaptions();
};
