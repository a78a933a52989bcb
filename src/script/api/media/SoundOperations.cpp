// One-shot sounds of the scripts.
#include "script/api/media/MediaOperations.h"

#include "actors/objects/Object.h"
#include "engine/Engine.h"
#include "npc/core/NPC.h"
#include "platform/files/reading/WholeFileRead.h"
#include "platform/routing/MediaFileCandidates.h"
#include "script/ScriptRequest.h"
#include "world/LiveWorld.h"

#include <string>

namespace SoundOperations {

// The record's source types.
constexpr std::int32_t kCharacterSource = 1;
constexpr std::int32_t kObjectSource = 2;

// Where the running script's sound comes from: an object script's own
// object, any other script's character, each falling back on the other.
void recordSource(const LiveWorld& game, LiveWorld::ScriptSoundRecord& record)
{
    const NPC* character = game.currentScriptNpc().get();
    const Object* object = game.currentScriptObject().get();
    const bool objectScript = game.currentScriptKind() == ScriptRequest::ObjectScript;
    const bool fromObject = object && (objectScript || !character);
    const GameElement* source = fromObject ? static_cast<const GameElement*>(object) : character;
    if (!source)
        return;
    record.sourceType = fromObject ? kObjectSource : kCharacterSource;
    record.tileX = source->tileX;
    record.tileY = source->tileY;
}

}  // namespace SoundOperations

void MediaOperations::playSound(LiveWorld& world, const std::string& name)
{
    LiveWorld::ScriptSoundRecord& record = world.lastScriptSound();
    record = {};
    if (name.empty())
        return;
    FileBuffer bytes;
    std::int32_t size = 0;
    // The file layer logs a miss; nothing more is said here.
    if (!File::readFileWithLimit(findWavSoundFile(name), bytes, size, kMaxMediaFileBytes) || size < 1)
        return;
    SoundOperations::recordSource(world, record);
    Engine& engine = Engine::getInstance();
    engine.playSoundFromMemory(bytes.get(), size, false, 0.0f, 0.0f, engine.getSoundVolume());
}

void MediaOperations::stopSounds(LiveWorld& /*world*/)
{
    Engine::getInstance().stopAllSoundsExceptMusic();
}
