#include "RuntimeTraceWriter.h"

namespace EditorRun {

RuntimeTraceEnqueueStatus RuntimeTraceWriter::enqueue(RuntimeTraceEvent& /*event*/)
{
    // No writer thread runs behind this one: the event is dropped, the way
    // a writer that was never started closes its queue.
    return RuntimeTraceEnqueueStatus::Closed;
}

}  // namespace EditorRun
