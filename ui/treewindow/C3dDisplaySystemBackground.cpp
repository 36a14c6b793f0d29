// C3dDisplaySystem: what lies behind and under the scene of a view. The background (the light's three
// ambient colours, a solid colour or a picture, possibly a spherical panorama) is drawn first in every
// view through the model's environment program; the ground disc under the model fades into it and is
// darkened where the shadow map says so; perspective views get a height ruler with a reference figure.
// The background picture is loaded here (FreeImage) and made linear in parallel over its rows; the
// drawing is in the Draw file.

#include "ui/treewindow/C3dDisplaySystem.h"

#include "ui/treewindow/C3dDisplaySystemOwner.h"
#include "ui/widgets/ActiveViewRedraw.h"

#include "render/camera/CViewGrid.h"
#include "render/draw/ModelShaders.h"

#include "assets/CAssets.h"

#include "model/tree/CTreeModel.h"

#include "framework/CShaderConstants.h"
#include "framework/OrlImageFile.h"
#include "framework/OrlMathConstants.h"
#include "framework/OrlSysApp.h"
#include "model/services/AppServices.h"

#define GL_GLEXT_PROTOTYPES
#include <GL/gl.h>
#include <GL/glext.h>
#include <GL/glu.h>

#include <FreeImage.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>

using dvmodel::App;

namespace
{
// Lets a unique_ptr own a FreeImage bitmap, so the early returns in LoadBackgroundPixels release
// it without code of their own.
struct SBitmapDeleter
{
    void operator()(FIBITMAP* pBitmap) const
    {
        if (pBitmap != nullptr)
            FreeImage_Unload(pBitmap);
    }
};
using BitmapPtr = std::unique_ptr<FIBITMAP, SBitmapDeleter>;

// Rounds up to a power of two: 600 gives 1024, 1024 stays, and zero or a negative number gives 1.
// The stop at 2^30 keeps the shift from overflowing an int.
int NextPowerOfTwo(int n)
{
    int nPower = 1;
    while (nPower < n && nPower < (1 << 30))
        nPower <<= 1;
    return nPower;
}

} // namespace

// --- Pure parts -------------------------------------------------------------------------------------------

float C3dDisplaySystem::LinearFromDisplay(float fChannel)
{
    // The sRGB decoding curve: a straight piece near black, a power curve above it. A display
    // value of 0.5 becomes about 0.214. Negative input takes the straight piece, so pow gets no
    // negative base, and values above 1 are not clamped.
    return fChannel <= 0.04045f ? fChannel / 12.92f : std::pow((fChannel + 0.055f) / 1.055f, 2.4f);
}

// Turns the contrast setting into a multiplier. The two branches meet at 1 for zero contrast, but
// the upper one is four times as steep: -0.5 gives 0.5, while 0.5 gives 3.
float C3dDisplaySystem::PanoramaContrastFactor(float fContrast)
{
    return fContrast < 0.0f ? 1.0f + fContrast : 1.0f + 4.0f * fContrast;
}

// Picks the style that is really drawn. An orthographic view gets the solid colour whatever is
// set, and a number outside the known range falls back to the ambient style.
int C3dDisplaySystem::EffectiveBackgroundStyle(int nStyle, bool bOrthographic)
{
    if (bOrthographic)
        return BACKGROUND_SOLID;
    return nStyle >= BACKGROUND_AMBIENT && nStyle <= BACKGROUND_PANORAMA ? nStyle : BACKGROUND_AMBIENT;
}

