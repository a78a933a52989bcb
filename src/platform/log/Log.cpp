#include "Log.h"

#include "LogFile.h"
#include "platform/text/StringUtils.h"

#include <charconv>
#include <chrono>
#include <cstdarg>
#include <cstdio>
#include <mutex>

namespace {

using Clock = std::chrono::steady_clock;

Clock::time_point programStart()
{
    static const Clock::time_point start = Clock::now();
    return start;
}

// Fixes the start during static initialisation, unless a line logged from
// another static initialiser already did.
const Clock::time_point programStartAtLoad = programStart();

// Keeps each line whole on the console when threads log at once.
std::mutex& consoleMutex()
{
    static std::mutex mutex;
    return mutex;
}

void writeToConsole(const std::string& line)
{
    const std::lock_guard<std::mutex> lock(consoleMutex());
    std::fwrite(line.data(), 1, line.size(), stderr);
}

}  // namespace

std::uint64_t logElapsedMilliseconds()
{
    const auto elapsed = Clock::now() - programStart();
    return static_cast<std::uint64_t>(std::chrono::duration_cast<std::chrono::milliseconds>(elapsed).count());
}

std::string formatLogLine(std::uint64_t elapsedMilliseconds, std::string_view message)
{
    // to_chars writes "%f" with a "." whatever the process locale is.
    const double seconds = static_cast<double>(static_cast<float>(elapsedMilliseconds)) / 1000.0;
    char stamp[64];
    const auto written = std::to_chars(stamp, stamp + sizeof stamp, seconds, std::chars_format::fixed, 6);

    std::string line;
    line.reserve(static_cast<std::size_t>(written.ptr - stamp) + message.size() + 6);
    line += '[';
    line.append(stamp, written.ptr);
    line += "s]:";
    line += message;
    if (line.back() != '\n')
        line += '\n';
    return line;
}

void logMessage(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    const std::string message = formatStringV(format, args);
    va_end(args);

    const std::string line = formatLogLine(logElapsedMilliseconds(), message);
    writeToConsole(line);
    writeLineToLogFiles(line);
}
