#include "VariableList.h"

#include "StateFile.h"
#include "platform/editorrun/RuntimeTraceWriter.h"
#include "platform/ini/INIReader.h"
#include "save/folders/SaveRoot.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>

namespace {

constexpr std::string_view section = "variable";
constexpr std::string_view fileName = "variable.ini";
constexpr const char* loadErrorText = "变量文件 variable.ini 无法读取或格式错误";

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
    while (digits + 1 < text.size() && text[digits] == '0')
        text.erase(digits, 1);
}

}  // namespace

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

void VariableList::dropStore()
{
    store_.reset();
}

void VariableList::setTraceSink(EditorRun::RuntimeTraceWriter* writer, ExecutionIdProvider provider)
{
    traceWriter_ = writer;
    executionIdProvider_ = std::move(provider);
}

bool VariableList::has(std::string_view name) const
{
    return store_ && store_->hasValue(section, name);
}

std::int32_t VariableList::getInt(std::string_view name) const
{
    if (!store_)
        return 0;
    const std::int64_t value = store_->getInteger(section, name, 0);
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(value, std::numeric_limits<std::int32_t>::min(),
                                                               std::numeric_limits<std::int32_t>::max()));
}

float VariableList::getFloat(std::string_view name) const
{
    return store_ ? store_->getFloat(section, name, 0.0f) : 0.0f;
}

bool VariableList::getBool(std::string_view name) const
{
    return store_ && store_->getBoolean(section, name, false);
}

std::string VariableList::getString(std::string_view name) const
{
    return store_ ? store_->getString(section, name, "") : std::string();
}

VariableList::Reading VariableList::read(std::string_view name) const
{
    return {has(name), getString(name)};
}

template <typename Write, typename Text>
void VariableList::setAndTrace(std::string_view name, std::int32_t kind, Write write, Text traceText)
{
    if (!store_)
        return;
    const Reading before = read(name);
    const std::optional<std::string> beforeText = traceText();
    write(*store_);
    const Reading after = read(name);
    const std::optional<std::string> afterText = traceText();
    const bool changed = before.present != after.present || before.text != after.text;
    // A real without a text (an infinity or NaN) is not traced at all.
    if (beforeText && afterText)
        traceChange(name, kind, *beforeText, *afterText, changed);
}

void VariableList::setInt(std::string_view name, std::int32_t value)
{
    setAndTrace(
        name, integerKind, [&](INIReader& store) { store.setInteger(section, name, value); },
        [&] { return std::optional<std::string>(std::to_string(getInt(name))); });
}

void VariableList::setFloat(std::string_view name, float value)
{
    setAndTrace(
        name, realKind, [&](INIReader& store) { store.setFloat(section, name, value); },
        [&] { return formatTraceReal(getFloat(name)); });
}

void VariableList::setString(std::string_view name, std::string_view value)
{
    setAndTrace(
        name, stringKind, [&](INIReader& store) { store.setString(section, name, value); },
        [&] { return std::optional<std::string>(getString(name)); });
}

void VariableList::setBool(std::string_view name, bool value)
{
    setAndTrace(
        name, booleanKind, [&](INIReader& store) { store.setBoolean(section, name, value); },
        [&] { return std::optional<std::string>(getBool(name) ? "true" : "false"); });
}

VariableList::Snapshot VariableList::snapshot() const
{
    Snapshot values;
    if (!store_)
        return values;
    for (const std::string& key : store_->getKeys(section))
        values.emplace(key, store_->getString(section, key, ""));
    return values;
}

bool VariableList::save() const
{
    if (!store_)
        return false;
    return store_->saveToFile(variableFilePath());
}

bool VariableList::load(std::string* error)
{
    if (error)
        error->clear();
    std::string text;
    std::shared_ptr<INIReader> loaded;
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
    store_ = std::move(loaded);
    traceDifferences(before, snapshot());
    return true;
}

void VariableList::clearAllExcept(const std::vector<std::string>& names)
{
    const Snapshot before = snapshot();
    std::vector<std::int32_t> kept;
    kept.reserve(names.size());
    for (const std::string& name : names)
        kept.push_back(getInt(name));

    store_ = emptyStore();
    for (std::size_t i = 0; i < names.size(); ++i)
        store_->setInteger(section, names[i], kept[i]);
    traceDifferences(before, snapshot());
}

void VariableList::traceDifferences(const Snapshot& before, const Snapshot& after) const
{
    // Both snapshots are ordered by name bytes; walk them together.
    auto old = before.begin();
    auto now = after.begin();
    static const std::string absent;
    while (old != before.end() || now != after.end()) {
        if (now == after.end() || (old != before.end() && old->first < now->first)) {
            traceChange(old->first, stringKind, old->second, absent, true);
            ++old;
        } else if (old == before.end() || now->first < old->first) {
            traceChange(now->first, stringKind, absent, now->second, true);
            ++now;
        } else {
            traceChange(now->first, stringKind, old->second, now->second, false);
            ++old;
            ++now;
        }
    }
}

void VariableList::traceChange(std::string_view name, std::int32_t kind, const std::string& before,
                               const std::string& after, bool changed) const
{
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
        change.executionId = {id, id != 0};
    }
    EditorRun::RuntimeTraceEvent event;
    event.payload = std::move(change);
    traceWriter_->enqueue(event);
}
