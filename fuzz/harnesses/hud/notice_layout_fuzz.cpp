// fuzz-links: veskara_game
// The notice overlays' layout profiles over arbitrary documents and screen
// sizes. Input: the screen width and height (32-bit little-endian words),
// then up to three texts separated by "\n=====\n": the profile, the window
// file and the text file. The profile's "window" path reads the second
// text; every other path it names reads the third.
//
// Whatever the files say: the text values stay in their ranges (the line
// gap is 3 for the system notice), an area not stretched over the screen
// by "alClient" is at least one pixel each way, a pack without a window
// file gets the default rectangle, and an overlay laid out from the same
// documents takes the same area as its element rectangle.
#include "FuzzSupport.h"

#include "menus/hud/notices/NoticeLayout.h"
#include "menus/hud/notices/SystemNotice.h"
#include "platform/ini/INIReader.h"
#include "ui/components/containers/Panel.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace {

SystemNotice& overlay(std::int32_t mode)
{
    static const std::shared_ptr<SystemNotice> band = std::make_shared<SystemNotice>(NoticeLayout::kSystemNoticeMode);
    static const std::shared_ptr<SystemNotice> log = std::make_shared<SystemNotice>(NoticeLayout::kScriptMessagesMode);
    return mode == NoticeLayout::kScriptMessagesMode ? *log : *band;
}

INIReader document(std::string_view text)
{
    return INIReader::fromText(std::string(text).c_str());
}

void checkMode(std::int32_t mode, const NoticeLayout::Files& files, int width, int height)
{
    const NoticeLayout::Values values = NoticeLayout::compute(mode, files.window, files.text, width, height);
    FUZZ_REQUIRE(values.fontSize >= 1 && values.fontSize <= 256);
    FUZZ_REQUIRE(values.lineGap >= 0 && values.lineGap <= 1024);
    FUZZ_REQUIRE(mode == NoticeLayout::kScriptMessagesMode || values.lineGap == NoticeLayout::kDefaultLineGap);
    FUZZ_REQUIRE(values.horizontalInset >= 0 && values.horizontalInset <= 100000);

    const std::int32_t align = Panel::parseAlignment(files.window.getString("Init", "Align", "alNone"));
    if (align == Panel::alClient) {
        FUZZ_REQUIRE(values.area.w == width && values.area.h == height);
    } else {
        FUZZ_REQUIRE(values.area.w >= 1 && values.area.h >= 1);
    }
    if (!files.window.hasSection("Init"))
        FUZZ_REQUIRE(values.area ==
                     NoticeLayout::defaultArea(mode, width, height, values.fontSize, values.lineGap));

    SystemNotice& notice = overlay(mode);
    notice.windowLayout = files.window;
    notice.textLayout = files.text;
    notice.applyLayout(width, height);
    const Rect area{notice.areaX, notice.areaY, notice.areaWidth, notice.areaHeight};
    FUZZ_REQUIRE(area == values.area);
    FUZZ_REQUIRE((Rect{notice.x, notice.y, notice.w, notice.h}) == area);
    FUZZ_REQUIRE(notice.fontSize == values.fontSize && notice.lineGap == values.lineGap);
    FUZZ_REQUIRE(notice.textColor == values.textColor && notice.backgroundColor == values.backgroundColor);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    Fuzz::Reader reader(data, size);
    const int width = static_cast<std::int32_t>(reader.takeWord());
    const int height = static_cast<std::int32_t>(reader.takeWord());
    const std::vector<std::string_view> pieces =
        Fuzz::splitPieces(Fuzz::asText(reader.rest(), reader.restSize()), "\n=====\n", 3);
    const auto piece = [&pieces](std::size_t index) {
        return index < pieces.size() ? pieces[index] : std::string_view();
    };

    const INIReader profile = document(piece(0));
    const std::string windowPath = profile.getString("menu", "window", "");
    const NoticeLayout::Files files =
        NoticeLayout::readProfile(profile, "fuzz.menu.ini", [&](std::string_view path) {
            return document(path == windowPath ? piece(1) : piece(2));
        });
    checkMode(NoticeLayout::kSystemNoticeMode, files, width, height);
    checkMode(NoticeLayout::kScriptMessagesMode, files, width, height);
    return 0;
}
