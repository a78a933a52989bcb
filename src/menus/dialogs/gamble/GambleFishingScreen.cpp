// Fishing's own screen: the 796 x 569 design fitted to the logical screen,
// its pictures and looping movies, the fish by the state of the catch, the
// strength gauge and the five buttons.
#include "menus/dialogs/gamble/GambleMenu.h"

#include "engine/Engine.h"
#include "menus/dialogs/gamble/profiles/FishGaugeSector.h"
#include "ui/components/buttons/Button.h"

#include <SDL3/SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace {

// FishDisplayProfile::kPictureKeys.
enum FishPictureIndex : std::size_t {
    // The order must match the key list, because the drawing code uses these values as indexes
    // into fishPictures.
    kFishFrame,
    kFishBackground,
    kFishForeground,
    kFishProgressBack,
    kFishProgressFill,
    kFishCastPicture,
    kFishPullPicture,
    kFishStrugglePicture,
    kFishLifeOn,
    kFishLifeDown,
};

// FishDisplayProfile::kMovieSections.
enum FishMovieIndex : std::size_t {
    kMovieGetFish,
    kMovieSb01,
    kMoviePb,
    kMovieQt,
    kMovieSb02,
    kMovieSy,
    kMovieSh,
    kMovieYq,
    kMovieFish,
};

// Which entry of fishTexts holds which text.
enum FishTextSlot : std::size_t { kFishTitleText, kFishCloseText, kFishStatusText };

constexpr std::int32_t kFishTouchSide = 44;
constexpr Rect kFishActionArea{670, 330, 55, 51};  // cast, pull and struggle share it
constexpr Rect kFishLiftArea{652, 311, 92, 89};
constexpr Rect kFishGaugeArea{288, 182, 227, 218};
constexpr Rect kFishSceneArea{5, 29, 786, 534};
// The fish's own clock: a frame every 125 ms.
constexpr std::int64_t kFishFrameMs = 125;

constexpr std::uint32_t kFishTitleColour = 0xFFF1E2C0u;
constexpr std::uint32_t kFishWhite = 0xFFFFFFFFu;

// Place and visibility are set together, so a hidden button still moves with the screen and is in
// the right spot when it next shows.
void placeFishButton(const std::shared_ptr<Button>& button, const Rect& rect, bool shown)
{
    if (!button)
        return;
    button->x = rect.x;
    button->y = rect.y;
    button->w = rect.w;
    button->h = rect.h;
    button->visible = shown ? 1 : 0;
}

// A rectangle grows to the right and downwards, since its corner stays put. At half scale the 55 x
// 51 action area maps to roughly 27 x 25 and becomes 44 x 44.
Rect atLeastTouchSize(Rect rect)
{
    rect.w = std::max(rect.w, kFishTouchSide);
    rect.h = std::max(rect.h, kFishTouchSide);
    return rect;
}

// The frame of a movie looping since `clock`; 0 before it.
std::int64_t loopingFrame(const FishMovie& movie, std::uint64_t now, std::uint64_t clock)
{
    // Leaving here on a zero or negative interval or frame count protects the division and the
    // modulo below, where a negative value would turn into a huge unsigned one.
    if (now < clock || movie.interval <= 0 || movie.frames <= 0)
        return 0;
    // With an interval of 100 and 8 frames, 950 ms gives step 9, and 9 % 8 is frame 1.
    return static_cast<std::int64_t>(((now - clock) / static_cast<std::uint64_t>(movie.interval)) %
                                     static_cast<std::uint64_t>(movie.frames));
}

// The fish's frame for the state of the catch.
std::int64_t fishFrame(const FishingState& fishing, std::uint64_t now, std::uint64_t start)
{
    // Time is counted from the start of the current state, so each catch phase begins at its own
    // first frame. Only the idle loop runs on the screen's start time instead.
    const std::int64_t t = fishing.stateElapsedMs();
    switch (fishing.state()) {
    case FishingState::Idle: {
        // Idle loops over frames 1 to 7: after 1000 ms the step is 8, 8 % 7 is 1, and the frame is
        // 2.
        const std::uint64_t since = now < start ? 0 : now - start;
        return static_cast<std::int64_t>((since / kFishFrameMs) % 7) + 1;
    }
    case FishingState::Casting:
        // The cast plays frames 8 to 17 once, as 1249 / 125 is 9, and then holds 18 until the
        // state changes.
        return t > 1249 ? 18 : t / kFishFrameMs + 8;
    case FishingState::Waiting:
        // Waiting loops over 19 to 26. Biting starts on 26 as well and moves to 27 after 125 ms,
        // and the hooked loop takes 28 to 32.
        return (t / kFishFrameMs) % 8 + 19;
    case FishingState::Biting:
        return t > 124 ? 27 : 26;
    default:  // hooked or struggling
        return (t / kFishFrameMs) % 5 + 28;
    }
}

}  // namespace

