// Preparing one packed material texture: each map is read from its file (and recoloured) or generated,
// the texture size is fixed to powers of two within the request's limit, both images are resampled
// to it, packed into one word a texel (colour from the first, alpha from the second) and the smaller
// levels are appended. Every image is outside input: sizes are checked in 64 bits and a file that cannot
// be read, decoded or resampled only marks its map failed.

#include "assets/CTextureStreamer.h"

#include "framework/CNoise.h"
#include "framework/OrlConsole.h"
#include "framework/OrlImageFile.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <new>
#include <utility>
#include <vector>

namespace
{
// Generated maps are square with this side whatever limit the request carries; ActualLoad
// resamples them to the final size afterwards.
constexpr int c_nGeneratedSide = 1024;

struct SBgra
{
    // FreeImage's channel order in memory depends on the platform, so pixels are copied in by the
    // FI_RGBA_ indices and the rest of the code uses the names.
    std::uint8_t b, g, r, a;
};

// 255 from 255 up, 0 at 0 and below (and for NaN), otherwise truncated.
std::uint8_t ToByte(double f)
{
    // The range tests come before the cast because converting an out-of-range or NaN
    // floating-point value to an integer is undefined. The cast truncates, so 127.5 becomes 127.
    if (f >= 255.0)
        return 255;
    if (!(f > 0.0))
        return 0;
    return static_cast<std::uint8_t>(f);
}

// The weights add up to 1, so the result keeps the scale of the input: 0..1 for ramp colours,
// 0..255 for the bytes of a second map. The arguments are r, g, b while colour arrays here are
// stored b, g, r, hence the callers pass indices 2, 1, 0.
float Luminance(float r, float g, float b)
{
    return (0.2126f * r + 0.7152f * g) + 0.0722f * b;
}

// NaN fails both comparisons and comes out as 0.
float Clamp01(float f)
{
    return f > 1.0f ? 1.0f : (f > 0.0f ? f : 0.0f);
}

// Takes a word laid out as alpha, red, green, blue from the top byte down and drops the alpha.
// 0xff804020 gives blue 32/255, green 64/255 and red 128/255, in that order.
void SplitColor(std::uint32_t uiColor, float afBgr[3])
{
    afBgr[0] = static_cast<float>(uiColor & 0xffu) / 255.0f;
    afBgr[1] = static_cast<float>((uiColor >> 8) & 0xffu) / 255.0f;
    afBgr[2] = static_cast<float>((uiColor >> 16) & 0xffu) / 255.0f;
}

// One pixel of any FreeImage type as four 8-bit channels.
SBgra ReadPixel(FREE_IMAGE_TYPE eType, const BYTE* pLine, std::int64_t x)
{
    // Types without an alpha channel keep this opaque 255, so selecting alpha from such a picture
    // gives full alpha.
    SBgra s{0, 0, 0, 255};
    auto Grey = [&s](double f)
    {
        const std::uint8_t u = ToByte(f);
        s.b = s.g = s.r = u;
    };
    switch (eType)
    {
        case FIT_BITMAP:
        {
            // The step of four bytes relies on FIT_BITMAP pictures being 32 bits a pixel.
            const BYTE* p = pLine + 4 * x;
            s.b = p[FI_RGBA_BLUE];
            s.g = p[FI_RGBA_GREEN];
            s.r = p[FI_RGBA_RED];
            s.a = p[FI_RGBA_ALPHA];
            break;
        }
        case FIT_UINT16:
            // Integer samples are scaled by their type's range, so 32768 becomes 127.5 and is
            // stored as 127.
            Grey(reinterpret_cast<const std::uint16_t*>(pLine)[x] / 65535.0 * 255.0);
            break;
        case FIT_INT16:
            // Negative samples of the signed types end at 0 through ToByte.
            Grey(reinterpret_cast<const std::int16_t*>(pLine)[x] / 32767.0 * 255.0);
            break;
        case FIT_UINT32:
            Grey(reinterpret_cast<const std::uint32_t*>(pLine)[x] * (1.0 / 4294967296.0) * 255.0);
            break;
        case FIT_INT32:
            Grey(reinterpret_cast<const std::int32_t*>(pLine)[x] * (1.0 / 2147483648.0) * 255.0);
            break;
        case FIT_FLOAT:
            // Floating-point samples count 1.0 as full intensity; brighter values saturate at 255.
            Grey(reinterpret_cast<const float*>(pLine)[x] * 255.0);
            break;
        case FIT_RGB16:
        {
            const FIRGB16& p = reinterpret_cast<const FIRGB16*>(pLine)[x];
            s.r = ToByte(p.red / 65535.0 * 255.0);
            s.g = ToByte(p.green / 65535.0 * 255.0);
            s.b = ToByte(p.blue / 65535.0 * 255.0);
            break;
        }
        case FIT_RGBA16:
        {
            const FIRGBA16& p = reinterpret_cast<const FIRGBA16*>(pLine)[x];
            s.r = ToByte(p.red / 65535.0 * 255.0);
            s.g = ToByte(p.green / 65535.0 * 255.0);
            s.b = ToByte(p.blue / 65535.0 * 255.0);
            s.a = ToByte(p.alpha / 65535.0 * 255.0);
            break;
        }
        case FIT_RGBF:
        {
            const FIRGBF& p = reinterpret_cast<const FIRGBF*>(pLine)[x];
            s.r = ToByte(p.red * 255.0);
            s.g = ToByte(p.green * 255.0);
            s.b = ToByte(p.blue * 255.0);
            break;
        }
        case FIT_RGBAF:
        {
            const FIRGBAF& p = reinterpret_cast<const FIRGBAF*>(pLine)[x];
            s.r = ToByte(p.red * 255.0);
            s.g = ToByte(p.green * 255.0);
            s.b = ToByte(p.blue * 255.0);
            s.a = ToByte(p.alpha * 255.0);
            break;
        }
        // Types not listed, FIT_UNKNOWN among them, read as opaque black.
        default:
            break;
    }
    return s;
}

// The curve and colour ends of one generated or remapped picture, ready for any thread.
struct SColorRamp
{
    float afLow[3];
    float afHigh[3];
    // Borrowed from the SGenerateMap, which must outlive the ramp.
    OrlBezierSpline* pSpline;

