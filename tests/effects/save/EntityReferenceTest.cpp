/*
 * Checks how a character becomes a kind and index pair in an effect save and how that pair finds
 * the character again. The tests fill the fixture's live character list, ask for a reference, and
 * resolve it both by walking the list and through a CharacterOrdinals index, since the two must
 * agree. A character outside the list is reached as kind 4 instead: a collector hands out its
 * ordinal on writing, and a DetachedCasterList maps the ordinal back on reading. What cannot be
 * named becomes the empty reference, kind 0 with index -1, and what cannot be found resolves to
 * null.
 */
#include "SaveSectionFixture.h"

#include "effects/save/CharacterOrdinals.h"

#include <random>
#include <vector>

namespace EffectSaveTest {
namespace {

class EntityReferenceTest : public SaveSectionTest {
protected:
    // The list of the tests: partner A, villager B, summoned C, Kind-2 D,
    // partner E.
    void buildMixedList()
    {
        // The order of these calls fixes the ordinals the tests expect. A and E are partners 0 and
        // 1, because the summoned C between them takes no number.
        a = addCharacter(NPCKind::Partner);
        b = addCharacter(NPCKind::Plain);
        c = addCharacter(NPCKind::Partner, true);
        d = addCharacter(NPCKind::Player);
        e = addCharacter(NPCKind::Partner);
    }

    // Feeds raw text to the reader under the prefix X, so a test can try values that writing a
    // reference would not produce.
    static EntityReference readOnly(std::string_view kind, std::string_view index)
    {
        INIReader document;
        document.setString("s", "XReferenceKind", kind);
        document.setString("s", "XReferenceIndex", index);
        return EntityReference::read(document, "s", "X");
    }

