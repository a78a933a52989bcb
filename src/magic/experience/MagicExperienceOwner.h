#pragma once

#include <memory>

class Magic;

// Ties an effect to the magic list slot it was cast from, so that the
// experience its hits earn goes to exactly that slot's definition. A weak
// reference: an effect never keeps a forgotten slot's definition alive.
struct MagicExperienceOwner {
    // The effect was launched from a magic list slot.
    bool known = false;
    // The slot's own definition.
    std::weak_ptr<Magic> definition;
};
