#pragma once

struct AVFormatContext;

// Largest picture, in pixels, that a demuxer probe or a video decoder may
// produce (64 Mi pixels), so that a crafted file cannot make FFmpeg allocate
// huge frames.
inline constexpr long long kMaxDecodedPixels = 67108864;

// avformat_find_stream_info with the pixel limit applied to every video
// stream. Returns FFmpeg's result code; a null context gives AVERROR(EINVAL).
int findStreamInfoWithPixelLimit(AVFormatContext* format);
