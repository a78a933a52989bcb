#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

class Goods;

// The keys of the section "[Init]" of a goods file and the fields they fill,
// one table per value form, so that reading, writing and rolling agree on
// every key. Kind (read with the plain integer reader), ColdMilliSeconds
// (64-bit, never negative) and User (a list) are handled by name.

inline constexpr std::string_view kGoodsSection = "Init";

// int32 keys read as numbers (whole, range or list) and always written.
struct GoodsNumberField {
    std::string_view key;
    std::int32_t Goods::*field;
    std::int32_t defaultValue;
};

// Text keys, written when not empty. Those with `choices` may hold a
// weighted choice list.
struct GoodsTextField {
    std::string_view key;
    std::string Goods::*field;
    bool choices;
};

std::span<const GoodsNumberField> goodsNumberFields();
std::span<const GoodsTextField> goodsTextFields();

inline constexpr std::string_view kGoodsColdKey = "ColdMilliSeconds";

// Stores a rolled value in the field of `key`, compared ignoring ASCII case;
// ColdMilliSeconds turns negatives into 0. False when no field has the key.
bool setGoodsNumberField(Goods& goods, std::string_view key, std::int32_t value);
bool setGoodsTextField(Goods& goods, std::string_view key, std::string value);
