#include "SampleCharacters.h"

#include "SampleMapLists.h"
#include "SampleNpcRes.h"
#include "SampleScripts.h"

#include <string>

namespace SampleGen {

namespace {

// The file names of the sample's other files, as a character names them
// (relative to their own folders).
std::string lastPart(const std::string& path)
{
    return path.substr(path.rfind('/') + 1);
}

}  // namespace

std::vector<SampleTextFile> sampleCharacterFiles()
{
    const std::string text = std::string("[Init]\r\n") + "Name=" + kSampleShopkeeperName + "\r\n" + "Kind=0\r\n" +
                             "NPCIni=" + lastPart(kSampleNpcRes) + "\r\n" + "Dir=4\r\n" + "Life=100\r\n" +
                             "LifeMax=100\r\n" + "Relation=0\r\n" + "BuyIniFile=" + lastPart(kSampleShopList) +
                             "\r\n" + "DialogRadius=1\r\n" +
                             "ScriptFile=" + lastPart(kSampleGreetingScript) + "\r\n";
    return {{kSampleCharacter, text}};
}

}  // namespace SampleGen
