/*
 * Reads a JSON contract in one forward pass and collects its overlay origins. readContract walks
 * the top-level object, readOverlayOrigin turns each list entry into an origin, and skipValue
 * checks the syntax of values that are not kept. They share position_, which moves past what was
 * accepted and is not wound back, so the first false must end the read. Entries gathered before a
 * failure stay in origins_, so they count only when readContract answers true.
 */
#include "RoutingContractReader.h"

#include "platform/routing/ResourcePath.h"

#include <utility>

namespace EditorRun {
namespace {

constexpr std::size_t kMaxKeyBytes = 128;
constexpr std::size_t kMaxRootKindBytes = 32;
constexpr std::size_t kMaxStringBytes = 65536;
// A skipped value at this level is refused before it is looked at, so the
// deepest value read lies at level 16.
constexpr int kRefusedLevel = 17;
// A value, not a digit count: 2^53 - 1, up to which a double holds every integer exactly.
constexpr std::uint64_t kMaxOrdinalDigits = 9007199254740991ULL;
constexpr std::uint64_t kMaxRootOrdinal = 255;

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

int hexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// The subtraction cannot wrap because out starts empty in readString and grows only through here,
// so its size stays within the limit.
bool appendWithin(std::string& out, std::size_t limit, std::string_view bytes)
{
    if (bytes.size() > limit - out.size())
        return false;
    out += bytes;
    return true;
}

// Encodes by range: 0xE9 falls in the second and gives 0xC3 0xA9. Surrogates are ruled out by
// readEscape.
bool appendCodePoint(std::string& out, std::size_t limit, std::uint32_t code)
{
    char bytes[4];
    std::size_t length = 0;
    if (code < 0x80) {
        bytes[length++] = static_cast<char>(code);
    } else if (code < 0x800) {
        bytes[length++] = static_cast<char>(0xC0 | (code >> 6));
        bytes[length++] = static_cast<char>(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
        bytes[length++] = static_cast<char>(0xE0 | (code >> 12));
        bytes[length++] = static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        bytes[length++] = static_cast<char>(0x80 | (code & 0x3F));
    } else {
        bytes[length++] = static_cast<char>(0xF0 | (code >> 18));
        bytes[length++] = static_cast<char>(0x80 | ((code >> 12) & 0x3F));
        bytes[length++] = static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        bytes[length++] = static_cast<char>(0x80 | (code & 0x3F));
    }
    return appendWithin(out, limit, std::string_view(bytes, length));
}

// An unknown name is no error; the origin is then kept without a root kind.
std::optional<RootKind> rootKindNamed(std::string_view text)
{
    if (text == "active")
        return RootKind::Active;
    if (text == "dependency-id")
        return RootKind::DependencyId;
    if (text == "common")
        return RootKind::Common;
    return std::nullopt;
}

// The path must already be in the form normalisation would give it; nothing is repaired.
bool isCanonicalRelativePath(std::string_view path)
{
    const NormalizedRelativePath normalized = normalizeRelativeResourcePath(path);
    return normalized.status == RelativePathStatus::Ok && normalized.path == path;
}

}  // namespace

void RoutingContractReader::skipWhitespace()
{
    while (!atEnd() && (current() == ' ' || current() == '\t' || current() == '\n' || current() == '\r'))
        ++position_;
}

bool RoutingContractReader::expect(char c)
{
    skipWhitespace();
    if (atEnd() || current() != c)
        return false;
    ++position_;
    return true;
}

// After a comma the caller's loop must find another item, so a trailing comma fails there.
bool RoutingContractReader::nextOrEnd(char close, bool& ended)
{
    skipWhitespace();
    if (atEnd())
        return false;
    const char c = current();
    ++position_;
    ended = c == close;
    return ended || c == ',';
}

bool RoutingContractReader::readHexUnit(std::uint32_t& unit)
{
    if (text_.size() - position_ < 4)
        return false;
    unit = 0;
    for (int i = 0; i < 4; ++i) {
        const int digit = hexValue(text_[position_ + i]);
        if (digit < 0)
            return false;
        unit = unit * 16 + static_cast<std::uint32_t>(digit);
    }
    position_ += 4;
    return true;
}

bool RoutingContractReader::readEscape(std::string& out, std::size_t limit)
{
    if (atEnd())
        return false;
    const char letter = current();
    ++position_;
    switch (letter) {
    case '"':
    case '/':
    case '\\':
        return appendWithin(out, limit, std::string_view(&letter, 1));
    case 'b':
        return appendWithin(out, limit, "\b");
    case 'f':
        return appendWithin(out, limit, "\f");
    case 'n':
        return appendWithin(out, limit, "\n");
    case 'r':
        return appendWithin(out, limit, "\r");
    case 't':
        return appendWithin(out, limit, "\t");
    case 'u':
        break;
    default:
        return false;
    }
    std::uint32_t unit = 0;
    // A low surrogate has no meaning without a high one before it.
    if (!readHexUnit(unit) || (unit >= 0xDC00 && unit <= 0xDFFF))
        return false;
    if (unit >= 0xD800 && unit <= 0xDBFF) {
        std::uint32_t low = 0;
        if (text_.substr(position_, 2) != "\\u")
            return false;
        position_ += 2;
        if (!readHexUnit(low) || low < 0xDC00 || low > 0xDFFF)
            return false;
        // The pair D83D DE00 gives 0x10000 + 0x3D * 0x400 + 0x200 = 0x1F600.
        unit = 0x10000 + (unit - 0xD800) * 0x400 + (low - 0xDC00);
    }
    return appendCodePoint(out, limit, unit);
}

bool RoutingContractReader::copyUtf8Sequence(std::string& out, std::size_t limit)
{
    const auto lead = static_cast<unsigned char>(current());
    std::size_t length = 0;
    std::uint32_t code = 0;
    std::uint32_t smallest = 0;
    if (lead >= 0xC0 && lead <= 0xDF) {
        length = 2;
        code = lead & 0x1F;
        smallest = 0x80;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        code = lead & 0x0F;
        smallest = 0x800;
    } else if (lead >= 0xF0 && lead <= 0xF7) {
        length = 4;
        code = lead & 0x07;
        smallest = 0x10000;
    } else {
        return false;
    }
    if (text_.size() - position_ < length)
        return false;
    for (std::size_t i = 1; i < length; ++i) {
        const auto next = static_cast<unsigned char>(text_[position_ + i]);
        if ((next & 0xC0) != 0x80)
            return false;
        code = (code << 6) | (next & 0x3F);
    }
    // Refuses overlong forms, surrogates and codes past the end of Unicode: C0 AF decodes to 0x2F,
    // below the 0x80 a two-byte form must reach.
    if (code < smallest || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
        return false;
    if (!appendWithin(out, limit, text_.substr(position_, length)))
        return false;
    position_ += length;
    return true;
}

bool RoutingContractReader::readString(std::string& out, std::size_t limit)
{
    out.clear();
    if (!expect('"'))
        return false;
    while (!atEnd()) {
        // Unsigned, because char may be signed and bytes from 0x80 up would then compare as
        // negative.
        const auto byte = static_cast<unsigned char>(current());
        if (byte == '"') {
            ++position_;
            return true;
        }
        if (byte < 0x20)
            return false;
        if (byte == '\\') {
            ++position_;
            if (!readEscape(out, limit))
                return false;
        } else if (byte >= 0x80) {
            if (!copyUtf8Sequence(out, limit))
                return false;
        } else {
            if (!appendWithin(out, limit, text_.substr(position_, 1)))
                return false;
            ++position_;
        }
    }
    return false;
}

// Accepts the JSON number form and returns a view of the text without converting it. After a
// leading 0 no more integer digits are taken, so 012 yields 0 and the caller meets the 1 where a
// separator must stand.
bool RoutingContractReader::readNumberToken(std::string_view& token)
{
    skipWhitespace();
    const std::size_t start = position_;
    const auto digitsFollow = [this] { return !atEnd() && isDigit(current()); };
    if (!atEnd() && current() == '-')
        ++position_;
    if (!digitsFollow())
        return false;
    if (current() == '0')
        ++position_;
    else
        while (digitsFollow())
            ++position_;
    if (!atEnd() && current() == '.') {
        ++position_;
        if (!digitsFollow())
            return false;
        while (digitsFollow())
            ++position_;
    }
    if (!atEnd() && (current() == 'e' || current() == 'E')) {
        ++position_;
        if (!atEnd() && (current() == '+' || current() == '-'))
            ++position_;
        if (!digitsFollow())
            return false;
        while (digitsFollow())
            ++position_;
    }
    token = text_.substr(start, position_ - start);
    return true;
}

bool RoutingContractReader::readRootOrdinal(std::uint64_t& ordinal)
{
    std::string_view token;
    // Token 0 passes, but 0.5 is refused here; -1, 1.5 and 1e2 fall to the digit test in the loop.
    if (!readNumberToken(token) || token.empty() || (token.size() > 1 && token[0] == '0'))
        return false;
    ordinal = 0;
    for (char c : token) {
        if (!isDigit(c))
            return false;
        const auto digit = static_cast<std::uint64_t>(c - '0');
        // Tested before multiplying, so that ordinal * 10 + digit stays within the limit and
        // cannot overflow.
        if (ordinal > (kMaxOrdinalDigits - digit) / 10)
            return false;
        ordinal = ordinal * 10 + digit;
    }
    return true;
}

// The length limit holds for unknown keys too: one longer than 128 bytes refuses the contract.
bool RoutingContractReader::readKey(std::string& key)
{
    return readString(key, kMaxKeyBytes) && expect(':');
}

// Text running on, as in truex, is left for the caller's separator check to refuse.
bool RoutingContractReader::skipLiteral(std::string_view literal)
{
    if (text_.substr(position_, literal.size()) != literal)
        return false;
    position_ += literal.size();
    return true;
}

// Handles objects and arrays alike: with members set, a key and colon precede each value. Repeated
// keys are accepted in skipped objects.
bool RoutingContractReader::skipContainer(char close, int level, bool members)
{
    ++position_;  // the opening bracket
    skipWhitespace();
    if (!atEnd() && current() == close) {
        ++position_;
        return true;
    }
    std::string key;
    for (bool ended = false; !ended;) {
        if (members && !readKey(key))
            return false;
        if (!skipValue(level + 1) || !nextOrEnd(close, ended))
            return false;
    }
    return true;
}

// Recurses with skipContainer, one level deeper for each container, so the level limit also bounds
// the stack. From level 1, a container at level 16 may still be empty, but a value inside it is
// refused.
bool RoutingContractReader::skipValue(int level)
{
    if (level >= kRefusedLevel)
        return false;
    skipWhitespace();
    if (atEnd())
        return false;
    switch (current()) {
    case '"':
        return readString(scratch_, kMaxStringBytes);
    case '{':
        return skipContainer('}', level, true);
    case '[':
        return skipContainer(']', level, false);
    case 't':
        return skipLiteral("true");
    case 'n':
        return skipLiteral("null");
    case 'f':
        return skipLiteral("false");
    default: {
        std::string_view token;
        return readNumberToken(token);
    }
    }
}

bool RoutingContractReader::readOverlayOrigin()
{
    if (!expect('{'))
        return false;
    skipWhitespace();
    if (!atEnd() && current() == '}')
        return false;

    TraceOverlayOrigin origin;
    bool hasPath = false, hasOrdinal = false, hasKind = false, hasPack = false, hasRoot = false;
    std::string kindText, packText, rootText, key;
    for (bool ended = false; !ended;) {
        if (!readKey(key))
            return false;
        // exchange returns the old flag, so a repeated key gives false and its value is not read.
        const auto once = [](bool& seen) { return !std::exchange(seen, true); };
        bool read = false;
        if (key == "virtualPath")
            read = once(hasPath) && readString(origin.virtualPath, kMaxStringBytes);
        else if (key == "rootOrdinal")
            read = once(hasOrdinal) && readRootOrdinal(origin.rootOrdinal);
        else if (key == "rootKind")
            read = once(hasKind) && readString(kindText, kMaxRootKindBytes);
        else if (key == "resourcePackId")
            read = once(hasPack) && readString(packText, kMaxStringBytes);
        else if (key == "rootPath")
            read = once(hasRoot) && readString(rootText, kMaxStringBytes);
        else
            read = skipValue(2);
        if (!read || !nextOrEnd('}', ended))
            return false;
    }

    // Checked after the loop because members may come in any order.
    if (!hasPath || !hasOrdinal || origin.rootOrdinal > kMaxRootOrdinal ||
        !isCanonicalRelativePath(origin.virtualPath))
        return false;
    // Paths must rise strictly in byte order, which also refuses duplicates: after a/c, neither
    // a/b nor a second a/c is accepted.
    if (!lastVirtualPath_.empty() && !(lastVirtualPath_ < origin.virtualPath))
        return false;
    if (hasKind)
        origin.rootKind = rootKindNamed(kindText);
    // An empty id counts as an absent one.
    if (!packText.empty())
        origin.resourcePackId = std::move(packText);
    if (hasRoot) {
        // Only ever normalised as text: the path is never looked up here.
        std::filesystem::path root = std::filesystem::path(rootText).lexically_normal();
        // A root with no root directory is dropped without refusing the entry; /packs/../x is kept
        // as /x.
        if (!root.empty() && root.has_root_directory())
            origin.rootPath = std::move(root);
    }
    // Copied before the move below, which may empty the origin's strings.
    lastVirtualPath_ = origin.virtualPath;
    origins_.push_back(std::move(origin));
    return true;
}

bool RoutingContractReader::readContract()
{
    if (!expect('{'))
        return false;
    skipWhitespace();
    if (!atEnd() && current() == '}')
        return false;

    bool hasVersion = false, hasRoots = false, hasOrigins = false;
    std::string key;
    for (bool ended = false; !ended;) {
        if (!readKey(key))
            return false;
        bool read = false;
        if (key == "schemaVersion") {
            std::string_view token;
            // Compared as text, so 1.0 and 1e0 are refused although they equal 1.
            read = !std::exchange(hasVersion, true) && readNumberToken(token) && token == "1";
        } else if (key == "roots") {
            // The value is checked for form only and not kept.
            read = !std::exchange(hasRoots, true) && skipValue(1);
        } else if (key == "traceOverlayOrigins") {
            read = !std::exchange(hasOrigins, true) && expect('[');
            skipWhitespace();
            // An empty list is taken here, as the loop below expects an entry first.
            if (read && !atEnd() && current() == ']') {
                ++position_;
            } else {
                // The count is tested before each entry, so one beyond kMaxOrigins refuses the
                // contract.
                for (bool listEnded = false; read && !listEnded;)
                    read = origins_.size() < kMaxOrigins && readOverlayOrigin() && nextOrEnd(']', listEnded);
            }
        } else {
            // Unknown keys are tolerated, even repeated, if their values are well formed.
            read = skipValue(1);
        }
        if (!read || !nextOrEnd('}', ended))
            return false;
    }
    skipWhitespace();
    // Only the version is required; roots and origins may be missing, but text after the closing
    // brace is refused.
    return atEnd() && hasVersion;
}

}  // namespace EditorRun
