// Playing a video: the advance that keeps sound and pictures buffered ahead
// of the clock, decoding, the sound voice, rewinding and looping.
#include "engine/core/EngineBase.h"

#include "VideoAudioResample.h"
#include "VideoStream.h"
#include "engine/audio/MixerStream.h"
#include "engine/media/FileMediaInput.h"
#include "platform/log/Log.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/samplefmt.h>
}

#include <SDL3/SDL_error.h>

#include <algorithm>

namespace {

// How far the clock may run on in one step: after a stall the video
// catches up gradually instead of skipping everything it missed.
constexpr float kMaxClockStepMs = 200.0f;
// Sound is decoded until it reaches 500 ms past the clock, pictures until the newest is 100 ms
// ahead.
constexpr float kAudioAheadMs = 500.0f;
constexpr float kVideoAheadMs = 100.0f;
// Bounds the picture decoding in one advance, so a long backlog is spread over several calls.
constexpr int kMaxVideoPassesPerAdvance = 16;
constexpr int kFallbackAudioRate = 44100;

// A stream the file lacks counts as done, so a video without sound can still come to its end.
bool inputDone(const VideoStreamInput& input)
{
    return !input.ready || input.ended;
}

}  // namespace

// Does nothing for a video that is already playing or has failed. `playing` must stay false during
// the first advance, because advanceVideo skips a playing video whose clock is paused and nothing
// would be buffered.
void EngineBase::playVideo(VideoStream* video)
{
    if (!video || video->playing || video->error)
        return;
    video->finished = false;
    resetVideoClock(*video);
    setVideoClockPaused(*video, true);
    // Buffers the first sound and pictures while time stands at 0.
    advanceVideo(*video);
    if (video->finished) {
        stopVideo(video);
        return;
    }
    video->playing = true;
    // Discards the time spent on buffering. No separate unpause follows, so playback relies on
    // this reset to let the clock run.
    resetVideoClock(*video);
    if (video->audioOut)
        video->audioOut->resume();
}

// One step of playback: limit the clock's jump, fill up the sound, fill up the pictures, then test
// for the end. The sound goes first because it can raise endTimeMs, which that test uses.
void EngineBase::advanceVideo(VideoStream& video)
{
    if (video.finished)
        return;
    if (video.playing && video.clock.paused)
        return;
    float t = static_cast<float>(getVideoTime(&video));
    // After a stall from 1000 to 1900 ms the clock is set back to 1200 ms, and the next step goes
    // on from there.
    if (t > video.lastAdvanceMs + kMaxClockStepMs)
        t = seekVideoClock(video, video.lastAdvanceMs + kMaxClockStepMs);
    video.lastAdvanceMs = t;

    // queuedAudioMs counts all sound queued since the start, not what is left to play, so it
    // compares directly with the clock: at 2000 ms the loop runs until 2500 ms have been queued.
    while (video.audio.ready && !video.audio.ended && video.queuedAudioMs < t + kAudioAheadMs)
        decodeAudioPacket(video);

    bool ended = inputDone(video.audio) && inputDone(video.video);
    if (video.video.ready) {
        // A frame left waiting by an earlier step is retried by the first
        // pass; one that must still wait ends the passes.
        for (int pass = 0; pass < kMaxVideoPassesPerAdvance; ++pass) {
            if (video.video.ended || video.error)
                break;
            // At least two frames are wanted whatever their times, so a frame is ready to follow
            // the one on screen.
            if (video.frames.size() > 1 && video.frames.back().displayMs >= t + kVideoAheadMs)
                break;
            decodeVideoFrame(video);
            ended = inputDone(video.audio) && inputDone(video.video);
            // A waiting frame needs the clock to move on before there is room, so further passes
            // would be of no use now.
            if (video.framePending)
                break;
        }
    }
    video.exhausted = ended;
    // Decoding ends well before playing does; the video is finished once the clock has also
    // reached the end of the last sound or picture. With no end time known there is nothing to
    // wait for.
    if (ended && (video.endTimeMs <= 0.0f || t >= video.endTimeMs)) {
        video.finished = true;
        dropQueuedVideoFrames(video);
    }
}

