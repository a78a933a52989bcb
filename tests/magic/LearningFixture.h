#pragma once

#include "MagicManagerFixture.h"

#include "platform/text/StringUtils.h"
#include "world/global/Global.h"

#include <string>
#include <string_view>
#include <vector>

namespace MagicTest {

// Magic files for the learning, visibility, replacement and list-file
// tests, and worlds with or without talent slots.
class LearningFixture : public MagicManagerFixture {
public:
    // A loadable magic file named `name` in the game; level 1 needs
    // `levelupExp` experience (0: it never levels) and level n has the
    // jump radius bonus jumpRadius[n - 1].
    void writeNamed(std::string_view file, std::string_view name, std::int32_t levelupExp = 0,
                    std::initializer_list<std::int32_t> jumpRadius = {}) const
    {
        MagicIniText text;
        text.init("Name", name);
        if (levelupExp > 0)
            text.level(1, "LevelupExp", std::to_string(levelupExp));
        int level = 1;
        for (const std::int32_t radius : jumpRadius)
            text.level(level++, "JumpRadius", std::to_string(radius));
        writeMagic(file, text);
    }

    // A recording world; with `talents` the profile's separate talent
    // slots are on, with `range` the layout has them at 415..444. The
    // player's list is sized again for the layout.
    void startTalentWorld(bool talents, bool range)
    {
        startRecordingWorld();
        Global& global = *world->manager->global();
        global.separateTalentSlots = talents;
        global.magicLayout = MagicSlotLayout::defaults(false, range);
        playerMagics().initializeSlots();
        menus->forget();
    }

    // The magic list's own log lines, without their time stamps.
    static std::vector<std::string> managerLines(std::string_view log)
    {
        std::vector<std::string> lines;
        for (const std::string& line : splitString(log, "\n")) {
            if (const std::size_t at = line.find("MagicManager: "); at != std::string::npos)
                lines.push_back(line.substr(at));
        }
        return lines;
    }

    static std::int32_t indexIn(const MagicSlotList& list, const MagicSlot* slot)
    {
        if (!slot || list.empty() || slot < list.data() || slot >= list.data() + list.size())
            return -1;
        return static_cast<std::int32_t>(slot - list.data());
    }
};

}  // namespace MagicTest
