// The fade and light commands from Lua: fades hold the script until the
// screen reaches its level, the levels are stored for a save and applied to
// the weather, and a missing argument changes nothing.
#include "ScreenCommandFixture.h"

#include <lua.h>

namespace {

using namespace ScreenCommandTest;

class LightCommandsTest : public ScreenCommandsTest {
protected:
    void SetUp() override
    {
        ScreenCommandsTest::SetUp();
        // The fade level the script sees when it goes on.
        world->command("fadelevel", [this](lua_State* state) {
            lua_pushinteger(state, weather().fadeLevel);
            return 1;
        });
    }
};

TEST_F(LightCommandsTest, FadesHoldTheScriptUntilTheirLevel)
{
    ASSERT_EQ(weather().fadeLevel, 255);
    const auto out = run("setfadelum(10) fadeout() low = fadelevel()");
    EXPECT_EQ(world->globalInteger("low"), 80);
    EXPECT_GT(out.frames, 1);
    EXPECT_EQ(global().fadeLum, 10);
    EXPECT_EQ(weather().fadeTarget, 80);

    EXPECT_EQ(run("fadeout()").frames, 0) << "at the level already";

    const auto in = run("fadein() high = fadelevel()");
    EXPECT_EQ(world->globalInteger("high"), 255);
    EXPECT_GT(in.frames, 1);
    EXPECT_EQ(run("fadein()").frames, 0) << "fully lit already";
}

TEST_F(LightCommandsTest, LevelsAreStoredAndApplied)
{
    run("setfadelum(31)");
    EXPECT_EQ(global().fadeLum, 31);
    EXPECT_EQ(weather().fadeTarget, 255);

    run("setmainlum(30)");
    EXPECT_EQ(global().mainLum, 30);
    EXPECT_EQ(weather().luminance, 249);

    run("setmaptime(2)");
    EXPECT_EQ(global().mapTime, 2);
    EXPECT_EQ(weather().timeOfDay, 2);
}

TEST_F(LightCommandsTest, WithoutAnArgumentNothingChanges)
{
    run("setfadelum(12) setmainlum(20) setmaptime(1)");
    run("setfadelum() setmainlum() setmaptime()");
    EXPECT_EQ(global().fadeLum, 12);
    EXPECT_EQ(weather().fadeTarget, 96);
    EXPECT_EQ(global().mainLum, 20);
    EXPECT_EQ(weather().luminance, 20 * 7 + 39);
    EXPECT_EQ(global().mapTime, 1);
    EXPECT_EQ(weather().timeOfDay, 1);
}

}  // namespace
