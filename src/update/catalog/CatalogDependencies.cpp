/*
 * Checks the dependencies between the parsed resources, in two independent passes: one reports
 * each dependency that names no resource, the other looks for a cycle by depth-first search. Both
 * lower-case a dependency before the lookup, since the resource map is keyed that way while the
 * lists keep ids as written.
 */
#include "update/catalog/CatalogParsing.h"

#include "resources/manager/ResourceManagerText.h"

#include <map>

namespace OnlineUpdate {

namespace {
enum class VisitState { NotVisited, InProgress, Finished };

// One resource on the search path and the next of its dependencies to follow.
struct PathStep {
    std::string key;
    const CatalogResource* resource = nullptr;
    std::size_t nextDependency = 0;
};

// The depth-first search from `start`, with its own stack rather than
// recursion; true when it raised the cycle issue.
bool searchFrom(CatalogParseResult& result, const std::string& start, std::map<std::string, VisitState>& states)
{
    const auto& resources = result.catalog.resources;
    std::vector<PathStep> path;
    const auto enter = [&](const std::string& key) {
        states[key] = VisitState::InProgress;
        const auto found = resources.find(key);
        if (found == resources.end()) {
            // An unknown id has nothing to follow, so it is finished at once and not pushed; steps
            // on the path thus always have a resource.
            states[key] = VisitState::Finished;
            return;
        }
        path.push_back({key, &found->second, 0});
    };
    enter(start);
    while (!path.empty()) {
        PathStep& step = path.back();
        if (step.nextDependency == step.resource->dependencies.size()) {
            states[step.key] = VisitState::Finished;
            path.pop_back();
            continue;
        }
        // Advanced before `enter`, whose push may move the steps and leave `step` dangling.
        // `dependency` lives in the catalog, not in the path, and is unaffected.
        const std::string& dependency = step.resource->dependencies[step.nextDependency++];
        const std::string key = asciiLowerCopy(dependency);
        const VisitState state = states.contains(key) ? states[key] : VisitState::NotVisited;
        // In progress means still on the path. With a -> b -> a, the search enters a, then b, and
        // finds a in progress, so the issue names b's section and the dependency a. A finished
        // one, such as a dependency shared by two resources, is no cycle and is skipped.
        if (state == VisitState::InProgress) {
            result.addIssue(CatalogIssueCode::DependencyCycle, std::string(kResourceSectionPrefix) + step.resource->id,
                            "Dependencies", dependency);
            return true;
        }
        if (state == VisitState::NotVisited)
            enter(key);
    }
    return false;
}
}  // namespace

void checkMissingDependencies(CatalogParseResult& result)
{
    const auto& resources = result.catalog.resources;
    for (const auto& [key, resource] : resources) {
        for (const std::string& dependency : resource.dependencies) {
            if (!resources.contains(asciiLowerCopy(dependency)))
                result.addIssue(CatalogIssueCode::MissingDependency, std::string(kResourceSectionPrefix) + resource.id,
                                "Dependencies", dependency);
        }
    }
}

void validateDependencyGraph(CatalogParseResult& result)
{
    std::map<std::string, VisitState> states;
    for (const auto& [key, resource] : result.catalog.resources) {
        if (states.contains(key))
            continue;
        // Stops at the first cycle: the abandoned path stays marked in progress, and a further
        // search reaching it would report a cycle that is not its own.
        if (searchFrom(result, key, states))
            return;
    }
}

}  // namespace OnlineUpdate
