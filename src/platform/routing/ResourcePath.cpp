/*
 * Judges resource paths purely as text, under two sets of rules that share the same segment tests.
 * The tolerant set in checkAndEditResourcePath serves File::isValidResourcePath, which works on a
 * copy, and sanitizeRelativePath, which edits the caller's string. The strict set in
 * normalizeRelativeResourcePath reports the first rule broken, and the lower-case and yes/no forms
 * are built on it. Both sets check UTF-8 before they split the path, so the segment tests see
 * well-formed text. safeFolderName stands apart: it rewrites a text and refuses nothing.
 */
#include "ResourcePath.h"

#include <algorithm>
#include <array>

namespace {

bool isReservedCharacter(unsigned char byte)
{
    // The byte must be unsigned: as a negative char, a UTF-8 byte from 0x80 up would pass for a
    // control character. ':' is missing here because both validators refuse it for the whole path.
    return byte < 0x20 || byte == '"' || byte == '*' || byte == '<' || byte == '>' || byte == '?' || byte == '|';
}

bool endsInDotOrBlank(std::string_view segment)
{
    // Windows drops trailing dots and blanks from names, so "a." and "a" could name one file
    // there.
    return !segment.empty() && (segment.back() == '.' || segment.back() == ' ');
}

bool holdsReservedCharacter(std::string_view segment)
{
    return std::any_of(segment.begin(), segment.end(),
                       [](char c) { return isReservedCharacter(static_cast<unsigned char>(c)); });
}

// DEL and the C1 controls U+0080..U+009F (0xC2 0x80..0x9F in UTF-8).
bool holdsControlBeyondAscii(std::string_view segment)
{
    for (size_t i = 0; i < segment.size(); ++i) {
        const auto byte = static_cast<unsigned char>(segment[i]);
        if (byte == 0x7F)
            return true;
        // In valid UTF-8 0xC2 occurs only as a lead byte, so this cannot match in the middle of a
        // character. U+0085 (C2 85) is caught, U+00A9 (C2 A9) is not.
        if (byte == 0xC2 && i + 1 < segment.size()) {
            const auto next = static_cast<unsigned char>(segment[i + 1]);
            if (next >= 0x80 && next <= 0x9F)
                return true;
        }
    }
    return false;
}

// A non-empty segment other than "." must pass this to count as a real name.
bool isAcceptableSegment(std::string_view segment)
{
    return !endsInDotOrBlank(segment) && !holdsReservedCharacter(segment) && !isReservedDeviceName(segment);
}

void turnBackslashesIntoSlashes(std::string& path)
{
    std::replace(path.begin(), path.end(), '\\', '/');
}

// The shared rules of File::isValidResourcePath and sanitizeRelativePath,
// editing `path` as they go.
bool checkAndEditResourcePath(std::string& path)
{
    // System calls end a name at the first NUL, so the name opened would be shorter than the name
    // checked.
    if (path.empty() || path.find('\0') != std::string::npos || !isValidUtf8(path))
        return false;
    // Conversion comes first so that the tests below also see "..\a" as a parent segment and
    // "\\host" as a double leading separator.
    turnBackslashesIntoSlashes(path);
    // This must run before one leading "/" is removed, or "//a" would become "/a" and pass, its
    // empty segment being skipped.
    if (path.starts_with("//") || path.find(':') != std::string::npos)
        return false;
    if (path.front() == '/') {
        path.erase(0, 1);
        if (path.empty())
            return false;
    }
    bool sawRealSegment = false;
    size_t start = 0;
    while (true) {
        const size_t slash = path.find('/', start);
        const std::string_view segment =
            std::string_view(path).substr(start, slash == std::string::npos ? std::string::npos : slash - start);
        if (segment == "..")
            return false;
        if (!segment.empty() && segment != ".") {
            if (!isAcceptableSegment(segment))
                return false;
            sawRealSegment = true;
        }
        if (slash == std::string::npos)
            break;
        start = slash + 1;
    }
    // Paths such as "." or "./." hold no name at all and are refused here.
    return sawRealSegment;
}

RelativePathStatus strictSegmentStatus(std::string_view segment)
{
    // "." and ".." are tested first because both end in a dot and would otherwise be reported as
    // InvalidCharacter.
    if (segment.empty() || segment == ".")
        return RelativePathStatus::EmptySegment;
    if (segment == "..")
        return RelativePathStatus::ParentSegment;
    if (endsInDotOrBlank(segment) || holdsReservedCharacter(segment) || holdsControlBeyondAscii(segment))
        return RelativePathStatus::InvalidCharacter;
    if (isReservedDeviceName(segment))
        return RelativePathStatus::ReservedName;
    return RelativePathStatus::Ok;
}

bool inRange(unsigned char byte, unsigned char low, unsigned char high)
{
    return byte >= low && byte <= high;
}

}  // namespace

