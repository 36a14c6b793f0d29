#pragma once
// Gram-Schmidt on the columns of a frame, inline for the loops that carry a frame from step to step in
// registers; OrlMatrix3::OrthoNormalize and OrlMatrix4::OrthoNormalize are these steps out of line, so
// both give the same bits.

#include <cmath>

#include <xmmintrin.h>

// A column scaled to length 1; a zero column stays zero.
inline void NormalizeFrameColumn(float& x, float& y, float& z)
{
    const float fLength = std::sqrt(x * x + y * y + z * z);
    if (fLength == 0.0f)
    {
        x = y = z = 0.0f;
        return;
    }
    x /= fLength;
    y /= fLength;
    z /= fLength;
}

// v minus its projection on the unit column u.
inline void RemoveFrameProjection(float& x, float& y, float& z, float ux, float uy, float uz)
{
    const float fProjection = x * ux + y * uy + z * uz;
    x -= fProjection * ux;
    y -= fProjection * uy;
    z -= fProjection * uz;
}

// Gram-Schmidt on the first three columns of a column-major block whose columns start nStride floats
// apart; only rows 0..2 are touched. The columns are worked on in locals, in the order of the textbook
// loop (each column less its projections on the ones before, in order, then scaled).
inline void OrthoNormalizeColumns(float* m, int nStride)
{
    float* pX = m;
    float* pY = m + nStride;
    float* pZ = m + 2 * nStride;
    float x0 = pX[0], x1 = pX[1], x2 = pX[2];
    float y0 = pY[0], y1 = pY[1], y2 = pY[2];
    float z0 = pZ[0], z1 = pZ[1], z2 = pZ[2];
    NormalizeFrameColumn(x0, x1, x2);
    RemoveFrameProjection(y0, y1, y2, x0, x1, x2);
    NormalizeFrameColumn(y0, y1, y2);
    RemoveFrameProjection(z0, z1, z2, x0, x1, x2);
    RemoveFrameProjection(z0, z1, z2, y0, y1, y2);
    NormalizeFrameColumn(z0, z1, z2);
    pX[0] = x0, pX[1] = x1, pX[2] = x2;
    pY[0] = y0, pY[1] = y1, pY[2] = y2;
    pZ[0] = z0, pZ[1] = z1, pZ[2] = z2;
}

// NormalizeFrameColumn in four lanes: the same square root and divisions, a zero length giving zeros.
inline void NormalizeFrameColumns4(__m128& x, __m128& y, __m128& z)
{
    const __m128 vLength =
        _mm_sqrt_ps(_mm_add_ps(_mm_add_ps(_mm_mul_ps(x, x), _mm_mul_ps(y, y)), _mm_mul_ps(z, z)));
    const __m128 vZero = _mm_cmpeq_ps(vLength, _mm_setzero_ps());
    x = _mm_andnot_ps(vZero, _mm_div_ps(x, vLength));
    y = _mm_andnot_ps(vZero, _mm_div_ps(y, vLength));
    z = _mm_andnot_ps(vZero, _mm_div_ps(z, vLength));
}

// RemoveFrameProjection in four lanes.
inline void RemoveFrameProjections4(__m128& x, __m128& y, __m128& z, __m128 ux, __m128 uy, __m128 uz)
{
    const __m128 vProjection =
        _mm_add_ps(_mm_add_ps(_mm_mul_ps(x, ux), _mm_mul_ps(y, uy)), _mm_mul_ps(z, uz));
    x = _mm_sub_ps(x, _mm_mul_ps(vProjection, ux));
    y = _mm_sub_ps(y, _mm_mul_ps(vProjection, uy));
    z = _mm_sub_ps(z, _mm_mul_ps(vProjection, uz));
}

// Four 3x3 column-major blocks side by side: v[i] takes entry i of block n in lane n (the first eight
// entries through two transposes, the last apart); StoreBlocks4 writes them back.
inline void LoadBlocks4(const float* const apfBlocks[4], __m128 v[9])
{
    for (int i = 0; i < 8; i += 4)
    {
        __m128 r0 = _mm_loadu_ps(apfBlocks[0] + i);
        __m128 r1 = _mm_loadu_ps(apfBlocks[1] + i);
        __m128 r2 = _mm_loadu_ps(apfBlocks[2] + i);
        __m128 r3 = _mm_loadu_ps(apfBlocks[3] + i);
        _MM_TRANSPOSE4_PS(r0, r1, r2, r3);
        v[i] = r0;
        v[i + 1] = r1;
        v[i + 2] = r2;
        v[i + 3] = r3;
    }
    v[8] = _mm_setr_ps(apfBlocks[0][8], apfBlocks[1][8], apfBlocks[2][8], apfBlocks[3][8]);
}

// LoadBlocks4's way back: block n takes lane n of every entry, the blocks written in their order.
inline void StoreBlocks4(const __m128 v[9], float* const apfBlocks[4])
{
    __m128 avRows[2][4];
    for (int i = 0; i < 8; i += 4)
    {
        __m128 r0 = v[i];
        __m128 r1 = v[i + 1];
        __m128 r2 = v[i + 2];
        __m128 r3 = v[i + 3];
        _MM_TRANSPOSE4_PS(r0, r1, r2, r3);
        avRows[i / 4][0] = r0;
        avRows[i / 4][1] = r1;
        avRows[i / 4][2] = r2;
        avRows[i / 4][3] = r3;
    }
    alignas(16) float afLast[4];
    _mm_store_ps(afLast, v[8]);
    for (int n = 0; n < 4; ++n)
    {
        _mm_storeu_ps(apfBlocks[n], avRows[0][n]);
        _mm_storeu_ps(apfBlocks[n] + 4, avRows[1][n]);
        apfBlocks[n][8] = afLast[n];
    }
}

// OrthoNormalizeColumns of four frames side by side: v[i] holds entry i (column-major) of each lane's
// frame; every lane gets the bits of OrthoNormalizeColumns on its own frame.
inline void OrthoNormalizeColumns4(__m128 v[9])
{
    NormalizeFrameColumns4(v[0], v[1], v[2]);
    RemoveFrameProjections4(v[3], v[4], v[5], v[0], v[1], v[2]);
    NormalizeFrameColumns4(v[3], v[4], v[5]);
    RemoveFrameProjections4(v[6], v[7], v[8], v[0], v[1], v[2]);
    RemoveFrameProjections4(v[6], v[7], v[8], v[3], v[4], v[5]);
    NormalizeFrameColumns4(v[6], v[7], v[8]);
}
