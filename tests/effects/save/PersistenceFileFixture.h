#pragma once

// A world with a character list that holds partners, a summon and a
// character of the player's kind, a pack with a few magics, and the effect
// manager whose persistence file the tests write and read.

#include "SaveSectionFixture.h"

#include "effects/EffectManager.h"
#include "effects/save/EffectPersistenceFile.h"
#include "game/GameManager.h"
#include "magic/definition/Magic.h"
#include "magic/dispatch/MagicDispatchContext.h"
#include "player/core/Player.h"
#include "save/folders/SaveRoot.h"

#include <memory>
#include <string_view>

namespace EffectSaveTest {

class PersistenceFileTest : public SaveSectionTest {
protected:
    void SetUp() override
    {
        SaveSectionTest::SetUp();
        magicFile("fire.ini", "1");
        magicFile("ice.ini", "2");
        magicFile("summon.ini", "22");
        magicFile("super.ini", "23");
    }

    void magicFile(std::string_view name, const char* moveKind) const
    {
        MagicTest::MagicIniText text;
        text.init("Name", name);
        text.init("MoveKind", moveKind);
        text.init("KeepMilliseconds", "1500");
        writeMagic(name, text);
    }

    EffectManager& manager() { return *world->manager->effectManager(); }

    std::shared_ptr<Effect> addEffect(std::string_view file, const std::shared_ptr<GameElement>& user = nullptr)
    {
        std::shared_ptr<Effect> effect = effectOf(file, 1);
        if (user)
            effect->User = user;
        effect->Doing = 1;
        effect->tileX = 7, effect->tileY = 9;
        manager().addEffect(effect);
        return effect;
    }

    static std::shared_ptr<Magic> loadedMagic(std::string_view file)
    {
        auto magic = std::make_shared<Magic>();
        magic->loadFromFile(file);
        return magic;
    }

    void addRawTrail(const std::shared_ptr<Magic>& magic, const std::shared_ptr<GameElement>& user = nullptr)
    {
        magic->KeepMilliseconds = 1500;
        manager().addTrail(magic, user ? user : world->player, 1, 5, 3, 1, makeMagicDispatchContext(magic));
    }

    void addRawDelayed(const std::shared_ptr<Magic>& magic, const std::shared_ptr<GameElement>& target,
                       const std::shared_ptr<GameElement>& user = nullptr)
    {
        manager().addDelayedEffect(magic, user ? user : world->player, {2, 3}, {4, 5}, 2, 1, target, 700,
                                   makeMagicDispatchContext(magic));
    }

    // Effects of the player, of a summon (saved as a detached caster) and a
    // live super-mode effect; a partner's trail; a launch by a character of
    // the player's kind aimed at a villager.
    void buildScene()
    {
        partner = addCharacter(NPCKind::Partner, false, {3, 3});
        addCharacter(NPCKind::Partner, false, {3, 4});
        villager = addCharacter(NPCKind::Plain, false, {5, 5});
        summon = addCharacter(NPCKind::Fighter, true, {6, 6});
        playerKind = addCharacter(NPCKind::Player, false, {8, 8});
        addEffect("fire.ini");
        addEffect("fire.ini", summon);
        addEffect("super.ini");
        addRawTrail(loadedMagic("fire.ini"), partner);
        addRawDelayed(loadedMagic("ice.ini"), villager, playerKind);
    }

    std::shared_ptr<NPC> partner, villager, summon, playerKind;
};

}  // namespace EffectSaveTest
