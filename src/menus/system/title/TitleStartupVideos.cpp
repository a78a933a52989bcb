#include "menus/system/title/Title.h"

#include "menus/system/scenes/VideoPage.h"
#include "platform/log/Log.h"
#include "resources/ResourceManager.h"
#include "resources/profile/GameProfile.h"
#include "ui/element/ElementFlags.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

void Title::enter()
{
    if (skipStartupVideos)
        logMessage("Title: startup videos skipped by launch argument\n");
    else if (!playStartupVideos())
        return;  // a quit: no music, no focus
    playTitleMusic();
    focusScope.restoreFocus();
}

bool Title::playStartupVideos()
{
    // A copy: the list must not change under the nested loops.
    const std::vector<std::string> videos = ResourceManager::instance().activeGameProfile().startupVideos;
    const bool newYear = isNewYearSeasonAt(currentTime());
    const std::string_view prefix = kNewYearVideoPrefix;
    for (const std::string& entry : videos) {
        if (entry.empty())
            continue;
        std::string file = entry;
        // Only the exact lower-case prefix marks a seasonal video; any other
        // spelling stays part of the name, which the file layer refuses.
        if (entry.starts_with(prefix)) {
            file = entry.substr(prefix.size());
            if (file.empty() || !newYear) {
                logMessage("Title: skip conditional startup video %s\n", entry.c_str());
                continue;
            }
        }
        std::uint32_t result = 0;
        {
            const auto page = std::make_shared<VideoPage>("video\\" + file);
            result = page->run();
        }
        // A video that cannot be opened ends at once; only a quit matters here.
        if (result & ElementFlags::kQuit) {
            quit();
            return false;
        }
    }
    return true;
}
