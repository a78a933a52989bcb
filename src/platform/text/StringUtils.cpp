/*
 * Formats, splits, replaces and parses byte strings independently of the process locale. The
 * printf-style functions run vsnprintf while the calling thread is switched to the "C" locale, and
 * the integer conversions use charconv, which ignores locales. Integer parsing and "%d" expansion
 * work on local values and hand over a result only once the whole input has been accepted.
 */
#include "StringUtils.h"

#include <charconv>
#include <clocale>
#include <cstdio>
#include <locale.h>

namespace {

// The "C" locale, made once and kept for the life of the process.
locale_t classicLocale()
{
    // A null result from newlocale is kept too; ScopedClassicLocale then leaves the thread's
    // locale as it is.
    static const locale_t locale = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    return locale;
}

// Switches the calling thread to the "C" locale for its lifetime, so that
// "%f" and friends write a "." whatever locale the process has set.
class ScopedClassicLocale {
public:
    ScopedClassicLocale()
    {
        if (locale_t classic = classicLocale())
            previous_ = uselocale(classic);
    }
    ~ScopedClassicLocale()
    {
        // Null here means that the constructor switched nothing, so there is nothing to restore.
        if (previous_)
            uselocale(previous_);
    }
    // A copy would restore the earlier locale a second time, possibly in the middle of another
    // scope.
    ScopedClassicLocale(const ScopedClassicLocale&) = delete;
    ScopedClassicLocale& operator=(const ScopedClassicLocale&) = delete;

private:
    locale_t previous_ = static_cast<locale_t>(nullptr);
};

void appendDecimal(std::string& out, std::int32_t value)
{
    // The longest value, "-2147483648", takes 11 characters.
    char digits[16];
    const auto result = std::to_chars(digits, digits + sizeof digits, value);
    out.append(digits, result.ptr);
}

}  // namespace

std::string formatString(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    std::string text = formatStringV(format, args);
    va_end(args);
    return text;
}

std::string formatStringV(const char* format, va_list args)
{
    if (!format)
        return {};
    ScopedClassicLocale classic;

    // vsnprintf uses up the va_list it is given, so the measuring pass and the writing pass each
    // need their own copy.
    va_list measureArgs;
    va_copy(measureArgs, args);
    const int measured = std::vsnprintf(nullptr, 0, format, measureArgs);
    va_end(measureArgs);
    if (measured < 0)
        return {};

    // The measured length leaves out the terminating NUL that vsnprintf writes, hence the extra
    // byte; the final resize drops it again.
    std::string text(static_cast<std::size_t>(measured) + 1, '\0');
    va_list writeArgs;
    va_copy(writeArgs, args);
    const int written = std::vsnprintf(text.data(), text.size(), format, writeArgs);
    va_end(writeArgs);
    if (written < 0 || written > measured)
        return {};
    text.resize(static_cast<std::size_t>(written));
    return text;
}

void replaceAll(std::string& text, std::string_view from, std::string_view to)
{
    if (from.empty())
        return;
    std::size_t found = text.find(from);
    if (found == std::string::npos)
        return;

    // Build a new text in one pass rather than shifting the tail per match.
    std::string result;
    result.reserve(text.size());
    std::size_t done = 0;
    while (found != std::string::npos) {
        result.append(text, done, found - done);
        result.append(to);
        // `done` is a position in the original text, which stays untouched until the final move.
        // Replacing "a" with "aa" in "aba" therefore gives "aabaa" and ends.
        done = found + from.size();
        found = text.find(from, done);
    }
    result.append(text, done, std::string::npos);
    text = std::move(result);
}

std::vector<std::string> splitString(std::string_view text, std::string_view separator)
{
    std::vector<std::string> pieces;
    // An empty separator would be found at `start` each time without moving it, and the loop would
    // never end.
    if (separator.empty()) {
        pieces.emplace_back(text);
        return pieces;
    }
    std::size_t start = 0;
    for (;;) {
        const std::size_t found = text.find(separator, start);
        if (found == std::string_view::npos)
            break;
        pieces.emplace_back(text.substr(start, found - start));
        start = found + separator.size();
    }
    // After a trailing separator this adds an empty piece: "a," gives "a" and "".
    pieces.emplace_back(text.substr(start));
    return pieces;
}

int hexDigitValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

bool parseInteger(std::string_view text, std::int32_t& value)
{
    // from_chars already refuses "+", blanks and an empty text; what is left
    // is to insist that the whole text was used.
    std::int32_t parsed = 0;
    const char* end = text.data() + text.size();
    const auto result = std::from_chars(text.data(), end, parsed);
    // "12x" converts without an error but stops at the "x", so the end pointer has to be compared
    // as well.
    if (result.ec != std::errc() || result.ptr != end)
        return false;
    value = parsed;
    return true;
}

std::string toLowerCopy(std::string_view text)
{
    std::string lower(text);
    for (char& c : lower) {
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c + ('a' - 'A'));
    }
    return lower;
}

bool formatIntegers(std::string_view format, std::span<const std::int32_t> integers, std::string& out)
{
    // `out` is emptied before `format` is read, so `format` must not be a view into `out`.
    out.clear();
    std::string text;
    std::size_t used = 0;
    for (std::size_t i = 0; i < format.size(); ++i) {
        if (format[i] != '%') {
            text += format[i];
            continue;
        }
        // A "%" at the very end yields NUL here, which matches neither accepted form and fails.
        const char next = i + 1 < format.size() ? format[i + 1] : '\0';
        if (next == '%') {
            text += '%';
        } else if (next == 'd' && used < integers.size()) {
            appendDecimal(text, integers[used++]);
        } else {
            return false;
        }
        ++i;
    }
    // Surplus integers are an error too: "%d" with two values fails and leaves `out` empty.
    if (used != integers.size())
        return false;
    out = std::move(text);
    return true;
}
