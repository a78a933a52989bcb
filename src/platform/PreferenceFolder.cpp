/*
 * Finds the folder for the user's files, following the XDG data home or, failing that, the home
 * directory. A provider installed for tests replaces that search. The result is empty when neither
 * variable gives a usable place; otherwise it ends in a slash.
 */
#include "platform/PreferenceFolder.h"

#include "platform/ResourceKey.h"

#include <cstdlib>
#include <mutex>

namespace {

constexpr const char* kOrganisation = "Corvane";
constexpr const char* kApplication = "Veskara";

struct ProviderSlot {
    std::mutex mutex;
    std::function<std::string()> provider;
};

// Built on first use, so it is ready even if called while other static objects are being
// constructed.
ProviderSlot& providerSlot()
{
    static ProviderSlot slot;
    return slot;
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
        // A HOME of "/home/u" gives "/home/u/.local/share", and a HOME of "/" gives
        // "/.local/share" without a doubled slash.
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
    std::function<std::string()> provider;
    {
        // The provider is copied under the lock but called after its release, so it may itself
        // install another provider without deadlocking.
        ProviderSlot& slot = providerSlot();
        const std::lock_guard lock(slot.mutex);
        provider = slot.provider;
    }
    std::string folder = provider ? provider() : platformPreferencePath(kOrganisation, kApplication);
    if (!folder.empty() && folder.back() != '/')
        folder += '/';
    return normalizeRootPath(folder);
}
