/*
 * Parses a JSON text in one forward pass by recursive descent and writes it into a JsonDocument as
 * a flat run of 32-bit words. parseDocument prepares the document and starts parseValue, which
 * picks a parser by the first character; arrays and objects call it again one level deeper. The
 * parsers share position_ and the document's word and string blocks, appending to them in source
 * order. A parser that fails records the error and returns false, and its callers return at once,
 * so the first error is the one reported.
 */
#include "JsonReader.h"

#include "JsonTape.h"
#include "platform/text/StringUtils.h"

#include <algorithm>
#include <cstring>
#include <functional>
#include <utility>

namespace {

// Objects of more members than this find a repeated key through a hash
// table; smaller ones compare the earlier keys in turn.
constexpr std::size_t kKeysComparedInTurn = 16;
// Marks a free place in the key hash table, so no key node may have this index.
constexpr std::uint32_t kNoKey = 0xFFFFFFFF;

bool isWhitespace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

bool isHighSurrogate(std::uint32_t unit)
{
    return unit >= 0xD800 && unit <= 0xDBFF;
}

bool isLowSurrogate(std::uint32_t unit)
{
    return unit >= 0xDC00 && unit <= 0xDFFF;
}

// Works for U+0080 to U+07FF by splitting off the low six bits: U+00E9 gives 0xC3 0xA9. The caller
// has already rejected or combined surrogates, so none is encoded here.
void appendUtf8(std::string& out, std::uint32_t codePoint)
{
    if (codePoint < 0x80) {
        out.push_back(static_cast<char>(codePoint));
    } else if (codePoint < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (codePoint >> 6)));
        out.push_back(static_cast<char>(0x80 | (codePoint & 0x3F)));
    } else if (codePoint <= 0xFFFF) {
        out.push_back(static_cast<char>(0xE0 | (codePoint >> 12)));
        out.push_back(static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (codePoint & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (codePoint >> 18)));
        out.push_back(static_cast<char>(0x80 | ((codePoint >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (codePoint & 0x3F)));
    }
}

// A byte that a string copies as it stands.
bool isPlainStringByte(char c)
{
    // The cast matters where char is signed: bytes of 0x80 and above, as in UTF-8 text, would be
    // negative and look like control characters.
    return c != '"' && c != '\\' && static_cast<unsigned char>(c) >= 0x20;
}

// The most nodes' words a text can need, so that the node block is never
// moved while it fills. A container takes 2 words for at least 3 bytes (its
// brackets and the comma, colon or bracket before it), any other node 1 word
// for at least 2 bytes or 2 words for at least 5; the root has no byte
// before it.
std::size_t wordsBound(std::string_view text)
{
    std::size_t openings = 0;
    for (const char opening : {'[', '{'}) {
        const char* at = text.data();
        const char* const end = text.data() + text.size();
        while ((at = static_cast<const char*>(std::memchr(at, opening, static_cast<std::size_t>(end - at))))) {
            ++openings;
            ++at;
        }
    }
    // Brackets inside strings are counted as well, which only raises the bound. For "[1,2]" both
    // estimates are 4, giving 6 words, while the array needs 4: two for its head and one for each
    // number.
    return std::min(text.size() / 2 + 2 * openings, text.size() / 3 * 2 + 2) + 2;
}

}  // namespace

JsonReader::JsonReader(std::string_view text) : text_(text) {}

bool JsonReader::parseDocument(JsonDocument& document)
{
    // The document may hold an earlier parse. Its sorted keys are filed by node index, so left in
    // place they would be taken for those of the new nodes.
    document.words_.clear();
    document.strings_.clear();
    document.sortedKeys_.clear();
    if (text_.size() > kMaxTextBytes) {
        setError(JsonError::TextSize, "JSON text exceeds the supported size");
        return false;
    }
    // Set only while parsing runs; the parsers below write through it. position_ and the recorded
    // error are not reset here, so a second call on the same reader would go on from where the
    // first stopped.
    document_ = &document;
    stringsReserved_ = false;
    document.words_.reserve(wordsBound(text_));
    skipWhitespace();
    bool ok = parseValue(1);
    if (ok) {
        skipWhitespace();
        if (!atEnd()) {
            setError(JsonError::Syntax, "Unexpected content after the root JSON value");
            ok = false;
        }
    }
    document_ = nullptr;
    // A failed parse leaves containers whose head words were never filled in. Replacing the
    // document keeps such nodes from being walked and makes root() a null.
    if (!ok)
        document = JsonDocument{};
    return ok;
}

