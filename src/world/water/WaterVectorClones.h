#pragma once

// Marks a vector loop's function to be compiled twice on x86-64: for AVX2
// (four doubles wide) and for the baseline, picked at load time by the CPU.
// AVX2 brings no fused multiply-add, so both versions round exactly alike.
#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#define WATER_VECTOR_CLONES __attribute__((target_clones("avx2", "default")))
#else
#define WATER_VECTOR_CLONES
#endif
