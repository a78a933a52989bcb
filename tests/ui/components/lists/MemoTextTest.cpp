// MemoText: its five labels and how they are placed.
#include "components/buttons/ButtonFixture.h"

#include "ui/components/labels/Label.h"
#include "ui/components/lists/MemoText.h"

namespace {

using namespace ButtonTest;

// Checks how MemoText sets up its five line labels from INI keys and where it places them. The
// first test reads the labels straight after initFromIni; the layout tests put the memo under a
// plain Element and run applyChildLayout before they compare rectangles.
class MemoTextTest : public ButtonLoopTest {};

TEST_F(MemoTextTest, FiveLabelsKeepTheIniLook)
{
    auto memo = std::make_shared<MemoText>();
    EXPECT_EQ(memo->name, "Memo");
    EXPECT_EQ(memo->priority, 32);
    EXPECT_TRUE(memo->draggable);
    // A second read must still leave five labels and five children, not ten.
    for (int read = 0; read < 2; ++read) {
        memo->initFromIni(iniOf("[Init]\nWidth=300\nHeight=150\nFont=22\nColor=10,20,30\nFitLines=1\n"));
        ASSERT_EQ(memo->lineLabels.size(), 5u);
        EXPECT_EQ(memo->children.size(), 5u);
    }
    for (const auto& label : memo->lineLabels) {
        label->setText("line");
        EXPECT_EQ(label->fontSize, 22);
        EXPECT_EQ(label->color, 0xFF0A141Eu);
        EXPECT_EQ(label->minimumFont, 12);
        EXPECT_TRUE(label->autoShrink);
        EXPECT_EQ(label->parent, memo.get());
    }
    // Reading again without FitLines turns autoShrink off, so the flag follows the latest INI.
    memo->initFromIni(iniOf("[Init]\n"));
    EXPECT_FALSE(memo->lineLabels[0]->autoShrink);
}

TEST_F(MemoTextTest, FittedLinesShareTheHeight)
{
    // Each line gets height / 5 in whole pixels: 150 and 152 both give 30, and LineSize=45 is not
    // used.
    for (const int height : {150, 152}) {
        auto memo = make<MemoText>("[Init]\nLeft=40\nTop=60\nWidth=300\nHeight=" + std::to_string(height) +
                                   "\nLineSize=45\nFitLines=1\n");
        auto menu = std::make_shared<Element>();
        menu->addChild(memo);
        menu->applyChildLayout(-1);
        for (int i = 0; i < 5; ++i) {
            const Label& label = *memo->lineLabels[static_cast<std::size_t>(i)];
            EXPECT_EQ((Rect{label.x, label.y, label.w, label.h}), (Rect{40, 60 + 30 * i, 300, 30})) << height;
        }
    }
}

TEST_F(MemoTextTest, WithoutFittingLinesStackByLineSize)
{
    auto memo = make<MemoText>("[Init]\nLeft=40\nTop=60\nWidth=300\nHeight=100\nLineSize=40\n");
    auto menu = std::make_shared<Element>();
    menu->addChild(memo);
    menu->applyChildLayout(-1);
    // Five lines of 40 need 200 pixels and run past Height=100; the last one starts at 60 + 160 =
    // 220.
    for (int i = 0; i < 5; ++i) {
        const Label& label = *memo->lineLabels[static_cast<std::size_t>(i)];
        EXPECT_EQ((Rect{label.x, label.y, label.w, label.h}), (Rect{40, 60 + 40 * i, 300, 40}));
    }
}

}  // namespace
