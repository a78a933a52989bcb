/*
 * Runs the title screen: it builds the window from the menu file chosen by the active game profile
 * and turns button clicks into a new game, a load, the team page, the pack list or quitting.
 * init() tears everything down and rebuilds it, carrying the focused entry's name across.
 * onEventsDone() collects the clicks, and a game runs inside playGame, whose result bits decide
 * whether the title quits too or resumes its music and reports a failure. The title's own result
 * bits gather in `flags` and leave through exitLoop().
 */
#include "menus/system/title/Title.h"

#include "engine/Engine.h"
#include "menus/hud/notices/SystemNotice.h"
#include "menus/system/saveload/SaveLoad.h"
#include "menus/system/title/TitleResourceListButton.h"
#include "platform/log/Log.h"
#include "resources/ResourceManager.h"
#include "resources/profile/GameProfile.h"
#include "ui/components/buttons/Button.h"
#include "ui/components/core/BaseComponent.h"
#include "ui/components/fades/FadeMask.h"
#include "ui/element/ElementFlags.h"
#include "world/weather/Weather.h"

#include <algorithm>
#include <chrono>
#include <utility>

namespace title_detail {

// One clock shared by all titles, held in a function-local static and handed out by reference so
// the setter can replace it. While it is empty, the system clock is used.
Title::Clock& clockHook()
{
    static Title::Clock hook;
    return hook;
}

// Shared in the same way; while it is empty, init() asks SystemNotice for its default notice.
Title::NoticeFactory& noticeFactoryHook()
{
    static Title::NoticeFactory hook;
    return hook;
}

// Gives null when the menu file has no such component or it is not a button, so users of the
// result must test it.
std::shared_ptr<Button> findButton(const ConfigDrivenPanel& panel, const char* componentName)
{
    auto button = std::dynamic_pointer_cast<Button>(panel.getComponent(componentName));
    if (button)
        button->stretch = 1;
    return button;
}

}  // namespace title_detail

Title::Title(bool skipVideos) : skipStartupVideos(skipVideos)
{
    name = kElementName;
    coversScreen = 1;
    focusScope.setFollowsInputMode(true);
    setPointerListener(true);
}

Title::~Title()
{
    Title::freeResource();
}

void Title::setClockForTesting(Clock clock)
{
    title_detail::clockHook() = std::move(clock);
}

void Title::setNoticeFactoryForTesting(NoticeFactory factory)
{
    title_detail::noticeFactoryHook() = std::move(factory);
}

SystemTimeNanoseconds Title::currentTime()
{
    const auto& clock = title_detail::clockHook();
    return clock ? clock() : SystemTimeNanoseconds(std::chrono::system_clock::now());
}

void Title::freeResource()
{
    hintCache.clear();
    focusScope.clear();
    initBtn.reset();
    exitBtn.reset();
    loadBtn.reset();
    teamBtn.reset();
    resourceListButton.reset();
    weather.reset();
    loadingFadeMask.reset();
    notice.reset();
    releaseRippleSurface();
    // quit() and backToPackList() add bits to flags, so bits left from an earlier run would
    // otherwise be part of the next result.
    flags = 0;
    ConfigDrivenPanel::freeResource();
}

// The New Year menu wins only when the profile names one and the date is in season. A profile that
// names no menu at all ends with kDefaultMenu.
std::string Title::chooseMenuPath() const
{
    const GameProfile& profile = ResourceManager::instance().activeGameProfile();
    const auto& clock = title_detail::clockHook();
    const SystemTimeNanoseconds now = clock ? clock() : SystemTimeNanoseconds(std::chrono::system_clock::now());
    std::string path = profile.titleMenu;
    if (!profile.titleNewYearMenu.empty() && isNewYearSeasonAt(now))
        path = profile.titleNewYearMenu;
    return path.empty() ? std::string(kDefaultMenu) : path;
}

void Title::init()
{
    // A rebuild for a new screen size keeps the entry the player was on.
    const std::string keptFocus = focusScope.focusedName();
    Title::freeResource();
    loadMenu(chooseMenuPath());
    name = kElementName;  // the menu file names its panel too
    // Whatever the file says, the title fills the screen and keeps its picture's shape.
    align = alClient;
    alignX = 0;
    alignY = 0;
    applyAlignment();
    keepAspect = true;
    fadeMirroredBars = true;
    initBtn = title_detail::findButton(*this, "initBtn");
    exitBtn = title_detail::findButton(*this, "exitBtn");
    loadBtn = title_detail::findButton(*this, "loadBtn");
    teamBtn = title_detail::findButton(*this, "teamBtn");

    weather = std::make_shared<Weather>();
    weather->setPriority(3);
    addChild(weather);
    loadingFadeMask = std::make_shared<FadeMask>();
    loadingFadeMask->name = kFadeMaskName;
    loadingFadeMask->setDuration(kLoadFadeMs);
    loadingFadeMask->setPriority(1);
    // Hidden until openLoadMenu() starts a load.
    loadingFadeMask->visible = 0;
    addChild(loadingFadeMask);
    applyChildLayout(-1);

    const auto& factory = title_detail::noticeFactoryHook();
    notice = factory ? factory() : SystemNotice::createDefault(0);
    if (notice) {
        notice->setPriority(0);
        addChild(notice);
    }
    createResourceListButton();
    // Comes after createResourceListButton(), which enters its button in `components` where
    // neighbour names may look for it.
    configureFocus();
    if (!keptFocus.empty())
        focusScope.focusByName(keptFocus);
}

