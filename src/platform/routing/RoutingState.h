#pragma once

#include <mutex>
#include <string>
#include <string_view>
#include <vector>

// Which folders the file layer searches for a resource path. The resource
// manager installs the roots when it initialises the collection, activates
// a pack or applies a UI profile; every reader works on a snapshot taken
// under one mutex, so a lookup never sees half of an update.

// Every root and list entry is in root normal form ("/" separators, trailing
// "/"); lists hold no empty entry and no duplicate.
struct RoutingState {
    std::string collectionRoot;
    std::string activePackRoot;
    std::string uiRoot;
    std::vector<std::string> uiFallbackRoots;
    std::vector<std::string> dependencyRoots;
    std::vector<std::string> furtherCommonRoots;
    std::string commonRoot;
    bool commonConfigured = false;  // never returns to false once set
    bool packFirst = true;
    std::string saveNamespace;  // stored as given; made file-name safe where used
};

// One guarded routing state. The process has one (behind the File::
// functions below); tests build their own to start from the initial values.
class RoutingStore {
public:
    void setCollectionRoot(std::string_view root);
    void setActivePackRoot(std::string_view root);
    // Also empties the UI fallback roots.
    void setUiRoot(std::string_view root);
    // Skips empty entries, the UI root and duplicates.
    void setUiFallbackRoots(const std::vector<std::string>& roots);
    // Skips empty entries, the active pack root and duplicates.
    void setDependencyRoots(const std::vector<std::string>& roots);
    // The common root is emptied when it equals the active pack root or one
    // of the further roots, so no folder is searched twice.
    void setCommonRoots(const std::vector<std::string>& furtherRoots, bool packFirst, std::string_view commonRoot);
    void setSaveNamespace(std::string_view saveNamespace);

    RoutingState snapshot() const;

private:
    mutable std::mutex mutex_;
    RoutingState state_;
};

namespace File {

// Setters of the process-wide state. All but setSaveNamespace first empty
// the calling thread's directory cache, whose listings may belong to the
// roots being replaced.
void setCollectionRoot(std::string_view root);
void setActivePackRoot(std::string_view root);
void setUiRoot(std::string_view root);
void setUiFallbackRoots(const std::vector<std::string>& roots);
void setDependencyRoots(const std::vector<std::string>& roots);
void setCommonRoots(const std::vector<std::string>& furtherRoots, bool packFirst, std::string_view commonRoot);
void setSaveNamespace(std::string_view saveNamespace);

RoutingState snapshotRoutingState();
std::string getCollectionRoot();
std::string getActivePackRoot();
std::string getSaveNamespace();

}  // namespace File

// The collection root of a snapshot, or the default collection root when
// none is set.
std::string currentCollectionRoot();

// The roots to search for `path`, in order. With a captured state (the
// editor-run layout passes the one it captured) only its active pack root
// can be the primary root; otherwise a fresh snapshot is taken and the
// primary root falls back to the collection root and then to the default
// collection root. UI paths search the common roots instead of the
// dependency roots once common roots have been configured.
std::vector<std::string> rootsForResourcePath(std::string_view path, const RoutingState* captured = nullptr);
