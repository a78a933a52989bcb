#pragma once

#include "engine/core/Rect.h"

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>

class INIReader;

// The dice duel's display profile ("ini\ui\dicegame\window.ini"): the raw
// values of every field's keys, looked up by "<section>/<key>" as the field
// table spells them ("PlayerPortrait/Left", "Window/PlayerPortrait" for a
// picture). Values are kept as read, valid or not; every getter checks its
// value again and falls back to the field's default, so a bad value never
// reaches the drawing.
class DiceDisplayProfile {
public:
    // The frame the profile is designed for.
    static constexpr std::int32_t kDesignWidth = 549;
    static constexpr std::int32_t kDesignHeight = 300;
    static constexpr const char* kPath = "ini\\ui\\dicegame\\window.ini";

    // The fields with a picture, in the order the pictures are loaded.
    static constexpr std::size_t kPictureCount = 17;
    static const std::array<std::string_view, kPictureCount> kPictureFields;

    // Replaces the values by those of the profile document (whose [Window]
    // size was checked) and logs each invalid one once, in field and key
    // order: "[DiceGame] invalid display field <section>/<key>; using default".
    void read(const INIReader& profile);
    void clear() { values_.clear(); }
    bool empty() const { return values_.empty(); }

    // The field's rectangle in design pixels. In a money duel the four hit
    // areas start from larger, finger-sized defaults.
    Rect fieldRect(std::string_view field, bool moneyDuel) const;
    // The field's Font, Width, Height, LineGap, Left or Top when valid.
    std::int32_t fieldInt(std::string_view field, std::string_view key, std::int32_t defaultValue) const;
    // 0xAARRGGBB.
    std::uint32_t fieldColor(std::string_view field) const;
    // The field's font size at the display scale, kept readable (at least
    // 13 for the large texts, 10 for the others).
    std::int32_t fieldFontSize(std::string_view field, float scale) const;
    // The picture path the profile gives the field; empty for none.
    std::string picturePath(std::string_view field) const;

    // Whether a non-empty value is valid for the key ("Image" always is).
    static bool isValidValue(std::string_view key, std::string_view value);

    const std::map<std::string, std::string, std::less<>>& values() const { return values_; }

private:
    // The stored value of the field's key, or null.
    const std::string* find(std::string_view field, std::string_view key) const;

    std::map<std::string, std::string, std::less<>> values_;
};
