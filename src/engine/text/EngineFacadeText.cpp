// The facade's fonts, text and talk drawing. Each operation takes the engine
// lock in multithread mode, except the talk session, which holds it from
// its begin to its end.
#include "engine/Engine.h"

#include "platform/log/Log.h"

#include <stdexcept>
#include <utility>

void Engine::setFontData(FileBuffer primary, int primarySize, FileBuffer fallback, int fallbackSize)
{
    // The base call repeats the main-thread test and silently discards setData's result, so a
    // rejected font source is not reported to the caller here.
    EngineLock lock;
    EngineBase::setFontData(std::move(primary), primarySize, std::move(fallback), fallbackSize);
}

void Engine::setFontFile(const std::string& path)
{
    EngineLock lock;
    EngineBase::setFontFile(path);
}

bool Engine::getTextSize(std::string_view text, int size, int& width, int& height)
{
    EngineLock lock;
    // EngineBase::measureText refuses other threads too, but without a message. Testing here first
    // adds the log line and still zeroes both outputs, so a refused caller never reads old sizes.
    if (!isMainThread()) {
        width = 0;
        height = 0;
        logMessage("Engine: cached text measurement must run on the SDL main thread\n");
        return false;
    }
    return EngineBase::measureText(text, size, width, height);
}

Image Engine::createTextImage(std::string_view text, int size, std::uint32_t colour)
{
    EngineLock lock;
    return EngineBase::renderText(text, size, colour);
}

void Engine::drawText(std::string_view text, int x, int y, int size, std::uint32_t colour)
{
    EngineLock lock;
    EngineBase::drawText(text, x, y, size, colour);
}

Image Engine::createTextImageWithFont(const void* fontBytes, int fontLength, std::string_view text, int size,
                                      std::uint32_t colour, int wrapWidth, const void* fallbackBytes,
                                      int fallbackLength)
{
    EngineLock lock;
    return EngineBase::createTextImageWithFont(fontBytes, fontLength, text, size, colour, wrapWidth, fallbackBytes,
                                               fallbackLength);
}

bool Engine::beginDrawTalkOnImage(const Image& image)
{
    return beginDrawTalk(0, 0, image);
}

bool Engine::beginDrawTalkCanvas(int width, int height)
{
    // The empty image makes beginDrawTalk choose the canvas branch, the only one that reads width
    // and height.
    return beginDrawTalk(width, height, {});
}

bool Engine::beginDrawTalk(int width, int height, const Image& image)
{
    if (!isMainThread()) {
        logMessage("Engine: talk drawing must run on the SDL main thread\n");
        return false;
    }
    // A refused claim returns before the reset guard exists, so it cannot reset a session that is
    // already running.
    if (!talk_.claimBegin())
        return false;
    // The guard is created before the lock is taken, so a failed or throwing begin puts the
    // session back to idle and releases the lock.
    TalkSessionReset undo(talk_);
    talk_.holdEngineLock();
    const bool begun = image ? beginDrawOnImage(image) : beginDrawOnCanvas(width, height);
    if (!begun)
        return false;
    // From here the lock outlives this call: it stays held until endDrawTalk, so each successful
    // begin needs its end.
    undo.dismiss();
    talk_.markDrawing();
    return true;
}

void Engine::drawTalk(std::string_view text, int x, int y, int size, std::uint32_t colour)
{
    // No lock is taken here because the session already holds it. The test also rejects calls from
    // a thread other than the one that began the session.
    if (!talk_.isDrawingOnThisThread())
        throw std::logic_error("Must use beginDrawTalk() on this thread before drawTalk()");
    drawTextReplacing(text, x, y, size, colour);
}

Image Engine::endDrawTalk()
{
    if (!talk_.claimEnd())
        return {};
    // Back to idle, the engine lock released, however the end goes.
    TalkSessionReset finish(talk_);
    // The return value is built before the guard's destructor runs, so offscreen drawing ends
    // while the lock is still held.
    return endOffscreenDrawing(OffscreenKind::DrawOnImage);
}
