#pragma once

// Fonts for the text tests: the installed CJK font, a Latin font without
// CJK glyphs, and a tiny bitmap font (BDF, 8 x 12 cells) written on demand.
#include "platform/files/reading/WholeFileRead.h"

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace FontTest {

inline const char* const kCjkFont = "/usr/share/fonts/truetype/droid/DroidSansFallbackFull.ttf";
inline const char* const kLatinFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
// "中" (U+4E2D): in the CJK font, not in the Latin one.
inline const char* const kCjkText = "\xE4\xB8\xAD";

inline std::vector<char> fileBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The file as a buffer to hand over to the engine.
inline FileBuffer fontBuffer(const std::string& path, int& size)
{
    const std::vector<char> bytes = fileBytes(path);
    size = static_cast<int>(bytes.size());
    FileBuffer buffer = makeFileBuffer(bytes.size() + 1);
    std::copy(bytes.begin(), bytes.end(), buffer.get());
    buffer[bytes.size()] = 0;
    return buffer;
}

inline constexpr int kBitmapFontHeight = 12;

// A bitmap font of one 12-pixel strike with the glyphs " ", "a", "b", "c",
// each an 8 x 12 cell with a pattern of its own.
inline std::string bitmapFontText()
{
    struct Glyph {
        const char* name;
        int code;
        const char* rows;  // 12 rows of two hex digits
    };
    const Glyph glyphs[] = {
        {"space", 32, "000000000000000000000000"},
        {"a", 97, "0000003C023E42463A000000"},
        {"b", 98, "0040405C6242424262DC0000"},
        {"c", 99, "0000003C424040423C000000"},
    };
    std::string text =
        "STARTFONT 2.1\n"
        "FONT -veskara-tiny-medium-r-normal--12-120-75-75-c-80-iso10646-1\n"
        "SIZE 12 75 75\n"
        "FONTBOUNDINGBOX 8 12 0 -2\n"
        "STARTPROPERTIES 4\n"
        "FONT_ASCENT 10\n"
        "FONT_DESCENT 2\n"
        "PIXEL_SIZE 12\n"
        "DEFAULT_CHAR 32\n"
        "ENDPROPERTIES\n"
        "CHARS 4\n";
    for (const Glyph& glyph : glyphs) {
        text += std::string("STARTCHAR ") + glyph.name + "\nENCODING " + std::to_string(glyph.code) +
                "\nSWIDTH 666 0\nDWIDTH 8 0\nBBX 8 12 0 -2\nBITMAP\n";
        for (int row = 0; row < 12; ++row)
            text += std::string(glyph.rows + row * 2, 2) + "\n";
        text += "ENDCHAR\n";
    }
    return text + "ENDFONT\n";
}

inline std::string writeBitmapFont(const std::filesystem::path& folder)
{
    const std::filesystem::path path = folder / "tiny12.bdf";
    std::ofstream(path, std::ios::binary) << bitmapFontText();
    return path.string();
}

}  // namespace FontTest
