#pragma once
// Separable blurs of floating-point RGB images, in place: every row first, then every column. Each pixel
// is three packed 32-bit floats (TPixel, a glm three-float vector); sums are kept in TAccum, the three-float
// or the three-double glm vector, and converted back to float when written. An image is given by the
// address of its first row, its width and height in pixels and its pitch (bytes from one row to the next,
// at least 12 × width); the blurs do not care whether the rows run top down or bottom up.
//
// - GaussianBlur convolves with a truncated, normalised Gaussian of σ = radius / 2 (GaussianKernel).
// - BoxBlur takes a moving average of an odd number of pixels centred on each pixel, a running sum with
//   one add and one subtract per pixel whatever its size.
// - BoxBlurGaussian approximates a Gaussian with five successive box blurs (BoxBlurSizesForGaussian), for
//   large radii where the Gaussian's cost per pixel grows with the radius.
//
// wrapX governs the row pass and wrapY the column pass: true makes the image periodic in that direction,
// false repeats the edge pixel. Wrapped reads see the values the pixels had before the pass.
//
// Contracts kept whatever the input: a null image, a side of 0 or less, a pitch below 12 × width or floats
// off their alignment are reported (one line a call) and left alone; a radius that is not a finite number
// of at least 0.00001, or a box size of 1 or less, leaves the image untouched; the half width of every
// window stays below both sides (the Gaussian's kernel is cut there, a larger box is narrowed to
// 2 × (min(width, height) − 1) + 1), so that no read leaves its row or column.
//
// Threading: each pass is an OpenMP loop over rows or groups of lines with the static schedule, on one
// thread for every 131,072 pixels of the image (at most the OpenMP thread count), so a small image runs
// without a parallel region; a row or column is read and written by one thread only, with that thread's
// own buffers (a copy of the row with its margins, the columns' ring windows, or a box group's line
// buffers), and the sums of every pixel are made in one order, so the result does not depend on the
// number of threads. No other state is shared.

#include "framework/OrlConsole.h"
#include "framework/OrlNumeric.h"

#include <glm/vec3.hpp>

#include <omp.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <type_traits>
#include <vector>

// The blocks of the Gaussian's sums are inlined into each vector width's loop, which the compiler builds
// for that width.
#if defined(__GNUC__) || defined(__clang__)
#define ORL_BLUR_INLINE __attribute__((always_inline)) inline
#else
#define ORL_BLUR_INLINE inline
#endif

