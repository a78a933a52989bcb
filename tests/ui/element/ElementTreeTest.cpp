// The element node without a running engine: children and their priority
// order, listener counts, layout, the flags word and hit tests.
#include "ProbeElement.h"

#include "ui/element/ElementFlags.h"

#include <gtest/gtest.h>

#include <climits>
#include <memory>
#include <vector>

namespace {

using ElementTest::CallLog;
using ElementTest::makeProbe;

// Reads the children in the order they are stored and does not sort, so a test that expects
// priority order has to call sortChildren first.
std::vector<std::string> namesOf(const Element& parent)
{
    std::vector<std::string> names;
    for (const auto& child : parent.children)
        names.push_back(child->name);
    return names;
}

// Adding or changing a priority only marks the order as stale. The children move when sortChildren
// is called, which also clears the mark.
TEST(ElementTreeTest, ChildrenSortBySmallerPriorityFirst)
{
    auto parent = makeProbe("parent", nullptr);
    // The order of insertion is neither ascending nor descending, so an unsorted or reversed list
    // cannot pass by accident.
    const std::vector<std::pair<const char*, std::uint8_t>> added{{"back", 200}, {"front", 0}, {"middle", 128}};
    for (const auto& [childName, childPriority] : added) {
        auto child = makeProbe(childName, nullptr);
        child->priority = childPriority;
        parent->addChild(child);
    }
    EXPECT_TRUE(parent->orderDirty);
    parent->sortChildren();
    EXPECT_EQ(namesOf(*parent), (std::vector<std::string>{"front", "middle", "back"}));
    EXPECT_FALSE(parent->orderDirty);

    // Only a real change of priority asks the parent to sort again.
    parent->children[1]->setPriority(128);
    EXPECT_FALSE(parent->orderDirty);
    // Index 1 is still the middle child. Going from 128 to 255 puts it behind the back child with
    // 200, so it comes last after the next sort.
    parent->children[1]->setPriority(255);
    EXPECT_TRUE(parent->orderDirty);
    // The same index still finds the same child, because setPriority does not reorder the vector.
    EXPECT_EQ(parent->children[1]->priority, 255);
    parent->sortChildren();
    EXPECT_EQ(namesOf(*parent), (std::vector<std::string>{"front", "back", "middle"}));
}

// A child has one parent at a time, so addChild first takes it out of wherever it was, even when
// that is the same parent.
TEST(ElementTreeTest, AddingAChildMovesItFromItsOldParentAndToTheEnd)
{
    auto oldParent = makeProbe("old", nullptr);
    auto newParent = makeProbe("new", nullptr);
    auto child = makeProbe("child", nullptr);
    auto sibling = makeProbe("sibling", nullptr);
    oldParent->addChild(child);
    oldParent->addChild(sibling);
    // Clears the stale mark left by the two additions, so that the check below shows the mark set
    // by the re-add alone.
    oldParent->sortChildren();

    // Re-adding to the same parent moves it to the end.
    oldParent->addChild(child);
    EXPECT_EQ(namesOf(*oldParent), (std::vector<std::string>{"sibling", "child"}));
    EXPECT_TRUE(oldParent->orderDirty);

    newParent->addChild(child);
    EXPECT_EQ(namesOf(*oldParent), (std::vector<std::string>{"sibling"}));
    EXPECT_EQ(namesOf(*newParent), (std::vector<std::string>{"child"}));
    EXPECT_EQ(child->parent, newParent.get());
    EXPECT_TRUE(newParent->orderDirty);

    // Null children and strangers change nothing.
    newParent->addChild(nullptr);
    newParent->removeChild(nullptr);
    newParent->removeChild(sibling);
    EXPECT_EQ(namesOf(*newParent), (std::vector<std::string>{"child"}));
    EXPECT_EQ(sibling->parent, oldParent.get());

    // Removing through a reference into the children vector itself.
    newParent->removeChild(newParent->children[0]);
    // The argument above referred to the very slot being erased, so removeChild must not depend on
    // that reference once the vector has changed. The local pointer keeps the child alive for the
    // next check.
    EXPECT_TRUE(newParent->children.empty());
    EXPECT_EQ(child->parent, nullptr);
}

// Removing a batch of children at once ends as removing them one by one:
// the same children left in the same order, parents, clocks and listener
// counts (clamped step by step, so the order given matters).
TEST(ElementTreeTest, RemovingSeveralChildrenAtOnceMatchesRemovingThemOneByOne)
{
    // Both markers lie outside the valid kid indices 0 to 5, so pick can tell them from real
    // entries.
    constexpr int kNull = -1;
    constexpr int kStranger = 99;  // a child of another parent
    struct Case {
        const char* what;
        std::vector<int> leaving;
        std::uint32_t rootListeners;  // forced before removing; 0 keeps the true count
    };
    const std::vector<Case> cases{
        {"nothing", {}, 0},
        {"one in the middle", {2}, 0},
        {"first and last", {0, 5}, 0},
        {"every child, backwards", {5, 4, 3, 2, 1, 0}, 0},
        {"listeners among others", {1, 3, 4}, 0},
        {"the same child twice", {3, 3, 1}, 0},
        {"empty entries and a stranger", {kNull, 2, kStranger, kNull}, 0},
        {"every child, in order", {0, 1, 2, 3, 4, 5}, 0},
        {"a wrong count clamps on the way", {1, 0, 3}, 1},
        {"a wrong count clamps on the way, in order", {0, 1, 3}, 1},
        {"in order but for a stranger at the end", {1, 3, kStranger}, 0},
    };
    // Built twice per case with identical contents: one copy is emptied step by step as the
    // reference, the other in a single call.
    struct Tree {
        std::shared_ptr<Element> root = makeProbe("root", nullptr);
        std::shared_ptr<Element> parent = makeProbe("parent", nullptr);
        std::shared_ptr<Element> other = makeProbe("other", nullptr);
        std::vector<std::shared_ptr<Element>> kids;
        std::shared_ptr<Element> stranger = makeProbe("stranger", nullptr);

        explicit Tree(std::uint32_t rootListeners)
        {
            root->addChild(parent);
            other->addChild(stranger);
            // Gives the other parent a count of 1, so a batch that wrongly took the stranger's
            // listeners off would be noticed there.
            stranger->setPointerListener(true);
            for (int i = 0; i < 6; ++i) {
                kids.push_back(makeProbe("kid" + std::to_string(i), nullptr));
                // Every kid gets a different time, from 0 to 500, so a clock that ends up with the
                // wrong child shows in the comparison.
                kids.back()->elementTime = static_cast<std::uint64_t>(100 * i);
                parent->addChild(kids.back());
                // Kids 1, 3 and 5 listen, which makes the true count 3 at both the parent and the
                // root.
                if (i % 2 == 1)
                    kids.back()->setPointerListener(true);
            }
            // Applied last, since each listener added above raises the counts. With 1 forced,
            // removing kids 1 and 3 goes 1, 0, 0 instead of wrapping below zero.
            if (rootListeners != 0) {
                root->listenerCount = rootListeners;
                parent->listenerCount = rootListeners;
            }
        }
        std::shared_ptr<Element> pick(int index) const
        {
            if (index == kNull)
                return nullptr;
            return index == kStranger ? stranger : kids[static_cast<std::size_t>(index)];
        }
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Tree oneByOne(c.rootListeners);
        Tree batch(c.rootListeners);
        std::vector<std::shared_ptr<Element>> leaving;
        for (int index : c.leaving) {
            // Each index is looked up in its own tree, as the two trees share no elements. Null
            // and the stranger are passed on to both forms of removal alike.
            oneByOne.parent->removeChild(oneByOne.pick(index));
            leaving.push_back(batch.pick(index));
        }
        batch.parent->removeChildren(leaving);

        EXPECT_EQ(namesOf(*batch.parent), namesOf(*oneByOne.parent));
        EXPECT_EQ(batch.root->listenerCount, oneByOne.root->listenerCount);
        EXPECT_EQ(batch.parent->listenerCount, oneByOne.parent->listenerCount);
        EXPECT_EQ(batch.other->listenerCount, oneByOne.other->listenerCount);
        EXPECT_EQ(batch.stranger->parent, batch.other.get());
        for (std::size_t i = 0; i < batch.kids.size(); ++i) {
            SCOPED_TRACE(batch.kids[i]->name);
            // The reference tree decides who should have stayed, so the cases need no expected
            // result of their own.
            const bool stays = oneByOne.kids[i]->parent != nullptr;
            EXPECT_EQ(batch.kids[i]->parent, stays ? batch.parent.get() : nullptr);
            // The timers of the two trees have different parents, so only whether there is one can
            // be compared.
            EXPECT_EQ(batch.kids[i]->timer.getParent() == nullptr, oneByOne.kids[i]->timer.getParent() == nullptr);
            EXPECT_EQ(batch.kids[i]->time(), oneByOne.kids[i]->time());
        }
    }
}

// Every element carries the number of listeners in its subtree, itself included, and each change
// is passed up through all its ancestors.
TEST(ElementTreeTest, ListenerCountsFollowTheChildAndNeverGoBelowZero)
{
    auto rootA = makeProbe("rootA", nullptr);
    auto middle = makeProbe("middle", nullptr);
    auto rootB = makeProbe("rootB", nullptr);
    auto listener = makeProbe("listener", nullptr);
    rootA->addChild(middle);
    middle->addChild(listener);

    listener->setPointerListener(true);
    listener->setPointerListener(true);  // no change: counted once
    EXPECT_EQ(listener->listenerCount, 1u);
    EXPECT_EQ(middle->listenerCount, 1u);
    EXPECT_EQ(rootA->listenerCount, 1u);

    middle->setPointerListener(true);
    // One for itself and one for the listener below it.
    EXPECT_EQ(middle->listenerCount, 2u);
    EXPECT_EQ(rootA->listenerCount, 2u);

    // Re-parenting moves the whole subtree's count.
    rootB->addChild(middle);
    EXPECT_EQ(rootA->listenerCount, 0u);
    EXPECT_EQ(rootB->listenerCount, 2u);

    listener->setPointerListener(false);
    EXPECT_EQ(middle->listenerCount, 1u);
    EXPECT_EQ(rootB->listenerCount, 1u);

    // A count that is already wrong stays at 0 instead of wrapping.
    rootB->listenerCount = 0;
    // The middle element drops from 1 to 0 and passes the change up, where the root already stands
    // at 0 and has to stay there.
    middle->setPointerListener(false);
    EXPECT_EQ(middle->listenerCount, 0u);
    EXPECT_EQ(rootB->listenerCount, 0u);

    middle->setPointerListener(true);
    listener->setPointerListener(true);
    EXPECT_EQ(rootB->listenerCount, 2u);
    rootB->removeAllChildren();
    EXPECT_EQ(rootB->listenerCount, 0u);
    EXPECT_EQ(middle->parent, nullptr);
    // Detaching takes the count off the old parent only. The subtree keeps its own 2, ready to be
    // added to the next parent.
    EXPECT_EQ(middle->listenerCount, 2u);
}

// The scales and offsets differ between the axes, so mixing up x and y in the layout code gives
// wrong numbers.
struct ScaledProbe : ElementTest::Probe {
    using Probe::Probe;
    void childScale(float& sx, float& sy) override
    {
        sx = 2.0f;
        sy = 0.5f;
    }
    void childOffset(int& dx, int& dy) override
    {
        dx = 3;
        dy = -4;
    }
};

TEST(ElementTreeTest, ChildLayoutTurnsRelativeRectanglesAbsoluteToTheRequestedDepth)
{
    // Depth 0 lays out the direct children only, and a negative depth goes down the whole tree.
    for (const int depth : {0, -1}) {
        SCOPED_TRACE(depth);
        CallLog log;
        auto panel = std::make_shared<ScaledProbe>("panel", &log);
        panel->x = 100;
        panel->y = 50;
        auto child = makeProbe("child", &log, 5, 7, 11, 9);
        auto grandchild = makeProbe("grandchild", &log, 1, 2, 3, 4);
        child->addChild(grandchild);
        panel->addChild(child);

        // The rectangles are overwritten in place, so a second call would scale and shift values
        // that are already absolute. Each depth therefore gets a new tree.
        panel->applyChildLayout(depth);
        // x = trunc(5 * 2) + 3 + 100, y = trunc(7 * 0.5) - 4 + 50; sizes scaled and truncated.
        EXPECT_EQ(child->x, 113);
        EXPECT_EQ(child->y, 49);
        EXPECT_EQ(child->w, 22);
        EXPECT_EQ(child->h, 4);
        const bool wholeTree = depth < 0;
        // The child has no scale or offset of its own, so its new position is simply added: 113 +
        // 1 = 114 and 49 + 2 = 51. At depth 0 the relative values stay.
        EXPECT_EQ(grandchild->x, wholeTree ? 114 : 1);
        EXPECT_EQ(grandchild->y, wholeTree ? 51 : 2);
        // The panel is told last in both cases. With the whole tree laid out, the child and the
        // grandchild are each told twice, so a positionChanged override has to tolerate repeated
        // calls.
        EXPECT_EQ(log.callersOf("positionChanged"),
                  wholeTree ? (std::vector<std::string>{"child", "grandchild", "grandchild", "child", "panel"})
                            : (std::vector<std::string>{"child", "panel"}));
    }
}

TEST(ElementTreeTest, OffsetTreeMovesTheWholeSubtree)
{
    auto parent = makeProbe("parent", nullptr, 10, 20);
    auto child = makeProbe("child", nullptr, 1, 2);
    parent->addChild(child);
    // The same offset is added to every element of the subtree. The child's y goes from 2 to -5,
    // so negative positions are kept and not clamped.
    parent->offsetTree(5, -7);
    EXPECT_EQ(parent->x, 15);
    EXPECT_EQ(parent->y, 13);
    EXPECT_EQ(child->x, 6);
    EXPECT_EQ(child->y, -5);
}

// Asking for one flag uses up all of them, even when the answer is no. Code interested in several
// flags has to take the word once and test the copy.
TEST(ElementTreeTest, FlagsAreReadOnceAndTheWholeWordIsCleared)
{
    Element element;
    element.flags = 0x30;
    EXPECT_FALSE(element.testAndClearFlags(ElementFlags::kClicked));
    EXPECT_EQ(element.flags, 0u);

    // Differs from the word above only by the bit 0x8, which is what turns the answer to true.
    element.flags = 0x38;
    EXPECT_TRUE(element.testAndClearFlags(ElementFlags::kClicked));
    EXPECT_EQ(element.flags, 0u);

    element.flags = 0x2004;
    EXPECT_EQ(element.takeFlags(), 0x2004u);
    EXPECT_EQ(element.takeFlags(), 0u);

    element.flags = 8;
    element.freeOnExit = 1;
    element.exit();  // frees, which clears the word
    EXPECT_EQ(element.flags, 0u);
}

// A rectangle at x 10 with width 30 covers 10 to 39, so neighbours that share an edge never both
// claim a pixel.
TEST(ElementTreeTest, HitTestCoversTheHalfOpenRectangleOnly)
{
    struct Case {
        int x, y, w, h;
        bool transparent;
        int px, py;
        bool hit;
    };
    // In the last row the right edge, INT_MAX - 5 + 100, does not fit in an int, so hitTest must
    // not compute it in that type.
    const Case cases[] = {
        {10, 20, 30, 40, false, 10, 20, true},     // top left corner is inside
        {10, 20, 30, 40, false, 39, 59, true},     // last pixel
        {10, 20, 30, 40, false, 40, 30, false},    // right edge is outside
        {10, 20, 30, 40, false, 20, 60, false},    // bottom edge is outside
        {10, 20, 30, 40, false, 9, 30, false},
        {10, 20, 0, 40, false, 10, 20, false},     // no width
        {10, 20, 30, -1, false, 10, 20, false},    // negative height
        {10, 20, 30, 40, true, 15, 25, false},     // input-transparent
        {INT_MAX - 5, 0, 100, 10, false, INT_MAX, 5, true},  // no wrap near the limit
    };
    for (const Case& c : cases) {
        Element element;
        element.x = c.x;
        element.y = c.y;
        element.w = c.w;
        element.h = c.h;
        element.inputTransparent = c.transparent;
        EXPECT_EQ(element.hitTest(c.px, c.py), c.hit) << c.x << "," << c.y << " " << c.w << "x" << c.h << " at "
                                                      << c.px << "," << c.py;
    }
}

TEST(ElementTreeTest, AnElementWithoutOwnerHasNoSharedPointer)
{
    Element element;
    EXPECT_THROW(element.sharedFromThis(), std::bad_weak_ptr);
    auto owned = std::make_shared<Element>();
    EXPECT_EQ(owned->sharedFromThis(), owned);
}

// Front and back cover the same area, so only priority decides between them. Switching elements
// off one after another then lets the search fall through to the next candidate.
TEST(ElementTreeTest, HitTestTreeFindsTheFrontMostDeepestReachableElement)
{
    auto root = makeProbe("root", nullptr, 0, 0, 100, 100);
    auto back = makeProbe("back", nullptr, 0, 0, 50, 50);
    back->priority = 200;
    auto front = makeProbe("front", nullptr, 0, 0, 50, 50);
    front->priority = 10;
    auto inner = makeProbe("inner", nullptr, 10, 10, 5, 5);
    front->addChild(inner);
    root->addChild(back);
    root->addChild(front);
    // The back child was added first, so the order has to be sorted before the search for the
    // front one to be met first.
    root->sortChildren();

    EXPECT_EQ(root->hitTestTree(12, 12), inner.get());
    EXPECT_EQ(root->hitTestTree(30, 30), front.get());
    EXPECT_EQ(root->hitTestTree(80, 80), root.get());
    // Hiding the front child takes its inner child out of reach as well, although that one is
    // still visible itself.
    front->visible = 0;
    EXPECT_EQ(root->hitTestTree(12, 12), back.get());
    back->hitTestable = 0;
    EXPECT_EQ(root->hitTestTree(12, 12), root.get());
    // Switching off input at the root ends the search for the whole tree, so the result is null
    // and not some child.
    root->inputEnabled = 0;
    EXPECT_EQ(root->hitTestTree(12, 12), nullptr);
}

}  // namespace
