#pragma once

#include "FramePacer.h"
#include "FrameRateCounter.h"
#include "LifecycleState.h"
#include "Rect.h"
#include "engine/compression/LzoCompressor.h"
#include "engine/cursor/CursorFrames.h"
#include "engine/display/DisplayPlatform.h"
#include "engine/display/DisplaySettings.h"
#include "engine/image/EngineImageState.h"
#include "engine/image/ImageHandle.h"
#include "engine/input/AEvent.h"
#include "engine/input/ControllerInput.h"
#include "engine/input/EventQueue.h"
#include "engine/input/HeldInputTable.h"
#include "engine/ripple/RippleGeometry.h"
#include "engine/sound/SoundSystem.h"
#include "engine/text/FontCache.h"

#include <SDL3/SDL_events.h>
#include <SDL3/SDL_render.h>
#include <SDL3/SDL_video.h>

#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

// The engine behind the Engine facade: its state and the implementation of
// every engine operation. Only the facade reaches it (it derives privately).
//
// The implementation is split by concern, one source file each:
//   EngineBase.cpp          construction, destruction, the render gate
//   EngineStartup.cpp       start-up: SDL, window, renderer, logical screen, mixer
//   EngineStartupLogo.cpp   the start-up logo fading in and out
//   EngineTeardown.cpp      teardown
//   EngineEvents.cpp        the event poll and the translation into AEvent records
//   EngineLifecycle.cpp     the platform event filter and the application lifecycle
//   EngineInputState.cpp    the event queue, keyboard, mouse and touch state
//   EngineFrame.cpp         the frame bracket and presentation
//   EngineLogicalScreen.cpp logical size, viewport, mapping, serials
//   EngineTime.cpp          engine time
//   EngineImages.cpp        decoding and creating images, generated images
//   drawing/EngineDrawing.cpp  copies of images into the render target
//   drawing/EngineFills.cpp    filled rectangles (blocks of colour on the software renderer)
//   drawing/EngineAreaDrawing.cpp  clip rectangles and unblended fills
//   EngineRenderTargets.cpp render targets, parking, offscreen drawing
//   EngineReadback.cpp      reading images back into pixels
//   EngineImageCopy.cpp     image copies, screen capture copies, grey copies
//   EngineCursor.cpp        the pack's mouse pointer
//   EngineDisplay.cpp       window and display settings, the display list
//   compression/EngineCompression.cpp  buffers and LZO compression
//   RippleRenderer.cpp      the water-ripple distortion
//   EngineVideo*.cpp        video playback (opening, decoding, frames, drawing)
//   text/EngineText.cpp     the font source, measuring and drawing text
//   text/TextImageWithFont.cpp  text in a font given for one call
// Locking is not done here: the facade takes the engine mutex (EngineLock).
// Only the render mutex, which guards render-target switches, lives here.
struct AVFrame;
struct VideoStream;
struct VideoStreamInput;

class EngineBase {
public:
    // Called by the platform event filter with every event before anything
    // else sees it, possibly on a platform thread; its result is ignored.
    using ApplicationEventCallback = int (*)(const SDL_Event& event);

    EngineBase();
    virtual ~EngineBase();

    EngineBase(const EngineBase&) = delete;
    EngineBase& operator=(const EngineBase&) = delete;

    // ---- Start-up and teardown (EngineStartup.cpp, EngineTeardown.cpp) ----

    // Starts SDL, the window, renderer and logical screen, the event filter
    // (which calls `callback` first), the mixer and LZO, and drops whatever
    // input arrived meanwhile; writes the logical size it settled on back
    // into width and height. 0 on success, 1 when SDL, the window, the
    // renderer or the logical screen failed, 2 when the mixer failed, 8 when
    // LZO failed; each failure logs one line.
    int init(const std::string& title, int& width, int& height, FullScreenMode fullScreenMode,
             FullScreenSolutionMode solutionMode, int displayIndex, ApplicationEventCallback callback = nullptr);
    int initSDL(const std::string& title, int width, int height, FullScreenMode fullScreenMode,
                FullScreenSolutionMode solutionMode, int displayIndex);
    // The two halves of the start-up logo; nothing without a logo image.
    void fadeInLogo();
    void fadeOutLogo();
    // Releases everything start-up created, in a fixed order: LZO work
    // memory, videos, sound, the event filter, then destroySdl. Safe to run
    // twice; the second run only repeats its log lines.
    void teardown();
    // The SDL part: gamepads, render targets, images and cursors, textures
    // queued by other threads, fonts, renderer, window, SDL itself.
    void destroySdl();
    // Resets the target away from the offscreen drawing and the parked
    // targets and releases them; a texture that stays bound is kept alive.
    void releaseRenderTargets();

