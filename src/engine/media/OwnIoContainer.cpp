#include "engine/media/OwnIoContainer.h"

extern "C" {
#include <libavformat/avformat.h>
#include <libavformat/avio.h>
#include <libavutil/dict.h>
#include <libavutil/mem.h>
}

namespace {

// Demuxers such as playlists or reference files open further inputs through
// this hook; nothing we play may reach another file.
int refuseNestedOpen(AVFormatContext*, AVIOContext**, const char*, int, AVDictionary**)
{
    return AVERROR(EPERM);
}

}  // namespace

AVFormatContext* openContainerOnOwnIo(AVIOContext* io, const char* allowedDemuxers, int& error)
{
    error = AVERROR(EINVAL);
    if (!io || !allowedDemuxers)
        return nullptr;
    AVFormatContext* format = avformat_alloc_context();
    if (!format) {
        error = AVERROR(ENOMEM);
        return nullptr;
    }
    format->pb = io;
    format->flags |= AVFMT_FLAG_CUSTOM_IO;
    format->io_open = refuseNestedOpen;

    AVDictionary* options = nullptr;
    av_dict_set(&options, "format_whitelist", allowedDemuxers, 0);
    av_dict_set(&options, "protocol_whitelist", "file", 0);
    // On failure FFmpeg frees the context (but not our I/O context).
    error = avformat_open_input(&format, nullptr, nullptr, &options);
    av_dict_free(&options);
    if (error < 0)
        return nullptr;
    return format;
}

void closeContainerOnOwnIo(AVFormatContext*& format, AVIOContext*& io)
{
    if (format)
        avformat_close_input(&format);
    if (io) {
        av_freep(&io->buffer);
        avio_context_free(&io);
    }
}
