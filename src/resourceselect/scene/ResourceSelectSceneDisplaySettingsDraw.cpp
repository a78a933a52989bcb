/*
 * Places the settings page's buttons and paints its rows from layout_ and the edited settings.
 * displayRowPreviousRect decides where a row sits and how tall it is; the other arrow and the
 * value box are derived from it, so the buttons and the painted text line up. Drawing reads the
 * current layout each time, whereas buttons move only when placeDisplaySettingsButtons runs, so it
 * has to follow a layout change.
 */
#include "resourceselect/scene/ResourceSelectScene.h"

#include "engine/Engine.h"
#include "resourceselect/scene/ScenePlacement.h"
#include "ui/components/buttons/FlatTextButton.h"

#include <algorithm>
#include <string>

// The settings page's geometry and drawing. Rows shrink with the panel: a
// short panel packs them 24 apart, a tall one spaces them 58 apart.

namespace {

// Indexed by row, so the order must match the row numbers in stepDisplayOption and
// displayRowValueText.
const char* const kDisplayRowLabels[5] = {"显示器", "显示模式", "分辨率", "画面适配", "游戏字体"};

}  // namespace

Rect ResourceSelectScene::displayRowPreviousRect(int row) const
{
    const ResourceSelectLayout& l = layout_;
    const Rect& panel = l.panelRect;
    // Labels take 28% of the inner width up to 170: 500 gives 140, while 700 would give 196 and is
    // capped.
    const int labelWidth = std::min(l.innerWidth * 28 / 100, 170);
    const int top = panel.h >= 400 ? 118 : 86;
    // The bottom 88 are kept for the message and the action buttons. A panel 480 high leaves
    // 480-118-88=274, a step of 54 and arrows 42 high; one 290 high leaves 116, a step of 23, and
    // falls back to the packed rows.
    const int room = panel.h - top - 88;
    int step = room / 5;
    // Rows 0 to 3 get negative positions here, which is harmless to the page because their buttons
    // are hidden and drawing starts at row 4.
    if (displayList_.empty()) {
        // The font row alone takes the first row's place.
        row -= 4;
        step = room;
    }
    const int left = l.innerX + labelWidth;
    if (step <= 24)
        return Rect{left, panel.y + top + row * 24, 42, 18};
    if (step > 57)
        return Rect{left, panel.y + top + row * 58, 42, 42};
    // Steps of 25 to 57 land here, leaving a gap of at least 6 between rows.
    return Rect{left, panel.y + top + row * step, 42, std::min(step - 6, 42)};
}

Rect ResourceSelectScene::displayRowNextRect(int row) const
{
    const Rect previous = displayRowPreviousRect(row);
    const Rect& panel = layout_.panelRect;
    return Rect{panel.x + panel.w - layout_.innerMargin - 42, previous.y, previous.w, previous.h};
}

Rect ResourceSelectScene::displayRowValueRect(int row) const
{
    const Rect previous = displayRowPreviousRect(row);
    const Rect next = displayRowNextRect(row);
    // Takes off the left arrow's 42 and a gap of 8 on both sides: arrows at 200 and 500 give a box
    // from 250 to 492. A narrow panel yields 1 rather than a negative width.
    const int width = next.x - previous.x - 42 - 16;
    return Rect{previous.x + 42 + 8, previous.y, width > 0 ? width : 1, previous.h};
}

void ResourceSelectScene::placeDisplaySettingsButtons()
{
    // Nothing is placed until all ten arrows and four action buttons exist, since the indexes
    // below are unchecked.
    if (displaySettingsButtons_.size() < 14)
        return;
    for (int row = 0; row < 5; ++row) {
        placeElement(*displaySettingsButtons_[static_cast<std::size_t>(row) * 2], displayRowPreviousRect(row));
        placeElement(*displaySettingsButtons_[static_cast<std::size_t>(row) * 2 + 1], displayRowNextRect(row));
    }
    const ResourceSelectLayout& l = layout_;
    // Four columns share what three gaps of 10 leave: an inner width of 430 gives 100 each.
    const int width = l.innerWidth > 37 ? (l.innerWidth - 30) / 4 : 1;
    const int top = l.panelRect.y + l.panelRect.h - 60;
    for (std::size_t column = 0; column < 4; ++column)
        placeElement(*displaySettingsButtons_[10 + column],
                     Rect{l.innerX + static_cast<int>(column) * (width + 10), top, width, 42});
}

