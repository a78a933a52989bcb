/*
 * Returns the team text together with the menu that lays out its page and the layout file of each
 * part. The team text is a plain file apart from the menu: no layout file here names it, and
 * "body" carries no text of its own.
 */
#include "SampleTitleTeam.h"

#include "SampleWindowParts.h"

#include <string>

namespace SampleGen {

namespace {

std::string teamText()
{
    std::string text = "Veskara 示例资源包制作团队\n";
    for (int line = 2; line <= kSampleTeamLines; ++line)
        text += "成员 " + std::to_string(line - 1) + "：示例工作\n";
    return text;
}

}  // namespace

std::vector<SampleFile> sampleTitleTeamFiles()
{
    // The file names given here must match the "ini/ui/titleteam/" entries returned below.
    const std::string menu = "[menu]\r\nname=TitleTeam\r\nwindow=ini\\ui\\titleteam\\window.ini\r\n" +
                             sampleMenuComponent(1, "Label", "body", "titleteam", "body.ini") +
                             sampleMenuComponent(2, "Label", "scrollHint", "titleteam", "scrollhint.ini") +
                             sampleMenuComponent(3, "FlatTextButton", "closeBtn", "titleteam", "closebtn.ini");
    return {
        sampleTextFile(kSampleTeamInfoFile, teamText()),
        sampleTextFile(kSampleTitleTeamMenu, menu),
        // The whole 640 x 480 screen, a little bluer than the default ground.
        sampleTextFile("ini/ui/titleteam/window.ini",
                       sampleInitSection(0, 0, 640, 480, "BackgroundColor=10,14,30,240\r\n")),
        sampleTextFile("ini/ui/titleteam/body.ini",
                       sampleInitSection(48, 34, 540, 340, "Font=20\r\nLineGap=6\r\nColor=235,230,215\r\n")),
        sampleTextFile("ini/ui/titleteam/scrollhint.ini", "[Init]\r\nLeft=48\r\nTop=440\r\nFont=16\r\nColor=180,190,210\r\n"),
        sampleTextFile("ini/ui/titleteam/closebtn.ini",
                       sampleInitSection(500, 420, 116, 34, "Font=20\r\nColor=255,255,255\r\nBackgroundColor=40,52,80,220\r\n")),
    };
}

}  // namespace SampleGen
