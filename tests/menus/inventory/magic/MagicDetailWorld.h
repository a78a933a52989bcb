#pragma once

// The magic window with its detail pane: a pack of its own laid over the
// sample pack holds the window's menu file in the detail layout (the list
// parts of the sample pack plus "detailText" and the eight parts of the
// pane, with or without "talentTab", "heading" and "listCaption") and magic
// files the tests write. Everything else is read from the sample pack.
// Header-only.
//
//   MagicDetailWorld d;                    // the full detail layout
//   d.putMagic(0, d.writeMagic("a.ini", MagicTest::MagicIniText().init("Name", "A")));
//   ASSERT_TRUE(d.magic().showMagicDetail(0, false));
//   EXPECT_EQ(d.textLines()[0], "武功等级：1");
#include "MagicIniWriter.h"
#include "MagicWorld.h"
#include "SavedRouting.h"
#include "TempDir.h"

#include "platform/routing/RoutingState.h"
#include "ui/components/buttons/FlatTextButton.h"
#include "ui/components/labels/Label.h"
#include "ui/components/lists/MemoText.h"

#include <filesystem>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace MagicMenuTest {

struct DetailLayout {
    bool detailText = true;
    bool talentTab = true;
    bool heading = true;
    bool listCaption = true;
    int textWidth = 300;  // of "detailText" and its line labels
};

// Where the pane's parts stand, relative to the 330 x 260 window.
struct DetailPart {
    const char* type;
    const char* name;
    int left;
    int top;
    int width;
    int height;
    const char* more;
};

inline constexpr DetailPart kDetailParts[] = {
    {"ImageContainer", "detailIcon", 10, 10, 32, 32, ""},
    {"Label", "detailName", 50, 14, 200, 24, "Font=14\r\n"},
    {"Label", "detailPage", 130, 190, 80, 24, "Font=12\r\n"},
    {"FlatTextButton", "detailPrevious", 10, 220, 50, 30, "Text=上页\r\nFont=12\r\n"},
    {"FlatTextButton", "detailNext", 65, 220, 50, 30, "Text=下页\r\nFont=12\r\n"},
    {"FlatTextButton", "detailPractice", 120, 220, 70, 30, "Font=12\r\n"},
    {"FlatTextButton", "detailQuick", 195, 220, 70, 30, "Font=12\r\n"},
    {"FlatTextButton", "detailBack", 270, 220, 50, 30, "Text=返回\r\nFont=12\r\n"},
};

// The pack over the sample pack. Made before the world and gone after it,
// so the roots it found come back last.
class DetailPack {
public:
    explicit DetailPack(const DetailLayout& layout) { writeLayout(layout); }
    ~DetailPack()
    {
        saved_.restore();
    }
    DetailPack(const DetailPack&) = delete;
    DetailPack& operator=(const DetailPack&) = delete;

    // Reads this pack first, then the sample pack. Run again after writing
    // files: it empties the directory cache.
    void activate() const
    {
        File::setActivePackRoot((folder / "pack").string() + "/");
        File::setDependencyRoots({(TestSupport::sampleAssetsRoot() / "sample").string() + "/"});
    }

    void write(const std::string& path, const std::string& text) const
    {
        folder.writeFile("pack/" + path, text);
        activate();
    }

    TestSupport::TempDir folder;

private:
    static std::string bounds(int left, int top, int width, int height, const std::string& more)
    {
        return "[Init]\r\nLeft=" + std::to_string(left) + "\r\nTop=" + std::to_string(top) +
               "\r\nWidth=" + std::to_string(width) + "\r\nHeight=" + std::to_string(height) + "\r\n" + more;
    }

