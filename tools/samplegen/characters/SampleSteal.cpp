/*
 * Writes the hermit's talk script and the two scripts that can follow the theft. The talk script
 * passes both followers to showstealwin by bare file name, and each follower sets its own story
 * variable to 1, which tells the outcomes apart afterwards.
 */
#include "SampleSteal.h"

#include <string>

namespace SampleGen {

namespace {

// A pack file as scripts name it: the part after its folder.
std::string scriptName(const std::string& path)
{
    // Without a slash rfind gives npos, and npos + 1 is 0, so the whole text is kept.
    return path.substr(path.rfind('/') + 1);
}

}  // namespace

std::vector<SampleTextFile> sampleStealFiles()
{
    const std::string success = kSampleStealSuccessVariable;
    const std::string failure = kSampleStealFailureVariable;
    return {
        {kSampleThiefTalkScript,
         "-- Talking to the hermit is a chance to pick his bag: the player\r\n"
         "-- counts as a thief of ability 1, which his guard lets through.\r\n"
         "assign(\"touqie\", 1)\r\n"
         "showstealwin(\"" + std::string(kSampleThiefTarget) + "\", \"" + scriptName(kSampleStealSuccessScript) +
             "\", \"" + scriptName(kSampleStealFailureScript) + "\")\r\n"},
        {kSampleStealSuccessScript,
         "-- The goods left the hermit's bag unnoticed.\r\n"
         "assign(\"" + success + "\", 1)\r\n"},
        {kSampleStealFailureScript,
         "-- The hermit noticed the hand in his bag.\r\n"
         "assign(\"" + failure + "\", 1)\r\n"},
    };
}

}  // namespace SampleGen
