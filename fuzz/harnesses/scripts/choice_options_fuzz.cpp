// The option texts of the choice commands, whose brace blocks carry the
// conditions that decide whether an option is offered. Whatever the bytes:
// one shown text and one flag per option; no complete block is left in a
// shown text; an option without blocks is offered and shown as written;
// the same texts give the same answer twice.
//
// Input: the option texts, separated by "\x00|".
// fuzz-links: veskara_game
#include "FuzzSupport.h"

#include "game/GameManager.h"
#include "script/api/choice/ChoiceOperations.h"
#include "world/state/VariableList.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace {

constexpr std::size_t kOptionInputLimit = 64 * 1024;

// A game with a few story variables, made once and kept for the run.
GameManager& choiceGame()
{
    static std::shared_ptr<GameManager>* made = [] {
        auto* built = new std::shared_ptr<GameManager>(std::make_shared<GameManager>(
            static_cast<ScriptLibraryProfile>(0), nullptr, GameManager::ChildFactories::defaults()));
        if (VariableList* variables = (*built)->variableList()) {
            variables->setInt("stage", 3);
            variables->setInt("gold", -7);
            variables->setInt("flag", 1);
        }
        return built;
    }();
    return **made;
}

bool holdsCompleteBlock(std::string_view text)
{
    const std::size_t open = text.find('{');
    return open != std::string_view::npos && text.find('}', open + 1) != std::string_view::npos;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size > kOptionInputLimit)
        return -1;
    GameManager& game = choiceGame();
    std::vector<std::string> options;
    for (const std::string_view piece : Fuzz::splitPieces(Fuzz::asText(data, size), std::string_view("\0|", 2), 16))
        options.emplace_back(piece);

    const ChoiceOperations::ChoiceOptions parsed = ChoiceOperations::parseChoiceOptions(game, options);
    FUZZ_REQUIRE(parsed.texts.size() == options.size());
    FUZZ_REQUIRE(parsed.enabled.size() == options.size());
    for (std::size_t i = 0; i < options.size(); ++i) {
        FUZZ_REQUIRE(!holdsCompleteBlock(parsed.texts[i]));
        const bool plain = !holdsCompleteBlock(options[i]) && options[i].find('#') == std::string::npos;
        if (plain) {
            FUZZ_REQUIRE(parsed.enabled[i]);
            FUZZ_REQUIRE(parsed.texts[i] == options[i]);
        }
    }
    const ChoiceOperations::ChoiceOptions again = ChoiceOperations::parseChoiceOptions(game, options);
    FUZZ_REQUIRE(again.texts == parsed.texts && again.enabled == parsed.enabled);
    return 0;
}
