#include "SampleMagicExp.h"

namespace SampleGen {

std::string sampleMagicExpText()
{
    // Each hit earns twice the hit character's level; a defeat gives a
    // fifth of its worth to the practised magic and a thirtieth to the
    // magic in use.
    return "[LevelFactor]\r\n"
           "HitMagicExp=2\r\n"
           "\r\n"
           "[Fraction]\r\n"
           "XiuLianMagicExp=0.2\r\n"
           "UseMagicExp=0.0333\r\n";
}

}  // namespace SampleGen