// True for every video that is not null, even a finished or failed one; ask isVideoFinished for
// the end. A failed video is not restarted, whatever its loop count.
bool EngineBase::updateVideo(VideoStream* video)
{
    if (!video)
        return false;
    advanceVideo(*video);
    if (video->finished && !video->error) {
        if (video->loops > 0) {
            --video->loops;
            rewindVideo(video);
        } else if (video->loops < 0) {
            rewindVideo(video);
        }
    }
    return true;
}

bool EngineBase::updateAndDrawVideo(VideoStream* video)
{
    if (!updateVideo(video))
        return false;
    drawVideo(video);
    return true;
}

void EngineBase::rewindVideo(VideoStream* video)
{
    if (!video)
        return;
    resetVideoClock(*video);
    setVideoClockPaused(*video, true);
    dropQueuedVideoFrames(*video);
    for (VideoStreamInput* input : {&video->video, &video->audio}) {
        if (!input->ready)
            continue;
        // Flushing throws away frames from the old position and takes the decoder out of its
        // end-of-stream state, in which it would refuse new packets.
        avcodec_flush_buffers(input->decoder);
        av_seek_frame(input->container->format(), input->streamIndex, 0, AVSEEK_FLAG_BACKWARD);
        input->ended = false;
        input->endOfFileSent = false;
        // convertVideoFrame may have replaced this with a frame's timestamp.
        input->startTime = input->stream->start_time;
    }
    video->queuedAudioMs = 0.0f;
    video->samplesPerMs = video->audioOut ? static_cast<float>(video->audioOut->rate()) / 1000.0f
                                          : VideoStream::kDefaultSamplesPerMs;
    video->lastAdvanceMs = 0.0f;
    video->firstFrameMs = -1.0f;
    video->lastFrameMs = -1.0f;
    video->decodedFrames = 0;
    video->framesAfterEnd = 0;
    video->error = false;
    video->audioFlushed = false;
    video->backgroundPaused = false;
    video->finished = false;
    video->exhausted = false;
    if (video->playing) {
        // playVideo returns at once for a playing video, so the flag has to drop first. A video
        // that reached its end still has it set and starts over here; a stopped one is only
        // rewound.
        video->playing = false;
        playVideo(video);
    }
}

// Delivers at most one frame per call: a waiting one is retried first, otherwise the next is
// decoded. It returns with the frame queued, left waiting, or with the input marked as ended.
void EngineBase::decodeVideoFrame(VideoStream& video)
{
    VideoStreamInput& input = video.video;
    if (!input.ready || input.ended || video.error)
        return;
    if (video.framePending) {
        if (convertVideoFrame(video, input.frame)) {
            video.framePending = false;
            av_frame_unref(input.frame);
        }
        return;
    }
    for (;;) {
        const int received = avcodec_receive_frame(input.decoder, input.frame);
        if (received == 0)
            break;
        // EAGAIN asks for more input. Any other failure, or EAGAIN after the end was sent, means
        // no more frames will come.
        if (received != AVERROR(EAGAIN) || input.endOfFileSent) {
            input.ended = true;
            return;
        }
        // The decoder wants input: the next packet of our stream, or the end.
        AVFormatContext* format = input.container->format();
        for (;;) {
            if (av_read_frame(format, input.packet) < 0) {
                input.endOfFileSent = true;
                // A null packet starts draining: the decoder gives out the frames it held back,
                // which the outer loop then receives one call at a time.
                if (avcodec_send_packet(input.decoder, nullptr) < 0) {
                    input.ended = true;
                    return;
                }
                break;
            }
            const bool ours = input.packet->stream_index == input.streamIndex;
            // A packet the decoder refuses (damaged data) is skipped.
            if (ours)
                avcodec_send_packet(input.decoder, input.packet);
            av_packet_unref(input.packet);
            if (ours)
                break;
        }
    }
    if (input.endOfFileSent)
        ++video.framesAfterEnd;
    if (!convertVideoFrame(video, input.frame)) {
        // input.frame keeps its reference and must not be decoded into before it is converted,
        // which is why the waiting frame is checked first on the next call.
        video.framePending = true;
        return;
    }
    av_frame_unref(input.frame);
}

