/*
 * Creates the diagnostics and trace sinks as shared objects and wraps their append calls in
 * callables that share ownership.
 */
#include "EditorRunFileSinks.h"

namespace EditorRun {
namespace {

template <typename Sink>
std::shared_ptr<Sink> sharedSelf(Sink& sink)
{
    return std::static_pointer_cast<Sink>(sink.shared_from_this());
}

}  // namespace

std::shared_ptr<DiagnosticsFileSink> DiagnosticsFileSink::open()
{
    // std::make_shared cannot reach the private constructor, hence the plain new. If openFile
    // fails, the only reference is dropped and the sink destroyed.
    std::shared_ptr<DiagnosticsFileSink> sink(new DiagnosticsFileSink);
    return sink->openFile() ? sink : nullptr;
}

DiagnosticLineSink DiagnosticsFileSink::lineSink()
{
    return [self = sharedSelf(*this)](std::string_view line) { return self->append(line); };
}

std::shared_ptr<RuntimeTraceFileSink> RuntimeTraceFileSink::open()
{
    std::shared_ptr<RuntimeTraceFileSink> sink(new RuntimeTraceFileSink);
    return sink->openFile() ? sink : nullptr;
}

RuntimeTraceBatchSink RuntimeTraceFileSink::batchSink()
{
    return [self = sharedSelf(*this)](std::string_view batch) { return self->append(batch); };
}

}  // namespace EditorRun
