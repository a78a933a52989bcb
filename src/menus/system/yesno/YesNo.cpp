/*
 * Builds and tears down the confirmation box. A build empties the box, loads the menu or, if a
 * component is missing, the fallback files, and then sets the question. Layout and focus come
 * last, so the focus entries hold the buttons now in use.
 */
#include "menus/system/yesno/YesNo.h"

#include "ui/components/buttons/Button.h"
#include "ui/components/labels/Label.h"

#include <utility>

YesNo::YesNo(std::string question) : questionText(std::move(question))
{
    name = kElementName;
    priority = 0;
    focusScope.setFollowsInputMode(true);
    YesNo::init();
}

YesNo::~YesNo()
{
    YesNo::freeResource();
}

void YesNo::freeResource()
{
    hintCache.clear();
    focusScope.clear();
    yesButton.reset();
    noButton.reset();
    label.reset();
    ConfigDrivenPanel::freeResource();
}

void YesNo::init()
{
    // The name is taken before the teardown, which clears the focus scope.
    const std::string keepFocused = focusScope.focusedName();
    YesNo::freeResource();
    loadMenu(kMenuPath);
    yesButton = std::dynamic_pointer_cast<Button>(getComponent("yes"));
    noButton = std::dynamic_pointer_cast<Button>(getComponent("no"));
    label = std::dynamic_pointer_cast<Label>(getComponent("label"));
    if (!yesButton || !noButton || !label)
        buildFallback();
    // The fallback can also leave the label null, when its component is not a Label.
    if (label)
        label->setText(questionText);
    applyChildLayout(-1);
    configureFocus(keepFocused);
}

void YesNo::buildFallback()
{
    // Nothing of the incomplete menu stays, so no stray button answers.
    YesNo::freeResource();
    loadIni(kWindowPath);
    yesButton = std::dynamic_pointer_cast<Button>(createComponent(*this, "Button", kFallbackYesPath));
    noButton = std::dynamic_pointer_cast<Button>(createComponent(*this, "Button", kFallbackNoPath));
    label = std::dynamic_pointer_cast<Label>(createComponent(*this, "Label", kFallbackLabelPath));
}
