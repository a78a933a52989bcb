/*
 * Emits one fixed [Init] text, its size and place written as literals.
 */
#include "SampleNpcInfo.h"

#include "SampleWindowParts.h"

namespace SampleGen {

std::vector<SampleFile> sampleNpcInfoFiles()
{
    return {sampleTextFile(kSampleNpcInfoLayout, "[Init]\r\nWidth=140\r\nHeight=18\r\nAlignX=0\r\nAlignY=50\r\n")};
}

}  // namespace SampleGen
