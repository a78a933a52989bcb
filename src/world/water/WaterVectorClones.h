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
