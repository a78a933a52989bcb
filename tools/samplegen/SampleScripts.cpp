/*
 * Supplies the sample pack's new-game script as text, which prints one line.
 */
#include "SampleScripts.h"

namespace SampleGen {

std::vector<SampleTextFile> sampleScriptFiles()
{
    return {
        {kSampleNewGameScript,
         "-- Runs once when a new game starts.\r\n"
         "printf(\"Veskara sample: a new game begins\")\r\n"},
    };
}

}  // namespace SampleGen
