#pragma once

// What the touch visibility tests add to a controller world: a settings
// file of their own whose writes are counted, and a notice overlay that
// notes what it was asked to show.
#include "TempDir.h"

#include "game/GameManager.h"
#include "menus/hud/notices/SystemNotice.h"
#include "platform/files/writing/AtomicReplace.h"
#include "platform/routing/UserDataRoot.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace TouchVisibilityTest {

// The settings file lives below a temporary user-data root for the object's
// lifetime; every atomic file write is counted.
class SettingsFile {
public:
    SettingsFile()
    {
        forgetUserDataRootForTesting();
        EXPECT_TRUE(File::initUserDataRoot((dir_ / "U").string(), ""));
        setAtomicReplaceHookForTesting([this] {
            ++writes;
            return true;
        });
    }
    ~SettingsFile()
    {
        setAtomicReplaceHookForTesting({});
        forgetUserDataRootForTesting();
    }
    SettingsFile(const SettingsFile&) = delete;
    SettingsFile& operator=(const SettingsFile&) = delete;

    // The file as written last; empty before the first write.
    std::string text() const
    {
        return std::filesystem::exists(dir_ / "U/save/config.ini") ? dir_.readFile("U/save/config.ini") : std::string();
    }
    // Whether the file holds the key with that value.
    bool holds(bool shown) const
    {
        return text().find(shown ? "showvirtualbuttons=1" : "showvirtualbuttons=0") != std::string::npos;
    }

    int writes = 0;

private:
    TestSupport::TempDir dir_;
};

// The system notice overlay, noting each notice instead of drawing it.
class RecordingNotice : public SystemNotice {
public:
    RecordingNotice() : SystemNotice(0) {}
    void push(const std::string& line, std::uint64_t durationMs) override
    {
        shown.push_back(line);
        durations.push_back(durationMs);
    }
    void draw() override {}

    std::vector<std::string> shown;
    std::vector<std::uint64_t> durations;
};

// The notices of the visibility step, as the overlay receives them.
inline const std::string kShownNotice = "系统：已显示虚拟按键";
inline const std::string kHiddenNotice = "系统：已隐藏虚拟按键";
inline const std::string kGestureNotice = "系统：已通过三指长按恢复虚拟按键";
inline const std::string kDisconnectNotice = "系统：手柄已断开，已恢复虚拟按键";

}  // namespace TouchVisibilityTest
