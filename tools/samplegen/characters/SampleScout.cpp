/*
 * Composes the scout's three text files, each returned as a path with its bytes. The character
 * file points to the talk script by file name, and the talk script's last call points to the
 * lesson script the same way. One name string goes into the character file and the talk script's
 * calls, so a renamed partner stays the same in both.
 */
#include "SampleScout.h"

#include "SampleNpcRes.h"
#include "SamplePartners.h"

#include <string>

namespace SampleGen {

std::vector<SampleFile> sampleScoutFiles()
{
    // Turns "script/map/sample.map/scout-talk.lua" into "scout-talk.lua". A path without a slash
    // stays whole, since npos + 1 wraps round to 0.
    const auto leaf = [](const std::string& path) { return path.substr(path.rfind('/') + 1); };
    const std::string name = kSamplePartnerName;
    const std::string character = "[Init]\r\nName=" + name + "\r\nKind=0\r\nNPCIni=" + leaf(kSampleNpcRes) +
                                  "\r\nDir=2\r\nLife=100\r\nLifeMax=100\r\nRelation=0\r\nDialogRadius=1\r\nFlyIni=" +
                                  kSampleScoutMagic + "\r\nScriptFile=" + leaf(kSampleScoutScript) + "\r\n";
    const std::string talk = "-- The scout joins the party and brings a second magic along.\r\n"
                             "setnpcpartner(\"" + name + "\")\r\n"
                             "addnpcmagic(\"" + name + "\", \"" + kSampleScoutSecondMagic + "\")\r\n"
                             "-- He learns a third into his own magic list.\r\n"
                             "addonemagic(\"" + name + "\", \"" + kSampleScoutLearnedMagic + "\")\r\n"
                             "-- Talked to again, he gives the lesson.\r\n"
                             "setnpcscript(\"" + name + "\", \"" + leaf(kSampleScoutLessonScript) + "\")\r\n";
    const std::string lesson = "-- The scout shows the player how to throw his fire ball.\r\n"
                               "addmagic(\"" + std::string(kSampleScoutLessonMagic) + "\")\r\n";
    const std::string text[][2] = {
        {kSampleScoutCharacter, character},
        {kSampleScoutScript, talk},
        {kSampleScoutLessonScript, lesson},
    };
    std::vector<SampleFile> files;
    // Copies the characters alone, so no terminating zero ends up in a file.
    for (const auto& [path, bytes] : text)
        files.push_back({path, {bytes.begin(), bytes.end()}});
    return files;
}

}  // namespace SampleGen
