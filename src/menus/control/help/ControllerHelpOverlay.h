#pragma once

#include "engine/core/Rect.h"
#include "engine/image/ImageHandle.h"
#include "menus/control/help/ControllerHelpEntries.h"
#include "menus/control/help/ControllerHelpLayout.h"
#include "menus/control/hints/ControllerButtonNames.h"
#include "ui/components/text/CachedText.h"
#include "ui/element/Element.h"

#include <cstdint>
#include <vector>

// The full-screen gamepad help page: a title, the note that the game is
// paused, the buttons of play on the map and of menus and story (each
// named for the connected pad's family), or on wide screens the pack's
// picture of the controls, and a closing hint. The caller adds it to the
// running scene and runs it modally; any key press, screen touch or
// gamepad action ends the run and leaves the result flags as they were.
// A mouse click does not close it, so a stray click cannot skip the page,
// and it lets nothing behind it see any event. Main thread only.
//
// ControllerHelpOverlay.cpp      set-up, layout and input
// ControllerHelpOverlayDraw.cpp  the page, the sections and the picture
class ControllerHelpOverlay : public Element {
public:
    ControllerHelpOverlay();
    ~ControllerHelpOverlay() override;

    // Ends the modal run; the result flags stay as they are.
    void close();
    // Lays the page out for a screen of width x height.
    void applyLayout(int width, int height);

    // Every point is on the page.
    bool hitTest(int px, int py) override;
    // A key press or a finger touching the screen closes the page.
    bool onEvent(AEvent& event) override;
    // Every action closes the page.
    bool onHandleUIAction(UIAction action) override;
    void draw() override;
    void relayout(int width, int height) override;

    // The [Init] texts of the layout file (none when missing or unparsable).
    ControllerHelpLayoutValues layoutValues;
    ControllerHelpLayout helpLayout;
    // South, east, west and north as the pad reported them when the page
    // was made; all 0 without a pad.
    ControllerFaceLabels faceLabels{};
    Image picture;
    CachedText titleText;
    CachedText subtitleText;
    CachedText footerText;
    // Per section: its title, then one per line.
    std::vector<CachedText> worldTexts;
    std::vector<CachedText> menuTexts;
    // Loading the picture is tried once per page; a failure is not retried.
    std::uint8_t pictureAttempted = 0;
    std::int32_t laidOutWidth = 0;
    std::int32_t laidOutHeight = 0;

private:
    void drawSection(const char* title, const std::vector<ControllerHelpEntry>& entries, std::int32_t left,
                     std::int32_t top, std::vector<CachedText>& texts);
    // Whether a picture is there to draw, loading it on the first call.
    bool loadPicture();
    void drawPicture();
};

// Fills the rectangle with a 0xAARRGGBB colour, blended.
void fillRectArgb(Engine* engine, const Rect& rect, std::uint32_t colour);