    SColorRamp(std::uint32_t uiLow, std::uint32_t uiHigh, OrlBezierSpline& cSpline) : pSpline(&cSpline)
    {
        SplitColor(uiLow, afLow);
        SplitColor(uiHigh, afHigh);
        // Build the lookup table once before the threads read it.
        cSpline.Evaluate(0.0f);
    }

    // Both the position and the curve's result are clamped, so a position beyond either end takes
    // the curve's value at that end, and a curve that overshoots cannot leave the range between
    // the two colours.
    void At(float t, float afBgr[3]) const
    {
        const float u = Clamp01(pSpline->Evaluate(Clamp01(t)));
        for (int c = 0; c < 3; ++c)
            afBgr[c] = afLow[c] + (afHigh[c] - afLow[c]) * u;
    }
};

// A generated map of 1024 x 1024: 32-bit colour, or for the first map of a normal texture a height
// field turned into a normal map. Null when FreeImage cannot allocate the picture.
FIBITMAP* GenerateMap(SGenerateMap& sGenerate, bool bNormalMap)
{
    // Works in three steps: the parameters of the chosen type are brought to one common form, each
    // pixel gets a position t that the ramp turns into a colour, and for a normal map the
    // luminance of those colours serves as the height whose slopes are encoded. The caller owns
    // the returned picture.
    const int nType = sGenerate.m_nType;
    const float fSide = static_cast<float>(c_nGeneratedSide);
    float fCx = 0.0f, fCy = 0.0f, fCos = 1.0f, fSin = 0.0f, fLength = 1.0f;
    std::uint32_t uiLow = 0, uiHigh = 0;
    OrlBezierSpline* pSpline = nullptr;
    // Stays unused for linear and radial maps; the noise branch replaces it.
    CNoise cNoise(4, 1.0f);
    if (nType == SGenerateMap::TYPE_LINEAR)
    {
        // Centres and distances are fractions of the side, so 0.5 means 512 pixels.
        fCx = fSide * sGenerate.m_vecLinearCenter.x;
        fCy = fSide * sGenerate.m_vecLinearCenter.y;
        // Degrees to radians: 90 becomes about 1.5708.
        const float fAngle = sGenerate.m_fLinearAngle * 0.017453292f;
        fCos = std::cos(fAngle);
        fSin = std::sin(fAngle);
        fLength = fSide * sGenerate.m_fLinearDistance;
        uiLow = sGenerate.m_uiLinearColorLow;
        uiHigh = sGenerate.m_uiLinearColorHigh;
        pSpline = &sGenerate.m_cLinearSpline;
    }
    else if (nType == SGenerateMap::TYPE_RADIAL)
    {
        fCx = fSide * sGenerate.m_vecRadialCenter.x;
        fCy = fSide * sGenerate.m_vecRadialCenter.y;
        fLength = fSide * sGenerate.m_fRadialDistance;
        uiLow = sGenerate.m_uiRadialColorLow;
        uiHigh = sGenerate.m_uiRadialColorHigh;
        pSpline = &sGenerate.m_cRadialSpline;
    }
    else
    {
        // Whatever is neither linear nor radial is generated as noise. PrepareMap has already
        // taken out the file type. fLength stays 1 here, since noise does not divide by it.
        fCx = fSide * sGenerate.m_vecNoiseCenter.x;
        fCy = fSide * sGenerate.m_vecNoiseCenter.y;
        // The scale goes in inverted: 1 gives 0.01 and 0.5 gives 0.02. At 0.0001 and below, and
        // for NaN, the fixed 100 avoids a division by zero and joins on smoothly, as 0.01 / 0.0001
        // is also 100.
        cNoise = CNoise(4, sGenerate.m_fNoiseScale > 0.0001f ? 0.01f / sGenerate.m_fNoiseScale : 100.0f);
        // The seed must follow the assignment above, which replaces the whole noise object.
        cNoise.m_cFastNoise.SetSeed(sGenerate.m_nNoiseSeed);
        uiLow = sGenerate.m_uiNoiseColorLow;
        uiHigh = sGenerate.m_uiNoiseColorHigh;
        pSpline = &sGenerate.m_cNoiseSpline;
    }
    // Written as a negated comparison so that NaN is caught together with zero and negative
    // distances; the pixel loop divides by this length.
    if (!(fLength > 0.00001f))
        fLength = 0.00001f;
    // Built before the parallel loop because the constructor prepares the spline's lookup table,
    // which the threads then share.
    const SColorRamp sRamp(uiLow, uiHigh, *pSpline);

    // Heights are kept as floats, since the slopes between neighbouring pixels would become coarse
    // steps in 8 bits.
    FIBITMAP* pImage = bNormalMap ? FreeImage_AllocateT(FIT_FLOAT, c_nGeneratedSide, c_nGeneratedSide)
                                  : FreeImage_AllocateT(FIT_BITMAP, c_nGeneratedSide, c_nGeneratedSide, 32);
    if (pImage == nullptr)
        return nullptr;
#pragma omp parallel for schedule(static)
    for (int y = 0; y < c_nGeneratedSide; ++y)
    {
        BYTE* pLine = FreeImage_GetScanLine(pImage, y);
        for (int x = 0; x < c_nGeneratedSide; ++x)
        {
            // For a linear map t is the offset from the centre projected on the direction of the
            // angle. With centre 0.5, angle 0 and distance 0.5, the length is 512: x = 512 gives t
            // = 0, x = 768 gives 0.5, and x = 0 gives -1, which the ramp clamps to 0. A radial map
            // uses the plain distance instead, and noise is halved and shifted so that 0 lands on
            // 0.5.
            const float fX = static_cast<float>(x) - fCx;
            const float fY = static_cast<float>(y) - fCy;
            float t = 0.0f;
            if (nType == SGenerateMap::TYPE_LINEAR)
                t = (fX * fCos + fY * fSin) / fLength;
            else if (nType == SGenerateMap::TYPE_RADIAL)
                t = std::sqrt(fX * fX + fY * fY) / fLength;
            else
                t = 0.5f * (cNoise.m_cFastNoise.GetNoise(fX, fY) * cNoise.m_fAmplitude) + 0.5f;
            float afBgr[3];
            sRamp.At(t, afBgr);
            if (bNormalMap)
            {
                reinterpret_cast<float*>(pLine)[x] = Luminance(afBgr[2], afBgr[1], afBgr[0]);
                continue;
            }
            BYTE* p = pLine + 4 * x;
            p[FI_RGBA_BLUE] = ToByte(afBgr[0] * 255.0f);
            p[FI_RGBA_GREEN] = ToByte(afBgr[1] * 255.0f);
            p[FI_RGBA_RED] = ToByte(afBgr[2] * 255.0f);
            p[FI_RGBA_ALPHA] = 255;
        }
    }
    if (!bNormalMap)
        return pImage;

    // The normals need a second picture: each one reads neighbouring heights, so writing in place
    // would destroy input that other pixels still need.
    FIBITMAP* pNormals = FreeImage_AllocateT(FIT_BITMAP, c_nGeneratedSide, c_nGeneratedSide, 32);
    if (pNormals == nullptr)
    {
        FreeImage_Unload(pImage);
        return nullptr;
    }
    const int nLast = c_nGeneratedSide - 1;
#pragma omp parallel for schedule(static)
    for (int y = 0; y < c_nGeneratedSide; ++y)
    {
        // Neighbours outside the picture are replaced by the border pixel itself, so the slope
        // there spans one pixel instead of two. The map does not wrap around to the opposite side.
        const float* pRow = reinterpret_cast<const float*>(FreeImage_GetScanLine(pImage, y));
        const float* pBefore =
            reinterpret_cast<const float*>(FreeImage_GetScanLine(pImage, std::max(0, y - 1)));
        const float* pAfter =
            reinterpret_cast<const float*>(FreeImage_GetScanLine(pImage, std::min(nLast, y + 1)));
        BYTE* pOut = FreeImage_GetScanLine(pNormals, y);
        for (int x = 0; x < c_nGeneratedSide; ++x)
        {
            // The differences run from the lower to the higher coordinate, so a height that rises
            // with x gives a negative red component. FreeImage counts scan lines from the bottom
            // of the picture, so pBefore is the row below.
            const float dx = pRow[std::max(0, x - 1)] - pRow[std::min(nLast, x + 1)];
            const float dy = pBefore[x] - pAfter[x];
            // Normalises the vector (dx, dy, 0.01). The 0.0001 is the square of that fixed third
            // component and also keeps the root above zero. A flat area gives 1/0.01 = 100 and so
            // red 127, green 127, blue 255; dx = 0.01 with dy = 0 gives red (0.7071 + 1) * 127.5,
            // stored as 217.
            const float fInv = 1.0f / std::sqrt(dx * dx + dy * dy + 0.0001f);
            BYTE* p = pOut + 4 * x;
            p[FI_RGBA_RED] = ToByte((dx * fInv + 1.0f) * 127.5f);
            p[FI_RGBA_GREEN] = ToByte((dy * fInv + 1.0f) * 127.5f);
            p[FI_RGBA_BLUE] = ToByte((0.01f * fInv + 1.0f) * 127.5f);
            p[FI_RGBA_ALPHA] = 255;
        }
    }
    FreeImage_Unload(pImage);
    return pNormals;
}

// Recolours an 8-bit picture toward the curve colour of each pixel's luminance. The blend is limited to
// the byte range, so a factor above 1 cannot wrap a channel around.
void RemapImage(FIBITMAP* pImage, SGenerateMap& sGenerate)
{
    // A factor of zero, below zero or NaN leaves the picture alone, and so does any format other
    // than 32-bit, because the loop below addresses four bytes a pixel.
    if (!(sGenerate.m_fFileRemap > 0.0f) || FreeImage_GetImageType(pImage) != FIT_BITMAP ||
        FreeImage_GetBPP(pImage) != 32)
        return;
    const SColorRamp sRamp(sGenerate.m_uiFileColorLow, sGenerate.m_uiFileColorHigh, sGenerate.m_cFileSpline);
    const float fRemap = sGenerate.m_fFileRemap;
    const auto nWidth = static_cast<std::int64_t>(FreeImage_GetWidth(pImage));
    const auto nHeight = static_cast<std::int64_t>(FreeImage_GetHeight(pImage));
#pragma omp parallel for schedule(static)
    for (std::int64_t y = 0; y < nHeight; ++y)
    {
        BYTE* pLine = FreeImage_GetScanLine(pImage, static_cast<int>(y));
        for (std::int64_t x = 0; x < nWidth; ++x)
        {
            BYTE* p = pLine + 4 * x;
            // The old channels are copied first because the pixel is overwritten in place and its
            // luminance needs all three. The factor moves each channel toward the target: from 100
            // toward 200, 0.5 gives about 150, while 2 would give 300 and stops at 255. Alpha is
            // not touched.
            const float afOld[3] = {p[FI_RGBA_BLUE] / 255.0f, p[FI_RGBA_GREEN] / 255.0f,
                                    p[FI_RGBA_RED] / 255.0f};
            float afTarget[3];
            sRamp.At(Clamp01(Luminance(afOld[2], afOld[1], afOld[0])), afTarget);
            p[FI_RGBA_BLUE] = ToByte((afOld[0] + (afTarget[0] - afOld[0]) * fRemap) * 255.0f);
            p[FI_RGBA_GREEN] = ToByte((afOld[1] + (afTarget[1] - afOld[1]) * fRemap) * 255.0f);
            p[FI_RGBA_RED] = ToByte((afOld[2] + (afTarget[2] - afOld[2]) * fRemap) * 255.0f);
        }
    }
}

// One map of the request: generated, read from its file, or none. Sizes and the failed flag are set as
// the map turns out.
FIBITMAP* PrepareMap(SGenerateMap& sGenerate, const std::string& strFilename, bool bNormalMap, float& fWidth,
                     float& fHeight, bool& bFailed)
{
    // The caller owns the returned picture. Null has two meanings, told apart by bFailed: a map
    // that could not be made, or no map requested. In both cases the sizes are left as they came
    // in.
    if (sGenerate.m_nType != SGenerateMap::TYPE_FILE)
    {
        FIBITMAP* pImage = GenerateMap(sGenerate, bNormalMap);
        if (pImage == nullptr)
        {
            bFailed = true;
            return nullptr;
        }
        fWidth = static_cast<float>(c_nGeneratedSide);
        fHeight = static_cast<float>(c_nGeneratedSide);
        return pImage;
    }
    // An empty name is a valid request without this map, so nothing is marked failed and
    // ActualLoad packs a neutral value instead.
    if (strFilename.empty())
        return nullptr;
    std::string strReason;
    FIBITMAP* pImage = OrlImageFile::OpenBitmap(strFilename, strReason);
    if (pImage == nullptr)
    {
        OrlWarning("The picture \"%s\" is not read: %s.\n", strFilename.c_str(), strReason.c_str());
        bFailed = true;
        return nullptr;
    }
    RemapImage(pImage, sGenerate);
    // These are the sizes of the source; the size of the packed texture is recorded separately in
    // ActualLoad.
    fWidth = static_cast<float>(FreeImage_GetWidth(pImage));
    fHeight = static_cast<float>(FreeImage_GetHeight(pImage));
    return pImage;
}

std::int64_t NextPowerOfTwo(std::int64_t n)
{
    // Exact powers stay as they are: 1024 gives 1024 and 1025 gives 2048. Anything up to 1 gives
    // 1.
    std::int64_t p = 1;
    while (p < n)
        p <<= 1;
    return p;
}

// Resamples to W x H when the size differs; null (the source released) when FreeImage cannot.
FIBITMAP* Resample(FIBITMAP* pImage, std::int64_t nWidth, std::int64_t nHeight)
{
    // Takes over the picture: the caller must go on with the returned pointer alone, as the source
    // is released whenever a scaled copy is attempted. Null passes straight through, so a missing
    // map needs no check at the call.
    if (pImage == nullptr || (FreeImage_GetWidth(pImage) == nWidth && FreeImage_GetHeight(pImage) == nHeight))
        return pImage;
    FIBITMAP* pScaled =
        FreeImage_Rescale(pImage, static_cast<int>(nWidth), static_cast<int>(nHeight), FILTER_CATMULLROM);
    FreeImage_Unload(pImage);
    return pScaled;
}

// Appends the smaller levels after level 0; returns the words the whole chain uses.
std::uint64_t BuildSmallerLevels(std::uint32_t* pPixels, std::int64_t nWidth, std::int64_t nHeight,
                                 bool bNormals)
{
    // Expects level 0 filled in and both sides powers of two. Each level is computed from the one
    // before it, so the levels are built in turn and only the rows within one run in parallel.
    std::uint32_t* pLevel = pPixels;
    // Halving ends once either side is down to 16 or less: 1024 x 256 is followed by 512 x 128,
    // 256 x 64, 128 x 32 and 64 x 16. Inside the loop both sides are therefore even, and no row or
    // column is dropped.
    while (nWidth > 17 && nHeight > 17)
    {
        const std::int64_t nNextWidth = nWidth / 2;
        const std::int64_t nNextHeight = nHeight / 2;
        std::uint32_t* pNext = pLevel + nWidth * nHeight;
#pragma omp parallel for schedule(static)
        for (std::int64_t y = 0; y < nNextHeight; ++y)
        {
            for (std::int64_t x = 0; x < nNextWidth; ++x)
            {
                // Each output texel covers a block of 2 x 2 texels: two neighbours in this row and
                // the two directly after them in the next.
                const std::uint32_t* pTop = pLevel + 2 * y * nWidth + 2 * x;
                const std::uint32_t auiBlock[4] = {pTop[0], pTop[1], pTop[nWidth], pTop[nWidth + 1]};
                float afSum[4] = {0.0f, 0.0f, 0.0f, 0.0f};
                float afSquares[3] = {0.0f, 0.0f, 0.0f};
                for (const std::uint32_t uiWord : auiBlock)
                {
                    for (int c = 0; c < 4; ++c)
                    {
                        const float f = static_cast<float>((uiWord >> (8 * c)) & 0xffu) / 255.0f;
                        afSum[c] += f;
                        if (c < 3)
                            afSquares[c] += f * f;
                    }
                }
                float afOut[4];
                // Alpha holds data of the second map rather than colour, so it is a plain mean for
                // every kind of texture.
                afOut[3] = afSum[3] / 4.0f;
                if (bNormals)
                {
                    // Averaged normals get shorter, so the mean is moved to be centred on zero and
                    // brought back to unit length. Normals that cancel out exactly have no
                    // direction; they skip the division and are stored as 127 in each channel.
                    float afVec[3];
                    for (int c = 0; c < 3; ++c)
                        afVec[c] = afSum[c] / 4.0f - 0.5f;
                    const float fLength =
                        std::sqrt(afVec[0] * afVec[0] + afVec[1] * afVec[1] + afVec[2] * afVec[2]);
                    for (int c = 0; c < 3; ++c)
                        afOut[c] = (fLength != 0.0f ? afVec[c] / fLength : afVec[c]) * 0.5f + 0.5f;
                }
                else
                {
                    // Colours use the root of the mean square, close to averaging in linear light,
                    // so that fine bright detail does not darken with distance. Two texels at 0
                    // and two at 255 give 0.7071 * 255, stored as 180, where a plain mean would
                    // give 127.
                    for (int c = 0; c < 3; ++c)
                        afOut[c] = std::sqrt(afSquares[c] / 4.0f);
                }
                std::uint32_t uiWord = 0;
                for (int c = 0; c < 4; ++c)
                    uiWord |= static_cast<std::uint32_t>(ToByte(afOut[c] * 255.0f)) << (8 * c);
                pNext[y * nNextWidth + x] = uiWord;
            }
        }
        pLevel = pNext;
        nWidth = nNextWidth;
        nHeight = nNextHeight;
    }
    // pLevel now points at the last level, so its offset plus its own size is the total: 64 x 64
    // gives 4096 + 1024 + 256 = 5376.
    return static_cast<std::uint64_t>(pLevel - pPixels + nWidth * nHeight);
}
} // namespace

