#include "SampleScripts.h"

namespace SampleGen {

std::vector<SampleTextFile> sampleScriptFiles()
{
    return {
        {kSampleNewGameScript,
         "-- Runs once when a new game starts.\r\n"
         "printf(\"Veskara sample: a new game begins\")\r\n"
         "-- The story's progress: later scripts test it to know what has happened.\r\n"
         "assign(\"StoryStage\", 1)\r\n"},
    };
}

}  // namespace SampleGen
