#include "engine/video/VideoStream.h"

#include "engine/audio/MixerStream.h"
#include "engine/media/FileMediaInput.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/frame.h>
#include <libswscale/swscale.h>
}

VideoStreamInput::VideoStreamInput() = default;

// Frees in the order the pieces depend on each other: the decoder before
// the container whose stream it decoded.
VideoStreamInput::~VideoStreamInput()
{
    av_frame_free(&frame);
    av_packet_free(&packet);
    avcodec_free_context(&decoder);
    container.reset();
}

VideoStream::VideoStream() = default;

VideoStream::~VideoStream()
{
    // The voice goes first: its output stops pulling before anything else.
    audioOut.reset();
    frames.clear();
    sws_freeContext(scaler);
}
