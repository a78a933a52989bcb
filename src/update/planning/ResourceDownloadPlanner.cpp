/*
 * Walks the dependencies of a requested catalog entry and collects download steps in install
 * order. The entry point turns away unknown ids, resource-only entries and unparsable engine
 * versions, then gives a builder the normalized installed records and the plan to fill. The
 * builder writes steps, byte total and failure details straight into that plan, and a failure
 * unwinds the recursion through false returns. The entry point then clears the partial steps and
 * total, leaving status and subject in place.
 */
#include "update/planning/ResourceDownloadPlanner.h"

#include "update/planning/DownloadStepChoice.h"
#include "update/planning/InstalledRecordNormalizer.h"

#include "resources/manager/ResourceManagerText.h"

#include <map>

namespace OnlineUpdate {

namespace {

enum class PlanVisit { Visiting, Done };

// One planning call: its own visit states, so plans made at the same time
// on several threads never meet.
class PlanBuilder {
public:
    PlanBuilder(const Catalog& catalog, const SemanticVersion& engine, InstalledResourceArtifactMap installed,
                ResourceDownloadPlan& plan)
        : catalog_(catalog), engine_(engine), installed_(std::move(installed)), plan_(plan)
    {
    }

    // Depth first, post-order: an entry's step follows its dependencies'
    // steps. The recursion goes one level per entry on the path, and an
    // entry met again on its own path is a cycle, so it stays within the
    // catalog's size.
    bool visit(const std::string& id, bool forceFull)
    {
        const auto found = catalog_.resources.find(asciiLowerCopy(id));
        if (found == catalog_.resources.end())
            return fail(ResourceDownloadPlanStatus::ResourceNotFound, id);
        const CatalogResource& entry = found->second;
        // Tested before the dependencies are walked, so an entry that needs a newer engine is
        // reported itself rather than something below it.
        if (compareSemanticVersions(entry.minimumEngineVersion, engine_) > 0)
            return fail(ResourceDownloadPlanStatus::EngineTooOld, entry.id);
        // emplace leaves an existing state alone. Done then means a shared dependency whose step
        // is already planned, so it is not added twice; Visiting means the entry is still on the
        // current path. With A needing B and B needing A, the second visit to A finds Visiting and
        // fails.
        const auto [state, first] = states_.emplace(found->first, PlanVisit::Visiting);
        if (!first) {
            if (state->second == PlanVisit::Visiting)
                return fail(ResourceDownloadPlanStatus::DependencyCycleFound, entry.id);
            return true;
        }
        for (const std::string& dependency : entry.dependencies) {
            if (!visit(dependency, false))
                return false;
        }
        // `state` is still usable after the recursion because inserting into a std::map does not
        // invalidate its iterators.
        state->second = PlanVisit::Done;
        return addStep(entry, forceFull);
    }

private:
    bool addStep(const CatalogResource& entry, bool forceFull)
    {
        // The installed map is keyed by lower-cased ids, so the lookup must lower-case too.
        const auto record = installed_.find(asciiLowerCopy(entry.id));
        bool overflow = false;
        const std::optional<ResourceDownloadStep> step =
            chooseDownloadStep(entry, record == installed_.end() ? nullptr : &record->second, forceFull, overflow);
        // The builtin stores the wrapped sum even when it reports overflow; planResourceDownload
        // resets the total after a failed visit.
        if (overflow || (step && __builtin_add_overflow(plan_.totalBytes, step->downloadBytes, &plan_.totalBytes)))
            return fail(ResourceDownloadPlanStatus::SizeOverflow, entry.id);
        if (step)
            plan_.steps.push_back(*step);
        return true;
    }

    bool fail(ResourceDownloadPlanStatus status, const std::string& subject)
    {
        plan_.status = status;
        plan_.subjectId = subject;
        return false;
    }

    // The catalog, engine version and plan are held by reference and must outlive the builder; the
    // installed records are its own copy.
    const Catalog& catalog_;
    const SemanticVersion& engine_;
    const InstalledResourceArtifactMap installed_;
    ResourceDownloadPlan& plan_;
    std::map<std::string, PlanVisit> states_;
};

}  // namespace

ResourceDownloadPlan planResourceDownload(const Catalog& catalog, std::string_view requestedId,
                                          std::string_view engineVersion,
                                          const InstalledResourceArtifactMap& installed,
                                          RequestedResourceDownloadMode mode)
{
    ResourceDownloadPlan plan;
    plan.requestedId = std::string(requestedId);
    const auto requested = catalog.resources.find(asciiLowerCopy(requestedId));
    if (requested == catalog.resources.end()) {
        plan.status = ResourceDownloadPlanStatus::ResourceNotFound;
        plan.subjectId = plan.requestedId;
        return plan;
    }
    // Only the requested entry: dependencies are normally resource-only.
    if (requested->second.resourceOnly) {
        plan.status = ResourceDownloadPlanStatus::ResourceOnlyRequested;
        plan.subjectId = plan.requestedId;
        return plan;
    }
    const SemanticVersion engine = parseSemanticVersion(engineVersion);
    if (engine.status != SemanticVersionStatus::Ok) {
        plan.status = ResourceDownloadPlanStatus::EngineVersionInvalid;
        return plan;
    }
    PlanBuilder builder(catalog, engine, normalizeInstalledRecords(installed), plan);
    if (!builder.visit(requested->second.id, mode == RequestedResourceDownloadMode::Full)) {
        plan.steps.clear();
        plan.totalBytes = 0;
    }
    return plan;
}

}  // namespace OnlineUpdate
