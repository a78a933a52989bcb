#pragma once

#include "engine/DisplaySettings.h"
#include "engine/EngineImageState.h"
#include "engine/FrameRateCounter.h"
#include "engine/ImageHandle.h"
#include "engine/Rect.h"
#include "engine/RippleGeometry.h"
#include "engine/compression/LzoCompressor.h"

#include <SDL3/SDL_render.h>
#include <SDL3/SDL_video.h>

#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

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
//   EngineImages.cpp        decoding and creating images, generated images
//   EngineDrawing.cpp       copies of images into the render target, fills
//   EngineRenderTargets.cpp render targets, parking, offscreen drawing
//   EngineReadback.cpp      reading images back into pixels
//   EngineImageCopy.cpp     image copies, screen capture copies, grey copies
//   compression/EngineCompression.cpp  buffers and LZO compression
//   RippleRenderer.cpp      the water-ripple distortion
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

    // ---- Images (EngineImages.cpp) ----
    // Every result is a new image (empty on failure); nothing is cached.
    // Encoded pictures: 1 byte to 128 MiB, at most 64 Mi pixels.

    Image loadImage(const std::string& resourcePath);
    Image loadImageFromMem(const void* data, int length);
    SurfaceHandle loadSurfaceFromMem(const void* data, int length);
    // The caller keeps its surface.
    Image createImageFromSurface(SDL_Surface* surface);
    // An ABGR8888 target; a negative side means the logical screen's.
    Image createRenderTargetImage(int width, int height);
    // A static image from width x height ARGB8888 words (only read).
    Image createImageFromPixels(const std::uint32_t* pixels, int width, int height);
    // The same from a byte buffer of a known length, checked first.
    Image createImageFromPixelBuffer(int width, int height, const void* pixels, int byteCount);
    // False (outputs untouched) for an empty image or an unreadable size.
    bool getImageSize(const Image& image, int& width, int& height) const;
    // A 1 x 1 opaque colour whose alpha modulation is `alpha`: drawn
    // stretched, a translucent colour overlay.
    Image createMask(std::uint8_t red, std::uint8_t green, std::uint8_t blue, std::uint8_t alpha);
    Image createLightSpotImage();
    Image createStreakImage();
    Image createFlakeImage();
    void loadLogoImage();
    const Image& getLogoImage() const { return images_.logo; }

    // ---- Drawing (EngineDrawing.cpp) ----
    // Copies go into the current render target and do nothing for an empty
    // image or while drawing is suspended. Angles are degrees, clockwise; a
    // null centre is the destination's centre; a null Rect is the whole
    // image (source) or the whole target (destination).

    void setImageAlpha(const Image& image, std::uint8_t alpha);
    bool setImageColorMod(const Image& image, std::uint8_t red, std::uint8_t green, std::uint8_t blue);
    bool renderCopyRect(const Image& image, const Rect* source, const Rect* destination);
    void renderCopyStretched(const Image& image, const Rect* destination);
    void renderCopyFill(const Image& image);
    void renderCopy(const Image& image, int x, int y, float angle = 0.0f, const SDL_FPoint* centre = nullptr);
    void renderCopyRotated(const Image& image, const Rect* source, const Rect* destination, const SDL_FPoint* centre,
                           float angle);
    // Leaves the colour modulation at white afterwards.
    void renderCopyTinted(const Image& image, int x, int y, std::uint8_t red, std::uint8_t green, std::uint8_t blue,
                          float angle, const SDL_FPoint* centre);
    // Restores the image's blend mode and alpha afterwards.
    void renderCopyWithBlend(const Image& image, int x, int y, std::uint8_t alpha, SDL_BlendMode blendMode, float angle,
                             const SDL_FPoint* centre);
    void renderCopyWithOverlay(const Image& image, int x, int y, const Image& overlay);
    void renderCopyWithColorOverlay(const Image& image, int x, int y, std::uint8_t red, std::uint8_t green,
                                    std::uint8_t blue, std::uint8_t alpha);
    void renderCopyRectWithOverlay(const Image& image, const Rect* source, const Rect* destination,
                                   const Image& overlay);
    void renderCopyRectWithColorOverlay(const Image& image, const Rect* source, const Rect* destination,
                                        std::uint8_t red, std::uint8_t green, std::uint8_t blue, std::uint8_t alpha);
    // Additive colour: the colour image is added to the image's visible
    // pixels only; transparent pixels stay transparent.
    void renderCopyRectAddImage(const Image& image, const Rect* source, const Rect* destination,
                                const Image& colourImage);
    void renderCopyAddImage(const Image& image, int x, int y, const Image& colourImage);
    void renderCopyAddColor(const Image& image, int x, int y, std::uint8_t red, std::uint8_t green, std::uint8_t blue,
                            std::uint8_t alpha);
    void renderCopyRectAddColor(const Image& image, const Rect* source, const Rect* destination, std::uint8_t red,
                                std::uint8_t green, std::uint8_t blue, std::uint8_t alpha);
    // The draw colour stays set afterwards.
    bool renderClear(std::uint8_t red, std::uint8_t green, std::uint8_t blue, std::uint8_t alpha);
    // Blended; the draw blend mode and colour stay set afterwards.
    void fillRect(int x, int y, int width, int height, std::uint8_t red, std::uint8_t green, std::uint8_t blue,
                  std::uint8_t alpha);
    bool renderGeometry(const Image& image, const std::vector<SDL_Vertex>& vertices, const std::vector<int>& indices);
    // The full-screen fill colour: an opaque colour drawn with `alpha`.
    bool setScreenFillColor(std::uint8_t red, std::uint8_t green, std::uint8_t blue, std::uint8_t alpha);
    void drawScreenFill();

    // ---- Render targets and offscreen drawing (EngineRenderTargets.cpp) ----
    // To draw into an image of one's own: previous = getRenderTarget();
    // setRenderTarget(image); draw; restoreRenderTarget(previous, image).

    // An empty image targets the window. False while drawing is suspended.
    bool setRenderTarget(const Image& image);
    bool setRawRenderTarget(SDL_Texture* texture);
    // Null when the window is the target.
    SDL_Texture* getRenderTarget() const;
    // Returns to `previous` (else the window; else `image` is parked). True
    // only when `previous` is the target again. Works while suspended.
    bool restoreRenderTarget(SDL_Texture* previous, const Image& image);

    // At most one offscreen drawing at a time, owned by the thread that
    // began it: every draw lands in its image until that thread ends it.
    bool beginOffscreenDrawing(OffscreenKind kind, int width, int height, const Image& image);
    bool beginDrawOnImage(const Image& image);
    // Into a new width x height target cleared to transparent.
    bool beginDrawOnCanvas(int width, int height);
    // Into a new target of the logical size, not cleared.
    bool beginScreenCapture();
    // Restores the previous target and hands the image over (empty when the
    // kind or thread does not match, the restore failed or drawing is suspended).
    Image endOffscreenDrawing(OffscreenKind kind);
    bool cancelOffscreenDrawing(OffscreenKind kind);

    // ---- Read-back (EngineReadback.cpp) ----

    // The image scaled to width x height as ARGB8888 words, rows from the
    // top; the bytes written (width x height x 4), or -1 with the buffer untouched.
    int saveImageToPixels(const Image& image, int width, int height, std::vector<std::uint8_t>& buffer);
    // grey = (54 R + 183 G + 19 B) >> 8, alpha kept; empty on failure.
    Image createGrayscaleImage(const Image& image);
    // True when the image's pixel (x, y) is not fully transparent.
    bool pointInImage(const Image& image, int x, int y);
    // The smallest rectangle holding every pixel with alpha (and, with
    // ignoreBlack, some colour); false and {0, 0, 0, 0} when there is none.
    bool getImageContentBounds(const Image& image, Rect& bounds, bool ignoreBlack);
    // The image scaled to width x height as PNG or BMP bytes: the byte count,
    // or -1. A PNG request empties the buffer first; the others leave it
    // untouched on failure.
    int saveImageToPng(const Image& image, int width, int height, std::vector<std::uint8_t>& buffer);
    int saveImageToMem(const Image& image, int width, int height, std::vector<std::uint8_t>& buffer);
    int saveImageToMem(const Image& image, std::vector<std::uint8_t>& buffer);
    // Writes the BMP to a resource path; its byte count, or -1 when it could
    // not be made or written.
    int saveImageToFile(const Image& image, int width, int height, const std::string& resourcePath);
    int saveImageToFile(const Image& image, const std::string& resourcePath);

    // ---- Copies (EngineImageCopy.cpp) ----

    // A new static copy of a render-target image's pixels; empty for any
    // other image or on failure.
    Image createNewImageFromImage(const Image& image);
    // Ends the screen capture and hands back a copy of what it caught.
    Image endScreenCapture();
    // The cached grey copy of the image (made on the first request).
    Image getGreyCopy(const Image& image);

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

    // ---- Ripple distortion (RippleRenderer.cpp) ----

    // Draws `source` of the image fitted into `destination` as water. With
    // fillMargins the uncovered margins show the picture's mirrored edges,
    // waving while `time` (milliseconds, 0: still) runs; live ripples bend
    // the picture. Still and without ripples it is a plain copy. Leaves the
    // image at BLEND with alpha 255.
    void renderRippleDistortion(const Image& image, const Rect& source, const Rect& destination, bool fillMargins,
                                std::uint8_t alpha, std::uint64_t time, const std::vector<RippleRecord>* ripples);

