#pragma once

#include <unistd.h>

// Owns one descriptor slot for the length of a scope: closes what the slot
// holds when the scope ends and leaves it at -1, so a slot that a function
// refilled or cleared on the way is still closed exactly once.
class SlotCloser {
public:
    explicit SlotCloser(int& slot) : slot_(slot) {}
    ~SlotCloser()
    {
        if (slot_ >= 0)
            ::close(slot_);
        slot_ = -1;
    }
    SlotCloser(const SlotCloser&) = delete;
    SlotCloser& operator=(const SlotCloser&) = delete;

private:
    int& slot_;
};