bool JsonReader::parseValue(int depth)
{
    // The depth test comes before the value's nodes exist, so that a run of
    // opening brackets never allocates past the limit.
    if (depth > kMaxDepth) {
        setError(JsonError::Depth, "JSON nesting exceeds the supported depth");
        return false;
    }
    if (atEnd()) {
        setError(JsonError::Syntax, "Unexpected end of JSON input");
        return false;
    }
    switch (current()) {
    case '"':
        return parseString();
    case '[':
        return parseArray(depth);
    case '{':
        return parseObject(depth);
    case 't':
        return parseLiteral("true", static_cast<std::uint32_t>(JsonKind::Boolean) | JsonTape::kFlag);
    case 'f':
        return parseLiteral("false", static_cast<std::uint32_t>(JsonKind::Boolean));
    case 'n':
        return parseLiteral("null", static_cast<std::uint32_t>(JsonKind::Null));
    default:
        break;
    }
    if (current() == '-' || isDigit(current()))
        return parseNumber();
    setError(JsonError::Syntax, "Expected a JSON value");
    return false;
}

bool JsonReader::parseLiteral(std::string_view literal, std::uint32_t word)
{
    // Only the literal's own letters are compared. "truex" passes here and fails in the caller,
    // which finds an x where a comma, a closing bracket or the end should be.
    if (!text_.substr(position_).starts_with(literal)) {
        setError(JsonError::Syntax, "Invalid JSON literal");
        return false;
    }
    document_->words_.push_back(word);
    position_ += literal.size();
    return true;
}

bool JsonReader::parseArray(int depth)
{
    std::vector<std::uint32_t>& words = document_->words_;
    const std::size_t head = words.size();
    // Two placeholder words reserve the head, because the element count and the end are known only
    // at the closing bracket. The head is remembered as an index, to which the finished words are
    // written.
    words.push_back(0);
    words.push_back(0);
    std::uint32_t count = 0;
    ++position_;
    skipWhitespace();
    if (atEnd()) {
        setError(JsonError::Syntax, "Unterminated JSON array");
        return false;
    }
    if (current() != ']') {
        while (true) {
            if (!parseValue(depth + 1))
                return false;
            ++count;
            skipWhitespace();
            if (!atEnd() && current() == ']')
                break;
            if (atEnd() || current() != ',') {
                setError(JsonError::Syntax, "Expected ',' or ']' in an array");
                return false;
            }
            // A comma must be followed by another value: in "[1,]" the loop goes on to parseValue,
            // which rejects the bracket.
            ++position_;
            skipWhitespace();
            if (atEnd()) {
                setError(JsonError::Syntax, "Unterminated JSON array");
                return false;
            }
        }
    }
    ++position_;
    words[head] = JsonTape::headWord(JsonKind::Array, count);
    // The second word is the index just past the array's contents, so a walk can step over the
    // array without visiting its elements. For a root "[1,2]" the head is at 0, the numbers are at
    // 2 and 3, and this word is 4.
    words[head + 1] = static_cast<std::uint32_t>(words.size());
    return true;
}

