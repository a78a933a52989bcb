/*
 * Keeps an INI document as a map of sections, with an index beside it that finds a section by its
 * lower-cased name. Parsing fills the map through a builder and then builds the index; later, a
 * new section enters both in sectionForWrite. Look-ups go through findSection to a view that reads
 * the stored text, and the typed setters turn their value into text for setString. While a batch
 * is open, sets and deletes are gathered rather than stored, so reads and whole-section copies
 * first store what is waiting. Rendering measures the text, then fills a buffer of that length.
 */
#include "INIReader.h"

#include "INIReaderValues.h"
#include "IniBatchRun.h"
#include "IniLineParser.h"
#include "IniSectionBuilder.h"
#include "IniShortBytes.h"

#include <algorithm>
#include <charconv>
#include <utility>

namespace {

// A number's decimal digits, in a buffer of the caller's.
template <typename Number>
std::string_view decimalText(Number value, char (&digits)[24])
{
    // 24 characters hold any 64-bit number, since the longest, such as -9223372036854775808, take
    // 20, so the conversion cannot run out of room.
    const auto written = std::to_chars(digits, digits + sizeof digits, value);
    return std::string_view(digits, static_cast<std::size_t>(written.ptr - digits));
}

}  // namespace

INIReader::INIReader(std::int32_t caseMode) : caseMode_(caseMode) {}

INIReader::~INIReader() = default;

// The comma expression stores the source's gathered calls before its sections are copied; the copy
// itself starts with no open batch. Its index is rebuilt because the source's index finds the
// source's sections, not these.
INIReader::INIReader(const INIReader& other)
    : path_(other.path_),
      parseResult_(other.parseResult_),
      sections_((other.settleBatch(), other.sections_)),
      caseMode_(other.caseMode_)
{
    index_.rebuild(sections_);
}

INIReader::INIReader(INIReader&& other) noexcept
    : path_(std::move(other.path_)),
      parseResult_(other.parseResult_),
      sections_(std::move(other.sections_)),
      index_(std::move(other.index_)),
      caseMode_(other.caseMode_),
      batch_(std::move(other.batch_))
{
    // Emptied together, so that the source's index cannot name sections that have moved away. An
    // open batch moves along with the document.
    other.sections_.clear();
    other.index_.clear();
}

INIReader& INIReader::operator=(const INIReader& other)
{
    // Copied whole first, so a failed copy leaves this document as it was.
    if (this != &other)
        *this = INIReader(other);
    return *this;
}

INIReader& INIReader::operator=(INIReader&& other) noexcept
{
    // Without this test, a move into itself would end with the clears below emptying the document.
    if (this == &other)
        return *this;
    path_ = std::move(other.path_);
    parseResult_ = other.parseResult_;
    sections_ = std::move(other.sections_);
    index_ = std::move(other.index_);
    caseMode_ = other.caseMode_;
    batch_ = std::move(other.batch_);
    other.sections_.clear();
    other.index_.clear();
    return *this;
}

INIReader INIReader::fromText(const char* text, std::int32_t caseMode)
{
    INIReader document(caseMode);
    if (!text) {
        document.parseResult_ = -1;
        return document;
    }
    document.parse(text);
    return document;
}

void INIReader::parse(const char* text)
{
    // The index is built once the sections are known, in one array.
    {
        IniSectionBuilder builder(sections_, caseMode_ == keepKeyCase);
        parseResult_ = iniParseString(text, builder);
    }
    index_.rebuild(sections_);
}

const INIReader::Section* INIReader::findSection(std::string_view section) const
{
    // Ends the run being gathered, so the look-up sees the sets and deletes made before it.
    settleBatch();
    const IniLowerName name(section);
    return index_.find(name.view());
}

// Finds the section or creates it: "Video" and "VIDEO" both reach "video". A new one must enter
// the index as well as the map, or the next look-up would miss it.
INIReader::Section& INIReader::sectionForWrite(std::string_view section)
{
    const IniLowerName name(section);
    if (Section* found = index_.find(name.view()))
        return *found;
    auto& entry = *sections_.try_emplace(std::string(name.view())).first;
    index_.add(entry);
    return entry.second;
}

bool INIReader::hasSection(std::string_view section) const
{
    return findSection(section) != nullptr;
}

IniSectionView INIReader::section(std::string_view name) const
{
    return IniSectionView(findSection(name), caseMode_ == keepKeyCase, &sections_);
}

// This and the typed getters below make a view for a single read, so each call looks its section
// up again.
bool INIReader::hasValue(std::string_view section, std::string_view key) const
{
    return this->section(section).hasValue(key);
}

std::string INIReader::getString(std::string_view section, std::string_view key,
                                 std::string_view defaultValue) const
{
    return this->section(section).getString(key, defaultValue);
}

std::int64_t INIReader::getInteger(std::string_view section, std::string_view key,
                                   std::int64_t defaultValue) const
{
    return this->section(section).getInteger(key, defaultValue);
}

std::int64_t INIReader::getInteger64(std::string_view section, std::string_view key,
                                     std::int64_t defaultValue) const
{
    return getInteger(section, key, defaultValue);
}

float INIReader::getFloat(std::string_view section, std::string_view key, float defaultValue) const
{
    return this->section(section).getFloat(key, defaultValue);
}

bool INIReader::getBoolean(std::string_view section, std::string_view key, bool defaultValue) const
{
    return this->section(section).getBoolean(key, defaultValue);
}

std::uint32_t INIReader::getColor(std::string_view section, std::string_view key, std::uint32_t defaultColor) const
{
    return this->section(section).getColor(key, defaultColor);
}

