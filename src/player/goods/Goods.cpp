/*
 * Works out what an item is worth and who may use it. The worth is a fixed cost or a sum over the
 * item's restores or bonuses; the buying and selling prices take a percentage of it, and a set
 * sell price stands in for half the worth.
 */
#include "Goods.h"

#include <algorithm>
#include <limits>

namespace {

constexpr std::int64_t kMaxPrice = std::numeric_limits<std::int32_t>::max();

std::int32_t clampPrice(std::int64_t price)
{
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(price, 0, kMaxPrice));
}

// What a shop asks or pays for `base` at `percent`: whole units only, so a
// price below one unit is nothing.
std::int32_t priceAtPercent(std::int64_t base, std::int32_t percent)
{
    if (percent <= 0)
        return 0;
    // Both factors start as 32-bit values, so the product fits in 64 bits. A base of 15 at 50
    // percent gives 750 and then 7, the fraction dropped.
    const std::int64_t scaled = base * percent;
    if (scaled < 100)
        return 0;
    return clampPrice(scaled / 100);
}

}  // namespace

Goods::~Goods() = default;

void Goods::clear()
{
    *this = Goods();
}

bool Goods::hasRandomAttributes() const
{
    return !randomNumberAttributes.empty() || !randomTextAttributes.empty();
}

bool Goods::hasExplicitSellPrice() const
{
    return explicitSellPrice > 0;
}

std::int32_t Goods::value() const
{
    if (cost > 0)
        return cost;
    const std::int64_t boost = effectType != 0 ? 2 : 1;
    // Thew counts double: life 50, thew 20 and mana 10 make 100, so 200, or 400 with an effect
    // type.
    if (kind == 0)
        return clampPrice((std::int64_t{life} + 2 * std::int64_t{thew} + mana) * 2 * boost);
    if (kind == 1 && noNeedToEquip <= 0) {
        const std::int64_t bonuses = std::int64_t{attack} + attack2 + attack3 + defend + defend2 + defend3;
        const std::int64_t total = 40 * std::int64_t{evade} + 20 * bonuses + 2 * std::int64_t{lifeMax} +
                                   3 * std::int64_t{thewMax} + 2 * std::int64_t{manaMax};
        return clampPrice(total * boost);
    }
    return 0;
}

std::int32_t Goods::buyPrice(std::int32_t percent) const
{
    return priceAtPercent(value(), percent);
}

std::int32_t Goods::sellPrice(std::int32_t percent) const
{
    // Halving rounds down before the percentage applies: a value of 25 gives 12, and at 50 percent
    // 6.
    const std::int64_t base = explicitSellPrice > 0 ? explicitSellPrice : value() / 2;
    return priceAtPercent(base, percent);
}

bool Goods::allowsUser(std::string_view candidate) const
{
    return users.empty() || std::find(users.begin(), users.end(), candidate) != users.end();
}

bool Goods::allowsAnyUser(const std::vector<std::string>& names) const
{
    if (users.empty())
        return true;
    // Blank candidates are skipped so that they cannot match a blank entry in the list.
    return std::any_of(names.begin(), names.end(), [&](const std::string& candidate) {
        return !candidate.empty() && std::find(users.begin(), users.end(), candidate) != users.end();
    });
}
