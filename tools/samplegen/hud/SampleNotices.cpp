/*
 * Writes two overlays as plain text files, with no sprites: their look comes from colours and
 * measures alone. Each overlay is a profile, a window file and a label file, and the profile is
 * what ties the other two together by path. The measures and colours come from the header's
 * constants, which noticeChannels and noticeProfile turn into the forms the text needs.
 */
#include "SampleNotices.h"

#include "SampleWindowParts.h"

#include <string>

namespace SampleGen {

namespace {

// Decimal red, green and blue: 0xC8B45A gives "200,180,90". Bits above the low 24 are dropped.
std::string noticeChannels(std::uint32_t rgb)
{
    return std::to_string((rgb >> 16) & 0xFF) + "," + std::to_string((rgb >> 8) & 0xFF) + "," +
           std::to_string(rgb & 0xFF);
}

// Takes the same path constants that name the pack's files, so a profile can't point at a file
// under another name.
std::string noticeProfile(const std::string& name, const char* window, const char* text)
{
    std::string windowPath = window;
    std::string textPath = text;
    for (std::string* path : {&windowPath, &textPath})
        for (char& c : *path)
            if (c == '/')
                c = '\\';
    return "[menu]\r\nname=" + name + "\r\nwindow=" + windowPath +
           "\r\n[component1]\r\ntype=Label\r\nname=text\r\nfile=" + textPath + "\r\n";
}

}  // namespace

std::vector<SampleFile> sampleNoticeFiles()
{
    // The band's background carries a fourth value, 255, after its channels, giving
    // "30,40,60,255", while the borders have three. The messages' bottom margin gets its minus
    // sign in the text, so the constant must stay positive: 110 is written as "-110". The height
    // of 252 holds twelve lines of 18 pixels, each with its gap of 3.
    return {
        sampleTextFile(kSampleNoticeProfile, noticeProfile("systemnotice", kSampleNoticeWindow, kSampleNoticeText)),
        sampleTextFile(kSampleNoticeWindow, "[Init]\r\nLeft=0\r\nTop=0\r\nWidth=" + std::to_string(kSampleNoticeWidth) +
                                                "\r\nHeight=" + std::to_string(kSampleNoticeHeight) +
                                                "\r\nAlign=alTopCenter\r\nAlignY=" + std::to_string(kSampleNoticeTop) +
                                                "\r\nBackgroundColor=" + noticeChannels(kSampleNoticeBand) +
                                                ",255\r\nTopBorderColor=" + noticeChannels(kSampleNoticeTopBorder) +
                                                "\r\nBottomBorderColor=" + noticeChannels(kSampleNoticeBottomBorder) +
                                                "\r\n"),
        sampleTextFile(kSampleNoticeText, "[Init]\r\nFont=" + std::to_string(kSampleNoticeFont) +
                                              "\r\nHorizontalPadding=" + std::to_string(kSampleNoticePadding) +
                                              "\r\nColor=" + noticeChannels(kSampleNoticeTextColour) + "\r\n"),
        sampleTextFile(kSampleMessagesProfile,
                       noticeProfile("scriptmessages", kSampleMessagesWindow, kSampleMessagesText)),
        sampleTextFile(kSampleMessagesWindow, "[Init]\r\nLeft=" + std::to_string(kSampleMessagesLeft) +
                                                  "\r\nTop=0\r\nWidth=" + std::to_string(kSampleMessagesWidth) +
                                                  "\r\nHeight=" + std::to_string(kSampleMessagesHeight) +
                                                  "\r\nAlign=alBottom\r\nAlignY=-" +
                                                  std::to_string(kSampleMessagesBottomMargin) + "\r\n"),
        sampleTextFile(kSampleMessagesText, "[Init]\r\nFont=" + std::to_string(kSampleMessagesFont) +
                                                "\r\nLineGap=" + std::to_string(kSampleMessagesGap) +
                                                "\r\nColor=" + noticeChannels(kSampleMessagesTextColour) + "\r\n"),
    };
}

}  // namespace SampleGen
