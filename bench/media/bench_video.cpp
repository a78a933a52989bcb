// Playing a generated 640 x 480 clip through the engine's video path (open,
// decode, frame timing, texture upload and the frame queue, driven by a fake
// clock as fast as it goes, frames leaving the queue as they are shown but
// not rendered), beside FFmpeg's own decode of the same file to
// memory. Our path adds the conversion and queueing, so it should take at
// most 1.3 times FFmpeg's time.
//
// The clips are made at start-up by the ffmpeg command-line tool from its
// test pattern: H.264 in MP4 and MPEG-4 part 2 in AVI, 4 seconds at 25
// frames a second, picture only. The engine runs headless with SDL's
// software renderer, which turns each YUV picture into RGB when it is
// uploaded; a GPU renderer takes YUV textures as they are. A third figure,
// FFmpeg's decode with each frame put into one texture, shows how much of
// the difference is that upload rather than the engine's own work.

#include "BenchRatios.h"

#include "engine/audio/Mixer.h"
#include "engine/core/EngineBase.h"
#include "engine/core/TickSource.h"
#include "engine/image/ImageHandle.h"
#include "engine/video/VideoStream.h"
#include "platform/routing/RoutingState.h"

#include <SDL3/SDL.h>
#include <benchmark/benchmark.h>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;

struct Clip {
    const char* name;
    const char* encoding;
};

constexpr Clip kClips[] = {
    {"h264.mp4", "-c:v libx264 -pix_fmt yuv420p -f mp4"},
    {"mpeg4.avi", "-c:v mpeg4 -q:v 4 -pix_fmt yuv420p -f avi"},
};
constexpr const char* kSource = "-f lavfi -i testsrc2=size=640x480:rate=25:duration=4";
constexpr std::uint64_t kFrameStepMs = 40;
constexpr int kMaxSteps = 100000;

std::atomic<std::uint64_t> fakeNow{100000};

std::uint64_t readFakeTicks()
{
    return fakeNow.load();
}

// The pack folder that holds the clips, made once and removed at the end.
fs::path& packRoot()
{
    static fs::path root = fs::temp_directory_path() / ("veskara-bench-video-" + std::to_string(::getpid()));
    return root;
}

bool makeClips()
{
    std::error_code error;
    fs::create_directories(packRoot() / "video", error);
    for (const Clip& clip : kClips) {
        const std::string command = std::string("ffmpeg -nostdin -v error -y ") + kSource + " " + clip.encoding +
                                    " '" + (packRoot() / "video" / clip.name).string() + "'";
        if (std::system(command.c_str()) != 0) {
            std::fprintf(stderr, "could not make %s with the ffmpeg tool\n", clip.name);
            return false;
        }
    }
    return true;
}

// Sends the engine's log lines (a few per opened video) to /dev/null while
// it lives, so that they do not bury the table.
class QuietStderr {
public:
    QuietStderr() : saved_(::dup(2))
    {
        const int null = ::open("/dev/null", O_WRONLY);
        if (null >= 0) {
            ::dup2(null, 2);
            ::close(null);
        }
    }
    ~QuietStderr()
    {
        if (saved_ >= 0) {
            ::dup2(saved_, 2);
            ::close(saved_);
        }
    }
    QuietStderr(const QuietStderr&) = delete;
    QuietStderr& operator=(const QuietStderr&) = delete;

private:
    int saved_;
};

EngineBase*& engine()
{
    static EngineBase* running = nullptr;
    return running;
}

// Plays the clip to its end as the game's loop would, one frame's time per
// step. Frames leave the queue as the draw step lets them (the ones before
// the frame that is due), but nothing is rendered. The number of frames
// that reached the queue, or -1.
std::int64_t playThroughEngine(EngineBase& base, const std::string& resource)
{
    VideoStream* video = base.openVideo(resource);
    if (!video)
        return -1;
    base.playVideo(video);
    int steps = 0;
    while (!base.isVideoFinished(video) && ++steps < kMaxSteps) {
        fakeNow += kFrameStepMs;
        base.updateVideo(video);
        if (!video->frames.empty())
            video->frames.dropBefore(video->frames.indexToShow(static_cast<float>(base.getVideoTime(video))));
    }
    const std::int64_t frames = steps < kMaxSteps && !video->error ? video->decodedFrames : -1;
    base.closeVideo(video);
    return frames;
}

