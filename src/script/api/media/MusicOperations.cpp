// The background music of the scripts, by name.
#include "script/api/ScriptAPI.h"

#include "engine/Engine.h"
#include "platform/files/reading/WholeFileRead.h"
#include "platform/log/Log.h"
#include "platform/routing/MediaFileCandidates.h"
#include "world/LiveWorld.h"
#include "world/global/Global.h"

#include <algorithm>
#include <cctype>
#include <string>
#include <vector>

namespace MusicOperations {

bool isWavExtension(const std::string& extension)
{
    return extension.size() == 3 && std::tolower(static_cast<unsigned char>(extension[0])) == 'w'
           && std::tolower(static_cast<unsigned char>(extension[1])) == 'a'
           && std::tolower(static_cast<unsigned char>(extension[2])) == 'v';
}

// Reads a music file whole; false when it is missing, unreadable, empty or
// above the limit.
bool readMusicFile(const std::string& requested, FileBuffer& bytes, std::int32_t& size)
{
    static const std::vector<std::string> kExtensions = {".mp3", ".ogg", ".wma", ".wav"};
    const std::string path = findMediaFile("music\\", requested, kExtensions);
    return File::readFileWithLimit(path, bytes, size, ScriptAPI::kMaxMediaFileBytes) && size > 0;
}

}  // namespace MusicOperations

std::string ScriptAPI::requestedMusicName(const std::string& name, bool useWav)
{
    if (useWav)
        return name;
    std::string path = name;
    std::replace(path.begin(), path.end(), '\\', '/');
    const std::size_t slash = path.rfind('/');
    const std::size_t fileStart = slash == std::string::npos ? 0 : slash + 1;
    const std::size_t dot = path.rfind('.');
    const bool hasExtension = dot != std::string::npos && dot >= fileStart;
    if (hasExtension && !MusicOperations::isWavExtension(path.substr(dot + 1)))
        return name;
    const std::size_t stemEnd = hasExtension ? dot : path.size();
    return path.substr(0, fileStart) + path.substr(fileStart, stemEnd - fileStart) + ".mp3";
}

void ScriptAPI::playMusic(const std::string& name)
{
    if (name.empty()) {
        stopMusic();
        return;
    }
    Global* global = game_->global();
    const std::string requested = requestedMusicName(name, global && global->useWavAudio);
    if (global)
        global->musicFile = requested;
    logMessage("play bgm %s\n", requested.c_str());
    // The same track keeps playing where it is.
    if (requested == game_->playingMusic())
        return;
    engine_->stopMusic();
    game_->setPlayingMusic(requested);
    FileBuffer bytes;
    std::int32_t size = 0;
    // A miss keeps both names: asking for the same music again reads nothing.
    if (!MusicOperations::readMusicFile(requested, bytes, size))
        return;
    if (engine_->loadMusic(bytes.get(), size))
        engine_->playLoadedMusic();
}

void ScriptAPI::stopMusic()
{
    engine_->stopMusic();
    if (Global* global = game_->global())
        global->musicFile.clear();
    game_->setPlayingMusic({});
}

void ScriptAPI::playRandomMusic(const std::string& first, const std::string& second, const std::string& third)
{
    std::vector<const std::string*> names;
    for (const std::string* name : {&first, &second, &third})
        if (!name->empty())
            names.push_back(name);
    if (names.empty())
        return;
    const int last = static_cast<int>(names.size()) - 1;
    const int index = last == 0 ? 0 : std::clamp(Engine::getRandomInt(0, last), 0, last);
    playMusic(*names[static_cast<std::size_t>(index)]);
}
