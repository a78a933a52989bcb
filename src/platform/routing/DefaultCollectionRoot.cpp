/*
 * Picks the folder in which assets are looked for and remembers it for the life of the process.
 * The executable's folder, read from the /proc link, and a stat-based directory test feed a search
 * over an ordered candidate list; taking the test as a function lets that search run without a
 * real file system.
 */
#include "DefaultCollectionRoot.h"

#include "ResourceKey.h"

#include <array>
#include <climits>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

constexpr const char* kFallbackCollectionRoot = "../../assets/";

bool isExistingDirectory(const std::string& path)
{
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

}  // namespace

std::string chooseDefaultCollectionRoot(std::string_view executableFolder,
                                        const std::function<bool(const std::string&)>& isDirectory)
{
    std::vector<std::string> candidates = {kFallbackCollectionRoot};
    if (!executableFolder.empty()) {
        const std::string base = normalizeRootPath(executableFolder);
        // The search climbs from the executable's own folder to three levels above it, nearest
        // first.
        for (const char* relative : {"assets/", "../assets/", "../../assets/", "../../../assets/"})
            candidates.push_back(base + relative);
    }
    for (const std::string& candidate : candidates) {
        std::string normal = normalizeRootPath(candidate);
        if (isDirectory(normal))
            return normal;
    }
    return kFallbackCollectionRoot;
}

std::string runningExecutableFolder()
{
    std::array<char, PATH_MAX> buffer{};
    // readlink writes no terminator, so the string is built from the returned length.
    const ssize_t length = ::readlink("/proc/self/exe", buffer.data(), buffer.size() - 1);
    if (length <= 0)
        return {};
    const std::string executable(buffer.data(), static_cast<size_t>(length));
    const size_t slash = executable.rfind('/');
    // Keeps the slash: "/opt/demo/bin/app" gives "/opt/demo/bin/".
    return slash == std::string::npos ? std::string() : executable.substr(0, slash + 1);
}

std::string File::getDefaultCollectionRoot()
{
    // A function-local static is initialised exactly once even when two
    // threads ask at the same time.
    static const std::string root = chooseDefaultCollectionRoot(runningExecutableFolder(), isExistingDirectory);
    return root;
}