private:
    // Start-up steps.
    bool createWindowAndRenderer(const std::string& title);
    // A new ARGB8888 render-target texture of the logical size with the
    // logical screen's blend and scale modes; empty on failure.
    Image createLogicalScreen(bool logCreationFailure);

    // Render targets (under the render mutex).
    bool setRenderTargetTexture(SDL_Texture* texture);
    bool restoreTargetOrPark(SDL_Renderer* renderer, SDL_Texture* previous, const Image& image);
    // The image drawn unblended over a new ARGB8888 target of width x height
    // and read back; empty on failure. With clearFirst the target is cleared
    // to transparent before the copy. targetWasSet tells whether the
    // temporary became the target (the later failures are worth a log line).
    SurfaceHandle readImagePixels(const Image& image, int width, int height, bool clearFirst,
                                  bool* targetWasSet = nullptr);
    // Image state: start-up makes the fill surface; teardown releases it all.
    void createScreenFillSurface();
    void releaseImageState();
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

    EngineImageState images_;

    // Application lifecycle: bit 0 in background, bit 1 transition pending,
    // bits 2-63 a generation. Changed only by compare-and-swap.
    std::atomic<std::uint64_t> lifecycleWord_{0};
    std::atomic<bool> inBackground_{false};

    // LZO work memory, made on the first compression, freed by teardown.
    LzoCompressor lzo_;
};
