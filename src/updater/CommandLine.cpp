#include "updater/CommandLine.h"

#include <cerrno>
#include <cstdlib>

namespace ProgramUpdater {

namespace {
// The program name and three options with their values.
constexpr int kOptionArgumentCount = 7;
constexpr std::uint64_t kLargestProcessId = 2147483647;

// The whole value must convert under the C library's rules, which accept
// leading blanks and a sign.
std::optional<std::uint64_t> parseProcessId(const char* text)
{
    if (*text == '\0')
        return std::nullopt;
    errno = 0;
    char* end = nullptr;
    const unsigned long long value = std::strtoull(text, &end, 10);
    if (end == text || *end != '\0' || errno == ERANGE)
        return std::nullopt;
    return value;
}

// The arguments that the option checks look at: everything before a "--"
// that directly follows the three options.
int optionArgumentCount(int argc, const char* const argv[])
{
    if (argc > kOptionArgumentCount && std::string_view(argv[kOptionArgumentCount]) == "--")
        return kOptionArgumentCount;
    return argc;
}
}  // namespace

std::optional<UpdaterOptions> parseCommandLine(int argc, const char* const argv[])
{
    const int count = optionArgumentCount(argc, argv);
    if (count <= 2)
        return std::nullopt;
    UpdaterOptions options;
    // A last unpaired argument is never read; its count fails below anyway.
    const int pairs = (count - 3) / 2 + 1;
    for (int pair = 0; pair < pairs; ++pair) {
        const std::string_view name = argv[1 + 2 * pair];
        const char* value = argv[2 + 2 * pair];
        if (name == "--release-root") {
            options.releaseRoot = value;
        } else if (name == "--target") {
            options.target = value;
        } else if (name == "--wait-pid") {
            const std::optional<std::uint64_t> processId = parseProcessId(value);
            if (!processId)
                return std::nullopt;
            options.processId = *processId;
        } else {
            return std::nullopt;
        }
    }
    if (count != kOptionArgumentCount || options.releaseRoot.empty() || options.target != "linux" ||
        options.processId < 1 || options.processId > kLargestProcessId)
        return std::nullopt;
    for (int i = count + 1; i < argc; ++i)
        options.handedOn.emplace_back(argv[i]);
    return options;
}

}  // namespace ProgramUpdater