bool isValidUtf8(std::string_view text)
{
    size_t i = 0;
    const size_t n = text.size();
    auto at = [&](size_t k) { return static_cast<unsigned char>(text[k]); };
    while (i < n) {
        const unsigned char lead = at(i);
        if (lead < 0x80) {
            ++i;
            continue;
        }
        // The allowed range of the second byte depends on the lead byte; this
        // is what excludes overlong forms, surrogates and values past U+10FFFF.
        size_t length = 0;
        unsigned char secondLow = 0x80;
        unsigned char secondHigh = 0xBF;
        if (inRange(lead, 0xC2, 0xDF)) {
            length = 2;
        } else if (lead == 0xE0) {
            length = 3;
            // E0 80..9F would encode values below U+0800, which have a shorter form.
            secondLow = 0xA0;
        } else if (lead == 0xED) {
            length = 3;
            // ED A0 80 would be U+D800, the first surrogate. This branch has to precede the E1..EF
            // range, which includes 0xED.
            secondHigh = 0x9F;
        } else if (inRange(lead, 0xE1, 0xEF)) {
            length = 3;
        } else if (lead == 0xF0) {
            length = 4;
            // F0 90 80 80 is U+10000, the lowest value that needs four bytes.
            secondLow = 0x90;
        } else if (lead == 0xF4) {
            length = 4;
            // F4 8F BF BF is U+10FFFF, the highest value allowed.
            secondHigh = 0x8F;
        } else if (inRange(lead, 0xF1, 0xF3)) {
            length = 4;
        } else {
            return false;
        }
        // The length test comes first, so a sequence cut off at the end of the text is refused
        // without reading past it.
        if (n - i < length || !inRange(at(i + 1), secondLow, secondHigh))
            return false;
        for (size_t k = 2; k < length; ++k) {
            if (!inRange(at(i + k), 0x80, 0xBF))
                return false;
        }
        i += length;
    }
    return true;
}

bool isReservedDeviceName(std::string_view segment)
{
    // Only the part before the first dot counts: "nul.tar.gz" is tested as "nul", and "con .txt"
    // as "con" once the blank is removed.
    std::string base(segment.substr(0, segment.find('.')));
    while (!base.empty() && (base.back() == ' ' || base.back() == '.'))
        base.pop_back();
    for (char& c : base) {
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    }
    static constexpr std::array<std::string_view, 6> kNames = {"con", "prn", "aux", "nul", "conin$", "conout$"};
    if (std::find(kNames.begin(), kNames.end(), base) != kNames.end())
        return true;
    if (!base.starts_with("com") && !base.starts_with("lpt"))
        return false;
    // "com1" to "com9" and "lpt1" to "lpt9" are reserved; "com0" is not.
    if (base.size() == 4)
        return base[3] >= '1' && base[3] <= '9';
    if (base.size() == 5) {
        // Superscript one, two and three: U+00B9, U+00B2, U+00B3.
        const auto fifth = static_cast<unsigned char>(base[4]);
        // A superscript digit takes two bytes in UTF-8, hence the length of five.
        return static_cast<unsigned char>(base[3]) == 0xC2 && (fifth == 0xB9 || fifth == 0xB2 || fifth == 0xB3);
    }
    return false;
}

bool File::isValidResourcePath(std::string_view path)
{
    std::string copy(path);
    return checkAndEditResourcePath(copy);
}

bool sanitizeRelativePath(std::string& path)
{
    return checkAndEditResourcePath(path);
}

NormalizedRelativePath normalizeRelativeResourcePath(std::string_view path)
{
    NormalizedRelativePath result;
    if (path.empty())
        return result;
    if (!isValidUtf8(path)) {
        result.status = RelativePathStatus::InvalidUtf8;
        return result;
    }
    // Both separators are tested because the conversion has not happened yet.
    if (path.front() == '/' || path.front() == '\\' || path.find(':') != std::string_view::npos) {
        result.status = RelativePathStatus::NotRelative;
        return result;
    }
    std::string copy(path);
    turnBackslashesIntoSlashes(copy);
    size_t start = 0;
    while (true) {
        const size_t slash = copy.find('/', start);
        const std::string_view segment =
            std::string_view(copy).substr(start, slash == std::string::npos ? std::string::npos : slash - start);
        const RelativePathStatus status = strictSegmentStatus(segment);
        // The leftmost bad segment decides: "a//.." gives EmptySegment, not ParentSegment. A
        // trailing "/" leaves an empty last segment and fails too.
        if (status != RelativePathStatus::Ok) {
            result.status = status;
            return result;
        }
        if (slash == std::string::npos)
            break;
        start = slash + 1;
    }
    result.status = RelativePathStatus::Ok;
    result.path = std::move(copy);
    return result;
}

NormalizedRelativePath normalizeRelativeResourcePathLower(std::string_view path)
{
    NormalizedRelativePath result = normalizeRelativeResourcePath(path);
    if (result.status == RelativePathStatus::Ok) {
        for (char& c : result.path) {
            // Bytes of non-ASCII characters lie outside this range, so the text stays valid UTF-8.
            if (c >= 'A' && c <= 'Z')
                c = static_cast<char>(c - 'A' + 'a');
        }
    }
    return result;
}

bool isNormalizedRelativeResourcePath(std::string_view path)
{
    return normalizeRelativeResourcePath(path).status == RelativePathStatus::Ok;
}

std::string safeFolderName(std::string_view text)
{
    std::string result;
    result.reserve(text.size());
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        const bool letterOrDigit =
            (byte >= 'a' && byte <= 'z') || (byte >= 'A' && byte <= 'Z') || (byte >= '0' && byte <= '9');
        // Separators, dots and colons become "_" and other ASCII characters are dropped: "packs/my
        // demo.v1" gives "packs_mydemo_v1". Bytes from 0x80 up are kept, so names in other scripts
        // survive.
        if (byte >= 0x80 || letterOrDigit || byte == '-' || byte == '_')
            result += c;
        else if (byte == '.' || byte == '/' || byte == '\\' || byte == ':')
            result += '_';
    }
    return result.empty() ? std::string("default") : result;
}
