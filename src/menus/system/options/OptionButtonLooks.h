#pragma once

#include "ui/components/buttons/FlatTextButton.h"

namespace OptionMoreSettingsWork {

// The look of a settings button that cannot be used now (the touch layout
// row without touch controls, the editor's idle buttons): the style's
// border width and text inset with the grey colours.
FlatTextButtonStyle greyed(FlatTextButtonStyle style);

}  // namespace OptionMoreSettingsWork
