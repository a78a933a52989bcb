#pragma once

#include <cstdint>

class Goods;
class INIReader;

// The goods file format apart from where the bytes come from, so that the
// file readers and the fuzz harness share one reading and one writing.

// Goods files are small; anything bigger is refused, not cut.
inline constexpr std::int32_t kGoodsFileLimit = 1048576;

// Fills the item's fields and random attributes from the section "[Init]"
// of a parsed document. Only the fields are touched; `valid`, `fileName`
// and whatever the document lacks are left as they are, so callers clear
// the item first.
void readGoodsFields(const INIReader& document, Goods& goods);

// The document that saveToIni writes: every number, the texts that are not
// empty, no random attributes.
INIReader makeGoodsDocument(const Goods& goods);
