#pragma once

// Marks a vector loop's function to be compiled three times on x86-64: for
// AVX-512 (eight doubles wide), for AVX2 (four) and for the baseline, picked
// at load time by the CPU. The files using it are compiled without
// multiply-add contraction (src/CMakeLists.txt), so all versions round
// exactly alike.
#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#define WATER_VECTOR_CLONES __attribute__((target_clones("arch=x86-64-v4", "avx2", "default")))
#else
#define WATER_VECTOR_CLONES
#endif

// A loop whose estimates are bracketed (rounded apart from the library's
// by a few units at most, and redone where a bracket is unsure) may fuse
// their multiplies and adds where the processor can: a fused one rounds once
// where the two rounded twice, so no estimate strays further. Such a loop is
// written once over a Products type and compiled as the versions below; what
// it gives is the same in all of them, the brackets see to that.
struct WaterSeparateProducts {
    [[gnu::always_inline]] static double mulAdd(double a, double b, double c) { return a * b + c; }
};
struct WaterFusedProducts {
    // Outside a fused version's function the library's fma: the same value.
    [[gnu::always_inline]] static double mulAdd(double a, double b, double c) { return __builtin_fma(a, b, c); }
};

// Which version of such a loop to run: AVX-512, AVX2 with fused multiply-add,
// or the baseline with separate products.
enum class WaterVectorLevel { kBaseline, kFused, kWide };

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#define WATER_WIDE_VERSION __attribute__((target("arch=x86-64-v4")))
#define WATER_FUSED_VERSION __attribute__((target("avx2,fma")))
inline WaterVectorLevel waterVectorLevel()
{
    // x86-64-v4 is AVX2 and FMA (with the rest of v3, which comes with them)
    // and these five AVX-512 parts.
    static const bool fused = __builtin_cpu_supports("avx2") && __builtin_cpu_supports("fma");
    static const bool wide = fused && __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw") &&
                             __builtin_cpu_supports("avx512cd") && __builtin_cpu_supports("avx512dq") &&
                             __builtin_cpu_supports("avx512vl");
    static const WaterVectorLevel level = wide    ? WaterVectorLevel::kWide
                                          : fused ? WaterVectorLevel::kFused
                                                  : WaterVectorLevel::kBaseline;
    return level;
}
#else
#define WATER_WIDE_VERSION
#define WATER_FUSED_VERSION
inline WaterVectorLevel waterVectorLevel()
{
    return WaterVectorLevel::kBaseline;
}
#endif

// Runs Loop::run<Products>(args...) (an always-inline loop) in the version
// for this processor and returns what it returns.
namespace WaterVectorVersions {
template <class Loop, class... Args>
WATER_WIDE_VERSION auto wide(Args... args)
{
    return Loop::template run<WaterFusedProducts>(args...);
}
template <class Loop, class... Args>
WATER_FUSED_VERSION auto fused(Args... args)
{
    return Loop::template run<WaterFusedProducts>(args...);
}
template <class Loop, class... Args>
auto separate(Args... args)
{
    return Loop::template run<WaterSeparateProducts>(args...);
}
}  // namespace WaterVectorVersions

template <class Loop, class... Args>
auto runWaterVectorLoop(Args... args)
{
    switch (waterVectorLevel()) {
    case WaterVectorLevel::kWide:
        return WaterVectorVersions::wide<Loop>(args...);
    case WaterVectorLevel::kFused:
        return WaterVectorVersions::fused<Loop>(args...);
    case WaterVectorLevel::kBaseline:
        break;
    }
    return WaterVectorVersions::separate<Loop>(args...);
}
