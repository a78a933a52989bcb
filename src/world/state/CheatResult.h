#pragma once

#include <string>

// What a cheat operation answers: whether it did something, and the text
// the player is shown for it (also when it refused).
struct CheatResult {
    bool ok = false;
    std::string message;
};
