#pragma once

#include "engine/core/Rect.h"
#include "platform/ini/INIReader.h"

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

// Where the two notice overlays stand and how they look. A pack may give
// each a small menu file (the profile) naming a window file and a "text"
// Label file; the overlay reads them once and places itself from them after
// every logical-size change. Every value has a default, so a pack without
// them still shows the system notice as a band at the top centre and the
// script messages as a column of lines at the lower left.

namespace NoticeLayout {

inline constexpr std::int32_t kSystemNoticeMode = 0;
inline constexpr std::int32_t kScriptMessagesMode = 1;

inline constexpr const char* kSystemNoticeProfile = "ini/ui/systemnotice/systemnotice.menu.ini";
inline constexpr const char* kScriptMessagesProfile = "ini/ui/scriptmessages/scriptmessages.menu.ini";

inline constexpr std::int32_t kDefaultFontSize = 18;
inline constexpr std::int32_t kDefaultLineGap = 3;
inline constexpr std::int32_t kDefaultHorizontalInset = 14;
inline constexpr std::uint32_t kDefaultTextColor = 0xFFF4F4F4u;
inline constexpr std::uint32_t kDefaultBackgroundColor = 0xE8181B20u;
inline constexpr std::uint32_t kDefaultTopBorderColor = 0xFF9AA2AEu;
inline constexpr std::uint32_t kDefaultBottomBorderColor = 0xFF525862u;
// The script message log holds at most this many lines.
inline constexpr std::int32_t kMaxScriptLines = 15;

// The profile's two documents; empty when the pack has none.
struct Files {
    INIReader window;
    INIReader text;
};

// What the overlay draws with, for one screen size.
struct Values {
    std::int32_t fontSize = kDefaultFontSize;
    std::int32_t lineGap = kDefaultLineGap;
    std::int32_t horizontalInset = kDefaultHorizontalInset;
    std::uint32_t textColor = kDefaultTextColor;
    std::uint32_t backgroundColor = kDefaultBackgroundColor;
    std::uint32_t topBorderColor = kDefaultTopBorderColor;
    std::uint32_t bottomBorderColor = kDefaultBottomBorderColor;
    Rect area;
};

// Reads a resource into a document; a missing file gives an empty one.
using DocumentLoader = std::function<INIReader(std::string_view resourcePath)>;

const char* profilePath(std::int32_t mode);

// The window and text documents a profile names. `pathForLog` only goes
// into the log line of a "text" component that is not the first Label of
// that name.
Files readProfile(const INIReader& profile, std::string_view pathForLog, const DocumentLoader& load);
// The mode's profile from the active pack; nothing (and no log) without one.
Files loadProfile(std::int32_t mode);

// The rectangle a W x H screen gives the mode without a window file.
Rect defaultArea(std::int32_t mode, int screenWidth, int screenHeight, std::int32_t fontSize, std::int32_t lineGap);

// Everything for a W x H screen: the text values, the colours, and the area
// as a panel places it from the window file's Left, Top, Width, Height,
// Align, AlignX and AlignY (each out-of-range or unclean value its default).
Values compute(std::int32_t mode, const INIReader& window, const INIReader& text, int screenWidth, int screenHeight);

}  // namespace NoticeLayout
