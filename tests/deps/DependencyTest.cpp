/*
 * Checks the behaviour this program needs from SDL and Lua, apart from its own code. The SDL tests
 * start a headless session and confirm that drawing can be read back and an audio device opened.
 * The Lua tests confirm that errors unwind C++ frames and that binary chunks can be refused.
 */
#include "Headless.h"

#include <SDL3/SDL.h>
#include <gtest/gtest.h>

#include <lauxlib.h>
#include <lua.h>
#include <lualib.h>

#include <memory>
#include <string>

namespace {

TEST(Dependencies, OffscreenRendererDrawsAndReadsBack)
{
    TestSupport::HeadlessSdl sdl;
    ASSERT_TRUE(sdl.ok()) << SDL_GetError();
    EXPECT_STREQ(SDL_GetCurrentVideoDriver(), "offscreen");

    SDL_Window* window = nullptr;
    SDL_Renderer* renderer = nullptr;
    ASSERT_TRUE(SDL_CreateWindowAndRenderer("test", 640, 480, SDL_WINDOW_HIDDEN, &window, &renderer))
        << SDL_GetError();
    SDL_SetRenderDrawColor(renderer, 10, 200, 30, 255);
    SDL_RenderClear(renderer);
    // The pixels come back as a new surface, which the caller has to destroy.
    SDL_Surface* shot = SDL_RenderReadPixels(renderer, nullptr);
    ASSERT_NE(shot, nullptr) << SDL_GetError();
    Uint8 r = 0, g = 0, b = 0, a = 0;
    ASSERT_TRUE(SDL_ReadSurfacePixel(shot, 320, 240, &r, &g, &b, &a));
    EXPECT_EQ(r, 10);
    EXPECT_EQ(g, 200);
    EXPECT_EQ(b, 30);
    SDL_DestroySurface(shot);
    SDL_DestroyRenderer(renderer);
    SDL_DestroyWindow(window);
}

TEST(Dependencies, DummyAudioDeviceOpens)
{
    TestSupport::HeadlessSdl sdl;
    ASSERT_TRUE(sdl.ok()) << SDL_GetError();
    EXPECT_STREQ(SDL_GetCurrentAudioDriver(), "dummy");
    const SDL_AudioSpec spec{SDL_AUDIO_S16, 2, 44100};
    SDL_AudioStream* stream = SDL_OpenAudioDeviceStream(SDL_AUDIO_DEVICE_DEFAULT_PLAYBACK, &spec, nullptr, nullptr);
    ASSERT_NE(stream, nullptr) << SDL_GetError();
    SDL_DestroyAudioStream(stream);
}

// Lua is compiled as C++: a script error must unwind C++ frames so that
// destructors of objects between the error and the protected call run.
struct Witness {
    bool* destroyed;
    ~Witness() { *destroyed = true; }
};

bool gWitnessDestroyed = false;

// luaL_error does not return. The destructor of w runs only if the error travels as a C++
// exception; a longjmp would skip it.
int raiseWithWitness(lua_State* L)
{
    Witness w{&gWitnessDestroyed};
    return luaL_error(L, "boom");
}

TEST(Dependencies, LuaErrorsUnwindCppFrames)
{
    std::unique_ptr<lua_State, decltype(&lua_close)> L(luaL_newstate(), &lua_close);
    ASSERT_NE(L, nullptr);
    gWitnessDestroyed = false;
    lua_pushcfunction(L.get(), raiseWithWitness);
    // On failure lua_pcall leaves the message on top of the stack, where index -1 reads it below.
    EXPECT_NE(lua_pcall(L.get(), 0, 0, 0), LUA_OK);
    EXPECT_TRUE(gWitnessDestroyed);
    EXPECT_NE(std::string(lua_tostring(L.get(), -1)).find("boom"), std::string::npos);
}

TEST(Dependencies, LuaTextModeRefusesBinaryChunks)
{
    std::unique_ptr<lua_State, decltype(&lua_close)> L(luaL_newstate(), &lua_close);
    const std::string binary = std::string("\x1bLua") + std::string(32, '\0');
    EXPECT_NE(luaL_loadbufferx(L.get(), binary.data(), binary.size(), "chunk", "t"), LUA_OK);
    // The same mode accepts source text, so the refusal above is due to the binary signature. The
    // 8 is the length of the chunk.
    EXPECT_EQ(luaL_loadbufferx(L.get(), "return 1", 8, "chunk", "t"), LUA_OK);
}

}  // namespace