    // Null until buildMixedList runs. Results are compared with these pointers, so a test checks
    // for the same object and not merely a similar one.
    std::shared_ptr<NPC> a, b, c, d, e;
};

TEST_F(EntityReferenceTest, CountsPlayerPartnersAndOtherCharactersByWalkAndByIndex)
{
    buildMixedList();
    const CharacterOrdinals ordinals;
    // Partners and other characters are counted separately: E is added fifth yet is {2, 1}, the
    // second partner, and B is {3, 0} although A stands before it.
    const std::vector<std::pair<std::shared_ptr<NPC>, EntityReference>> cases = {
        {world->player, {1, 0}}, {a, {2, 0}}, {b, {3, 0}}, {e, {2, 1}}, {c, {0, -1}}, {d, {0, -1}}};
    for (const auto& [character, expected] : cases) {
        EXPECT_EQ(EntityReference::of(character), expected) << character.get();
        EXPECT_EQ(EntityReference::of(character.get(), &ordinals), expected);
        // Kind 0 names nobody, so there is no way back to C or D to check.
        if (expected.kind == 0)
            continue;
        EXPECT_EQ(EntityReference::resolve(expected, 0, nullptr), character);
        EXPECT_EQ(EntityReference::resolve(expected, 0, nullptr, &ordinals), character);
    }
    // Neither a summoned character nor one of Kind 2 is ever named by kinds 2 or 3.
    EXPECT_EQ(EntityReference::resolve({2, 2}, 0, nullptr), nullptr);
    // B alone counts under kind 3, so index 1 is already past the end; D would be found here if
    // Kind 2 counted.
    EXPECT_EQ(EntityReference::resolve({3, 1}, 0, nullptr), nullptr);
    // An element that is no character has no reference.
    EXPECT_EQ(EntityReference::of(std::make_shared<Effect>()), EntityReference{});
    EXPECT_EQ(EntityReference::of(nullptr), EntityReference{});
}

TEST_F(EntityReferenceTest, NothingIsNamedOrFoundWithoutAGame)
{
    buildMixedList();
    const std::shared_ptr<NPC> partner = a;
    // The game ends before the index is built. The shared pointer keeps A alive, so it is the
    // missing game that leaves it without a reference.
    world.reset();
    const CharacterOrdinals ordinals;
    EXPECT_FALSE(ordinals.hasGame());
    EXPECT_EQ(EntityReference::of(partner), EntityReference{});
    EXPECT_EQ(EntityReference::of(partner.get(), &ordinals), EntityReference{});
    EXPECT_EQ(EntityReference::resolve({1, 0}, 0, nullptr), nullptr);
    // A detached caster needs no game.
    DetachedCasterList casters(1);
    casters.set(0, partner);
    EXPECT_EQ(EntityReference::resolve({4, 0}, 1, &casters), partner);
}

TEST_F(EntityReferenceTest, ReadsKindsOutsideTheEncodingAsNone)
{
    EXPECT_EQ(readOnly("7", "2"), EntityReference{});
    EXPECT_EQ(readOnly("-1", "2"), EntityReference{});
    // The highest kind this test accepts, read unchanged, shows that the rows above fail because
    // of their kind and not because of the index 2.
    EXPECT_EQ(readOnly("3", "2"), (EntityReference{3, 2}));
    // Beyond 32 bits a value is unreadable.
    EXPECT_EQ(readOnly("4294967299", "0"), EntityReference{});
    // 4294967299 is 2^32 + 3 and 4294967296 is 2^32, so cutting them to 32 bits would give a
    // believable kind 3 and index 0. An unreadable index becomes -1 while the kind stays, and such
    // a pair resolves to nothing.
    EXPECT_EQ(readOnly("3", "4294967296"), (EntityReference{3, -1}));
    INIReader empty;
    EXPECT_EQ(EntityReference::read(empty, "s", "X"), EntityReference{});
}

TEST_F(EntityReferenceTest, ResolvesByKindAndIndex)
{
    std::vector<std::shared_ptr<NPC>> others;
    for (int i = 0; i < 5; ++i)
        others.push_back(addCharacter());
    // This caster is never added to the world, so only the detached list can lead to it. Slot 0 of
    // that list stays unset on purpose.
    auto caster = std::make_shared<NPC>();
    DetachedCasterList casters(2);
    casters.set(1, caster);
    for (std::int32_t kind = 0; kind <= 4; ++kind)
        EXPECT_EQ(EntityReference::resolve({kind, -1}, 1, &casters), nullptr) << kind;
    // There is one player, so the index is ignored for kind 1.
    EXPECT_EQ(EntityReference::resolve({1, 5}, 0, nullptr), world->player);
    EXPECT_EQ(EntityReference::resolve({3, 4}, 0, nullptr), others[4]);
    EXPECT_EQ(EntityReference::resolve({3, 5}, 0, nullptr), nullptr);
    EXPECT_EQ(EntityReference::resolve({0, 0}, 1, &casters), nullptr);
    EXPECT_EQ(EntityReference::resolve({4, 1}, 1, &casters), caster);
    // A detached caster is found only when the second argument is 1: the same reference and list
    // give null for 0 and for 2.
    EXPECT_EQ(EntityReference::resolve({4, 1}, 0, &casters), nullptr);
    EXPECT_EQ(EntityReference::resolve({4, 1}, 2, &casters), nullptr);
    EXPECT_EQ(EntityReference::resolve({4, 1}, 1, nullptr), nullptr);
    // Slot 0 lies within the list but was never set, so it yields null like an index out of range.
    EXPECT_EQ(EntityReference::resolve({4, 0}, 1, &casters), nullptr);
    // A list never holds more than a file may: ordinal 4096 never resolves.
    DetachedCasterList full(5000);
    // The requested 5000 is cut to 4096, which makes 4095 the last usable slot; setting slot 4096
    // must leave nothing to find.
    EXPECT_EQ(full.size(), 4096u);
    full.set(4096, caster);
    full.set(4095, caster);
    EXPECT_EQ(EntityReference::resolve({4, 4096}, 1, &full), nullptr);
    EXPECT_EQ(EntityReference::resolve({4, 4095}, 1, &full), caster);
}

TEST_F(EntityReferenceTest, TheIndexCountsAsTheWalkOnRandomLists)
{
    // The fixed seed gives the same lists on every run, so a failure can be repeated.
    std::mt19937 random(74);
    for (int round = 0; round < 6; ++round) {
        world.reset();
        startWorld();
        std::vector<std::shared_ptr<NPC>> listed;
        for (int i = 0; i < 60; ++i) {
            // Of ten rolls, 0 adds an empty entry and 1 a summoned character. Both must be passed
            // over alike by the walk and by the index, or later ordinals would shift in one of
            // them.
            const auto roll = random() % 10;
            if (roll == 0) {
                npcList().addGap();
                continue;
            }
            const std::int32_t kinds[] = {0, 1, 2, 3, 3, 5, 6, 7};
            listed.push_back(addCharacter(kinds[random() % 8], roll == 1));
        }
        // Built only after the last character is added, so that it covers the whole list.
        const CharacterOrdinals ordinals;
        for (const std::shared_ptr<NPC>& character : listed) {
            const EntityReference walked = EntityReference::of(character);
            EXPECT_EQ(EntityReference::of(character.get(), &ordinals), walked);
            const std::shared_ptr<NPC> byWalk = EntityReference::resolve(walked, 0, nullptr);
            EXPECT_EQ(EntityReference::resolve(walked, 0, nullptr, &ordinals), byWalk);
            if (walked.kind != 0) {
                EXPECT_EQ(byWalk, character);
            }
        }
        // At most 60 characters are listed, so the indexes up to 63 run past the last ordinal of
        // both kinds and compare misses as well as hits.
        for (std::int32_t index = 0; index < 64; ++index) {
            for (std::int32_t kind : {2, 3}) {
                EXPECT_EQ(EntityReference::resolve({kind, index}, 0, nullptr, &ordinals),
                          EntityReference::resolve({kind, index}, 0, nullptr));
            }
        }
    }
}

TEST_F(EntityReferenceTest, TheCollectorGivesOneOrdinalPerCasterAndTakesOneMoreThanAFileHolds)
{
    DetachedCasterCollector collector;
    auto first = std::make_shared<NPC>();
    EXPECT_EQ(collector.add(nullptr), -1);
    EXPECT_EQ(collector.add(first), 0);
    EXPECT_EQ(collector.add(first), 0);
    // With the first caster, these 4095 fill the ordinals 0 to 4095. One more still gets 4096 and
    // marks the overflow; after that a new caster gets -1, while a known one keeps its ordinal.
    for (std::int32_t i = 1; i < 4096; ++i)
        ASSERT_EQ(collector.add(std::make_shared<NPC>()), i);
    EXPECT_FALSE(collector.overflowed());
    EXPECT_EQ(collector.add(std::make_shared<NPC>()), 4096);
    EXPECT_TRUE(collector.overflowed());
    EXPECT_EQ(collector.add(std::make_shared<NPC>()), -1);
    EXPECT_EQ(collector.add(first), 0);
    EXPECT_EQ(collector.size(), 4097u);
}

TEST_F(EntityReferenceTest, WritesAUserOutsideTheWorldAsADetachedCasterOnlyWhenAllowed)
{
    auto outside = std::make_shared<NPC>();
    const std::shared_ptr<NPC> listed = addCharacter();
    DetachedCasterCollector collector;
    INIReader document;
    // A and B repeat one caster, which must share ordinal 0. C changes the number 1 to 0, D has no
    // collector, and E is in the world list, so its ordinary reference wins and the collector
    // stays at one entry.
    EntityReference::write(document, "s", "A", outside, 1, &collector);
    EntityReference::write(document, "s", "B", outside, 1, &collector);
    EntityReference::write(document, "s", "C", outside, 0, &collector);
    EntityReference::write(document, "s", "D", outside, 1, nullptr);
    EntityReference::write(document, "s", "E", listed, 1, &collector);
    EXPECT_EQ(EntityReference::read(document, "s", "A"), (EntityReference{4, 0}));
    EXPECT_EQ(EntityReference::read(document, "s", "B"), (EntityReference{4, 0}));
    EXPECT_EQ(EntityReference::read(document, "s", "C"), EntityReference{});
    EXPECT_EQ(EntityReference::read(document, "s", "D"), EntityReference{});
    EXPECT_EQ(EntityReference::read(document, "s", "E"), (EntityReference{3, 0}));
    // An empty reference is still written out: a missing key would return the default, an empty
    // string.
    EXPECT_EQ(document.getString("s", "DReferenceIndex", ""), "-1");
    EXPECT_EQ(collector.size(), 1u);
}

TEST_F(EntityReferenceTest, ListsKeepLiveNamedEntriesInOrder)
{
    buildMixedList();
    std::weak_ptr<NPC> gone;
    {
        // The only owner dies with this block, so the weak pointer has expired by the time the
        // list is written.
        auto leaving = std::make_shared<NPC>();
        gone = leaving;
    }
    const auto unlisted = std::make_shared<NPC>();
    // Of seven entries only A, B and E are saved. The expired one, the unlisted one, C and D have
    // no reference and leave no hole in the numbering.
    const std::vector<std::weak_ptr<NPC>> list{a, gone, unlisted, b, c, d, e};
    INIReader document;
    EntityReference::writeList(document, "s", "Hit", list);
    EXPECT_EQ(document.getInteger("s", "HitCount", -1), 3);
    const std::vector<std::weak_ptr<NPC>> read = EntityReference::readList(document, "s", "Hit");
    ASSERT_EQ(read.size(), 3u);
    EXPECT_EQ(read[0].lock(), a);
    EXPECT_EQ(read[1].lock(), b);
    EXPECT_EQ(read[2].lock(), e);

    INIReader emptyList;
    EntityReference::writeList(emptyList, "s", "Hit", {});
    EXPECT_EQ(emptyList.getString("s", "HitCount", ""), "0");
}

TEST_F(EntityReferenceTest, ReadingAListSkipsWhatNoLongerResolvesAndCapsTheCount)
{
    std::vector<std::shared_ptr<NPC>> others;
    for (int i = 0; i < 10; ++i)
        others.push_back(addCharacter());
    INIReader document;
    document.setInteger("s", "HitCount", 10);
    for (int i = 1; i <= 10; ++i) {
        document.setInteger("s", "Hit" + std::to_string(i) + "ReferenceKind", 3);
        // Entries are numbered from 1 but characters from 0, so entry 1 names index 0. Entry 5
        // names index 40, which ten characters cannot supply.
        document.setInteger("s", "Hit" + std::to_string(i) + "ReferenceIndex", i == 5 ? 40 : i - 1);
    }
    std::vector<std::weak_ptr<NPC>> read = EntityReference::readList(document, "s", "Hit");
    ASSERT_EQ(read.size(), 9u);
    // The skipped fifth entry closes up: read[3] is others[3], and read[4] is others[5].
    for (std::size_t i = 0; i < read.size(); ++i)
        EXPECT_EQ(read[i].lock(), others[i < 4 ? i : i + 1]) << i;

    INIReader many;
    // All 5000 entries name the player and so resolve; repeats are kept, which leaves the cap as
    // the one thing that limits the result.
    many.setInteger("s", "HitCount", 5000);
    for (int i = 1; i <= 5000; ++i) {
        many.setInteger("s", "Hit" + std::to_string(i) + "ReferenceKind", 1);
        many.setInteger("s", "Hit" + std::to_string(i) + "ReferenceIndex", 0);
    }
    EXPECT_EQ(EntityReference::readList(many, "s", "Hit").size(), 4096u);
    many.setInteger("s", "HitCount", -3);
    EXPECT_TRUE(EntityReference::readList(many, "s", "Hit").empty());
}

TEST_F(EntityReferenceTest, AReferenceMatchesItsElementOrWhenItIsGone)
{
    const std::shared_ptr<NPC> one = addCharacter();
    const std::shared_ptr<NPC> other = addCharacter();
    EXPECT_TRUE(referenceMatchesOrGone(std::weak_ptr<NPC>{}, one.get()));
    EXPECT_TRUE(referenceMatchesOrGone(std::weak_ptr<NPC>(one), one.get()));
    EXPECT_FALSE(referenceMatchesOrGone(std::weak_ptr<NPC>(other), one.get()));
    // The temporary shared pointer dies at the end of this statement, so the reference has expired
    // before it is used.
    std::weak_ptr<GameElement> expired = std::make_shared<NPC>();
    EXPECT_TRUE(referenceMatchesOrGone(expired, one.get()));
}

}  // namespace
}  // namespace EffectSaveTest
