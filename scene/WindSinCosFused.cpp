// Compiled for processors with fused multiply-adds (see scene/CMakeLists.txt); called only where the
// processor has them. Includes nothing but the intrinsics' headers: an inline function of another header
// compiled here could be the copy that the linker keeps for every other file.
#include "scene/WindSinCosLanes.h"

#include <immintrin.h>

namespace
{
struct SFused
{
    static __m128d MulAdd(__m128d a, __m128d b, __m128d c) { return _mm_fmadd_pd(a, b, c); }
    // c - a b, rounded once.
    static __m128d NegativeMulAdd(__m128d a, __m128d b, __m128d c) { return _mm_fnmadd_pd(a, b, c); }
};
} // namespace

void WindSinCosLanesFused(__m128 vecAngle, __m128& vecSin, __m128& vecCos)
{
    dvwind::SinCosLanes<SFused>(vecAngle, vecSin, vecCos);
}
