#include "effects/Effect.h"

std::int32_t Effect::moveKind() const
{
    return 0;
}
