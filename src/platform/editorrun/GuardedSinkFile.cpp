/*
 * Keeps one output stream tied to the layout generation it was opened under. openFile records path
 * and generation, opens the stream and registers a closer; append and verify pass through
 * underGuard, which takes the layout guard, checks the generation again and runs the operation
 * with the handle locked. Closing sets the generation to 0, which makes each later operation fail.
 */
#include "GuardedSinkFile.h"

#include "platform/log/EditorRunSinks.h"

#include <cstdio>
#include <mutex>
#include <string>
#include <system_error>

namespace EditorRun {

struct GuardedSinkFile::HandleState {
    explicit HandleState(EditorRunSinkKind sinkKind) : kind(sinkKind) {}

    const EditorRunSinkKind kind;
    std::mutex mutex;
    std::FILE* stream = nullptr;
    std::int64_t folderDescriptor = -1;
    std::string path;
    std::uint64_t generation = 0;

    // Final: nothing reopens a handle, and a guard for generation 0 is
    // never valid.
    void closeLocked()
    {
        if (stream)
            std::fclose(stream);
        stream = nullptr;
        if (kind == EditorRunSinkKind::Trace)
            File::closeTraceSinkDescriptor(folderDescriptor);
        else
            File::closeDiagnosticsSinkDescriptor(folderDescriptor);
        folderDescriptor = -1;
        path.clear();
        generation = 0;
    }

    void close()
    {
        std::lock_guard lock(mutex);
        closeLocked();
    }
};

namespace {

bool routeOf(EditorRunSinkKind kind, std::string& path, std::uint64_t& generation)
{
    return kind == EditorRunSinkKind::Trace ? File::getEditorRunTraceRoute(path, generation)
                                            : File::getEditorRunDiagnosticsRoute(path, generation);
}

// A guard for `generation`; false when none can be taken (the calling
// thread holds the layout exclusively) or it is not valid.
bool lockLayout(File::EditorRunLayoutGuardHandle& guard, std::uint64_t generation)
{
    try {
        File::lockEditorRunLayout(guard, generation);
    } catch (const std::system_error&) {
        return false;
    }
    return File::isEditorRunLayoutGuardValid(guard);
}

}  // namespace

GuardedSinkFile::GuardedSinkFile(EditorRunSinkKind kind) : kind_(kind), state_(std::make_shared<HandleState>(kind)) {}

GuardedSinkFile::~GuardedSinkFile()
{
    state_->close();
    File::unregisterEditorRunSinkCloser(closerId_);
    closerId_ = 0;
}

bool GuardedSinkFile::openFile()
{
    std::uint64_t generation = 0;
    // The handle's mutex is not needed yet, since no closer shares the handle.
    if (!routeOf(kind_, state_->path, generation))
        return false;
    state_->generation = generation;

    File::EditorRunLayoutGuardHandle guard;
    bool opened = lockLayout(guard, generation) &&
                  openEditorRunSink(state_->path, generation, state_->stream, state_->folderDescriptor, kind_);
    if (opened) {
        // The guard is still held, so no reset can complete between opening the file and
        // registering its closer. The lambda owns the state, not the sink, so it stays usable
        // after the sink is gone.
        closerId_ = File::registerEditorRunSinkCloser([state = state_] { state->close(); });
        opened = closerId_ != 0;
    }
    if (!opened)
        state_->close();
    File::unlockEditorRunLayout(guard);
    return opened;
}

template <typename Operation>
bool GuardedSinkFile::underGuard(Operation operation)
{
    // The generation is read and the mutex released before the guard is taken; keeping it would
    // invert the lock order and could deadlock with a reset that holds the layout and calls the
    // closer.
    std::uint64_t generation = 0;
    {
        std::lock_guard lock(state_->mutex);
        generation = state_->generation;
    }
    File::EditorRunLayoutGuardHandle guard;
    const bool layoutHolds = lockLayout(guard, generation);
    bool done = false;
    {
        std::lock_guard lock(state_->mutex);
        // Checked again because a reset may have closed the handle between the two locks.
        done = layoutHolds && state_->generation == generation && state_->stream && operation(*state_);
        if (!done)
            state_->closeLocked();
    }
    File::unlockEditorRunLayout(guard);
    return done;
}

bool GuardedSinkFile::append(std::string_view bytes)
{
    // Answered before underGuard, whose failure would close the file.
    if (bytes.empty())
        return false;
    return underGuard([bytes](HandleState& state) {
        // A short write or a failed flush counts as a failure, so underGuard closes the stream.
        return std::fwrite(bytes.data(), 1, bytes.size(), state.stream) == bytes.size() &&
               std::fflush(state.stream) == 0;
    });
}

bool GuardedSinkFile::verify()
{
    return underGuard([this](HandleState& state) {
        return isEditorRunSinkCurrent(state.stream, state.folderDescriptor, state.path, state.generation, kind_);
    });
}

}  // namespace EditorRun
