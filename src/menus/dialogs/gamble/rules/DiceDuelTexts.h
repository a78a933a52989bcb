#pragma once

#include <array>
#include <cstdint>
#include <string_view>

// The dice duel's talk lines: the taunts both sides say when a duel starts
// and whenever a raise is accepted, and the pieces of the lines said when
// the cups are opened.
namespace DiceDuelTexts {

inline constexpr std::array<std::string_view, 6> kTaunts = {
    "不要走，决战到天亮。",
    "谁掌控全局谁就能笑到最后。",
    "放人一马会给自己创造机会。",
    "别得意忘形，你很强，别人同样也很强，一山更比一山高。",
    "你们这是自寻死路!",
    "弱，便是你犯下的罪！",
};

// The taunt of a random index 0 .. kTaunts.size() - 1; empty outside that range.
std::string_view taunt(std::int32_t index);

// The opening words for a hand pattern (empty for no pattern or an unknown one).
std::string_view playerPatternText(std::int32_t pattern);
std::string_view opponentPatternText(std::int32_t pattern);

// The closing words for a round outcome (empty before any round).
std::string_view playerOutcomeText(std::int32_t outcome);
std::string_view opponentOutcomeText(std::int32_t outcome);

}  // namespace DiceDuelTexts
