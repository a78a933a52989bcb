/*
 * Formats a message, puts the seconds since start-up before it and writes the result to stderr as
 * one line, adding a line end only if the message has none.
 */
#include "platform/Log.h"

#include <chrono>
#include <cstdarg>
#include <cstdio>
#include <string>

namespace {

const auto gProgramStart = std::chrono::steady_clock::now();

}  // namespace

void logMessage(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    va_list copy;
    // Measuring consumes an argument list, so it works on a copy and leaves `args` for the real
    // formatting.
    va_copy(copy, args);
    const int length = std::vsnprintf(nullptr, 0, format, copy);
    va_end(copy);
    std::string message;
    // A formatting error gives a negative length; the stamp is then written alone.
    if (length > 0) {
        message.resize(static_cast<size_t>(length));
        std::vsnprintf(message.data(), message.size() + 1, format, args);
    }
    va_end(args);

    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() -
                                                                          gProgramStart)
                        .count();
    char stamp[64];
    std::snprintf(stamp, sizeof stamp, "[%fs]:", static_cast<double>(static_cast<float>(ms)) / 1000.0);
    std::string line = stamp + message;
    if (line.empty() || line.back() != '\n')
        line += '\n';
    std::fwrite(line.data(), 1, line.size(), stderr);
}