void GambleMenu::layoutFishing()
{
    if (!fitDesignToScreen(fishProfileLoaded, FishDisplayProfile::kDesignWidth, FishDisplayProfile::kDesignHeight,
                           fishFit, fishScale))
        return;

    // Cast, pull and struggle get the same rectangle, so the state tests below decide which of
    // them can be pressed there.
    const Rect action = atLeastTouchSize(mapFishRect(kFishActionArea));
    placeFishButton(fishCastButton, action, fishing.isIdle());
    placeFishButton(fishPullButton, action, fishing.isPullAllowed());
    placeFishButton(fishStruggleButton, action, fishing.isStruggling());
    placeFishButton(fishLiftButton, atLeastTouchSize(mapFishRect(kFishLiftArea)), fishing.canLift());
    // Sets the leave button flush with the frame's right edge: origin 100 and width 796 give 896 -
    // 44 = 852. Its size is not scaled, so it stays large enough to touch on a small screen.
    const std::int64_t leaveX = std::int64_t{fishFit.originX} + fishFit.width - kFishTouchSide;
    placeFishButton(fishLeaveButton,
                    {static_cast<int>(std::max<std::int64_t>(leaveX, INT32_MIN)), fishFit.originY, kFishTouchSide,
                     kFishTouchSide},
                    true);
}

Rect GambleMenu::mapFishRect(const Rect& design) const
{
    return fishFit.map(design);
}

// Draws one cell of a sheet whose frames run left to right, then down. A frame past the end shows
// the last one, so a movie with fewer frames than fishFrame asks for stands still instead of
// reading outside the sheet.
void GambleMenu::drawFishingMovie(const FishMovie& movie, std::int64_t frame)
{
    if (!movie.image || !engine || movie.frames <= 0 || movie.columns <= 0)
        return;
    const std::int64_t index = std::clamp<std::int64_t>(frame, 0, movie.frames - 1);
    // With 5 columns, frame 7 lies in column 2 of row 1; cells of 100 x 80 put its source corner
    // at 200, 80.
    const Rect source{static_cast<int>((index % movie.columns) * movie.cellWidth),
                      static_cast<int>((index / movie.columns) * movie.cellHeight), movie.cellWidth,
                      movie.cellHeight};
    const Rect target = mapFishRect({movie.left, movie.top, movie.width, movie.height});
    engine->renderCopyRect(movie.image, &source, &target);
}

// Draws the gauge's back whole, then the part of the fill that matches the fish's strength, cut
// out as triangles. At a strength of 0 or less only the back is seen.
void GambleMenu::drawFishingGauge()
{
    const auto& back = fishPictures[kFishProgressBack];
    const auto& fill = fishPictures[kFishProgressFill];
    if (back) {
        const Rect target = mapFishRect(kFishGaugeArea);
        engine->renderCopyRect(back, nullptr, &target);
    }
    const std::int32_t strength = fishing.fishStrength();
    if (!fill || strength <= 0)
        return;
    const double width = kFishGaugeArea.w;
    const double height = kFishGaugeArea.h;
    const std::vector<FishGaugePoint> outline = fishGaugeOutline(strength, width, height);

    // Position and texture coordinate come from the same point, so the fill is uncovered in place
    // and not squeezed. A point at x 113.5 of 227 samples the middle of the picture and lands at
    // originX + (288 + 113.5) * scale. Positions stay fractional, which keeps the sector's edge
    // smooth as it moves.
    const auto vertexAt = [this, width, height](FishGaugePoint point) {
        SDL_Vertex vertex{};
        vertex.position.x = static_cast<float>(fishFit.originX + (kFishGaugeArea.x + point.x) * fishFit.scale);
        vertex.position.y = static_cast<float>(fishFit.originY + (kFishGaugeArea.y + point.y) * fishFit.scale);
        vertex.color = {1.0f, 1.0f, 1.0f, 1.0f};
        vertex.tex_coord = {static_cast<float>(point.x / width), static_cast<float>(point.y / height)};
        return vertex;
    };
    // Vertex 0 is the gauge's centre and the outline follows in order. Each triangle joins the
    // centre to two neighbouring points, so 4 outline points give 0-1-2, 0-2-3 and 0-3-4. The last
    // point is not joined back to the first, and fewer than two points give no triangle.
    std::vector<SDL_Vertex> vertices{vertexAt({width / 2.0, height / 2.0})};
    for (const FishGaugePoint point : outline)
        vertices.push_back(vertexAt(point));
    std::vector<int> indices;
    for (int i = 1; i + 1 < static_cast<int>(vertices.size()); ++i)
        indices.insert(indices.end(), {0, i, i + 1});
    engine->renderGeometry(fill, vertices, indices);
}

