#pragma once

// Fills a character's magic lists directly, without magic files or the
// learning rules: any slot of the active, hidden or stashed list or of a
// remembered replacement list, and an active replacement. Definitions are
// made in memory and own themselves as experience owners, like the ones a
// slot loads. Header-only, since the support library links no game code.

#include "magic/definition/Magic.h"
#include "magic/manager/MagicManager.h"

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>
#include <utility>

namespace TestSupport {

class MagicListBuilder {
public:
    explicit MagicListBuilder(MagicManager& manager) : manager_(manager) {}

    // A loaded definition of `file` named `name`, whose level records 1, 2,
    // ... get the given LevelupExp thresholds (the rest keep 0, which stops
    // levelling there).
    static std::shared_ptr<Magic> definition(std::string_view file, std::string_view name = {},
                                             std::initializer_list<std::int32_t> levelupExp = {})
    {
        auto magic = std::make_shared<Magic>();
        magic->fileName = std::string(file);
        magic->rootFileName = std::string(file);
        magic->Name = name.empty() ? std::string(file) : std::string(name);
        magic->loaded = true;
        std::size_t level = 1;
        for (const std::int32_t need : levelupExp) {
            if (level >= magic->levels.size())
                break;
            magic->levels[level++].LevelupExp = need;
        }
        magic->experienceOwner = MagicExperienceOwner{true, magic};
        return magic;
    }

    // Puts a usable slot of `file` at `index` of `list` (grown when needed).
    static MagicSlot& put(MagicSlotList& list, std::size_t index, std::shared_ptr<Magic> magic,
                          std::int32_t level = 1, std::int32_t exp = 0)
    {
        if (list.size() <= index)
            list.resize(index + 1);
        MagicSlot& slot = list[index];
        slot.clear();
        slot.IniFile = magic ? magic->fileName : std::string();
        slot.magic = std::move(magic);
        slot.Level = level;
        slot.Exp = exp;
        slot.HideCount = 1;
        return slot;
    }

    MagicSlot& active(std::size_t index, std::shared_ptr<Magic> magic, std::int32_t level = 1, std::int32_t exp = 0)
    {
        return put(manager_.activeSlots, index, std::move(magic), level, exp);
    }
    MagicSlot& active(std::size_t index, std::string_view file, std::int32_t level = 1, std::int32_t exp = 0)
    {
        return active(index, definition(file), level, exp);
    }
    // A hidden slot: visibility 0, remembering the index it had.
    MagicSlot& hidden(std::size_t index, std::shared_ptr<Magic> magic, std::int32_t formerIndex = 0,
                      std::int32_t level = 1)
    {
        MagicSlot& slot = put(manager_.hiddenSlots, index, std::move(magic), level);
        slot.HideCount = 0;
        slot.LastIndexWhenHide = formerIndex;
        return slot;
    }
    MagicSlot& stashed(std::size_t index, std::shared_ptr<Magic> magic, std::int32_t level = 1)
    {
        return put(manager_.stashedPrimarySlots, index, std::move(magic), level);
    }
    // A slot of the remembered replacement list `key` (made slot-count long).
    MagicSlot& replacement(const std::string& key, std::size_t index, std::shared_ptr<Magic> magic,
                           std::int32_t level = 1)
    {
        MagicSlotList& list = manager_.replacementLists[key];
        if (list.size() < manager_.activeSlots.size())
            list.resize(manager_.activeSlots.size());
        return put(list, index, std::move(magic), level);
    }

    // Makes `key` the replacement in use: the own list goes to the stash and
    // an empty slot-count list takes its place, for the caller to fill.
    void activateReplacement(const std::string& key)
    {
        const std::size_t count = manager_.activeSlots.size();
        manager_.stashedPrimarySlots = std::move(manager_.activeSlots);
        manager_.activeSlots.assign(count, MagicSlot{});
        manager_.replacementActive = true;
        manager_.replacementKey = key;
    }

private:
    MagicManager& manager_;
};

}  // namespace TestSupport
