/*
 * Probes a container's streams with a cap on the picture size of the video ones.
 */
#include "engine/media/FfmpegStreamInfo.h"

extern "C" {
#include <libavformat/avformat.h>
#include <libavutil/dict.h>
}

#include <new>
#include <vector>

int findStreamInfoWithPixelLimit(AVFormatContext* format)
{
    if (!format)
        return AVERROR(EINVAL);
    if (format->nb_streams == 0)
        return avformat_find_stream_info(format, nullptr);

    // FFmpeg expects an array with one dictionary per stream, in stream order; a null entry means
    // no options.
    std::vector<AVDictionary*> options;
    try {
        options.assign(format->nb_streams, nullptr);
    } catch (const std::bad_alloc&) {
        return AVERROR(ENOMEM);
    }
    for (unsigned i = 0; i < format->nb_streams; ++i) {
        const AVCodecParameters* parameters = format->streams[i]->codecpar;
        if (parameters && parameters->codec_type == AVMEDIA_TYPE_VIDEO)
            av_dict_set_int(&options[i], "max_pixels", kMaxDecodedPixels, 0);
    }
    const int result = avformat_find_stream_info(format, options.data());
    // The probe can add streams, so the release walks the array made here, not nb_streams.
    for (AVDictionary*& dictionary : options)
        av_dict_free(&dictionary);
    return result;
}
