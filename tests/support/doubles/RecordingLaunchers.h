#pragma once

// Puts a recording launcher into every row of the magic launch table for
// the lifetime of the object, so that tests see what each launch hands its
// launcher; each launch may also make effects (started, not added to any
// manager). Also listens to the FlyingSound plays. Header-only, since the
// support library links no game code.

#include "effects/Effect.h"
#include "magic/definition/Magic.h"
#include "magic/dispatch/MagicLaunchTable.h"
#include "magic/launch/EffectSpawn.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace TestSupport {

class RecordingLaunchers {
public:
    // The row a launch went to: "move 7", "region 3" or "round".
    struct Launch {
        std::string row;
        MagicLaunchArguments arguments;
    };

    RecordingLaunchers()
    {
        MagicLaunchTable& table = MagicLaunchTable::instance();
        for (std::int32_t kind = -2; kind <= 1000; ++kind) {
            if (MagicLaunchRow* row = table.moveKindRow(kind))
                record(*row, "move " + std::to_string(kind));
        }
        for (std::int32_t region = 1; region <= 6; ++region)
            record(*table.regionRow(region), "region " + std::to_string(region));
        record(table.roundMoveRow(), "round");
        previousSound_ = std::exchange(table.flyingSound, [this](const Magic* magic, const std::shared_ptr<GameElement>&) {
            sounds.push_back(magic ? magic->FlyingSound.str() : std::string());
        });
    }
    ~RecordingLaunchers()
    {
        MagicLaunchTable::instance().flyingSound = std::move(previousSound_);
        while (!scopes_.empty())
            scopes_.pop_back();
    }
    RecordingLaunchers(const RecordingLaunchers&) = delete;
    RecordingLaunchers& operator=(const RecordingLaunchers&) = delete;

    // The rows of the launches, in launch order.
    std::vector<std::string> rows() const
    {
        std::vector<std::string> found;
        for (const Launch& launch : launches)
            found.push_back(launch.row);
        return found;
    }

    std::vector<Launch> launches;
    std::vector<std::string> sounds;
    // Effects each launch makes: one spawned at the destination per count.
    std::int32_t effectsPerLaunch = 0;
    // Called for every effect a launch makes (a test hands it to a manager).
    std::function<void(const std::shared_ptr<Effect>&)> onEffect;

private:
    void record(MagicLaunchRow& row, std::string name)
    {
        scopes_.push_back(std::make_unique<ScopedMagicLauncher>(
            row, [this, name](EffectList& effects, const MagicLaunchArguments& arguments) {
                launches.push_back({name, arguments});
                for (std::int32_t i = 0; i < effectsPerLaunch; ++i) {
                    auto effect = spawnEffect(arguments.magic, arguments.user, arguments.destination,
                                              arguments.level, arguments.effectValue, {}, arguments.evade,
                                              arguments.launcher, nullptr);
                    if (onEffect)
                        onEffect(effect);
                    effects.push_back(effect);
                }
            }));
    }

    std::vector<std::unique_ptr<ScopedMagicLauncher>> scopes_;
    std::function<void(const Magic*, const std::shared_ptr<GameElement>&)> previousSound_;
};

}  // namespace TestSupport
