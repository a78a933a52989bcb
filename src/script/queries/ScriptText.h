#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

class LiveWorld;

// The small text functions the script commands share for keys, names,
// numbers and resource paths. All of them are hand-written and read bytes
// as the "C" locale does, whatever locale the process runs in: white space
// is space, tab, line feed, vertical tab, form feed and carriage return, and
// only "A" to "Z" change case.
namespace ScriptText {

// True for the six white-space bytes above.
constexpr bool isBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

// The text without its leading and trailing white space, as a view into it.
std::string_view trimmedView(std::string_view text);
// The same, copied; white space only gives "".
std::string trimWhitespace(std::string_view text);
// Every byte lower-cased ("A" to "Z" become "a" to "z", others unchanged).
std::string lowerCaseString(std::string_view text);
// trimWhitespace, then lowerCaseString.
std::string trimmedLowerCase(std::string_view text);

// Decimal conversion of the whole text: optional leading white space, an
// optional "+" or "-", then at least one digit and nothing after them,
// within the signed 32-bit range. On failure `out` keeps its value.
bool parseStrictInt32(std::string_view text, std::int32_t& out);
// parseStrictInt32 on the trimmed text; a blank text fails.
bool parseTrimmedInt32(std::string_view text, std::int32_t& out);

// trimWhitespace, lower case, every "\" turned into "/".
std::string normaliseResourcePath(std::string_view text);
// The part after the last "/", the whole text without one.
std::string_view pathBaseName(std::string_view path);
// Whether the candidate names the wanted file: `wantedPath` and
// `wantedBaseName` come from normaliseResourcePath and pathBaseName. The
// normalised candidate matches the whole path, or its base name the wanted
// base name; an empty candidate never matches.
bool resourcePathMatches(std::string_view candidate, std::string_view wantedPath, std::string_view wantedBaseName);

// trimWhitespace, then one leading "$" dropped.
std::string stripVariableSigil(std::string_view text);
// A number operand of a script condition: the text's integer when it is
// one, else the story variable the text names (with or without "$"), 0
// when that is absent.
std::int32_t resolveIntOperand(const LiveWorld& game, std::string_view text);

// A key trimmed and lower-cased into a fixed buffer, so that matching it
// against a key table allocates nothing. A key longer than the buffer is
// longer than every table key and matches none.
class NormalisedKey {
public:
    static constexpr std::size_t kCapacity = 64;

    explicit NormalisedKey(std::string_view key);
    // Empty for an overlong key, which fits() tells apart.
    std::string_view view() const { return {buffer_, size_}; }
    bool fits() const { return fits_; }

private:
    char buffer_[kCapacity];
    std::size_t size_ = 0;
    bool fits_ = true;
};

}  // namespace ScriptText
