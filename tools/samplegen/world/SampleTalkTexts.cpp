/*
 * Returns a fixed talk table as one literal, where each entry is a bracketed number pair, its text
 * and CRLF.
 */
#include "SampleTalkTexts.h"

namespace SampleGen {

std::string sampleTalkIndexText()
{
    return "// [number,second]text\r\n"
           "[1,0]欢迎来到这座安静的园子。\r\n"
           "[2,0]园门锁着。\r\n"
           "[3,1]草丛里有一把钥匙。\r\n"
           "[4,0]\r\n"
           "[10,0]\xe4\xbd\xa0\xe5\xa5\xbd\r\n"
           "[20,0]去池塘边拜访苏掌柜。\r\n"
           "[21,0]#name收到了一份见面礼。\r\n";
}

}  // namespace SampleGen
