/*
 * Keeps script variables in memory as a text paired with an integer, and reads and writes them as
 * an INI file. The value map answers every read, while the stored document is the base that a save
 * fills with the current values. That document also acts as a switch: without it the setters do
 * nothing and saving fails, so it must first come from ensureStore, load or clearAllExcept. Single
 * sets are traced one at a time; loading and clearing compare snapshots taken before and after.
 */
#include "VariableList.h"

#include "StateFile.h"
#include "platform/editorrun/RuntimeTraceWriter.h"
#include "platform/ini/INIReader.h"
#include "platform/ini/INIReaderValues.h"
#include "platform/ini/IniValueParsing.h"
#include "save/folders/SaveRoot.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <utility>

namespace {

constexpr std::string_view section = "variable";
constexpr std::string_view fileName = "variable.ini";
constexpr const char* loadErrorText = "变量文件 variable.ini 无法读取或格式错误";

// Uses the same key case option as the parse in load, so names are treated alike whether the
// document is new or read from a file.
std::shared_ptr<INIReader> emptyStore()
{
    return std::make_shared<INIReader>(INIReader::keepKeyCase);
}

std::string variableFilePath()
{
    return SaveFileManager::currentSaveRoot() + std::string(fileName);
}

// "1e+10" -> "1e10", "9.99999975e-06" -> "9.99999975e-6".
void shortenExponent(std::string& text)
{
    const std::size_t e = text.find('e');
    if (e == std::string::npos)
        return;
    std::size_t digits = e + 1;
    if (digits < text.size() && text[digits] == '+')
        text.erase(digits, 1);
    else if (digits < text.size() && text[digits] == '-')
        ++digits;
    // Leading zeros of the exponent go, but the last digit stays, so an exponent is never left
    // without digits.
    while (digits + 1 < text.size() && text[digits] == '0')
        text.erase(digits, 1);
}

}  // namespace

// Nine significant digits are enough to tell any two floats apart, so 0.1f gives "0.100000001".
// Negative zero also becomes "0", and an infinity or NaN has no text.
std::optional<std::string> formatTraceReal(float value)
{
    if (!std::isfinite(value))
        return std::nullopt;
    if (value == 0.0f)
        return std::string("0");
    char digits[48];
    const auto written =
        std::to_chars(digits, digits + sizeof digits, static_cast<double>(value), std::chars_format::general, 9);
    std::string text(digits, written.ptr);
    shortenExponent(text);
    return text;
}

VariableList::VariableList() = default;

VariableList::~VariableList() = default;

void VariableList::ensureStore()
{
    if (!store_)
        store_ = emptyStore();
}

// From here on sets are ignored and save returns false until a document exists again. The lost
// values are not traced.
void VariableList::dropStore()
{
    store_.reset();
    values_.clear();
}

// The writer is not owned and must stay alive while it is set here; null turns tracing off.
void VariableList::setTraceSink(EditorRun::RuntimeTraceWriter* writer, ExecutionIdProvider provider)
{
    traceWriter_ = writer;
    executionIdProvider_ = std::move(provider);
}

// The pointer leads into the map, so it must not be used after the values are cleared.
const VariableList::Value* VariableList::find(std::string_view name) const
{
    const auto found = values_.find(name);
    return found == values_.end() ? nullptr : &found->second;
}

// Text and integer are replaced together, so the caller must pass a pair that agrees: getInt reads
// the integer, the other getters the text.
void VariableList::store(std::string_view name, std::string text, std::int64_t integer)
{
    const auto found = values_.find(name);
    if (found != values_.end())
        found->second = Value{std::move(text), integer};
    else
        values_.emplace_hint(found, std::string(name), Value{std::move(text), integer});
}

// The integer is worked out once, when the text is written, so getInt does not parse on each read.
void VariableList::storeText(std::string_view name, std::string_view text)
{
    std::int64_t integer = 0;
    parseIntegerPrefix(text, integer);
    store(name, std::string(text), integer);
}

bool VariableList::has(std::string_view name) const
{
    return find(name) != nullptr;
}

