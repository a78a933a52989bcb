#include "menus/inventory/points/AttributePointButton.h"

#include "ui/components/buttons/FlatTextButton.h"
#include "ui/components/core/ComponentIni.h"

#include <algorithm>
#include <cstdint>

namespace {

constexpr std::int32_t kAttributePointButtonWidth = 88;
constexpr std::int32_t kAttributePointButtonHeight = 44;
constexpr std::int32_t kAttributePointButtonInset = 100;  // from the window's right edge
constexpr std::int32_t kAttributePointButtonTop = 8;
constexpr std::int32_t kAttributePointButtonFontSize = 16;
constexpr const char* kAttributePointButtonCaption = "属性分配";

}  // namespace

std::shared_ptr<FlatTextButton> makeAttributePointButton()
{
    auto button = std::make_shared<FlatTextButton>();
    button->setText(kAttributePointButtonCaption);
    button->setFontSize(kAttributePointButtonFontSize);
    return button;
}

void placeAttributePointButton(FlatTextButton& button, const Element& window, bool shown)
{
    button.visible = shown ? 1 : 0;
    button.inputEnabled = shown ? 1 : 0;
    const std::int64_t offset = std::max<std::int64_t>(std::int64_t{window.w} - kAttributePointButtonInset, 0);
    button.x = ComponentIni::clampToInt32(std::int64_t{window.x} + offset);
    button.y = ComponentIni::clampToInt32(std::int64_t{window.y} + kAttributePointButtonTop);
    button.w = kAttributePointButtonWidth;
    button.h = kAttributePointButtonHeight;
    if (!shown)
        button.focusHighlight = 0;
}