// Both FreeImage pictures belong to this method from PrepareMap on, and each way out has to unload
// them. The order is fixed: the source sizes decide the common size, both maps must have that size
// before they are packed texel by texel, and the smaller levels need the finished level 0.
void CTextureStreamer::ActualLoad(STextureLoad& sRequest)
{
    // Set whatever the outcome; failures are reported by the two failed flags.
    sRequest.m_bLoaded = true;
    const bool bNormals = sRequest.m_eTextures == GL_TEXTURES_NORMAL_GLOSS;
    FIBITMAP* pImage1 = PrepareMap(sRequest.m_sGenerate, sRequest.m_strFilename, bNormals, sRequest.m_fWidth,
                                   sRequest.m_fHeight, sRequest.m_bFailed);
    // The second map is made as a plain picture even for a normal texture, because just one value
    // a texel is taken from it.
    FIBITMAP* pImage2 = PrepareMap(sRequest.m_sGenerate2, sRequest.m_strFilename2, false, sRequest.m_fWidth2,
                                   sRequest.m_fHeight2, sRequest.m_bFailed2);

    // Sides: the larger source, scaled down to the limit (never past the largest side, never below one
    // pixel), then raised to powers of two.
    const auto Side = [](float f)
    { return f > 0.0f ? static_cast<double>(static_cast<std::int64_t>(f)) : 0.0; };
    // Width and height are chosen independently, so sources of 1024 x 512 and 512 x 2048 give 1024
    // x 2048. The floor of 16 also covers a request where neither map has a size.
    double fW = std::max({16.0, Side(sRequest.m_fWidth), Side(sRequest.m_fWidth2)});
    double fH = std::max({16.0, Side(sRequest.m_fHeight), Side(sRequest.m_fHeight2)});
    // A request without a limit (zero or less) is held to the largest side only.
    const int nLimit =
        sRequest.m_nMaxResolution > 0 ? std::min(sRequest.m_nMaxResolution, c_nLargestSide) : c_nLargestSide;
    // One ratio, taken from the longer side, serves both sides and so keeps the proportions. A
    // source of 3000 x 1000 with a limit of 2048 shrinks to about 2048 x 682 and is then raised to
    // 2048 x 1024.
    const double fRatio =
        static_cast<double>(static_cast<float>(nLimit) / static_cast<float>(std::max(fW, fH)));
    // A ratio above 1 means the source already fits, and it is not enlarged toward the limit.
    if (fRatio <= 1.0)
    {
        fW = static_cast<double>(static_cast<float>(fW * fRatio));
        fH = static_cast<double>(static_cast<float>(fH * fRatio));
    }
    // A very narrow source can shrink to less than one pixel: 16 high beside a width of 40000
    // becomes 0.4 at a limit of 1024, hence the minimum of 1.
    const std::int64_t nWidth = NextPowerOfTwo(std::max<std::int64_t>(1, static_cast<std::int64_t>(fW)));
    const std::int64_t nHeight = NextPowerOfTwo(std::max<std::int64_t>(1, static_cast<std::int64_t>(fH)));

#pragma omp parallel sections
    {
#pragma omp section
        // The two sections may run at the same time because each one touches its own picture
        // pointer alone.
        pImage1 = Resample(pImage1, nWidth, nHeight);
#pragma omp section
        pImage2 = Resample(pImage2, nWidth, nHeight);
    }
    // A picture that FreeImage could not resample counts as a map that failed to load.
    if (pImage1 == nullptr &&
        (sRequest.m_sGenerate.m_nType != SGenerateMap::TYPE_FILE || !sRequest.m_strFilename.empty()))
        sRequest.m_bFailed = true;
    // A null picture counts as failed only if a map was asked for; a file type with an empty name
    // stays unmarked.
    if (pImage2 == nullptr &&
        (sRequest.m_sGenerate2.m_nType != SGenerateMap::TYPE_FILE || !sRequest.m_strFilename2.empty()))
        sRequest.m_bFailed2 = true;

    const std::uint64_t uiWords = STextureLoad::LevelChainWords(static_cast<std::uint64_t>(nWidth),
                                                                static_cast<std::uint64_t>(nHeight));
    std::vector<std::uint32_t> vPixels;
    try
    {
        // The largest chain takes over a gigabyte, so running out of memory is an expected case.
        // It is caught here so that the pictures can be released and the request still ends with
        // something to show.
        vPixels.resize(static_cast<std::size_t>(uiWords));
    }
    catch (const std::bad_alloc&)
    {
        vPixels.clear();
    }
    if (vPixels.empty())
    {
        if (pImage1 != nullptr)
            FreeImage_Unload(pImage1);
        if (pImage2 != nullptr)
            FreeImage_Unload(pImage2);
        // Neither map reached the texture, so both are marked failed even if their pictures were
        // read.
        sRequest.m_bFailed = true;
        sRequest.m_bFailed2 = true;
        MakePlaceholder(sRequest);
        sRequest.m_fMin = sRequest.m_fMax = sRequest.m_fAverage = 1.0f;
        return;
    }

    std::uint32_t* pPixels = vPixels.data();
    // Stands in for a missing first map. The alpha byte is masked off in the loop, because alpha
    // comes from the second map.
    const std::uint32_t uiNeutral = bNormals ? c_uiNeutralNormal : c_uiNeutralWhite;
    // Looked up after Resample, which may have replaced the pictures.
    const FREE_IMAGE_TYPE eType1 = pImage1 != nullptr ? FreeImage_GetImageType(pImage1) : FIT_UNKNOWN;
    const FREE_IMAGE_TYPE eType2 = pImage2 != nullptr ? FreeImage_GetImageType(pImage2) : FIT_UNKNOWN;
    const int nChannel = sRequest.m_nChannel2;
    // Per-row statistics, summed in row order afterwards, so the average is the same on any number of
    // threads.
    std::vector<float> vRowMin(static_cast<size_t>(nHeight));
    std::vector<float> vRowMax(static_cast<size_t>(nHeight));
    std::vector<double> vRowSum(static_cast<size_t>(nHeight));
#pragma omp parallel for schedule(static)
    for (std::int64_t y = 0; y < nHeight; ++y)
    {
        const BYTE* pLine1 =
            pImage1 != nullptr ? FreeImage_GetScanLine(pImage1, static_cast<int>(y)) : nullptr;
        const BYTE* pLine2 =
            pImage2 != nullptr ? FreeImage_GetScanLine(pImage2, static_cast<int>(y)) : nullptr;
        // Each thread writes its own rows of the buffer and its own slots of the row statistics,
        // so the loop needs no lock.
        std::uint32_t* pOut = pPixels + y * nWidth;
        float fMin = std::numeric_limits<float>::max();
        float fMax = 0.0f;
        double fSum = 0.0;
        for (std::int64_t x = 0; x < nWidth; ++x)
        {
            std::uint32_t uiColor = uiNeutral & 0x00ffffffu;
            if (pLine1 != nullptr)
            {
                const SBgra s = ReadPixel(eType1, pLine1, x);
                uiColor = static_cast<std::uint32_t>(s.b) | (static_cast<std::uint32_t>(s.g) << 8) |
                          (static_cast<std::uint32_t>(s.r) << 16);
            }
            // Without a second map the texture is opaque, and minimum, maximum and average all
            // come out as 1.
            std::uint8_t uiAlpha = 255;
            if (pLine2 != nullptr)
            {
                const SBgra s = ReadPixel(eType2, pLine2, x);
                // Channels 1 to 4 select red, green, blue or alpha of the second map; any other
                // number takes the luminance. Red 200, green 100, blue 50 gives 42.52 + 71.52 +
                // 3.61 = 117.65, stored as 117.
                switch (nChannel)
                {
                    case 1:
                        uiAlpha = s.r;
                        break;
                    case 2:
                        uiAlpha = s.g;
                        break;
                    case 3:
                        uiAlpha = s.b;
                        break;
                    case 4:
                        uiAlpha = s.a;
                        break;
                    default:
                        uiAlpha = ToByte(Luminance(static_cast<float>(s.r), static_cast<float>(s.g),
                                                   static_cast<float>(s.b)));
                        break;
                }
            }
            // Alpha goes into the top byte: red 0x12, green 0x34, blue 0x56 and alpha 0x78 make
            // 0x78123456.
            pOut[x] = uiColor | (static_cast<std::uint32_t>(uiAlpha) << 24);
            // The statistics describe the packed alpha of level 0 as 0..1, after resampling and
            // channel selection.
            const float a = static_cast<float>(uiAlpha) / 255.0f;
            fMin = std::min(fMin, a);
            fMax = std::max(fMax, a);
            fSum += a;
        }
        vRowMin[static_cast<size_t>(y)] = fMin;
        vRowMax[static_cast<size_t>(y)] = fMax;
        vRowSum[static_cast<size_t>(y)] = fSum;
    }
    float fMin = std::numeric_limits<float>::max();
    float fMax = 0.0f;
    double fSum = 0.0;
    for (size_t y = 0; y < vRowSum.size(); ++y)
    {
        fMin = std::min(fMin, vRowMin[y]);
        fMax = std::max(fMax, vRowMax[y]);
        fSum += vRowSum[y];
    }
    sRequest.m_fMin = fMin;
    sRequest.m_fMax = fMax;
    // The sum is kept in double, as a texture can have hundreds of millions of texels and a float
    // sum would stop growing accurately long before that.
    sRequest.m_fAverage = static_cast<float>(fSum / static_cast<double>(nWidth * nHeight));
    sRequest.m_fTextureWidth = static_cast<float>(nWidth);
    sRequest.m_fTextureHeight = static_cast<float>(nHeight);
    // Released before the smaller levels are built, which need nothing but the packed words.
    if (pImage1 != nullptr)
        FreeImage_Unload(pImage1);
    if (pImage2 != nullptr)
        FreeImage_Unload(pImage2);

    // The words after the last level are never read; they are cleared so that equal requests give equal
    // buffers.
    const std::uint64_t uiUsed = BuildSmallerLevels(pPixels, nWidth, nHeight, bNormals);
    std::fill(pPixels + uiUsed, pPixels + uiWords, 0u);
    // The buffer changes owner without a copy, and pixels the request held until now are replaced.
    sRequest.m_vPixels = std::move(vPixels);
}
