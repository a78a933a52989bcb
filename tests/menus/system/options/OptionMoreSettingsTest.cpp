// The settings' more-settings pages on the sample pack's more-settings menu:
// the rows the panel makes itself, which rows a page offers with and
// without a world, paging, the captions and what each click writes to the
// settings file (read back), failed saves, the way in from the main page
// and out again, the controller focus, and idle frames.
#include "OptionFixture.h"

#include "SampleMoreSettings.h"
#include "menus/system/options/OptionMoreSettingsRows.h"
#include "platform/files/writing/AtomicReplace.h"
#include "ui/components/buttons/DragButton.h"
#include "ui/components/labels/Label.h"

#include <algorithm>

namespace OptionMoreSettingsTests {
namespace {

using namespace OptionTest;

// The tests look widgets up by name and drive them with clicks, or set fields such as
// moreSettingsFirstRow directly. A field set that way moves no rows by itself;
// layoutMoreSettingsPage() has to follow.
class OptionMoreSettingsTest : public OptionFixture {
protected:
    // The hook is shared by the whole process, so it is cleared here even when a test stops
    // halfway. Left in place, it would make the saves of later tests fail too.
    void TearDown() override
    {
        setAtomicReplaceHookForTesting({});
        OptionFixture::TearDown();
    }

    // The sample more-settings files with the edits (nullopt leaves a file out).
    static FileEdits pages(FileEdits edits = {})
    {
        // The sample files come first, with their text replaced where an edit names the same path,
        // and then the edits for new paths. If a path is given twice, the last edit counts for a
        // sample file, but the first one for a new path, since the second finds it already in the
        // list.
        FileEdits all;
        for (const SampleGen::SampleFile& file : SampleGen::sampleMoreSettingsFiles()) {
            // Wrapped in an optional so that an edit with nullopt can take the text away and still
            // keep the path in the list.
            std::optional<std::string> text(std::string(file.bytes.begin(), file.bytes.end()));
            for (const auto& [path, replacement] : edits)
                if (path == file.path)
                    text = replacement;
            all.push_back({file.path, text});
        }
        for (const auto& edit : edits)
            if (std::none_of(all.begin(), all.end(), [&](const auto& file) { return file.first == edit.first; }))
                all.push_back(edit);
        return all;
    }
    // The pages' window at another height.
    static FileEdits windowHigh(int height, FileEdits edits = {})
    {
        // Returns just the edits, so callers pass the result through pages(), which merges it with
        // the sample files. Only the height varies; the window stays 480 wide and centred.
        edits.push_back({"ini/ui/moresettings/window.ini", "[Init]\r\nLeft=0\r\nTop=0\r\nWidth=480\r\nHeight=" +
                                                               std::to_string(height) + "\r\nAlign=alCenter\r\n"});
        return edits;
    }
    // The theme row depends on this file: with it the first page offers themeButton, without it
    // the row is absent, whether a world runs or not.
    static FileEdits themeFiles(FileEdits edits = {})
    {
        edits.push_back({"ini/ui/varneo/theme.ini", "[Theme]\r\nName=varneo\r\n"});
        return edits;
    }

