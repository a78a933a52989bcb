#pragma once

#include <cstdint>
#include <string>

// What the command line asked for. Every field starts empty, false or zero;
// parsing stops at the first error and keeps what it read before it.
struct LaunchOptions {
    int32_t mode = 0;  // 0 normal start (game or probe), 1 editor-run
    int32_t errorKind = 0;  // a LaunchErrorKind value
    std::string errorMessage;
    bool logToFile = false;
    std::string logFilePath;  // empty: the default log file
    std::string assetsRoot;  // empty: the default assets collection root
    std::string userDataRoot;  // empty: the default user-data root
    std::string resourceId;  // empty: no pack requested
    bool skipStartupVideos = false;
    bool probeResource = false;
    std::string editorRunDescriptor;
};

namespace LaunchErrorKind {
inline constexpr int32_t None = 0;
inline constexpr int32_t MissingValue = 1;
inline constexpr int32_t Unavailable = 2;
inline constexpr int32_t DuplicateEditorRun = 3;
inline constexpr int32_t EditorRunCombined = 4;
}  // namespace LaunchErrorKind

namespace LaunchMode {
inline constexpr int32_t Normal = 0;
inline constexpr int32_t EditorRun = 1;
}  // namespace LaunchMode

// A null vector or null entries read as empty texts. Without
// `allowEditorRun`, "--editor-run" is just an unrecognised argument.
LaunchOptions parseLaunchOptions(int argc, const char* const* argv, bool allowEditorRun);