// The integer is held in 64 bits and clamped only here: a stored 3000000000 reads as 2147483647.
// An unknown name gives 0.
std::int32_t VariableList::getInt(std::string_view name) const
{
    const Value* value = find(name);
    if (!value)
        return 0;
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(
        value->integer, std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max()));
}

// Parsed from the text on each call, so a number stored by setInt or setString can be read as a
// real too.
float VariableList::getFloat(std::string_view name) const
{
    float result = 0.0f;
    if (const Value* value = find(name))
        parseFloatPrefix(value->text, result);
    return result;
}

// Decided by the stored text, not by the integer beside it; an unknown name is false.
bool VariableList::getBool(std::string_view name) const
{
    bool result = false;
    if (const Value* value = find(name))
        parseBooleanWord(value->text, result);
    return result;
}

std::string VariableList::getString(std::string_view name) const
{
    const Value* value = find(name);
    return value ? value->text : std::string();
}

// Presence is kept apart from the text because an unset variable and one set to an empty text both
// read as "".
VariableList::Reading VariableList::read(std::string_view name) const
{
    return {has(name), getString(name)};
}

// `traceText` is called once before and once after the write, so it must read the variable anew
// each time. The trace thus shows what the getter returns, not the argument that was passed in.
template <typename Write, typename Text>
void VariableList::setAndTrace(std::string_view name, std::int32_t kind, Write write, Text traceText)
{
    if (!store_)
        return;
    // The values before and after, and their trace texts, are for the trace
    // writer alone: without one a set is the write.
    if (!traceWriter_ || name.empty()) {
        write();
        return;
    }
    const Reading before = read(name);
    const std::optional<std::string> beforeText = traceText();
    write();
    const Reading after = read(name);
    const std::optional<std::string> afterText = traceText();
    // Presence and stored text decide this, not the trace texts. Setting an unset variable to 0
    // traces "0" before and after, yet counts as a change because the variable now exists.
    const bool changed = before.present != after.present || before.text != after.text;
    // A real without a text (an infinity or NaN) is not traced at all.
    if (beforeText && afterText)
        traceChange(name, kind, *beforeText, *afterText, changed);
}

void VariableList::setInt(std::string_view name, std::int32_t value)
{
    setAndTrace(
        name, integerKind,
        [&] {
            // The longest value, "-2147483648", takes 11 characters, so the conversion cannot run
            // out of room.
            char digits[16];
            const auto written = std::to_chars(digits, digits + sizeof digits, value);
            store(name, std::string(digits, written.ptr), value);
        },
        [&] { return std::optional<std::string>(std::to_string(getInt(name))); });
}

// The value is kept as fixed-format text, and getFloat and the trace read it back from there, so
// they show any rounding that the format causes.
void VariableList::setFloat(std::string_view name, float value)
{
    setAndTrace(
        name, realKind, [&] { storeText(name, formatFloatFixed(value)); },
        [&] { return formatTraceReal(getFloat(name)); });
}

void VariableList::setString(std::string_view name, std::string_view value)
{
    setAndTrace(
        name, stringKind, [&] { storeText(name, value); },
        [&] { return std::optional<std::string>(getString(name)); });
}

// Stored as "1" or "0" with the matching integer, so getInt gives 1 or 0 for a boolean.
void VariableList::setBool(std::string_view name, bool value)
{
    setAndTrace(
        name, booleanKind, [&] { store(name, value ? "1" : "0", value ? 1 : 0); },
        [&] { return std::optional<std::string>(getBool(name) ? "true" : "false"); });
}

// Holds copies of the texts, so it stays valid when the values are cleared. The name order is what
// traceDifferences relies on.
VariableList::Snapshot VariableList::snapshot() const
{
    Snapshot values;
    for (const auto& [name, value] : values_)
        values.emplace_hint(values.end(), name, value.text);
    return values;
}

