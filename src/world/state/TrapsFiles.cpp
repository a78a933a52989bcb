// Reading and writing the trap table ("traps.ini") and the triggered set
// ("trapindexignore.ini") of the current save folder, and the pack's
// template table for a new game.
#include "StateFile.h"
#include "Traps.h"

#include "platform/files/reading/WholeFileRead.h"
#include "platform/files/writing/CheckedWrite.h"
#include "platform/ini/INIReader.h"
#include "platform/log/Log.h"
#include "platform/routing/ResourceExistence.h"
#include "platform/text/StringUtils.h"
#include "save/folders/SaveRoot.h"

#include <algorithm>

namespace {

constexpr std::string_view tableName = "traps.ini";
constexpr std::string_view triggeredName = "trapindexignore.ini";
constexpr std::string_view templatePath = "ini\\save\\traps.ini";

constexpr const char* templateErrorText = "初始机关模板 ini/save/traps.ini 不存在、为空或格式错误";
constexpr const char* tableErrorText = "陷阱定义文件 traps.ini 无法读取或格式错误";
constexpr const char* triggeredErrorText = "陷阱触发状态文件 trapindexignore.ini 无法读取或格式错误";

// An unreadable table is kept for whoever wants to repair it by hand. It is
// copied whole; this only bounds the copy, far above any real table.
constexpr std::int32_t keptTableLimit = 64 * 1024 * 1024;
constexpr int keptNameAttempts = 1000;

void setError(std::string* error, const char* text)
{
    if (error)
        *error = text;
}

// A table parsed from a whole file: null when the text holds a NUL byte or
// does not parse. An empty text gives an empty table.
std::shared_ptr<INIReader> parseTable(const std::string& text)
{
    if (text.empty())
        return std::make_shared<INIReader>();
    if (hasNulByte(text))
        return nullptr;
    auto table = std::make_shared<INIReader>(INIReader::fromText(text.c_str()));
    return table->parseError() == 0 ? table : nullptr;
}

// The save folder's table: a missing file gives an empty table; null for a
// file that cannot be read or parsed.
std::shared_ptr<INIReader> readSavedTable(const std::string& path)
{
    std::string text;
    switch (readStateFile(path, stateFileLimit, text)) {
    case StateFileRead::Missing:
        return std::make_shared<INIReader>();
    case StateFileRead::Failed:
        return nullptr;
    case StateFileRead::Read:
        break;
    }
    return parseTable(text);
}

// True when a line of `text` opens the section `name` (letter case
// ignored). The document keeps only sections that received a pair, but the
// list of an empty set is the bare "[init]" line, and it must load back.
bool opensSection(std::string_view text, std::string_view name)
{
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find_first_of("\r\n", start);
        if (end == std::string_view::npos)
            end = text.size();
        std::string_view line = text.substr(start, end - start);
        line.remove_prefix(std::min(line.find_first_not_of(" \t\v\f"), line.size()));
        const std::size_t close = line.find(']');
        if (line.starts_with('[') && close != std::string_view::npos && toLowerCopy(line.substr(1, close - 1)) == name)
            return true;
        start = end + 1;
    }
    return false;
}

bool readIgnoreList(const std::string& root, Traps::IndexSet& set, std::string* error)
{
    set.clear();
    std::string text;
    const StateFileRead result = readStateFile(root + std::string(triggeredName), triggeredListLimit, text);
    if (result == StateFileRead::Missing || (result == StateFileRead::Read && text.empty()))
        return true;
    if (result == StateFileRead::Failed || hasNulByte(text)) {
        setError(error, triggeredErrorText);
        return false;
    }
    const INIReader document = INIReader::fromText(text.c_str());
    if (document.parseError() != 0 || (!document.hasSection("init") && !opensSection(text, "init"))) {
        setError(error, triggeredErrorText);
        return false;
    }
    for (const std::string& key : document.getKeys("init")) {
        const std::string value = document.getString("init", key, "");
        std::int32_t index = 0;
        if (Traps::parseTriggeredIndex(value, index))
            set.insert(index);
        else
            logMessage("Traps: ignored invalid persisted triggered index %s\n", value.c_str());
    }
    return true;
}

}  // namespace

void Traps::loadTableFromSaveFolder()
{
    const std::string path = SaveFileManager::currentSaveRoot() + std::string(tableName);
    unreadableTablePath_.clear();
    table_ = readSavedTable(path);
    if (table_)
        return;
    // The bindings of every map are in that file: start empty as the game
    // must, but remember to keep the file before a save replaces it.
    logMessage("Traps: unreadable trap table %s; using an empty table until it is saved\n", path.c_str());
    table_ = std::make_shared<INIReader>();
    unreadableTablePath_ = path;
}

bool Traps::loadInitialTemplate(std::string* error)
{
    if (error)
        error->clear();
    std::string text;
    std::shared_ptr<INIReader> table;
    if (readStateFile(templatePath, stateFileLimit, text) == StateFileRead::Read && !text.empty())
        table = parseTable(text);
    if (!table) {
        setError(error, templateErrorText);
        return false;
    }
    dropZeroKeys(*table);
    table_ = std::move(table);
    triggered_.clear();
    unreadableTablePath_.clear();
    return true;
}

bool Traps::loadFromSaveFolder(std::string* error)
{
    if (error)
        error->clear();
    const std::string root = SaveFileManager::currentSaveRoot();
    std::shared_ptr<INIReader> table = readSavedTable(root + std::string(tableName));
    if (!table) {
        setError(error, tableErrorText);
        return false;
    }
    IndexSet set;
    if (!readIgnoreList(root, set, error))
        return false;
    dropZeroKeys(*table);
    table_ = std::move(table);
    triggered_ = std::move(set);
    unreadableTablePath_.clear();
    return true;
}

bool Traps::loadIgnoreList(IndexSet& set, std::string* error)
{
    return readIgnoreList(SaveFileManager::currentSaveRoot(), set, error);
}

bool Traps::save()
{
    return saveTable() && saveIgnoreList();
}

bool Traps::saveTable()
{
    if (!table_)
        return false;
    dropZeroKeys(*table_);
    const std::string path = SaveFileManager::currentSaveRoot() + std::string(tableName);
    if (!unreadableTablePath_.empty() && unreadableTablePath_ == path) {
        // Kept or not, this save replaces the file; a failure is logged and
        // the save goes on, so saving never stops working.
        keepUnreadableTable(path);
        unreadableTablePath_.clear();
    }
    return table_->saveToFile(path);
}

bool Traps::saveIgnoreList() const
{
    const std::string text = formatIgnoreList(triggered_);
    const std::string path = SaveFileManager::currentSaveRoot() + std::string(triggeredName);
    return File::writeFileChecked(path, text.data(), static_cast<std::int32_t>(text.size()));
}

bool Traps::keepUnreadableTable(const std::string& path)
{
    if (!File::exists(path))
        return false;
    FileBuffer bytes;
    std::int32_t size = 0;
    if (!File::readFileWithLimit(path, bytes, size, keptTableLimit) || !bytes) {
        logMessage("Traps: could not keep the unreadable trap table %s\n", path.c_str());
        return false;
    }
    for (int number = 1; number <= keptNameAttempts; ++number) {
        const std::string keptPath = path + ".unreadable-" + std::to_string(number);
        if (File::exists(keptPath))
            continue;
        if (!File::writeFileChecked(keptPath, bytes.get(), size))
            break;
        logMessage("Traps: kept the unreadable trap table as %s\n", keptPath.c_str());
        return true;
    }
    logMessage("Traps: could not keep the unreadable trap table %s\n", path.c_str());
    return false;
}