void BM_EnginePlayback(benchmark::State& state, const Clip& clip)
{
    if (!engine()) {
        state.SkipWithError("the engine did not start");
        return;
    }
    const std::string resource = std::string("video/") + clip.name;
    std::int64_t frames = 0;
    {
        const QuietStderr quiet;
        for (auto _ : state) {
            frames = playThroughEngine(*engine(), resource);
            if (frames < 0)
                break;
        }
    }
    if (frames < 0)
        state.SkipWithError("the clip did not play to its end");
    state.counters["frames"] = static_cast<double>(frames);
}

// FFmpeg on its own: open the file, find the picture stream, decode every
// frame into the decoder's own buffers, handing each to `onFrame` when
// given (false stops the decoding as failed).
using FrameHandler = bool (*)(const AVFrame& frame, void* user);

std::int64_t decodeWithFfmpeg(const std::string& path, FrameHandler onFrame = nullptr, void* user = nullptr)
{
    AVFormatContext* format = nullptr;
    if (avformat_open_input(&format, path.c_str(), nullptr, nullptr) < 0)
        return -1;
    std::int64_t frames = -1;
    const AVCodec* codec = nullptr;
    AVCodecContext* decoder = nullptr;
    AVPacket* packet = av_packet_alloc();
    AVFrame* frame = av_frame_alloc();
    const int index = avformat_find_stream_info(format, nullptr) >= 0
                          ? av_find_best_stream(format, AVMEDIA_TYPE_VIDEO, -1, -1, &codec, 0)
                          : -1;
    if (index >= 0 && packet && frame && (decoder = avcodec_alloc_context3(codec)) &&
        avcodec_parameters_to_context(decoder, format->streams[index]->codecpar) >= 0 &&
        avcodec_open2(decoder, codec, nullptr) >= 0) {
        frames = 0;
        bool failed = false;
        auto drain = [&] {
            while (avcodec_receive_frame(decoder, frame) == 0) {
                ++frames;
                failed = failed || (onFrame && !onFrame(*frame, user));
                av_frame_unref(frame);
            }
        };
        while (av_read_frame(format, packet) >= 0) {
            if (packet->stream_index == index && avcodec_send_packet(decoder, packet) >= 0)
                drain();
            av_packet_unref(packet);
        }
        avcodec_send_packet(decoder, nullptr);
        drain();
        if (failed)
            frames = -1;
    }
    avcodec_free_context(&decoder);
    av_frame_free(&frame);
    av_packet_free(&packet);
    avformat_close_input(&format);
    return frames;
}

void BM_FfmpegDecode(benchmark::State& state, const Clip& clip)
{
    const std::string path = (packRoot() / "video" / clip.name).string();
    std::int64_t frames = 0;
    for (auto _ : state) {
        frames = decodeWithFfmpeg(path);
        if (frames < 0) {
            state.SkipWithError("FFmpeg could not decode the clip");
            return;
        }
    }
    state.counters["frames"] = static_cast<double>(frames);
}

bool uploadIntoTexture(const AVFrame& frame, void* texture)
{
    return frame.format == AV_PIX_FMT_YUV420P &&
           SDL_UpdateYUVTexture(static_cast<SDL_Texture*>(texture), nullptr, frame.data[0], frame.linesize[0],
                                frame.data[1], frame.linesize[1], frame.data[2], frame.linesize[2]);
}

