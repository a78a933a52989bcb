/*
 * Runs isValidPackDirectoryName over a table of folder names: length, path separators, dot names,
 * reserved folders and device names.
 */
#include "update/catalog/PackDirectoryName.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct FolderNameCase {
    std::string name;
    bool valid;
};

TEST(PackDirectoryNameTest, RefusesTheCollectionsOwnFoldersAndUnsafeNames)
{
    // 200 bytes pass and 201 do not. Reserved names match in any case (SAVE, .GIT) but only as the
    // whole name, so common2 is allowed.
    const FolderNameCase cases[] = {
        {"my-pack", true},
        {std::string(200, 'p'), true},
        {std::string(201, 'p'), false},
        {"", false},
        {".", false},
        {"..", false},
        {"a/b", false},
        {"a\\b", false},
        {"Common", false},
        {".GIT", false},
        {".vesk-update", false},
        {".vesk_editor", false},
        {"SAVE", false},
        {"engine", false},
        {"con", false},  // a device name
        {"common2", true},
        {"\xE5\x89\x91\xE4\xBE\xA0", true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(OnlineUpdate::isValidPackDirectoryName(c.name), c.valid) << '"' << c.name << '"';
}

}  // namespace
