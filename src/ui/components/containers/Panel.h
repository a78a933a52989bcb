#pragma once

#include "ui/components/containers/ImageContainer.h"

#include <cstdint>
#include <string_view>

// A picture that places itself on the logical screen: by one of fifteen
// alignment kinds plus an offset, optionally scaled and shrunk to fit the
// window. Its children's INI rectangles are written for the panel's design
// size (the size in its INI file); the panel hands them a scale and an
// offset so that they follow its real size. The base of every menu window.
class Panel : public ImageContainer {
public:
    // The alignment kinds, numbered as the INI files may give them.
    enum Alignment : std::int32_t {
        alNone = 0,
        alClient,
        alLeft,
        alRight,
        alTop,
        alBottom,
        alLTCorner,
        alRTCorner,
        alLBCorner,
        alRBCorner,
        alCenter,
        alLeftCenter,
        alRightCenter,
        alTopCenter,
        alBottomCenter,
        kAlignmentCount
    };
    // Left and right alignment keep this distance from the screen edge.
    static constexpr std::int32_t kSideMargin = 30;

    Panel();
    ~Panel() override;

    // Clears the flags word, then releases what ImageContainer holds.
    void freeResource() override;
    void childScale(float& sx, float& sy) override;
    void childOffset(int& dx, int& dy) override;
    // Places the panel again for the new logical size, moving its subtree with it.
    void relayout(int width, int height) override;

    using ImageContainer::initFromIni;
    // Configures the panel from its INI file and places it.
    void initFromIni(const INIReader& ini) override;
    // Builds the panel's content; nothing here, menus give it its meaning.
    virtual void init();

    // Places the panel on the logical screen by `align` and the offsets.
    // Windows call it again after changing the panel's size.
    void applyAlignment();
    // Places the panel on a screen of the given size, as a logical-size
    // change does: the panel and all its descendants move by the difference.
    // True when the position changed.
    bool relayoutToScreen(int screenWidth, int screenHeight);

    // The alignment kind of an "Align" value: a number (C integer text,
    // kept even outside the table), else a kind's name in any case; an
    // unknown name is alNone.
    static std::int32_t parseAlignment(std::string_view text);

    std::int32_t align = alNone;  // kinds outside the table behave like alNone
    std::int32_t alignX = 0;      // added to the aligned position
    std::int32_t alignY = 0;
    std::int32_t designWidth = 0;  // the INI size, before scaling and fitting
    std::int32_t designHeight = 0;
    float scale = 1.0f;  // the "Scale" factor that was applied
    // The position alignment starts from: the INI position, or for a panel
    // placed by code its position at the first placement. Kinds that keep a
    // coordinate keep this one, so placing a panel twice never adds the
    // offsets twice.
    std::int32_t baseX = 0;
    std::int32_t baseY = 0;
    bool hasBase = false;

private:
    // Alignment, offsets and base position on a screen of the given size.
    void placeOnScreen(int screenWidth, int screenHeight);
    // "Scale": a valid factor resizes the panel, anything else keeps its size.
    void applyScale(float factor);
    // "FitToWindow": shrinks the panel to fit inside the screen margins.
    void fitToWindow(const INIReader& ini);
};
