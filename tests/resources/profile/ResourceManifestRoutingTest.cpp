/*
 * Loads a pack's manifest with no reader passed to ResourceManifest, so the path is resolved
 * against the roots set on File. A file found there fills the profile, and one that cannot be
 * opened gives false and a line on stderr.
 */
#include "platform/routing/RoutingState.h"
#include "resources/profile/ResourceManifest.h"

#include "TempDir.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Puts the routing back however the test ends.
struct RoutingReset {
    ~RoutingReset()
    {
        File::setActivePackRoot("");
        File::setCollectionRoot("");
    }
};

TEST(ResourceManifest, ReadsThroughTheFileLayersRouting)
{
    TestSupport::TempDir temp;
    temp.writeFile("pack/game_profile.ini", "[Game]\nId=Routed\nType=1\n");
    // Declared after temp, so it is destroyed first and the roots are cleared before temp goes.
    const RoutingReset reset;
    File::setCollectionRoot(temp.path().generic_string());
    File::setActivePackRoot((temp / "pack").generic_string());

    GameProfile p;
    EXPECT_TRUE(ResourceManifest(p, "/game_profile.ini"));
    EXPECT_EQ(p.id, "Routed");
    EXPECT_EQ(p.gameType, 1);

    GameProfile untouched;
    testing::internal::CaptureStderr();
    EXPECT_FALSE(ResourceManifest(untouched, "missing/game_profile.ini"));
    const std::string log = testing::internal::GetCapturedStderr();
    EXPECT_NE(log.find("ResourceManifest: can not open missing/game_profile.ini\n"), std::string::npos) << log;
    EXPECT_EQ(untouched.id, "");
}

}  // namespace