namespace ImageBlurDetail
{
// Weights stop where the Gaussian's exponent falls below this (e^-10 of the centre weight).
constexpr double c_dLowestExponent = -10.0;
// Radii below this blur nothing.
constexpr float c_fSmallestRadius = 0.00001f;
// Box sizes are held below this so that the five-box sizes cannot overflow; any box this wide is
// narrowed to the image anyway.
constexpr int c_nLargestBoxSize = 1 << 29;
constexpr double c_dPi = 3.14159265358979323846;

inline bool ImageIsUsable(const char* pszCaller, const char* pBits, int nWidth, int nHeight, int nPitch)
{
    if (pBits == nullptr || nWidth <= 0 || nHeight <= 0 ||
        static_cast<long long>(nPitch) < 12LL * static_cast<long long>(nWidth) || nPitch % 4 != 0 ||
        reinterpret_cast<std::uintptr_t>(pBits) % alignof(float) != 0)
    {
        OrlError(" %s - cannot blur an image of %d x %d pixels with a pitch of %d bytes%s\n", pszCaller,
                 nWidth, nHeight, nPitch, pBits == nullptr ? " and no pixels" : "");
        return false;
    }
    return true;
}

// Columns are blurred in groups of this many adjacent ones, each step down the image reading one
// contiguous stretch of a row instead of one pixel a row apart.
constexpr int c_nColumnGroup = 32;
// The floats of a pixel; the passes blur each channel of a line group on its own.
constexpr int c_nChannels = 3;

// The passes run on one thread for each c_nPixelsPerThread pixels of the image, at most on every OpenMP
// thread: below that a parallel region costs more than it saves (a 256 x 256 image is one thread's work).
constexpr long long c_nPixelsPerThread = 131072;

inline int PassThreads(int nWidth, int nHeight)
{
    const long long nWanted =
        std::max(1LL, static_cast<long long>(nWidth) * static_cast<long long>(nHeight) / c_nPixelsPerThread);
    return static_cast<int>(std::min<long long>(nWanted, omp_get_max_threads()));
}

// The Gaussian's sums are made a block of nBlock adjacent floats at a time, the block's sums held in
// registers while every tap is added, so that each tap costs one read of its values and no reads or
// writes of sums; nBlock is what the vector registers hold in enough independent sums to hide the
// adds' latency.
//
// nCount adjacent outputs, at most nBlock (the count is nFixed when known when compiling, else 0):
// pOut[i] = Σ pSource[t × nTapStride + i] × pWeights[t], summed from zero in the order t = 0 … nTaps − 1.
template <typename TScalar, int nBlock, int nFixed>
ORL_BLUR_INLINE void WeighTapBlock(const TScalar* pWeights, int nTaps, const float* pSource,
                                   std::ptrdiff_t nTapStride, int nCount, float* pOut)
{
    const int nFloats = nFixed > 0 ? nFixed : nCount;
    TScalar aSums[nBlock];
#pragma omp simd
    for (int i = 0; i < nBlock; ++i)
    {
        aSums[i] = TScalar(0);
    }
    for (int t = 0; t < nTaps; ++t)
    {
        const TScalar fWeight = pWeights[t];
        const float* pTap = pSource + nTapStride * t;
#pragma omp simd
        for (int i = 0; i < nFloats; ++i)
        {
            aSums[i] += static_cast<TScalar>(pTap[i]) * fWeight;
        }
    }
    for (int i = 0; i < nFloats; ++i)
    {
        pOut[i] = static_cast<float>(aSums[i]);
    }
}

// The weighted sums of nCount adjacent outputs, as WeighTapBlock makes them, a block at a time.
template <typename TScalar, int nBlock>
ORL_BLUR_INLINE void WeighTapsInBlocks(const TScalar* pWeights, int nTaps, const float* pSource,
                                       std::ptrdiff_t nTapStride, int nCount, float* pOut)
{
    int i = 0;
    for (; i + nBlock <= nCount; i += nBlock)
    {
        WeighTapBlock<TScalar, nBlock, nBlock>(pWeights, nTaps, pSource + i, nTapStride, nBlock, pOut + i);
    }
    if (i < nCount)
    {
        WeighTapBlock<TScalar, nBlock, 0>(pWeights, nTaps, pSource + i, nTapStride, nCount - i, pOut + i);
    }
}
#undef ORL_BLUR_INLINE

#if defined(__GNUC__) && defined(__x86_64__)
// The same sums with the 256-bit vectors of AVX2 where the processor has them: the products and sums are
// the same IEEE operations in the same order (no fused multiply-add), so the bytes do not change.
template <typename TScalar>
__attribute__((target("avx2"), noinline)) void WeighTapsWide(const TScalar* pWeights, int nTaps,
                                                             const float* pSource, std::ptrdiff_t nTapStride,
                                                             int nCount, float* pOut)
{
    WeighTapsInBlocks<TScalar, 32>(pWeights, nTaps, pSource, nTapStride, nCount, pOut);
}

inline bool HasWideVectors()
{
    return __builtin_cpu_supports("avx2");
}
#else
inline bool HasWideVectors()
{
    return false;
}
#endif

// The weighted sums of nCount adjacent outputs (see WeighTapBlock), with the wide vectors when bWide.
template <typename TScalar>
inline void WeighTaps(bool bWide, const TScalar* pWeights, int nTaps, const float* pSource,
                      std::ptrdiff_t nTapStride, int nCount, float* pOut)
{
#if defined(__GNUC__) && defined(__x86_64__)
    if (bWide)
    {
        WeighTapsWide(pWeights, nTaps, pSource, nTapStride, nCount, pOut);
        return;
    }
#endif
    static_cast<void>(bWide);
    WeighTapsInBlocks<TScalar, 16>(pWeights, nTaps, pSource, nTapStride, nCount, pOut);
}

// A group of adjacent columns of nLength pixels each, as m_nChannels independent
// float channels: channel c of position p is the float at m_pFirst + p × m_nStep + 4c.
struct SLines
{
    char* m_pFirst;
    std::ptrdiff_t m_nStep;
    int m_nLength;
    int m_nChannels;

