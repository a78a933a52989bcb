#pragma once

#include <cstdint>
#include <string>

// The logger's sink for the log file of an installed editor-run layout. The
// file is opened lazily by the first line of a layout generation, stays open
// for that generation, and is never written for another one. A sink that
// failed once drops every line of its path and generation.

// Writes "[editor-run]: Log output initialized" to the installed layout's
// log file; false when no layout is installed or the line is not written.
bool initEditorRunLog();

// Appends one finished line. False (nothing written) when `generation` is no
// longer installed, the file cannot be created or the write fails.
bool writeEditorRunLogLine(const std::string& logPath, uint64_t generation, const std::string& line);

// Closes the sink when it belongs to an older generation. The layout calls
// it on every install and reset.
void closeEditorRunLogSinkBefore(uint64_t generation);

// Closes the sink of an earlier layout; for lines logged while no layout is
// installed.
void dropEditorRunLogSink();
