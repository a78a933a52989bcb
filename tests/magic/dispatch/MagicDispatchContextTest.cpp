// Launch chains: which linked magics a chain admits, what a child inherits,
// and that each truncation is logged once per chain.
#include "magic/dispatch/MagicDispatchContext.h"

#include "magic/definition/Magic.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

namespace {

// Makes a bare definition that passes for loaded, since enterRuntimeLinkedMagic refuses one that
// is not. Nothing is read from disk; the name serves as the magic's identity in paths and log
// lines.
std::shared_ptr<Magic> loadedMagic(const std::string& fileName)
{
    auto magic = std::make_shared<Magic>();
    magic->fileName = fileName;
    magic->loaded = true;
    return magic;
}

// What `action` logged, each line without its time stamp.
std::string logOf(const std::function<void()>& action)
{
    // GoogleTest allows one capture of stderr at a time, so calls of logOf must not be nested.
    testing::internal::CaptureStderr();
    action();
    const std::string raw = testing::internal::GetCapturedStderr();
    std::string lines;
    for (std::size_t start = 0; start < raw.size();) {
        std::size_t end = raw.find('\n', start);
        // end moves past the newline, so each line keeps its own. A last line without one runs to
        // the end of the text.
        end = end == std::string::npos ? raw.size() : end + 1;
        const std::string line = raw.substr(start, end - start);
        // The stamp ends in "]:", and the + 2 skips those two characters, so "[time]:Magic: x"
        // becomes "Magic: x". A line without a stamp is kept whole.
        const std::size_t stamp = line.find("]:");
        lines += stamp == std::string::npos ? line : line.substr(stamp + 2);
        start = end;
    }
    return lines;
}

int occurrences(const std::string& text, const std::string& needle)
{
    int count = 0;
    for (std::size_t at = text.find(needle); at != std::string::npos; at = text.find(needle, at + 1))
        ++count;
    return count;
}

// A root counts itself as the first node of its budget and starts the path with its own file name,
// in lower case and with forward slashes.
TEST(MagicDispatchContext, RootContextOfAMagic)
{
    EXPECT_EQ(makeMagicDispatchContext(nullptr), nullptr);
    auto magic = loadedMagic("Fire\\BALL.ini");
    auto owner = std::make_shared<Magic>();
    magic->experienceOwner = {true, owner};
    auto root = makeMagicDispatchContext(magic);
    ASSERT_NE(root, nullptr);
    ASSERT_NE(root->budget, nullptr);
    EXPECT_EQ(root->budget->nodesUsed, 1u);
    EXPECT_TRUE(root->budget->reportedWarnings.empty());
    EXPECT_EQ(root->path, std::vector<std::string>{"fire/ball.ini"});
    EXPECT_TRUE(root->experienceOwner.known);
    // The owner is held weakly, so lock finds it only because this test keeps owner alive.
    EXPECT_EQ(root->experienceOwner.definition.lock(), owner);
    EXPECT_FALSE(root->flyingSoundPlayed);
    EXPECT_TRUE(copyExperienceOwner(root).known);
    EXPECT_FALSE(copyExperienceOwner(nullptr).known);

    // A definition held by value starts the same chain, a fresh budget of
    // its own included.
    const Magic held = *magic;
    auto fromHeld = makeMagicDispatchContext(held);
    ASSERT_NE(fromHeld, nullptr);
    ASSERT_NE(fromHeld->budget, nullptr);
    // Separate budgets keep two chains apart: neither uses up the other's nodes nor silences its
    // warnings.
    EXPECT_NE(fromHeld->budget, root->budget);
    EXPECT_EQ(fromHeld->budget->nodesUsed, 1u);
    EXPECT_EQ(fromHeld->path, root->path);
    EXPECT_TRUE(fromHeld->experienceOwner.known);
    EXPECT_EQ(fromHeld->experienceOwner.definition.lock(), owner);
    EXPECT_FALSE(fromHeld->flyingSoundPlayed);
}

TEST(MagicDispatchContext, IdentityOfMagics)
{
    EXPECT_EQ(magicIdentity(nullptr), "<null>");
    EXPECT_EQ(magicIdentity(loadedMagic("A\\B\\Storm.INI").get()), "a/b/storm.ini");
    Magic inMemory;
    // Without a file name there is no key to compare, so the identity is a text that differs for
    // each definition. Two unnamed magics are thus not mistaken for one another.
    const std::string identity = magicIdentity(&inMemory);
    EXPECT_EQ(identity.rfind("<memory:", 0), 0u) << identity;
    EXPECT_NE(identity, magicIdentity(loadedMagic("").get())) << "two definitions in memory differ";
}

TEST(MagicDispatchContext, MissingOrUnloadedLinksAreRefusedSilently)
{
    auto root = makeMagicDispatchContext(loadedMagic("a.ini"));
    auto unloaded = loadedMagic("b.ini");
    unloaded->loaded = false;
    const std::string log = logOf([&] {
        EXPECT_EQ(enterRuntimeLinkedMagic(root, nullptr, "FlyMagic"), nullptr);
        EXPECT_EQ(enterRuntimeLinkedMagic(root, unloaded, "FlyMagic"), nullptr);
    });
    EXPECT_EQ(log, "");
    // A refused link costs no node, so the count stays at the root's own 1.
    EXPECT_EQ(root->budget->nodesUsed, 1u);
}

TEST(MagicDispatchContext, WithoutAChainALinkStartsOne)
{
    auto link = loadedMagic("b.ini");
    auto child = enterRuntimeLinkedMagic(nullptr, link, "SecondMagic");
    ASSERT_NE(child, nullptr);
    EXPECT_EQ(child->path, std::vector<std::string>{"b.ini"});
    EXPECT_EQ(child->budget->nodesUsed, 1u);

    // A context without a budget has nothing to count in, so it is treated like no chain at all:
    // its path with a.ini is dropped and the link becomes the root of a new one.
    auto budgetless = std::make_shared<MagicDispatchContext>();
    budgetless->path = {"a.ini"};
    auto fresh = enterRuntimeLinkedMagic(budgetless, link, "SecondMagic");
    ASSERT_NE(fresh, nullptr);
    EXPECT_EQ(fresh->path, std::vector<std::string>{"b.ini"});
}

// a.ini is already on the child's path, so entering it again is refused. Three attempts log one
// line, yet the second cast logs its own, because its new root has a new budget with no warnings
// recorded.
TEST(MagicDispatchContext, ACycleIsLoggedOncePerChain)
{
    auto a = loadedMagic("A.ini");
    auto b = loadedMagic("b.ini");
    for (int cast = 0; cast < 2; ++cast) {
        auto root = makeMagicDispatchContext(a);
        auto child = enterRuntimeLinkedMagic(root, b, "FlyMagic");
        ASSERT_NE(child, nullptr);
        EXPECT_EQ(child->path, (std::vector<std::string>{"a.ini", "b.ini"}));
        // Parent and child count in the same budget, while the path grows in the child.
        EXPECT_EQ(child->budget, root->budget);
        const std::string log = logOf([&] {
            for (int attempt = 0; attempt < 3; ++attempt)
                EXPECT_EQ(enterRuntimeLinkedMagic(child, a, "FlyMagic"), nullptr);
        });
        EXPECT_EQ(log, "Magic: runtime linked magic cycle truncated at a.ini (FlyMagic)\n") << "cast " << cast;
        // The root and b.ini make 2; the refused attempts add nothing.
        EXPECT_EQ(root->budget->nodesUsed, 2u);
    }
}

TEST(MagicDispatchContext, PathsStopAtSixteenMagics)
{
    auto context = makeMagicDispatchContext(loadedMagic("m0.ini"));
    // The root m0 already fills one place, so the fifteen links m1 to m15 bring the path to
    // sixteen and m16 would be the seventeenth.
    for (int depth = 1; depth < 16; ++depth) {
        // Each step needs a name of its own, since a repeated one would be refused as a cycle.
        context = enterRuntimeLinkedMagic(context, loadedMagic("m" + std::to_string(depth) + ".ini"), "RandMagic");
        ASSERT_NE(context, nullptr) << depth;
    }
    EXPECT_EQ(context->path.size(), 16u);
    const std::string log = logOf([&] {
        EXPECT_EQ(enterRuntimeLinkedMagic(context, loadedMagic("m16.ini"), "RandMagic"), nullptr);
        EXPECT_EQ(enterRuntimeLinkedMagic(context, loadedMagic("m16.ini"), "RandMagic"), nullptr);
    });
    EXPECT_EQ(log, "Magic: runtime linked magic depth limit 16 truncated m16.ini (RandMagic)\n");
}

TEST(MagicDispatchContext, AChainHoldsAtMost1024Contexts)
{
    auto root = makeMagicDispatchContext(loadedMagic("root.ini"));
    auto link = loadedMagic("leaf.ini");
    // Every link hangs directly from the root, so each path has two entries and neither the cycle
    // nor the depth rule applies. The returned contexts are dropped at once, yet their nodes stay
    // counted: 1 root + 1023 links = 1024.
    for (int i = 1; i < 1024; ++i)
        ASSERT_NE(enterRuntimeLinkedMagic(root, link), nullptr) << i;
    EXPECT_EQ(root->budget->nodesUsed, 1024u);
    const std::string log = logOf([&] {
        EXPECT_EQ(enterRuntimeLinkedMagic(root, link), nullptr) << "the 1025th context";
        EXPECT_EQ(enterRuntimeLinkedMagic(root, loadedMagic("other.ini"), "SecondMagic"), nullptr);
    });
    // The refusal of other.ini adds no line, although its name and label differ, because the node
    // limit is reported once for the whole chain. A link entered without a label is logged as
    // "linked magic".
    EXPECT_EQ(log, "Magic: runtime linked magic node limit 1024 truncated remaining branches at leaf.ini "
                   "(linked magic)\n");
    EXPECT_EQ(occurrences(log, "Magic: "), 1);
}

// Parent and link have different owners, so the child's owner tells which side it came from.
TEST(MagicDispatchContext, WhatAChildInherits)
{
    auto parentMagic = loadedMagic("parent.ini");
    auto parentOwner = std::make_shared<Magic>();
    parentMagic->experienceOwner = {true, parentOwner};
    auto link = loadedMagic("link.ini");
    auto linkOwner = std::make_shared<Magic>();
    link->experienceOwner = {true, linkOwner};

    struct Case {
        const char* label;
        bool inheritsOwner;
        bool inheritsSound;
    };
    // The label decides what passes on. The first four hand down the parent's experience owner,
    // ChangeMagic hands down only the sound flag, and the others pass on neither, so the child
    // takes the link's own owner.
    const Case cases[] = {
        {"FlyMagic", true, false},         {"ParasiticMagic", true, false},
        {"JumpEndMagic", true, false},     {"ExplodeMagicFile", true, false},
        {"ChangeMagic", false, true},      {"SecondMagic", false, false},
        {"RandMagic", false, false},       {"MagicWhenNewPos", false, false},
        {"MagicToUseWhenKillEnemy", false, false}, {"BounceFlyEndMagic", false, false},
    };
    for (const Case& row : cases) {
        auto root = makeMagicDispatchContext(parentMagic);
        // Set to true so that an inherited flag can be told from the false a new context starts
        // with.
        root->flyingSoundPlayed = true;
        auto child = enterRuntimeLinkedMagic(root, link, row.label);
        ASSERT_NE(child, nullptr) << row.label;
        EXPECT_EQ(child->experienceOwner.definition.lock(), row.inheritsOwner ? parentOwner : linkOwner)
            << row.label;
        EXPECT_EQ(child->flyingSoundPlayed, row.inheritsSound) << row.label;
    }
}

TEST(MagicDispatchContext, WarningsNeedAChain)
{
    const std::string log = logOf([] {
        reportLinkedMagicWarningOnce(nullptr, "k", "nothing");
        // This context has no budget to record the key in, so nothing is logged, just as with no
        // context at all.
        reportLinkedMagicWarningOnce(std::make_shared<MagicDispatchContext>(), "k", "nothing");
        auto root = makeMagicDispatchContext(loadedMagic("a.ini"));
        reportLinkedMagicWarningOnce(root, "k", "first");
        // The key decides what counts as a repeat, not the text: "second" is dropped because "k"
        // was already used, while "third" is logged under "j".
        reportLinkedMagicWarningOnce(root, "k", "second");
        reportLinkedMagicWarningOnce(root, "j", "third");
    });
    EXPECT_EQ(log, "Magic: first\nMagic: third\n");
}

}  // namespace
