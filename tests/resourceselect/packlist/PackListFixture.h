#pragma once

// The pack card and pack list tests: the button tests' fixture (the element
// loop on the offscreen driver with a fake clock, events pushed through the
// engine's pump frame by frame, the sample font and read-back of the drawn
// screen), a scene that records what its children report and the input they
// leave to it, and cards and lists built from items in the test.
#include "components/buttons/ButtonFixture.h"

#include "engine/input/AEvent.h"
#include "resourceselect/packlist/ResourcePackCard.h"
#include "resourceselect/packlist/ResourcePackItem.h"
#include "resourceselect/packlist/ResourcePackList.h"
#include "ui/element/Element.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace PackListTest {

using namespace ButtonTest;

// What a child reported to the scene: the sender, its flags word and its tag
// at the moment of the report.
struct Report {
    const Element* sender = nullptr;
    std::uint32_t flags = 0;
    std::int32_t tag = -1;
};

// The scene under the list: records reports and every event the elements in
// front of it did not take (the end-of-poll pointer record left out).
class RecordingScene : public Element {
public:
    void onChildClick(std::shared_ptr<Element> sender) override
    {
        reports.push_back(Report{sender.get(), sender->flags, sender->tag});
    }
    bool onEvent(AEvent& event) override
    {
        if (!event.synthetic)
            passedTypes.push_back(event.type);
        return false;
    }

    std::vector<Report> reports;
    std::vector<std::uint32_t> passedTypes;
};

inline std::vector<ResourcePackItem> packItems(int count)
{
    std::vector<ResourcePackItem> items;
    for (int i = 0; i < count; ++i)
        items.push_back(ResourcePackItem{"Pack " + std::to_string(i), "Author " + std::to_string(i), false, false});
    return items;
}

// An opaque colour as an ARGB word.
inline std::uint32_t rgb(std::uint8_t red, std::uint8_t green, std::uint8_t blue)
{
    return 0xFF000000u | (std::uint32_t{red} << 16) | (std::uint32_t{green} << 8) | blue;
}

class PackListLoopTest : public ButtonLoopTest {
protected:
    // The list at (20, 30), 400 x 312: three rows of 104 with a 10-pixel
    // gap; its scrollbar beside it.
    static constexpr int kListX = 20;
    static constexpr int kListY = 30;
    static constexpr int kListW = 400;
    static constexpr int kListH = 312;
    static constexpr Rect kScrollbarArea{430, 30, 12, 312};

    void SetUp() override
    {
        ButtonLoopTest::SetUp();
        listScene = std::make_shared<RecordingScene>();
        listScene->name = "list scene";
    }

    void TearDown() override
    {
        list.reset();
        listScene.reset();
        ButtonLoopTest::TearDown();
    }

    // A list of `count` items in the scene, selection changes counted.
    void makeList(int count)
    {
        list = std::make_shared<ResourcePackList>();
        listScene->addChild(list);
        list->setRects(Rect{kListX, kListY, kListW, kListH}, kScrollbarArea);
        list->setItems(packItems(count));
        list->setOnSelectionChanged([this](int index) { selectionChanges.push_back(index); });
        list->setOnPointerInput([this] { ++pointerInputs; });
    }

    // The point in the middle of visible row `row`, above its gap.
    static int rowMiddleY(int row) { return kListY + row * 104 + 47; }
    static constexpr int kCardX = kListX + 200;

    std::uint32_t run(std::vector<ScriptFrame> frames) { return runScript(listScene, std::move(frames)); }

    std::shared_ptr<RecordingScene> listScene;
    std::shared_ptr<ResourcePackList> list;
    std::vector<int> selectionChanges;
    int pointerInputs = 0;
};

}  // namespace PackListTest
