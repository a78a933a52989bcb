#pragma once

struct AVFormatContext;
struct AVIOContext;

// Opens a container whose bytes FFmpeg may read only through `io`, an I/O
// context of our own: the demuxer must be one of `allowedDemuxers` (comma
// separated FFmpeg names), the only protocol allowed is "file", and any
// attempt of a demuxer to open a further file or URL (playlists, concat
// lists, references) is refused. The media library's network layer is never
// started for this. Returns the opened context (the caller closes it with
// avformat_close_input; `io` stays the caller's) or null with FFmpeg's error
// code in `error`.
AVFormatContext* openContainerOnOwnIo(AVIOContext* io, const char* allowedDemuxers, int& error);

// Closes what openContainerOnOwnIo opened and frees the I/O context with its
// buffer; either may be null. Both pointers are null afterwards.
void closeContainerOnOwnIo(AVFormatContext*& format, AVIOContext*& io);
