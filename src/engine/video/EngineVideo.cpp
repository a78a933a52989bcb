// Opening and closing videos, the registry, the clock and the controls.
#include "engine/core/EngineBase.h"

#include "VideoStream.h"
#include "engine/audio/MixerStream.h"
#include "engine/core/TickSource.h"
#include "engine/media/FfmpegStreamInfo.h"
#include "engine/media/FileMediaInput.h"
#include "platform/files/reading/FirstExistingRead.h"
#include "platform/log/Log.h"
#include "platform/routing/MediaFileCandidates.h"
#include "platform/routing/ResourceExistence.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/dict.h>
#include <libavutil/error.h>
}

#include <algorithm>
#include <cmath>
#include <new>

namespace {

float nowMs()
{
    return static_cast<float>(platformTicks());
}

std::string errorText(int error)
{
    char text[1024] = {};
    av_strerror(error, text, sizeof text);
    return text;
}

// The first existing file among the name and its variants in "video\".
std::string resolveVideoPath(const std::string& resourcePath)
{
    static const std::vector<std::string> kExtensions = {".avi", ".mp4", ".wmv", ".mpg", ".mpeg"};
    return File::firstExistingResource(mediaFileCandidates("video\\", resourcePath, kExtensions));
}

bool positiveFinite(double value)
{
    return std::isfinite(value) && value > 0.0;
}

}  // namespace

// Returns null when no file is found, memory runs out or neither stream opens. Until the last line
// the local owner holds the video, so every early return destroys it. Afterwards the registry
// knows the pointer and closeVideo deletes it.
VideoStream* EngineBase::openVideo(const std::string& resourcePath)
{
    logMessage("Open video %s\n", resourcePath.c_str());
    const std::string path = resolveVideoPath(resourcePath);
    if (path.empty())
        return nullptr;
    std::unique_ptr<VideoStream> video(new (std::nothrow) VideoStream());
    if (video) {
        video->path = path;
        video->video.packet = av_packet_alloc();
        video->video.frame = av_frame_alloc();
        video->audio.packet = av_packet_alloc();
        video->audio.frame = av_frame_alloc();
    }
    if (!video || !video->video.packet || !video->video.frame || !video->audio.packet || !video->audio.frame) {
        logMessage("Open video:%s allocation error\n", path.c_str());
        return nullptr;
    }
    // Time stands still until the video is played.
    resetVideoClock(*video);
    setVideoClockPaused(*video, true);
    if (openVideoStreams(*video) != 1) {
        logMessage("Open video:%s error\n", path.c_str());
        return nullptr;
    }
    try {
        // Registered before release(): if the vector cannot grow, the local owner still destroys
        // the video.
        videos_.push_back(video.get());
    } catch (const std::bad_alloc&) {
        logMessage("Open video:%s allocation error\n", path.c_str());
        return nullptr;
    }
    return video.release();
}

// Opens the file twice, one container for sound and one for pictures, so that each can be read
// ahead at its own pace without storing the other's packets. One usable stream is enough for
// success (1); a video without sound or without pictures still plays.
int EngineBase::openVideoStreams(VideoStream& video)
{
    const std::string fileSystemPath = File::resolveFileSystemPath(video.path);
    if (fileSystemPath.empty())
        return -1;
    openVideoStreamInput(video, video.video, fileSystemPath, 0);
    openVideoStreamInput(video, video.audio, fileSystemPath, 1);
    if (video.video.ready)
        video.pixelFormat = video.video.decoder->pix_fmt;
    // The sound's length wins over the picture's when both are there. endTimeMs only starts from
    // it: convertVideoFrame and queueVideoAudio raise it when decoded material runs longer than
    // the file states.
    video.durationMs = video.audio.ready ? video.audio.durationMs : video.video.ready ? video.video.durationMs : 0.0f;
    video.endTimeMs = video.durationMs;
    return video.video.ready || video.audio.ready ? 1 : -1;
}

