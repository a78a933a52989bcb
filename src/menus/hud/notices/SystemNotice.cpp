/*
 * Runs a timed text overlay from its construction to the drawing of each frame, either as one
 * framed notice or as a log of lines. push stores text with its start time, update lets it run
 * out, and draw copies the finished text image to the screen. Changes of text or layout go through
 * renderText, which replaces that image. The layout documents are read once, and applyLayout works
 * from them again for each new screen size.
 */
#include "menus/hud/notices/SystemNotice.h"

#include "engine/Engine.h"
#include "engine/text/FontSelection.h"
#include "platform/config/Config.h"
#include "platform/log/Log.h"

#include <algorithm>
#include <utility>

std::shared_ptr<SystemNotice> SystemNotice::createDefault(std::int32_t mode)
{
    return std::make_shared<SystemNotice>(mode);
}

SystemNotice::SystemNotice(std::int32_t mode) : mode_(mode)
{
    name = mode == NoticeLayout::kScriptMessagesMode ? "ScriptMessages" : "SystemNotice";
    visible = 0;
    hitTestable = 0;
    enabled = 0;
    setPriority(0);

    SelectedFontData fonts = loadSelectedFontData(Config::settings().font, true);
    fontData = std::move(fonts.primary);
    fontDataSize = fonts.primarySize;
    fallbackFontData = std::move(fonts.fallback);
    fallbackFontDataSize = fonts.fallbackSize;
    if (!hasFont())
        logMessage("SystemNotice: resource and engine fonts are unavailable\n");

    // The documents must be read before applyLayout, which computes from them. Without an engine
    // the layout is made for a 0 x 0 screen until relayout brings a real size.
    loadLayoutProfile();
    int width = 0;
    int height = 0;
    if (engine)
        engine->getLogicalSize(width, height);
    applyLayout(width, height);
}

SystemNotice::~SystemNotice() = default;

std::int32_t SystemNotice::mode() const
{
    return mode_;
}

// The fallback font is not required; only the primary bytes decide whether text can be rendered.
bool SystemNotice::hasFont() const
{
    return fontData && fontDataSize > 0;
}

void SystemNotice::push(const std::string& newText, std::uint64_t durationMs)
{
    if (mode_ != NoticeLayout::kScriptMessagesMode) {
        text = newText;
        duration = durationMs;
        shownAt = time();
        active = true;
        visible = 1;
        renderText();
        return;
    }
    // Expired lines go first, so that a full log does not give up a live line while a dead one
    // still takes a place.
    expireLines();
    if (lines.size() >= static_cast<std::size_t>(NoticeLayout::kMaxScriptLines))
        lines.erase(lines.begin());
    lines.push_back({newText, time(), durationMs});
    rebuildText();
}

void SystemNotice::clear()
{
    active = false;
    visible = 0;
    text.clear();
    lines.clear();
    textImage.reset();
}

void SystemNotice::update()
{
    if (mode_ == NoticeLayout::kScriptMessagesMode) {
        expireLines();
        return;
    }
    // Unsigned: a clock that went back below the start hides the notice.
    if (active && time() - shownAt > duration) {
        // The comparison is strict: a notice shown at 1000 for 7000 ms is still there at 8000 and
        // goes at 8001. Its text and image stay until the next push or clear.
        active = false;
        visible = 0;
    }
}

void SystemNotice::expireLines()
{
    const std::uint64_t now = time();
    const std::size_t before = lines.size();
    std::erase_if(lines, [now](NoticeLine& line) {
        // A clock that restarted below the start counts from now.
        if (now < line.shownAt)
            line.shownAt = now;
        // Unlike the notice, a line goes as soon as its duration is reached, so a duration of 0
        // removes it at the next check.
        return now - line.shownAt >= line.duration;
    });
    // Rebuilding only when a line went keeps update from rendering the text on each call.
    if (lines.size() != before)
        rebuildText();
}

// The joined text tells renderText whether there is anything to draw; the image itself is wrapped
// from the separate lines.
void SystemNotice::rebuildText()
{
    text.clear();
    for (const NoticeLine& line : lines) {
        if (!text.empty())
            text += '\n';
        text += line.text;
    }
    active = !lines.empty();
    visible = active ? 1 : 0;
    renderText();
}

void SystemNotice::relayout(int width, int height)
{
    applyLayout(width, height);
}

void SystemNotice::loadLayoutProfile()
{
    NoticeLayout::Files files = NoticeLayout::loadProfile(mode_);
    windowLayout = std::move(files.window);
    textLayout = std::move(files.text);
}

void SystemNotice::applyLayout(int width, int height)
{
    const NoticeLayout::Values values = NoticeLayout::compute(mode_, windowLayout, textLayout, width, height);
    fontSize = values.fontSize;
    lineGap = values.lineGap;
    horizontalInset = values.horizontalInset;
    textColor = values.textColor;
    backgroundColor = values.backgroundColor;
    topBorderColor = values.topBorderColor;
    bottomBorderColor = values.bottomBorderColor;
    areaX = x = values.area.x;
    areaY = y = values.area.y;
    areaWidth = w = values.area.w;
    areaHeight = h = values.area.h;
    // Must come last, since the wrap width, font size and colours are taken from the fields set
    // above.
    renderText();
}

void SystemNotice::draw()
{
    if (!engine)
        return;
    if (mode_ != NoticeLayout::kScriptMessagesMode) {
        // Colours are packed as 0xAARRGGBB: 0xE8181B20 is alpha E8, red 18, green 1B and blue 20.
        const auto fill = [this](int top, int height, std::uint32_t colour) {
            engine->fillRect(x, top, w, height, static_cast<std::uint8_t>(colour >> 16),
                             static_cast<std::uint8_t>(colour >> 8), static_cast<std::uint8_t>(colour),
                             static_cast<std::uint8_t>(colour >> 24));
        };
        // The background goes first so that the one-pixel borders lie on top of it. With y = 20
        // and h = 72 the lower border is row 91.
        fill(y, h, backgroundColor);
        fill(y, 1, topBorderColor);
        fill(static_cast<int>(std::int64_t{y} + h - 1), 1, bottomBorderColor);
    }
    // Tries again on each frame while there is no image. If that fails too, the band is still
    // drawn, without text.
    if (!textImage)
        renderText();
    int imageWidth = 0;
    int imageHeight = 0;
    if (!textImage || !engine->getImageSize(textImage, imageWidth, imageHeight))
        return;
    if (mode_ == NoticeLayout::kScriptMessagesMode) {
        // Aligned to the bottom edge, so the newest line keeps its place as the log grows: y =
        // 295, h = 315 and an image 63 high give 547.
        engine->renderCopy(textImage, x, static_cast<int>(std::int64_t{y} + h - imageHeight));
        return;
    }
    engine->renderCopy(textImage, static_cast<int>(x + (std::int64_t{w} - imageWidth) / 2),
                       static_cast<int>(y + (std::int64_t{h} - imageHeight) / 2));
}
