/*
 * Chooses how a choice menu is laid out and which speaker parts it shows. Both functions work from
 * their arguments alone and return a fresh struct, so a field that no rule here sets keeps its
 * default. Any other menu style, or a themed style 2, gets the default modes whatever the panel
 * alignment.
 */
#include "menus/dialogs/choose/ChooseMenuLayout.h"

#include "ui/components/containers/Panel.h"

namespace {

// Global::menuStyle values of the two profiles with a fixed choice layout.
constexpr std::int32_t kChooseMenuStyleTolm = 1;
constexpr std::int32_t kChooseMenuStyleLorun = 2;

bool isBottomAlignment(std::int32_t alignment)
{
    return alignment == Panel::alBottom || alignment == Panel::alLBCorner || alignment == Panel::alRBCorner ||
           alignment == Panel::alBottomCenter;
}

}  // namespace

ChooseMenuLayoutModes chooseMenuLayoutModes(std::int32_t menuStyle, bool themeOn, std::int32_t panelAlignment)
{
    const bool bottom = isBottomAlignment(panelAlignment);
    ChooseMenuLayoutModes modes;
    if (menuStyle == kChooseMenuStyleTolm) {
        modes.fixedLayout = true;
        if (!themeOn)
            modes.anchorMode = bottom ? kChooseAnchorIniBottom : kChooseAnchorIniTop;
    } else if (menuStyle == kChooseMenuStyleLorun && !themeOn) {
        // The unthemed lorun menu grows its fixed boxes rather than leave them.
        modes.fixedLayout = true;
        modes.fixedLayoutGrow = true;
        modes.anchorMode = bottom ? kChooseAnchorIniBottom : kChooseAnchorAboveReserve;
    }
    return modes;
}

ChooseSpeakerFlags chooseSpeakerFlags(bool speakerChoice, std::int32_t speakerDisplay, std::string_view speakerName,
                                      std::string_view portraitFile)
{
    ChooseSpeakerFlags flags;
    // Display modes 0 and 1 both show the name, and any other mode hides it. fitSpeaker ignores
    // the name, so mode 1 with an empty name gives fitSpeaker true but showSpeaker false.
    flags.showSpeaker = speakerChoice && (speakerDisplay == 0 || speakerDisplay == 1) && !speakerName.empty();
    flags.fitSpeaker = speakerDisplay == 1;
    flags.showPortrait = speakerChoice && !portraitFile.empty();
    return flags;
}