    float* At(int nPosition) const
    {
        return reinterpret_cast<float*>(m_pFirst + m_nStep * static_cast<std::ptrdiff_t>(nPosition));
    }
};

// The windows of a group of columns: each channel's last nTaps source values in a ring of nTaps + 2 slots
// (every slot held twice, so that a window is one unbroken run of slots), plus the pre-pass values of
// the first nHalf + 1 positions, which wrapped reads at the far end need after the pass has overwritten
// them, and of the last position.
class CLineWindows
{
public:
    CLineWindows(int nTaps, int nHalf, int nMostChannels)
        : m_nTaps(nTaps), m_nHalf(nHalf), m_nSlots(nTaps + 2), m_nMostChannels(nMostChannels),
          m_vRing(static_cast<std::size_t>(2 * m_nSlots) * static_cast<std::size_t>(nMostChannels)),
          m_vHead(static_cast<std::size_t>(nHalf + 1) * static_cast<std::size_t>(nMostChannels)),
          m_vLast(static_cast<std::size_t>(nMostChannels))
    {
    }

    // Fills the windows for output position 0: source positions −h … n − 1 − h.
    void Start(const SLines& sLines, bool bWrap)
    {
        m_sLines = sLines;
        m_bWrap = bWrap;
        const std::size_t nBytes = static_cast<std::size_t>(sLines.m_nChannels) * sizeof(float);
        for (int i = 0; i <= m_nHalf; ++i)
        {
            std::memcpy(&m_vHead[Index(i)], sLines.At(i), nBytes);
        }
        std::memcpy(m_vLast.data(), sLines.At(sLines.m_nLength - 1), nBytes);
        m_nStart = 0;
        for (int t = 0; t < m_nTaps; ++t)
        {
            Put<0>(t, t - m_nHalf);
        }
    }

    // The windows: value t of channel c (the source value at x − h + t) is Window()[t × Stride() + c].
    const float* Window() const { return &m_vRing[Index(m_nStart)]; }
    int Stride() const { return m_nMostChannels; }

    // Moves every window on by one, for output position x + 1: the value at x − h leaves, the one at
    // x + h + 1 enters. nFixed is the line group's channel count when known when compiling, else 0.
    template <int nFixed>
    void Advance(int nX)
    {
        int nSlot = m_nStart + m_nTaps;
        if (nSlot >= m_nSlots)
        {
            nSlot -= m_nSlots;
        }
        Put<nFixed>(nSlot, nX + m_nHalf + 1);
        if (++m_nStart == m_nSlots)
        {
            m_nStart = 0;
        }
    }

private:
    std::size_t Index(int nSlot) const
    {
        return static_cast<std::size_t>(nSlot) * static_cast<std::size_t>(m_nMostChannels);
    }

    // Every channel's pre-pass value at a position of the line, wrapped or clamped, into a slot and its
    // twin. Positions past the output position still hold their pre-pass values; the head copy serves
    // the positions already written.
    template <int nFixed>
    void Put(int nSlot, int nPosition)
    {
        const int nLength = m_sLines.m_nLength;
        const float* pSource;
        if (nPosition > m_nHalf && nPosition < nLength)
        {
            pSource = m_sLines.At(nPosition);
        }
        else if (nPosition < 0)
        {
            pSource = m_bWrap ? m_sLines.At(nLength + nPosition) : &m_vHead[0];
        }
        else if (nPosition < nLength)
        {
            pSource = &m_vHead[Index(nPosition)];
        }
        else
        {
            pSource = m_bWrap ? &m_vHead[Index(nPosition - nLength)] : m_vLast.data();
        }
        const int nChannels = nFixed > 0 ? nFixed : m_sLines.m_nChannels;
        float* pSlot = &m_vRing[Index(nSlot)];
        float* pTwin = &m_vRing[Index(nSlot + m_nSlots)];
#pragma omp simd
        for (int c = 0; c < nChannels; ++c)
        {
            pSlot[c] = pSource[c];
            pTwin[c] = pSource[c];
        }
    }

