// Seeds of the update package harness: a resource pack and a program
// release as the zip writer of the tests writes them (folders, stored and
// deflated entries, Unix attributes).
#include "Seeds.h"

#include "ZipWriter.h"

namespace FuzzSeeds {

namespace {

// Copies by length, so zero bytes inside the zip data are kept.
Bytes bytesOf(const std::string& text)
{
    return Bytes(text.begin(), text.end());
}

TestSupport::ZipEntrySpec folderEntry(const std::string& name)
{
    // The octal value is a Unix mode, 040000 for a directory plus permissions 0755. Zip keeps the
    // mode in the upper 16 bits of the external attributes, hence the shift, which gives
    // 0x41ED0000.
    return {name, "", 0, 0, {}, {}, {}, 040755u << 16};
}

}  // namespace

// Adds two well-formed packages, then two whose entries contradict themselves. All four go to the
// same harness, so their names must differ.
void addUpdatePackageSeeds(Corpora& corpora)
{
    // Shared by the resource pack and both lying packages, which thus start with the same ordinary
    // entry; the program release has no profile.
    const std::string profile = "[Game]\nId=seed\nName=Seed\nVersion=1.0.0\n\n[Release]\nMinimumEngineVersion=1.0.0\n";
    corpora.add("update_package", "resource.zip",
                bytesOf(TestSupport::buildZip({{"game_profile.ini", profile},
                                               folderEntry("map/"),
                                               {"map/a.map", std::string(300, 'm')},
                                               {"script/start.lua", "say('hi')\n", 0}})));
    // The trailing 0 stores the updater entry uncompressed, while its neighbours use the writer's
    // default method.
    corpora.add("update_package", "program.zip",
                bytesOf(TestSupport::buildZip({{"bin/linux/veskara", "ELF"},
                                               {"bin/updater/linux/vesk-program-updater", "ELF", 0},
                                               {"assets/engine/font/font.ttf", "font"},
                                               {"assets/common/version.ini", "[Common]\nVersion=1\n"},
                                               {"docs/readme.txt", "skipped"}})));
    TestSupport::ZipEntrySpec escaping{"map/esc.map", "x"};
    // The local header climbs one folder up, while the entry's own name stays map/esc.map.
    escaping.localName = "../esc.map";
    TestSupport::ZipEntrySpec inflatesMore{"map/big.map", std::string(4096, 'z')};
    // 4096 bytes of content are declared as 10. The package below also carries a streamed entry,
    // so it combines two irregular kinds of size information.
    inflatesMore.declaredSize = 10;
    corpora.add("update_package", "local-name.zip",
                bytesOf(TestSupport::buildZip({{"game_profile.ini", profile}, escaping})));
    corpora.add("update_package", "declares-less.zip",
                bytesOf(TestSupport::buildZip({{"game_profile.ini", profile},
                                               {"map/streamed.map", std::string(3000, 's'), 8, 8},
                                               inflatesMore})));
}

}  // namespace FuzzSeeds