// Media type 0 selects the picture stream, any other value the sound. The container may already be
// set when this fails, so callers must go by `ready`, which turns true only once the decoder is
// open.
bool EngineBase::openVideoStreamInput(VideoStream& video, VideoStreamInput& input, const std::string& fileSystemPath,
                                      int mediaType)
{
    (void)video;
    const char* path = fileSystemPath.c_str();
    int error = 0;
    input.container = FileMediaInput::open(fileSystemPath, FileMediaInput::kVideoDemuxers, error);
    if (!input.container) {
        logMessage("video %s open error: %s\n", path, errorText(error).c_str());
        return false;
    }
    AVFormatContext* format = input.container->format();
    error = findStreamInfoWithPixelLimit(format);
    if (error < 0) {
        logMessage("video %s stream info error: %s\n", path, errorText(error).c_str());
        return false;
    }
    const AVMediaType wanted = mediaType == 0 ? AVMEDIA_TYPE_VIDEO : AVMEDIA_TYPE_AUDIO;
    AVStream* stream = nullptr;
    // The first stream of the wanted kind is taken; further sound tracks or pictures in the file
    // are ignored.
    for (unsigned i = 0; i < format->nb_streams; ++i) {
        if (format->streams[i]->codecpar && format->streams[i]->codecpar->codec_type == wanted) {
            stream = format->streams[i];
            break;
        }
    }
    if (!stream)
        return false;
    // This demuxer serves one stream; the others need not even be read out.
    for (unsigned i = 0; i < format->nb_streams; ++i) {
        if (format->streams[i] != stream)
            format->streams[i]->discard = AVDISCARD_ALL;
    }

    const char* codecName = avcodec_get_name(stream->codecpar->codec_id);
    const AVCodec* codec = avcodec_find_decoder(stream->codecpar->codec_id);
    if (!codec) {
        logMessage("video %s decoder not found: %s\n", path, codecName);
        return false;
    }
    AVCodecContext* decoder = avcodec_alloc_context3(codec);
    if (!decoder) {
        logMessage("video %s decoder context alloc failed: %s\n", path, codecName);
        return false;
    }
    error = avcodec_parameters_to_context(decoder, stream->codecpar);
    if (error < 0) {
        logMessage("video %s decoder parameter error: %s\n", path, errorText(error).c_str());
        // The decoder context is not yet stored in the input, so each failure from here on has to
        // free it itself.
        avcodec_free_context(&decoder);
        return false;
    }
    AVDictionary* options = nullptr;
    if (mediaType == 0)
        av_dict_set_int(&options, "max_pixels", kMaxDecodedPixels, 0);
    // FFmpeg removes the options it used from the dictionary and leaves the others in it, hence
    // the free that follows on success and failure alike.
    error = avcodec_open2(decoder, codec, &options);
    av_dict_free(&options);
    if (error < 0) {
        logMessage("video %s decoder open error for %s: %s\n", path, codecName, errorText(error).c_str());
        avcodec_free_context(&decoder);
        return false;
    }

    input.ready = true;
    input.stream = stream;
    const AVRational rate = stream->avg_frame_rate;
    if (rate.num > 0 && rate.den > 0) {
        // 25/1 frames per second give 40 ms, 30000/1001 about 33.37 ms. Without a usable rate the
        // input keeps the interval it had.
        const double interval = 1000.0 / (static_cast<double>(rate.num) / rate.den);
        if (positiveFinite(interval))
            input.frameIntervalMs = static_cast<float>(interval);
    }
    // Milliseconds per timestamp unit: a time base of 1/1000 gives 1.0. An unusable time base
    // becomes 0.
    const double timeBaseMs = av_q2d(stream->time_base) * 1000.0;
    input.timeBaseMs = positiveFinite(timeBaseMs) ? static_cast<float>(timeBaseMs) : 0.0f;
    // The container counts its duration in microseconds, so 5000000 becomes 5000 ms. An unknown
    // duration is not positive and leaves the field as it was.
    if (format->duration > 0)
        input.durationMs = static_cast<float>(static_cast<double>(format->duration) * 1000.0 / 1000000.0);
    // This can be the "no timestamp" value; convertVideoFrame then takes the first queued frame's
    // timestamp as the start.
    input.startTime = stream->start_time;
    input.streamIndex = stream->index;
    input.decoder = decoder;
    return true;
}

void EngineBase::closeVideo(VideoStream* video)
{
    if (!video)
        return;
    // A handle the engine no longer tracks was already closed (by teardown or
    // an earlier close); touching it again would free it twice.
    const auto entry = std::find(videos_.begin(), videos_.end(), video);
    if (entry == videos_.end()) {
        logMessage("Close video: not an open video\n");
        return;
    }
    // Taken off the list before deletion, so that the loops over videos_ do not meet a destroyed
    // video.
    videos_.erase(entry);
    stopVideo(video);
    delete video;
}