    // ---- Render gate (EngineBase.cpp) ----

    // False while the application is in the background or a lifecycle
    // transition is pending. Every operation that draws, switches targets,
    // creates targets, reads back or presents asks first and does nothing
    // while it is false.
    virtual bool canRender() const;
    bool isTransitionPending() const;

    // ---- Events (EngineEvents.cpp) ----

    // One poll: applies the lifecycle state, drops the records left from the
    // last poll and turns every pending platform event into AEvent records
    // in logical coordinates, ending with the pointer's position. Engine time
    // stands still meanwhile. Main thread only.
    void pollEvents();
    void pumpEvents();
    // Empties the event queue and releases its storage.
    void clearEvents();
    // A poll whose records are all dropped (the end of start-up).
    void pollAndDiscardEvents();
    // Advances the logical-size serial and queues the size change; 0 and
    // nothing queued while drawing is impossible.
    std::uint32_t pushLogicalSizeEvent();
    // Queues the pending size change again unless it went out in this poll.
    void resendLogicalSizeEvent(std::uint32_t serialSentThisPoll);

    // ---- Application lifecycle (EngineLifecycle.cpp) ----

    // The platform event filter, with the engine as `engine`: feeds the
    // lifecycle events to onLifecycleEvent and drops them and the low-memory
    // event; every other event passes.
    static bool SDLCALL eventFilter(void* engine, SDL_Event* event);
    // Any thread: records a background or foreground switch.
    void onLifecycleEvent(std::uint32_t type);
    // Main thread, first step of every poll.
    void applyLifecycleState();
    // Suspends or resumes the controller input after a switch (once per switch).
    void notifyInputLifecycle();
    // The media side of a switch: pauses the playing music tracks and
    // videos, and later resumes exactly what was paused (music and videos
    // the game paused stay paused).
    void pauseMediaForBackground();
    void resumeMediaAfterBackground();

    // ---- Input state (EngineInputState.cpp) ----

    int getQueuedEventCount() const;
    // Moves the oldest record into `event`; returns how many were queued
    // before the call (0: empty, event untouched).
    int pollEvent(AEvent& event);
    void pushEvent(const AEvent& event);
    // The held-input queries answer from the key, button and finger events
    // the pump took (SDL's own tables ignore events pushed into its queue).
    // False for scancodes outside the keyboard state.
    bool isKeyPressed(int scancode) const;
    // 1 left, 2 middle, 3 right, 4 and 5 the side buttons.
    bool isMouseButtonPressed(int button) const;
    // The last pointer position in logical pixels; (-1, -1) until the
    // pointer first entered the logical screen.
    void getMousePosition(int& x, int& y) const;
    // Every finger down now, as finger-motion records; (-1, -1) outside the screen.
    std::vector<AEvent> getTouchFingers() const;
    // Forgets every held key, button and finger until they go down again
    // (an input reset; focus loss does the same by itself).
    void clearHeldInput() { heldInput_.clear(); }
    ControllerInput& getControllerInput() { return controllerInput_; }

    // ---- Frame bracket (EngineFrame.cpp) ----

    // Polls events, follows window changes and leaves a cleared logical
    // screen as the render target. Returns whether drawing may follow.
    bool prepareFrame();
    // Presents the prepared frame: at most once per prepared frame.
    void present();
    // After a frame that present() showed: sleeps the rest of the display's
    // refresh interval when presenting did not wait for it (no vsync), so
    // that a loop does not spin a whole core. Main thread; takes no lock.
    void paceFrame();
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
    // A target in the current target's pixel format (the logical screen's
    // when the window is the target), so that copies between the two need
    // no conversion; the sides as above.
    Image createMatchingRenderTargetImage(int width, int height);
    // A static image from width x height ARGB8888 words (only read), drawn
    // blended; one whose pixels are all opaque is drawn unblended instead,
    // which puts the same pixels down.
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

