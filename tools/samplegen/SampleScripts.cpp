#include "SampleScripts.h"

#include <string>

namespace SampleGen {

std::vector<SampleTextFile> sampleScriptFiles()
{
    const std::string start = std::to_string(kSampleStartColumn) + ", " + std::to_string(kSampleStartRow);
    return {
        {kSampleNewGameScript,
         "-- Runs once when a new game starts.\r\n"
         "printf(\"Veskara sample: a new game begins\")\r\n"
         "-- The story's progress: later scripts test it to know what has happened.\r\n"
         "assign(\"StoryStage\", 1)\r\n"
         "-- The player starts on the garden's open grass south of the pond.\r\n"
         "setplayerpos(" + start + ")\r\n"
         "setplayerdir(" + std::to_string(kSampleStartDirection) + ")\r\n"},
    };
}

}  // namespace SampleGen