bool VariableList::save() const
{
    if (!store_)
        return false;
    // The document as read, with every value as it is now (a value read
    // from the file is still here unless it changed: none is ever removed).
    INIReader document = *store_;
    std::vector<std::pair<std::string, std::string>> pairs;
    pairs.reserve(values_.size());
    for (const auto& [name, value] : values_)
        pairs.emplace_back(name, value.text);
    document.setStrings(section, std::move(pairs));
    return document.saveToFile(variableFilePath());
}

bool VariableList::load(std::string* error)
{
    if (error)
        error->clear();
    std::string text;
    std::shared_ptr<INIReader> loaded;
    // A missing or empty file is a valid start with no variables. An unreadable file, a NUL byte,
    // a parse error or a text without the section leaves `loaded` null, and the call then fails
    // with the current values untouched.
    switch (readStateFile(variableFilePath(), stateFileLimit, text)) {
    case StateFileRead::Missing:
        loaded = emptyStore();
        break;
    case StateFileRead::Failed:
        break;
    case StateFileRead::Read:
        if (text.empty()) {
            loaded = emptyStore();
        } else if (!hasNulByte(text)) {
            auto parsed = std::make_shared<INIReader>(INIReader::fromText(text.c_str(), INIReader::keepKeyCase));
            if (parsed->parseError() == 0 && parsed->hasSection(section))
                loaded = std::move(parsed);
        }
        break;
    }
    if (!loaded) {
        if (error)
            *error = loadErrorText;
        return false;
    }
    const Snapshot before = snapshot();
    values_.clear();
    // The values must be taken out before the move below, which leaves `loaded` null.
    for (const auto& [key, value] : loaded->section(section))
        storeText(key, value);
    store_ = std::move(loaded);
    traceDifferences(before, snapshot());
    return true;
}

// Kept variables survive only as integers, so their text becomes the clamped number. A listed name
// that was never set exists afterwards with "0". A document is created even when there was none.
void VariableList::clearAllExcept(const std::vector<std::string>& names)
{
    const Snapshot before = snapshot();
    std::vector<std::int32_t> kept;
    kept.reserve(names.size());
    // Read before the values are cleared; afterwards every name would give 0.
    for (const std::string& name : names)
        kept.push_back(getInt(name));

    store_ = emptyStore();
    values_.clear();
    for (std::size_t i = 0; i < names.size(); ++i)
        store(names[i], std::to_string(kept[i]), kept[i]);
    traceDifferences(before, snapshot());
}

// From {a=1, c=3} to {b=2, c=4}, this reports a as removed, b as added and c as going from "3" to
// "4".
void VariableList::traceDifferences(const Snapshot& before, const Snapshot& after) const
{
    // Both snapshots are ordered by name bytes; walk them together.
    auto old = before.begin();
    auto now = after.begin();
    static const std::string absent;
    while (old != before.end() || now != after.end()) {
        if (now == after.end() || (old != before.end() && old->first < now->first)) {
            // Passing true reports the removal even when the old text was empty and so equals the
            // text used for an absent value.
            traceChange(old->first, stringKind, old->second, absent, true);
            ++old;
        } else if (old == before.end() || now->first < old->first) {
            traceChange(now->first, stringKind, absent, now->second, true);
            ++now;
        } else {
            // Passing false lets traceChange drop the pair when both texts are equal.
            traceChange(now->first, stringKind, old->second, now->second, false);
            ++old;
            ++now;
        }
    }
}

void VariableList::traceChange(std::string_view name, std::int32_t kind, const std::string& before,
                               const std::string& after, bool changed) const
{
    // The check is repeated here because traceDifferences calls this without looking for a writer.
    if (!traceWriter_ || name.empty())
        return;
    if (!changed && before == after)
        return;
    EditorRun::VariableChangeEvent change;
    change.variableName = std::string(name);
    change.valueType = static_cast<EditorRun::TraceValueType>(kind);
    change.beforeValue = before;
    change.afterValue = after;
    if (executionIdProvider_) {
        const std::uint64_t id = executionIdProvider_();
        // An id of 0 means there is no current execution, so the flag beside it is false.
        change.executionId = {id, id != 0};
    }
    EditorRun::RuntimeTraceEvent event;
    event.payload = std::move(change);
    traceWriter_->enqueue(event);
}
