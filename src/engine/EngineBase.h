#pragma once

#include "engine/DisplaySettings.h"
#include "engine/FrameRateCounter.h"
#include "engine/ImageHandle.h"
#include "engine/Rect.h"
#include "engine/compression/LzoCompressor.h"

#include <SDL3/SDL_render.h>
#include <SDL3/SDL_video.h>

#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>

// The engine behind the Engine facade: its state and the implementation of
// every engine operation. Only the facade reaches it (it derives privately).
//
// The implementation is split by concern, one source file each:
//   EngineBase.cpp          construction, destruction, the render gate
//   EngineStartup.cpp       start-up: SDL, window, renderer, logical screen
//   EngineTeardown.cpp      teardown
//   EngineEvents.cpp        the event poll
//   EngineFrame.cpp         the frame bracket and presentation
//   EngineLogicalScreen.cpp logical size, viewport, mapping, serials
//   EngineTime.cpp          engine time
//   compression/EngineCompression.cpp  buffers and LZO compression
// Locking is not done here: the facade takes the engine mutex (EngineLock).
// Only the render mutex, which guards render-target switches, lives here.
class EngineBase {
public:
    EngineBase();
    virtual ~EngineBase();

    EngineBase(const EngineBase&) = delete;
    EngineBase& operator=(const EngineBase&) = delete;

    // ---- Start-up and teardown (EngineStartup.cpp, EngineTeardown.cpp) ----

    // Starts SDL and creates the window, renderer and logical screen; writes
    // the logical size it settled on back into width and height. 0 on
    // success, 1 when SDL, the window, the renderer or the logical screen failed.
    int init(const std::string& title, int& width, int& height, FullScreenMode fullScreenMode,
             FullScreenSolutionMode solutionMode, int displayIndex);
    int initSDL(const std::string& title, int width, int height, FullScreenMode fullScreenMode,
                FullScreenSolutionMode solutionMode, int displayIndex);
    // Releases everything start-up created. Safe to run twice.
    void teardown();

    // ---- Render gate (EngineBase.cpp) ----

    // False while the application is in the background or a lifecycle
    // transition is pending. Every operation that draws, switches targets,
    // creates targets, reads back or presents asks first and does nothing
    // while it is false.
    virtual bool canRender() const;
    bool isTransitionPending() const;

    // ---- Events (EngineEvents.cpp) ----

    // One poll of the platform events; engine time stands still meanwhile.
    void pollEvents();
    void pumpEvents();

    // ---- Frame bracket (EngineFrame.cpp) ----

    // Polls events, follows window changes and leaves a cleared logical
    // screen as the render target. Returns whether drawing may follow.
    bool prepareFrame();
    // Presents the prepared frame: at most once per prepared frame.
    void present();
    bool isFramePrepared() const { return framePrepared_.load(); }
    void clearFramePrepared() { framePrepared_.store(false); }
    int getFPS() const { return frameRate_.getFPS(); }

    // ---- Logical screen (EngineLogicalScreen.cpp) ----

    void getLogicalSize(int& width, int& height) const;
    // The window's safe area in logical pixels (the whole screen when unknown).
    Rect getSafeArea() const;
    // Sets the logical size (at least 640 x 480), optionally resizing the
    // window too; true when the logical size changed.
    bool resize(int width, int height, bool resizeWindow);
    // The logical size for a new window size; true when it changed.
    bool applyWindowSize(int windowWidth, int windowHeight);
    void computeLogicalSize(int windowWidth, int windowHeight, int& width, int& height) const;
    void updateViewport();
    // Maps a window point to logical pixels; outputs untouched outside the viewport.
    void windowToLogical(int x, int y, int* logicalX, int* logicalY) const;
    // Makes a new logical screen of the logical size; false leaves it for a retry.
    bool recreateTargets();
    std::uint32_t nextSizeSerial();
    bool isSizeChangePending() const;
    // Accepts the game's acknowledgement of a size change only when it names
    // the current serial and size and drawing is possible.
    void acknowledgeLogicalSize(std::uint32_t serial, int width, int height);

    // ---- Time (EngineTime.cpp) ----

    // Engine time: the root timer's reading in milliseconds.
    std::uint64_t getTicks() const;
    // Detaches the root timer from any parent and restarts it at 0.
    void resetTicks();

    // ---- Buffers and LZO compression (compression/EngineCompression.cpp) ----

    // A new uninitialised block; null when size <= 0 or out of memory.
    void* allocateBuffer(int size);
    // Frees a block from allocateBuffer; nothing for null.
    void freeBuffer(void* block);
    // See LzoCompressor: the bound, LZO1X-1 compression (safe on any
    // thread) and safe decompression; 0 or -1.
    static int lzoCompressBound(int length);
    int lzoCompress(const void* source, int length, void* destination, std::uint64_t* outLength);
    static int lzoDecompress(const void* source, int length, void* destination, std::uint64_t* inOutLength);

private:
    // Start-up steps.
    bool createWindowAndRenderer(const std::string& title);
    // A new ARGB8888 render-target texture of the logical size with the
    // logical screen's blend and scale modes; empty on failure.
    Image createLogicalScreen(bool logCreationFailure);

    // Render targets (under the render mutex).
    bool setRenderTargetTexture(SDL_Texture* texture);
    void clearLogicalScreen();
    bool presentToWindow();

    // Window, renderer and logical screen.
    SDL_Window* window_ = nullptr;
    std::atomic<SDL_Renderer*> renderer_{nullptr};  // published to other threads with a full fence
    std::recursive_mutex renderMutex_;
    Image realScreen_;  // all drawing of a frame goes here; presented scaled into the viewport

    // Frame state.
    std::atomic<bool> framePrepared_{false};
    bool targetsDirty_ = false;          // the logical screen must be recreated at the next frame start
    bool windowResizeDeferred_ = false;  // a window resize waits until drawing is possible
    FrameRateCounter frameRate_;

    // Logical size and where it is shown.
    std::atomic<int> logicalWidth_{0};
    std::atomic<int> logicalHeight_{0};
    int requestedWidth_ = 0;  // asked for by the display settings; 0: none
    int requestedHeight_ = 0;
    FullScreenMode fullScreenMode_ = FullScreenMode::Windowed;
    FullScreenSolutionMode solutionMode_ = FullScreenSolutionMode::MatchWindow;
    Rect viewport_;     // window rectangle where the logical screen is shown
    Rect presentRect_;  // destination of the presentation (a copy of the viewport)
    std::uint32_t clearColor_ = 0;  // 0xRRGGBB around the logical screen
    std::atomic<std::uint32_t> sizeSerial_{0};
    std::atomic<std::uint32_t> acknowledgedSizeSerial_{0};

    // Application lifecycle: bit 0 in background, bit 1 transition pending,
    // bits 2-63 a generation. Changed only by compare-and-swap.
    std::atomic<std::uint64_t> lifecycleWord_{0};
    std::atomic<bool> inBackground_{false};

    // LZO work memory, made on the first compression, freed by teardown.
    LzoCompressor lzo_;
};