    void writeLayout(const DetailLayout& layout)
    {
        std::string menu = "[menu]\r\nname=MagicMenu\r\nwindow=ini\\ui\\magic\\window.ini\r\n";
        int number = 0;
        const auto add = [&menu, &number](const std::string& type, const std::string& name) {
            menu += "[component" + std::to_string(++number) + "]\r\ntype=" + type + "\r\nname=" + name +
                    "\r\nfile=ini\\ui\\magic\\" + name + ".ini\r\n";
        };
        // The list view: the sample pack's own component files.
        add("ImageContainer", "image");
        add("ImageContainer", "title");
        add("Scrollbar", "scrollbar");
        for (int n = 1; n <= 9; ++n)
            add("Item", "item" + std::to_string(n));
        add("CheckBox", "magicTab");
        if (layout.talentTab)
            add("CheckBox", "talentTab");
        add("Label", "hint");
        if (layout.heading) {
            add("Label", "heading");
            folder.writeFile("pack/ini/ui/magic/heading.ini", bounds(230, 10, 90, 24, "Font=14\r\n"));
        }
        if (layout.listCaption) {
            add("Label", "listCaption");
            folder.writeFile("pack/ini/ui/magic/listCaption.ini", bounds(10, 8, 120, 24, "Font=14\r\n"));
        }
        if (layout.detailText) {
            add("MemoText", "detailText");
            folder.writeFile("pack/ini/ui/magic/detailText.ini",
                             bounds(10, 40, layout.textWidth, 150, "Font=12\r\nLineSize=30\r\nColor=230,220,200\r\n"));
        }
        for (const DetailPart& part : kDetailParts) {
            add(part.type, part.name);
            folder.writeFile(std::string("pack/ini/ui/magic/") + part.name + ".ini",
                             bounds(part.left, part.top, part.width, part.height, part.more));
        }
        folder.writeFile("pack/ini/ui/magic/magic.menu.ini", menu);
    }

    SavedRouting saved_;
};

class MagicDetailWorld {
public:
    explicit MagicDetailWorld(const DetailLayout& layout = {}, MenuWorld::Options options = {})
        : pack(layout), w(withPack(std::move(options)))
    {
    }

    MagicMenu& magic() { return w.magic(); }
    MagicManager& magics() { return w.magics(); }
    Global& global() { return w.world.global(); }

    // A magic file below "ini\magic\" in the pack; returns its name.
    std::string writeMagic(const std::string& name, const MagicTest::MagicIniText& text)
    {
        pack.write("ini/magic/" + name, text.text());
        return name;
    }
    // The magic file at the level in the player's slot `index`.
    void putMagic(std::int32_t index, const std::string& file, std::int32_t level = 1)
    {
        if (magics().activeSlots.size() <= static_cast<std::size_t>(index))
            magics().activeSlots.resize(static_cast<std::size_t>(index) + 1);
        MagicSlot& place = magics().activeSlots[static_cast<std::size_t>(index)];
        place.clear();
        place.magic = magics().makeSlotMagic(file, "magic detail test");
        ASSERT_TRUE(place.magic) << file;
        place.IniFile = file;
        place.Level = level;
    }
    MagicSlot& slot(std::int32_t index) { return magics().activeSlots.at(static_cast<std::size_t>(index)); }
    std::string fileAt(std::int32_t index)
    {
        return magics().hasMagicAt(index) ? slot(index).IniFile : std::string();
    }

    // The pane's whole text, line by line (the blank line before the description included).
    std::vector<std::string> textLines()
    {
        std::vector<std::string> lines;
        std::istringstream stream(w.world.controller().magicMenu->detailTextCache);
        for (std::string line; std::getline(stream, line);)
            lines.push_back(line);
        return lines;
    }
    // What the line labels show now.
    std::vector<std::string> shownLines()
    {
        std::vector<std::string> lines;
        for (const auto& label : magic().detailText->lineLabels)
            lines.push_back(label->text);
        return lines;
    }

    std::shared_ptr<BaseComponent> part(const std::string& name) { return magic().getComponent(name); }
    // A label's text or a button's caption.
    std::string caption(const std::string& name)
    {
        if (auto button = std::dynamic_pointer_cast<FlatTextButton>(part(name)))
            return button->caption.text;
        if (auto label = std::dynamic_pointer_cast<Label>(part(name)))
            return label->text;
        return "(no " + name + ")";
    }
    bool shown(const std::string& name)
    {
        const auto component = part(name);
        return component && component->visible && component->inputEnabled;
    }
    int centreX(const std::string& name) { return part(name)->x + part(name)->w / 2; }
    int centreY(const std::string& name) { return part(name)->y + part(name)->h / 2; }

    DetailPack pack;
    MagicWorld w;

private:
    MenuWorld::Options withPack(MenuWorld::Options options)
    {
        options.configure = [this, configure = std::move(options.configure)](Global& global) {
            pack.activate();
            if (configure)
                configure(global);
        };
        return options;
    }
};

}  // namespace MagicMenuTest