bool JsonReader::parseObject(int depth)
{
    std::vector<std::uint32_t>& words = document_->words_;
    const std::size_t head = words.size();
    const auto firstKey = static_cast<std::uint32_t>(head + 2);
    words.push_back(0);
    words.push_back(0);
    std::uint32_t count = 0;
    ++position_;
    skipWhitespace();
    if (atEnd()) {
        setError(JsonError::Syntax, "Unterminated JSON object");
        return false;
    }
    if (current() != '}') {
        while (true) {
            // Tested here because parseString skips its first byte without looking at it. This is
            // also where the closing brace in {"a":1,} is refused.
            if (current() != '"') {
                setError(JsonError::Syntax, "Expected a quoted object key");
                return false;
            }
            const auto key = static_cast<std::uint32_t>(words.size());
            if (!parseString())
                return false;
            // The key's node is already written, but count still covers only the finished members,
            // so the key is not compared with itself. Checking before the value is parsed spares
            // that work for a repeated key.
            if (isDuplicateKey(firstKey, count, key, depth)) {
                setError(JsonError::DuplicateKey, "Duplicate JSON object key: ", keyText(key));
                return false;
            }
            skipWhitespace();
            if (atEnd() || current() != ':') {
                setError(JsonError::Syntax, "Expected ':' after an object key");
                return false;
            }
            ++position_;
            skipWhitespace();
            if (!parseValue(depth + 1))
                return false;
            ++count;
            skipWhitespace();
            if (!atEnd() && current() == '}')
                break;
            if (atEnd() || current() != ',') {
                setError(JsonError::Syntax, "Expected ',' or '}' in an object");
                return false;
            }
            ++position_;
            skipWhitespace();
            if (atEnd()) {
                setError(JsonError::Syntax, "Unterminated JSON object");
                return false;
            }
        }
    }
    ++position_;
    words[head] = JsonTape::headWord(JsonKind::Object, count);
    words[head + 1] = static_cast<std::uint32_t>(words.size());
    return true;
}

std::string_view JsonReader::keyText(std::uint32_t key) const
{
    // The view points into the document's own blocks and holds only as long as they are not moved
    // or cut back.
    return JsonTape::textOf(document_->words_.data(), document_->strings_.data(), key);
}

// Members keep their source order, so a small object compares the new key
// with each earlier one; a large one keeps its keys in a hash table of its
// depth, filled when it passes the small size.
bool JsonReader::isDuplicateKey(std::uint32_t firstKey, std::size_t earlierKeys, std::uint32_t key, int depth)
{
    const std::uint32_t* words = document_->words_.data();
    const std::string_view text = keyText(key);
    if (earlierKeys < kKeysComparedInTurn) {
        std::uint32_t earlier = firstKey;
        for (std::size_t i = 0; i < earlierKeys; ++i) {
            if (keyText(earlier) == text)
                return true;
            // Two steps: the first goes from the key to its value, the second over the value with
            // everything nested in it to the next key.
            earlier = JsonTape::nextNode(words, JsonTape::nextNode(words, earlier));
        }
        return false;
    }
    // One table per depth, because an outer object's table must survive while its members' objects
    // are parsed. Later objects at the same depth reuse the storage.
    std::vector<std::uint32_t>& slots = keySlots_[static_cast<std::size_t>(depth)];
    std::size_t& count = keyCounts_[static_cast<std::size_t>(depth)];
    // The count grows by one per member, so a large object passes this value exactly once, at its
    // 17th key. The 16 earlier keys are known to differ and go into a fresh table of 64 places.
    if (earlierKeys == kKeysComparedInTurn) {
        slots.assign(4 * kKeysComparedInTurn, kNoKey);
        count = 0;
        std::uint32_t earlier = firstKey;
        for (std::size_t i = 0; i < earlierKeys; ++i, ++count) {
            insertKey(slots, earlier);
            earlier = JsonTape::nextNode(words, JsonTape::nextNode(words, earlier));
        }
    }
    if (!insertKey(slots, key))
        return true;
    // Kept at most half full, so probing always meets a free place. In a table of 64 the 33rd key
    // makes 66 > 64, and the keys are inserted anew into 128 places, since their place depends on
    // the table size.
    if (++count * 2 > slots.size()) {
        std::vector<std::uint32_t> larger(slots.size() * 2, kNoKey);
        for (const std::uint32_t earlier : slots) {
            if (earlier != kNoKey)
                insertKey(larger, earlier);
        }
        slots = std::move(larger);
    }
    return false;
}

// False when an equal key is there already.
bool JsonReader::insertKey(std::vector<std::uint32_t>& slots, std::uint32_t key)
{
    const std::string_view text = keyText(key);
    // Works as a mask only for a power of two, which 64 and its doublings are. A probe past the
    // last place wraps to 0.
    const std::size_t mask = slots.size() - 1;
    for (std::size_t slot = std::hash<std::string_view>{}(text) & mask;; slot = (slot + 1) & mask) {
        if (slots[slot] == kNoKey) {
            slots[slot] = key;
            return true;
        }
        if (keyText(slots[slot]) == text)
            return false;
    }
}

