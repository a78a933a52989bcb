#pragma once

#include "SaveFolderFixture.h"

#include "platform/config/Config.h"
#include "resources/profile/GameProfile.h"
#include "world/global/Global.h"

#include <string>
#include <string_view>

namespace WorldTest {

// A temporary pack and save folder (see SaveFolderFixture) with default
// settings before and after every test, so the varneo switch of one test
// never reaches the next.
class GlobalFixture : public TestSupport::SaveFolderFixture {
public:
    void SetUp() override
    {
        SaveFolderFixture::SetUp();
        Config::settings() = ConfigSettings{};
    }
    void TearDown() override
    {
        Config::settings() = ConfigSettings{};
        SaveFolderFixture::TearDown();
    }

    // A profile parsed from manifest text, as a pack would give it.
    static GameProfile profileFrom(std::string_view manifest)
    {
        GameProfile profile;
        const std::string text(manifest);
        EXPECT_TRUE(profile.parse(text.c_str(), static_cast<int32_t>(text.size()))) << text;
        return profile;
    }

    // How many times `needle` occurs in `text`.
    static int occurrences(std::string_view text, std::string_view needle)
    {
        int count = 0;
        for (std::size_t at = text.find(needle); at != std::string_view::npos; at = text.find(needle, at + 1))
            ++count;
        return count;
    }
};

}  // namespace WorldTest
