/*
 * Writes two files that work as a pair: a list with one character, the watchman, and a script that
 * edits his entry in that list and then loads it. Both take his name and the list's file name from
 * the same constants, so the script's edit finds the entry it is meant for.
 */
#include "SampleEntityEdits.h"

#include "SampleMaps.h"

#include <string>

namespace SampleGen {

std::vector<SampleFile> sampleEntityEditFiles()
{
    const std::string list = std::string("[Head]\r\nMap=") + kSampleMapName +
                             "\r\nCount=1\r\n"
                             "[NPC000]\r\nName=" + kSampleWatchmanName +
                             "\r\nKind=0\r\nNPCIni=sample.ini\r\nDir=2\r\nMapX=" +
                             std::to_string(kSampleWatchmanListedColumn) +
                             "\r\nMapY=" + std::to_string(kSampleWatchmanListedRow) +
                             "\r\nLife=100\r\nLifeMax=100\r\nRelation=0\r\n";
    // The edit has to come before loadnpc, or he would appear at his listed tile (12, 20) instead
    // of his post at (17, 25).
    const std::string script = std::string("-- The watchman takes his post by the well, then the night comes.\r\n") +
                               "setmapnpcattr(\"" + kSampleWatchmanName + "\", \"MapX:" +
                               std::to_string(kSampleWatchmanPostColumn) + ";MapY:" +
                               std::to_string(kSampleWatchmanPostRow) + "\", \"" + kSampleNightNpcList + "\")\r\n" +
                               "loadnpc(\"" + kSampleNightNpcList + "\")\r\n";
    const std::string text[][2] = {
        {std::string("ini/save/") + kSampleNightNpcList, list},
        {std::string("script/map/") + kSampleMapName + "/" + kSampleNightWatchScript, script},
    };
    std::vector<SampleFile> files;
    for (const auto& [path, bytes] : text)
        files.push_back({path, {bytes.begin(), bytes.end()}});
    return files;
}

}  // namespace SampleGen