// The string bytes never exceed the text bytes from the first string or
// number that writes some on, so one reservation holds them all.
void JsonReader::reserveStrings(std::size_t from)
{
    if (stringsReserved_)
        return;
    stringsReserved_ = true;
    document_->strings_.reserve(text_.size() - from);
}

bool JsonReader::parseString()
{
    ++position_;
    reserveStrings(position_);
    std::string& strings = document_->strings_;
    const std::size_t start = strings.size();
    while (true) {
        if (atEnd()) {
            setError(JsonError::Syntax, "Unterminated JSON string");
            return false;
        }
        const char c = current();
        if (c == '"') {
            ++position_;
            break;
        }
        if (static_cast<unsigned char>(c) < 0x20) {
            setError(JsonError::Syntax, "Unescaped control character in JSON string");
            return false;
        }
        if (c == '\\') {
            if (!parseEscape())
                return false;
        } else {
            // Copy a run of plain bytes at once, but never more than one byte
            // past the limit, so the output stays small whatever the text.
            const std::size_t room = kMaxStringBytes + 1 - (strings.size() - start);
            // room is at least 1, since the size check below ends the parse once the limit is
            // passed. The current byte is known to be plain, so each copy moves position_ forward.
            const std::size_t limit = std::min(text_.size(), position_ + room);
            std::size_t end = position_;
            while (end < limit && isPlainStringByte(text_[end]))
                ++end;
            strings.append(text_.data() + position_, end - position_);
            position_ = end;
        }
        if (!checkStringSize(strings.size() - start))
            return false;
    }
    std::vector<std::uint32_t>& words = document_->words_;
    const std::size_t length = strings.size() - start;
    // A short string is packed into its node word. Its bytes were only decoded in the string block
    // and are dropped again, but not before inlineWord has read them.
    if (length <= JsonTape::kMaxInlineBytes) {
        words.push_back(JsonTape::inlineWord(JsonKind::String, strings.data() + start, length));
        strings.resize(start);
    } else {
        words.push_back(JsonTape::headWord(JsonKind::String, static_cast<std::uint32_t>(length)));
        // An offset rather than a pointer, so it stays right when the document is copied or its
        // block moves.
        words.push_back(static_cast<std::uint32_t>(start));
    }
    return true;
}

bool JsonReader::checkStringSize(std::size_t decodedBytes)
{
    if (decodedBytes <= kMaxStringBytes)
        return true;
    setError(JsonError::StringSize, "JSON string exceeds the supported byte limit");
    return false;
}

bool JsonReader::parseEscape()
{
    ++position_;
    if (atEnd()) {
        setError(JsonError::Syntax, "Unterminated JSON escape");
        return false;
    }
    const char c = current();
    char decoded = 0;
    switch (c) {
    case '"':
    case '/':
    case '\\':
        decoded = c;
        break;
    case 'b': decoded = '\b'; break;
    case 'f': decoded = '\f'; break;
    case 'n': decoded = '\n'; break;
    case 'r': decoded = '\r'; break;
    case 't': decoded = '\t'; break;
    case 'u':
        // Steps past the u, so that the callee starts at the first hexadecimal digit.
        ++position_;
        return parseUnicodeEscape();
    default:
        setError(JsonError::Syntax, "Invalid JSON string escape");
        return false;
    }
    ++position_;
    document_->strings_.push_back(decoded);
    return true;
}

bool JsonReader::readHexQuad(std::uint32_t& unit)
{
    // position_ never exceeds the text size here, so the subtraction cannot wrap.
    if (text_.size() - position_ < 4) {
        setError(JsonError::Syntax, "Incomplete Unicode escape");
        return false;
    }
    unit = 0;
    for (int i = 0; i < 4; ++i) {
        const int digit = hexDigitValue(current());
        if (digit < 0) {
            setError(JsonError::Syntax, "Invalid hexadecimal digit in Unicode escape");
            return false;
        }
        // Four digits build one 16-bit unit: 00e9 runs through 0, 0, 14 and 233. position_ moves
        // digit by digit, so an error is reported at the bad digit.
        unit = unit * 16 + static_cast<std::uint32_t>(digit);
        ++position_;
    }
    return true;
}

