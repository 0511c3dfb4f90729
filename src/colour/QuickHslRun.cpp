// The conversions of QuickHsl.h for eight pixels at a time: every lane takes
// exactly the steps of RGBToHSLQuick and HSLToRGBQuick (the same operations
// in the same order, so the same roundings), with selects in place of
// branches. A lane whose channel needs the original is converted by it
// afterwards. The lanes need AVX2 (four of them) or AVX-512 (eight): one
// instruction for each rounding to single and each truncation. The processor
// is asked at run time; without either the pixels go one by one through
// QuickHsl.h. The arithmetic
// is IEEE double and single either way (no fused multiply-adds: the build
// turns contraction off), so the results do not depend on the processor.

#include <immintrin.h>

#include <cmath>
#include <cstring>
#include <utility>

#include "colour/QuickHsl.h"

#if defined(__clang__)
#pragma clang diagnostic ignored "-Wpsabi"
#else
#pragma GCC diagnostic ignored "-Wpsabi"
// GCC 12's AVX-512 headers start some conversions from a deliberately
// undefined vector, which its own flow analysis then reports.
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif

namespace hv {

namespace {

#if defined(__clang__)
#pragma clang attribute push(__attribute__((target("avx2"))), apply_to = function)
#else
#pragma GCC push_options
#pragma GCC target("avx2")
#endif
namespace avx2 {
constexpr int Lanes = 4;
#define HV_LANES_SINGLE(X) VD(_mm256_cvtps_pd(_mm256_cvtpd_ps(__m256d(X))))
#define HV_LANES_TRUNC(X) VD(_mm256_round_pd(__m256d(X), _MM_FROUND_TO_ZERO | _MM_FROUND_NO_EXC))
#define HV_LANES_ADD_SINGLE(X, S) VD(_mm256_cvtps_pd(_mm256_cvtpd_ps(__m256d(X)) + (S)))
#include "colour/QuickHslRun.inc"
#undef HV_LANES_SINGLE
#undef HV_LANES_TRUNC
#undef HV_LANES_ADD_SINGLE
}  // namespace avx2
#if defined(__clang__)
#pragma clang attribute pop
#else
#pragma GCC pop_options
#endif

#if defined(__clang__)
#pragma clang attribute push(__attribute__((target("avx512f,avx512dq,avx512vl,avx512bw,avx2"))), apply_to = function)
#else
#pragma GCC push_options
#pragma GCC target("avx512f,avx512dq,avx512vl,avx512bw,avx2")
#endif
namespace avx512 {
constexpr int Lanes = 8;
#define HV_LANES_SINGLE(X) VD(_mm512_cvtps_pd(_mm512_cvtpd_ps(__m512d(X))))
#define HV_LANES_TRUNC(X) VD(_mm512_roundscale_pd(__m512d(X), _MM_FROUND_TO_ZERO | _MM_FROUND_NO_EXC))
#define HV_LANES_ADD_SINGLE(X, S) VD(_mm512_cvtps_pd(_mm512_cvtpd_ps(__m512d(X)) + (S)))
#include "colour/QuickHslRun.inc"
#undef HV_LANES_SINGLE
#undef HV_LANES_TRUNC
#undef HV_LANES_ADD_SINGLE
}  // namespace avx512
#if defined(__clang__)
#pragma clang attribute pop
#else
#pragma GCC pop_options
#endif

TLanes BestLanes() {
  __builtin_cpu_init();
  if (__builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512dq") && __builtin_cpu_supports("avx512vl") &&
      __builtin_cpu_supports("avx512bw"))
    return TLanes::Avx512;
  if (__builtin_cpu_supports("avx2")) return TLanes::Avx2;
  return TLanes::None;
}

}  // namespace

bool LanesSupported(TLanes Lanes) {
  static const TLanes Best = BestLanes();
  return Lanes == TLanes::None || Lanes == TLanes::Auto || (Lanes == TLanes::Avx2 && Best != TLanes::None) ||
         (Lanes == TLanes::Avx512 && Best == TLanes::Avx512);
}

namespace {

TLanes Chosen(TLanes Lanes) {
  static const TLanes Best = BestLanes();
  return Lanes == TLanes::Auto || !LanesSupported(Lanes) ? Best : Lanes;
}

}  // namespace

void ShiftHueRun(const TPixel24* In, TPixel24* Out, int Count, float HueShiftTurns, TLanes Lanes) {
  switch (Chosen(Lanes)) {
    case TLanes::Avx512: avx512::ConvertHueLanes<false>(In, Out, Count, HueShiftTurns); return;
    case TLanes::Avx2: avx2::ConvertHueLanes<false>(In, Out, Count, HueShiftTurns); return;
    default:
      for (int i = 0; i < Count; ++i) {
        THSLColor C = RGBToHSLQuick(In[i]);
        C.H = C.H + HueShiftTurns;
        Out[i] = HSLToRGBQuick(C);
      }
  }
}

void InvertHueRun(const TPixel24* In, TPixel24* Out, int Count, TLanes Lanes) {
  switch (Chosen(Lanes)) {
    case TLanes::Avx512: avx512::ConvertHueLanes<true>(In, Out, Count, 0.5f); return;
    case TLanes::Avx2: avx2::ConvertHueLanes<true>(In, Out, Count, 0.5f); return;
    default:
      for (int i = 0; i < Count; ++i) Out[i] = InvertHueQuick(In[i]);
  }
}

}  // namespace hv
