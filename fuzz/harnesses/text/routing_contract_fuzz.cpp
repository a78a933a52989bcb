// The editor-run resource-routing contract. An accepted contract holds at
// most 4,096 origins whose virtual paths are normalised relative paths in
// strictly ascending byte order, with ordinals up to 255 and root paths that
// are empty or absolute; a refused one is simply refused, whatever the text.
//
// Input: the contract's text.
#include "FuzzSupport.h"
#include "platform/editorrun/RoutingContractReader.h"
#include "platform/routing/ResourcePath.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    EditorRun::RoutingContractReader reader(Fuzz::asText(data, size));
    if (!reader.readContract())
        return 0;
    const auto& origins = reader.origins();
    FUZZ_REQUIRE(origins.size() <= EditorRun::RoutingContractReader::kMaxOrigins);
    for (std::size_t i = 0; i < origins.size(); ++i) {
        const auto& origin = origins[i];
        const NormalizedRelativePath normalized = normalizeRelativeResourcePath(origin.virtualPath);
        FUZZ_REQUIRE(normalized.status == RelativePathStatus::Ok && normalized.path == origin.virtualPath);
        FUZZ_REQUIRE(i == 0 || origins[i - 1].virtualPath < origin.virtualPath);
        FUZZ_REQUIRE(origin.rootOrdinal <= 255);
        FUZZ_REQUIRE(origin.rootPath.empty() || origin.rootPath.has_root_directory());
        FUZZ_REQUIRE(!origin.resourcePackId || !origin.resourcePackId->empty());
    }
    return 0;
}