    int m_nTaps;
    int m_nHalf;
    int m_nSlots;
    int m_nMostChannels;
    std::vector<float> m_vRing;
    std::vector<float> m_vHead;
    std::vector<float> m_vLast;
    SLines m_sLines{nullptr, 0, 0, 0};
    bool m_bWrap = false;
    int m_nStart = 0;
};

// Runs fnLines over every group of adjacent columns of the image on the OpenMP workers, each thread with
// its own windows of nTaps values and half width nHalf. fnLines is also given the group's channel count
// as a compile-time constant (0 for the narrower last group).
template <typename TLines>
void ForEachColumnGroup(char* pBits, int nWidth, int nHeight, int nPitch, int nTaps, int nHalf,
                        const TLines& fnLines)
{
    constexpr std::ptrdiff_t c_nPixelBytes = c_nChannels * static_cast<std::ptrdiff_t>(sizeof(float));
    const int nGroups = (nWidth + c_nColumnGroup - 1) / c_nColumnGroup;
    const int nThreads = PassThreads(nWidth, nHeight);
#pragma omp parallel num_threads(nThreads) if (nThreads > 1)
    {
        CLineWindows cWindows(nTaps, nHalf, c_nChannels * c_nColumnGroup);
#pragma omp for schedule(static)
        for (int nGroup = 0; nGroup < nGroups; ++nGroup)
        {
            const int nFirst = nGroup * c_nColumnGroup;
            const int nColumns = std::min(c_nColumnGroup, nWidth - nFirst);
            const SLines sLines{pBits + c_nPixelBytes * nFirst, nPitch, nHeight, c_nChannels * nColumns};
            if (nColumns == c_nColumnGroup)
            {
                fnLines(sLines, cWindows, std::integral_constant<int, c_nChannels * c_nColumnGroup>());
            }
            else
            {
                fnLines(sLines, cWindows, std::integral_constant<int, 0>());
            }
        }
    }
}

// The row pass works on a copy of each row's pre-pass values with its h wrapped or clamped values on
// either side (the thread's own line buffer), which keeps the loops over a row's floats unbroken; the
// sums are the same as through the windows, in the same order.
class CRowBuffer
{
public:
    CRowBuffer(int nWidth, int nHalf)
        : m_nWidth(nWidth), m_nHalf(nHalf),
          m_vFloats(static_cast<std::size_t>(c_nChannels) * static_cast<std::size_t>(nWidth + 2 * nHalf))
    {
    }

