// The slot store behind the effect and character pools: where slots fall
// (aligned, at their lead, an odd number of lines apart) and that the last
// released slot is the next one taken.
#include "engine/memory/SlotStore.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>

namespace {

struct SlotShape {
    std::size_t bytes;
    std::size_t alignment;
    std::size_t lead;
};

class SlotStoreTest : public testing::TestWithParam<SlotShape> {};

TEST_P(SlotStoreTest, FreshSlotsSitAtTheirLeadAnOddNumberOfLinesApart)
{
    const SlotShape shape = GetParam();
    SlotStore store(shape.bytes, shape.alignment, shape.lead);
    const auto first = reinterpret_cast<std::uintptr_t>(store.take());
    const auto second = reinterpret_cast<std::uintptr_t>(store.take());
    for (const std::uintptr_t slot : {first, second}) {
        EXPECT_EQ(slot % 64, shape.lead);
        EXPECT_EQ(slot % shape.alignment, 0u);
    }
    const std::uintptr_t stride = second - first;
    EXPECT_GE(stride, shape.lead + shape.bytes);
    EXPECT_EQ(stride % 64, 0u);
    EXPECT_EQ(stride / 64 % 2, 1u);
}

TEST_P(SlotStoreTest, TheLastReleasedSlotIsTakenFirst)
{
    const SlotShape shape = GetParam();
    SlotStore store(shape.bytes, shape.alignment, shape.lead);
    void* first = store.take();
    void* second = store.take();
    store.give(first);
    store.give(second);
    EXPECT_EQ(store.take(), second);
    EXPECT_EQ(store.take(), first);
    EXPECT_NE(store.take(), first);
}

INSTANTIATE_TEST_SUITE_P(Shapes, SlotStoreTest,
    testing::Values(SlotShape{3584, 16, 48}, SlotShape{9216, 64, 0}, SlotShape{128, 64, 0}));

}  // namespace
