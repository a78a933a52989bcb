// What a pack or the common resources record about the archives they were
// installed from: the common resources' "version.ini" and the comma list of
// applied chain CRC-32s in a pack's manifest. A refused text leaves empty
// outputs; an accepted one gives a usable version and lower-case CRC-32s,
// at most 64 of them.
//
// Input: the text, read both ways.
// fuzz-links: veskara_update
#include "FuzzSupport.h"
#include "update/artifacts/CommonVersionFile.h"
#include "update/artifacts/Crc32Text.h"

#include "resources/manager/ResourceManagerText.h"

#include <string>
#include <vector>

namespace {

bool isLowerCrc32(const std::string& text)
{
    return OnlineUpdate::isEightHexDigits(text) && asciiLowerCopy(text) == text;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view text = Fuzz::asText(data, size);

    OnlineUpdate::CommonVersionFile file{"stale", "stale"};
    if (OnlineUpdate::parseCommonVersionFile(text, file)) {
        FUZZ_REQUIRE(!file.version.empty() && file.version.size() <= 128);
        for (const char c : file.version)
            FUZZ_REQUIRE(static_cast<unsigned char>(c) >= 0x20 && c != 0x7F);
        FUZZ_REQUIRE(file.installedArtifactCrc32.empty() || isLowerCrc32(file.installedArtifactCrc32));
    } else {
        FUZZ_REQUIRE(file.version.empty() && file.installedArtifactCrc32.empty());
    }
    std::string version = "stale";
    FUZZ_REQUIRE(OnlineUpdate::readCommonVersion(text, version) == !file.version.empty());
    FUZZ_REQUIRE(version == file.version);

    std::vector<std::string> list = {"stale"};
    if (OnlineUpdate::parseCrc32List(text, list)) {
        FUZZ_REQUIRE(list.size() <= OnlineUpdate::kMaxCrc32ListItems);
        FUZZ_REQUIRE(!text.empty() || list.empty());
        for (const std::string& crc32 : list)
            FUZZ_REQUIRE(isLowerCrc32(crc32));
    } else {
        FUZZ_REQUIRE(list.empty());
    }
    return 0;
}
