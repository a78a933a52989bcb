// The conditions that option texts of the choice commands carry in braces:
// cut out of the shown text and tested against the story variables. Pack
// text, so a small hand-written scanner; nothing here can fail, a malformed
// condition only reads variables that do not exist.
#include "script/api/choice/ChoiceOperations.h"

#include "script/queries/ScriptText.h"
#include "world/LiveWorld.h"
#include "world/global/Global.h"
#include "world/state/VariableList.h"

#include <array>
#include <cstdint>

// A named namespace: the library builds in unity batches, where file-local
// names must not meet.
namespace ChoiceConditionParts {

enum class Comparison { Equal, NotEqual, NotLess, NotGreater, Greater, Less };

struct Operator {
    std::string_view text;
    Comparison comparison;
};

// Searched in this order, the first one found splitting the condition: the
// two-byte forms before the one-byte ones, so "<>" is not read as "<".
constexpr std::array<Operator, 9> kOperators{{
    {"==", Comparison::Equal},
    {"!=", Comparison::NotEqual},
    {"<>", Comparison::NotEqual},
    {">=", Comparison::NotLess},
    {"<=", Comparison::NotGreater},
    {">>", Comparison::Greater},
    {"<<", Comparison::Less},
    {">", Comparison::Greater},
    {"<", Comparison::Less},
}};

bool compare(std::int32_t left, Comparison comparison, std::int32_t right)
{
    switch (comparison) {
    case Comparison::Equal:
        return left == right;
    case Comparison::NotEqual:
        return left != right;
    case Comparison::NotLess:
        return left >= right;
    case Comparison::NotGreater:
        return left <= right;
    case Comparison::Greater:
        return left > right;
    case Comparison::Less:
        return left < right;
    }
    return false;
}

// The text without its blocks, and the blocks' contents in order.
struct SplitOption {
    std::string shown;
    std::vector<std::string_view> conditions;
};

SplitOption splitOption(std::string_view text)
{
    SplitOption split;
    split.shown.reserve(text.size());
    std::size_t at = 0;
    while (at < text.size()) {
        if (text[at] == '{') {
            const std::size_t close = text.find('}', at + 1);
            if (close != std::string_view::npos) {
                split.conditions.push_back(text.substr(at + 1, close - at - 1));
                at = close + 1;
                continue;
            }
        }
        split.shown.push_back(text[at]);
        ++at;
    }
    return split;
}

}  // namespace ChoiceConditionParts

bool ChoiceOperations::choiceConditionHolds(LiveWorld& world, std::string_view condition)
{
    using namespace ChoiceConditionParts;
    const std::string_view trimmed = ScriptText::trimmedView(condition);
    if (trimmed.empty())
        return true;
    for (const Operator& op : kOperators) {
        const std::size_t at = trimmed.find(op.text);
        if (at == std::string_view::npos)
            continue;
        const std::int32_t left = ScriptText::resolveIntOperand(world, trimmed.substr(0, at));
        const std::int32_t right = ScriptText::resolveIntOperand(world, trimmed.substr(at + op.text.size()));
        return compare(left, op.comparison, right);
    }
    const VariableList* variables = world.variableList();
    return variables && variables->getInt(ScriptText::stripVariableSigil(trimmed)) != 0;
}

ChoiceOperations::ChoiceOptions ChoiceOperations::parseChoiceOptions(LiveWorld& world,
                                                              const std::vector<std::string>& optionTexts)
{
    ChoiceOptions parsed;
    parsed.texts.reserve(optionTexts.size());
    parsed.enabled.reserve(optionTexts.size());
    const Global* state = world.global();
    for (const std::string& text : optionTexts) {
        ChoiceConditionParts::SplitOption split = ChoiceConditionParts::splitOption(text);
        bool enabled = true;
        for (const std::string_view condition : split.conditions) {
            if (!choiceConditionHolds(world, condition)) {
                enabled = false;
                break;
            }
        }
        parsed.texts.push_back(state ? state->expandNameTokens(split.shown) : std::move(split.shown));
        parsed.enabled.push_back(enabled);
    }
    return parsed;
}
