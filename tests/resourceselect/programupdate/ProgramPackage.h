#pragma once

// The package of a linux program release, written by the test: the program,
// the separate updater, the engine font and the common resources'
// "version.ini", each one left out when its text is empty.
#include "ZipWriter.h"

#include <string>
#include <vector>

namespace ProgramPackageFixture {

struct ProgramPackageFiles {
    std::string program = "#!/bin/sh\nexit 0\n";
    std::string updater = "#!/bin/sh\nexit 0\n";
    std::string engineFont = "font";
    std::string commonVersion = "[Common]\r\nVersion=1.1.0\r\n";
};

inline std::string programPackage(const ProgramPackageFiles& files)
{
    constexpr std::uint32_t kExecutable = 0100755u << 16;
    std::vector<TestSupport::ZipEntrySpec> entries;
    const auto add = [&](const char* name, const std::string& data, bool executable) {
        if (data.empty())
            return;
        TestSupport::ZipEntrySpec entry;
        entry.name = name;
        entry.data = data;
        if (executable)
            entry.externalAttributes = kExecutable;
        entries.push_back(std::move(entry));
    };
    add("assets/common/version.ini", files.commonVersion, false);
    add("assets/engine/font/font.ttf", files.engineFont, false);
    add("bin/linux/veskara", files.program, true);
    add("bin/updater/linux/vesk-program-updater", files.updater, true);
    return TestSupport::buildZip(entries);
}

}  // namespace ProgramPackageFixture
