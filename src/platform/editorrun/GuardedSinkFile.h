#pragma once

#include "EditorRunLayout.h"

#include <cstdint>
#include <memory>
#include <string_view>

// An output file of an installed editor-run layout that writes only while
// that very layout is installed. The file is created exclusively when the
// sink opens; each append takes the layout guard, writes in one buffered
// write and flushes. The first failure, a layout change or the layout's
// reset (through a closer the sink registers) closes the file for good, so
// every later append answers false.
//
// Lock order: the layout guard, then the handle's own mutex. The handle is
// shared with the closer, so whichever of the sink and the layout's reset
// comes last frees it.
//
// Always owned through a shared pointer (the sinks hand out callables that
// hold one).

namespace EditorRun {

class GuardedSinkFile : public std::enable_shared_from_this<GuardedSinkFile> {
public:
    virtual ~GuardedSinkFile();
    GuardedSinkFile(const GuardedSinkFile&) = delete;
    GuardedSinkFile& operator=(const GuardedSinkFile&) = delete;

    // True when every byte was written and flushed; empty input is false
    // and leaves the file open.
    bool append(std::string_view bytes);
    // True while the open file is still the layout's file of this kind;
    // otherwise the file is closed.
    bool verify();

protected:
    explicit GuardedSinkFile(EditorRunSinkKind kind);
    // Creates the layout's file of this kind and registers the closer;
    // false (nothing left open) when no layout is installed, the layout
    // changed, the file exists or cannot be made, or the closer is refused.
    bool openFile();

private:
    struct HandleState;
    // With the guard held and the handle locked: `operation` runs when the
    // layout, the generation and the stream are still those of the open
    // file; any failure closes the handle.
    template <typename Operation>
    bool underGuard(Operation operation);

    const EditorRunSinkKind kind_;
    std::shared_ptr<HandleState> state_;
    std::uint64_t closerId_ = 0;
};

}  // namespace EditorRun
