#include "RegionJson.h"

#include <algorithm>
#include <charconv>
#include <cstring>
#include <cmath>
#include <limits>
#include <new>
#include <stdexcept>
#include <system_error>
#include <utility>

namespace RegionJson {

namespace {

[[noreturn]] void fail(const char* message)
{
    throw std::runtime_error(message);
}

// The six white space bytes of the C locale, tested on the byte's unsigned
// value so that bytes from 0x80 are plain data.
bool isWhiteSpaceByte(unsigned char byte)
{
    return byte == ' ' || byte == '\t' || byte == '\n' || byte == '\v' || byte == '\f' || byte == '\r';
}

bool isDigit(char byte)
{
    return byte >= '0' && byte <= '9';
}

bool isHexDigit(char byte)
{
    return isDigit(byte) || (byte >= 'a' && byte <= 'f') || (byte >= 'A' && byte <= 'F');
}

// Digits from `at`; returns the position after them.
std::size_t skipDigits(std::string_view text, std::size_t at)
{
    while (at < text.size() && isDigit(text[at]))
        ++at;
    return at;
}

// The length of the number grammar's match at the start of `text`, or 0.
std::size_t matchNumber(std::string_view text)
{
    std::size_t at = 0;
    if (at < text.size() && text[at] == '-')
        ++at;
    if (at >= text.size() || !isDigit(text[at]))
        return 0;
    // A leading zero ends the integer part; what follows is the caller's.
    at = text[at] == '0' ? at + 1 : skipDigits(text, at);
    if (at < text.size() && text[at] == '.') {
        const std::size_t digits = skipDigits(text, at + 1);
        if (digits == at + 1)
            return 0;
        at = digits;
    }
    if (at < text.size() && (text[at] == 'e' || text[at] == 'E')) {
        std::size_t exponent = at + 1;
        if (exponent < text.size() && (text[exponent] == '+' || text[exponent] == '-'))
            ++exponent;
        const std::size_t digits = skipDigits(text, exponent);
        if (digits == exponent)
            return 0;
        at = digits;
    }
    return at;
}

// Whether a matched number whose value lies outside the double range is
// tiny (it reads as zero, as the C library gives) rather than huge: the
// decimal magnitude of its first significant digit plus its exponent.
bool isUnderflow(std::string_view number)
{
    const std::size_t at = number.front() == '-' ? 1 : 0;
    const std::size_t exponentAt = number.find_first_of("eE");
    const std::string_view mantissa = number.substr(at, exponentAt == std::string_view::npos ? number.npos : exponentAt - at);
    std::int64_t magnitude = 0;  // the value is about 10^(magnitude - 1)
    bool inFraction = false;
    bool found = false;
    for (const char byte : mantissa) {
        if (byte == '.') {
            inFraction = true;
        } else if (!found && byte == '0') {
            magnitude -= inFraction ? 1 : 0;
        } else if (inFraction) {
            break;
        } else {
            found = true;
            ++magnitude;
        }
    }
    std::int64_t exponent = 0;
    if (exponentAt != std::string_view::npos) {
        std::size_t digit = exponentAt + 1;
        const bool negative = number[digit] == '-';
        if (number[digit] == '+' || number[digit] == '-')
            ++digit;
        for (; digit < number.size() && exponent < 100'000'000; ++digit)
            exponent = exponent * 10 + (number[digit] - '0');
        if (negative)
            exponent = -exponent;
    }
    return magnitude + exponent <= 0;
}

// Whole numbers of up to 15 digits are exact in a double, so they are read
// without the general conversion (a region layer holds nothing else).
bool convertShortInteger(std::string_view number, double& out)
{
    const bool negative = number.front() == '-';
    const std::string_view digits = number.substr(negative ? 1 : 0);
    if (digits.size() > 15)
        return false;
    std::int64_t magnitude = 0;
    for (const char byte : digits) {
        if (!isDigit(byte))
            return false;
        magnitude = magnitude * 10 + (byte - '0');
    }
    out = negative ? -static_cast<double>(magnitude) : static_cast<double>(magnitude);
    return true;
}

double convertNumber(std::string_view number)
{
    double value = 0.0;
    if (convertShortInteger(number, value))
        return value;
    const auto [end, error] = std::from_chars(number.data(), number.data() + number.size(), value);
    if (error == std::errc::result_out_of_range && isUnderflow(number))
        return number.front() == '-' ? -0.0 : 0.0;
    if (error != std::errc() || end != number.data() + number.size() || !std::isfinite(value))
        fail("invalid json number");
    return value;
}


void checkChildDepth(int depth)
{
    // Tested before recursing, so that the stack never holds more frames
    // than the budget allows.
    if (depth + 1 > kMaxDepth)
        fail("json safety budget exceeded");
}

// Appends `items` to the last of `blocks` when it has room, else to a new
// block, and returns where they now lie. A block is filled only up to the
// capacity it was made with, so nothing in it ever moves.
template <typename T>
const T* keepTogether(std::vector<std::vector<T>>& blocks, std::span<const T> items)
{
    constexpr std::size_t kBlockItems = 16'384;
    if (blocks.empty() || blocks.back().capacity() - blocks.back().size() < items.size()) {
        blocks.emplace_back();
        blocks.back().reserve(items.size() > kBlockItems ? items.size() : kBlockItems);
    }
    std::vector<T>& block = blocks.back();
    const std::size_t at = block.size();
    block.insert(block.end(), items.begin(), items.end());
    return block.data() + at;
}

}  // namespace

// Reads one document's text. An array of plain values writes them where
// they stay; other containers collect their items on a stack shared by all
// depths and move them into the document once closed, so a container's
// items end up side by side and the stack is reused.
class Parser {
public:
    Parser(Document& document, char* text, std::size_t size) : document_(document), text_(text), size_(size)
    {
        // Every value but the last takes at least two bytes (itself and a
        // comma), so this many values can never outgrow the first block.
        // Reserving it up front costs only address space: the pages are
        // first touched when values land there, and nothing is ever copied
        // to grow.
        const std::size_t bound = std::min(kMaxValues, size / 2 + 1);
        document_.valueBlocks_.emplace_back().reserve(bound);
    }

