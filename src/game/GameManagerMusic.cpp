// The world's background music by name: what the scripts' PlayMusic and
// StopMusic, the videos and a loaded save ask for.
#include "game/GameManager.h"

#include "engine/Engine.h"
#include "platform/files/reading/WholeFileRead.h"
#include "platform/log/Log.h"
#include "platform/routing/MediaFileCandidates.h"
#include "script/api/media/MediaOperations.h"
#include "world/global/Global.h"

#include <algorithm>
#include <cctype>
#include <string>
#include <vector>

// A named namespace: the library builds in unity batches, where file-local
// names must not meet.
namespace GameManagerMusic {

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
    return File::readFileWithLimit(path, bytes, size, MediaOperations::kMaxMediaFileBytes) && size > 0;
}

}  // namespace GameManagerMusic

std::string GameManager::requestedMusicName(const std::string& name, bool useWav)
{
    if (useWav)
        return name;
    std::string path = name;
    std::replace(path.begin(), path.end(), '\\', '/');
    const std::size_t slash = path.rfind('/');
    const std::size_t fileStart = slash == std::string::npos ? 0 : slash + 1;
    const std::size_t dot = path.rfind('.');
    const bool hasExtension = dot != std::string::npos && dot >= fileStart;
    if (hasExtension && !GameManagerMusic::isWavExtension(path.substr(dot + 1)))
        return name;
    const std::size_t stemEnd = hasExtension ? dot : path.size();
    return path.substr(0, fileStart) + path.substr(fileStart, stemEnd - fileStart) + ".mp3";
}

void GameManager::playMusic(const std::string& track)
{
    if (track.empty()) {
        stopMusic();
        return;
    }
    const std::string requested = requestedMusicName(track, global_ && global_->useWavAudio);
    if (global_)
        global_->musicFile = requested;
    logMessage("play bgm %s\n", requested.c_str());
    // The same track keeps playing where it is.
    if (requested == playingMusic_)
        return;
    engine->stopMusic();
    playingMusic_ = requested;
    FileBuffer bytes;
    std::int32_t size = 0;
    // A miss keeps both names: asking for the same music again reads nothing.
    if (!GameManagerMusic::readMusicFile(requested, bytes, size))
        return;
    if (engine->loadMusic(bytes.get(), size))
        engine->playLoadedMusic();
}

void GameManager::stopMusic()
{
    engine->stopMusic();
    if (global_)
        global_->musicFile.clear();
    playingMusic_.clear();
}
