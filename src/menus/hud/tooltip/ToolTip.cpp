// The tooltip's life cycle: the build from the menu file, the look it
// takes for the world's layout profile and theme, and the label options
// each look wants where the layout's own files do not decide.
#include "menus/hud/tooltip/ToolTip.h"

#include "menus/control/focus/UIFocusEntrySpec.h"
#include "ui/components/buttons/FlatTextButton.h"
#include "ui/components/containers/ImageContainer.h"
#include "ui/components/labels/Label.h"
#include "ui/components/lists/MemoText.h"
#include "world/LiveWorld.h"
#include "world/global/Global.h"

#include <algorithm>
#include <vector>

namespace {

// The universal look keeps its texts small: the windows it was drawn for
// are narrow.
constexpr std::int32_t kUniversalTitleFont = 18;
constexpr std::int32_t kUniversalTextFont = 16;
constexpr std::int32_t kUniversalMinimumFont = 12;
// The price line may shrink further than the other texts. applyLabelOptions() lowers its minimum
// to this after the shared minimum of 12 has been given.
constexpr std::int32_t kUniversalCostMinimumFont = 9;

// init() asks for this once per build and keeps the answer in style, so a change of theme or
// profile reaches the tooltip with the next init().
ToolTipStyle currentToolTipStyle()
{
    const LiveWorld* game = LiveWorld::current();
    const Global* global = game ? game->global() : nullptr;
    if (!global)
        return ToolTipStyle::Universal;
    if (global->varneoThemeActive)
        return ToolTipStyle::Varneo;
    if (global->menuStyle == 1)
        return ToolTipStyle::Tolm;
    if (global->menuStyle == 2)
        return ToolTipStyle::Lorun;
    return ToolTipStyle::Universal;
}

// What a look wants of one label where the label's own file is silent:
// shrinking and wrapping each on, off or as loaded (-1).
struct ToolTipLabelOptions {
    int autoShrink = -1;
    int autoNextLine = -1;
};

// An option is written only when it is 0 or 1 and the label's matching Set flag is off. With {1,
// -1}, a label silent on both gets shrinking turned on and keeps its loaded wrapping.
void applyToolTipLabelOptions(Label* label, ToolTipLabelOptions options)
{
    if (!label)
        return;
    if (options.autoShrink >= 0 && !label->autoShrinkSet)
        label->autoShrink = options.autoShrink != 0;
    if (options.autoNextLine >= 0 && !label->autoNextLineSet)
        label->autoNextLine = options.autoNextLine != 0;
}

// The universal look's font cap; a label whose file gives no minimum gets
// one fitting the capped size.
void capUniversalFont(Label* label, std::int32_t cap)
{
    if (!label)
        return;
    // Decided before fontSize is overwritten, because the minimum below depends on whether the cap
    // took effect.
    const bool capped = label->fontSize > cap;
    if (capped)
        label->fontSize = cap;
    // The minimum never exceeds the font size itself. A title of 24 is capped to 18 and gets 12,
    // while one loaded at 10 stays at 10 and gets 10.
    if (!label->minimumFontSet)
        label->minimumFont = capped ? kUniversalMinimumFont : std::min(label->fontSize, kUniversalMinimumFont);
}

Rect layoutRectOf(const Label* label)
{
    return label ? Rect{label->x, label->y, label->w, label->h} : Rect{};
}

}  // namespace

std::shared_ptr<ToolTip> ToolTip::createDefault()
{
    return std::make_shared<ToolTip>();
}

ToolTip::ToolTip()
{
    name = "ToolTipMenu";
    setPriority(0);
    visible = 0;
    enabled = 0;
    // A virtual call from a constructor reaches this class's own init(), not a derived override.
    // The qualified name makes that plain.
    ToolTip::init();
}

ToolTip::~ToolTip()
{
    // The focus entries point at the buttons: they go first.
    focusScope.clear();
}

void ToolTip::init()
{
    // This also forgets the owner and the slot, so after a rebuild setSource() has to name them
    // again.
    ToolTip::freeResource();
    // Must be known before applyLabelOptions(), which branches on it, and before the next
    // setGoods() or setMagic(), which choose texts and colours by it.
    style = currentToolTipStyle();
    loadMenu(kMenuPath);
    // A component of another type comes out of the cast as null, just like an absent one, so the
    // code using these members checks for null first.
    image = std::dynamic_pointer_cast<ImageContainer>(getComponent("image"));
    intro1Label = std::dynamic_pointer_cast<Label>(getComponent("intro1"));
    intro2Label = std::dynamic_pointer_cast<Label>(getComponent("intro2"));
    magicIntroLabel = std::dynamic_pointer_cast<Label>(getComponent("magicIntro"));
    nameLabel = std::dynamic_pointer_cast<Label>(getComponent("name"));
    costLabel = std::dynamic_pointer_cast<Label>(getComponent("cost"));
    body = std::dynamic_pointer_cast<MemoText>(getComponent("body"));
    if (image)
        image->stretch = true;
    applyLabelOptions();
    // Taken before applyChildLayout() makes the positions absolute, because stackContent() adds
    // the tooltip's own corner again. With the tooltip at x 200 and a label at 10 the result is
    // 210; a rectangle taken afterwards would give 410.
    nameRect = layoutRectOf(nameLabel.get());
    costRect = layoutRectOf(costLabel.get());
    intro1Rect = layoutRectOf(intro1Label.get());
    intro2Rect = layoutRectOf(intro2Label.get());
    applyChildLayout(-1);
    hitTestable = 0;
    // Only a detail area has parts that take the pointer.
    enabled = body ? 1 : 0;
    configureFocusScope();
    // init() leaves page and pageLines alone, so a body built anew gets its current lines back. On
    // the first build there are none, and only blank lines and the page controls are set.
    refreshDetailPage();
}