std::string ResourceSelectScene::displayRowValueText(int row) const
{
    const DisplaySettings& edited = editedDisplaySettings_;
    switch (row) {
    case 0: {
        const DisplayInfo* display = editedDisplay();
        if (!display)
            return "默认显示器";
        // Shown counting from 1, and widened first so that adding 1 cannot overflow.
        std::string text = std::to_string(static_cast<long long>(display->displayIndex) + 1);
        if (!display->name.empty())
            text += "  " + display->name;
        return text;
    }
    case 1:
        if (edited.fullScreenMode == FullScreenMode::BorderlessFullScreen)
            return "无边框全屏";
        return edited.fullScreenMode == FullScreenMode::ExclusiveFullScreen ? "独占全屏" : "窗口";
    case 2: {
        std::string text = std::to_string(edited.width) + " × " + std::to_string(edited.height);
        // A size the player dragged the window to, rather than one offered.
        bool custom = edited.fullScreenMode != FullScreenMode::ExclusiveFullScreen &&
                      !isStandardWindowSize(edited.width, edited.height);
        // A size among the display's own modes is not custom either. If the display is not listed,
        // the mark stays.
        if (custom) {
            if (const DisplayInfo* display = editedDisplay())
                custom = std::none_of(display->modes.begin(), display->modes.end(), [&](const DisplayModeSize& m) {
                    return m.width == edited.width && m.height == edited.height;
                });
        }
        return custom ? text + "（自定义）" : text;
    }
    case 3:
        // MatchWindow reads as keeping the proportions too.
        return edited.solutionMode == FullScreenSolutionMode::FixedResolution ? "固定设定分辨率" : "保持设定比例";
    default: {
        // Stays empty when the selected font is not listed.
        std::string fontName;
        for (const FontListEntry& option : fontOptions_)
            if (option.id == selectedFontId_)
                fontName = option.name;  // the last matching option
        return fontName;
    }
    }
}

void ResourceSelectScene::drawDisplaySettingsPage()
{
    if (!engine)
        return;
    const ResourceSelectLayout& l = layout_;
    const Rect& p = l.panelRect;
    const int cx = p.x + p.w / 2;
    // Painted back to front: the border reaches 3 beyond the panel on each side, and later fills
    // cover it.
    engine->fillRect(p.x - 3, p.y - 3, p.w + 6, p.h + 6, 216, 184, 112, 120);
    engine->fillRect(p.x, p.y, p.w, p.h, 18, 14, 12, 226);
    engine->fillRect(p.x + 1, p.y + 1, p.w - 2, p.h - 2, 56, 42, 28, 96);
    drawFittedTextCentered("设置", cx, p.y + 18, 28, 0xFFFFE7B0u, l.innerWidth, 18);
    drawFittedTextCentered("字体进入游戏后生效，MOD 自带字体优先", cx, p.y + 58, 16, 0xFFD8C59Au, l.innerWidth, 14);
    // Uses the same height limit of 400 as the rows, which start at 118 or 86, so the line stays
    // above them.
    engine->fillRect(l.innerX, p.h >= 400 ? p.y + 91 : p.y + 78, l.innerWidth, 1, 216, 184, 112, 120);

    for (int row = firstDisplaySettingsRow(); row < 5; ++row) {
        const Rect button = displayRowPreviousRect(row);
        const Rect value = displayRowValueRect(row);
        // Small text goes with rows under 36 high. At 42 high, size 17 starts (42-17)/2=12 below
        // the row's top.
        const int size = button.h >= 36 ? 17 : 14;
        const int textTop = button.y + (button.h - size) / 2;
        drawFittedText(kDisplayRowLabels[row], l.innerX, textTop, size, 0xFFD8C59Au, std::max(button.x - l.innerX - 12, 1),
                       14);
        engine->fillRect(value.x, value.y, value.w, value.h, 12, 10, 9, 150);
        drawFittedTextCentered(displayRowValueText(row), value.x + value.w / 2, textTop, size, 0xFFFFFFFFu, value.w - 10,
                               13);
    }

    // The colour depends on the wording: a message without this word is drawn in the normal
    // colour, so rewording one can change how it looks.
    const bool failed = displaySettingsMessage_.find("失败") != std::string::npos;
    // Both outcomes produce a temporary string, which the const reference keeps alive until the
    // function ends.
    const std::string& message =
        displaySettingsMessage_.empty() ? std::string("清理缓存会删除安装包和未完成下载") : displaySettingsMessage_;
    drawFittedTextCentered(message, cx, p.y + p.h - 89, 16, failed ? 0xFFFFB0A0u : 0xFFC8D8B0u, l.innerWidth, 14);
}
