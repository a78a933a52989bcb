#pragma once

// Short test clips made with the ffmpeg command-line tool from its test
// pattern and tone sources, cached in the temporary folder (keyed by the
// commands that make them) so that every test process does not encode them
// again.
#include <filesystem>
#include <string>

namespace VideoFixtures {

// True when the ffmpeg and ffprobe tools can run.
bool haveTools();
// Why the tests that need clips are skipped.
inline constexpr const char* kNoToolsReason = "the ffmpeg and ffprobe command-line tools are not installed";

// The path of a named clip, made on first use; empty when it cannot be made.
// Names: "both.mp4" (picture and tone), "picture.avi" (picture only),
// "tone.mp4" (sound only), "both.wmv", "both.mpg", "split-mjpeg.avi",
// "split-raw.avi", "split-mpeg4.mp4" (red over blue), "fast.avi" (400
// frames a second), "big.avi" (2048 x 2048, 100 frames a second), "huge.avi" (4200 x 4200).
std::filesystem::path clip(const std::string& name);

// The container duration ffprobe reports, in milliseconds; negative on failure.
double probeDurationMs(const std::filesystem::path& file);

}  // namespace VideoFixtures
