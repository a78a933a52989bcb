#pragma once

#include <string>

// The script host of the world, as far as the characters use it so far:
// the host itself joins with the scripting subsystem.
class Script {
public:
    virtual ~Script() = default;

    // While a chunk runs and no error is pending, the text is raised as the
    // chunk's error once the current command returns. Without a running
    // host there is nothing to raise it in.
    virtual void setPendingError(const std::string& text) { (void)text; }
};
