#include "SampleNpcRes.h"

namespace SampleGen {

std::vector<SampleTextFile> sampleNpcResFiles()
{
    // The walking figure stands in for every action but the jump, which has
    // its own sprite and shadow; the combat stance uses the plain forms.
    constexpr const char* walkerActions[] = {"stand", "stand1", "walk", "run", "attack", "attack1", "attack2",
                                             "magic", "hurt",   "death", "sit", "astand", "awalk",  "arun"};
    std::string text;
    for (const char* action : walkerActions)
        text += std::string("[") + action + "]\r\nImage=walker.asf\r\n\r\n";
    for (const char* action : {"jump", "ajump"})
        text += std::string("[") + action + "]\r\nImage=jump.mpc\r\nShade=jump.shd\r\n\r\n";
    return {{kSampleNpcRes, text}};
}

}  // namespace SampleGen
