#pragma once

#include "engine/DisplaySettings.h"
#include "engine/EngineBase.h"
#include "engine/EngineLock.h"
#include "engine/MainThread.h"
#include "engine/Rect.h"

#include <SDL3/SDL_timer.h>

#include <atomic>
#include <cstdint>
#include <string>

// The one object through which every other subsystem reaches the window, the
// renderer and the logical screen (and, as the engine grows, input, images,
// text, sound and video). It holds the engine privately and forwards each
// operation to it.
//
// How to read the list below: an operation whose body starts with
// `EngineLock lock;` takes the engine mutex for its whole call while
// multithread mode is on; one brought in with `using` or written without an
// EngineLock never takes it. The mutex is not recursive, so a locked
// operation calls EngineBase directly, never another locked facade operation.
class Engine : private EngineBase {
public:
    // The process-wide facade, built on first use and destroyed at exit.
    static Engine& getInstance();
    ~Engine() override;

    // ---- Life cycle, flags and services ----

    // Starts the engine; 0 on success, -1 on failure (the cause is logged).
    int init(const std::string& title, int width, int height, FullScreenMode fullScreenMode,
             FullScreenSolutionMode solutionMode, int displayIndex);
    // Tears the engine down; a second call does nothing.
    void shutdown();
    void requestQuit() { quitRequested_.store(true); }
    void clearQuitRequest() { quitRequested_.store(false); }
    bool isQuitRequested() const { return quitRequested_.load(); }
    static bool isMainThread() { return isOnMainThread(); }
    static void setMultiThreadMode(bool on) { EngineLock::setMultiThreadMode(on); }
    static bool isMultiThreadMode() { return EngineLock::isMultiThreadMode(); }
    static void waitForEngineLock() { EngineLock::waitForOtherHolders(); }
    // Uniform over [min(a, b), max(a, b)], from a per-thread generator.
    static int getRandomInt(int a, int b);
    std::uint64_t getTicks() { EngineLock lock; return EngineBase::getTicks(); }
    static void delay(std::uint32_t milliseconds) { SDL_Delay(milliseconds); }

    // ---- Frame bracket and logical screen ----

    // Returns whether the frame may be drawn.
    bool prepareFrame();
    void presentFrame();
    using EngineBase::getLogicalSize;
    Rect getSafeArea() { EngineLock lock; return EngineBase::getSafeArea(); }
    void acknowledgeLogicalSize(std::uint32_t serial, int width, int height)
    {
        EngineLock lock;
        EngineBase::acknowledgeLogicalSize(serial, width, height);
    }
    using EngineBase::getFPS;
    // False in the background, during a lifecycle transition or after a quit request.
    bool canRender() const override;

    // ---- Application state ----

    bool isForeground() const;

    // ---- Images (EngineFacadeImages.cpp) ----
    // Angles given to the facade are radians.

    Image loadImage(const std::string& resourcePath);
    // Null bytes or a length <= 0 give an empty image at once.
    Image loadImageFromMem(const void* data, int length);
    Image createImageFromPixels(const std::uint32_t* pixels, int width, int height);
    Image createImageFromPixelBuffer(int width, int height, const void* pixels, int byteCount);
    Image createRenderTargetImage(int width, int height);
    bool getImageSize(const Image& image, int& width, int& height);
    Image createMask(std::uint8_t red, std::uint8_t green, std::uint8_t blue, std::uint8_t alpha);
    Image createLightSpotImage();
    Image createStreakImage();
    Image createFlakeImage();
    Image createNewImageFromImage(const Image& image);
    Image getGreyCopy(const Image& image);
    void setImageAlpha(const Image& image, std::uint8_t alpha);
    void setImageColorMod(const Image& image, std::uint8_t red, std::uint8_t green, std::uint8_t blue);
    bool pointInImage(const Image& image, int x, int y);
    bool getImageContentBounds(const Image& image, Rect& bounds, bool ignoreBlack);
    int saveImageToFile(const Image& image, int width, int height, const std::string& resourcePath);
    int saveImageToFile(const Image& image, const std::string& resourcePath);
    int saveImageToMem(const Image& image, int width, int height, std::vector<std::uint8_t>& buffer);
    int saveImageToMem(const Image& image, std::vector<std::uint8_t>& buffer);
    int saveImageToPng(const Image& image, int width, int height, std::vector<std::uint8_t>& buffer);
    int saveImageToPixels(const Image& image, int width, int height, std::vector<std::uint8_t>& buffer);

    // ---- Drawing and render targets (EngineFacadeDrawing.cpp) ----

