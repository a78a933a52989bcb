/*
 * Checks how a template with random attributes becomes a concrete item. The helper roll() feeds
 * scripted answers into makeRandomInstance, so a test knows which value is drawn and can also
 * compare the bounds that were asked for. The drawn values land in the item's fields and, as key
 * and value pairs, in its file name. Further tests cover raw attribute texts, rolling an item into
 * itself, and the real random source, where just the range can be checked.
 */
#include "GoodsFixtures.h"

#include <gtest/gtest.h>

#include <climits>
#include <deque>
#include <thread>
#include <utility>
#include <vector>

namespace {

using GoodsFixtures::goodsFromKeys;

// A random source that answers from a script and records what it was
// asked; an empty script answers the lower bound.
class ScriptedSource {
public:
    explicit ScriptedSource(std::deque<std::int64_t> answers = {}) : answers_(std::move(answers)) {}

    // The returned function holds a pointer to this object, so the ScriptedSource must outlive
    // every use of it. Bounds are recorded before an answer is taken, and answers are handed out
    // unchecked, which lets a test reply outside the bounds.
    GoodsRandomSource source()
    {
        return [this](std::int64_t lo, std::int64_t hi) {
            asked.emplace_back(lo, hi);
            if (answers_.empty())
                return lo;
            const std::int64_t answer = answers_.front();
            answers_.pop_front();
            return answer;
        };
    }

