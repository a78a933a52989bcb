#pragma once

#include "IniSections.h"

#include <algorithm>
#include <string_view>

// Sorts records of {head, position} into the order a section stores its
// keys: by the key's head, then by name; records of one key keep their
// positions' order, so the last of them is the one that counts.
template <typename Order, typename KeyAt>
void sortIntoKeyOrder(Order& order, KeyAt keyAt)
{
    using Record = typename Order::value_type;
    std::sort(order.begin(), order.end(), [&keyAt](const Record& a, const Record& b) {
        if (a.head != b.head)
            return a.head < b.head;
        const std::string_view x = keyAt(a.position);
        const std::string_view y = keyAt(b.position);
        if (x != y)
            return IniNameLess()(x, y);
        return a.position < b.position;
    });
}