    // Copies the row; value i of the copy is the row's float at i − 3h, wrapped or clamped.
    const float* Fill(const float* pRow, bool bWrap)
    {
        float* pCopy = m_vFloats.data();
        const std::size_t nRowBytes =
            static_cast<std::size_t>(c_nChannels) * static_cast<std::size_t>(m_nWidth) * sizeof(float);
        std::memcpy(pCopy + c_nChannels * m_nHalf, pRow, nRowBytes);
        for (int i = 0; i < m_nHalf; ++i)
        {
            const int nBefore = bWrap ? m_nWidth - m_nHalf + i : 0;
            const int nAfter = bWrap ? i : m_nWidth - 1;
            for (int c = 0; c < c_nChannels; ++c)
            {
                pCopy[c_nChannels * i + c] = pRow[c_nChannels * nBefore + c];
                pCopy[c_nChannels * (m_nHalf + m_nWidth + i) + c] = pRow[c_nChannels * nAfter + c];
            }
        }
        return pCopy;
    }

private:
    int m_nWidth;
    int m_nHalf;
    std::vector<float> m_vFloats;
};

template <typename TScalar>
void GaussianRows(const std::vector<TScalar>& vWeights, char* pBits, int nWidth, int nHeight, int nPitch,
                  bool bWrap)
{
    const int nTaps = static_cast<int>(vWeights.size());
    const int nHalf = nTaps / 2;
    const int nFloats = c_nChannels * nWidth;
    const bool bWide = HasWideVectors();
    const int nThreads = PassThreads(nWidth, nHeight);
#pragma omp parallel num_threads(nThreads) if (nThreads > 1)
    {
        CRowBuffer cBuffer(nWidth, nHalf);
#pragma omp for schedule(static)
        for (int y = 0; y < nHeight; ++y)
        {
            float* pRow = reinterpret_cast<float*>(pBits + static_cast<std::ptrdiff_t>(nPitch) * y);
            const float* pCopy = cBuffer.Fill(pRow, bWrap);
            WeighTaps(bWide, vWeights.data(), nTaps, pCopy, c_nChannels, nFloats, pRow);
        }
    }
}

template <typename TScalar>
void GaussianPass(const std::vector<float>& vKernel, char* pBits, int nWidth, int nHeight, int nPitch,
                  bool bRows, bool bWrap)
{
    const int nTaps = static_cast<int>(vKernel.size());
    const int nHalf = nTaps / 2;
    const std::vector<TScalar> vWeights(vKernel.begin(), vKernel.end());
    if (bRows)
    {
        GaussianRows(vWeights, pBits, nWidth, nHeight, nPitch, bWrap);
        return;
    }
    const bool bWide = HasWideVectors();
    ForEachColumnGroup(pBits, nWidth, nHeight, nPitch, nTaps, nHalf,
                       [&](const SLines& sLines, CLineWindows& cWindows, auto cFixed)
                       {
                           cWindows.Start(sLines, bWrap);
                           const int nStride = cWindows.Stride();
                           constexpr int c_nFixed = decltype(cFixed)::value;
                           const int nChannels = c_nFixed > 0 ? c_nFixed : sLines.m_nChannels;
                           for (int x = 0; x < sLines.m_nLength; ++x)
                           {
                               WeighTaps(bWide, vWeights.data(), nTaps, cWindows.Window(), nStride, nChannels,
                                         sLines.At(x));
                               if (x + 1 < sLines.m_nLength)
                               {
                                   cWindows.template Advance<c_nFixed>(x);
                               }
                           }
                       });
}

// The box passes take lines in groups: c_nBoxGroup adjacent columns, or c_nBoxGroup adjacent rows, are
// copied into a thread's own line buffer with their channels side by side (lane l of position p is float
// l of the buffer's row p), so that each running sum moves on over a short unbroken run of floats, all
// lanes at once, instead of one channel at a time or one pixel a row apart.
constexpr int c_nBoxGroup = 16;
constexpr int c_nBoxLanes = c_nChannels * c_nBoxGroup;

// A thread's buffers for one group of lines of nLength positions: two buffers of nLength + 2 × nMargin
// positions of up to nMostLanes floats, the pass reading one (with its margins filled by wrapping or
// clamping) and writing the other, and the running sums.
template <typename TScalar>
class CBoxLines
{
public:
    CBoxLines(int nLength, int nMargin, int nMostLanes)
        : m_nLength(nLength), m_nMargin(nMargin),
          m_vFirst(static_cast<std::size_t>(nLength + 2 * nMargin) * static_cast<std::size_t>(nMostLanes)),
          m_vSecond(m_vFirst.size()), m_vSums(static_cast<std::size_t>(nMostLanes))
    {
    }

    // Position 0 of the lines as they are now: lane l of position p is Lines(nLanes)[p × nLanes + l]. The
    // lines are copied in here before the boxes and read from here after them.
    float* Lines(int nLanes) { return m_pCurrent + static_cast<std::ptrdiff_t>(m_nMargin) * nLanes; }

