#include "SampleTalkTexts.h"

namespace SampleGen {

std::string sampleTalkIndexText()
{
    return "// [number,second]text\r\n"
           "[1,0]Welcome to the Veskara sample.\r\n"
           "[2,0]The gate is locked.\r\n"
           "[3,1]A key lies in the grass.\r\n"
           "[4,0]\r\n"
           "[10,0]\xe4\xbd\xa0\xe5\xa5\xbd\r\n"
           "[20,0]Visit the shopkeeper by the pond.\r\n"
           "[21,0]#name got a welcome gift.\r\n";
}

}  // namespace SampleGen
