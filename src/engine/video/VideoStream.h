#pragma once

#include "engine/core/Rect.h"
#include "engine/video/VideoClock.h"
#include "engine/video/VideoFrameQueue.h"

#include <cstdint>
#include <limits>
#include <memory>
#include <string>
#include <vector>

struct AVCodecContext;
struct AVFrame;
struct AVPacket;
struct AVStream;
struct SwsContext;
class FileMediaInput;
class MixerStream;

// One stream of an open video with its own demuxer over the file: the video
// input reads only the picture stream, the audio input only the sound.
struct VideoStreamInput {
    static constexpr std::int64_t kNoTimestamp = std::numeric_limits<std::int64_t>::min();

    bool ready = false;  // the decoder is open
    std::unique_ptr<FileMediaInput> container;
    AVPacket* packet = nullptr;
    AVFrame* frame = nullptr;
    AVStream* stream = nullptr;
    AVCodecContext* decoder = nullptr;
    bool endOfFileSent = false;  // the decoder got the end-of-stream signal
    float durationMs = 0.0f;     // of the whole file
    float frameIntervalMs = 0.0f;
    float timeBaseMs = 0.0f;
    std::int64_t startTime = kNoTimestamp;
    bool ended = false;  // nothing more comes from this input
    int streamIndex = -1;

    VideoStreamInput();
    ~VideoStreamInput();
    VideoStreamInput(const VideoStreamInput&) = delete;
    VideoStreamInput& operator=(const VideoStreamInput&) = delete;
};

// One open video: made by EngineBase::openVideo, owned by the caller and
// freed only by EngineBase::closeVideo. Decoding, drawing and control run on
// the main thread; the mixer's audio thread only pulls the sound voice.
struct VideoStream {
    static constexpr float kDefaultSamplesPerMs = 48.0f;

    std::string path;  // the resolved resource path
    VideoStreamInput video;
    VideoStreamInput audio;
    int pixelFormat = -1;  // the video decoder's, an AVPixelFormat value

    // Sound: a voice of the mixer made with the first decoded audio.
    std::unique_ptr<MixerStream> audioOut;
    std::vector<std::uint8_t> audioConversion;
    float volume = 1.0f;
    float queuedAudioMs = 0.0f;
    float samplesPerMs = kDefaultSamplesPerMs;
    bool audioFlushed = false;
    bool audioOutFailed = false;  // no voice could be made (logged once)

    // Pictures.
    VideoFrameQueue frames;
    bool framePending = false;  // the video input's frame waits for room
    bool error = false;         // output failed; stopped until rewound
    SwsContext* scaler = nullptr;  // for pictures no texture format takes as they are
    std::int64_t decodedFrames = 0;
    std::int64_t framesAfterEnd = 0;
    float firstFrameMs = -1.0f;
    float lastFrameMs = -1.0f;

    // Where it is drawn.
    Rect destination;
    bool wholeScreen = true;

    // Playback.
    std::int32_t loops = 0;  // still to play after this pass; negative: endless
    bool playing = false;
    bool finished = false;
    bool backgroundPaused = false;  // already paused when the application left
    bool exhausted = false;         // no input has anything left
    float durationMs = 0.0f;
    float endTimeMs = 0.0f;
    float lastAdvanceMs = 0.0f;
    VideoClock clock;

    VideoStream();
    ~VideoStream();
    VideoStream(const VideoStream&) = delete;
    VideoStream& operator=(const VideoStream&) = delete;
};
