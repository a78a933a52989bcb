#include "effects/Effect.h"

std::int32_t Effect::moveKind() const
{
    return 0;
}

std::uint8_t Effect::lightLum() const
{
    return 0;
}

void Effect::draw(TileCoord, PointI, std::int32_t, PointF) {}
