#pragma once

// The notice overlays in the menu world: the real overlays (the menu world
// keeps recording doubles of them otherwise), a temporary pack with profiles
// that a test writes, and the pictures the overlays draw.
#include "MenuPackFixture.h"
#include "MenuWorld.h"
#include "RenderedPicture.h"

#include "menus/hud/notices/NoticeLayout.h"
#include "menus/hud/notices/SystemNotice.h"
#include "platform/ini/INIReader.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace NoticeTest {

using TestSupport::MenuWorld;
using TestSupport::Picture;
using IniKeys = std::vector<std::pair<std::string, std::string>>;

// A document with these [Init] values stored as given (untrimmed).
inline INIReader initDocument(const IniKeys& keys)
{
    INIReader document;
    for (const auto& [key, value] : keys)
        document.setString("Init", key, value);
    return document;
}

inline MenuWorld::Options realNotices(bool createMenus = true)
{
    MenuWorld::Options options{.adjust = [](MenuController::WindowFactories& factories) {
        factories.systemNotice = &SystemNotice::createDefault;
    }};
    options.createMenus = createMenus;
    return options;
}

// The mode's profile in the pack: a window file and a "text" Label file
// with these [Init] keys.
inline void writeProfile(const MenuTest::MenuPack& pack, std::int32_t mode, const IniKeys& window,
                         const IniKeys& text)
{
    const std::string folder =
        mode == NoticeLayout::kScriptMessagesMode ? "ini\\ui\\scriptmessages\\" : "ini\\ui\\systemnotice\\";
    pack.writeIni(NoticeLayout::profilePath(mode),
                  {{"menu", {{"name", "notice"}, {"window", folder + "window.ini"}}},
                   MenuTest::menuComponent(1, "Label", "text", folder + "text.ini")});
    pack.writeInit(folder + "window.ini", window);
    pack.writeInit(folder + "text.ini", text);
}

// The sample font as the temporary collection's engine font.
inline void giveEngineFont(const MenuTest::MenuPack& pack)
{
    std::ifstream font(VESKARA_SAMPLE_FONT, std::ios::binary);
    const std::string bytes{std::istreambuf_iterator<char>(font), std::istreambuf_iterator<char>()};
    ASSERT_FALSE(bytes.empty());
    pack.folder.writeFile("engine/font/font.ttf", bytes);
}

// The overlay's draw alone, onto black.
inline Picture drawAlone(Engine& engine, SystemNotice& notice)
{
    return TestSupport::renderPicture(engine, [&notice] { notice.draw(); });
}

// The smallest rectangle holding every pixel of `area` whose colour (RGB)
// is not `background`; nothing when there is none.
inline std::optional<Rect> inkBounds(const Picture& picture, const Rect& area, std::uint32_t background = 0)
{
    int left = area.x + area.w;
    int top = area.y + area.h;
    int right = area.x - 1;
    int bottom = area.y - 1;
    for (int y = area.y; y < area.y + area.h; ++y) {
        for (int x = area.x; x < area.x + area.w; ++x) {
            if (picture.rgb(x, y) == background || picture.at(x, y) == 0xDEADBEEFu)
                continue;
            left = std::min(left, x);
            right = std::max(right, x);
            top = std::min(top, y);
            bottom = std::max(bottom, y);
        }
    }
    if (right < left)
        return std::nullopt;
    return Rect{left, top, right - left + 1, bottom - top + 1};
}

// How often `part` stands in `text` (log lines carry a time in front).
inline int countOf(const std::string& text, const std::string& part)
{
    int count = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size()))
        ++count;
    return count;
}

inline Rect areaOf(const SystemNotice& notice)
{
    return {notice.areaX, notice.areaY, notice.areaWidth, notice.areaHeight};
}

inline Rect rectOf(const Element& element)
{
    return {element.x, element.y, element.w, element.h};
}

}  // namespace NoticeTest
