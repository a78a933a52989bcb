#pragma once

// Stand-ins for what characters refer to before those classes exist:
// sprites made in memory, and shared pointers to magics that own a small
// body of their own and are never dereferenced, so that the tests can watch
// a reference being dropped. Effects are real, bare ones: a character tells
// the effects holding it to let go.

#include "effects/Effect.h"
#include "engine/sprites/IMPImage.h"
#include "magic/definition/Magic.h"

#include <cstdint>
#include <memory>
#include <string>

class Effect;
class Magic;

namespace NpcTest {

// A sprite of `frames` frames over `directions` directions, `interval` ms a frame.
inline IMPImagePtr sprite(int frames, int directions = 1, int interval = 100)
{
    auto image = std::make_shared<IMPImage>();
    image->directions = directions;
    image->interval = interval;
    image->frames.resize(static_cast<std::size_t>(frames));
    return image;
}

// A pointer of type T that owns only a small body; alive until its last copy goes.
template <typename T>
std::shared_ptr<T> standIn()
{
    auto body = std::make_shared<long long>(0);
    return std::shared_ptr<T>(body, reinterpret_cast<T*>(body.get()));
}

// A flying effect whose every level has `moveKind`; `hide` sets the magic's
// HideUserWhenCarry.
inline std::shared_ptr<Effect> effectOfKind(std::int32_t moveKind, std::int32_t hide = 0)
{
    auto magic = std::make_shared<Magic>();
    magic->loaded = true;
    magic->HideUserWhenCarry = hide;
    for (MagicLevelData& level : magic->levels)
        level.MoveKind = moveKind;
    auto effect = std::make_shared<Effect>();
    effect->Level = 1;
    effect->setMagic(magic, nullptr);
    effect->Doing = 0;
    return effect;
}

inline std::shared_ptr<Effect> standInEffect() { return std::make_shared<Effect>(); }
inline std::shared_ptr<Magic> standInMagic() { return standIn<Magic>(); }

}  // namespace NpcTest
