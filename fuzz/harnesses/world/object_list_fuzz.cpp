// fuzz-links: veskara_game
// An object list's bytes through the exact read (bytes handed in) and
// through the parse step of the standard and compatible reads by name. A
// prepared list holds a document and at most 4096 sections, each present;
// only the compatible read may report a mismatch, and it never fails on text.
#include "FuzzSupport.h"

#include "actors/ObjectManager.h"
#include "actors/lists/PreparedObjectList.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

namespace {

constexpr std::size_t kObjectListLimit = 16 * 1024 * 1024;

void checkPreparedObjects(const PreparedObjectList& list, bool allowMismatch)
{
    FUZZ_REQUIRE(list.isValid());
    FUZZ_REQUIRE(list.sectionCount() >= 0 && list.sectionCount() <= 4096);
    FUZZ_REQUIRE(allowMismatch || !list.countMismatch());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size > kObjectListLimit)
        return -1;
    const std::string_view bytes = Fuzz::asText(data, size);

    PreparedObjectList exact;
    if (ObjectManager::parseExactObjectList("fuzz.ini", bytes, exact))
        checkPreparedObjects(exact, false);
    else
        FUZZ_REQUIRE(!exact.isValid() && exact.sectionCount() == 0);

    // What a file read hands the parse: the text up to its first NUL.
    const std::string text(bytes.substr(0, bytes.find('\0')));
    PreparedObjectList standard;
    const bool standardRead = ObjectManager::parseObjectListText("save\\game\\fuzz.ini", text.c_str(), standard, false);
    if (standardRead)
        checkPreparedObjects(standard, false);
    PreparedObjectList compatible;
    FUZZ_REQUIRE(ObjectManager::parseObjectListText("save\\game\\fuzz.ini", text.c_str(), compatible, true));
    checkPreparedObjects(compatible, true);
    if (standardRead)
        FUZZ_REQUIRE(compatible.sectionCount() == standard.sectionCount() && !compatible.countMismatch());
    // The exact read of text without a NUL agrees with the standard read.
    if (!bytes.empty() && bytes.size() == text.size())
        FUZZ_REQUIRE(exact.isValid() == standardRead);
    return 0;
}
