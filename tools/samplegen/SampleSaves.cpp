/*
 * Produces the trap table of the sample pack's base save and writes it below a pack folder.
 * sampleTrapsIniText composes the text, and writeSampleBaseSave stores it in binary so that its
 * CRLF line ends stay exact.
 */
#include "SampleSaves.h"

#include "SampleMapLists.h"
#include "SampleMaps.h"

#include <fstream>
#include <system_error>

namespace fs = std::filesystem;

namespace SampleGen {

// The std::string around the first literal is needed, because two character pointers cannot be
// joined with +. The garden and the grotto each bind trap index 1, which does not clash as every
// map has its own section.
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
           "1=" + kSampleToGrottoScript + "\r\n"
           "\r\n"
           "[" + kSampleGrottoMapName + "]\r\n"
           "1=" + kSampleToGardenScript + "\r\n";
}

Result writeSampleBaseSave(const fs::path& packRoot)
{
    const fs::path file = packRoot / "ini/save/traps.ini";
    std::error_code ec;
    fs::create_directories(file.parent_path(), ec);
    if (ec)
        return {false, "cannot create " + file.parent_path().string() + ": " + ec.message()};
    const std::string text = sampleTrapsIniText();
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(text.data(), static_cast<std::streamsize>(text.size()));
    // Closing flushes the buffered text before the stream is tested, so a write that fails at the
    // last moment, such as on a full disk, is still reported.
    out.close();
    if (!out)
        return {false, "cannot write " + file.string()};
    return {true, {}};
}

}  // namespace SampleGen
