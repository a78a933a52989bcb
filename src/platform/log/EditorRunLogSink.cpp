#include "EditorRunLogSink.h"

#include "EditorRunSinks.h"
#include "platform/editorrun/EditorRunLayout.h"

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <mutex>

namespace {

// The open editor-run log file. `mutex` is the logger mutex: it guards this
// sink and nothing else, and is always taken after the layout lock.
struct LogSink {
    std::mutex mutex;
    std::FILE* file = nullptr;
    int64_t folderDescriptor = -1;
    std::string path;
    uint64_t generation = 0;
    bool failed = false;
};

void closeSink(LogSink& sink)
{
    if (sink.file)
        std::fclose(sink.file);
    sink.file = nullptr;
    File::closeLogSinkDescriptor(sink.folderDescriptor);
    sink.folderDescriptor = -1;
    sink.path.clear();
    sink.generation = 0;
    sink.failed = false;
}

// Never destroyed, so a line logged by another static destructor still
// finds it; the file itself is closed at exit.
LogSink& logSink()
{
    static LogSink* const sink = [] {
        auto* created = new LogSink;
        std::atexit([] {
            LogSink& atExit = logSink();
            const std::lock_guard lock(atExit.mutex);
            closeSink(atExit);
        });
        return created;
    }();
    return *sink;
}

bool writeUnderGuard(const std::string& logPath, uint64_t generation, const std::string& line)
{
    LogSink& sink = logSink();
    const std::lock_guard lock(sink.mutex);
    if (sink.path != logPath || sink.generation != generation)
        closeSink(sink);
    if (sink.failed)
        return false;
    bool written = false;
    if (sink.file || File::openEditorRunLogSink(logPath, generation, sink.file, sink.folderDescriptor)) {
        sink.path = logPath;
        sink.generation = generation;
        written = std::fwrite(line.data(), 1, line.size(), sink.file) == line.size() && std::fflush(sink.file) == 0;
    }
    if (written)
        return true;
    // Lines of a path and generation that failed once are dropped, so a
    // broken file is not retried on every line.
    closeSink(sink);
    sink.path = logPath;
    sink.generation = generation;
    sink.failed = true;
    return false;
}

}  // namespace

bool writeEditorRunLogLine(const std::string& logPath, uint64_t generation, const std::string& line)
{
    if (logPath.empty())
        return false;
    File::EditorRunLayoutGuardHandle guard;
    try {
        File::lockEditorRunLayout(guard, generation);
    } catch (const std::exception&) {
        // Logged by the thread that holds the layout exclusively: this line
        // cannot reach the layout's file.
        File::unlockEditorRunLayout(guard);
        return false;
    }
    const bool written = File::isEditorRunLayoutGuardValid(guard) && writeUnderGuard(logPath, generation, line);
    File::unlockEditorRunLayout(guard);
    return written;
}

bool initEditorRunLog()
{
    std::string path;
    uint64_t generation = 0;
    if (!File::getEditorRunLogRoute(path, generation))
        return false;
    return writeEditorRunLogLine(path, generation, "[editor-run]: Log output initialized\n");
}

void closeEditorRunLogSinkBefore(uint64_t generation)
{
    LogSink& sink = logSink();
    const std::lock_guard lock(sink.mutex);
    if (sink.generation < generation)
        closeSink(sink);
}

void dropEditorRunLogSink()
{
    LogSink& sink = logSink();
    const std::lock_guard lock(sink.mutex);
    closeSink(sink);
}
