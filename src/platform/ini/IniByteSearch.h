#pragma once

#include <bit>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

// The searches of the INI line parser over bytes it reads where they lie.
// Most lines are a few dozen bytes long, so a search that needs one or two
// 16-byte steps beats a library call per line; long lines go 16 bytes a step
// too.

namespace ini_byte_search {

// The first LF or CR in [from, end), or `end`.
inline const char* findLineEnd(const char* from, const char* end)
{
    const char* p = from;
#if defined(__SSE2__)
    const __m128i lf = _mm_set1_epi8('\n');
    const __m128i cr = _mm_set1_epi8('\r');
    while (end - p >= 16) {
        const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
        const unsigned found =
            static_cast<unsigned>(_mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi8(bytes, lf), _mm_cmpeq_epi8(bytes, cr))));
        if (found != 0)
            return p + std::countr_zero(found);
        p += 16;
    }
#endif
    for (; p < end; ++p) {
        if (*p == '\n' || *p == '\r')
            return p;
    }
    return end;
}

// The first `byte` in [from, end), or `end`.
inline const char* findByte(const char* from, const char* end, char byte)
{
    const char* p = from;
#if defined(__SSE2__)
    const __m128i wanted = _mm_set1_epi8(byte);
    while (end - p >= 16) {
        const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
        const unsigned found = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(bytes, wanted)));
        if (found != 0)
            return p + std::countr_zero(found);
        p += 16;
    }
#endif
    for (; p < end; ++p) {
        if (*p == byte)
            return p;
    }
    return end;
}

#if defined(__SSE2__)
// The bits of the 16 bytes at `at` that are `a`, `b` or `c`, bit i for byte i.
inline unsigned matchAnyOfThree(const char* at, char a, char b, char c)
{
    const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
    const __m128i hits = _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(bytes, _mm_set1_epi8(a)),
                                                   _mm_cmpeq_epi8(bytes, _mm_set1_epi8(b))),
                                      _mm_cmpeq_epi8(bytes, _mm_set1_epi8(c)));
    return static_cast<unsigned>(_mm_movemask_epi8(hits));
}
#endif

// Calls `stopsAt(p)` at each byte p of [from, end) that is `a`, `b` or `c`,
// in order, and returns the first p it accepts, or `end`. Reads in 16-byte
// steps while they end at or before `readable` (at or after `end`), so that
// a short piece near more text costs one step instead of a byte at a time;
// the bytes past `end` are never looked at.
template <typename StopsAt>
inline const char* findFirstOfThree(const char* from, const char* end, const char* readable, char a, char b,
                                    char c, StopsAt stopsAt)
{
    const char* p = from;
#if defined(__SSE2__)
    while (p < end && readable - p >= 16) {
        unsigned found = matchAnyOfThree(p, a, b, c);
        if (end - p < 16)
            found &= (1u << (end - p)) - 1u;
        for (; found != 0; found &= found - 1) {
            const char* hit = p + std::countr_zero(found);
            if (stopsAt(hit))
                return hit;
        }
        p += 16;
    }
#endif
    for (; p < end; ++p) {
        const char byte = *p;
        if ((byte == a || byte == b || byte == c) && stopsAt(p))
            return p;
    }
    return end;
}

}  // namespace ini_byte_search