void ToolTip::applyLabelOptions()
{
    const bool universal = style == ToolTipStyle::Universal;
    const bool lorun = style == ToolTipStyle::Lorun;
    const bool compact = universal || style == ToolTipStyle::Tolm;
    const int asLoaded = -1;
    applyToolTipLabelOptions(nameLabel.get(), {1, asLoaded});
    // The pairs read shrink, then wrap. The lorun look wraps a long price at full size; the other
    // looks keep it on one line and shrink it.
    applyToolTipLabelOptions(costLabel.get(), {lorun ? 0 : 1, lorun ? 1 : 0});
    // Lorun wraps without shrinking, universal shrinks without wrapping, and the tolm and themed
    // looks do both.
    applyToolTipLabelOptions(intro1Label.get(), {lorun ? 0 : 1, universal ? 0 : 1});
    applyToolTipLabelOptions(intro2Label.get(), {compact ? 1 : asLoaded, 1});
    applyToolTipLabelOptions(magicIntroLabel.get(), {compact ? 1 : asLoaded, 1});

    if (universal) {
        capUniversalFont(nameLabel.get(), kUniversalTitleFont);
        capUniversalFont(costLabel.get(), kUniversalTitleFont);
        capUniversalFont(intro1Label.get(), kUniversalTextFont);
        capUniversalFont(intro2Label.get(), kUniversalTextFont);
        capUniversalFont(magicIntroLabel.get(), kUniversalTextFont);
        // capUniversalFont() has just given a minimum of up to 12 without touching minimumFontSet,
        // so this test still tells whether the file chose one. A price of size 20 ends at 18 with
        // a minimum of 9.
        if (costLabel && !costLabel->minimumFontSet)
            costLabel->minimumFont = std::min(costLabel->fontSize, kUniversalCostMinimumFont);
        for (Label* label :
             {nameLabel.get(), costLabel.get(), intro1Label.get(), intro2Label.get(), magicIntroLabel.get()})
            if (label)
                label->invalidateLayout();
    }
    // Unlike the shrink and wrap options, the alignment is set whatever the menu file says.
    if (lorun) {
        for (Label* label : {nameLabel.get(), costLabel.get(), intro1Label.get()})
            if (label)
                label->horizontalAlignment = Label::kAlignCentre;
        if (intro2Label)
            intro2Label->horizontalAlignment = Label::kAlignStart;
    }
}

void ToolTip::configureFocusScope()
{
    // init() can run repeatedly, so the entries of the previous build are dropped before new ones
    // are added.
    focusScope.clear();
    focusScope.setFollowsInputMode(true);
    std::vector<UIFocusEntrySpec> specs;
    // The buttons go through handleUIAction(), so a press turns the page by the same path as a
    // page action from elsewhere.
    specs.push_back({"previous", std::dynamic_pointer_cast<FlatTextButton>(getComponent("previous")),
                     [this] { handleUIAction(UIAction::PageUp); }, {}, {}, {}});
    specs.push_back({"next", std::dynamic_pointer_cast<FlatTextButton>(getComponent("next")),
                     [this] { handleUIAction(UIAction::PageDown); }, {}, {}, {}});
    specs.push_back({"back", std::dynamic_pointer_cast<FlatTextButton>(getComponent("back")),
                     [this] { endDetailView(); }, {}, {}, {}});
    focusScope.addGrid("item-details", specs);
    // "back" is shown on each page of the pinned view, whereas refreshDetailPage() hides
    // "previous" on the first page and "next" on the last.
    focusScope.setPreferredFocus("back");
    focusScope.setOnCancel([this] { endDetailView(); });
}

// These members share ownership of the components, so they are released before the base class
// frees the panel; otherwise the old components would live on through them. The focus entries hold
// the buttons and are cleared for the same reason.
void ToolTip::freeResource()
{
    image.reset();
    nameLabel.reset();
    costLabel.reset();
    intro1Label.reset();
    intro2Label.reset();
    magicIntroLabel.reset();
    body.reset();
    focusScope.clear();
    owner_.reset();
    source_.reset();
    ConfigDrivenPanel::freeResource();
}
