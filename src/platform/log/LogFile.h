#pragma once

#include <string>

// Where finished log lines go besides the console: the log file chosen on
// the command line ("-lf": "log.txt" in the preference folder; "--log-file
// PATH": that file) and, while an editor-run layout is installed, that
// layout's log file instead (with or without the switch).

// Switches the log file on. An empty path selects "log.txt" in the
// preference folder; an absolute one is used as is; a relative one is a
// shared application file. Called once at start-up.
void enableLogFile(const std::string& path);

// Hands one finished line to the log file or the editor-run log. Never
// fails towards the caller and never logs: a sink that fails drops its own
// lines only.
void writeLineToLogFiles(const std::string& line);

// Test seam: switches the log file off again.
void disableLogFileForTesting();
