#pragma once

#include "npc/records/AttributeRecords.h"

#include <string>
#include <string_view>
#include <unordered_map>

// Level tables read while one file of many characters is loaded (the
// detached casters of an effect save file name the same few level files
// hundreds of times). While a scope is alive on this thread, each level file
// is read once and later characters get a copy of its table; the scope ends
// with that load, so the next load reads the files again.
class LevelTableReadScope {
public:
    LevelTableReadScope();
    ~LevelTableReadScope();
    LevelTableReadScope(const LevelTableReadScope&) = delete;
    LevelTableReadScope& operator=(const LevelTableReadScope&) = delete;

    // The innermost live scope of this thread; null outside any.
    static LevelTableReadScope* current();

    // The table read for the name within this scope; null when not yet read.
    const LevelTable* find(std::string_view fileName) const;
    void store(std::string_view fileName, const LevelTable& table);

private:
    LevelTableReadScope* outer_ = nullptr;
    std::unordered_map<std::string, LevelTable> tables_;
};
