// fuzz-links: veskara_game
// A character list's bytes through the exact read (bytes handed in) and
// through the parse step of the standard and compatible file reads. A
// prepared list holds a document and at most 4096 sections, each present;
// only the compatible read may report a mismatch, and it never fails on text.
#include "FuzzSupport.h"

#include "actors/NPCManager.h"
#include "actors/lists/PreparedNpcList.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

namespace {

constexpr std::size_t kListLimit = 16 * 1024 * 1024;

void checkPrepared(const PreparedNpcList& list, bool allowMismatch)
{
    FUZZ_REQUIRE(list.isValid());
    FUZZ_REQUIRE(list.sectionCount >= 0 && list.sectionCount <= 4096);
    FUZZ_REQUIRE(allowMismatch || !list.countMismatch);
    for (std::int32_t i = 0; i < list.sectionCount; ++i) {
        char name[16];
        std::snprintf(name, sizeof name, "NPC%03d", i);
        FUZZ_REQUIRE(list.reader->hasSection(name));
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size > kListLimit)
        return -1;
    const std::string_view bytes = Fuzz::asText(data, size);

    PreparedNpcList exact;
    if (NPCManager::prepareNpcListFromBytes("fuzz.ini", bytes, exact)) {
        checkPrepared(exact, false);
        FUZZ_REQUIRE(exact.refreshPartners);
    } else {
        FUZZ_REQUIRE(!exact.isValid());
    }

    // What a file read hands the parse: the text up to its first NUL.
    const std::string text(bytes.substr(0, bytes.find('\0')));
    PreparedNpcList standard;
    if (NPCManager::parseNpcList(text.c_str(), "ini\\save\\fuzz.ini", false, false, standard)) {
        checkPrepared(standard, false);
        FUZZ_REQUIRE(standard.refreshPartners);
    }
    PreparedNpcList compatible;
    FUZZ_REQUIRE(NPCManager::parseNpcList(text.c_str(), "save\\game\\fuzz.ini", false, true, compatible));
    checkPrepared(compatible, true);
    FUZZ_REQUIRE(!compatible.refreshPartners);
    if (standard.isValid())
        FUZZ_REQUIRE(compatible.sectionCount == standard.sectionCount && !compatible.countMismatch);
    return 0;
}