    std::vector<std::pair<std::int64_t, std::int64_t>> asked;

private:
    std::deque<std::int64_t> answers_;
};

using Bounds = std::vector<std::pair<std::int64_t, std::int64_t>>;

// Rolls into a fresh item. If asked is given, it is overwritten with this roll's bounds, so one
// variable can serve several rolls in a row.
Goods roll(const Goods& source, std::deque<std::int64_t> answers, Bounds* asked = nullptr)
{
    ScriptedSource scripted(std::move(answers));
    Goods instance;
    instance.makeRandomInstance(source, scripted.source());
    if (asked)
        *asked = scripted.asked;
    return instance;
}

TEST(GoodsRoll, AsksForTheBoundsOfEachForm)
{
    Bounds asked;
    // A range written high to low is asked for in ascending order.
    Goods instance = roll(goodsFromKeys({{"Attack", "20>10"}}), {13}, &asked);
    EXPECT_EQ(asked, (Bounds{{10, 20}}));
    EXPECT_EQ(instance.attack, 13);

    // A number list draws an index from 0. The empty piece is dropped, leaving 3, 7 and 9, so the
    // bounds are 0 to 2 and answer 1 picks 7.
    instance = roll(goodsFromKeys({{"Defend", "3,,7, 9"}}), {1}, &asked);
    EXPECT_EQ(asked, (Bounds{{0, 2}}));
    EXPECT_EQ(instance.defend, 7);

    // A text list draws from 1 to the sum of the weights, where a choice without brackets weighs
    // 1. Here 2 + 3 + 1 = 6: answers 1 and 2 give a.ini, 3 to 5 give b.ini, and 6 gives c.ini.
    instance = roll(goodsFromKeys({{"FlyIni", "a.ini[2],b.ini[3],c.ini"}}), {5}, &asked);
    EXPECT_EQ(asked, (Bounds{{1, 6}}));
    EXPECT_EQ(instance.flyIni, "b.ini");
    EXPECT_EQ(roll(goodsFromKeys({{"FlyIni", "a.ini[2],b.ini[3],c.ini"}}), {2}).flyIni, "a.ini");
    EXPECT_EQ(roll(goodsFromKeys({{"FlyIni", "a.ini[2],b.ini[3],c.ini"}}), {6}).flyIni, "c.ini");
}

// Two weights of INT_MAX sum beyond 32 bits; the draw must not wrap.
TEST(GoodsRoll, WeightSumsUseSixtyFourBits)
{
    const Goods source = goodsFromKeys({{"FlyIni2", "a[2147483647],b[2147483647]"}});
    Bounds asked;
    // The answer 2147483648 is one past the first weight, so it is the lowest that reaches b;
    // INT_MAX below is the highest that still gives a.
    EXPECT_EQ(roll(source, {std::int64_t{1} << 31}, &asked).flyIni2, "b");
    EXPECT_EQ(asked, (Bounds{{1, 4294967294}}));
    EXPECT_EQ(roll(source, {INT_MAX}).flyIni2, "a");
}

TEST(GoodsRoll, AnswersOutsideTheBoundsAreHeldInside)
{
    EXPECT_EQ(roll(goodsFromKeys({{"Defend", "3,5"}}), {99}).defend, 5);
    EXPECT_EQ(roll(goodsFromKeys({{"Defend", "3,5"}}), {-4}).defend, 3);
    // The answer must be limited before it is narrowed to 32 bits: the low 32 bits of 2^40 are 0,
    // which would end at 1 instead of 2.
    EXPECT_EQ(roll(goodsFromKeys({{"Attack", "1>2"}}), {std::int64_t{1} << 40}).attack, 2);
    EXPECT_EQ(roll(goodsFromKeys({{"FlyIni", "a,b"}}), {0}).flyIni, "a");
}

// The last extension is taken off the template's name, the drawn pairs are appended in key order,
// and the extension is put back. A template without an extension gets none, so the ".ini" ending
// "sword"'s result belongs to the FlyIni value. A dot in a folder name is not an extension.
TEST(GoodsRoll, DerivesTheFileNameFromSortedPairs)
{
    const GoodsFixtures::Keys keys = {{"Attack", "10>20"}, {"FlyIni", "a\\b.ini,c.ini"}};
    EXPECT_EQ(roll(goodsFromKeys(keys, "folder\\sword.ini"), {12, 1}).fileName, "folder\\swordAttack12FlyInia_b.ini.ini");

    const std::pair<const char*, const char*> names[] = {
        {"sword", "swordAttack12FlyInia_b.ini"},
        {"a/b/sword.ini", "a/b/swordAttack12FlyInia_b.ini.ini"},
        {"x.d\\sword", "x.d\\swordAttack12FlyInia_b.ini"},
        {"sword.tar.ini", "sword.tarAttack12FlyInia_b.ini.ini"},
        {"", "Attack12FlyInia_b.ini"},
    };
    for (const auto& [templateName, expected] : names)
        EXPECT_EQ(roll(goodsFromKeys(keys, templateName), {12, 1}).fileName, expected) << templateName;

    // Keys sort byte-wise across both maps: capitals before small letters.
    const Goods mixed = goodsFromKeys({{"LifeMax", "1,2"}, {"FlyIni", "x,y"}, {"Defend", "4>4"}}, "m.ini");
    // Defend and LifeMax are number attributes and FlyIni is a text one, yet the name interleaves
    // them by key.
    EXPECT_EQ(roll(mixed, {4, 1, 1}).fileName, "mDefend4FlyInixLifeMax2.ini");
}

TEST(GoodsRoll, ReplacesCharactersThatFileNamesCannotHold)
{
    // Nine different characters in the value each become an underscore. Separators in the
    // template's own path are kept, as the folder cases above show.
    const Goods source = goodsFromKeys({{"MagicIniWhenUse", "a\\b/c:d*e?f\"g<h>i|j.ini,k"}}, "s.ini");
    EXPECT_EQ(roll(source, {1}).fileName, "sMagicIniWhenUsea_b_c_d_e_f_g_h_i_j.ini.ini");
    // Key names are appended as they are; negative numbers keep their sign.
    EXPECT_EQ(roll(goodsFromKeys({{"Evade", "-5,-6"}}, "s.ini"), {0}).fileName, "sEvade-5.ini");
}

TEST(GoodsRoll, InstanceHasEmptyMapsAndTheTemplateIsUnchanged)
{
    Goods source = goodsFromKeys({{"Name", "Blade"}, {"Attack", "10>20"}, {"FlyIni", "a,b"},
                                  {"ColdMilliSeconds", "-9,-8"}, {"Life", "5"}},
                                 "blade.ini");
    source.valid = false;
    const Goods before = source;
    // The answers serve Attack, ColdMilliSeconds and FlyIni: 15 as it is, index 0 for -9, and 2
    // for b.
    const Goods instance = roll(source, {15, 0, 2});
    EXPECT_FALSE(instance.hasRandomAttributes());
    EXPECT_FALSE(instance.valid);  // as the template
    EXPECT_EQ(instance.name, "Blade");
    EXPECT_EQ(instance.life, 5);
    EXPECT_EQ(instance.attack, 15);
    EXPECT_EQ(instance.flyIni, "b");
    // The field is held at 0 or above, while the file name keeps the drawn -9.
    EXPECT_EQ(instance.coldMilliSeconds, 0);
    EXPECT_EQ(instance.fileName, "bladeAttack15ColdMilliSeconds-9FlyInib.ini");

    EXPECT_EQ(source.fileName, before.fileName);
    EXPECT_EQ(source.attack, before.attack);
    EXPECT_EQ(source.flyIni, before.flyIni);
    EXPECT_EQ(source.randomNumberAttributes, before.randomNumberAttributes);
    EXPECT_EQ(source.randomTextAttributes, before.randomTextAttributes);

    // Rolling an item into itself rolls its own template.
    ScriptedSource scripted({11, 0, 0});
    // Source and target are the same object here, so the template's attributes and file name must
    // be read before they are overwritten.
    source.makeRandomInstance(source, scripted.source());
    EXPECT_EQ(source.attack, 11);
    EXPECT_EQ(source.fileName, "bladeAttack11ColdMilliSeconds-9FlyInia.ini");
    EXPECT_FALSE(source.hasRandomAttributes());
}

// Attributes set by hand (a copy of a template changed by code) roll by the
// same rules as read ones; keys match fields ignoring case.
TEST(GoodsRoll, RawAttributeTexts)
{
    const std::pair<const char*, std::int32_t> numbers[] = {
        {"3,x", 0}, {",", 0}, {" , ", 0}, {"7", 7}, {"x", 0}, {"5>x", 0}, {"0x10", 16},
    };
    for (const auto& [raw, expected] : numbers) {
        Goods source;
        // A value other than 0 beforehand shows that an unreadable text sets the field to 0 rather
        // than leaving it alone. One bad choice spoils the whole list: "3,x" gives 0, not 3.
        source.attack = 99;
        source.randomNumberAttributes["attack"] = raw;
        EXPECT_EQ(roll(source, {}).attack, expected) << raw;
    }
    Goods source;
    source.randomTextAttributes["FLYINI"] = "no choices";
    source.randomTextAttributes["Unknown"] = "p,q";
    // A text without a comma is taken whole and uses up no answer, so the 2 goes to Unknown and
    // picks q. A key that matches no field still appears in the file name.
    const Goods instance = roll(source, {2});
    EXPECT_EQ(instance.flyIni, "no choices");
    EXPECT_EQ(instance.fileName, "FLYINIno choicesUnknownq");
}

TEST(GoodsRoll, DefaultSourceStaysInItsBounds)
{
    auto drawMany = [] {
        for (int i = 0; i < 2000; ++i) {
            // The width of this range does not fit in 32 bits, so the generator has to work with a
            // wider type.
            const std::int64_t wide = goodsRandomInt(INT_MIN, INT_MAX);
            ASSERT_GE(wide, INT_MIN);
            ASSERT_LE(wide, INT_MAX);
            const std::int64_t swapped = goodsRandomInt(20, 10);
            ASSERT_GE(swapped, 10);
            ASSERT_LE(swapped, 20);
            ASSERT_EQ(goodsRandomInt(7, 7), 7);
        }
    };
    // Each thread has its own generator; two at once share nothing.
    std::thread other(drawMany);
    drawMany();
    other.join();

    // Without a second argument the roll uses the default source, so only the range is known.
    Goods instance;
    instance.makeRandomInstance(goodsFromKeys({{"Attack", "10>20"}}));
    EXPECT_GE(instance.attack, 10);
    EXPECT_LE(instance.attack, 20);
}

}  // namespace