    void parseValue(Value& out, int depth)
    {
        if (depth > kMaxDepth || count_ >= kMaxValues)
            fail("json safety budget exceeded");
        ++count_;
        skipWhiteSpace();
        if (atEnd())
            fail("invalid json value");
        const char byte = peek();
        if (byte == '{') {
            parseObject(out, depth);
        } else if (byte == '[') {
            parseArray(out, depth);
        } else if (byte == '"') {
            out.kind = Value::Kind::String;
            const std::string_view text = parseString();
            out.items_ = text.data();
            out.count_ = static_cast<std::uint32_t>(text.size());
        } else if (byte == '-' || isDigit(byte)) {
            parseNumber(out);
        } else {
            parseLiteral(out);
        }
    }

    void skipWhiteSpace()
    {
        while (!atEnd() && isWhiteSpaceByte(static_cast<unsigned char>(peek())))
            ++position_;
    }

    bool atEnd() const { return position_ >= size_; }

private:
    char peek() const { return text_[position_]; }
    std::string_view rest() const { return std::string_view(text_ + position_, size_ - position_); }

    void parseNumber(Value& out)
    {
        if (parseShortInteger(out))
            return;
        const std::string_view text = rest();
        const std::size_t length = matchNumber(text);
        if (length == 0)
            fail("invalid json number");
        out.kind = Value::Kind::Number;
        out.number_ = convertNumber(text.substr(0, length));
        position_ += length;
    }

    // A whole number of up to 15 digits that no fraction or exponent
    // follows, read in the same pass that finds its end: the same value as
    // the general path (such a number is exact in a double). False, with
    // nothing read, for anything else.
    bool parseShortInteger(Value& out)
    {
        const char* const end = text_ + size_;
        const char* at = text_ + position_;
        const bool negative = *at == '-';
        if (negative)
            ++at;
        const char* const digits = at;
        std::int64_t magnitude = 0;
        if (at < end && *at == '0') {
            ++at;
        } else {
            while (at < end && isDigit(*at) && at - digits < 16) {
                magnitude = magnitude * 10 + (*at - '0');
                ++at;
            }
        }
        const std::ptrdiff_t length = at - digits;
        if (length == 0 || length > 15)
            return false;
        if (at < end && (*at == '.' || *at == 'e' || *at == 'E' || isDigit(*at)))
            return false;
        out.kind = Value::Kind::Number;
        out.number_ = negative ? -static_cast<double>(magnitude) : static_cast<double>(magnitude);
        position_ = static_cast<std::size_t>(at - text_);
        return true;
    }