    // ---- Drawing (drawing/EngineDrawing.cpp) ----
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
    // Blended; the draw blend mode and colour stay set afterwards
    // (drawing/EngineFills.cpp). On the software renderer a translucent fill is a
    // copy of a cached block of its colour: each colour channel becomes
    // (colour * alpha + below * (255 - alpha)) / 255 rounded down once, where
    // the renderer's fill rounds the two terms down apart (at times one
    // less); the alpha channel is the same either way.
    void fillRect(int x, int y, int width, int height, std::uint8_t red, std::uint8_t green, std::uint8_t blue,
                  std::uint8_t alpha);
    // fillRect of each in order, the blend mode set once.
    void fillRects(const FilledRect* rects, std::size_t count);
    // Areas of the current target (drawing/EngineAreaDrawing.cpp).
    // Later draws on the current target change only the area's pixels (null:
    // the whole target) until the area changes; each target keeps its own,
    // and a clear still clears the whole target.
    bool setClipRect(const Rect* area);
    // The area's pixels become the colour, alpha included, unblended; the
    // draw blend mode and colour are as before afterwards.
    bool fillRectOpaque(const Rect& area, std::uint8_t red, std::uint8_t green, std::uint8_t blue,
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
    // The size of the current target's drawing area in the coordinates
    // draws are given in; nothing outside [0, width) x [0, height) shows.
    // False (outputs untouched) without a renderer that can draw.
    bool getDrawAreaSize(int& width, int& height) const;
    // The largest texture side the renderer reports; 0 without a renderer
    // or when it names no limit (the software renderer).
    int getMaxTextureSize() const;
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
    // The logical screen as drawn so far in this frame, as ARGB8888 bytes of
    // width x height; the bytes written, or -1 with the buffer untouched.
    int readLogicalScreen(int& width, int& height, std::vector<std::uint8_t>& buffer);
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

    // ---- Cursor (EngineCursor.cpp) ----

    // Installs a copy of the set; with none, the system default cursor.
    void setCursorFrames(const CursorFrameSet* set);
    void clearCursorFrames();
    // True: colour cursors; false: the engine draws the cursor itself.
    void setCursorEnabled(bool enabled);
    bool isCursorEnabled() const { return cursor_.enabled; }
    void showCursor();
    void hideCursor();
    bool isCursorShown() const { return !cursor_.hidden; }
    // Once per presented frame, the window being the target: advances the
    // animation or draws the engine cursor at the mouse.
    void updateCursor();
    bool activateNativeAnimatedCursor();
    CursorHandle createNativeAnimatedCursor(const std::vector<SurfaceHandle>& surfaces, int interval, int hotSpotX,
                                            int hotSpotY);
    // Empty unless the hot spot lies inside the surface.
    CursorHandle createCursorImageFromSurface(SDL_Surface* surface, int hotSpotX, int hotSpotY);
    // A surface owning a copy of width x height ARGB8888 words.
    SurfaceHandle createCursorSurfaceFromPixelData(const std::uint32_t* pixels, int width, int height);
    CursorHandle createCursorFromPixelData(const std::uint32_t* pixels, int width, int height, int hotSpotX,
                                           int hotSpotY);
    CursorHandle createCursorFromMem(const void* data, int length, int hotSpotX, int hotSpotY);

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

    // ---- Video (EngineVideo.cpp, EngineVideoPlayback.cpp, EngineVideoFrames.cpp,
    //      EngineVideoDraw.cpp; the record in video/VideoStream.h) ----
    // Main thread only (drawing needs the renderer); no engine lock. Every
    // operation taking a VideoStream* accepts null and then does nothing.

    // Logs "Open video %s"; a new video, registered and paused at 0, or null.
    VideoStream* openVideo(const std::string& resourcePath);
    // 1 when the video or the audio input opened, else -1.
    int openVideoStreams(VideoStream& video);
    // Opens one input (media type 0 video, 1 audio) on the file; true when
    // its decoder is ready. Failures log their line.
    bool openVideoStreamInput(VideoStream& video, VideoStreamInput& input, const std::string& fileSystemPath,
                              int mediaType);
    // Unregisters, stops and frees the video; a handle that is not open (one
    // teardown already closed) is left alone with one log line.
    void closeVideo(VideoStream* video);
    void closeAllVideos();
    // Teardown: "Begin to destroy video", every video closed, "Destroy video done!".
    void destroyVideoSystem();
    // Every open video, in opening order.
    const std::vector<VideoStream*>& openVideos() const { return videos_; }

    // The clock, in milliseconds of the platform tick count.
    float videoClockElapsed(const VideoStream& video) const;
    void resetVideoClock(VideoStream& video);
    void setVideoClockPaused(VideoStream& video, bool paused);
    float seekVideoClock(VideoStream& video, float timeMs);
    // 0 for null.
    double getVideoTime(const VideoStream* video) const;

    // Null selects the whole screen (the picture fitted to it).
    void setVideoRect(VideoStream* video, const Rect* rect);
    void setVideoLoopCount(VideoStream* video, int loops);
    // True for null.
    bool isVideoFinished(const VideoStream* video) const;
    void pauseVideo(VideoStream* video);
    void resumeVideo(VideoStream* video);
    void stopVideo(VideoStream* video);
    // The background switch: pauses every video (remembering which were
    // paused already) and later resumes exactly those it paused.
    void pauseAllVideos();
    void resumeAllVideos();
    // Pauses and empties the sound, releases the queued frames.
    void dropQueuedVideoFrames(VideoStream& video);
    // Every open video's sound gain (the music volume).
    void setVideoAudioGain(float gain);

    // Starts from the current position; nothing while playing or failed.
    void playVideo(VideoStream* video);
    // One step of decoding against the clock.
    void advanceVideo(VideoStream& video);
    // Advances and handles the end with the loop count; true for any video.
    bool updateVideo(VideoStream* video);
    bool updateAndDrawVideo(VideoStream* video);
    // Back to the start, keeping the playing state.
    void rewindVideo(VideoStream* video);
    void rewindVideoIfAny(VideoStream* video) { rewindVideo(video); }
    void decodeVideoFrame(VideoStream& video);
    // False only when the frame must wait for room in the queue.
    bool convertVideoFrame(VideoStream& video, AVFrame* frame);
    void decodeAudioPacket(VideoStream& video);
    void decodeAudioIfAny(VideoStream& video);
    void queueVideoAudio(VideoStream& video, AVFrame* frame);
    // Draws the frame due now into the destination (fitted to the screen
    // when it is the whole screen); black while nothing is queued.
    void drawVideo(VideoStream* video);

    // ---- Sound and music (sound/SoundSystem.h; the facade's side in EngineSound.cpp) ----

    // Guarded by its own recursive sound mutex, never by the engine mutex.
    SoundSystem& soundSystem() { return sounds_; }

    // ---- Window and display settings (EngineDisplay.cpp) ----

    // The display, requested size (the window's own size in a window), at
    // least 640 x 480, and the modes in force.
    DisplaySettings getDisplaySettings();
    // Moves the window to the display and switches its mode; a refusal puts
    // the previous settings back and returns false. False without a window.
    bool applyDisplaySettings(const DisplaySettings& settings);
    // Re-applies the current settings with another mode; nothing when unchanged.
    void setFullScreenMode(FullScreenMode mode);
    FullScreenMode getFullScreenMode() const { return fullScreenMode_; }
    std::vector<DisplayInfo> listDisplays();
    // The desktop mode's size of the window's display (the primary display
    // without a window); outputs untouched when it cannot be read.
    void getDesktopSize(int& width, int& height);
    // Resizes the logical screen and the window (at least 640 x 480).
    void setScreenSize(int width, int height);
    // Test seam: the platform calls behind the display settings; null puts
    // the real ones back.
    void setDisplayPlatform(DisplayPlatform* platform);

    // ---- Fonts and text (text/EngineText.cpp, text/TextImageWithFont.cpp) ----
    // Main thread only: elsewhere the font source stays, measuring gives
    // false and rendering an empty image. Colours are 0xAARRGGBB; the alpha
    // becomes the image's alpha modulation, applied once.

    // Take both buffers over; missing primary bytes or a size <= 0 change nothing.
    void setFontData(FileBuffer primary, int primarySize, FileBuffer fallback, int fallbackSize);
    void setFontFile(const std::string& path);
    // The primary font at `size` pixels, opened once per size; null when it
    // does not open (tried again next time) or off the main thread.
    TTF_Font* getFont(int size);
    // Empty text: width 0 and the font's height (a bitmap font: `size`).
    bool measureText(std::string_view text, int size, int& width, int& height);
    Image renderText(std::string_view text, int size, std::uint32_t colour);
    // Blended into the current target at (x, y).
    void drawText(std::string_view text, int x, int y, int size, std::uint32_t colour);
    // The text's pixels, alpha included, replace the target's (talk canvases).
    void drawTextReplacing(std::string_view text, int x, int y, int size, std::uint32_t colour);
    // Any thread; the font lives for this call only. A positive wrapWidth wraps.
    Image createTextImageWithFont(const void* fontBytes, int fontLength, std::string_view text, int size,
                                  std::uint32_t colour, int wrapWidth, const void* fallbackBytes, int fallbackLength);
    void closeAllFonts();
    void releaseFallbackFontSource();

private:
    // Start-up steps.
    void setApplicationMetadata(const std::string& title);
    void startGamepads();
    bool createWindowAndRenderer(const std::string& title);
    void setWindowIcon();
    // One start-up frame: the fill colour and the logo at `alpha` (0-255).
    void drawSplashFrame(int alpha);
    void drawLogo(int alpha);

    // Event translation (EngineEvents.cpp).
    void translateEvent(const SDL_Event& event, std::uint32_t& serialSentThisPoll);
    void translateWindowSizeEvent(bool announceAlways, std::uint32_t& serialSentThisPoll);
    void translateMouseEvent(const SDL_Event& event);
    void translateMouseWheel(const SDL_MouseWheelEvent& wheel);
    void translateFingerEvent(const SDL_TouchFingerEvent& finger);
    // Rounds a window point and maps it to logical pixels; -1 outside the viewport.
    void windowPointToLogical(float windowX, float windowY, int& x, int& y) const;
    void queuePointerPosition();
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
    // Fills (drawing/EngineFills.cpp): whether translucent fills go by blocks (set
    // with the renderer); the fill drawn as copies of its colour's block,
    // false when the renderer's fill must draw it; a new block of one colour.
    static bool isSoftwareRenderer(SDL_Renderer* renderer);
    bool copyFillBlocks(SDL_Renderer* renderer, const FilledRect& fill);
    Image createFillBlock(std::uint32_t argb);
    void releaseCursors();
    // Text: the image of a rendered surface; teardown's font step.
    Image imageFromTextSurface(TTF_Font* font, const SurfaceHandle& surface, std::uint32_t colour);
    void releaseFonts();
    void clearLogicalScreen();
    bool presentToWindow();
    // The refresh rate of the window's display; 0 when unknown.
    float windowRefreshRate() const;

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
    FramePacer framePacer_;         // sleeps out frames that presenting did not hold to the display's refresh
    bool presentedUnpaced_ = false;  // present() showed a frame that paceFrame() has not paced yet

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
    CursorState cursor_;

    // LZO work memory, made on the first compression, freed by teardown.
    LzoCompressor lzo_;

    // Application lifecycle, written by the event filter on any thread.
    LifecycleState lifecycle_;
    std::atomic<ApplicationEventCallback> applicationEventCallback_{nullptr};

    // Input.
    EventQueue events_;
    int rawMouseX_ = -1;  // window pixels, rounded from the platform's floats
    int rawMouseY_ = -1;
    int pointerX_ = -1;  // logical pixels; kept while the pointer is outside
    int pointerY_ = -1;
    ControllerInput controllerInput_;
    HeldInputTable heldInput_;
    bool gamepadSubsystemUp_ = false;

    // Video: every open video, in opening order.
    std::vector<VideoStream*> videos_;
    // Video frame upload (EngineVideoFrames.cpp): false after its log line.
    bool uploadVideoFrame(VideoStream& video, const AVFrame& frame, Image& image);
    bool failVideoOutput(VideoStream& video, const char* reason);

    // Sound: the mixer (opened at start-up, closed at teardown), the tracks,
    // the sound cache and the music, under the sound system's own mutex.
    SoundSystem sounds_;

    DisplayPlatform* displayPlatform_ = &SdlDisplayPlatform::instance();

    // Fonts: the source and the fonts opened from it. Main thread only.
    FontCache fonts_;
};