    // Blurs every lane with a box of 2 × nHalf + 1 positions (nHalf at most the margin and below the
    // length). The sums of each lane are made in the order of the plain running sum: the first window
    // from its first position to its last, then per position one add of the value that enters and one
    // subtract of the value that leaves. nFixed is the lane count when known when compiling, else 0.
    template <int nFixed>
    void Box(int nHalf, int nLaneCount, bool bWrap)
    {
        const int nLanes = nFixed > 0 ? nFixed : nLaneCount;
        const std::ptrdiff_t nStep = nLanes;
        const int nLength = m_nLength;
        float* pIn = Lines(nLanes);
        float* pOut = (m_pCurrent == m_vFirst.data() ? m_vSecond.data() : m_vFirst.data()) +
                      static_cast<std::ptrdiff_t>(m_nMargin) * nLanes;
        const std::size_t nBytes = static_cast<std::size_t>(nLanes) * sizeof(float);
        for (int i = 1; i <= nHalf; ++i)
        {
            std::memcpy(pIn - i * nStep, pIn + (bWrap ? nLength - i : 0) * nStep, nBytes);
            std::memcpy(pIn + (nLength - 1 + i) * nStep, pIn + (bWrap ? i - 1 : nLength - 1) * nStep, nBytes);
        }
        TScalar* pSums = m_vSums.data();
        for (int l = 0; l < nLanes; ++l)
        {
            pSums[l] = TScalar(0);
        }
        for (int t = -nHalf; t <= nHalf; ++t)
        {
            const float* pValue = pIn + t * nStep;
#pragma omp simd
            for (int l = 0; l < nLanes; ++l)
            {
                pSums[l] += static_cast<TScalar>(pValue[l]);
            }
        }
        const TScalar fScale = static_cast<TScalar>(1.0f / static_cast<float>(2 * nHalf + 1));
        for (int x = 0; x + 1 < nLength; ++x)
        {
            float* pTo = pOut + x * nStep;
            const float* pEntering = pIn + (x + nHalf + 1) * nStep;
            const float* pLeaving = pIn + (x - nHalf) * nStep;
#pragma omp simd
            for (int l = 0; l < nLanes; ++l)
            {
                pTo[l] = static_cast<float>(pSums[l] * fScale);
                pSums[l] += static_cast<TScalar>(pEntering[l]);
                pSums[l] -= static_cast<TScalar>(pLeaving[l]);
            }
        }
        float* pLast = pOut + (nLength - 1) * nStep;
#pragma omp simd
        for (int l = 0; l < nLanes; ++l)
        {
            pLast[l] = static_cast<float>(pSums[l] * fScale);
        }
        m_pCurrent = pOut - static_cast<std::ptrdiff_t>(m_nMargin) * nLanes;
    }

private:
    int m_nLength;
    int m_nMargin;
    std::vector<float> m_vFirst;
    std::vector<float> m_vSecond;
    std::vector<TScalar> m_vSums;
    float* m_pCurrent = m_vFirst.data();
};

// Every box of vHalves in turn over the lines of every group on the OpenMP workers, each thread with its
// own buffers: fnCopy(nGroup, nLanes, pLines, bIn) copies a group's lines into the buffer (bIn) or back
// out of it.
template <typename TScalar, typename TCopy>
void BoxLineGroups(const std::vector<int>& vHalves, int nLength, int nLines, bool bWrap, const TCopy& fnCopy)
{
    const int nMargin = *std::max_element(vHalves.begin(), vHalves.end());
    const int nGroups = (nLines + c_nBoxGroup - 1) / c_nBoxGroup;
    const int nThreads = PassThreads(nLength, nLines);
#pragma omp parallel num_threads(nThreads) if (nThreads > 1)
    {
        CBoxLines<TScalar> cLines(nLength, nMargin, c_nBoxLanes);
#pragma omp for schedule(static)
        for (int nGroup = 0; nGroup < nGroups; ++nGroup)
        {
            const int nLanes = c_nChannels * std::min(c_nBoxGroup, nLines - nGroup * c_nBoxGroup);
            fnCopy(nGroup, nLanes, cLines.Lines(nLanes), true);
            for (const int nHalf : vHalves)
            {
                if (nLanes == c_nBoxLanes)
                {
                    cLines.template Box<c_nBoxLanes>(nHalf, nLanes, bWrap);
                }
                else
                {
                    cLines.template Box<0>(nHalf, nLanes, bWrap);
                }
            }
            fnCopy(nGroup, nLanes, cLines.Lines(nLanes), false);
        }
    }
}

// The boxes of half widths vHalves (each at least 1 and below both sides), every one along the rows with
// wrapX, then every one along the columns with wrapY. A box along the rows and one along the columns
// commute, so this is the boxes' blurs one after the other, up to the rounding of the floats between.
template <typename TScalar>
void BoxPasses(const std::vector<int>& vHalves, char* pBits, int nWidth, int nHeight, int nPitch, bool bWrapX,
               bool bWrapY)
{
    auto fnRow = [=](int y)
    { return reinterpret_cast<float*>(pBits + static_cast<std::ptrdiff_t>(nPitch) * y); };
    BoxLineGroups<TScalar>(vHalves, nWidth, nHeight, bWrapX,
                           [&](int nGroup, int nLanes, float* pLines, bool bIn)
                           {
                               // Row r of the group is lanes 3r … 3r + 2 of the buffer.
                               for (int r = 0; r < nLanes / c_nChannels; ++r)
                               {
                                   float* pRow = fnRow(nGroup * c_nBoxGroup + r);
                                   float* pLane = pLines + c_nChannels * r;
                                   for (int x = 0; x < nWidth; ++x)
                                   {
                                       float* pPixel = pRow + c_nChannels * x;
                                       float* pSlot = pLane + static_cast<std::ptrdiff_t>(nLanes) * x;
                                       const float* pFrom = bIn ? pPixel : pSlot;
                                       float* pTo = bIn ? pSlot : pPixel;
                                       for (int c = 0; c < c_nChannels; ++c)
                                       {
                                           pTo[c] = pFrom[c];
                                       }
                                   }
                               }
                           });
    BoxLineGroups<TScalar>(vHalves, nHeight, nWidth, bWrapY,
                           [&](int nGroup, int nLanes, float* pLines, bool bIn)
                           {
                               // Position y of the buffer is the group's stretch of row y.
                               const std::size_t nBytes = static_cast<std::size_t>(nLanes) * sizeof(float);
                               for (int y = 0; y < nHeight; ++y)
                               {
                                   float* pStretch = fnRow(y) + c_nBoxLanes * nGroup;
                                   float* pSlot = pLines + static_cast<std::ptrdiff_t>(nLanes) * y;
                                   std::memcpy(bIn ? pSlot : pStretch, bIn ? pStretch : pSlot, nBytes);
                               }
                           });
}
} // namespace ImageBlurDetail