void GambleMenu::drawFishing()
{
    // Needed before any drawing, since it renews fishFit and fishScale and sets the buttons to the
    // current state.
    layoutFishing();
    if (!fishProfileLoaded || !engine)
        return;
    const std::uint64_t now = time();

    const auto drawPicture = [this](std::size_t index, const Rect& design) {
        if (!fishPictures[index])
            return;
        const Rect target = mapFishRect(design);
        engine->renderCopyRect(fishPictures[index], nullptr, &target);
    };
    drawPicture(kFishFrame, {0, 0, FishDisplayProfile::kDesignWidth, FishDisplayProfile::kDesignHeight});
    drawPicture(kFishBackground, kFishSceneArea);
    drawPicture(kFishForeground, kFishSceneArea);

    // Movies are drawn in layers, so the order of these groups matters. They share fishStartMs as
    // their clock and stay in step with it from frame to frame.
    for (const std::size_t movie : {kMovieSb01, kMoviePb, kMovieQt, kMovieSb02})
        drawFishingMovie(fishMovies[movie], loopingFrame(fishMovies[movie], now, fishStartMs));
    // This one counts from floatLandedAtMs, which applyFishingEvents sets on landing, so it begins
    // at its first frame with every cast.
    if (fishing.floatLanded())
        drawFishingMovie(fishMovies[kMovieSy], loopingFrame(fishMovies[kMovieSy], now, floatLandedAtMs));
    for (const std::size_t movie : {kMovieSh, kMovieYq})
        drawFishingMovie(fishMovies[movie], loopingFrame(fishMovies[movie], now, fishStartMs));
    drawFishingMovie(fishMovies[kMovieFish], fishFrame(fishing, now, fishStartMs));

    if (fishing.isHooked()) {
        drawFishingGauge();
        // Each pull made in a struggle turns one of the three marks, from the left: after one pull
        // the mark at x 307 is down and those at 354 and 401 are still on.
        for (std::int32_t i = 0; i < 3; ++i)
            drawPicture(i < fishing.strugglePulls() ? kFishLifeDown : kFishLifeOn, {307 + 47 * i, 402, 28, 28});
    }
    // These tests are the same as those in layoutFishing, so a picture appears just when its
    // button is active. Change both together.
    if (fishing.isIdle())
        drawPicture(kFishCastPicture, kFishActionArea);
    if (fishing.isPullAllowed())
        drawPicture(kFishPullPicture, kFishActionArea);
    if (fishing.isStruggling())
        drawPicture(kFishStrugglePicture, kFishActionArea);
    if (fishing.canLift())
        drawFishingMovie(fishMovies[kMovieGetFish], loopingFrame(fishMovies[kMovieGetFish], now, fishStartMs));

    const std::int32_t titleSize = std::max(12, roundToInt32(18.0 * fishScale));
    // Centres two characters of titleSize each, so half the title's width is one titleSize.
    const std::int64_t titleX = std::int64_t{fishFit.originX} + fishFit.width / 2 - titleSize;
    const std::int64_t titleY =
        std::int64_t{fishFit.originY} + std::max<std::int64_t>(roundToInt32(std::trunc(4.0 * fishScale)), 2);
    fishTexts[kFishTitleText].draw(engine, "钓鱼", static_cast<int>(std::clamp<std::int64_t>(titleX, INT32_MIN, INT32_MAX)),
                                   static_cast<int>(std::clamp<std::int64_t>(titleY, INT32_MIN, INT32_MAX)), titleSize,
                                   kFishTitleColour);
    fishTexts[kFishCloseText].draw(engine, "×", fishFit.mapX(777), fishFit.mapY(3), titleSize, kFishWhite);

    // Asked for anew in each frame, so a timed message gives way to the state's text without any
    // event. The text size does not fall below 11: at half scale 16 would give 8, and 11 is used.
    const std::string status = fishingStatusLine();
    if (status.empty())
        fishTexts[kFishStatusText].clear();
    else
        fishTexts[kFishStatusText].draw(engine, status, fishFit.mapX(8), fishFit.mapY(414),
                                        std::max(11, roundToInt32(16.0 * fishScale)), kFishWhite);
}