void EngineBase::closeAllVideos()
{
    // closeVideo erases the entry it closes, so the loop takes the last one anew each time instead
    // of holding an iterator, which the erase would invalidate.
    while (!videos_.empty())
        closeVideo(videos_.back());
}

void EngineBase::destroyVideoSystem()
{
    logMessage("Begin to destroy video\n");
    closeAllVideos();
    logMessage("Destroy video done!\n");
}

float EngineBase::videoClockElapsed(const VideoStream& video) const
{
    return video.clock.elapsed(nowMs());
}

void EngineBase::resetVideoClock(VideoStream& video)
{
    video.clock.reset(nowMs());
}

void EngineBase::setVideoClockPaused(VideoStream& video, bool paused)
{
    video.clock.setPaused(paused, nowMs());
}

float EngineBase::seekVideoClock(VideoStream& video, float timeMs)
{
    return video.clock.seek(timeMs, nowMs());
}

double EngineBase::getVideoTime(const VideoStream* video) const
{
    return video ? video->clock.time(nowMs()) : 0.0;
}

// The rectangle is copied, so the caller's need not outlive the call. Null switches to the whole
// screen and leaves the earlier rectangle stored but unused.
void EngineBase::setVideoRect(VideoStream* video, const Rect* rect)
{
    if (!video)
        return;
    if (rect) {
        video->destination = *rect;
        video->wholeScreen = false;
    } else {
        video->wholeScreen = true;
    }
}

// The count is of repeats, used up by updateVideo: 2 plays the video three times in all, 0 once,
// and a negative number repeats without end.
void EngineBase::setVideoLoopCount(VideoStream* video, int loops)
{
    if (video)
        video->loops = loops;
}

// A null video counts as finished, so a caller waiting for the end does not wait for a video that
// failed to open.
bool EngineBase::isVideoFinished(const VideoStream* video) const
{
    return !video || video->finished;
}

void EngineBase::pauseVideo(VideoStream* video)
{
    if (!video)
        return;
    if (video->audioOut)
        video->audioOut->pause();
    // Stopping the clock also stops the decoding, because advanceVideo returns early for a playing
    // video whose clock is paused.
    if (!video->clock.paused)
        setVideoClockPaused(*video, true);
}

void EngineBase::resumeVideo(VideoStream* video)
{
    if (!video)
        return;
    if (video->clock.paused)
        setVideoClockPaused(*video, false);
    if (video->audioOut)
        video->audioOut->resume();
}

// Leaves the decoders and the file position where they are; going back to the start is
// rewindVideo's work. With `finished` set, advanceVideo does nothing until playVideo or
// rewindVideo clears it.
void EngineBase::stopVideo(VideoStream* video)
{
    if (!video)
        return;
    video->playing = false;
    video->finished = true;
    if (!video->clock.paused)
        setVideoClockPaused(*video, true);
    dropQueuedVideoFrames(*video);
}

// The flag marks a video that was already paused before this call, not one paused by it.
// resumeAllVideos skips the marked ones, so a video the game had paused itself stays paused.
void EngineBase::pauseAllVideos()
{
    for (VideoStream* video : videos_) {
        if (video->clock.paused) {
            video->backgroundPaused = true;
        } else {
            video->backgroundPaused = false;
            pauseVideo(video);
        }
    }
}

void EngineBase::resumeAllVideos()
{
    for (VideoStream* video : videos_) {
        if (!video->backgroundPaused)
            resumeVideo(video);
    }
}

// Empties the sound voice and the picture queue together. The waiting decoded frame goes with its
// flag: with the flag left set, the next decodeVideoFrame would try to convert a released frame.
// Clearing audioFlushed lets the next run to the end flush the voice again.
void EngineBase::dropQueuedVideoFrames(VideoStream& video)
{
    if (video.audioOut) {
        video.audioOut->pause();
        video.audioOut->clear();
    }
    video.audioFlushed = false;
    video.frames.clear();
    video.framePending = false;
    if (video.video.frame)
        av_frame_unref(video.video.frame);
}

void EngineBase::setVideoAudioGain(float gain)
{
    for (VideoStream* video : videos_) {
        // Stored even when a voice exists, since queueVideoAudio may create the voice later and
        // gives it this value.
        video->volume = gain;
        if (video->audioOut)
            video->audioOut->setGain(gain);
    }
}
