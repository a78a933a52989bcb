#include "LogFile.h"

#include "EditorRunLogSink.h"
#include "platform/editorrun/EditorRunLayout.h"
#include "platform/files/writing/CheckedWrite.h"

#include <cerrno>
#include <fcntl.h>
#include <algorithm>
#include <climits>
#include <filesystem>
#include <mutex>
#include <system_error>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

constexpr const char* kDefaultLogFile = "log.txt";

// Set once at start-up, read by every thread that logs.
struct LogFileSwitch {
    std::mutex mutex;
    bool enabled = false;
    std::string path;
};

LogFileSwitch& logFileSwitch()
{
    static LogFileSwitch* const instance = new LogFileSwitch;  // outlives static destructors that log
    return *instance;
}

// An absolute log file: parent folders are created (errors ignored) and the
// line appended whole; a file that does not open is skipped.
void appendToAbsoluteFile(const std::string& path, const std::string& line)
{
    std::error_code error;
    const fs::path parent = fs::path(path).parent_path();
    if (!parent.empty())
        fs::create_directories(parent, error);
    const int file = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC | O_NOCTTY, 0666);
    if (file < 0)
        return;
    size_t written = 0;
    while (written < line.size()) {
        const ssize_t count = ::write(file, line.data() + written, line.size() - written);
        if (count < 0 && errno == EINTR)
            continue;
        if (count <= 0)
            break;
        written += static_cast<size_t>(count);
    }
    ::close(file);
}

}  // namespace

void enableLogFile(const std::string& path)
{
    LogFileSwitch& settings = logFileSwitch();
    const std::lock_guard lock(settings.mutex);
    settings.enabled = true;
    settings.path = path;
}

void disableLogFileForTesting()
{
    LogFileSwitch& settings = logFileSwitch();
    const std::lock_guard lock(settings.mutex);
    settings.enabled = false;
    settings.path.clear();
}

void writeLineToLogFiles(const std::string& line)
{
    std::string editorRunPath;
    uint64_t generation = 0;
    if (File::getEditorRunLogRoute(editorRunPath, generation)) {
        // In editor-run every line reaches the session's log and no other file.
        writeEditorRunLogLine(editorRunPath, generation, line);
        return;
    }
    dropEditorRunLogSink();

    std::string path;
    {
        LogFileSwitch& settings = logFileSwitch();
        const std::lock_guard lock(settings.mutex);
        if (!settings.enabled)
            return;
        path = settings.path;
    }
    const auto size = static_cast<int32_t>(std::min<size_t>(line.size(), INT32_MAX));
    if (path.empty())
        File::appendToFile(kDefaultLogFile, line.data(), size);
    else if (path.front() == '/')
        appendToAbsoluteFile(path, line);
    else
        File::appendToFile(path, line.data(), size);
}