// The Gaussian's kernel for a radius on an image of the given sides: 2m − 1 weights symmetric about the
// centre m − 1, adding up to 1, where m counts the weights exp(−i² / 2σ²) / √(2πσ²) (σ = radius / 2) from
// i = 0 until the exponent falls below −10, and at most min(width, height). Empty for a radius that blurs
// nothing (not finite, or below 0.00001) and for an empty image.
inline std::vector<float> GaussianKernel(float fRadius, int nWidth, int nHeight)
{
    if (!std::isfinite(fRadius) || !(fRadius >= ImageBlurDetail::c_fSmallestRadius) || nWidth <= 0 ||
        nHeight <= 0)
    {
        return {};
    }
    const double dSigma = static_cast<double>(fRadius) / 2.0;
    const double dTwoSigmaSquared = 2.0 * dSigma * dSigma;
    const double dScale = 1.0 / std::sqrt(ImageBlurDetail::c_dPi * dTwoSigmaSquared);
    const int nMost = std::min(nWidth, nHeight);
    std::vector<double> vHalf;
    for (int i = 0; i < nMost; ++i)
    {
        const double dExponent = -static_cast<double>(i) * static_cast<double>(i) / dTwoSigmaSquared;
        if (dExponent < ImageBlurDetail::c_dLowestExponent)
        {
            break;
        }
        vHalf.push_back(std::exp(dExponent) * dScale);
    }
    double dTotal = vHalf[0];
    for (std::size_t i = 1; i < vHalf.size(); ++i)
    {
        dTotal += 2.0 * vHalf[i];
    }
    const int nHalf = static_cast<int>(vHalf.size()) - 1;
    std::vector<float> vKernel(static_cast<std::size_t>(2 * nHalf + 1));
    for (int i = 0; i <= nHalf; ++i)
    {
        const float fWeight = static_cast<float>(vHalf[static_cast<std::size_t>(i)] / dTotal);
        vKernel[static_cast<std::size_t>(nHalf - i)] = fWeight;
        vKernel[static_cast<std::size_t>(nHalf + i)] = fWeight;
    }
    return vKernel;
}

// The sizes of the five box blurs that approximate the Gaussian of a radius (σ = radius / 2): the odd
// size wl just below √(12σ² / 5 + 1) for the first k boxes and wl + 2 for the rest, k chosen so that the
// variances add up to σ². A radius that blurs nothing gives sizes of 1 (no blur).
inline std::array<int, 5> BoxBlurSizesForGaussian(float fRadius)
{
    std::array<int, 5> aSizes{1, 1, 1, 1, 1};
    if (!std::isfinite(fRadius) || !(fRadius >= ImageBlurDetail::c_fSmallestRadius))
    {
        return aSizes;
    }
    const double dSigma = static_cast<double>(fRadius) / 2.0;
    const double dVariance12 = 12.0 * dSigma * dSigma;
    int nLower =
        std::min(OrlTruncateToInt(std::sqrt(dVariance12 / 5.0 + 1.0)), ImageBlurDetail::c_nLargestBoxSize);
    if (nLower % 2 == 0)
    {
        --nLower;
    }
    const int nUpper = nLower + 2;
    const double dLower = static_cast<double>(nLower);
    const int nLowerCount = OrlTruncateToInt(
        (dVariance12 - 5.0 * dLower * dLower - 20.0 * dLower - 15.0) / (-4.0 * dLower - 4.0) + 0.5);
    for (int i = 0; i < 5; ++i)
    {
        aSizes[static_cast<std::size_t>(i)] = i < nLowerCount ? nLower : nUpper;
    }
    return aSizes;
}

