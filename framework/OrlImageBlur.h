#pragma once
// Separable blurs of floating-point RGB images in place: a pass along every row, then one along every
// column. A pixel is three packed floats (TPixel, a glm three-float vector); sums are taken in TAccum (the
// three-float or three-double vector) and written back as floats. wrapX makes the row pass periodic,
// wrapY the column pass; without wrapping the edge pixel repeats. Rows may run top down or bottom up.
//
// Threading: each pass is an OpenMP loop over rows (columns) with a static division; a row or column is
// read and written by one thread with its own window, so the result does not depend on the thread count.
// No OpenGL.

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <vector>

namespace OrlImageBlur
{
// One pass over nLines lines of nLength pixels: pixel k of line l is at pBits + l * nLineStep + k *
// nPixelStep bytes. Each output pixel is the sum of vKernel[t] times the source pixel at k - h + t, with h
// the kernel's half width; the window of source pixels is kept in a ring so that the line can be written
// in place.
template <typename TPixel, typename TAccum>
void ConvolveLines(const std::vector<float>& vKernel, char* pBits, int nLines, int nLength,
                   std::ptrdiff_t nLineStep, std::ptrdiff_t nPixelStep, bool bWrap)
{
    const int n = static_cast<int>(vKernel.size());
    const int h = n / 2;
    if (n == 0 || nLength <= 0)
    {
        return;
    }
#pragma omp parallel
    {
        std::vector<TPixel> vRing(static_cast<std::size_t>(n) + 2);
        std::vector<TPixel> vHead(static_cast<std::size_t>(h) + 1);
#pragma omp for schedule(static)
        for (int l = 0; l < nLines; ++l)
        {
            char* pLine = pBits + static_cast<std::ptrdiff_t>(l) * nLineStep;
            auto At = [&](int k) -> TPixel& { return *reinterpret_cast<TPixel*>(pLine + k * nPixelStep); };
            // Wrapped reads past the end see the values from before the pass: keep the first pixels.
            for (int k = 0; k <= h && k < nLength; ++k)
            {
                vHead[static_cast<std::size_t>(k)] = At(k);
            }
            auto Source = [&](int p) -> TPixel
            {
                if (p < 0)
                {
                    if (!bWrap)
                    {
                        return vHead[0];
                    }
                    const int q = ((p % nLength) + nLength) % nLength;
                    return q <= h ? vHead[static_cast<std::size_t>(q)] : At(q);
                }
                if (p >= nLength)
                {
                    if (!bWrap)
                    {
                        return At(nLength - 1);
                    }
                    const int q = p % nLength;
                    return q <= h ? vHead[static_cast<std::size_t>(q)] : At(q);
                }
                return p <= h ? vHead[static_cast<std::size_t>(p)] : At(p);
            };
            const int nRing = n + 2;
            for (int t = 0; t < n; ++t)
            {
                vRing[static_cast<std::size_t>(t)] = Source(t - h);
            }
            int nStart = 0;
            for (int x = 0; x < nLength; ++x)
            {
                TAccum sSum(0);
                for (int t = 0; t < n; ++t)
                {
                    sSum += TAccum(vRing[static_cast<std::size_t>((nStart + t) % nRing)]) *
                            static_cast<typename TAccum::value_type>(vKernel[static_cast<std::size_t>(t)]);
                }
                // The entering pixel is read before x is written: for a wide kernel it may be x itself.
                const TPixel sEntering = Source(x + h + 1);
                At(x) = TPixel(sSum);
                vRing[static_cast<std::size_t>((nStart + n) % nRing)] = sEntering;
                nStart = (nStart + 1) % nRing;
            }
        }
    }
}

// The normalised Gaussian kernel of the radius for an image of that size: sigma = radius / 2, weights
// exp(-i^2 / (2 sigma^2)) until the exponent falls below -10, at most min(width, height) of them, mirrored
// about the centre. Empty for a radius under 0.00001.
inline std::vector<float> GaussianKernel(float fRadius, int nWidth, int nHeight)
{
    std::vector<float> vKernel;
    if (!(fRadius >= 0.00001f))
    {
        return vKernel;
    }
    const float fSigma = fRadius / 2.0f;
    const float fTwoSigma2 = 2.0f * fSigma * fSigma;
    const int nLimit = std::max(1, std::min(nWidth, nHeight));
    std::vector<float> vHalf;
    for (int i = 0; i < nLimit; ++i)
    {
        const float fExponent = -static_cast<float>(i * i) / fTwoSigma2;
        if (fExponent < -10.0f)
        {
            break;
        }
        vHalf.push_back(std::exp(fExponent) / std::sqrt(3.14159265358979f * fTwoSigma2));
    }
    float fTotal = vHalf[0];
    for (std::size_t i = 1; i < vHalf.size(); ++i)
    {
        fTotal += 2.0f * vHalf[i];
    }
    for (float& fWeight : vHalf)
    {
        fWeight /= fTotal;
    }
    for (std::size_t i = vHalf.size(); i-- > 1;)
    {
        vKernel.push_back(vHalf[i]);
    }
    vKernel.insert(vKernel.end(), vHalf.begin(), vHalf.end());
    return vKernel;
}
} // namespace OrlImageBlur

// Blurs the image at pBits (nWidth x nHeight pixels, nPitch bytes from row to row) in place with a
// Gaussian of the radius (sigma = radius / 2); nothing for a radius under 0.00001.
template <typename TPixel, typename TAccum>
void GaussianBlur(float fRadius, char* pBits, int nWidth, int nHeight, int nPitch, bool bWrapX, bool bWrapY)
{
    const std::vector<float> vKernel = OrlImageBlur::GaussianKernel(fRadius, nWidth, nHeight);
    if (vKernel.empty() || pBits == nullptr || nWidth <= 0 || nHeight <= 0)
    {
        return;
    }
    const std::ptrdiff_t nPixel = static_cast<std::ptrdiff_t>(sizeof(TPixel));
    OrlImageBlur::ConvolveLines<TPixel, TAccum>(vKernel, pBits, nHeight, nWidth, nPitch, nPixel, bWrapX);
    OrlImageBlur::ConvolveLines<TPixel, TAccum>(vKernel, pBits, nWidth, nHeight, nPixel, nPitch, bWrapY);
}