    void parseLiteral(Value& out)
    {
        const std::string_view text = rest();
        if (text.starts_with("true")) {
            out.kind = Value::Kind::Boolean;
            out.boolean = true;
            position_ += 4;
        } else if (text.starts_with("false")) {
            out.kind = Value::Kind::Boolean;
            position_ += 5;
        } else if (text.starts_with("null")) {
            out.kind = Value::Kind::Null;
            position_ += 4;
        } else {
            fail("invalid json value");
        }
    }

    // The byte that ends a member or element: `close` ends the container, a
    // comma continues it.
    bool continuesAfterItem(char close)
    {
        skipWhiteSpace();
        if (atEnd())
            fail("unexpected json token");
        const char byte = peek();
        ++position_;
        if (byte == close)
            return false;
        if (byte != ',')
            fail("unexpected json token");
        return true;
    }

    // Opens the container at the reader's position; false when it is empty
    // (its closing byte already consumed).
    bool openContainer(char close)
    {
        ++position_;
        skipWhiteSpace();
        if (!atEnd() && peek() == close) {
            ++position_;
            return false;
        }
        return true;
    }

    void parseArray(Value& out, int depth)
    {
        out.kind = Value::Kind::Array;
        if (!openContainer(']'))
            return;
        // Elements go straight to the end of the last block, where they stay,
        // until one of them is a container (whose own items would land among
        // them) or the block is full; from then on they collect on the stack
        // like an object's members. A layer's numbers are thus written once.
        std::vector<Value>& block = document_.valueBlocks_.back();
        const std::size_t start = block.size();
        const std::size_t base = values_.size();
        bool direct = true;
        const auto leaveBlock = [&] {
            values_.insert(values_.end(), block.begin() + static_cast<std::ptrdiff_t>(start), block.end());
            block.resize(start);
            direct = false;
        };
        do {
            checkChildDepth(depth);
            skipWhiteSpace();
            if (direct && !atEnd() && (peek() == '[' || peek() == '{'))
                leaveBlock();
            Value element;
            parseValue(element, depth + 1);
            if (direct && block.size() == block.capacity())
                leaveBlock();
            if (direct)
                block.push_back(element);
            else
                values_.push_back(element);
        } while (continuesAfterItem(']'));
        if (direct) {
            out.items_ = block.data() + start;
            out.count_ = static_cast<std::uint32_t>(block.size() - start);
            return;
        }
        const std::span<const Value> items(values_.data() + base, values_.size() - base);
        out.items_ = keepTogether(document_.valueBlocks_, items);
        out.count_ = static_cast<std::uint32_t>(items.size());
        values_.resize(base);
    }

    void parseObject(Value& out, int depth)
    {
        out.kind = Value::Kind::Object;
        if (!openContainer('}'))
            return;
        const std::size_t base = members_.size();
        do {
            Member member;
            member.key = parseString();
            skipWhiteSpace();
            if (atEnd() || peek() != ':')
                fail("unexpected json token");
            ++position_;
            checkChildDepth(depth);
            parseValue(member.value, depth + 1);
            members_.push_back(member);
        } while (continuesAfterItem('}'));
        const std::span<const Member> items(members_.data() + base, members_.size() - base);
        out.items_ = keepTogether(document_.memberBlocks_, items);
        out.count_ = static_cast<std::uint32_t>(items.size());
        members_.resize(base);
    }

    // One escape after a backslash at the reader's position, its byte
    // written at `write`.
    void parseEscape(char*& write)
    {
        ++position_;
        if (atEnd())
            fail("invalid json string escape");
        const char byte = peek();
        ++position_;
        switch (byte) {
        case '"':
        case '/':
        case '\\': *write++ = byte; return;
        case 'b': *write++ = '\b'; return;
        case 'f': *write++ = '\f'; return;
        case 'n': *write++ = '\n'; return;
        case 'r': *write++ = '\r'; return;
        case 't': *write++ = '\t'; return;
        case 'u':
            for (int i = 0; i < 4; ++i, ++position_)
                if (atEnd() || !isHexDigit(peek()))
                    fail("invalid json unicode escape");
            *write++ = '?';
            return;
        default: fail("unknown json string escape");
        }
    }

