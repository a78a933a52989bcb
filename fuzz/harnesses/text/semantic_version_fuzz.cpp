// Semantic versions of packs, saves and update catalogs: the strict and the
// lenient parser, the text form and the precedence order. A version that
// parses must read back as itself from its text form, and the order must be
// a total one.
//
// Input: one version; with a line feed, two versions to compare.
#include "FuzzSupport.h"
#include "platform/text/SemanticVersion.h"

namespace {

bool sameVersion(const SemanticVersion& a, const SemanticVersion& b)
{
    return a.status == b.status && a.major == b.major && a.minor == b.minor && a.patch == b.patch &&
           a.prerelease == b.prerelease && a.build == b.build;
}

// Parses strictly and leniently; returns the lenient reading.
SemanticVersion checkOne(std::string_view text)
{
    const SemanticVersion strict = parseSemanticVersion(text);
    const SemanticVersion lenient = normalizeVersionText(text);
    if (strict.status == SemanticVersionStatus::Ok)
        FUZZ_REQUIRE(sameVersion(strict, lenient));
    for (const SemanticVersion* version : {&strict, &lenient}) {
        if (version->status != SemanticVersionStatus::Ok)
            continue;
        const std::string written = formatSemanticVersion(*version);
        const SemanticVersion reread = parseSemanticVersion(written);
        FUZZ_REQUIRE(sameVersion(reread, *version));
        FUZZ_REQUIRE(compareSemanticVersions(*version, *version) == 0);
    }
    return lenient;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::vector<std::string_view> pieces = Fuzz::splitPieces(Fuzz::asText(data, size), "\n", 2);
    const SemanticVersion first = checkOne(pieces.front());
    if (pieces.size() < 2)
        return 0;
    const SemanticVersion second = checkOne(pieces.back());
    if (first.status != SemanticVersionStatus::Ok || second.status != SemanticVersionStatus::Ok)
        return 0;
    const int forward = compareSemanticVersions(first, second);
    FUZZ_REQUIRE(forward >= -1 && forward <= 1);
    FUZZ_REQUIRE(compareSemanticVersions(second, first) == -forward);
    return 0;
}
