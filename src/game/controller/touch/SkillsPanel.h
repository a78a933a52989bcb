#pragma once

#include "engine/sprites/IMPImage.h"
#include "ui/components/panels/ConfigDrivenPanel.h"

#include <array>
#include <cstdint>
#include <memory>

class DragRoundButton;
class Item;
class MedicineTouchButton;
class MinimapToggleButton;
class RoundButton;
class TextButton;

// The right half of the touch controls: the attack, sit and jump buttons,
// five skill buttons, up to three medicine buttons, the minimap button and
// four fast-interaction buttons. The panel decides nothing about the game:
// it builds its buttons (most from its menu file, the medicine and minimap
// buttons itself), shows the skill and medicine cooldowns, draws the aim
// while a skill or the jump button is dragged, and reports every press,
// click and drag release to its parent (the game controller) as a button
// code (TouchButtonCode) with the drag result in dragVector. The panel
// itself takes no pointer; only its buttons do.
//
// A component the menu file lacks, or whose class differs, stays null and
// is skipped everywhere.
//
// SkillsPanel.cpp holds the building, the reports and the cooldowns;
// SkillsPanelDraw.cpp the aiming pictures.
class SkillsPanel : public ConfigDrivenPanel {
public:
    static constexpr std::uint8_t kPriority = 47;
    static constexpr const char* kMenuPath = "ini\\ui\\mobile\\skills\\skills.menu.ini";
    static constexpr const char* kButtonSpritePath = "mpc\\ui\\mobile\\skill.mpc";
    static constexpr const char* kJumpIndicatePath = "mpc\\character\\jump.mpc";
    static constexpr std::size_t kSkillCount = 5;
    static constexpr std::size_t kMedicineCount = 3;
    static constexpr std::size_t kFastCount = 4;

    SkillsPanel();
    ~SkillsPanel() override;

    void init() override;
    // Drops every button reference; the indicator stays until the next
    // window file replaces it.
    void freeResource() override;
    void update() override;
    void draw() override;
    // Takes the child's report: its flags word becomes the panel's, its code
    // the touched button, a drag release the drag vector; then reports itself
    // to a parent that asked for reports.
    void onChildClick(std::shared_ptr<Element> sender) override;

    using ConfigDrivenPanel::initFromIni;
    // The panel's own window file: the Panel keys, then "indicate", the aim
    // indicator's picture.
    void initFromIni(const INIReader& ini) override;

    // Forgets the touch in progress: the subtree's pointers, the touched
    // button, the drag vector and the jump drag.
    void resetTouchState();
    // Gives medicine button `index` (0 to 2) its item and cooldown; nothing
    // for a button that does not exist.
    void setMedicineSlot(int index, std::shared_ptr<Item> item, std::uint64_t remainingMs, std::uint64_t totalMs);
    // The first skill button being dragged: its index with the offset of
    // the dragged position from its own; -1, outputs untouched, without one.
    int draggedSkillButton(std::int32_t& dx, std::int32_t& dy) const;

    std::shared_ptr<RoundButton> attackButton;
    std::shared_ptr<RoundButton> sitButton;
    std::array<std::shared_ptr<MedicineTouchButton>, kMedicineCount> medicineButtons;
    std::array<std::shared_ptr<DragRoundButton>, kSkillCount> skillButtons;
    std::array<std::shared_ptr<TextButton>, kFastCount> fastButtons;
    std::shared_ptr<DragRoundButton> jumpButton;
    std::shared_ptr<MinimapToggleButton> minimapButton;
    std::int32_t touchedButton = -1;  // a TouchButtonCode
    // A released skill button's drag offset, or the screen point where the
    // jump button's drag was released.
    std::array<std::int32_t, 2> dragVector{0, 0};
    bool jumpDragLatched = false;
    std::uint64_t jumpDragStartTime = 0;  // element time, ms
    IMPImagePtr indicateImage;

private:
    void bindComponents();
    void createMedicineButtons();
    // Drops the panel's own pointers to its buttons (the destructor's part
    // of freeResource: the children go with the panel).
    void releaseButtons();
    // The code of a child, compared by identity; -1 for any other.
    std::int32_t codeOf(const Element* child) const;
    void updateSkillCooldowns();
    void updateJumpLatch();
    // SkillsPanelDraw.cpp
    void drawJumpPreview();
    void drawSkillAim(std::int32_t dx, std::int32_t dy);
};
