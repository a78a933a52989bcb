/*
 * Builds the texts of the base save and writes them below a pack folder. Three functions each
 * return one whole file as a string with CRLF line ends, and the writer stores them one after
 * another in the same folder. Map, list and script names come from shared constants, so the save
 * follows when one of them is renamed.
 */
#include "SampleSaves.h"

#include "SampleMapLists.h"
#include "SampleMagic.h"
#include "SampleMaps.h"

#include <fstream>
#include <string_view>
#include <utility>
#include <system_error>

namespace fs = std::filesystem;

namespace SampleGen {

// The keys under the two sample maps must equal the trap byte of their tiles: the garden has index
// 1 at (5, 25) and 2 at (6, 26), the grotto has 1 at (8, 17).
std::string sampleTrapsIniText()
{
    // One section per map name; key: trap index (1 to 255), value: script.
    return std::string("[map001]\r\n"
                       "1=trap_gate.lua\r\n"
                       "2=trap_spikes.lua\r\n"
                       "\r\n"
                       "[map002]\r\n"
                       "7=trap_cave.lua\r\n"
                       "\r\n") +
           // The ways between the garden and the grotto.
           "[" + kSampleMapName + "]\r\n"
           "1=" + kSampleToGrottoScript + "\r\n" +
           std::to_string(kSampleNoticeTrapIndex) + "=" + kSampleNoticeScript + "\r\n"
           "\r\n"
           "[" + kSampleGrottoMapName + "]\r\n"
           "1=" + kSampleToGardenScript + "\r\n";
}

std::string sampleBaseGameIniText()
{
    return std::string("[Save]\r\n"
                       "EngineVersion=1.2.7\r\n"
                       "MinimumReaderVersion=1.2.0\r\n"
                       "ResourceVersion=1.0.0\r\n"
                       "\r\n"
                       "[State]\r\n") +
           "Map=" + kSampleMapName + "\r\n"
           "Npc=" + kSampleGardenNpcList + "\r\n"
           "Obj=" + kSampleGardenObjectList + "\r\n"
           "Chr=0\r\n";
}

std::string sampleBaseMagicListText()
{
    const std::string_view path = kSampleMagicWithLevels;
    const std::string file(path.substr(path.rfind('/') + 1));
    // List places count from 0 but sections from 1, so place 39 becomes section [40].
    const std::string section = std::to_string(kSampleFireBallListIndex + 1);
    return "[Head]\r\nCount=1\r\nCurrentUseMagicFile=" + file + "\r\nCurrentUseMagicIndex=" + section +
           "\r\n\r\n[" + section + "]\r\nIniFile=" + file + "\r\nLevel=1\r\nExp=0\r\n";
}

Result writeSampleBaseSave(const fs::path& packRoot)
{
    const fs::path folder = packRoot / "ini/save";
    std::error_code ec;
    fs::create_directories(folder, ec);
    if (ec)
        return {false, "cannot create " + folder.string() + ": " + ec.message()};
    for (const auto& [name, text] : {std::pair<const char*, std::string>{"traps.ini", sampleTrapsIniText()},
                                     std::pair<const char*, std::string>{"game.ini", sampleBaseGameIniText()},
                                     std::pair<const char*, std::string>{kSampleBaseMagicList,
                                                                         sampleBaseMagicListText()}}) {
        const fs::path file = folder / name;
        // Binary mode keeps the CRLF pairs as built, and an older file is replaced.
        std::ofstream out(file, std::ios::binary | std::ios::trunc);
        out.write(text.data(), static_cast<std::streamsize>(text.size()));
        // Closing flushes the buffer, so a write that fails only then is still seen by the test
        // below. Files written before a failure stay on disk.
        out.close();
        if (!out)
            return {false, "cannot write " + file.string()};
    }
    return {true, {}};
}

}  // namespace SampleGen
