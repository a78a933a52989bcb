/*
 * Counts characters and cuts text into pieces by looking at lead bytes, without checking the
 * continuation bytes that follow.
 */
#include "Utf8.h"

int utf8Length(const char* text)
{
    if (!text)
        return 0;
    int count = 0;
    for (const char* p = text; *p; ++p) {
        const auto byte = static_cast<unsigned char>(*p);
        if (byte < 0x80 || byte >= 0xC0)
            ++count;
    }
    return count;
}

int utf8SequenceLength(unsigned char leadByte)
{
    if (leadByte < 0x80)
        return 1;
    if (leadByte < 0xC0)
        return 0;
    if (leadByte < 0xE0)
        return 2;
    if (leadByte < 0xF0)
        return 3;
    if (leadByte < 0xF8)
        return 4;
    if (leadByte < 0xFC)
        return 5;
    return 6;
}

std::vector<std::string> splitUtf8ByCharacterCount(std::string_view text, int count)
{
    // Splitting "aéb" by 2 moves `position` to 1 and then 3, giving the pieces "aé" and "b".
    const int perPiece = count < 1 ? 1 : count;
    std::vector<std::string> pieces;
    std::size_t pieceStart = 0;
    std::size_t position = 0;
    int characters = 0;
    while (position < text.size()) {
        const int length = utf8SequenceLength(static_cast<unsigned char>(text[position]));
        // A stray continuation byte has length 0 and must still advance by one, or the loop would
        // stand still.
        position += length == 0 ? 1 : static_cast<std::size_t>(length);
        // A lead byte near the end can announce more bytes than are left.
        if (position > text.size())
            position = text.size();
        if (++characters == perPiece) {
            pieces.emplace_back(text.substr(pieceStart, position - pieceStart));
            pieceStart = position;
            characters = 0;
        }
    }
    if (characters > 0)
        pieces.emplace_back(text.substr(pieceStart));
    return pieces;
}