// Returns four floats for the environment program: zero, the rotation as a fraction of a full
// turn, and the two picture scales. Outside the panorama and stretched styles, the ratio of the
// scales is the view's proportions over the picture's, so the picture is not distorted.
OrlVec4 C3dDisplaySystem::BackgroundMapping(int nStyle, float fRotation, int nViewWidth, int nViewHeight,
                                            int nImageWidth, int nImageHeight)
{
    // Sizes below 1 count as 1, so the divisions below hold up before a picture is loaded or while
    // a view has no area.
    const float fImageWidth = static_cast<float>(std::max(1, nImageWidth));
    const float fImageHeight = static_cast<float>(std::max(1, nImageHeight));
    float fU = 1.0f;
    float fV = 1.0f;
    if (nStyle == BACKGROUND_PANORAMA)
    {
        // A panorama ignores the view's size: U runs backwards and V is the picture's height over
        // its width, 0.5 for a 2:1 picture.
        fU = -1.0f;
        fV = fImageHeight / fImageWidth;
    }
    else if (nStyle != BACKGROUND_STRETCHED)
    {
        const float fRx = static_cast<float>(std::max(1, nViewWidth)) / fImageWidth;
        const float fRy = static_cast<float>(std::max(1, nViewHeight)) / fImageHeight;
        // The smaller scale becomes 1 and the other takes the ratio. A 1600 x 800 view with a 1000
        // x 1000 picture has fRx 1.6 and fRy 0.8, so the scales are 2 and 1.
        if (fRx >= fRy)
        {
            fU = fRx / fRy;
            fV = 1.0f;
        }
        else
        {
            fU = 1.0f;
            fV = fRy / fRx;
        }
        // Full frame divides both scales by the larger one, so neither exceeds 1: the pair 2 and 1
        // becomes 1 and 0.5, with the same ratio.
        if (nStyle == BACKGROUND_FULL_FRAME)
        {
            const float fLarger = std::max(fU, fV);
            fU /= fLarger;
            fV /= fLarger;
        }
    }
    return OrlVec4(0.0f, fRotation / c_fTwoPi, fU, fV);
}

// Sizes the ground disc from the region: centred in x and y, with a radius of three times the
// longest side, height included. A 10 x 4 x 20 box gives a radius of 60 and 100 points. An invalid
// or non-finite region returns the struct's default values.
C3dDisplaySystem::SGroundDisc C3dDisplaySystem::ComputeGroundDisc(const OrlBox3& cRegion)
{
    SGroundDisc sDisc;
    bool bValid = cRegion.IsValid();
    for (int i = 0; i < 3 && bValid; ++i)
        bValid = std::isfinite(cRegion.m_vecMin[i]) && std::isfinite(cRegion.m_vecMax[i]);
    if (!bValid)
        return sDisc;
    sDisc.m_fCentreX = 0.5f * (cRegion.m_vecMin.x + cRegion.m_vecMax.x);
    sDisc.m_fCentreY = 0.5f * (cRegion.m_vecMin.y + cRegion.m_vecMax.y);
    const OrlVec3 vecSize = cRegion.m_vecMax - cRegion.m_vecMin;
    const float fExtent = std::max(vecSize.x, std::max(vecSize.y, vecSize.z));
    sDisc.m_fRadius = 3.0f * fExtent;
    // The cap at 1000 comes before the conversion to int, so a huge region cannot push the cast
    // out of range. An extent of 2 would give 10 points and is raised to 20.
    const float fPoints = std::min(5.0f * fExtent, 1000.0f);
    sDisc.m_nPoints = std::max(20, static_cast<int>(fPoints));
    return sDisc;
}

// True when 85 % of the man's height is above the model's top. With a man of 1.8 the limit is
// 1.53: a model 1.2 high gets the small figure, one 2 high the man.
bool C3dDisplaySystem::UsesSmallFigure(float fManHeight, float fTop)
{
    return 0.85f * fManHeight > fTop;
}

