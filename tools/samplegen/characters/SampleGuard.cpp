/*
 * Builds a guard's character file and his talk script, then converts both from text to byte files
 * in one loop. The tiles, facing and action number in the script come from the shared constants.
 */
#include "SampleGuard.h"

#include "SampleNpcRes.h"

#include <string>

namespace SampleGen {

std::vector<SampleFile> sampleGuardFiles()
{
    // Keeps what follows the last slash, since the character names its resource file without the
    // folder.
    const std::string res = std::string(kSampleNpcRes).substr(std::string(kSampleNpcRes).rfind('/') + 1);
    const std::string script = std::string(kSampleGuardScript).substr(std::string(kSampleGuardScript).rfind('/') + 1);
    const std::string character = std::string("[Init]\r\nName=") + kSampleGuard + "\r\nKind=0\r\nNPCIni=" + res +
                                  "\r\nDir=2\r\nLife=100\r\nLifeMax=100\r\nRelation=0\r\nDialogRadius=1\r\nScriptFile=" +
                                  script + "\r\n";
    // Column comes first: the pond tile 13, 18 is written as "13, 18".
    const auto tile = [](int column, int row) { return std::to_string(column) + ", " + std::to_string(row); };
    const std::string talk =
        std::string("-- The guard makes his round: down to the pond's bank and back to his\r\n") +
        "-- post, then he faces the gate and stands ready for trouble.\r\n" +
        "npcgoto(\"\", " + tile(kSampleGuardPondColumn, kSampleGuardPondRow) + ")\r\n" +
        "npcgoto(\"\", " + tile(kSampleGuardPostColumn, kSampleGuardPostRow) + ")\r\n" +
        "setnpcdir(\"\", " + std::to_string(kSampleGuardFacing) + ")\r\n" +
        "setnpcaction(\"\", " + std::to_string(kSampleGuardStanceAction) + ")\r\n";
    const std::string text[][2] = {
        {kSampleGuardCharacter, character},
        {kSampleGuardScript, talk},
    };
    std::vector<SampleFile> files;
    // Each row binds as path and content; the inner braces copy the content's characters into the
    // byte vector.
    for (const auto& [path, bytes] : text)
        files.push_back({path, {bytes.begin(), bytes.end()}});
    return files;
}

}  // namespace SampleGen
