#pragma once

#include "engine/core/Rect.h"
#include "platform/ini/INIReader.h"
#include "ui/components/text/CachedText.h"
#include "ui/element/Element.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class VideoPage;

// The title's team page: the pack's team text in a scrollable window with a
// close button, over an optional full-screen video. The page lays itself
// out for the logical screen (from the optional layout file
// "ini/ui/titleteam/titleteam.menu.ini"), draws text and button itself and
// fades them in over the first second. It runs as its own modal root and
// ends when closed or when its video ends; its run result holds kQuit after
// a quit.
//
// TitleTeam.cpp         construction, life cycle, input, scrolling
// TitleTeamLayout.cpp   the layout file, the layout for a screen size, the key checks
// TitleTeamDraw.cpp     the window, the lines, the hint and the button, faded in
// TitleTeamContent.cpp  Title::openTeamPage and the team text checks
// Main thread only.
class TitleTeam : public Element {
public:
    static constexpr const char* kLayoutMenu = "ini/ui/titleteam/titleteam.menu.ini";
    static constexpr const char* kScrollHint = "↑/↓ 或滚轮滚动";
    static constexpr const char* kCloseCaption = "返回";
    // The team text file is read whole up to this size.
    static constexpr std::int32_t kMaxTextBytes = 65536;
    static constexpr std::int64_t kNoDrag = -2;

    // The four layout parts, in the order of `layoutReaders`.
    enum LayoutPart : std::size_t { WindowPart = 0, BodyPart, HintPart, ClosePart, kLayoutPartCount };

    // `videoName`: a file under "video\" (empty for none); `text`: the page's text (empty for none).
    TitleTeam(std::string videoName, std::string text);
    ~TitleTeam() override;

    // The team text of the file's bytes as the page shows it: the byte-order
    // mark removed; empty (with its log line naming `path`) when the text
    // holds a NUL byte, is not well-formed UTF-8, or holds nothing above a blank.
    static std::string acceptTeamText(std::string bytes, std::string_view path);
    // The team text file read from the active pack's own root (at most
    // kMaxTextBytes) and accepted; empty, with its log line, when it fails.
    static std::string loadTeamText(const std::string& path);

    // ---- Element ----
    void freeResource() override;
    bool onEvent(AEvent& event) override;
    bool onHandleUIAction(UIAction action) override;
    bool onPointerCancel(std::int64_t pointerId) override;
    void onPointersReset() override;
    void drawOverlay() override;
    bool start() override;
    void exit() override;
    void update() override;
    void onChildClick(std::shared_ptr<Element> sender) override;

    // ---- Layout (TitleTeamLayout.cpp) ----
    void loadLayout();
    // Lays the page out for the logical size when it changed (text pages only).
    void computeLayout();
    // The [Init] integer key within [minimum, maximum], else `fallback`.
    static std::int32_t readIntKey(const INIReader& reader, std::string_view key, std::int32_t minimum,
                                   std::int32_t maximum, std::int32_t fallback);
    // The [Init] colour key (0xAARRGGBB) when its text is well formed, else `fallback`.
    static std::uint32_t readColorKey(const INIReader& reader, std::string_view key, std::uint32_t fallback);

    // ---- Input and scrolling ----
    // A press at (px, py): the close button closes, elsewhere a drag begins.
    void press(std::int64_t pointerId, int px, int py);
    void dragTo(int py);
    void endDrag();
    void scrollBy(std::int32_t delta);
    void close();

    // ---- Drawing (TitleTeamDraw.cpp) ----
    // The fade-in alphas at element time `ms`: the body and button's, the hint's.
    static std::uint8_t bodyAlphaAt(std::uint64_t ms);
    static std::uint8_t hintAlphaAt(std::uint64_t ms);

    std::string videoName;
    std::string teamText;
    std::shared_ptr<VideoPage> videoPage;
    std::vector<std::string> wrappedLines;
    std::vector<CachedText> lineCaches;
    CachedText hintCache;
    CachedText closeCache;
    std::array<INIReader, kLayoutPartCount> layoutReaders;
    std::int32_t layoutWidth = -1;  // the logical size of the last layout; -1 forces one
    std::int32_t layoutHeight = -1;
    Rect windowRect;  // screen coordinates
    Rect bodyRect;    // screen coordinates
    Rect closeRect;   // screen coordinates
    std::int32_t hintLeft = 0;  // relative to the window
    std::int32_t hintTop = 0;
    std::int32_t bodyFont = 22;
    std::int32_t bodyLineGap = 4;
    std::int32_t hintFont = 18;
    std::int32_t closeFont = 20;
    std::uint32_t windowColour = 0xF5080A0Eu;
    std::uint32_t bodyColour = 0xFFFFFFFFu;
    std::uint32_t hintColour = 0xFFFFFFFFu;
    std::uint32_t closeColour = 0xFFFFFFFFu;
    std::uint32_t closeBackground = 0xDC232B37u;
    std::int32_t firstLine = 0;
    std::int32_t visibleLines = 0;
    std::int64_t dragPointer = kNoDrag;
    std::int32_t dragStartY = 0;
    std::int32_t dragStartLine = 0;

private:
    std::int32_t lastFirstLine() const;
    bool hasText() const { return !teamText.empty(); }
};
