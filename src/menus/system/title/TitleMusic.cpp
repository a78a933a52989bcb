/*
 * Starts the title music named by the active game profile. The name is expanded into candidate
 * files, tried in order, and each must be read within the size limit, decoded and played. A
 * failure at one step only moves on to the next candidate, and the first success ends the search.
 * An empty name or no usable candidate is logged, and the title carries on.
 */
#include "menus/system/title/Title.h"

#include "engine/Engine.h"
#include "platform/files/reading/WholeFileRead.h"
#include "platform/log/Log.h"
#include "platform/routing/MediaFileCandidates.h"
#include "resources/ResourceManager.h"
#include "resources/profile/GameProfile.h"

#include <cstdint>
#include <string>
#include <vector>

void Title::playTitleMusic()
{
    const std::string music = ResourceManager::instance().activeGameProfile().titleMusic;
    if (music.empty()) {
        logMessage("Title: title music is empty\n");
        return;
    }
    static const std::vector<std::string> kExtensions = {".mp3", ".ogg", ".wma", ".wav"};
    for (const std::string& candidate : mediaFileCandidates("music\\", music, kExtensions)) {
        FileBuffer bytes;
        std::int32_t size = 0;
        // A miss is logged by the file layer; an empty file is no music either.
        if (!File::readFileWithLimit(candidate, bytes, size, kMaxTitleMusicBytes) || !bytes || size <= 0)
            continue;
        if (!engine->loadMusic(bytes.get(), size)) {
            logMessage("Title: can not decode title music %s\n", candidate.c_str());
            continue;
        }
        // An empty handle means the decoded music did not start, so the loop goes on.
        if (!engine->playLoadedMusic().isNone()) {
            logMessage("Title: playing title music %s\n", candidate.c_str());
            return;
        }
        logMessage("Title: can not play title music %s\n", candidate.c_str());
    }
    logMessage("Title: can not load or play title music %s\n", music.c_str());
}