// Rounds both sides up to powers of two, then halves them together until they fit. With a limit of
// 2048, a 3000 x 1500 picture starts as 4096 x 2048 and ends as 2048 x 1024, if the pixel limit
// allows that. A limit of zero or less means that only the total pixel count is checked.
void C3dDisplaySystem::BackgroundTextureSize(int nWidth, int nHeight, int nMaxTextureSize, int& nTextureWidth,
                                             int& nTextureHeight)
{
    nTextureWidth = NextPowerOfTwo(nWidth);
    nTextureHeight = NextPowerOfTwo(nHeight);
    const auto fnTooLarge = [&]
    {
        // The product is formed in 64 bits, because two sides of up to 2^30 would overflow an int.
        return (nMaxTextureSize > 0 &&
                (nTextureWidth > nMaxTextureSize || nTextureHeight > nMaxTextureSize)) ||
               static_cast<long long>(nTextureWidth) * nTextureHeight > c_nBackgroundTexturePixels;
    };
    while ((nTextureWidth > 1 || nTextureHeight > 1) && fnTooLarge())
    {
        nTextureWidth = std::max(1, nTextureWidth / 2);
        nTextureHeight = std::max(1, nTextureHeight / 2);
    }
}

bool C3dDisplaySystem::LoadBackgroundPixels(const std::string& strPath, SBackgroundPixels& sPixels,
                                            std::string& strReason, int nMaxTextureSize)
{
    // Starts from an empty result, so a caller that reuses the struct finds no pixels of an
    // earlier picture after a failure.
    sPixels = SBackgroundPixels();
    BitmapPtr pLoaded(OrlImageFile::OpenBitmap(strPath, strReason));
    if (!pLoaded)
        return false;
    const int nWidth = static_cast<int>(FreeImage_GetWidth(pLoaded.get()));
    const int nHeight = static_cast<int>(FreeImage_GetHeight(pLoaded.get()));
    int nTextureWidth = 1;
    int nTextureHeight = 1;
    BackgroundTextureSize(nWidth, nHeight, nMaxTextureSize, nTextureWidth, nTextureHeight);
    // Both sizes are kept: the picture's own gives its proportions for BackgroundMapping, while
    // the texture size describes the pixel array.
    sPixels.m_nWidth = nWidth;
    sPixels.m_nHeight = nHeight;
    sPixels.m_nTextureWidth = nTextureWidth;
    sPixels.m_nTextureHeight = nTextureHeight;
    // Only the extension decides this: hdr and exr files are conditioned as not display-encoded,
    // all others as display-encoded.
    const bool bDisplayEncoded =
        OrlImageFile::LowerExtension(strPath) != "hdr" && OrlImageFile::LowerExtension(strPath) != "exr";
    // Counted in floats, not bytes; the copy at the end multiplies by sizeof(float).
    const std::size_t uiRow = static_cast<std::size_t>(nTextureWidth) * 3;

    // An 8-bit picture that needs no scaling goes straight into the texture's pixels, each channel
    // through a table of the 256 values that the float conversion and the conditioning give it.
    if (FreeImage_GetImageType(pLoaded.get()) == FIT_BITMAP && FreeImage_GetBPP(pLoaded.get()) == 32 &&
        nTextureWidth == nWidth && nTextureHeight == nHeight)
    {
        float afChannel[256];
        for (int n = 0; n < 256; ++n)
            afChannel[n] = OrlImageFile::ConditionChannel(static_cast<float>(n) / 255.0F, bDisplayEncoded);
        // The array gets its full size before the parallel loop, so pOut stays valid and each
        // thread writes only its own rows.
        sPixels.m_vPixels.resize(uiRow * static_cast<std::size_t>(nTextureHeight));
        FIBITMAP* pRows = pLoaded.get();
        float* pOut = sPixels.m_vPixels.data();
#pragma omp parallel for schedule(static)
        for (int y = 0; y < nHeight; ++y)
        {
            // FreeImage's row 0 is the bottom one, which is also the row glTexImage2D expects
            // first, so no flip is needed.
            const BYTE* pIn = FreeImage_GetScanLine(pRows, y);
            float* pRow = pOut + uiRow * static_cast<std::size_t>(y);
            for (int x = 0; x < nWidth; ++x, pIn += 4, pRow += 3)
            {
                // The FI_RGBA indices hide the platform's byte order. The fourth byte, alpha, is
                // dropped.
                pRow[0] = afChannel[pIn[FI_RGBA_RED]];
                pRow[1] = afChannel[pIn[FI_RGBA_GREEN]];
                pRow[2] = afChannel[pIn[FI_RGBA_BLUE]];
            }
        }
        return true;
    }

    BitmapPtr pImage(OrlImageFile::ToRgbFloats(pLoaded.get()));
    // The loaded bitmap is released here, so it does not take up memory during the scaling.
    pLoaded.reset();
    if (!pImage)
    {
        sPixels = SBackgroundPixels();
        strReason = "the picture cannot be turned into floating-point colours (out of memory?)";
        return false;
    }
    FIBITMAP* pRows = pImage.get();
#pragma omp parallel for schedule(static)
    // Conditioning comes before scaling, so the bilinear filter averages the conditioned values
    // rather than the raw ones of the file.
    for (int y = 0; y < nHeight; ++y)
    {
        float* pRow = reinterpret_cast<float*>(FreeImage_GetScanLine(pRows, y));
        for (int k = 0; k < 3 * nWidth; ++k)
            pRow[k] = OrlImageFile::ConditionChannel(pRow[k], bDisplayEncoded);
    }
    if (nTextureWidth != nWidth || nTextureHeight != nHeight)
    {
        BitmapPtr pScaled(FreeImage_Rescale(pImage.get(), nTextureWidth, nTextureHeight, FILTER_BILINEAR));
        if (!pScaled)
        {
            sPixels = SBackgroundPixels();
            strReason = "the picture cannot be scaled to its texture size (out of memory?)";
            return false;
        }
        pImage = std::move(pScaled);
    }
    sPixels.m_vPixels.resize(uiRow * static_cast<std::size_t>(nTextureHeight));
    // Copied row by row, because FreeImage scanlines have their own pitch while the pixel array is
    // packed without gaps.
    for (int y = 0; y < nTextureHeight; ++y)
        std::memcpy(sPixels.m_vPixels.data() + uiRow * static_cast<std::size_t>(y),
                    FreeImage_GetScanLine(pImage.get(), y), uiRow * sizeof(float));
    return true;
}

