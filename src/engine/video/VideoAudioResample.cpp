/*
 * Turns one decoded audio frame into a byte vector through libswresample. The call first refuses
 * bad arguments, then describes the input layout, sets up and starts a resampler, sizes a scratch
 * buffer from its delay, converts, and copies the result out. A Conversion object owns the
 * resampler, the scratch buffer and the input layout, so an early return needs no cleanup of its
 * own. The resampler lives for one call, so no state passes from one frame to the next.
 */
#include "engine/video/VideoAudioResample.h"

#include "platform/log/Log.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/channel_layout.h>
#include <libavutil/mathematics.h>
#include <libavutil/mem.h>
#include <libavutil/samplefmt.h>
#include <libswresample/swresample.h>
}

#include <new>

namespace {

// Everything one conversion allocates, freed on every way out.
struct Conversion {
    SwrContext* resampler = nullptr;
    AVChannelLayout inputLayout{};
    std::uint8_t** samples = nullptr;

    // The sample data is one block whose address sits in samples[0], so it must be freed before
    // the pointer array that holds that address. The null test is needed because an early failure
    // leaves samples unset.
    ~Conversion()
    {
        if (samples)
            av_freep(&samples[0]);
        av_freep(&samples);
        swr_free(&resampler);
        av_channel_layout_uninit(&inputLayout);
    }
};

bool rateInRange(int rate)
{
    return rate >= 1 && rate <= kMaxVideoAudioRate;
}

// The frame's own channel layout (the usual one for its channel count when
// it names no order), so that surround sound is mixed down, not misread.
bool describeInput(const AVFrame& frame, AVChannelLayout& layout)
{
    const int channels = frame.ch_layout.nb_channels;
    if (channels < 1)
        return false;
    if (frame.ch_layout.order == AV_CHANNEL_ORDER_UNSPEC) {
        av_channel_layout_default(&layout, channels);
        return true;
    }
    // Copying may allocate memory for a custom channel map, which is why Conversion uninitialises
    // the layout.
    return av_channel_layout_copy(&layout, &frame.ch_layout) >= 0;
}

}  // namespace

int resampleAudio(const AVCodecContext* decoder, const AVFrame* frame, int outputFormat, int outputRate,
                  int outputChannels, std::vector<std::uint8_t>& out)
{
    out.clear();
    if (!decoder || !frame || !rateInRange(outputRate) || outputChannels < 1)
        return -1;
    // A decoder rate outside 1 to 384000 is replaced by the output rate, so the sound is converted
    // without a change of speed.
    const int inputRate = rateInRange(decoder->sample_rate) ? decoder->sample_rate : outputRate;
    AVChannelLayout outputLayout{};
    // Any count other than 1 becomes stereo, so a request for 6 channels yields 2.
    av_channel_layout_default(&outputLayout, outputChannels == 1 ? 1 : 2);
    const auto format = static_cast<AVSampleFormat>(outputFormat);

    Conversion conversion;
    if (!describeInput(*frame, conversion.inputLayout) ||
        swr_alloc_set_opts2(&conversion.resampler, &outputLayout, format, outputRate, &conversion.inputLayout,
                            static_cast<AVSampleFormat>(frame->format), inputRate, 0, nullptr) < 0 ||
        !conversion.resampler) {
        logMessage("swr_alloc error \n");
        return -1;
    }
    if (frame->nb_samples < 1 || frame->nb_samples > kMaxVideoAudioInputSamples) {
        logMessage("src_nb_samples error \n");
        return -1;
    }
    if (swr_init(conversion.resampler) < 0) {
        logMessage("Failed to initialize the resampling context\n");
        return -1;
    }
    // This is the upper bound on output samples, rounded up so that the last partial one has room.
    // With no delay, 1024 samples from 44100 to 48000 Hz give 1114.6, hence 1115. The delay can
    // only be asked for after swr_init.
    const std::int64_t wanted = av_rescale_rnd(swr_get_delay(conversion.resampler, inputRate) + frame->nb_samples,
                                               outputRate, inputRate, AV_ROUND_UP);
    if (wanted < 1) {
        logMessage("av_rescale_rnd error \n");
        return -1;
    }
    const int channels = outputLayout.nb_channels;
    const int sampleBytes = av_get_bytes_per_sample(format);
    // Dividing the limit avoids overflow in a product, and sampleBytes is tested first so the
    // divisor is never zero. For 16-bit stereo the limit is 16777216 / 4 = 4194304 samples, which
    // also keeps the cast to int below exact.
    if (sampleBytes <= 0 || wanted > kMaxVideoAudioBytes / (static_cast<std::int64_t>(channels) * sampleBytes)) {
        logMessage("video audio conversion buffer too large\n");
        return -1;
    }
    const int outputSamples = static_cast<int>(wanted);
    int lineSize = 0;
    if (av_samples_alloc_array_and_samples(&conversion.samples, &lineSize, channels, outputSamples, format, 0) < 0) {
        logMessage("av_samples_alloc_array_and_samples error \n");
        return -1;
    }
    const int converted = swr_convert(conversion.resampler, conversion.samples, outputSamples,
                                      const_cast<const std::uint8_t**>(frame->extended_data), frame->nb_samples);
    if (converted < 0) {
        logMessage("swr_convert error \n");
        return -1;
    }
    // The size follows the samples really converted, which may be fewer than were allocated;
    // alignment 1 adds no padding.
    const int bytes = av_samples_get_buffer_size(&lineSize, channels, converted, format, 1);
    if (bytes < 0) {
        logMessage("av_samples_get_buffer_size error \n");
        return -1;
    }
    if (bytes > kMaxVideoAudioBytes) {
        logMessage("video audio conversion output too large\n");
        return -1;
    }
    try {
        out.assign(conversion.samples[0], conversion.samples[0] + bytes);
    } catch (const std::bad_alloc&) {
        out.clear();
        return -1;
    }
    return bytes;
}
