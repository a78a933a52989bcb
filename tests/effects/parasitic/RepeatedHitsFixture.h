#pragma once

// What the parasite and range pulse tests share: the live world of the
// effect manager tests, characters that record every hit with the values of
// the effect that carried it (those effects live only for the hit), the
// support they get and the poisoners they are told of, and a log of the
// order in which a pulse reaches them.

#include "../EffectManagerFixture.h"
#include "RecordingLaunchers.h"
#include "RecordingNpc.h"
#include "ScriptedRandom.h"

#include "npc/core/NPCKinds.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace RepeatedHitsTest {

// The values of the effect that carried one hit, taken as it arrived.
struct HitRecord {
    std::int32_t roll = 0;
    std::int32_t damage = 0;
    std::int32_t damage2 = 0;
    std::int32_t damage3 = 0;
    std::int32_t damageMana = 0;
    std::int32_t evade = 0;
    std::int32_t launcher = 0;
    std::int32_t additional = 0;
    std::int32_t level = 0;
    PointI vector;
    int direction = 0;
    bool evadeDecided = false;
    bool evadeResult = false;
    TileCoord tile;
    PointF offset;
    TileCoord source;
    TileCoord destination;
    PointF destinationOffset;
    // Identities only: a record must not keep a character alive.
    const GameElement* user = nullptr;
    const GameElement* target = nullptr;
    bool listed = false;  // the effect manager lists the effect
};

class HitTarget : public TestSupport::RecordingNpc {
public:
    std::int32_t evade() override { return evadeValue; }
    void changeLife(std::int32_t delta) override
    {
        note("life");
        RecordingNpc::changeLife(delta);
    }
    void addMana(std::int32_t delta) override { manaChanges.push_back(delta); }
    void addThew(std::int32_t delta) override { thewChanges.push_back(delta); }
    void recordPoisoner(const std::shared_ptr<GameElement>& source) override { poisoners.push_back(source); }
    void onEffectHitFollowUp(const std::shared_ptr<Effect>& effect, std::int32_t roll) override
    {
        note("hit");
        RecordingNpc::onEffectHitFollowUp(effect, roll);
        hits.push_back(snapshot(*effect, roll));
    }
    void hitByEffect(const std::shared_ptr<Effect>& effect) override
    {
        RecordingNpc::hitByEffect(effect);
        hits.push_back(snapshot(*effect, -1));
    }

    std::int32_t evadeValue = 0;
    std::vector<HitRecord> hits;
    std::vector<std::int32_t> manaChanges;
    std::vector<std::int32_t> thewChanges;
    std::vector<std::shared_ptr<GameElement>> poisoners;
    std::vector<std::string>* log = nullptr;

private:
    void note(const char* what)
    {
        if (log)
            log->push_back(std::string(what) + ":" + name);
    }
    static HitRecord snapshot(const Effect& effect, std::int32_t roll)
    {
        HitRecord record;
        record.roll = roll;
        record.damage = effect.Damage;
        record.damage2 = effect.Damage2;
        record.damage3 = effect.Damage3;
        record.damageMana = effect.DamageMana;
        record.evade = effect.Evade;
        record.launcher = effect.Launcher;
        record.additional = effect.AdditionalEffect;
        record.level = effect.Level;
        record.vector = {effect.directionVectorX, effect.directionVectorY};
        record.direction = effect.direction;
        record.evadeDecided = effect.evadeDecided;
        record.evadeResult = effect.evadeResult;
        record.tile = effect.tile();
        record.offset = effect.offset();
        record.source = {effect.SrcX, effect.SrcY};
        record.destination = {effect.DestX, effect.DestY};
        record.destinationOffset = {effect.DestOffsetX, effect.DestOffsetY};
        record.user = effect.User.get();
        record.target = effect.Target.lock().get();
        if (const GameManager* game = GameManager::getInstance(); game && game->effectManager())
            for (const auto& listed : game->effectManager()->effects())
                record.listed = record.listed || listed.get() == &effect;
        return record;
    }
};

class RepeatedHitsWorld : public EffectTest::EffectManagerTest {
protected:
    std::shared_ptr<HitTarget> addTarget(const std::string& name, TileCoord tile,
                                         std::int32_t relation = NPCRelation::Enemy,
                                         std::int32_t kind = NPCKind::Fighter)
    {
        auto npc = std::make_shared<HitTarget>();
        npc->name = name;
        npc->Kind = kind;
        npc->Relation = relation;
        npc->tileX = tile.x;
        npc->tileY = tile.y;
        npc->log = &log;
        world->npcs->add(npc);
        return npc;
    }

    // An effect of `user`'s on the tile whose magic `adjust` and every
    // level `level` shape, set up (the range clock primed) and listed.
    std::shared_ptr<Effect> addEffect(const std::shared_ptr<GameElement>& user, std::int32_t launcher, TileCoord tile,
                                      const std::function<void(Magic&)>& adjust,
                                      const std::function<void(MagicLevelData&)>& level = {})
    {
        auto magic = EffectTest::magicWithLevels([&](MagicLevelData& data) {
            data.MoveKind = 2;
            data.LifeFrame = 100;
            if (level)
                level(data);
        });
        if (adjust)
            adjust(*magic);
        auto effect = std::make_shared<Effect>();
        effect->User = user;
        effect->Launcher = launcher;
        effect->Level = 1;
        effect->setMagic(magic, nullptr);
        effect->tileX = tile.x;
        effect->tileY = tile.y;
        effect->SrcX = tile.x;
        effect->SrcY = tile.y;
        effect->startFlight();
        manager->addEffect(effect);
        return effect;
    }

    std::vector<std::string> log;
    EngineTest::ScriptedRandom draws;
    TestSupport::RecordingLaunchers launchers;
};

}  // namespace RepeatedHitsTest
