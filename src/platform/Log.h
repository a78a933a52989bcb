#pragma once

// The program's one logger. Each line is stamped with the seconds since the
// program started and written to the console (and to the log file when one
// was asked for). Callable from any thread; never fails towards the caller.
void logMessage(const char* format, ...) __attribute__((format(printf, 1, 2)));
