/*
 * Maps FFmpeg pixel formats to SDL texture formats by searching a constant table of pairs.
 */
#include "engine/video/VideoPixelFormats.h"

extern "C" {
#include <libavutil/pixfmt.h>
}

namespace {

// The two names of a pair often look reversed. AV_PIX_FMT_BGRA stores the bytes B, G, R, A; read
// as a little-endian 32-bit word, A is the highest byte, which SDL calls ARGB8888. The 24-bit
// formats are byte arrays in both libraries, so their names agree.
struct FormatPair {
    AVPixelFormat ffmpeg;
    SDL_PixelFormat sdl;
};

// FFmpeg names byte orders, SDL packed words; on a little-endian machine
// these pairs describe the same bytes.
constexpr FormatPair kFormats[] = {
    {AV_PIX_FMT_RGB8, SDL_PIXELFORMAT_RGB332},
    {AV_PIX_FMT_RGB444LE, SDL_PIXELFORMAT_XRGB4444},
    {AV_PIX_FMT_RGB555LE, SDL_PIXELFORMAT_XRGB1555},
    {AV_PIX_FMT_BGR555LE, SDL_PIXELFORMAT_XBGR1555},
    {AV_PIX_FMT_RGB565LE, SDL_PIXELFORMAT_RGB565},
    {AV_PIX_FMT_BGR565LE, SDL_PIXELFORMAT_BGR565},
    {AV_PIX_FMT_RGB24, SDL_PIXELFORMAT_RGB24},
    {AV_PIX_FMT_BGR24, SDL_PIXELFORMAT_BGR24},
    {AV_PIX_FMT_BGR0, SDL_PIXELFORMAT_XRGB8888},
    {AV_PIX_FMT_RGB0, SDL_PIXELFORMAT_XBGR8888},
    {AV_PIX_FMT_0BGR, SDL_PIXELFORMAT_RGBX8888},
    {AV_PIX_FMT_0RGB, SDL_PIXELFORMAT_BGRX8888},
    {AV_PIX_FMT_BGRA, SDL_PIXELFORMAT_ARGB8888},
    {AV_PIX_FMT_ABGR, SDL_PIXELFORMAT_RGBA8888},
    {AV_PIX_FMT_RGBA, SDL_PIXELFORMAT_ABGR8888},
    {AV_PIX_FMT_ARGB, SDL_PIXELFORMAT_BGRA8888},
    {AV_PIX_FMT_YUV420P, SDL_PIXELFORMAT_IYUV},
    {AV_PIX_FMT_YUYV422, SDL_PIXELFORMAT_YUY2},
    {AV_PIX_FMT_UYVY422, SDL_PIXELFORMAT_UYVY},
};

}  // namespace

// Searches the table from the top and returns the first match. A value without a row, such as -1
// for no format, gives SDL_PIXELFORMAT_UNKNOWN.
SDL_PixelFormat textureFormatFor(int pixelFormat)
{
    for (const FormatPair& pair : kFormats) {
        if (pair.ffmpeg == pixelFormat)
            return pair.sdl;
    }
    return SDL_PIXELFORMAT_UNKNOWN;
}