    // One string token (white space before it skipped), decoded in place:
    // the write position never passes the read position.
    std::string_view parseString()
    {
        skipWhiteSpace();
        if (atEnd() || peek() != '"')
            fail("unexpected json token");
        ++position_;
        char* const start = text_ + position_;
        char* write = start;
        while (!atEnd()) {
            const char byte = peek();
            if (byte == '"') {
                ++position_;
                return std::string_view(start, static_cast<std::size_t>(write - start));
            }
            if (static_cast<unsigned char>(byte) < 0x20)
                fail("unescaped json control character");
            if (byte == '\\') {
                parseEscape(write);
                continue;
            }
            *write++ = byte;
            ++position_;
        }
        fail("unterminated json string");
    }

    Document& document_;
    char* text_;
    std::size_t size_;
    std::size_t position_ = 0;
    std::size_t count_ = 0;
    std::vector<Value> values_;
    std::vector<Member> members_;
};

namespace {

FileBuffer copyText(std::string_view text)
{
    FileBuffer copy = makeFileBuffer(text.size() + 1);
    if (!copy)
        throw std::bad_alloc();
    if (!text.empty())
        std::memcpy(copy.get(), text.data(), text.size());
    return copy;
}

}  // namespace

Document::Document(FileBuffer text, std::size_t size) : text_(std::move(text))
{
    // Sizes are kept in 32 bits; such a text is far past the value budget.
    if (size > UINT32_MAX)
        fail("json safety budget exceeded");
    Parser parser(*this, text_.get(), size);
    parser.parseValue(root_, 0);
    parser.skipWhiteSpace();
    endsAfterValue_ = parser.atEnd();
}

Document::Document(std::string_view text) : Document(copyText(text), text.size()) {}

Document::~Document() = default;

std::string_view Value::string() const
{
    if (kind != Kind::String)
        return {};
    return std::string_view(static_cast<const char*>(items_), count_);
}

std::span<const Value> Value::array() const
{
    if (kind != Kind::Array || count_ == 0)
        return {};
    return std::span<const Value>(static_cast<const Value*>(items_), count_);
}

std::span<const Member> Value::object() const
{
    if (kind != Kind::Object || count_ == 0)
        return {};
    return std::span<const Member>(static_cast<const Member*>(items_), count_);
}

const Value* Value::find(std::string_view key) const
{
    for (const Member& member : object())
        if (member.key == key)
            return &member.value;
    return nullptr;
}

bool readInt32(const Value* value, std::int32_t& out)
{
    if (!value)
        return false;
    if (value->kind == Value::Kind::Number)
        return value->toInt32(out);
    if (value->kind != Value::Kind::String)
        return false;
    return readInt32Text(value->string(), out);
}

bool readInt32Text(std::string_view text, std::int32_t& out)
{
    if (text.empty())
        return false;
    // Base-10 rules of the C library's integer reader, by hand so that the
    // locale has no say: leading white space, one sign, then only digits.
    std::size_t at = 0;
    while (at < text.size() && isWhiteSpaceByte(static_cast<unsigned char>(text[at])))
        ++at;
    const bool negative = at < text.size() && text[at] == '-';
    if (at < text.size() && (text[at] == '+' || text[at] == '-'))
        ++at;
    if (at >= text.size())
        return false;
    std::int64_t magnitude = 0;
    for (; at < text.size(); ++at) {
        if (!isDigit(text[at]))
            return false;
        // Past the int32 range the exact value no longer matters.
        if (magnitude <= std::int64_t{1} << 32)
            magnitude = magnitude * 10 + (text[at] - '0');
    }
    const std::int64_t result = negative ? -magnitude : magnitude;
    if (result < std::numeric_limits<std::int32_t>::min() || result > std::numeric_limits<std::int32_t>::max())
        return false;
    out = static_cast<std::int32_t>(result);
    return true;
}

}  // namespace RegionJson