// --- Settings -----------------------------------------------------------------------------------------------

void C3dDisplaySystem::ToggleActiveViewportBackgroundRendering()
{
    // The flag belongs to the projection in the active slot, so other views keep theirs.
    // DrawAmbientBackground reads it before drawing.
    CProjection& cProjection = *m_apProjections[ActiveSlot()];
    cProjection.SetShowBackground(!cProjection.GetShowBackground());
}

// Stores the values as given; they are converted when a view is drawn. The rotation is in radians,
// since BackgroundMapping divides it by two pi.
void C3dDisplaySystem::SetBackgroundAdjustments(float fContrast, float fBrightness, float fRotation)
{
    m_fPanoramaContrast = fContrast;
    m_fPanoramaBrightness = fBrightness;
    m_fPanoramaRotation = fRotation;
    RedrawActiveView();
}

// --- Ground -------------------------------------------------------------------------------------------------

// --- Height indicator ---------------------------------------------------------------------------------------

bool C3dDisplaySystem::ShowsHeightIndicator() const
{
    // DrawHeightIndicator uses the model without a test of its own, so the null check here must
    // stay, and must stay ahead of the call on the model.
    if (!m_bShowHeight || m_pModel == nullptr || m_pModel->IsAnythingIsolated())
        return false;
    OrlSysApp* pApp = App();
    if (pApp != nullptr && (pApp->IsTakingScreenShot() || pApp->IsBeautyRender()))
        return false;
    const CProjection* pProjection = m_apProjections[m_nDrawViewport].get();
    // The ruler stands along z, so a view of the XY plane would see it end on, as a point.
    if (pProjection == nullptr || pProjection->GetType() == CProjection::XY_PLANE)
        return false;
    if (m_pOwner != nullptr && m_pOwner->IsDatabaseRendering())
        return false;
    return m_pModel->GetExtents().IsValid();
}

// --- Target lines -------------------------------------------------------------------------------------------
