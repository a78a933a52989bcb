#include "SampleSaves.h"

#include <fstream>
#include <system_error>

namespace fs = std::filesystem;

namespace SampleGen {

std::string sampleTrapsIniText()
{
    // One section per map name; key: trap index (1 to 255), value: script.
    return "[map001]\r\n"
           "1=trap_gate.lua\r\n"
           "2=trap_spikes.lua\r\n"
           "\r\n"
           "[map002]\r\n"
           "7=trap_cave.lua\r\n";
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
    out.close();
    if (!out)
        return {false, "cannot write " + file.string()};
    return {true, {}};
}

}  // namespace SampleGen
