#pragma once

#include "engine/core/Rect.h"
#include "engine/image/ImageHandle.h"
#include "menus/hud/touch/TouchLayout.h"
#include "platform/config/ConfigSettings.h"
#include "ui/components/buttons/FlatTextButton.h"
#include "ui/components/text/CachedText.h"
#include "ui/element/Element.h"

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

class LiveWorld;

// The full-screen editor of the touch controls' layout: a scaled preview of
// the screen with the real controls drawn in it, where the player selects a
// control and drags, enlarges or shrinks it, and buttons that change the
// number of skill and medicine keys, move a skill key to another bar slot,
// reset every place, cancel, or apply. It works on a copy of the settings'
// touch layout; the layout of the touch controls computes every rectangle
// and marks conflicts. Its run ends with 1 after a saved apply, 2 on cancel.
//
// TouchLayoutEditor.cpp       construction, layout, refresh, buttons, resize, apply
// TouchLayoutEditorInput.cpp  presses, drags and their cancel, keys and actions
// TouchLayoutEditorDraw.cpp   the preview, the keys' discs and captions, the texts
// Main thread only.
class TouchLayoutEditor : public Element {
public:
    static constexpr const char* kElementName = "touch-layout-editor";
    static constexpr const char* kSaveFailed = "布局保存失败，请重试。";
    static constexpr const char* kConflictHint = "红边标出冲突。请移开按键或缩小后再应用。";
    static constexpr const char* kPlainHint = "拖动按键或交互组，选中后可放大或缩小。";
    static constexpr std::int64_t kNoPointer = -2;
    static constexpr std::int64_t kMouse = -1;
    static constexpr std::int32_t kInteractionGroup = 13;
    // The controls' captions, by control number.
    static constexpr std::array<const char*, touchControlCount> kKeyCaptions = {
        "摇杆", "普攻", "1", "2", "3", "4", "5", "跳", "坐", "药1", "药2", "药3", "地图", "附近交互"};
    static constexpr std::size_t kButtonCount = 8;
    enum ButtonIndex : std::size_t {
        SkillCountButton = 0,
        MedicineCountButton,
        SlotButton,
        ShrinkButton,
        EnlargeButton,
        ResetButton,
        CancelButton,
        ApplyButton,
    };

    // Over the world's game controller; `buttonStyle` is the look of a usable button.
    TouchLayoutEditor(LiveWorld& world, const FlatTextButtonStyle& buttonStyle);
    ~TouchLayoutEditor() override;

    void rebuildLayout();
    void refresh();
    void resizeSelected(std::int32_t step);
    void apply();
    void setButtonEnabled(std::size_t index, bool on);
    // The 48 x 48 disc of a state (0 normal, 1 selected, 2 conflict), its
    // fill transparent when hollow; made once and kept.
    Image keyDiscImage(std::int32_t state, bool hollow);
    // The 0xAARRGGBB pixels of such a disc.
    static std::vector<std::uint32_t> keyDiscPixels(std::int32_t state, bool hollow);
    // A control's rectangle in the last result, mapped into the preview.
    Rect previewRectOf(const Rect& rect) const;

    // ---- Element ----
    void onPointerEvent(const AEvent& event) override;
    bool onEvent(AEvent& event) override;
    bool onHandleUIAction(UIAction action) override;
    bool onPointerCancel(std::int64_t pointerId) override;
    void onPointersReset() override;
    void draw() override;
    void update() override;
    void relayout(int width, int height) override;
    void onChildClick(std::shared_ptr<Element> sender) override;

    LiveWorld& world;
    std::int32_t medicineSlots = 0;  // quick goods slots that can hold medicine, 0 to 3
    TouchLayoutSettings working;
    FlatTextButtonStyle enabledStyle;
    TouchLayoutInput input;
    TouchLayoutResult last;
    std::array<std::shared_ptr<FlatTextButton>, kButtonCount> buttons;
    Rect area;
    Rect preview;
    bool layoutDirty = false;
    std::int32_t selected = -1;
    std::int64_t activePointer = kNoPointer;
    std::int32_t dragStartX = 0;
    std::int32_t dragStartY = 0;
    Rect dragStartRect;
    std::optional<TouchControlPlacement> savedPlacement;
    std::string message;
    Image snapshot;
    bool snapshotDirty = true;
    bool snapshotValid = false;
    std::array<bool, touchControlCount> drawnByGame{};
    std::array<Image, 6> discImages;
    std::array<CachedText, touchControlCount> captionCaches;
    std::array<CachedText, touchFastButtonCount> slotCaptionCaches;
    CachedText titleCache;
    CachedText hintCache;

private:
    bool dragActive() const { return activePointer != kNoPointer; }
    // The working settings with the medicine count the slots allow.
    TouchLayoutSettings shownSettings() const;
    std::int32_t shownMedicineCount() const;
    // The first other skill key (after `skill`, modulo 5) the natural layout shows; -1 for none.
    std::int32_t nextShownSkill(std::int32_t skill) const;
    void refreshSelectionButton();
    void clickButton(std::size_t index);
    void swapSkillSlot();
    // The rectangle at (left, top) of its size, pushed into the area.
    Rect clampIntoArea(std::int64_t left, std::int64_t top, std::int32_t width, std::int32_t height) const;
    void place(std::int32_t control, const Rect& rect);
    bool press(std::int64_t pointer, int px, int py);
    void moveTo(int px, int py);
    void cancelDrag();
    void drawSnapshot();
    void drawCaption(CachedText& cache, const std::string& text, const Rect& rect);
};