void EngineBase::decodeAudioIfAny(VideoStream& video)
{
    if (video.audio.ready)
        decodeAudioPacket(video);
}

// Reads on until one packet has yielded sound, so packets that are refused or give nothing do not
// end the call. At the end of the file it drains the decoder and flushes the voice once.
void EngineBase::decodeAudioPacket(VideoStream& video)
{
    VideoStreamInput& input = video.audio;
    if (!input.ready || input.ended)
        return;
    AVFormatContext* format = input.container->format();
    while (av_read_frame(format, input.packet) >= 0) {
        const bool ours = input.packet->stream_index == input.streamIndex;
        const bool accepted = ours && avcodec_send_packet(input.decoder, input.packet) >= 0;
        av_packet_unref(input.packet);
        if (!accepted)
            continue;
        bool yielded = false;
        while (avcodec_receive_frame(input.decoder, input.frame) == 0) {
            queueVideoAudio(video, input.frame);
            av_frame_unref(input.frame);
            yielded = true;
        }
        if (yielded)
            return;
    }
    // The end: whatever the decoder still holds, then the last samples the
    // voice's converter keeps back.
    if (avcodec_send_packet(input.decoder, nullptr) >= 0) {
        while (avcodec_receive_frame(input.decoder, input.frame) == 0) {
            queueVideoAudio(video, input.frame);
            av_frame_unref(input.frame);
        }
    }
    input.endOfFileSent = true;
    input.ended = true;
    if (!video.audioFlushed) {
        if (video.audioOut)
            video.audioOut->flush();
        video.audioFlushed = true;
    }
}

// Converts to 16-bit stereo at the decoder's rate, or at the fallback rate when that is out of
// range, and creates the voice with the first sound that arrives.
void EngineBase::queueVideoAudio(VideoStream& video, AVFrame* frame)
{
    const int decoderRate = video.audio.decoder->sample_rate;
    const int rate = decoderRate >= 1 && decoderRate <= kMaxVideoAudioRate ? decoderRate : kFallbackAudioRate;
    const int bytes = resampleAudio(video.audio.decoder, frame, AV_SAMPLE_FMT_S16, rate, 2, video.audioConversion);
    if (bytes <= 0)
        return;
    if (!video.audioOut && !video.audioOutFailed) {
        video.audioOut = sounds_.createStreamVoice(rate);
        if (video.audioOut) {
            video.audioOut->setGain(video.volume);
            video.samplesPerMs = static_cast<float>(rate) / 1000.0f;
        } else {
            // Once per video; the sound's time still paces the decoding.
            logMessage("video audio stream error: %s\n", SDL_GetError());
            video.audioOutFailed = true;
        }
    }
    if (video.audioOut) {
        if (!video.audioOut->put(video.audioConversion.data(), bytes)) {
            logMessage("SDL_PutAudioStreamData Error : %s", SDL_GetError());
            return;
        }
        // While playVideo is still buffering the voice is left alone; playVideo starts it together
        // with the clock.
        if (video.playing && !video.clock.paused)
            video.audioOut->resume();
    }
    // 1024 stereo frames at 48000 Hz add 1024 / 48 = 21.3 ms. Sound the voice refused has returned
    // above and is not counted.
    video.queuedAudioMs += static_cast<float>(bytes) / (static_cast<float>(rate) / 1000.0f * MixerStream::kFrameBytes);
    video.endTimeMs = std::max(video.endTimeMs, video.queuedAudioMs);
}
