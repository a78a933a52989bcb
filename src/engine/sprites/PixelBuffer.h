#pragma once

#include <cstdint>
#include <memory>
#include <vector>

// Growing a pixel buffer leaves the new words uninitialised instead of
// zeroing them: the sprite decoders write every pixel of a frame anyway, and
// zeroing first would double the memory traffic of decoding.
template <typename T>
class DefaultInitAllocator : public std::allocator<T> {
public:
    template <typename U>
    struct rebind {
        using other = DefaultInitAllocator<U>;
    };

    DefaultInitAllocator() noexcept = default;
    template <typename U>
    DefaultInitAllocator(const DefaultInitAllocator<U>&) noexcept
    {
    }

    template <typename U>
    void construct(U* place) noexcept(std::is_nothrow_default_constructible_v<U>)
    {
        ::new (static_cast<void*>(place)) U;
    }
    template <typename U, typename... Args>
    void construct(U* place, Args&&... args)
    {
        ::new (static_cast<void*>(place)) U(std::forward<Args>(args)...);
    }
};

// Raw ARGB8888 pixels: width x height words, alpha in the top byte, rows
// from the top.
using PixelBuffer = std::vector<std::uint32_t, DefaultInitAllocator<std::uint32_t>>;
