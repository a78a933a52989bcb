// The title's team action: the team text and video of the active pack,
// checked, and the team page run over them between the title's fade and
// its music.
#include "menus/system/title/Title.h"
#include "menus/system/title/TitleTeam.h"

#include "platform/files/reading/WholeFileRead.h"
#include "platform/log/Log.h"
#include "platform/routing/ResourceExistence.h"
#include "platform/routing/ResourcePath.h"
#include "resources/ResourceManager.h"
#include "resources/profile/GameProfile.h"

#include <algorithm>
#include <memory>
#include <string>

namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

}  // namespace

std::string TitleTeam::loadTeamText(const std::string& path)
{
    FileBuffer buffer;
    std::int32_t size = 0;
    // The active pack's own root only: the team page names this pack's authors.
    if (!File::readActivePackFileWithLimit(path, buffer, size, kMaxTextBytes) || size < 0) {
        logMessage("Title: can not load local team info %s\n", path.c_str());
        return {};
    }
    return acceptTeamText(std::string(buffer ? buffer.get() : "", static_cast<std::size_t>(size)), path);
}

std::string TitleTeam::acceptTeamText(std::string bytes, std::string_view path)
{
    const std::string named(path);
    if (bytes.size() > 2 && std::string_view(bytes).starts_with(kByteOrderMark))
        bytes.erase(0, kByteOrderMark.size());
    // The standard's well-formed UTF-8, and no NUL byte, which would cut the text short.
    if (bytes.find('\0') != std::string::npos || !isValidUtf8(bytes)) {
        logMessage("Title: team info is not valid UTF-8: %s\n", named.c_str());
        return {};
    }
    if (std::all_of(bytes.begin(), bytes.end(), [](char c) { return static_cast<unsigned char>(c) <= 0x20; })) {
        logMessage("Title: team info is empty: %s\n", named.c_str());
        return {};
    }
    return bytes;
}

void Title::openTeamPage()
{
    const GameProfile& profile = ResourceManager::instance().activeGameProfile();
    std::string text;
    if (!profile.teamInfoFile.empty())
        text = TitleTeam::loadTeamText(profile.teamInfoFile);
    std::string video = profile.titleTeamVideo;
    if (!video.empty()) {
        const std::string path = "video\\" + video;
        if (!File::existsInActivePack(path)) {
            logMessage("Title: local team video is unavailable: %s\n", path.c_str());
            video.clear();
        }
    }
    if (text.empty() && video.empty()) {
        logMessage("Title: no local team content configured\n");
        return;
    }
    leaveForScene();
    std::uint32_t result = 0;
    {
        const auto page = std::make_shared<TitleTeam>(std::move(video), std::move(text));
        result = page->run();
    }
    returnFromScene(result);
}