void Title::createResourceListButton()
{
    resourceListButton = std::make_shared<TitleResourceListButton>();
    // On a title narrower than the inset the offset stops at 0, so the button starts at the left
    // edge instead of outside it.
    resourceListButton->x = x + std::max(w - TitleResourceListButton::kRightInset, 0);
    resourceListButton->y = y + TitleResourceListButton::kTop;
    resourceListButton->w = TitleResourceListButton::kWidth;
    resourceListButton->h = TitleResourceListButton::kHeight;
    resourceListButton->setPriority(3);
    addChild(resourceListButton);
    // Focus neighbours in the menu file may name it.
    components["resourceListButton"] = resourceListButton;
}

bool Title::start()
{
    init();
    if (weather)
        weather->fadeIn();
    return true;
}

void Title::exit() {}

void Title::quit()
{
    flags |= kQuit;
    exitLoop(flags);
}

void Title::backToPackList()
{
    engine->stopMusic();
    flags |= kBackToPackList;
    exitLoop(flags);
}

void Title::onEventsDone()
{
    // Testing also clears the flag, so one click is acted on once; a missing button counts as not
    // clicked.
    const auto clicked = [](const std::shared_ptr<Button>& button) {
        return button && button->testAndClearFlags(ElementFlags::kClicked);
    };
    if (clicked(exitBtn)) {
        engine->stopMusic();
        quit();
        return;
    }
    if (resourceListButton && resourceListButton->testAndClearFlags(ElementFlags::kClicked)) {
        backToPackList();
        return;
    }
    if (clicked(teamBtn))
        openTeamPage();
    // A quit inside the page or the game must not open anything after it.
    if (!running)
        return;
    if (clicked(initBtn))
        startNewGame();
    if (!running)
        return;
    if (clicked(loadBtn))
        openLoadMenu();
}

// Tests that playGame is set before anything calls it. startNewGame() asks before leaveForScene(),
// so a refusal leaves the title's music and weather running.
bool Title::canPlayGame() const
{
    if (playGame)
        return true;
    logMessage("Title: no game is installed, nothing starts\n");
    return false;
}

// The game's own error text comes first. The fixed text stands in only for a refused start, and an
// empty result means there is nothing to report.
std::string Title::gameMessage(const GameOutcome& outcome)
{
    std::string message = outcome.error;
    if (message.empty() && (outcome.result & ElementFlags::kStartRefused))
        message = "游戏场景初始化失败";
    return message;
}

// Slot 0 asks playGame for a new game, while openLoadMenu() passes slots from 1. The old notice is
// cleared first so that it isn't still there when the player comes back.
void Title::startNewGame()
{
    if (!canPlayGame())
        return;
    if (notice)
        notice->clear();
    leaveForScene();
    const GameOutcome outcome = playGame(0);
    const std::uint32_t result = outcome.result;
    if (!returnFromScene(result))
        return;
    showFailureNotice(gameMessage(outcome), 0, false, (result & ElementFlags::kStartRefused) != 0);
}

// The counterpart of returnFromScene(), which starts the music again and restores the weather's
// fade.
void Title::leaveForScene()
{
    if (weather)
        weather->fadeOut();
    engine->stopMusic();
}

// False means the game ended with a quit and the title's own loop has been told to end, so the
// caller must do nothing more. The cache purge, music and weather are skipped in that case.
bool Title::returnFromScene(std::uint32_t result)
{
    if (result & ElementFlags::kQuit) {
        quit();
        return false;
    }
    // The scene's pictures are of no use to the title.
    BaseComponent::purgeImageCache();
    playTitleMusic();
    if (weather)
        weather->restoreFade();
    return true;
}

// Offers loading only. The menu runs its own loop as a child of the title and must be removed on
// each way out. This path covers the title with the loading mask instead of fading the weather, so
// it handles music and cache itself rather than going through leaveForScene() and
// returnFromScene().
void Title::openLoadMenu()
{
    const auto menu = std::make_shared<SaveLoad>(false, true);
    menu->setPriority(2);
    addChild(menu);
    const std::uint32_t chosen = menu->run();
    if (chosen & ElementFlags::kQuit) {
        removeChild(menu);
        quit();
        return;
    }
    if (!(chosen & SaveLoad::kLoadChosen) || !canPlayGame()) {
        removeChild(menu);
        return;
    }
    // The list entry counts from 0, so entry 2 becomes slot 3.
    const std::int32_t slot = menu->selectedIndex + 1;
    if (notice)
        notice->clear();
    if (loadingFadeMask) {
        loadingFadeMask->visible = 1;
        loadingFadeMask->fadeOut();
    }
    removeChild(menu);
    engine->stopMusic();
    const GameOutcome outcome = playGame(slot);
    const std::uint32_t result = outcome.result;
    // Leaves before the music restarts, as the title is closing too.
    if (result & ElementFlags::kQuit) {
        quit();
        return;
    }
    BaseComponent::purgeImageCache();
    playTitleMusic();
    if (loadingFadeMask) {
        loadingFadeMask->fadeIn();
        loadingFadeMask->visible = 0;
    }
    showFailureNotice(gameMessage(outcome), slot, true, (result & ElementFlags::kStartRefused) != 0);
}

// Does nothing for an empty message, which is how a game that ended normally passes through here.
void Title::showFailureNotice(const std::string& message, std::int32_t slot, bool loadForm, bool startRefused)
{
    if (message.empty() || !notice)
        return;
    std::string text;
    // A game that started and then failed gets the same text for both forms. The slot number
    // appears only for a refused load: slot 3 puts 3 in the brackets.
    if (!startRefused)
        text = "系统：游戏运行失败：" + message + "。";
    else if (!loadForm)
        text = "系统：新游戏初始化失败：" + message + "。";
    else
        text = "系统：读档失败（存档槽 " + std::to_string(slot) + "）：" + message + "。";
    logMessage("Title: %s\n", text.c_str());
    notice->push(text, kNoticeMs);
}