    void renderCopy(const Image& image, int x, int y, float angle = 0.0f, const SDL_FPoint* centre = nullptr);
    void renderCopyRect(const Image& image, const Rect* source, const Rect* destination);
    void renderCopyRotated(const Image& image, const Rect* source, const Rect* destination, const SDL_FPoint* centre,
                           float angle);
    void renderCopyTinted(const Image& image, int x, int y, std::uint8_t red, std::uint8_t green, std::uint8_t blue,
                          float angle = 0.0f, const SDL_FPoint* centre = nullptr);
    // Tint, copy and white again inside one lock; the copy's result.
    bool renderCopyRectTinted(const Image& image, const Rect* source, const Rect* destination, std::uint8_t red,
                              std::uint8_t green, std::uint8_t blue);
    // Three locked steps; the image's alpha is 255 afterwards.
    void renderCopyWithAlpha(const Image& image, int x, int y, std::uint8_t alpha, float angle = 0.0f,
                             const SDL_FPoint* centre = nullptr);
    void renderCopyRectWithAlpha(const Image& image, const Rect* source, const Rect* destination, std::uint8_t alpha);
    void renderCopyWithBlend(const Image& image, int x, int y, std::uint8_t alpha, SDL_BlendMode blendMode,
                             float angle = 0.0f, const SDL_FPoint* centre = nullptr);
    void renderCopyFill(const Image& image);
    void renderCopyStretched(const Image& image, const Rect* destination);
    void renderCopyWithOverlay(const Image& image, int x, int y, const Image& overlay);
    void renderCopyWithColorOverlay(const Image& image, int x, int y, std::uint8_t red, std::uint8_t green,
                                    std::uint8_t blue, std::uint8_t alpha);
    void renderCopyRectWithOverlay(const Image& image, const Rect* source, const Rect* destination,
                                   const Image& overlay);
    void renderCopyRectWithColorOverlay(const Image& image, const Rect* source, const Rect* destination,
                                        std::uint8_t red, std::uint8_t green, std::uint8_t blue, std::uint8_t alpha);
    void renderCopyAddImage(const Image& image, int x, int y, const Image& colourImage);
    void renderCopyAddColor(const Image& image, int x, int y, std::uint8_t red, std::uint8_t green, std::uint8_t blue,
                            std::uint8_t alpha);
    void renderCopyRectAddImage(const Image& image, const Rect* source, const Rect* destination,
                                const Image& colourImage);
    void renderCopyRectAddColor(const Image& image, const Rect* source, const Rect* destination, std::uint8_t red,
                                std::uint8_t green, std::uint8_t blue, std::uint8_t alpha);
    void renderClear(std::uint8_t red, std::uint8_t green, std::uint8_t blue, std::uint8_t alpha);
    void fillRect(int x, int y, int width, int height, std::uint8_t red, std::uint8_t green, std::uint8_t blue,
                  std::uint8_t alpha);
    void renderGeometry(const Image& image, const std::vector<SDL_Vertex>& vertices, const std::vector<int>& indices);
    void setScreenFillColor(std::uint8_t red, std::uint8_t green, std::uint8_t blue, std::uint8_t alpha);
    void drawScreenFill();
    // The two steps above, each under its own lock.
    void fillScreen(std::uint8_t red, std::uint8_t green, std::uint8_t blue, std::uint8_t alpha);
    bool setRenderTarget(const Image& image);
    bool setRawRenderTarget(SDL_Texture* texture);
    SDL_Texture* getRenderTarget();
    bool restoreRenderTarget(SDL_Texture* previous, const Image& image);
    // A screen capture: what is drawn until its end is caught in an image.
    bool beginScreenCapture();
    Image endScreenCapture();

    // ---- Buffers and LZO compression ----

    void* allocateBuffer(int size) { EngineLock lock; return EngineBase::allocateBuffer(size); }
    void freeBuffer(void* block) { EngineLock lock; EngineBase::freeBuffer(block); }
    // Unlocked: compression guards its own work memory.
    using EngineBase::lzoCompressBound;
    using EngineBase::lzoCompress;
    using EngineBase::lzoDecompress;

    // ---- Ripple distortion ----

    void renderRippleDistortion(const Image& image, const Rect& source, const Rect& destination, bool fillMargins,
                                std::uint8_t alpha, std::uint64_t time,
                                const std::vector<RippleRecord>* ripples = nullptr)
    {
        EngineLock lock;
        EngineBase::renderRippleDistortion(image, source, destination, fillMargins, alpha, time, ripples);
    }

private:
    Engine() = default;

    // The presentation conditions of the frame end.
    bool mayPresent() const;

    int startWidth_ = 800;
    int startHeight_ = 600;
    std::atomic<bool> quitRequested_{false};
    std::atomic<bool> background_{false};
    std::atomic<bool> mediaPaused_{false};
    bool initialised_ = false;
};