// Where the engine's own work begins: FFmpeg's decode, each frame then put
// into one texture of the engine's renderer made beforehand, as the upload
// does. The difference to the engine's figure is its frame timing, queue
// and texture handling.
void BM_FfmpegDecodeAndUpload(benchmark::State& state, const Clip& clip)
{
    SDL_Window** windows = SDL_GetWindows(nullptr);
    SDL_Renderer* renderer = windows && windows[0] ? SDL_GetRenderer(windows[0]) : nullptr;
    SDL_free(windows);
    const Image texture = makeImage(
        renderer ? SDL_CreateTexture(renderer, SDL_PIXELFORMAT_IYUV, SDL_TEXTUREACCESS_STREAMING, 640, 480) : nullptr);
    if (!texture) {
        state.SkipWithError("no texture to upload into");
        return;
    }
    const std::string path = (packRoot() / "video" / clip.name).string();
    std::int64_t frames = 0;
    for (auto _ : state) {
        frames = decodeWithFfmpeg(path, uploadIntoTexture, texture.get());
        if (frames < 0) {
            state.SkipWithError("the clip did not decode and upload");
            return;
        }
    }
    state.counters["frames"] = static_cast<double>(frames);
}

void selectHeadlessDrivers()
{
    setenv("SDL_VIDEO_DRIVER", "offscreen", 1);
    setenv("SDL_AUDIO_DRIVER", "dummy", 1);
    setenv("SDL_RENDER_DRIVER", "software", 1);
    setenv("SDL_FRAMEBUFFER_ACCELERATION", "0", 1);
    SDL_SetHintWithPriority(SDL_HINT_VIDEO_DRIVER, "offscreen", SDL_HINT_OVERRIDE);
    SDL_SetHintWithPriority(SDL_HINT_AUDIO_DRIVER, "dummy", SDL_HINT_OVERRIDE);
    SDL_SetHintWithPriority(SDL_HINT_RENDER_DRIVER, "software", SDL_HINT_OVERRIDE);
    SDL_SetHintWithPriority(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0", SDL_HINT_OVERRIDE);
}

// A headless engine with a memory mixer, its clock on the fake ticks.
std::unique_ptr<EngineBase> startEngine()
{
    selectHeadlessDrivers();
    setTickSource(&readFakeTicks);
    File::setActivePackRoot(packRoot().string());
    auto base = std::make_unique<EngineBase>();
    std::unique_ptr<Mixer> mixer = Mixer::createMemoryRenderer(22050);
    int width = 640;
    int height = 480;
    if (!mixer || !base->soundSystem().useMixer(std::move(mixer)) ||
        base->init("bench", width, height, FullScreenMode::Windowed, FullScreenSolutionMode::FixedResolution, 0) != 0 ||
        !base->prepareFrame()) {
        std::fprintf(stderr, "the headless engine did not start\n");
        return nullptr;
    }
    return base;
}

}  // namespace

int main(int argc, char** argv)
{
    if (!makeClips())
        return 1;
    std::unique_ptr<EngineBase> base = startEngine();
    engine() = base.get();
    std::vector<BenchRatios::Comparison> comparisons;
    for (const Clip& clip : kClips) {
        const std::string ours = std::string("BM_EnginePlayback/") + clip.name;
        const std::string peer = std::string("BM_FfmpegDecode/") + clip.name;
        benchmark::RegisterBenchmark(ours.c_str(), BM_EnginePlayback, clip)->Unit(benchmark::kMillisecond);
        const std::string uploaded = std::string("BM_FfmpegDecodeAndUpload/") + clip.name;
        benchmark::RegisterBenchmark(peer.c_str(), BM_FfmpegDecode, clip)->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark(uploaded.c_str(), BM_FfmpegDecodeAndUpload, clip)->Unit(benchmark::kMillisecond);
        comparisons.push_back({std::string("engine playback / FFmpeg decode, ") + clip.name, ours, peer, 1.3});
        comparisons.push_back({std::string("engine playback / FFmpeg decode + upload, ") + clip.name, ours, uploaded, 0.0});
    }
    BenchRatios::RecordingReporter reporter;
    const int result = BenchRatios::runAndCompare(argc, argv, comparisons, reporter);
    if (base)
        base->teardown();
    engine() = nullptr;
    base.reset();
    setTickSource(nullptr);
    std::error_code error;
    fs::remove_all(packRoot(), error);
    return result;
}
