#include "world/map/Map.h"

Map::Map()
{
    occupancy_.initialize();
    setPriority(kPriority);
}

Map::~Map()
{
    Map::freeResource();
}

void Map::freeResource()
{
    occupancy_.reset();
}
