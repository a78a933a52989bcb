#include "engine/sound/SoundDecoding.h"

#include "engine/media/MemoryMediaInput.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/mathematics.h>
#include <libswresample/swresample.h>
}

#include <algorithm>
#include <climits>
#include <limits>
#include <memory>
#include <new>

namespace {

struct CodecContextFree {
    void operator()(AVCodecContext* context) const { avcodec_free_context(&context); }
};
struct FrameFree {
    void operator()(AVFrame* frame) const { av_frame_free(&frame); }
};
struct PacketFree {
    void operator()(AVPacket* packet) const { av_packet_free(&packet); }
};
struct ResamplerFree {
    void operator()(SwrContext* resampler) const { swr_free(&resampler); }
};

constexpr int kOutputFrameBytes = 4;  // two 16-bit samples

// One decode of one audio stream into PCM; every FFmpeg object it makes is
// owned here and freed on every way out.
class PcmDecoder {
public:
    explicit PcmDecoder(DecodedPcm& out)
        : out_(out)
    {
    }
    ~PcmDecoder() { av_channel_layout_uninit(&inputLayout_); }
    PcmDecoder(const PcmDecoder&) = delete;
    PcmDecoder& operator=(const PcmDecoder&) = delete;

    bool open(AVFormatContext* format);
    bool decodeAll(AVFormatContext* format);
    int rate() const { return rate_; }

private:
    bool configureResampler();
    bool sendAndDrain(const AVPacket* packet);
    bool convert(const AVFrame& frame);

    DecodedPcm& out_;
    std::unique_ptr<AVCodecContext, CodecContextFree> codec_;
    std::unique_ptr<SwrContext, ResamplerFree> resampler_;
    std::unique_ptr<AVFrame, FrameFree> frame_;
    AVChannelLayout inputLayout_{};
    int streamIndex_ = -1;
    int rate_ = 0;
};

bool PcmDecoder::open(AVFormatContext* format)
{
    const AVCodec* decoder = nullptr;
    streamIndex_ = av_find_best_stream(format, AVMEDIA_TYPE_AUDIO, -1, -1, &decoder, 0);
    if (streamIndex_ < 0 || !decoder)
        return false;
    codec_.reset(avcodec_alloc_context3(decoder));
    if (!codec_ || avcodec_parameters_to_context(codec_.get(), format->streams[streamIndex_]->codecpar) < 0)
        return false;
    if (avcodec_open2(codec_.get(), decoder, nullptr) < 0)
        return false;
    rate_ = codec_->sample_rate;
    if (rate_ < 1 || rate_ > kMaxSoundRate)
        return false;
    frame_.reset(av_frame_alloc());
    return frame_ && configureResampler();
}

// The resampler only converts the sample format and mixes the channels down:
// input and output share the source's rate. The input is described by its
// real channel layout (a count without an order gets the usual layout for
// that count), so that 5.1 or quad sources are down-mixed instead of having
// their interleaved samples read as if they were stereo.
bool PcmDecoder::configureResampler()
{
    const int channels = codec_->ch_layout.nb_channels;
    if (channels < 1)
        return false;
    if (codec_->ch_layout.order == AV_CHANNEL_ORDER_UNSPEC)
        av_channel_layout_default(&inputLayout_, channels);
    else if (av_channel_layout_copy(&inputLayout_, &codec_->ch_layout) < 0)
        return false;

    AVChannelLayout stereo = AV_CHANNEL_LAYOUT_STEREO;
    SwrContext* resampler = nullptr;
    if (swr_alloc_set_opts2(&resampler, &stereo, AV_SAMPLE_FMT_S16, rate_, &inputLayout_, codec_->sample_fmt, rate_,
                            0, nullptr) < 0)
        return false;
    resampler_.reset(resampler);
    return swr_init(resampler_.get()) >= 0;
}

bool PcmDecoder::decodeAll(AVFormatContext* format)
{
    std::unique_ptr<AVPacket, PacketFree> packet(av_packet_alloc());
    if (!packet)
        return false;
    while (av_read_frame(format, packet.get()) >= 0) {
        const bool ours = packet->stream_index == streamIndex_;
        const bool ok = !ours || sendAndDrain(packet.get());
        av_packet_unref(packet.get());
        if (!ok)
            return false;
    }
    // A null packet flushes what the decoder still holds.
    return sendAndDrain(nullptr) && !out_.samples.empty();
}

bool PcmDecoder::sendAndDrain(const AVPacket* packet)
{
    // A packet the decoder refuses (damaged data) is skipped, as players do.
    if (avcodec_send_packet(codec_.get(), packet) < 0)
        return true;
    for (;;) {
        const int received = avcodec_receive_frame(codec_.get(), frame_.get());
        if (received < 0)
            return true;  // needs more input, at the end, or a damaged frame dropped
        const bool converted = convert(*frame_);
        av_frame_unref(frame_.get());
        if (!converted)
            return false;
    }
}

bool PcmDecoder::convert(const AVFrame& frame)
{
    if (frame.nb_samples < 1 || frame.nb_samples > kMaxSamplesPerDecodedFrame)
        return false;
    // The resampler reads the frame as configured; a frame of another layout
    // or format would be read past its end.
    if (frame.format != codec_->sample_fmt || frame.ch_layout.nb_channels != inputLayout_.nb_channels)
        return false;
    const std::int64_t delay = swr_get_delay(resampler_.get(), rate_);
    const std::int64_t outputFrames = av_rescale_rnd(delay + frame.nb_samples, rate_, rate_, AV_ROUND_UP);
    if (outputFrames < 1 || outputFrames > INT_MAX)
        return false;
    const std::int64_t bytesSoFar = out_.byteSize();
    if (outputFrames > (kMaxDecodedSoundBytes - bytesSoFar) / kOutputFrameBytes)
        return false;

    const std::size_t start = out_.samples.size();
    try {
        out_.samples.resize(start + static_cast<std::size_t>(outputFrames) * 2);
    } catch (const std::bad_alloc&) {
        return false;
    }
    auto* target = reinterpret_cast<std::uint8_t*>(out_.samples.data() + start);
    const int converted = swr_convert(resampler_.get(), &target, static_cast<int>(outputFrames),
                                      const_cast<const std::uint8_t**>(frame.extended_data), frame.nb_samples);
    if (converted <= 0)
        return false;
    out_.samples.resize(start + static_cast<std::size_t>(converted) * 2);
    return true;
}

}  // namespace

bool decodeSoundToPcm(const void* bytes, std::int64_t size, DecodedPcm& out)
{
    out = DecodedPcm{};
    if (!bytes || size < 1 || size > kMaxEncodedSoundBytes)
        return false;
    std::unique_ptr<MemoryMediaInput> input = MemoryMediaInput::open(bytes, size, MemoryMediaInput::kSoundDemuxers);
    if (!input)
        return false;
    PcmDecoder decoder(out);
    const bool decoded = decoder.open(input->format()) && decoder.decodeAll(input->format());
    if (!decoded) {
        out = DecodedPcm{};
        return false;
    }
    out.rate = decoder.rate();
    return true;
}

std::int32_t pcmDurationMs(std::int64_t byteSize, int rate)
{
    const std::int64_t bytesPerMs = 4LL * rate < 2000 ? 1 : 4LL * rate / 1000;
    const std::int64_t duration = std::max<std::int64_t>(byteSize, 0) / bytesPerMs;
    return static_cast<std::int32_t>(std::min<std::int64_t>(duration, std::numeric_limits<std::int32_t>::max()));
}
