// The casts the frame makes for every character, against the full casts
// they stand in for.
#include "npc/core/CharacterCasts.h"

#include "effects/Effect.h"
#include "npc/core/NPC.h"
#include "player/core/Player.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// A character class of its own, as the tests and later parts make them.
class DerivedCharacter : public NPC {};

struct CastCase {
    const char* name;
    std::shared_ptr<GameElement> element;
};

std::vector<CastCase> castCases()
{
    return {
        {"plain character", std::make_shared<NPC>()},
        {"player", std::make_shared<Player>()},
        {"derived character", std::make_shared<DerivedCharacter>()},
        {"effect", std::make_shared<Effect>()},
        {"plain element", std::make_shared<GameElement>()},
        {"nothing", nullptr},
    };
}

TEST(CharacterCastsTest, AnswerAsTheFullCasts)
{
    for (const CastCase& c : castCases()) {
        GameElement* raw = c.element.get();
        const GameElement* constRaw = raw;
        EXPECT_EQ(CharacterCasts::asCharacter(raw), dynamic_cast<NPC*>(raw)) << c.name;
        EXPECT_EQ(CharacterCasts::asCharacter(constRaw), dynamic_cast<const NPC*>(constRaw)) << c.name;

        const long owners = c.element.use_count();
        const std::shared_ptr<NPC> shared = CharacterCasts::asCharacter(c.element);
        EXPECT_EQ(shared, std::dynamic_pointer_cast<NPC>(c.element)) << c.name;
        // The result shares the element's ownership, as the full cast does.
        EXPECT_EQ(c.element.use_count(), shared ? owners + 1 : owners) << c.name;

        NPC* character = dynamic_cast<NPC*>(raw);
        const NPC* constCharacter = character;
        EXPECT_EQ(CharacterCasts::asPlayer(character), dynamic_cast<Player*>(character)) << c.name;
        EXPECT_EQ(CharacterCasts::asPlayer(constCharacter), dynamic_cast<const Player*>(constCharacter)) << c.name;
    }
}

}  // namespace
