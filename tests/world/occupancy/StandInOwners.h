#pragma once

#include <cstddef>
#include <memory>
#include <type_traits>

class NPC;
class Object;

namespace OccupancyTest {

// Until the character and object classes exist, the index's tests register
// stand-ins: shared pointers that own a small test object (so each has its
// own control block, which is what the index's ownership identity looks at)
// but point at an address the test chooses. Choosing the address makes
// "a new element at a destroyed one's address" deterministic. The index
// never dereferences these pointers.
struct StandInBody {
    int tag = 0;
};

inline char* standInArena()
{
    alignas(16) static char arena[16 * 1024];
    return arena;
}

// The i-th address of the arena, 16 bytes apart; characters and objects use
// separate halves.
template <class T>
std::shared_ptr<T> standInAt(std::size_t slot)
{
    const std::size_t half = std::is_same_v<T, NPC> ? 0 : 8 * 1024;
    T* address = reinterpret_cast<T*>(standInArena() + half + 16 * slot);
    return std::shared_ptr<T>(std::make_shared<StandInBody>(), address);
}

template <class T>
const T* addressAt(std::size_t slot)
{
    const std::size_t half = std::is_same_v<T, NPC> ? 0 : 8 * 1024;
    return reinterpret_cast<const T*>(standInArena() + half + 16 * slot);
}

}  // namespace OccupancyTest
