#pragma once

#include "engine/core/EngineBase.h"
#include "engine/core/EngineLock.h"
#include "engine/core/MainThread.h"
#include "engine/core/Rect.h"
#include "engine/core/TickSource.h"
#include "engine/display/DisplaySettings.h"
#include "engine/input/AEvent.h"
#include "engine/input/ControllerInput.h"
#include "engine/sprites/IMPImage.h"
#include "engine/text/TalkDrawingSession.h"
#include "platform/process/TerminateSignals.h"

#include <SDL3/SDL_timer.h>

#include <atomic>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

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
    // A terminate signal stays a quit request: nothing clears it.
    bool isQuitRequested() const { return quitRequested_.load() || TerminateSignals::received(); }
    static bool isMainThread() { return isOnMainThread(); }
    static void setMultiThreadMode(bool on) { EngineLock::setMultiThreadMode(on); }
    static bool isMultiThreadMode() { return EngineLock::isMultiThreadMode(); }
    static void waitForEngineLock() { EngineLock::waitForOtherHolders(); }
    // Uniform over [min(a, b), max(a, b)], from a per-thread generator.
    static int getRandomInt(int a, int b);
    std::uint64_t getTicks() { EngineLock lock; return EngineBase::getTicks(); }
    // Sleeps the calling thread (tests may replace the sleep, see TickSource.h).
    static void delay(std::uint32_t milliseconds) { platformSleep(milliseconds); }

    // ---- Frame bracket and logical screen ----

    // Returns whether the frame may be drawn.
    bool prepareFrame();
    // How many frames have begun: every prepareFrame raises it first. The
    // script host measures its instruction budget per frame with it.
    std::uint64_t frameSerial() const { return frameSerial_.load(); }
    void presentFrame();
    // Called by the frame loop after presentFrame (see EngineBase::paceFrame).
    using EngineBase::paceFrame;
    // A test's look at each finished frame: called by presentFrame on the
    // main thread just before a drawn frame is presented, outside multithread
    // mode, with the frame still readable through readLogicalScreen. Nothing
    // in the program installs one; an empty function uninstalls.
    using FrameEndHook = std::function<void(Engine&)>;
    static void setFrameEndHookForTesting(FrameEndHook hook);
    // The frame as drawn so far: width x height ARGB8888 bytes, rows from
    // the top; the byte count, or -1 with the buffer untouched.
    int readLogicalScreen(int& width, int& height, std::vector<std::uint8_t>& buffer)
    {
        EngineLock lock;
        return EngineBase::readLogicalScreen(width, height, buffer);
    }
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
    // Whether the last prepareFrame left a frame to draw (cleared by presentFrame).
    using EngineBase::isFramePrepared;

    // ---- Input (the queue is filled by the frame start and pumpEvents) ----

    int getQueuedEventCount() { EngineLock lock; return EngineBase::getQueuedEventCount(); }
    // Moves the oldest queued record into `event`; returns how many records
    // were queued before the call (0: none, and `event` is untouched).
    int pollEvent(AEvent& event) { EngineLock lock; return EngineBase::pollEvent(event); }
    // Appends a record of the game's own; it is dropped at the next poll.
    void pushEvent(const AEvent& event) { EngineLock lock; EngineBase::pushEvent(event); }
    // False for scancodes outside 0-511.
    bool isKeyPressed(int scancode) { EngineLock lock; return EngineBase::isKeyPressed(scancode); }
    // 1 left, 2 middle, 3 right, 4 and 5 the side buttons; false for others.
    bool isMouseButtonPressed(int button) { EngineLock lock; return EngineBase::isMouseButtonPressed(button); }
    // The last pointer position in logical pixels; (-1, -1) until the
    // pointer first entered the logical screen.
    void getMousePosition(int& x, int& y) { EngineLock lock; EngineBase::getMousePosition(x, y); }
    // Every finger down now, as finger-motion records; (-1, -1) for a finger
    // outside the logical screen.
    std::vector<AEvent> getTouchFingers() { EngineLock lock; return EngineBase::getTouchFingers(); }
    // Polls input without drawing (a script waiting for something).
    void pumpEvents();
    using EngineBase::getControllerInput;
    // Returns and clears the pressed edge of action slot 0-38; false for any other value.
    bool consumeActionPressed(int action);
    // Also forgets the held keys, buttons and fingers.
    void resetActionStates()
    {
        getControllerInput().resetActionStates();
        EngineBase::clearHeldInput();
    }

    // ---- Application state ----

    bool isForeground() const;

    // ---- Window and display settings ----

    DisplaySettings getDisplaySettings() { EngineLock lock; return EngineBase::getDisplaySettings(); }
    // True when the new settings are in force; a refusal restores the previous ones.
    bool applyDisplaySettings(const DisplaySettings& settings)
    {
        EngineLock lock;
        return EngineBase::applyDisplaySettings(settings);
    }
    void setFullScreenMode(FullScreenMode mode) { EngineLock lock; EngineBase::setFullScreenMode(mode); }
    FullScreenMode getFullScreenMode() { EngineLock lock; return EngineBase::getFullScreenMode(); }
    std::vector<DisplayInfo> listDisplays() { EngineLock lock; return EngineBase::listDisplays(); }
    void getDesktopSize(int& width, int& height) { EngineLock lock; EngineBase::getDesktopSize(width, height); }
    // Resizes the logical screen and the window (at least 640 x 480).
    void setScreenSize(int width, int height) { EngineLock lock; EngineBase::setScreenSize(width, height); }

    // ---- Images (EngineFacadeImages.cpp) ----
    // Angles given to the facade are radians.

    Image loadImage(const std::string& resourcePath);
    // Null bytes or a length <= 0 give an empty image at once.
    Image loadImageFromMem(const void* data, int length);
    Image createImageFromPixels(const std::uint32_t* pixels, int width, int height);
    Image createImageFromPixelBuffer(int width, int height, const void* pixels, int byteCount);
    Image createRenderTargetImage(int width, int height);
    Image createMatchingRenderTargetImage(int width, int height);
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
    // Several fills under one lock (a character's life bar).
    void fillRects(const FilledRect* rects, std::size_t count);
    bool setClipRect(const Rect* area);
    bool fillRectOpaque(const Rect& area, std::uint8_t red, std::uint8_t green, std::uint8_t blue,
                        std::uint8_t alpha);
    void renderGeometry(const Image& image, const std::vector<SDL_Vertex>& vertices, const std::vector<int>& indices);
    void setScreenFillColor(std::uint8_t red, std::uint8_t green, std::uint8_t blue, std::uint8_t alpha);
    void drawScreenFill();
    // The two steps above, each under its own lock.
    void fillScreen(std::uint8_t red, std::uint8_t green, std::uint8_t blue, std::uint8_t alpha);
    bool setRenderTarget(const Image& image);
    bool setRawRenderTarget(SDL_Texture* texture);
    SDL_Texture* getRenderTarget();
    bool getDrawAreaSize(int& width, int& height);
    using EngineBase::getMaxTextureSize;
    bool restoreRenderTarget(SDL_Texture* previous, const Image& image);
    // A screen capture: what is drawn until its end is caught in an image.
    bool beginScreenCapture();
    Image endScreenCapture();

    // ---- Cursor (EngineFacadeCursor.cpp) ----

    // Builds the pack's animated cursor from the sprite's frames (the sprite
    // is only read); an empty sprite returns to the system cursor. Main
    // thread only.
    void setCursorAnimation(const IMPImagePtr& sprite);
    void setCursorEnabled(bool enabled);
    bool isCursorEnabled();
    void showCursor();
    void hideCursor();
    bool isCursorShown();
    // The platform event filter's first call, for every event and possibly
    // on a platform thread: keeps the quit and background flags. 0 for the
    // application events, 1 for any other.
    int onApplicationEvent(const SDL_Event& event);
    // Pauses the music on the first call in the background and resumes what
    // it paused on the first call back in the foreground; otherwise nothing.
    void syncMediaWithForeground();

    // ---- Fonts, text and talk drawing (EngineFacadeText.cpp) ----
    // Main thread only, except createTextImageWithFont: elsewhere each logs
    // and gives an empty result. Colours are 0xAARRGGBB; the alpha becomes
    // the image's alpha modulation.

    // Takes both buffers over; missing primary bytes or a size <= 0 change nothing.
    void setFontData(FileBuffer primary, int primarySize, FileBuffer fallback, int fallbackSize);
    void setFontFile(const std::string& path);
    bool getTextSize(std::string_view text, int size, int& width, int& height);
    Image createTextImage(std::string_view text, int size, std::uint32_t colour);
    void drawText(std::string_view text, int x, int y, int size, std::uint32_t colour);
    // In a font given for this call only; a positive wrapWidth wraps.
    Image createTextImageWithFont(const void* fontBytes, int fontLength, std::string_view text, int size,
                                  std::uint32_t colour, int wrapWidth, const void* fallbackBytes = nullptr,
                                  int fallbackLength = 0);
    // A talk drawing: one at a time in the process, drawn and ended only by
    // the thread that began it (see TalkDrawingSession). Into the image, or
    // into a new width x height canvas cleared to transparent.
    bool beginDrawTalkOnImage(const Image& image);
    bool beginDrawTalkCanvas(int width, int height);
    // The text's pixels replace the canvas's. Throws std::logic_error when
    // this thread has no talk drawing open.
    void drawTalk(std::string_view text, int x, int y, int size, std::uint32_t colour);
    // The drawn image; empty (the session left as it is) when this thread has none open.
    Image endDrawTalk();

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

    // ---- Sound and music (EngineSound.cpp) ----
    // None takes the engine lock: the sound system has its own mutex. A
    // Sound* returned by a load is the caller's until releaseSound.

    Sound* loadSound(const std::string& path, bool loop, bool positional);
    Sound* loadSoundFromMemory(const void* bytes, std::int64_t length, bool loop, bool positional);
    Sound* loadOneShotSound(const std::string& path);
    Sound* loadLoopSound(const std::string& path);
    Sound* loadOneShotSoundFromMemory(const void* bytes, std::int64_t length);
    Sound* loadLoopSoundFromMemory(const void* bytes, std::int64_t length);
    void releaseSound(Sound* sound);
    SoundChannel playSound(Sound* sound);
    SoundChannel playSoundWithVolume(Sound* sound, float volume);
    SoundChannel playSoundAtPosition(Sound* sound, float x, float y);
    SoundChannel playSoundPositioned(Sound* sound, float x, float y, float volume);
    // Decodes, plays and frees the sound when its channel ends; a negative
    // volume means the sound volume.
    SoundChannel playSoundFromMemory(const void* bytes, std::int64_t length, bool positional, float x, float y,
                                     float volume);
    void stopSoundChannel(SoundChannel channel);
    bool pauseSoundChannel(SoundChannel channel);
    void resumeSoundChannel(SoundChannel channel);
    bool isSoundChannelPlaying(SoundChannel channel);
    void setSoundChannelPosition(SoundChannel channel, float x, float y);
    void setSoundChannelVolume(SoundChannel channel, float volume);
    // Read-back of where a channel sits and its gain (tests, diagnostics).
    bool getSoundChannelPlacement(SoundChannel channel, float& x, float& y, float& volume);
    bool releaseSoundWhenFinished(Sound* sound, SoundChannel channel);
    void stopAllSoundsExceptMusic();
    void setSoundVolume(float volume);
    float getSoundVolume();
    // Plays through the given mixer instead of a device when none is open
    // yet (tests pass a memory renderer to read the mix back); false
    // otherwise. Call before init.
    bool useSoundMixer(std::unique_ptr<Mixer> mixer);
    // Sound effects by name, through the sound cache.
    Sound* getCachedSound(const std::string& name, bool& fromCache);
    bool preloadSound(const std::string& name);
    SoundChannel playSoundNamed(const std::string& name, const std::string& channelName, float x, float y,
                                float volume);
    SoundChannel playSoundAt(const std::string& name, float x, float y, float volume);
    SoundChannel playSoundLimited(const std::string& name, float x, float y);
    // The music (looping) and the second music track (played once).
    Sound* loadMusic(const void* bytes, std::int64_t length);
    Sound* loadMusicFile(const std::string& path);
    SoundChannel playLoadedMusic();
    void stopMusic();
    bool pauseMusic();
    void resumeMusic();
    void setMusicVolume(float volume);
    float getMusicVolume();
    Sound* loadSecondMusic(const void* bytes, std::int64_t length);
    Sound* loadSecondMusicFile(const std::string& path);
    SoundChannel playLoadedSecondMusic();
    void stopSecondMusic();
    bool pauseSecondMusic();
    void resumeSecondMusic();
    void setSecondMusicVolume(float volume);
    float getSecondMusicVolume();

    // ---- Video (EngineFacadeVideo.cpp) ----
    // Main thread only; none takes the engine lock. A video from openVideo
    // is the caller's until closeVideo; every operation accepts null.

    // Opens the video and gives it the current music volume; null on failure.
    VideoStream* openVideo(const std::string& resourcePath);
    using EngineBase::closeVideo;
    using EngineBase::setVideoRect;
    using EngineBase::playVideo;
    using EngineBase::updateVideo;
    using EngineBase::drawVideo;
    using EngineBase::updateAndDrawVideo;
    using EngineBase::pauseVideo;
    using EngineBase::resumeVideo;
    using EngineBase::stopVideo;
    using EngineBase::rewindVideo;
    using EngineBase::setVideoLoopCount;
    using EngineBase::isVideoFinished;
    // Milliseconds; 0 for null.
    using EngineBase::getVideoTime;

private:
    Engine() = default;

    // Makes the settings read and write the engine's music and sound
    // volumes from the first start on (EngineSound.cpp).
    void connectConfigVolumes();

    // Both talk drawing entries; an empty image means a new canvas.
    bool beginDrawTalk(int width, int height, const Image& image);

    // Hands an event to the one facade's onApplicationEvent.
    static int forwardApplicationEvent(const SDL_Event& event);

    // The presentation conditions of the frame end.
    bool mayPresent() const;

    int startWidth_ = 800;
    int startHeight_ = 600;
    std::atomic<bool> quitRequested_{false};
    std::atomic<std::uint64_t> frameSerial_{0};
    std::atomic<bool> background_{false};
    std::atomic<bool> mediaPaused_{false};
    bool initialised_ = false;
    TalkDrawingSession talk_;
};
