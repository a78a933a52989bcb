// Decoded pictures into the frame queue: budgets, display times, room in
// the queue, and the upload into a texture (converted when no texture
// format takes the picture as it is).
#include "engine/core/EngineBase.h"

#include "VideoFrameTiming.h"
#include "VideoPixelFormats.h"
#include "VideoStream.h"
#include "platform/log/Log.h"

extern "C" {
#include <libavutil/frame.h>
#include <libavutil/imgutils.h>
#include <libavutil/pixdesc.h>
#include <libswscale/swscale.h>
}

#include <algorithm>
#include <cstring>
#include <vector>

namespace {

constexpr const char* kUploadFailure = "could not convert or upload the decoded video frame";

// One plane as rows from the top with a positive pitch. A plane stored
// bottom-up (negative line size) is copied upright, so that every renderer
// gets rows in display order and the picture is not shown upside down.
struct UprightPlane {
    const std::uint8_t* data = nullptr;
    int pitch = 0;
    std::vector<std::uint8_t> storage;

    // With a positive line size the plane borrows the frame's memory, so the frame must stay
    // referenced until the upload is done. With a negative one, data points at the top row and the
    // following rows lie at lower addresses: at a line size of -640, row 2 starts 1280 bytes
    // before it. The rows are then copied into `storage`, which this object must outlive the
    // upload to keep.
    bool take(const AVFrame& frame, int plane, int rows)
    {
        const int lineSize = frame.linesize[plane];
        if (lineSize > 0) {
            data = frame.data[plane];
            pitch = lineSize;
            return data != nullptr;
        }
        const int rowBytes =
            av_image_get_linesize(static_cast<AVPixelFormat>(frame.format), frame.width, plane);
        // Rows longer than the distance between them would overlap. A line size of 0 is refused
        // here too, since any positive row length exceeds it.
        if (rowBytes <= 0 || rows <= 0 || !frame.data[plane] || rowBytes > -lineSize)
            return false;
        storage.resize(static_cast<std::size_t>(rowBytes) * static_cast<std::size_t>(rows));
        for (int row = 0; row < rows; ++row) {
            std::memcpy(storage.data() + static_cast<std::size_t>(row) * rowBytes,
                        frame.data[plane] + static_cast<std::ptrdiff_t>(row) * lineSize, static_cast<std::size_t>(rowBytes));
        }
        data = storage.data();
        pitch = rowBytes;
        return true;
    }
};

// Rounds up so that an odd last row keeps its colour: height 5 at shift 1 gives (5 + 2 - 1) >> 1 =
// 3 rows. An unknown format counts as half height.
int chromaRows(const AVFrame& frame)
{
    const AVPixFmtDescriptor* descriptor = av_pix_fmt_desc_get(static_cast<AVPixelFormat>(frame.format));
    const int shift = descriptor ? descriptor->log2_chroma_h : 1;
    return (frame.height + (1 << shift) - 1) >> shift;
}

bool uploadPlanar(SDL_Texture* texture, const AVFrame& frame)
{
    UprightPlane planes[3];
    const int rows[3] = {frame.height, chromaRows(frame), chromaRows(frame)};
    for (int i = 0; i < 3; ++i) {
        if (!planes[i].take(frame, i, rows[i]))
            return false;
    }
    return SDL_UpdateYUVTexture(texture, nullptr, planes[0].data, planes[0].pitch, planes[1].data, planes[1].pitch,
                                planes[2].data, planes[2].pitch);
}

bool uploadPacked(SDL_Texture* texture, const AVFrame& frame)
{
    UprightPlane plane;
    return plane.take(frame, 0, frame.height) && SDL_UpdateTexture(texture, nullptr, plane.data, plane.pitch);
}

// Into a BGRA texture (SDL's ARGB8888 words hold B, G, R, A bytes).
bool convertInto(SwsContext*& scaler, SDL_Texture* texture, const AVFrame& frame)
{
    // Reuses the scaler while size and format stay the same; otherwise the old one is freed and a
    // new one made. The pointer is therefore passed by reference, and the caller's copy must be
    // the one updated.
    scaler = sws_getCachedContext(scaler, frame.width, frame.height, static_cast<AVPixelFormat>(frame.format),
                                  frame.width, frame.height, AV_PIX_FMT_BGRA, SWS_BICUBIC, nullptr, nullptr, nullptr);
    if (!scaler)
        return false;
    void* pixels = nullptr;
    int pitch = 0;
    if (!SDL_LockTexture(texture, nullptr, &pixels, &pitch))
        return false;
    std::uint8_t* target[4] = {static_cast<std::uint8_t*>(pixels), nullptr, nullptr, nullptr};
    const int targetPitch[4] = {pitch, 0, 0, 0};
    const int lines = sws_scale(scaler, frame.data, frame.linesize, 0, frame.height, target, targetPitch);
    // Unlocked before the result is judged, so a failed conversion does not leave the texture
    // locked.
    SDL_UnlockTexture(texture);
    return lines == frame.height;
}

// Compares both colour planes with the first plane: -640, -320, -320 is uniform, while -640, 320,
// 320 is mixed. Zero counts as not negative.
bool mixedLineSizeSigns(const AVFrame& frame)
{
    const bool negative = frame.linesize[0] < 0;
    return (frame.linesize[1] < 0) != negative || (frame.linesize[2] < 0) != negative;
}

}  // namespace