bool JsonReader::parseUnicodeEscape()
{
    std::uint32_t unit = 0;
    if (!readHexQuad(unit))
        return false;
    // A low surrogate is valid only as the second half of a pair, which is read further down.
    if (isLowSurrogate(unit)) {
        setError(JsonError::Syntax, "Unexpected low surrogate in JSON string");
        return false;
    }
    if (isHighSurrogate(unit)) {
        if (!text_.substr(position_).starts_with("\\u")) {
            setError(JsonError::Syntax, "High surrogate is not followed by a low surrogate");
            return false;
        }
        position_ += 2;
        std::uint32_t low = 0;
        if (!readHexQuad(low))
            return false;
        if (!isLowSurrogate(low)) {
            setError(JsonError::Syntax, "Invalid low surrogate in JSON string");
            return false;
        }
        unit = 0x10000 + (unit - 0xD800) * 0x400 + (low - 0xDC00);
    }
    appendUtf8(document_->strings_, unit);
    return true;
}

bool JsonReader::parseNumber()
{
    // Checks the JSON grammar but converts nothing: the node keeps the source text, and range is
    // judged when a reader asks for an integer or a float.
    const std::size_t start = position_;
    if (!atEnd() && current() == '-') {
        ++position_;
        if (atEnd()) {
            setError(JsonError::Syntax, "Incomplete JSON number");
            return false;
        }
    }
    if (atEnd() || !isDigit(current())) {
        setError(JsonError::Syntax, "Invalid JSON number");
        return false;
    }
    // A leading 0 must stand alone before any fraction or exponent: "0.5" and "-0" pass, "01" does
    // not.
    if (current() == '0') {
        ++position_;
        if (!atEnd() && isDigit(current())) {
            setError(JsonError::Syntax, "JSON number has a leading zero");
            return false;
        }
    } else {
        skipDigits();
    }
    if (!atEnd() && current() == '.') {
        ++position_;
        if (atEnd() || !isDigit(current())) {
            setError(JsonError::Syntax, "JSON fraction has no digits");
            return false;
        }
        skipDigits();
    }
    if (!atEnd() && (current() == 'e' || current() == 'E')) {
        ++position_;
        if (!atEnd() && (current() == '+' || current() == '-'))
            ++position_;
        if (atEnd() || !isDigit(current())) {
            setError(JsonError::Syntax, "JSON exponent has no digits");
            return false;
        }
        skipDigits();
    }
    const std::size_t length = position_ - start;
    std::vector<std::uint32_t>& words = document_->words_;
    if (length <= JsonTape::kMaxInlineBytes) {
        words.push_back(JsonTape::inlineWord(JsonKind::Number, text_.data() + start, length));
        return true;
    }
    reserveStrings(start);
    std::string& strings = document_->strings_;
    const std::size_t offset = strings.size();
    strings.append(text_.data() + start, length);
    words.push_back(JsonTape::headWord(JsonKind::Number, static_cast<std::uint32_t>(length)));
    words.push_back(static_cast<std::uint32_t>(offset));
    return true;
}

void JsonReader::skipDigits()
{
    const char* const data = text_.data();
    std::size_t at = position_;
    while (at < text_.size() && isDigit(data[at]))
        ++at;
    position_ = at;
}

void JsonReader::skipWhitespace()
{
    const char* const data = text_.data();
    std::size_t at = position_;
    while (at < text_.size() && isWhitespace(data[at]))
        ++at;
    position_ = at;
}

void JsonReader::setError(JsonError code, std::string_view message, std::string_view detail)
{
    // Keeps the first error, which lies nearest the cause.
    if (errorCode_ != JsonError::None)
        return;
    errorCode_ = code;
    errorMessage_ = message;
    errorMessage_ += detail;
    errorLine_ = 1;
    errorColumn_ = 1;
    const std::size_t end = position_ < text_.size() ? position_ : text_.size();
    for (std::size_t i = 0; i < end; ++i) {
        if (text_[i] == '\n') {
            ++errorLine_;
            errorColumn_ = 1;
        } else {
            ++errorColumn_;
        }
    }
}
