#pragma once

#include "platform/routing/RoutingState.h"

// The file routing as a test found it, put back when the test ends so the
// next test starts from the same roots and save namespace.
class SavedRouting {
public:
    SavedRouting() : state_(File::snapshotRoutingState()) {}

    void restore() const
    {
        File::setActivePackRoot(state_.activePackRoot);
        File::setCollectionRoot(state_.collectionRoot);
        File::setUiRoot(state_.uiRoot);
        File::setUiFallbackRoots(state_.uiFallbackRoots);
        File::setDependencyRoots(state_.dependencyRoots);
        // Once configured the common roots stay configured; putting back the
        // empty lists of an unconfigured start would configure them.
        if (File::snapshotRoutingState().commonConfigured)
            File::setCommonRoots(state_.furtherCommonRoots, state_.packFirst, state_.commonRoot);
        File::setSaveNamespace(state_.saveNamespace);
    }

    const RoutingState& state() const { return state_; }

private:
    RoutingState state_;
};
