// Writes the textures of the shipped plants (data/textures/plants/): three leaf shapes with their outline
// in the alpha channel (a broad serrated leaf with its veins, leaf_broad.png; a narrow lance-shaped leaf,
// leaf_narrow.png; a compound leaf of seven leaflets on a stalk, leaf_compound.png), a needle spray on a
// twig (needles.png), a palm frond's leaflets on its rib (frond_palm.png), and two bark textures that tile
// in both directions, each with its tangent-space normal map: furrowed grey-brown bark (bark_furrowed.png,
// bark_furrowed_normal.png) and pale bark with dark dashes across it (bark_pale.png, bark_pale_normal.png).
// Everything is drawn here from shapes and a seeded lattice noise that wraps at the picture's edge; the
// same program writes the same bytes. The leaves' bases are at the bottom of the picture (texture v = 0),
// their tips at the top; the barks run along v. Outside a leaf the colour is its edge colour, so that
// filtering brings no dark fringe. Built with the rest as make_plant_textures; run it again only to change
// the pictures, then the plant documents:
//   build/bin/make_plant_textures data/textures/plants
#include <FreeImage.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

namespace
{
constexpr float c_fPi = 3.14159265f;

struct SColor
{
    float r, g, b, a;
};

SColor Mix(const SColor& a, const SColor& b, float t)
{
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

SColor Scale(const SColor& c, float f)
{
    return {c.r * f, c.g * f, c.b * f, c.a};
}

float Smooth(float e0, float e1, float x)
{
    const float t = std::clamp((x - e0) / (e1 - e0), 0.0f, 1.0f);
    return t * t * (3.0f - 2.0f * t);
}

// A lattice of seeded values that repeats every nPeriod cells, joined smoothly.
class CTileNoise
{
public:
    explicit CTileNoise(unsigned int uiSeed) : m_uiSeed(uiSeed) {}

    // One octave at (x, y) in cells; wraps at nPeriod cells. In [0, 1].
    float At(float x, float y, int nPeriod) const
    {
        const float fx = std::floor(x);
        const float fy = std::floor(y);
        const int ix = static_cast<int>(fx);
        const int iy = static_cast<int>(fy);
        const float tx = Fade(x - fx);
        const float ty = Fade(y - fy);
        const float v00 = Lattice(ix, iy, nPeriod);
        const float v10 = Lattice(ix + 1, iy, nPeriod);
        const float v01 = Lattice(ix, iy + 1, nPeriod);
        const float v11 = Lattice(ix + 1, iy + 1, nPeriod);
        return (v00 + (v10 - v00) * tx) + ((v01 + (v11 - v01) * tx) - (v00 + (v10 - v00) * tx)) * ty;
    }

    // Octaves summed from nPeriod cells across the unit square at (u, v), each twice as fine and half as
    // strong. In [0, 1].
    float Fbm(float u, float v, int nPeriod, int nOctaves) const
    {
        float fSum = 0.0f;
        float fWeight = 0.5f;
        float fTotal = 0.0f;
        for (int i = 0; i < nOctaves; ++i)
        {
            const int nCells = nPeriod << i;
            fSum += fWeight * At(u * nCells, v * nCells, nCells);
            fTotal += fWeight;
            fWeight *= 0.5f;
        }
        return fSum / fTotal;
    }

private:
    static float Fade(float t) { return t * t * t * (t * (t * 6.0f - 15.0f) + 10.0f); }

    float Lattice(int x, int y, int nPeriod) const
    {
        const unsigned int ux = static_cast<unsigned int>(((x % nPeriod) + nPeriod) % nPeriod);
        const unsigned int uy = static_cast<unsigned int>(((y % nPeriod) + nPeriod) % nPeriod);
        unsigned int h = ux * 73856093u ^ uy * 19349663u ^ m_uiSeed * 83492791u;
        h ^= h >> 13;
        h *= 0x5bd1e995u;
        h ^= h >> 15;
        return static_cast<float>(h & 0xFFFFu) / 65535.0f;
    }

    unsigned int m_uiSeed;
};

// An RGBA picture, row 0 at the bottom, as the picture library stores it.
class CPicture
{
public:
    CPicture(int nWidth, int nHeight)
        : m_nWidth(nWidth), m_nHeight(nHeight), m_vPixels(static_cast<std::size_t>(nWidth * nHeight))
    {
    }

    int Width() const { return m_nWidth; }
    int Height() const { return m_nHeight; }
    SColor& At(int x, int y) { return m_vPixels[static_cast<std::size_t>(y * m_nWidth + x)]; }
    const SColor& At(int x, int y) const { return m_vPixels[static_cast<std::size_t>(y * m_nWidth + x)]; }

    // Every pixel from its centre's texture coordinates (u across, v up, both 0..1).
    void Paint(const std::function<SColor(float, float)>& fnColor)
    {
        for (int y = 0; y < m_nHeight; ++y)
            for (int x = 0; x < m_nWidth; ++x)
                At(x, y) = fnColor((x + 0.5f) / m_nWidth, (y + 0.5f) / m_nHeight);
    }

    // Writes the picture as PNG, with its alpha when bAlpha; false, with a message, when it cannot.
    bool Save(const std::string& strPath, bool bAlpha) const
    {
        FIBITMAP* pBitmap = FreeImage_Allocate(m_nWidth, m_nHeight, bAlpha ? 32 : 24);
        if (pBitmap == nullptr)
        {
            std::fprintf(stderr, "make_plant_textures: no memory for %s\n", strPath.c_str());
            return false;
        }
        const int nStep = bAlpha ? 4 : 3;
        for (int y = 0; y < m_nHeight; ++y)
        {
            BYTE* pLine = FreeImage_GetScanLine(pBitmap, y);
            for (int x = 0; x < m_nWidth; ++x)
            {
                const SColor& s = At(x, y);
                const auto Byte = [](float f)
                { return static_cast<BYTE>(std::lround(std::clamp(f, 0.0f, 1.0f) * 255.0f)); };
                pLine[x * nStep + FI_RGBA_RED] = Byte(s.r);
                pLine[x * nStep + FI_RGBA_GREEN] = Byte(s.g);
                pLine[x * nStep + FI_RGBA_BLUE] = Byte(s.b);
                if (bAlpha)
                    pLine[x * nStep + FI_RGBA_ALPHA] = Byte(s.a);
            }
        }
        const bool bSaved = FreeImage_Save(FIF_PNG, pBitmap, strPath.c_str(), PNG_Z_BEST_COMPRESSION) != 0;
        FreeImage_Unload(pBitmap);
        if (!bSaved)
            std::fprintf(stderr, "make_plant_textures: %s cannot be written\n", strPath.c_str());
        return bSaved;
    }

private:
    int m_nWidth;
    int m_nHeight;
    std::vector<SColor> m_vPixels;
};

// The share of a pixel of fPixel units that lies inside a shape whose signed distance (negative inside)
// is fDistance.
float Coverage(float fDistance, float fPixel)
{
    return std::clamp(0.5f - fDistance / fPixel, 0.0f, 1.0f);
}

// Distance from (x, y) to the segment (x0, y0)-(x1, y1), and along it (0..1) in pT.
float SegmentDistance(float x, float y, float x0, float y0, float x1, float y1, float* pT = nullptr)
{
    const float dx = x1 - x0;
    const float dy = y1 - y0;
    const float t = std::clamp(((x - x0) * dx + (y - y0) * dy) / (dx * dx + dy * dy), 0.0f, 1.0f);
    if (pT != nullptr)
        *pT = t;
    return std::hypot(x - (x0 + t * dx), y - (y0 + t * dy));
}

// The blade of a simple leaf in its own frame: s across (the midrib at 0), t along (0 at its base, 1 at its
// tip). fnHalfWidth gives the half width at t. What the leaf's colour is at a point: the blade's green
// varied by noise, a paler midrib and side veins that leave it towards the tip, a darker margin.
struct SBlade
{
    std::function<float(float)> m_fnHalfWidth;
    SColor m_sDark;
    SColor m_sLight;
    SColor m_sVein;
    float m_fVeinSpacing;
    float m_fVeinSlope;
    float m_fMidribWidth;
};

// Signed distance (in leaf units) of (s, t) from the blade's outline, negative inside.
float BladeDistance(const SBlade& sBlade, float s, float t)
{
    if (t <= 0.0f || t >= 1.0f)
        return std::max(-t, t - 1.0f) + std::abs(s);
    return std::abs(s) - sBlade.m_fnHalfWidth(t);
}

SColor BladeColor(const SBlade& sBlade, const CTileNoise& cNoise, float s, float t)
{
    const float fHalf = std::max(sBlade.m_fnHalfWidth(t), 1e-4f);
    const float fAcross = std::clamp(std::abs(s) / fHalf, 0.0f, 1.0f);
    const float fMottle = cNoise.Fbm(s * 0.5f + 0.5f, t, 6, 4);
    SColor sColor = Mix(sBlade.m_sDark, sBlade.m_sLight, 0.35f + 0.5f * fMottle - 0.25f * fAcross);
    // Side veins: lines rising from the midrib towards the margin.
    const float fPhase = (t - sBlade.m_fVeinSlope * std::abs(s)) / sBlade.m_fVeinSpacing;
    const float fToVein = std::abs(fPhase - std::round(fPhase)) * sBlade.m_fVeinSpacing;
    const float fVeinWidth = 0.004f * (1.0f - 0.7f * fAcross);
    const float fVein =
        (1.0f - Smooth(fVeinWidth * 0.5f, fVeinWidth * 1.5f, fToVein)) * (1.0f - fAcross * fAcross);
    sColor = Mix(sColor, sBlade.m_sVein, 0.55f * fVein);
    // The midrib, wide at the base.
    const float fRib = sBlade.m_fMidribWidth * (1.0f - 0.7f * t);
    sColor = Mix(sColor, sBlade.m_sVein, 1.0f - Smooth(fRib * 0.5f, fRib * 1.2f, std::abs(s)));
    // The margin a little darker.
    sColor = Scale(sColor, 1.0f - 0.18f * Smooth(0.8f, 1.0f, fAcross));
    sColor.a = 1.0f;
    return sColor;
}

// A simple leaf filling the picture: its stalk from the bottom edge to fBladeStart, the blade above it.
void DrawSimpleLeaf(CPicture& cPicture, const SBlade& sBlade, float fBladeStart, float fLeafWidth,
                    unsigned int uiSeed)
{
    const CTileNoise cNoise(uiSeed);
    const float fAspect = static_cast<float>(cPicture.Height()) / cPicture.Width();
    const float fPixel = 1.0f / cPicture.Height();
    const SColor sStalk = Mix(sBlade.m_sVein, sBlade.m_sDark, 0.3f);
    const SColor sEdge = Mix(sBlade.m_sDark, sBlade.m_sLight, 0.3f);
    cPicture.Paint(
        [&](float u, float v)
        {
            // Leaf units: t along the whole height, s across at the height's scale.
            const float s = (u - 0.5f) * fLeafWidth / fAspect;
            const float t = (v - fBladeStart) / (0.985f - fBladeStart);
            const float fBlade = BladeDistance(sBlade, s, t) * (0.985f - fBladeStart);
            const float fStalk = SegmentDistance(s, v, 0.0f, 0.0f, 0.0f, fBladeStart + 0.02f) - 0.006f;
            const float fDistance = std::min(fBlade, fStalk);
            SColor sColor = fBlade < fStalk ? BladeColor(sBlade, cNoise, s, t) : sStalk;
            sColor.a = Coverage(fDistance, fPixel);
            if (sColor.a <= 0.0f)
                sColor = {sEdge.r, sEdge.g, sEdge.b, 0.0f};
            return sColor;
        });
}

// The broad leaf: an oval blade with a pointed tip and fine teeth along its margin.
bool WriteBroadLeaf(const std::string& strFolder)
{
    SBlade sBlade;
    sBlade.m_fnHalfWidth = [](float t)
    {
        const float fShape = std::pow(std::sin(c_fPi * std::pow(t, 0.9f)), 0.75f) * (1.0f - 0.2f * t);
        const float fTeeth = 1.0f - 0.035f * std::abs(std::sin(t * 70.0f)) * (1.0f - t * 0.5f);
        return 0.34f * fShape * fTeeth;
    };
    sBlade.m_sDark = {0.12f, 0.28f, 0.06f, 1.0f};
    sBlade.m_sLight = {0.36f, 0.56f, 0.16f, 1.0f};
    sBlade.m_sVein = {0.62f, 0.72f, 0.34f, 1.0f};
    sBlade.m_fVeinSpacing = 0.085f;
    sBlade.m_fVeinSlope = 0.9f;
    sBlade.m_fMidribWidth = 0.014f;
    CPicture cPicture(1024, 1024);
    DrawSimpleLeaf(cPicture, sBlade, 0.1f, 1.0f, 11u);
    return cPicture.Save(strFolder + "/leaf_broad.png", true);
}

// The narrow leaf: a long lance-shaped blade with an even margin, on a picture half as wide as high.
bool WriteNarrowLeaf(const std::string& strFolder)
{
    SBlade sBlade;
    sBlade.m_fnHalfWidth = [](float t)
    { return 0.11f * std::pow(std::sin(c_fPi * std::pow(t, 0.6f)), 0.7f); };
    sBlade.m_sDark = {0.16f, 0.32f, 0.08f, 1.0f};
    sBlade.m_sLight = {0.44f, 0.60f, 0.22f, 1.0f};
    sBlade.m_sVein = {0.66f, 0.74f, 0.40f, 1.0f};
    sBlade.m_fVeinSpacing = 0.05f;
    sBlade.m_fVeinSlope = 2.2f;
    sBlade.m_fMidribWidth = 0.008f;
    CPicture cPicture(512, 1024);
    DrawSimpleLeaf(cPicture, sBlade, 0.06f, 0.5f, 23u);
    return cPicture.Save(strFolder + "/leaf_narrow.png", true);
}

// Draws over the picture every shape whose distance and colour fnShape gives at a point (nothing where it
// answers false), the nearest shape taking the pixel.
void DrawShapes(CPicture& cPicture, const SColor& sBackground,
                const std::function<bool(float, float, float&, SColor&)>& fnShape)
{
    const float fPixel = 1.0f / cPicture.Height();
    cPicture.Paint(
        [&](float u, float v)
        {
            float fDistance = 1.0f;
            SColor sColor = sBackground;
            if (!fnShape(u * cPicture.Width() / cPicture.Height(), v, fDistance, sColor))
                return SColor{sBackground.r, sBackground.g, sBackground.b, 0.0f};
            sColor.a = Coverage(fDistance, fPixel);
            if (sColor.a <= 0.0f)
                return SColor{sBackground.r, sBackground.g, sBackground.b, 0.0f};
            return sColor;
        });
}

// The compound leaf: three pairs of leaflets and one at the tip on a stalk up the middle.
bool WriteCompoundLeaf(const std::string& strFolder)
{
    SBlade sLeaflet;
    sLeaflet.m_fnHalfWidth = [](float t)
    { return 0.32f * std::pow(std::sin(c_fPi * std::pow(t, 0.8f)), 0.9f); };
    sLeaflet.m_sDark = {0.10f, 0.26f, 0.07f, 1.0f};
    sLeaflet.m_sLight = {0.30f, 0.50f, 0.14f, 1.0f};
    sLeaflet.m_sVein = {0.55f, 0.66f, 0.30f, 1.0f};
    sLeaflet.m_fVeinSpacing = 0.12f;
    sLeaflet.m_fVeinSlope = 1.0f;
    sLeaflet.m_fMidribWidth = 0.03f;
    struct SLeaflet
    {
        float x, y, fAngle, fLength;
    };
    // Base point, direction (radians from up) and length of each leaflet, in picture units.
    const SLeaflet aLeaflets[] = {
        {0.5f, 0.30f, 1.15f, 0.26f},  {0.5f, 0.30f, -1.15f, 0.26f}, {0.5f, 0.50f, 0.95f, 0.29f},
        {0.5f, 0.50f, -0.95f, 0.29f}, {0.5f, 0.68f, 0.75f, 0.27f},  {0.5f, 0.68f, -0.75f, 0.27f},
        {0.5f, 0.76f, 0.0f, 0.23f},
    };
    const CTileNoise cNoise(37u);
    const SColor sStalk = {0.42f, 0.50f, 0.20f, 1.0f};
    CPicture cPicture(1024, 1024);
    DrawShapes(cPicture, Mix(sLeaflet.m_sDark, sLeaflet.m_sLight, 0.3f),
               [&](float x, float y, float& fDistance, SColor& sColor)
               {
                   fDistance = SegmentDistance(x, y, 0.5f, 0.0f, 0.5f, 0.78f) - 0.007f;
                   sColor = sStalk;
                   for (const SLeaflet& s : aLeaflets)
                   {
                       const float dx = std::sin(s.fAngle);
                       const float dy = std::cos(s.fAngle);
                       const float fAlong = ((x - s.x) * dx + (y - s.y) * dy) / s.fLength;
                       const float fAcross = ((x - s.x) * dy - (y - s.y) * dx) / s.fLength;
                       const float d = BladeDistance(sLeaflet, fAcross, fAlong) * s.fLength;
                       if (d < fDistance)
                       {
                           fDistance = d;
                           sColor = BladeColor(sLeaflet, cNoise, fAcross, std::clamp(fAlong, 0.0f, 1.0f));
                       }
                   }
                   return true;
               });
    return cPicture.Save(strFolder + "/leaf_compound.png", true);
}

// A spray of needles on a twig, or a palm frond's leaflets on its rib: pairs of thin blades leaving the
// stem from the bottom edge to near the top, at fAngle from it, shorter towards the tip.
bool WriteNeedleSpray(const std::string& strPath, int nPairs, float fAngle, float fLength, float fWidth,
                      const SColor& sStem, const SColor& sDark, const SColor& sLight, unsigned int uiSeed)
{
    const CTileNoise cNoise(uiSeed);
    CPicture cPicture(1024, 1024);
    DrawShapes(cPicture, Mix(sDark, sLight, 0.4f),
               [&](float x, float y, float& fDistance, SColor& sColor)
               {
                   fDistance = SegmentDistance(x, y, 0.5f, 0.0f, 0.5f, 0.97f) - 0.006f * (1.2f - y);
                   sColor = sStem;
                   const float fSide = x < 0.5f ? -1.0f : 1.0f;
                   // Only the few needles whose base is near this height can reach the point.
                   const float fStep = 0.92f / nPairs;
                   const int nNear = static_cast<int>((y - 0.03f) / fStep);
                   for (int i = std::max(0, nNear - 12); i <= std::min(nPairs - 1, nNear + 2); ++i)
                   {
                       const float fJitter = cNoise.At(i * 3.1f, fSide * 5.7f, 4096) - 0.5f;
                       const float fBase = 0.03f + fStep * (i + 0.5f + 0.6f * fJitter);
                       const float fTaper = 1.0f - 0.6f * fBase;
                       const float fLen = fLength * fTaper * (0.85f + 0.3f * cNoise.At(i * 1.7f, 9.1f, 4096));
                       const float fA = fAngle + 0.15f * fJitter;
                       const float x1 = 0.5f + fSide * std::sin(fA) * fLen;
                       const float y1 = fBase + std::cos(fA) * fLen;
                       float t = 0.0f;
                       const float d = SegmentDistance(x, y, 0.5f, fBase, x1, y1, &t) -
                                       fWidth * (1.0f - 0.8f * t) * std::sqrt(std::max(t, 0.02f) + 0.2f);
                       if (d < fDistance)
                       {
                           fDistance = d;
                           const float fShade = 0.5f + 0.5f * cNoise.At(i * 2.3f, fSide, 4096);
                           sColor = Mix(sDark, sLight, fShade * (0.4f + 0.6f * t));
                       }
                   }
                   return true;
               });
    return cPicture.Save(strPath, true);
}

// A tiling height field, its colour by height and noise, and the tangent-space normal map of the heights
// (x along u, y along v, strength fBumpiness), each written to a PNG.
bool WriteBark(const std::string& strColour, const std::string& strNormal,
               const std::function<float(float, float)>& fnHeight,
               const std::function<SColor(float, float, float)>& fnColour, float fBumpiness)
{
    const int nSize = 1024;
    std::vector<float> vHeights(static_cast<std::size_t>(nSize * nSize));
    for (int y = 0; y < nSize; ++y)
        for (int x = 0; x < nSize; ++x)
            vHeights[static_cast<std::size_t>(y * nSize + x)] =
                fnHeight((x + 0.5f) / nSize, (y + 0.5f) / nSize);
    const auto Height = [&](int x, int y)
    { return vHeights[static_cast<std::size_t>(((y + nSize) % nSize) * nSize + (x + nSize) % nSize)]; };
    CPicture cColour(nSize, nSize);
    CPicture cNormal(nSize, nSize);
    for (int y = 0; y < nSize; ++y)
        for (int x = 0; x < nSize; ++x)
        {
            cColour.At(x, y) = fnColour((x + 0.5f) / nSize, (y + 0.5f) / nSize, Height(x, y));
            const float dx = (Height(x + 1, y) - Height(x - 1, y)) * fBumpiness;
            const float dy = (Height(x, y + 1) - Height(x, y - 1)) * fBumpiness;
            const float fLength = std::sqrt(dx * dx + dy * dy + 1.0f);
            cNormal.At(x, y) = {0.5f - 0.5f * dx / fLength, 0.5f - 0.5f * dy / fLength, 0.5f + 0.5f / fLength,
                                1.0f};
        }
    return cColour.Save(strColour, false) && cNormal.Save(strNormal, false);
}

// Furrowed bark: ridges along v that wander, split and join, crossed by shallow cracks, grey-brown on the
// ridges and dark in the furrows.
bool WriteFurrowedBark(const std::string& strFolder)
{
    const CTileNoise cWander(101u);
    const CTileNoise cPlates(102u);
    const CTileNoise cGrain(103u);
    const auto Height = [&](float u, float v)
    {
        const float fWarp = cWander.Fbm(u, 2.0f * v, 3, 3) - 0.5f;
        const float fRidge = std::abs(std::sin(c_fPi * (u * 9.0f + fWarp * 1.6f)));
        const float fCracks = Smooth(0.55f, 0.75f, cPlates.Fbm(2.0f * u, v, 5, 2));
        const float fPlate = std::pow(fRidge, 0.6f) * (1.0f - 0.5f * fCracks);
        return 0.8f * fPlate + 0.2f * cGrain.Fbm(u * 0.5f, v, 16, 3);
    };
    const SColor sFurrow = {0.11f, 0.08f, 0.06f, 1.0f};
    const SColor sRidge = {0.46f, 0.41f, 0.35f, 1.0f};
    const SColor sMoss = {0.30f, 0.34f, 0.18f, 1.0f};
    return WriteBark(
        strFolder + "/bark_furrowed.png", strFolder + "/bark_furrowed_normal.png", Height,
        [&](float u, float v, float h)
        {
            SColor sColor = Mix(sFurrow, sRidge, Smooth(0.1f, 0.8f, h));
            sColor = Mix(sColor, sMoss, 0.35f * Smooth(0.55f, 0.8f, cPlates.Fbm(u, v, 3, 3)));
            return Scale(sColor, 0.9f + 0.2f * cGrain.Fbm(u, v, 32, 2));
        },
        24.0f);
}

// Pale bark: smooth cream-white with short dark dashes across it (around the stem), a few dark patches and
// a fine grain.
bool WritePaleBark(const std::string& strFolder)
{
    const CTileNoise cDashes(201u);
    const CTileNoise cPatches(202u);
    const CTileNoise cGrain(203u);
    const auto Dash = [&](float u, float v)
    {
        // Rows of dashes: each row a band in v, broken into lengths along u by noise.
        const float fRow = v * 40.0f;
        const float fInRow =
            std::abs(fRow - std::round(fRow) - 0.3f * (cDashes.At(u * 8.0f, fRow, 8) - 0.5f));
        const float fOn = Smooth(0.62f, 0.72f, cDashes.At(u * 12.0f, std::round(fRow) * 1.37f, 12));
        return (1.0f - Smooth(0.05f, 0.12f, fInRow)) * fOn;
    };
    const auto Height = [&](float u, float v)
    { return 0.6f - 0.5f * Dash(u, v) + 0.1f * cGrain.Fbm(u, v, 32, 2); };
    const SColor sPale = {0.86f, 0.84f, 0.78f, 1.0f};
    const SColor sGrey = {0.68f, 0.67f, 0.63f, 1.0f};
    const SColor sDark = {0.12f, 0.11f, 0.10f, 1.0f};
    return WriteBark(
        strFolder + "/bark_pale.png", strFolder + "/bark_pale_normal.png", Height,
        [&](float u, float v, float)
        {
            SColor sColor = Mix(sPale, sGrey, cGrain.Fbm(u, v, 8, 3));
            sColor = Mix(sColor, sDark, 0.9f * Dash(u, v));
            sColor = Mix(sColor, sDark, 0.7f * Smooth(0.74f, 0.8f, cPatches.Fbm(u, v, 4, 3)));
            return sColor;
        },
        12.0f);
}
} // namespace

int main(int argc, char** argv)
{
    if (argc != 2)
    {
        std::fprintf(stderr, "usage: %s <folder>\n", argc > 0 ? argv[0] : "make_plant_textures");
        return 1;
    }
    FreeImage_Initialise(FALSE);
    const std::string strFolder = argv[1];
    const bool bWritten =
        WriteBroadLeaf(strFolder) && WriteNarrowLeaf(strFolder) && WriteCompoundLeaf(strFolder) &&
        WriteNeedleSpray(strFolder + "/needles.png", 70, 0.85f, 0.34f, 0.0045f, {0.36f, 0.26f, 0.16f, 1.0f},
                         {0.06f, 0.20f, 0.10f, 1.0f}, {0.22f, 0.40f, 0.20f, 1.0f}, 301u) &&
        WriteNeedleSpray(strFolder + "/frond_palm.png", 34, 1.1f, 0.48f, 0.016f, {0.50f, 0.48f, 0.26f, 1.0f},
                         {0.14f, 0.30f, 0.08f, 1.0f}, {0.40f, 0.56f, 0.20f, 1.0f}, 302u) &&
        WriteFurrowedBark(strFolder) && WritePaleBark(strFolder);
    FreeImage_DeInitialise();
    return bWritten ? 0 : 1;
}