std::vector<std::string> INIReader::getSections() const
{
    settleBatch();
    std::vector<std::string> names;
    names.reserve(sections_.size());
    for (const auto& entry : sections_)
        names.push_back(entry.first);
    return names;
}

std::vector<std::string> INIReader::getKeys(std::string_view section) const
{
    std::vector<std::string> keys;
    const Section* found = findSection(section);
    if (!found)
        return keys;
    keys.reserve(found->size());
    for (const auto& entry : *found)
        keys.push_back(entry.first);
    return keys;
}

void INIReader::setString(std::string_view section, std::string_view key, std::string_view value)
{
    if (batch_) {
        batchSet(section, key, value);
        return;
    }
    Section& keys = sectionForWrite(section);
    const IniLowerName lowerKey(key);
    // With keepKeyCase, "Foo" and "foo" are two keys; otherwise both write "foo".
    keys.set(caseMode_ == keepKeyCase ? key : lowerKey.view(), value);
}

void INIReader::setStrings(std::string_view section, std::vector<std::pair<std::string, std::string>> pairs)
{
    if (pairs.empty())
        return;
    // A batch of its own unless one is open: stored in one pass.
    const bool ownBatch = !batch_;
    // ownBatch has to be read before this call, which leaves batch_ set either way. A batch the
    // caller opened stays open for the caller to end.
    beginBatch();
    for (const auto& [key, value] : pairs)
        batchSet(section, key, value);
    if (ownBatch)
        endBatch();
}

void INIReader::setInteger(std::string_view section, std::string_view key, std::int64_t value)
{
    char digits[24];
    setString(section, key, decimalText(value, digits));
}

// Apart from setInteger because a value above 9223372036854775807 would turn negative in its
// signed parameter.
void INIReader::setUnsigned(std::string_view section, std::string_view key, std::uint64_t value)
{
    char digits[24];
    setString(section, key, decimalText(value, digits));
}

void INIReader::setFloat(std::string_view section, std::string_view key, float value)
{
    setString(section, key, formatFloatFixed(value));
}

void INIReader::setBoolean(std::string_view section, std::string_view key, bool value)
{
    setString(section, key, value ? "1" : "0");
}

void INIReader::setColor(std::string_view section, std::string_view key, std::uint32_t color)
{
    setString(section, key, formatColorValue(color));
}

void INIReader::deleteKey(std::string_view section, std::string_view key)
{
    if (batch_)
        batchDelete(section, key);
    else
        deleteKeyNow(section, key);
}

void INIReader::deleteKeyNow(std::string_view section, std::string_view key)
{
    // Searches the index rather than calling sectionForWrite, so deleting from an unknown section
    // does not create it.
    Section* keys = index_.find(IniLowerName(section).view());
    if (!keys)
        return;
    const IniLowerName lowerKey(key);
    keys->erase(caseMode_ == keepKeyCase ? key : lowerKey.view());
}

void INIReader::setSection(std::string_view section, const IniSectionView& keys)
{
    // Calls gathered earlier must be stored first: the copy below writes straight into the
    // section, and stored after it they would overwrite the newer values.
    closeBatchRun();
    // Nothing to set makes no section, as with no setString call.
    if (!keys.stored() || keys.stored()->empty())
        return;
    Section& target = sectionForWrite(section);
    // Keys already in the form this document stores them in need no
    // look-up each: the section's array is copied whole, its texts still
    // pointing into the byte stores of the source, which this document then
    // keeps too.
    if (keys.store() && (caseMode_ == keepKeyCase || !keys.keepsKeyCase())) {
        // Setting a section into itself changes nothing.
        if (keys.stored() == &target)
            return;
        sections_.keepStoresOf(*keys.store());
        if (target.empty())
            target = *keys.stored();
        else
            // One pass over both arrays: set one by one, each new key
            // would move every key after it.
            target.merge(keys.stored()->begin(), keys.stored()->size());
        return;
    }
    // Reached when the view has no store, or when this document lower-cases keys that the source
    // kept in their own case. setString then converts each key, so "Name" and "name" fall together
    // and the one visited later wins.
    for (const auto& [key, value] : keys)
        setString(section, key, value);
}

std::size_t INIReader::textSize() const
{
    settleBatch();
    std::size_t length = 0;
    for (const auto& [name, keys] : sections_) {
        // Six bytes for "[", "]", CR LF and the empty line's CR LF; each key below adds three for
        // "=" and CR LF. A section "a" holding b=1 takes 7 + 5 = 12 bytes.
        length += name.size() + 6;
        for (const auto& [key, value] : keys)
            length += key.size() + value.size() + 3;
    }
    return length;
}

// Writes with no bounds check and no closing NUL, so `out` must have room for textSize() bytes,
// and a change to the format here needs the same change there. It does not settle a batch itself:
// call textSize() first, which does, and change nothing in between.
void INIReader::renderText(char* out) const
{
    for (const auto& [name, keys] : sections_) {
        *out++ = '[';
        out = ini_short_bytes::copy(out, name.data(), name.size());
        out = ini_short_bytes::copy(out, "]\r\n", 3);
        for (const auto& [key, value] : keys) {
            out = ini_short_bytes::copy(out, key.data(), key.size());
            *out++ = '=';
            out = ini_short_bytes::copy(out, value.data(), value.size());
            out = ini_short_bytes::copy(out, "\r\n", 2);
        }
        out = ini_short_bytes::copy(out, "\r\n", 2);
    }
}

std::string INIReader::toText() const
{
    std::string text(textSize(), '\0');
    renderText(text.data());
    return text;
}
