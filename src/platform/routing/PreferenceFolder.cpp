/*
 * Works out the preference folder, from a test provider if one is set and otherwise from the
 * environment, and creates it on the way. The provider sits behind a mutex; the folder itself is
 * not cached, so a changed environment or a removed folder shows at the next call.
 */
#include "PreferenceFolder.h"

#include "ResourceKey.h"

#include <cerrno>
#include <cstdlib>
#include <mutex>
#include <sys/stat.h>

namespace {

constexpr const char* kOrganisation = "Corvane";
constexpr const char* kApplication = "Veskara";

struct ProviderSlot {
    std::mutex mutex;
    std::function<std::string()> provider;
};

ProviderSlot& providerSlot()
{
    static ProviderSlot slot;
    return slot;
}

// Creates the missing folders of `folder` with mode 0700, as the platform's
// preference path query does, and removes nothing. Silent: the log file
// lives here.
bool ensurePreferenceFolder(const std::string& folder)
{
    // Walks the path slash by slash from index 1, past the root: "/data/app/" checks "/data", then
    // "/data/app". Text after the last slash is not created, which is why the caller adds a
    // trailing one first.
    for (size_t slash = folder.find('/', 1); slash != std::string::npos; slash = folder.find('/', slash + 1)) {
        const std::string prefix = folder.substr(0, slash);
        struct stat info {};
        if (::stat(prefix.c_str(), &info) == 0) {
            if (!S_ISDIR(info.st_mode))
                return false;
            continue;
        }
        // EEXIST means something else made the entry between the stat and this call.
        if (::mkdir(prefix.c_str(), 0700) != 0 && errno != EEXIST)
            return false;
    }
    return true;
}

std::string environmentValue(const char* name)
{
    const char* value = std::getenv(name);
    return value ? std::string(value) : std::string();
}

}  // namespace

std::string platformPreferencePath(const std::string& organisation, const std::string& application)
{
    // The XDG base directory rules ignore a relative data home.
    std::string dataHome = environmentValue("XDG_DATA_HOME");
    if (dataHome.empty() || dataHome.front() != '/') {
        const std::string home = environmentValue("HOME");
        if (home.empty())
            return {};
        dataHome = home + (home.back() == '/' ? "" : "/") + ".local/share";
    }
    if (dataHome.back() != '/')
        dataHome += '/';
    return dataHome + organisation + "/" + application + "/";
}

void setPreferencePathProviderForTesting(std::function<std::string()> provider)
{
    ProviderSlot& slot = providerSlot();
    const std::lock_guard lock(slot.mutex);
    slot.provider = std::move(provider);
}

std::string File::getPreferenceFolder()
{
    // Copied under the lock but called outside it, so a provider that itself calls the setter does
    // not deadlock.
    std::function<std::string()> provider;
    {
        ProviderSlot& slot = providerSlot();
        const std::lock_guard lock(slot.mutex);
        provider = slot.provider;
    }
    std::string folder = provider ? provider() : platformPreferencePath(kOrganisation, kApplication);
    if (!folder.empty() && folder.back() != '/')
        folder += '/';
    // A relative folder is passed on without being created.
    if (!folder.empty() && folder.front() == '/' && !ensurePreferenceFolder(folder))
        return {};
    return normalizeRootPath(folder);
}
