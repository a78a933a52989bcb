#pragma once

// The player's bag of goods. Only what other parts of the world already hand
// to it exists so far; the bag itself is built with the goods subsystem.

#include <cstdint>
#include <string>

class GoodsManager {
public:
    virtual ~GoodsManager();

    // Puts `count` pieces of the goods defined by `iniFile` into the bag;
    // true when they went in. Neutral (nothing added, false) until the bag
    // is built.
    virtual bool addGoods(const std::string& iniFile, std::int32_t count);
};
