#pragma once

#include <functional>
#include <string>

// The platform preference folder of organisation "Corvane" and application
// "Veskara": where the shared application files that belong to the
// installation (the log file, the last pack choice, the update source list)
// live, apart from every pack.

namespace File {

// With a trailing "/", or an empty string when the platform names none or
// it cannot be created. Asked afresh on every call; missing folders are
// created (mode 0700) as the platform's own query does.
std::string getPreferenceFolder();

}  // namespace File

// The platform's answer for an organisation and application: the XDG data
// home ($XDG_DATA_HOME when it is an absolute path, else $HOME/.local/share)
// followed by "/organisation/application/". Empty when neither variable
// helps. This is the only place where the program reads its environment.
std::string platformPreferencePath(const std::string& organisation, const std::string& application);

// Test seam: replaces the platform's answer (the provider gets nothing and
// returns the folder, "" for none). An empty function restores it.
void setPreferencePathProviderForTesting(std::function<std::string()> provider);