    static std::shared_ptr<FlatTextButton> button(const Option& option, const std::string& name)
    {
        return option.findFlatTextButton(name);
    }
    static std::string captionOf(const Option& option, const std::string& name)
    {
        // The qualified name is needed because this class's captionOf() hides the fixture's, which
        // takes the button itself instead of its name.
        return OptionFixture::captionOf(button(option, name));
    }
    static std::string helpText(const Option& option)
    {
        return option.settingsHelp ? option.settingsHelp->text : std::string("<none>");
    }
    // The rows on screen, in table order.
    static std::vector<std::string> shownRows(const Option& option)
    {
        // A row counts as shown when its label, named after the row with "Caption" added, exists
        // and is visible. The order comes from kMoreSettingsRows and not from the places on
        // screen, so these lists do not prove where a row is drawn.
        std::vector<std::string> rows;
        for (const MoreSettingsRow& row : kMoreSettingsRows) {
            const auto caption = option.getComponent(std::string(row.name) + "Caption");
            if (caption && caption->visible)
                rows.emplace_back(row.name);
        }
        return rows;
    }
    // Runs the pages through a click on the named button.
    void click(const std::shared_ptr<Option>& option, const std::string& name)
    {
        // The button must be on the page and screen now shown, so tests switch the page first. A
        // failed ASSERT_TRUE leaves click() but not the calling test, which goes on to its own
        // checks.
        const auto target = button(*option, name);
        ASSERT_TRUE(target) << name;
        // A click on a hidden or disabled button would change nothing and show up later as a
        // puzzling wrong caption; this names the button at once.
        ASSERT_TRUE(target->visible && target->inputEnabled) << name;
        run(option, clickOn(*target));
    }
    // Compares the normal and pressed borders and backgrounds, the normal text, the border width
    // and the inset. Hover colours and the pressed text are not compared, so a difference there
    // goes unnoticed.
    static bool sameStyle(const FlatTextButtonStyle& a, const FlatTextButtonStyle& b)
    {
        return a.normalBorder.argb() == b.normalBorder.argb() && a.normalBackground.argb() == b.normalBackground.argb() &&
               a.normalText == b.normalText && a.pressedBorder.argb() == b.pressedBorder.argb() &&
               a.pressedBackground.argb() == b.pressedBackground.argb() && a.borderWidth == b.borderWidth &&
               a.textInset == b.textInset;
    }
    // A chosen button is marked by giving its current style the pressed colours as its normal
    // ones. The test tells something only for buttons whose unmarked style has two different sets.
    static bool showsPressedColours(const FlatTextButton& shown)
    {
        const FlatTextButtonStyle& style = shown.style();
        return style.normalBorder.argb() == style.pressedBorder.argb() &&
               style.normalBackground.argb() == style.pressedBackground.argb() && style.normalText == style.pressedText;
    }
};

TEST_F(OptionMoreSettingsTest, TheMissingRowsAreMadeWithTheLooksOfThePageButtonAndTheThemeCaption)
{
    startBare(themeFiles(pages()));
    const auto option = std::make_shared<Option>(true);
    ASSERT_TRUE(option->isMoreSettingsMode());
    const auto pageButton = button(*option, "soundPageButton");
    const auto themeCaption = std::dynamic_pointer_cast<Label>(option->getComponent("themeButtonCaption"));
    // Both serve as models for the rows below and are dereferenced there, so the test stops here
    // if either is missing.
    ASSERT_TRUE(pageButton && themeCaption);
    // These four rows are made by the panel itself. Their buttons must look like the page button,
    // and their labels like the theme row's label.
    for (const char* row : {"worldZoomButton", "touchLayoutButton", "partyDamageReductionButton",
                            "evadeAttachedEffectsButton"}) {
        SCOPED_TRACE(row);
        const auto made = button(*option, row);
        ASSERT_TRUE(made);
        // Compares the stored styles and not the ones on screen, because the button of the current
        // page is shown in its pressed colours and would differ from an ordinary row.
        EXPECT_TRUE(sameStyle(option->moreSettingsStyles.at(row), option->moreSettingsStyles.at("soundPageButton")));
        const auto caption = std::dynamic_pointer_cast<Label>(option->getComponent(std::string(row) + "Caption"));
        ASSERT_TRUE(caption);
        EXPECT_EQ(caption->color, themeCaption->color);
        EXPECT_EQ(caption->minimumFont, themeCaption->minimumFont);
        EXPECT_TRUE(caption->autoShrink);
    }
    EXPECT_EQ(std::dynamic_pointer_cast<Label>(option->getComponent("worldZoomButtonCaption"))->text, "游戏视距");
    EXPECT_EQ(std::dynamic_pointer_cast<Label>(option->getComponent("heading"))->text, "更多设置");
    const char* const captions[][2] = {{"soundPageButton", "声音画面"}, {"controlPageButton", "操作体验"},
                                       {"gamePageButton", "游戏设置"},  {"walkChoice", "默认走"},
                                       {"runChoice", "默认跑"},         {"automaticChoice", "按体力"},
                                       {"rtnBtn", "返回"},              {"previousSettingsButton", "上一页"},
                                       {"nextSettingsButton", "下一页"}};
    for (const auto& [name, caption] : captions)
        EXPECT_EQ(captionOf(*option, name), caption) << name;
    // The style kept for buttons that the panel makes itself is also the page button's.
    EXPECT_TRUE(sameStyle(option->fallbackButtonStyle, option->moreSettingsStyles.at("soundPageButton")));
    // The zoom row shows on the first page (the panel is three rows high).
    EXPECT_EQ(shownRows(*option), (std::vector<std::string>{"music", "sound", "alphaOption"}));
    // The index is the page and the value a row counted from 0. With three rows a screen, 3 skips
    // music, sound and alphaOption and leaves rows 3 and 4.
    option->moreSettingsFirstRow[0] = 3;
    option->layoutMoreSettingsPage();
    EXPECT_EQ(shownRows(*option), (std::vector<std::string>{"themeButton", "worldZoomButton"}));
}

TEST_F(OptionMoreSettingsTest, WithoutAWorldTheGameRowsAreAbsentAndTheLayoutEditorIsGreyed)
{
    // At 460 high a screen holds seven rows, so each of the three pages fits on one screen here
    // and shownRows() gives the page's full list.
    startBare(pages(windowHigh(460)));
    const auto option = std::make_shared<Option>(true);
    EXPECT_EQ(shownRows(*option), (std::vector<std::string>{"music", "sound", "alphaOption", "worldZoomButton"}))
        << "no theme row without the theme file";
    // Three of the control page's eight rows need a world and are missing here:
    // touchControlsButton, combatEnemyTargetsButton and hideNpcQuickSelectDigitsButton.
    option->showMoreSettingsPage(1);
    EXPECT_EQ(shownRows(*option), (std::vector<std::string>{"pointMove", "combatStanceButton", "touchLayoutButton",
                                                           "ignoreRunDisabledButton", "ignoreJumpDisabledButton"}));
    // The layout editor's row stays visible so that its caption can say what has to be turned on
    // first, but the button takes no input.
    const auto layout = button(*option, "touchLayoutButton");
    ASSERT_TRUE(layout);
    EXPECT_EQ(layout->caption.text, "编辑（需开启虚拟按键）");
    EXPECT_TRUE(layout->visible);
    EXPECT_FALSE(layout->inputEnabled);
    // The grey look is a set of fixed colours laid over the row's own style; the border width
    // still comes from the stored style.
    EXPECT_EQ(layout->style().normalBorder.argb(), 0x9B5B686Du);
    EXPECT_EQ(layout->style().pressedBackground.argb(), 0xE61F2223u);
    EXPECT_EQ(layout->style().hoverText, 0xFFB2ADA0u);
    EXPECT_EQ(layout->style().borderWidth, option->moreSettingsStyles.at("touchLayoutButton").borderWidth);
    // A disabled button is left out of the focus entries, so a controller cannot land on it.
    const std::vector<std::string> names = entryNames(*option);
    EXPECT_EQ(std::find(names.begin(), names.end(), "touchLayoutButton"), names.end());
    // A click does nothing.
    run(option, clickOn(*layout));
    // The click was sent with clickOn() directly, because click() insists on an enabled button and
    // would stop here.
    EXPECT_EQ(layout->caption.text, "编辑（需开启虚拟按键）");
    option->showMoreSettingsPage(2);
    EXPECT_EQ(shownRows(*option),
              (std::vector<std::string>{"speed", "experienceMultiplierButton", "partyDamageReductionButton",
                                        "evadeAttachedEffectsButton", "loadingOption", "cheatSettingsButton"}));
}

TEST_F(OptionMoreSettingsTest, WithAWorldTheGameRowsShowAndTheThemeRowNeedsItsFile)
{
    startWorld([](Global& global) { global.automaticSave = true; }, themeFiles(pages(windowHigh(460))));
    const auto option = std::make_shared<Option>(true);
    EXPECT_EQ(shownRows(*option),
              (std::vector<std::string>{"music", "sound", "alphaOption", "themeButton", "worldZoomButton"}));
    option->showMoreSettingsPage(2);
    // The automatic save row is missing from the same page in the test without a world; here it
    // has to be among the rows.
    const std::vector<std::string> rows = shownRows(*option);
    EXPECT_NE(std::find(rows.begin(), rows.end(), "automaticSaveButton"), rows.end());
    option->showMoreSettingsPage(1);
    // The page has eight rows with a world, one more than fits at this height, so its last row,
    // ignoreJumpDisabledButton, waits for the next screen.
    const std::vector<std::string> control = shownRows(*option);
    EXPECT_EQ(control.size(), 7u) << "eight rows, seven a screen";
    for (const char* row : {"touchControlsButton", "combatEnemyTargetsButton", "hideNpcQuickSelectDigitsButton"})
        EXPECT_NE(std::find(control.begin(), control.end(), row), control.end()) << row;
}

TEST_F(OptionMoreSettingsTest, TheHeightDecidesTheRowsAScreenAndPagingStaysInRange)
{
    startBare();
    // The two heights are the border between one row and two: 237 is one pixel short of room for
    // the second row. A change of the row height or of the margins moves this border.
    for (const auto& [height, perScreen] : {std::pair{237, 1}, std::pair{238, 2}}) {
        // The pack is changed before the panel is made, so each round's panel reads its own window
        // height.
        usePack(pages(windowHigh(height)));
        const auto option = std::make_shared<Option>(true);
        EXPECT_EQ(option->h, height);
        EXPECT_EQ(option->moreSettingsRowsPerScreen(), perScreen);
        EXPECT_EQ(shownRows(*option).size(), static_cast<std::size_t>(perScreen)) << height;
    }
}

TEST_F(OptionMoreSettingsTest, NextShowsTheFollowingScreensOfTheControlPage)
{
    startWorld({}, pages());
    const auto option = std::make_shared<Option>(true);
    // The lists below hold only for three rows a screen: the control page's eight rows then split
    // into 3, 3 and 2, with first rows 0, 3 and 6.
    ASSERT_EQ(option->moreSettingsRowsPerScreen(), 3);
    click(option, "controlPageButton");
    EXPECT_EQ(option->moreSettingsPage, 1);
    EXPECT_EQ(shownRows(*option),
              (std::vector<std::string>{"pointMove", "combatStanceButton", "touchControlsButton"}));
    // Both buttons are fetched once and checked again after later clicks. Paging changes their
    // state and does not replace them.
    const auto previous = button(*option, "previousSettingsButton");
    const auto next = button(*option, "nextSettingsButton");
    EXPECT_TRUE(previous->visible);
    EXPECT_FALSE(previous->inputEnabled) << "already at the first row";

    click(option, "nextSettingsButton");
    EXPECT_EQ(shownRows(*option), (std::vector<std::string>{"touchLayoutButton", "combatEnemyTargetsButton",
                                                           "hideNpcQuickSelectDigitsButton"}));
    // The focus does not stay on the clicked Next button; after the new screen is laid out it is
    // on the return button.
    EXPECT_EQ(option->focusScope.focusedName(), "rtnBtn");
    click(option, "nextSettingsButton");
    EXPECT_EQ(shownRows(*option),
              (std::vector<std::string>{"ignoreRunDisabledButton", "ignoreJumpDisabledButton"}));
    // First row 6 is the last screen, so Next is disabled there, and Previous has been enabled
    // again.
    EXPECT_FALSE(next->inputEnabled);
    EXPECT_TRUE(previous->inputEnabled);

    // A first row beyond the last screen comes back to it.
    option->moreSettingsFirstRow[1] = 9;
    option->layoutMoreSettingsPage();
    // The layout brings the value back into range: 9 lies past the eight rows and becomes 6, where
    // the last screen starts.
    EXPECT_EQ(option->moreSettingsFirstRow[1], 6);
    // Previous never goes below the first row.
    option->moreSettingsFirstRow[1] = 0;
    // The handler is called directly, so it is the handler itself that has to respect the lower
    // limit, without help from a disabled button.
    option->onMoreSettingsClick("previousSettingsButton");
    EXPECT_EQ(option->moreSettingsFirstRow[1], 0);
    EXPECT_EQ(shownRows(*option).front(), "pointMove");
}

TEST_F(OptionMoreSettingsTest, EachClickChangesItsSettingAndCaption)
{
    startWorld({}, pages(windowHigh(460)));
    // Starting values are set before the panel is made, since the captions and saved values in the
    // steps all follow from them.
    Config::settings().playerAlpha = false;
    // Chosen as the end of the cycle: the first click goes round to 0 and the second goes on to
    // 10.
    Config::settings().partyDamageReductionPercent = 50;
    Config::settings().experienceMultiplier = 1;
    Config::settings().showCombatStance = true;
    Config::settings().hideNpcQuickSelectDigits = false;
    Config::settings().evadeAttachedNegativeEffects = true;
    // The volume must not be 0, so that the first click mutes. The second click then saves 100 and
    // not the earlier 50, as unmuting does not restore the old volume.
    Config::setMusicVolume(0.5f);
    const auto option = std::make_shared<Option>(true);
    // The steps build on each other and must stay in order. A button listed several times walks
    // through its cycle, such as the zoom from 100 to 125, 150 and back to 100. Caption and saved
    // value are those expected after the click.
    struct {
        int page;
        const char* button;
        const char* caption;
        const char* key;  // in the settings file, read back
        const char* saved;
    } const steps[] = {
        {0, "worldZoomButton", "中 · 125%", "WorldZoomPercent", "125"},
        {0, "worldZoomButton", "近 · 150%", "WorldZoomPercent", "150"},
        {0, "worldZoomButton", "原视距 · 100%", "WorldZoomPercent", "100"},
        {0, "alphaOption", "开", "playeralpha", "true"},
        {0, "musicMuteButton", "开启", "musicvolume", "0"},
        {0, "musicMuteButton", "静音", "musicvolume", "100"},
        {1, "combatStanceButton", "关", "showcombatstance", "false"},
        {1, "hideNpcQuickSelectDigitsButton", "隐藏", "hidenpcquickselectdigits", "true"},
        {1, "walkChoice", "默认走", "touchmovemode", "walk"},
        {1, "runChoice", "默认跑", "touchmovemode", "run"},
        {1, "automaticChoice", "按体力", "touchmovemode", "automatic"},
        {2, "partyDamageReductionButton", "0%", "PartyDamageReductionPercent", "0"},
        {2, "partyDamageReductionButton", "10%", "PartyDamageReductionPercent", "10"},
        {2, "experienceMultiplierButton", "2 倍", "experiencemultiplier", "2"},
        {2, "evadeAttachedEffectsButton", "关", "EvadeAttachedNegativeEffects", "false"},
    };
    // The caption names what a click will do and not the present state: "静音" while the music
    // plays, "开启" once it is muted.
    EXPECT_EQ(captionOf(*option, "musicMuteButton"), "静音");
    for (const auto& step : steps) {
        SCOPED_TRACE(step.button);
        // Shown anew for each step, because click() accepts only a button that is visible on the
        // current page.
        option->showMoreSettingsPage(step.page);
        click(option, step.button);
        EXPECT_EQ(captionOf(*option, step.button), step.caption);
        const std::string saved = savedText(step.key);
        // Truth values are read through getBoolean() with the opposite of the expected value as
        // the default, so a key that was not written fails the check. For an expected "false" the
        // default is true.
        if (std::string(step.saved) == "true" || std::string(step.saved) == "false")
            EXPECT_EQ(settingsFile().getBoolean("game", step.key, std::string(step.saved) != "true"),
                      std::string(step.saved) == "true");
        else
            EXPECT_EQ(saved, step.saved);
    }
    EXPECT_EQ(option->music->position, option->music->max) << "unmuting sets the slider to its maximum";
    // The marked choice shows its pressed colours while not pressed.
    option->showMoreSettingsPage(1);
    // automaticChoice is marked as the last of the three move choices clicked above, and
    // controlPageButton as the page now shown.
    EXPECT_TRUE(showsPressedColours(*button(*option, "automaticChoice")));
    EXPECT_FALSE(showsPressedColours(*button(*option, "walkChoice")));
    EXPECT_TRUE(showsPressedColours(*button(*option, "controlPageButton")));
    EXPECT_FALSE(showsPressedColours(*button(*option, "soundPageButton")));

    // Called through the handler because this is the eighth row of a page that shows seven, so it
    // is off screen and click() would refuse it.
    option->onMoreSettingsClick("ignoreJumpDisabledButton");
    EXPECT_EQ(captionOf(*option, "ignoreJumpDisabledButton"), "开（不建议开启）");
    EXPECT_TRUE(settingsFile().getBoolean("game", "ignorejumpdisabled", false));
    // These buttons belong to another page than the one shown; their captions are set all the
    // same.
    EXPECT_EQ(captionOf(*option, "experienceMultiplierButton"), "2 倍");
    EXPECT_EQ(captionOf(*option, "speedResetButton"), "默认");
    EXPECT_EQ(captionOf(*option, "cheatSettingsButton"), "进入设置");
}

TEST_F(OptionMoreSettingsTest, AnOddZoomShowsAsTheDefaultAndTheNextClickStoresIt)
{
    startBare(pages(windowHigh(460)));
    // 110 is not one of the steps 100, 125 and 150 that the button goes through, so the row shows
    // the default. The click then stores the 100 that was on show and does not go on to 125.
    Config::settings().worldZoomPercent = 110;
    const auto option = std::make_shared<Option>(true);
    EXPECT_EQ(captionOf(*option, "worldZoomButton"), "原视距 · 100%");
    click(option, "worldZoomButton");
    EXPECT_EQ(savedInteger("WorldZoomPercent"), 100);
    EXPECT_EQ(Config::settings().worldZoomPercent, 100);
}

TEST_F(OptionMoreSettingsTest, TheHelpLineFollowsThePageAndTheMoveModeAndWarnsOfTheJumpRow)
{
    startWorld({}, pages());
    const auto option = std::make_shared<Option>(true);
    EXPECT_EQ(helpText(*option), "界面主题在重新进入游戏后生效。");
    option->showMoreSettingsPage(2);
    EXPECT_EQ(helpText(*option), "作弊设置仅本次运行有效。其他设置自动保存。");
    // The index is the numeric value of TouchMoveMode, because the loop below casts it. A
    // reordered enum needs the texts reordered too.
    const char* const modes[] = {"手指点按优先步行；鼠标仍按 Shift 跑步。", "手指点按允许时跑步，体力不足则步行。",
                                 "手指点按时，体力够跑完整路线才跑。"};
    option->showMoreSettingsPage(1);
    for (int mode = 0; mode < 3; ++mode) {
        Config::settings().touchMoveMode = static_cast<TouchMoveMode>(mode);
        // The setting is changed behind the panel's back, so one idle frame has to pass before the
        // help line follows it.
        run(option, {{}});
        EXPECT_EQ(helpText(*option), modes[mode]);
    }
    // The jump row on screen.
    option->moreSettingsFirstRow[1] = 6;
    option->layoutMoreSettingsPage();
    run(option, {{}});
    // The move mode is still 2 from the loop, so the warning takes the place of that mode's text
    // as long as the jump row is on screen.
    EXPECT_EQ(helpText(*option), "忽略禁跳可能影响剧情，不建议开启。");
}

TEST_F(OptionMoreSettingsTest, AFailedSaveRevertsZoomAndCombatSettingsAndSaysSoUntilTheNextClick)
{
    startBare(pages(windowHigh(460)));
    // The zoom is left at its default of 100, while both combat settings get known values, so each
    // revert below can be checked against a definite number.
    Config::settings().partyDamageReductionPercent = 20;
    Config::settings().evadeAttachedNegativeEffects = true;
    Config::settings().playerAlpha = false;
    const auto option = std::make_shared<Option>(true);
    // With this hook returning false, replacing the settings file fails and so does the save. It
    // is set after the panel is built, so that only the clicks meet it.
    setAtomicReplaceHookForTesting([] { return false; });

    click(option, "worldZoomButton");
    EXPECT_EQ(Config::settings().worldZoomPercent, 100);
    EXPECT_EQ(captionOf(*option, "worldZoomButton"), "原视距 · 100%");
    EXPECT_EQ(helpText(*option), "视距设置保存失败，请重试。");
    // Idle frames refresh the help line too; the failure notice has to outlast them and not give
    // way to the page's usual text.
    run(option, {{}, {}, {}});
    EXPECT_EQ(helpText(*option), "视距设置保存失败，请重试。") << "the frames' refresh keeps it";
    // Another toggle keeps its new value, silently; the click ends the notice.
    click(option, "alphaOption");
    EXPECT_TRUE(Config::settings().playerAlpha);
    EXPECT_EQ(captionOf(*option, "alphaOption"), "开");
    EXPECT_EQ(helpText(*option), "界面主题在重新进入游戏后生效。");

    option->showMoreSettingsPage(2);
    click(option, "partyDamageReductionButton");
    // The two combat settings are checked together after each failed click: undoing the one that
    // was clicked must leave the other as it was.
    EXPECT_EQ(Config::settings().partyDamageReductionPercent, 20);
    EXPECT_TRUE(Config::settings().evadeAttachedNegativeEffects);
    EXPECT_EQ(captionOf(*option, "partyDamageReductionButton"), "20%");
    EXPECT_EQ(helpText(*option), "战斗设置保存失败，请重试。");
    click(option, "evadeAttachedEffectsButton");
    EXPECT_TRUE(Config::settings().evadeAttachedNegativeEffects);
    EXPECT_EQ(Config::settings().partyDamageReductionPercent, 20);
    EXPECT_EQ(captionOf(*option, "evadeAttachedEffectsButton"), "开");
    // The click ended the earlier notice, and its own failed save has put up the same text again.
    EXPECT_EQ(helpText(*option), "战斗设置保存失败，请重试。");
    // A page switch ends it too.
    option->showMoreSettingsPage(0);
    EXPECT_EQ(helpText(*option), "界面主题在重新进入游戏后生效。");

    // Without the hook the save succeeds. The result is 125, one step on from 100, which shows
    // that the failed click did not move the zoom along.
    setAtomicReplaceHookForTesting({});
    click(option, "worldZoomButton");
    EXPECT_EQ(savedInteger("WorldZoomPercent"), 125);
}

TEST_F(OptionMoreSettingsTest, TheMainPageOpensThePagesAndGetsItsFocusBack)
{
    // The sample collection's main page, with its way in.
    FileEdits edits = pages();
    for (const SampleGen::SampleFile& file : SampleGen::sampleOptionMoreSettingsEntry())
        edits.push_back({file.path, std::string(file.bytes.begin(), file.bytes.end())});
    startWorld({}, edits);
    const auto main = std::make_shared<Option>(false);
    ASSERT_FALSE(main->isMoreSettingsMode());
    ASSERT_TRUE(main->moreSettingsButton);
    EXPECT_EQ(main->moreSettingsButton->caption.text, "更多设置");
    EXPECT_FALSE(main->cheatSettingsButton) << "the option buttons are on the pages";
    // Shares ownership of the pages, so that the last check can still read their state after the
    // main page has removed them.
    std::shared_ptr<Option> opened;
    // The checks are added to the click's frames so that everything happens in a single run of the
    // main page, with the opened pages running as its child.
    std::vector<Frame> frames = clickOn(*main->moreSettingsButton);
    frames.push_back({{}, [&] {
                          for (const auto& child : main->children)
                              if (const auto pages = std::dynamic_pointer_cast<Option>(child))
                                  opened = pages;
                          ASSERT_TRUE(opened);
                          EXPECT_TRUE(opened->isMoreSettingsMode());
                          EXPECT_TRUE(opened->running);
                      }});
    // Escape goes to the pages on top and closes only them.
    frames.push_back(key(SDL_SCANCODE_ESCAPE));
    frames.push_back({{}, [&] {
                          EXPECT_FALSE(opened->running);
                          EXPECT_EQ(opened->parent, nullptr) << "removed";
                          // The focus is back on the entry that opened the pages, so a controller
                          // user goes on from the same place.
                          EXPECT_EQ(main->focusScope.focusedName(), "more-settings");
                      }});
    // The main page was still open when the frames ended; had Escape reached it too, the result
    // would be kClosed.
    EXPECT_EQ(run(main, frames), kFramesRanOut);
}

TEST_F(OptionMoreSettingsTest, TheCheatRowOpensTheCheatPageAndTheReturnButtonCloses)
{
    startWorld({}, pages(windowHigh(460)));
    const auto option = std::make_shared<Option>(true);
    option->showMoreSettingsPage(2);
    // The cheat page stays open after click() has returned, and the next run() carries on with the
    // same panel in that state.
    click(option, "cheatSettingsButton");
    EXPECT_TRUE(option->isCheatPanelOpen());
    EXPECT_EQ(run(option, {key(SDL_SCANCODE_ESCAPE)}), kFramesRanOut) << "Cancel closes the cheat page first";
    EXPECT_FALSE(option->isCheatPanelOpen());
    // Closing the cheat page gives the focus back to the row that opened it. Only the second
    // Escape, in the next run, closes the panel itself.
    EXPECT_EQ(option->focusScope.focusedName(), "cheatSettingsButton");
    EXPECT_EQ(run(option, {key(SDL_SCANCODE_ESCAPE)}), Option::kClosed);

    // A new panel, since the first one has already closed.
    const auto again = std::make_shared<Option>(true);
    EXPECT_EQ(run(again, clickOn(*button(*again, "rtnBtn"))), Option::kClosed);
}

TEST_F(OptionMoreSettingsTest, TheFocusMovesByPlaceAndSlidersStepWithLeftAndRight)
{
    startWorld({}, pages(windowHigh(460)));
    connectPad();
    // The slide buttons one above the other: the grid moves by their places on screen.
    Config::setMusicVolume(0.5f);
    // Music is at 50 and sound at 55. The step to the right brings music to 55 as well, so its
    // slide button stands right above the other one and Down leads to it.
    Config::setSoundVolume(0.55f);
    const auto option = std::make_shared<Option>(true);
    const std::vector<std::string> names = entryNames(*option);
    EXPECT_NE(std::find(names.begin(), names.end(), "music"), names.end());
    const int musicEntry = option->focusScope.find("music");
    // The index is cast to an unsigned type below, so a negative result for a missing entry has to
    // be caught first.
    ASSERT_GE(musicEntry, 0);
    // The focus entry stands for the slide button and not for the whole bar, so its place on
    // screen moves with the value. Moves by place depend on that.
    EXPECT_EQ(option->focusScope.entries()[static_cast<std::size_t>(musicEntry)].element.lock(),
              std::static_pointer_cast<Element>(option->music->slider));
    const std::int32_t before = option->music->position;
    // The run starts on the page button; the check of the first frame moves to the music slider.
    run(option, {{{}, [&] { ASSERT_TRUE(option->focusScope.focusByName("music")); }},
                 {press(SDL_GAMEPAD_BUTTON_DPAD_RIGHT), {}},
                 {release(SDL_GAMEPAD_BUTTON_DPAD_RIGHT), {}},
                 {press(SDL_GAMEPAD_BUTTON_DPAD_DOWN), {}},
                 {release(SDL_GAMEPAD_BUTTON_DPAD_DOWN),
                  [&] {
                      // Checked in the last D-pad frame, when both moves are done: Right changed
                      // the value by one line step and saved 55, and Down moved the focus without
                      // changing it.
                      EXPECT_EQ(option->music->position, before + option->music->lineSize);
                      EXPECT_EQ(savedInteger("musicvolume"), 55);
                      EXPECT_EQ(option->focusScope.focusedName(), "sound");
                  }},
                 // Confirm on a slider presses its side button.
                 {press(SDL_GAMEPAD_BUTTON_SOUTH), {}},
                 {release(SDL_GAMEPAD_BUTTON_SOUTH), {}},
                 {{}, {}}});
    // The South button had the same effect as a click on the mute button beside the slider: the
    // sound is saved as 0 and the caption offers to turn it on.
    EXPECT_EQ(captionOf(*option, "soundMuteButton"), "开启");
    EXPECT_EQ(savedInteger("soundvolume"), 0);
}

TEST_F(OptionMoreSettingsTest, AnIdleFrameRendersNoCaptionAgain)
{
    startWorld({}, pages());
    const auto option = std::make_shared<Option>(true);
    // A sample of different buttons: a page button, a mute button, a toggle and the return button.
    // The help line is added separately in the snapshot, as it is a label and not a button.
    const char* const watched[] = {"soundPageButton", "musicMuteButton", "alphaOption", "rtnBtn"};
    // The pointers are only compared and own nothing; the captions keep their textures.
    std::vector<SDL_Texture*> textures;
    const auto snapshot = [&] {
        std::vector<SDL_Texture*> now;
        for (const char* name : watched) {
            const auto shown = button(*option, name);
            // A button that is missing or has no rendered line gives a null entry, so the list
            // keeps its length and order.
            now.push_back(shown && !shown->caption.lineTextures.empty() ? shown->caption.lineTextures[0].get() : nullptr);
        }
        now.push_back(option->settingsHelp && !option->settingsHelp->lineTextures.empty()
                          ? option->settingsHelp->lineTextures[0].get()
                          : nullptr);
        return now;
    };
    // The first frame gives the panel time to render its texts, the second takes the snapshot and
    // the third compares with it. The same texture pointers are the sign that no text was rendered
    // again.
    run(option, {{}, {{}, [&] { textures = snapshot(); }}, {{}, [&] { EXPECT_EQ(snapshot(), textures); }}});
    // Without this the comparison above could succeed on null entries, with no text rendered at
    // all.
    for (SDL_Texture* texture : textures)
        EXPECT_NE(texture, nullptr);
}

}  // namespace
}  // namespace OptionMoreSettingsTests
