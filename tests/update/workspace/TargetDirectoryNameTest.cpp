/*
 * Pins which names may serve as a target folder: one path segment of at most 255 bytes that is
 * neither reserved nor against the relative-path rules.
 */
#include "update/workspace/TargetDirectoryName.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(TargetDirectoryName, OnlyOnePlainPermittedSegment)
{
    // Reserved names are matched without regard to letter case. The control byte case is written
    // as two literals because "\x01b" would be read as one escape, 0x1b.
    const struct {
        std::string name;
        // Lifts the ban on "Common" in either letter case; it is set only for those names here.
        bool allowCommon;
        bool valid;
    } cases[] = {
        {std::string(255, 'a'), false, true},
        {std::string(256, 'a'), false, false},
        {"", false, false},
        {".", false, false},
        {"..", false, false},
        {"a/b", false, false},
        {"a\\b", false, false},
        {"Save", false, false},
        {"SAVE", false, false},
        {".GIT", false, false},
        {".vesk_editor", false, false},
        {".VESK-UPDATE", false, false},
        {"Common", false, false},
        {"Common", true, true},
        {"common", true, true},
        {"engine", false, true},
        {"my pack", false, true},
        {"\xE5\x89\x91", false, true},
        // The relative-path rules: a device name, a trailing dot, a control byte.
        {"con", false, false},
        {"a.", false, false},
        {std::string("a\x01" "b"), false, false},
        {"a:b", false, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(OnlineUpdate::isValidTargetDirectoryName(c.name, c.allowCommon), c.valid)
            << '"' << c.name << "\" allowCommon=" << c.allowCommon;
}

}  // namespace