// Returns true so that convertVideoFrame can pass it on as "this frame is dealt with"; success is
// told by video.error instead. A null reason means the cause has already been logged.
bool EngineBase::failVideoOutput(VideoStream& video, const char* reason)
{
    if (reason)
        logMessage("video output failed: %s\n", reason);
    video.error = true;
    stopVideo(&video);
    return true;
}

// True means the frame is used up, whether queued or given up after an error; false means it must
// wait and be offered again. The start time and last display time change only after the push, so a
// retry works from the same values.
bool EngineBase::convertVideoFrame(VideoStream& video, AVFrame* frame)
{
    if (!frame)
        return true;
    if (const char* reason = videoFrameBudgetFailure(frame->width, frame->height))
        return failVideoOutput(video, reason);
    const std::int64_t bytes = videoFrameBytes(frame->width, frame->height);
    VideoStreamInput& input = video.video;
    const float duration = videoFrameDurationMs(frame->pkt_duration, input.timeBaseMs, input.frameIntervalMs);
    // FFmpeg's own estimate comes first, the frame's plain timestamp when there is no estimate.
    std::int64_t timestamp = frame->best_effort_timestamp;
    if (timestamp == VideoStreamInput::kNoTimestamp)
        timestamp = frame->pts;
    const std::int64_t start = input.startTime != VideoStreamInput::kNoTimestamp ? input.startTime : timestamp;
    const float display = videoFrameDisplayMs(video.lastFrameMs, duration, timestamp, start, input.timeBaseMs,
                                              VideoStreamInput::kNoTimestamp);

    // A full queue makes room by dropping frames that are already due; a
    // frame still ahead of the clock waits instead.
    while (!video.frames.hasRoomFor(bytes)) {
        if (display > static_cast<float>(getVideoTime(&video)))
            return false;
        video.frames.popFront();
    }
    if (!renderer_.load())
        return failVideoOutput(video, "renderer is unavailable");
    Image image;
    if (!uploadVideoFrame(video, *frame, image))
        return failVideoOutput(video, nullptr);

    video.frames.push({std::move(image), display, bytes});
    ++video.decodedFrames;
    // Fixes the start for later frames when the stream named none; rewindVideo puts the stream's
    // own value back.
    input.startTime = start;
    if (video.firstFrameMs < 0.0f)
        video.firstFrameMs = display;
    video.lastFrameMs = display;
    // The last picture stays up for its full duration: one shown at 960 ms for 40 ms moves the end
    // to at least 1000 ms.
    video.endTimeMs = std::max(video.endTimeMs, display + duration);
    return true;
}

bool EngineBase::uploadVideoFrame(VideoStream& video, const AVFrame& frame, Image& image)
{
    const SDL_PixelFormat mapped = textureFormatFor(frame.format);
    if (mapped == SDL_PIXELFORMAT_IYUV && mixedLineSizeSigns(frame)) {
        logMessage("Mixed negative and positive line sizes are not supported.");
        return false;
    }
    // A picture without a matching texture format gets an ARGB8888 texture and is converted into
    // it below.
    const SDL_PixelFormat format = mapped != SDL_PIXELFORMAT_UNKNOWN ? mapped : SDL_PIXELFORMAT_ARGB8888;
    // A spare texture of the same size and format is reused where the queue has one, which saves
    // creating a texture for each frame.
    image = video.frames.takeSpare(frame.width, frame.height, format);
    if (!image) {
        SDL_Texture* created =
            SDL_CreateTexture(renderer_.load(), format, SDL_TEXTUREACCESS_STREAMING, frame.width, frame.height);
        if (!created) {
            logMessage("video output failed: %s\n", SDL_GetError());
            return false;
        }
        image = makeImage(created);
    }
    SDL_Texture* texture = image.get();
    bool uploaded = false;
    if (mapped == SDL_PIXELFORMAT_IYUV)
        uploaded = uploadPlanar(texture, frame);
    else if (mapped != SDL_PIXELFORMAT_UNKNOWN)
        uploaded = uploadPacked(texture, frame);
    else
        uploaded = convertInto(video.scaler, texture, frame);
    if (!uploaded) {
        logMessage("video output failed: %s\n", kUploadFailure);
        // A texture whose upload failed is given up rather than handed to the caller.
        image.reset();
        return false;
    }
    return true;
}
