/*
 * Builds the scout's two files in memory, his character ini and the Lua script run by talking to
 * him. Both insert the same partner name, so the script's calls address the character defined
 * beside it.
 */
#include "SampleScout.h"

#include "SampleNpcRes.h"
#include "SamplePartners.h"

#include <string>

namespace SampleGen {

std::vector<SampleFile> sampleScoutFiles()
{
    // Keeps what follows the last "/", so "script/map/sample.map/scout-talk.lua" gives
    // "scout-talk.lua". A path without "/" comes back whole, because npos + 1 wraps to 0.
    const auto leaf = [](const std::string& path) { return path.substr(path.rfind('/') + 1); };
    const std::string name = kSamplePartnerName;
    const std::string character = "[Init]\r\nName=" + name + "\r\nKind=0\r\nNPCIni=" + leaf(kSampleNpcRes) +
                                  "\r\nDir=2\r\nLife=100\r\nLifeMax=100\r\nRelation=0\r\nDialogRadius=1\r\nFlyIni=" +
                                  kSampleScoutMagic + "\r\nScriptFile=" + leaf(kSampleScoutScript) + "\r\n";
    const std::string talk = "-- The scout joins the party and brings a second magic along.\r\n"
                             "setnpcpartner(\"" + name + "\")\r\n"
                             "addnpcmagic(\"" + name + "\", \"" + kSampleScoutSecondMagic + "\")\r\n";
    const std::string text[][2] = {
        {kSampleScoutCharacter, character},
        {kSampleScoutScript, talk},
    };
    std::vector<SampleFile> files;
    for (const auto& [path, bytes] : text)
        files.push_back({path, {bytes.begin(), bytes.end()}});
    return files;
}

}  // namespace SampleGen
