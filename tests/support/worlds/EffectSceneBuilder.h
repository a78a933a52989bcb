#pragma once

// A scene of live effects for the effect tests and the effect benchmark:
// a few magics generated in memory (ten levels each, with linked magics, as
// a loaded definition has them) and any number of effects of them, set up
// and started on the tiles of a map the way a launcher does. Header-only,
// since the support library links no game code.

#include "MagicSpriteBuilder.h"

#include "effects/Effect.h"
#include "magic/definition/Magic.h"
#include "magic/dispatch/MagicDispatchContext.h"
#include "magic/launch/EffectSpawn.h"
#include "world/element/GameElement.h"

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace TestSupport {

// A loaded-looking definition named `fileName` with ten levels of values
// growing with the level; `moveKind` for every level.
inline std::shared_ptr<Magic> generatedMagic(const std::string& fileName, std::int32_t moveKind)
{
    auto magic = std::make_shared<Magic>();
    magic->fileName = fileName;
    magic->loaded = true;
    magic->Name = "Magic " + fileName;
    magic->Intro = "A generated magic for the effect scenes: " + fileName;
    magic->Image = fileName + ".mpc";
    magic->Icon = fileName + "-icon.mpc";
    magic->FlyingImage = fileName + "-fly.asf";
    magic->VanishImage = fileName + "-vanish.asf";
    magic->FlyingSound = fileName + "-fly.wav";
    magic->VanishSound = fileName + "-vanish.wav";
    magic->RangeTimeInterval = 500;
    for (int level = 0; level < Magic::kLevelCount; ++level) {
        MagicLevelData& data = magic->levels[static_cast<std::size_t>(level)];
        data.MoveKind = moveKind;
        data.Speed = 4 + level;
        data.LifeFrame = 10 + 2 * level;
        data.Effect = 20 * level;
        data.Effect2 = 5 * level;
        data.EffectMana = level;
        data.FlyingLum = 100 + level;
        data.VanishLum = 50 + level;
        data.LeapTimes = level % 3;
    }
    MagicSpriteBuilder(*magic).flying(16, 8, 50).vanish(8, 1, 40);
    return magic;
}

// A ten-level magic whose every level links a fly magic, a second magic and
// an explode magic, each a generated ten-level magic of its own.
inline std::shared_ptr<Magic> linkedMagic(const std::string& prefix)
{
    std::shared_ptr<Magic> root = generatedMagic(prefix + "/root.ini", 2);
    std::shared_ptr<Magic> fly = generatedMagic(prefix + "/fly.ini", 1);
    std::shared_ptr<Magic> second = generatedMagic(prefix + "/second.ini", 4);
    std::shared_ptr<Magic> explode = generatedMagic(prefix + "/explode.ini", 11);
    root->flyMagic = fly;
    root->FlyMagic = fly->fileName;
    root->secondMagic = second;
    root->SecondMagicFile = second->fileName;
    root->explodeMagic = explode;
    root->ExplodeMagicFile = explode->fileName;
    for (int level = 0; level < Magic::kLevelCount; ++level) {
        MagicLevelLinks& links = root->links[static_cast<std::size_t>(level)];
        links.FlyMagic = fly->fileName;
        links.flyMagic = fly;
        links.SecondMagicFile = second->fileName;
        links.secondMagic = second;
        root->explodeMagicFileByLevel[static_cast<std::size_t>(level)] = explode->fileName;
        root->explodeMagicByLevel[static_cast<std::size_t>(level)] = explode;
    }
    return root;
}

// Effects of a few magics spread over the tiles of a map of the given width.
class EffectScene {
public:
    explicit EffectScene(std::int32_t mapWidth = 40, std::int32_t mapHeight = 80)
        : width_(mapWidth > 0 ? mapWidth : 1), height_(mapHeight > 0 ? mapHeight : 1)
    {
    }

    // Adds a magic that build() cycles through.
    EffectScene& withMagic(std::shared_ptr<Magic> magic)
    {
        magics.push_back(std::move(magic));
        return *this;
    }

    // `count` effects cast by `user`: the i-th of magic i modulo the magic
    // count, level 1 + i modulo 10, on tile i of the map in row order, all
    // of one launch chain, each set up and started.
    void build(int count, const std::shared_ptr<GameElement>& user)
    {
        if (magics.empty())
            return;
        context = makeMagicDispatchContext(magics.front());
        effects.reserve(effects.size() + static_cast<std::size_t>(count > 0 ? count : 0));
        for (int i = 0; i < count; ++i) {
            std::shared_ptr<Effect> effect = makeEffect();
            effect->User = user;
            effect->Level = 1 + i % 10;
            effect->setMagic(magics[static_cast<std::size_t>(i) % magics.size()], context);
            effect->tileX = i % width_;
            effect->tileY = (i / width_) % height_;
            effect->startFlight();
            effects.push_back(std::move(effect));
        }
    }

    std::vector<std::shared_ptr<Magic>> magics;
    std::shared_ptr<MagicDispatchContext> context;
    std::vector<std::shared_ptr<Effect>> effects;

private:
    std::int32_t width_;
    std::int32_t height_;
};

}  // namespace TestSupport
