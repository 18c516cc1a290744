#pragma once
// Passes whose every path must round as the portable one does are built
// without fused multiply-adds: KLIB_NO_FP_CONTRACT before such a function.
// GCC takes that per function; clang only per file, so with clang including
// this header turns contraction off for the rest of the including file.

#if defined(__clang__)
#pragma clang fp contract(off)
#define KLIB_NO_FP_CONTRACT
#else
#define KLIB_NO_FP_CONTRACT __attribute__((optimize("fp-contract=off")))
#endif