// Blurs the image in place with the Gaussian of the radius: the row pass with wrapX, then the column
// pass with wrapY. See the header's contracts for what it refuses.
template <typename TPixel, typename TAccum>
void GaussianBlur(float fRadius, char* pBits, int nWidth, int nHeight, int nPitch, bool bWrapX, bool bWrapY)
{
    static_assert(sizeof(TPixel) == ImageBlurDetail::c_nChannels * sizeof(float),
                  "three packed floats a pixel");
    if (!std::isfinite(fRadius) || !(fRadius >= ImageBlurDetail::c_fSmallestRadius))
    {
        return;
    }
    if (!ImageBlurDetail::ImageIsUsable("GaussianBlur", pBits, nWidth, nHeight, nPitch))
    {
        return;
    }
    const std::vector<float> vKernel = GaussianKernel(fRadius, nWidth, nHeight);
    if (vKernel.size() <= 1)
    {
        return;
    }
    ImageBlurDetail::GaussianPass<typename TAccum::value_type>(vKernel, pBits, nWidth, nHeight, nPitch, true,
                                                               bWrapX);
    ImageBlurDetail::GaussianPass<typename TAccum::value_type>(vKernel, pBits, nWidth, nHeight, nPitch, false,
                                                               bWrapY);
}

namespace ImageBlurDetail
{
// The boxes of the given sizes along the rows, then along the columns: see BoxBlur.
template <typename TPixel, typename TAccum, std::size_t nCount>
void BoxBlurs(const char* pszCaller, const std::array<int, nCount>& aSizes, char* pBits, int nWidth,
              int nHeight, int nPitch, bool bWrapX, bool bWrapY)
{
    static_assert(sizeof(TPixel) == c_nChannels * sizeof(float), "three packed floats a pixel");
    if (std::all_of(aSizes.begin(), aSizes.end(), [](int nSize) { return nSize <= 1; }))
    {
        return;
    }
    if (!ImageIsUsable(pszCaller, pBits, nWidth, nHeight, nPitch))
    {
        return;
    }
    std::vector<int> vHalves;
    for (const int nSize : aSizes)
    {
        const int nHalf = std::min(nSize / 2, std::min(nWidth, nHeight) - 1);
        if (nSize > 1 && nHalf > 0)
        {
            vHalves.push_back(nHalf);
        }
    }
    if (!vHalves.empty())
    {
        BoxPasses<typename TAccum::value_type>(vHalves, pBits, nWidth, nHeight, nPitch, bWrapX, bWrapY);
    }
}
} // namespace ImageBlurDetail

// Blurs the image in place with a moving average of nSize pixels (an even size is raised by one),
// along the rows with wrapX, then along the columns with wrapY. A size of 1 or less does nothing; a size
// whose half width would reach a side is narrowed to 2 × (min(width, height) − 1) + 1.
template <typename TPixel, typename TAccum>
void BoxBlur(int nSize, char* pBits, int nWidth, int nHeight, int nPitch, bool bWrapX, bool bWrapY)
{
    ImageBlurDetail::BoxBlurs<TPixel, TAccum>("BoxBlur", std::array<int, 1>{nSize}, pBits, nWidth, nHeight,
                                              nPitch, bWrapX, bWrapY);
}

// Approximates GaussianBlur of the radius with the five box blurs of BoxBlurSizesForGaussian, each
// narrowed as BoxBlur narrows it. All five run along the rows first, then all five along the columns,
// each line group in a thread's own buffer: the same result as five BoxBlur calls but for the rounding
// to float between the passes, which comes in a different order.
template <typename TPixel, typename TAccum>
void BoxBlurGaussian(float fRadius, char* pBits, int nWidth, int nHeight, int nPitch, bool bWrapX,
                     bool bWrapY)
{
    ImageBlurDetail::BoxBlurs<TPixel, TAccum>("BoxBlurGaussian", BoxBlurSizesForGaussian(fRadius), pBits,
                                              nWidth, nHeight, nPitch, bWrapX, bWrapY);
}
