/*
 * Turns the pack's point rules text into one record that ends up either complete or at its
 * defaults. The loader clears the caller's record, reads and parses the file, then lets readRules
 * fill a second record key by key, stopping at the first value it refuses. Whole numbers go
 * through parsePointValue, the same strict parser the attribute point file uses; the critical
 * chance ratio has its own parser because it may have a fraction.
 */
#include "AttributePointRules.h"

#include "AttributePoints.h"

#include "platform/files/reading/WholeFileRead.h"
#include "platform/ini/INIReader.h"

#include <charconv>
#include <cmath>
#include <string>

namespace {

constexpr std::string_view kRulesPath = "ini/other/Point.ini";
constexpr std::string_view kSection = "Init";

// The whole-number ratios, in the order they are checked.
struct RatioKey {
    std::string_view key;
    double AttributePointRules::*field;
};

constexpr RatioKey kWholeRatios[] = {
    {"LifeRatio", &AttributePointRules::lifeRatio},     {"ThewRatio", &AttributePointRules::thewRatio},
    {"ManaRatio", &AttributePointRules::manaRatio},     {"AttackRatio", &AttributePointRules::attackRatio},
    {"EvadeRatio", &AttributePointRules::evadeRatio},   {"DefendRatio", &AttributePointRules::defendRatio},
};

// The whole text as a finite, non-negative number in the classic locale,
// leading white space not skipped.
bool parseChanceRatio(const std::string& text, double& value)
{
    std::string_view number = text;
    // std::from_chars takes a minus sign but no plus, so one plus is removed first: "+0.5" gives
    // 0.5, "++1" fails.
    if (!number.empty() && number.front() == '+')
        number.remove_prefix(1);
    double result = 0.0;
    const auto parsed = std::from_chars(number.data(), number.data() + number.size(), result);
    // The parse must end at the end of the text, otherwise "1.5x" would pass as 1.5.
    if (number.empty() || parsed.ec != std::errc() || parsed.ptr != number.data() + number.size())
        return false;
    // std::from_chars also accepts "inf" and "nan", which must not become ratios.
    if (!std::isfinite(result) || result < 0.0)
        return false;
    value = result;
    return true;
}

bool readRules(const INIReader& document, AttributePointRules& rules)
{
    std::int32_t value = 0;
    if (!parsePointValue(document, kSection, "Enable", value) || value != 1)
        return false;
    if (!parsePointValue(document, kSection, "TotalRatio", rules.totalRatio))
        return false;
    for (const RatioKey& entry : kWholeRatios) {
        if (!parsePointValue(document, kSection, entry.key, value))
            return false;
        rules.*(entry.field) = value;
    }
    if (!parseChanceRatio(document.getString(kSection, "CritChanceRatio", "0"), rules.critChanceRatio))
        return false;
    if (!parsePointValue(document, kSection, "CritDamageRatio", value))
        return false;
    rules.critDamageRatio = value;
    rules.enabled = true;
    return true;
}

}  // namespace

double wholePointRatio(double ratio)
{
    return std::isfinite(ratio) ? std::trunc(ratio) : 0.0;
}

void loadAttributePointRules(AttributePointRules& rules)
{
    rules = AttributePointRules();
    FileBuffer buffer;
    std::int32_t size = 0;
    if (!File::readActivePackFileWithLimit(kRulesPath, buffer, size, kPointRulesFileLimit) || !buffer || size == 0)
        return;
    const INIReader document = INIReader::fromText(buffer.get());
    if (document.parseError() != 0)
        return;
    // readRules writes as it goes: a bad DefendRatio is found after totalRatio and five ratios are
    // already set. The separate record keeps such a half-filled state from the caller.
    AttributePointRules read;
    if (readRules(document, read))
        rules = read;
}
