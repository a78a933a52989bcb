#pragma once

#include <cstdint>
#include <vector>

// The picks of a multi-select question: the script asks for exactly `limit`
// options, the player picks and un-picks them in any order, and the list
// keeps the picking order because the script reads the answers in that
// order. Once confirmed the picks are final.
class ChoiceSelection {
public:
    // A new question: `limit` picks wanted (negative counts as 0, a
    // single-answer question), nothing picked, not confirmed.
    void reset(std::int32_t newLimit);
    // Whether a question with this many visible options can be asked.
    bool canOpen(std::int32_t visibleOptions) const;
    bool contains(std::int32_t optionIndex) const;
    // Un-picks a picked option (the others keep their order) or appends an
    // unpicked one while fewer than `limit` are picked; nothing for a
    // negative index or once confirmed.
    void toggle(std::int32_t optionIndex);
    bool isComplete() const;
    // Confirms a complete selection; false (and no change) otherwise.
    bool tryConfirm();
    void clear() { selected_.clear(); }

    const std::vector<std::int32_t>& selected() const { return selected_; }
    std::int32_t limit() const { return limit_; }
    bool isConfirmed() const { return confirmed_; }

private:
    std::int32_t limit_ = 0;
    bool confirmed_ = false;
    std::vector<std::int32_t> selected_;
};
