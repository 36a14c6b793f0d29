// The model-wide part of the shared shader constant block: camera, shadow and bounds values, the facing
// matrix of camera-facing geometry, the level of detail drawn with its blend values, the wind state and
// time, the ambient light, and the transforms of the single-mesh and preview programs.

#include "model/tree/CTreeModel.h"

#include "model/tree/CStartNode.h"

#include "framework/CShaderConstants.h"
#include "framework/CSplineProperty.h"
#include "framework/OrlBezierSpline.h"
#include "framework/OrlCameraDescription.h"
#include "framework/OrlSysApp.h"
#include "geometry/CTreeBuffer.h"
#include "scene/CFan.h"
#include "scene/CWindStateMgr.h"
#include "scene/OrlLight.h"

#include <GL/glu.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <new>
#include <type_traits>

namespace
{
// The timeline's replay is kept while the manager it was made from matches this frame's byte for byte, so
// managers are copied as bytes, padding included, as their copy constructor would copy them: their
// assignment copies member by member and leaves the padding as it was.
static_assert(std::is_trivially_copy_constructible_v<Dravolith::CWindStateMgr> &&
                  std::is_trivially_destructible_v<Dravolith::CWindStateMgr>,
              "wind managers are compared and copied as bytes");
void CopyManager(Dravolith::CWindStateMgr& cTo, const Dravolith::CWindStateMgr& cFrom)
{
    std::memcpy(static_cast<void*>(&cTo), static_cast<const void*>(&cFrom), sizeof(Dravolith::CWindStateMgr));
}

// Used by SetupFacingData to turn the results of atan2 and asin into the degrees it passes to
// Rotate.
constexpr float c_fDegreesPerRadian = 57.2957764f;
// Float positions in the constant block.
constexpr int c_nClipTransform = 0;
constexpr int c_nViewTransform = 16;
constexpr int c_nWorldTransform = 32;
constexpr int c_nFacingTransform = 64;
// Nine floats, a 3 x 3 matrix stored column by column: row 1 of column 2 is float 80 + 3 * 2 + 1 =
// 87. The inverse that follows has the same layout.
constexpr int c_nModelRotation = 80;
constexpr int c_nInverseModelRotation = 89;
constexpr int c_nCameraPosition = 98;
constexpr int c_nCameraDirection = 102;
constexpr int c_nLightDirection = 106;
constexpr int c_nLightMode = 109;
constexpr int c_nAmbient = 110;
constexpr int c_nAmbientFactor = 122;
constexpr int c_nColourScale = 140;
constexpr int c_nPreviewSwitch = 153;
constexpr int c_nTexCoordScaleV = 173;
constexpr int c_nTexCoordScaleU = 174;
constexpr int c_nPreference = 177;
// Floats 370 to 373 are handled as one group of four: the fade, the transition and two values set
// to 0.
constexpr int c_nLodFade = 370;
constexpr int c_nLodTransition = 371;
constexpr int c_nTime = 378;
constexpr int c_nShadowPass = 382;
constexpr int c_nTimelineValue = 390;
constexpr int c_nLightmapScale = 391;
constexpr int c_nLightmapMode = 392;
constexpr int c_nGroundClip = 394;
constexpr int c_nBounds = 398;
constexpr int c_nArtDirector = 402;
constexpr int c_nTransparencyBest = 419;
constexpr int c_nUserConstants = 438;
constexpr int c_nScreenshotAssist = 454;
// Start of the wind block. How many floats from here are written depends on the wind mode, see
// WindConstantCount.
constexpr int c_nWind = 578;

CShaderConstants& Block()
{
    return g_cShaderConstants;
}

// Copies sixteen floats in the order the matrix stores them, without transposing, so nFirst + 15
// must still lie inside the block.
void WriteMatrix(int nFirst, const OrlMatrix4& mat)
{
    std::copy(mat.Data(), mat.Data() + 16, Block().Data() + nFirst);
}

void WriteFour(int nFirst, float a, float b, float c, float d)
{
    CShaderConstants& cBlock = Block();
    cBlock[nFirst] = a;
    cBlock[nFirst + 1] = b;
    cBlock[nFirst + 2] = c;
    cBlock[nFirst + 3] = d;
}

// For a pure rotation the transpose is also the inverse, which is how SetupFacingData uses it.
OrlMatrix4 Transposed(const OrlMatrix4& mat)
{
    OrlMatrix4 matOut(false);
    for (int r = 0; r < 4; ++r)
    {
        for (int c = 0; c < 4; ++c)
        {
            matOut(r, c) = mat(c, r);
        }
    }
    return matOut;
}

// The wind block's length for a wind mode; 0 for off and anything unknown.
int WindConstantCount(int nMode)
{
    // The six legacy modes share one block length. A 0 makes SetupAnimationShaderVariables skip
    // the copy.
    switch (nMode)
    {
        case Dravolith::LEGACY_CUSTOM:
        case Dravolith::LEGACY_BEST:
        case Dravolith::LEGACY_BETTER:
        case Dravolith::LEGACY_FAST:
        case Dravolith::LEGACY_FASTEST:
        case Dravolith::LEGACY_PALM:
            return Dravolith::CWindStateMgr::c_nLegacyBlock;
        case Dravolith::SDK:
            return Dravolith::CWindStateMgr::c_nSdkBlock;
        case Dravolith::VFX:
            return Dravolith::CWindStateMgr::c_nVfxBlock;
        case Dravolith::ENGINE:
            return Dravolith::CWindStateMgr::c_nLumberyardBlock;
        default:
            return 0;
    }
}

// The playback rate text as frames per second; 30 for a rate that does not read as one above 1e-5.
float PlaybackRate(const std::string& strRate)
{
    const char* szStart = strRate.c_str();
    char* szEnd = nullptr;
    // strtof reads a leading number and ignores what follows, so "24 fps" gives 24. Text without a
    // number leaves szEnd at szStart, and the negated comparison below also turns away NaN.
    const float fRate = std::strtof(szStart, &szEnd);
    if (szEnd == szStart || !(fRate >= 1e-5f) || !std::isfinite(fRate))
    {
        return 30.0f;
    }
    return fRate;
}

double ApplicationTime()
{
    return OrlSysApp::m_pOrlSysApp != nullptr ? OrlSysApp::m_pOrlSysApp->GetTime() : 0.0;
}
} // namespace

// --- The camera's constants ----------------------------------------------------------------------------

void CTreeModel::SetupGlobalShaderVariables(const OrlCameraDescription* pCamera)
{
    // Without a camera the block keeps the values of the last set-up.
    if (pCamera == nullptr)
    {
        return;
    }
    CShaderConstants& cBlock = Block();
    SetArtDirectorConstants(0);

    // The model rotation of a turntable image (floats 80-88, its inverse behind it), as 4 x 4 matrices
    // without translation. The camera is taken into the turned model's frame, so that the model is drawn
    // and faced as if it had turned under the camera; its lighting and shadows turn with it.
    OrlMatrix4 matRotation;
    // Both matrices start as identity and only their upper 3 x 3 part is filled below, so the
    // fourth row and column stay free of translation.
    OrlMatrix4 matInverseRotation;
    for (int c = 0; c < 3; ++c)
    {
        for (int r = 0; r < 3; ++r)
        {
            matRotation(r, c) = cBlock[static_cast<std::size_t>(c_nModelRotation + 3 * c + r)];
            matInverseRotation(r, c) = cBlock[static_cast<std::size_t>(c_nInverseModelRotation + 3 * c + r)];
        }
    }
    // The shadow pass takes its clip transform from the light and is left unturned. The comparison
    // is exact, so an identity rotation uses the camera's own matrices without a multiplication.
    const bool bTurned = !m_bShadowPass && matRotation != OrlMatrix4();
    const OrlMatrix4 matView = bTurned ? pCamera->m_matView * matRotation : pCamera->m_matView;
    WriteMatrix(c_nClipTransform,
                m_bShadowPass ? m_matLightViewProjection : pCamera->m_matProjection * matView);

    // Turning the model by a rotation under a fixed camera looks the same as turning the camera by
    // the inverse around the origin. Direction and position therefore take the inverse, while the
    // view matrix above takes the rotation itself.
    const OrlVec3 vecDirection = bTurned ? matInverseRotation * pCamera->m_vecLook : pCamera->m_vecLook;
    OrlVec3 vecPosition = bTurned ? matInverseRotation * pCamera->m_vecPosition : pCamera->m_vecPosition;
    // Comes after the turn because it moves along the turned direction. Looking along (0, 1, 0)
    // from the origin with a distance of 5 gives the position (0, -5, 0).
    if (pCamera->m_bOffset)
    {
        vecPosition = vecPosition - vecDirection * pCamera->m_fOffsetDistance;
    }
    WriteFour(c_nCameraPosition, vecPosition.x, vecPosition.y, vecPosition.z, 1.0f);
    WriteFour(c_nCameraDirection, vecDirection.x, vecDirection.y, vecDirection.z, 0.0f);
    // These members hold the turned and offset values, the same ones the programs receive, and not
    // the plain camera record.
    m_vecLastCameraPosition = vecPosition;
    m_vecLastCameraDirection = vecDirection;

    // Float 109 lies directly behind the light direction. The direction itself is not written here
    // and keeps what was last stored in floats 106 to 108.
    cBlock[c_nLightMode] = 0.0f;
    WriteFour(c_nShadowPass, m_bShadowPass ? 1.0f : 0.0f, 0.0f, 0.0f, 0.0f);

    // The facing matrix turned by the inverse model rotation.
    WriteMatrix(c_nFacingTransform, m_matFacing * matInverseRotation);
    WriteMatrix(c_nViewTransform, matView);

    // Both values come from the last SetLodValues call, so the level must be chosen before this
    // set-up for the block to match the level drawn.
    cBlock[c_nLodTransition] = m_fLodTransition;
    cBlock[c_nLodFade] = m_fLodFade;
    cBlock[c_nLodTransition + 1] = 0.0f;
    cBlock[c_nLodTransition + 2] = 0.0f;
    std::copy(m_afUserShaderConstants, m_afUserShaderConstants + 4, cBlock.Data() + c_nUserConstants);
    std::copy(m_afScreenshotAssist, m_afScreenshotAssist + 12, cBlock.Data() + c_nScreenshotAssist);

    // The cast gives null both for a missing start node and for a node of another type, and the
    // scale is then 0.
    const auto* pStart = dynamic_cast<const CStartNode*>(m_pStartNode);
    cBlock[c_nLightmapScale] = pStart != nullptr ? pStart->GetLightmapWorldUnitsScale() : 0.0f;
    cBlock[c_nGroundClip - 1] = 0.0f;
    // The clip request of an image being rendered stays in force through every set-up of its frames.
    cBlock[c_nGroundClip] = m_fGroundClipRequest;
    cBlock[c_nLightmapMode] = m_bLightmap ? 1.0f : 0.0f;
    cBlock[c_nTimelineValue] = static_cast<float>(m_sTimelineData.m_uiCurrentFrame);

    const OrlBox3& cBox = m_sStats.m_cExtents;
    const bool bValid = cBox.IsValid();
    const OrlVec3 vecSize = cBox.Dimensions();
    // A negative mode describes the box as seen along the view: its centre and half its extent in
    // that direction. A box of 2 x 4 x 10 seen along (0, 1, 0) has a reach of 0.5 * 4 = 2. An
    // invalid box has a reach of 0.
    if (pCamera->m_fBoundsMode < 0.0f)
    {
        const OrlVec3 vecCentre = cBox.Center();
        const float fReach =
            bValid ? 0.5f * (vecSize.x * std::fabs(vecDirection.x) + vecSize.y * std::fabs(vecDirection.y) +
                             vecSize.z * std::fabs(vecDirection.z))
                   : 0.0f;
        WriteFour(c_nBounds, vecCentre.x, vecCentre.y, vecCentre.z, fReach);
    }
    else
    {
        // The other modes place the centre on the vertical axis at a fraction of the box's height,
        // with half the larger of the ground diagonal and the height. Sizes 3, 4 and 10 with mode
        // 0.5 give a height of 5 and a half size of 0.5 * max(5, 10) = 5.
        const float fHeight = bValid ? pCamera->m_fBoundsMode * vecSize.z : 0.0f;
        const float fHalf =
            bValid ? 0.5f * std::max(std::sqrt(vecSize.x * vecSize.x + vecSize.y * vecSize.y), vecSize.z)
                   : 0.0f;
        WriteFour(c_nBounds, 0.0f, 0.0f, fHeight, fHalf);
    }

    cBlock[c_nTransparencyBest] = m_nTransparencyStyle == 0 ? 1.0f : 0.0f;
    cBlock[c_nPreference] = m_fShaderPreference;
    // The ground clip's plane follows the request; a model that never clipped leaves plane 0 alone.
    const bool bGroundClip = m_fGroundClipRequest > 0.5f;
    // The member remembers that this model switched the plane on, so one more call switches it off
    // after the request ends. Without a current context neither plane nor member changes, and the
    // switch is made at a later set-up that has one.
    if ((bGroundClip || m_bGroundClipPlane) && CTreeBuffer::HasCurrentContext())
    {
        CShaderConstants::SetGroundClipPlane(bGroundClip);
        m_bGroundClipPlane = bGroundClip;
    }
    // The light's environment map on its unit, with the constants that say how the programs use it.
    if (m_pLight != nullptr && CTreeBuffer::HasCurrentContext())
    {
        m_pLight->BindHDRI();
    }
}

// Computes the facing that SetupGlobalShaderVariables writes to the block, so it has to run first
// for a new camera or light direction. Otherwise the programs receive the previous facing.
void CTreeModel::SetupFacingData(const OrlCameraDescription* pCamera)
{
    if (pCamera == nullptr)
    {
        return;
    }
    // In the shadow pass geometry faces the light, except when picking, which keeps the camera's
    // look direction.
    const bool bFromLight = m_bShadowPass && !pCamera->m_bPicking;
    OrlVec3 vecDirection = pCamera->m_vecLook;
    if (bFromLight)
    {
        // The light direction is read back from the constant block, so it must already have been
        // stored there when the shadow pass sets up its facing.
        const CShaderConstants& cBlock = Block();
        vecDirection =
            OrlVec3(cBlock[c_nLightDirection], cBlock[c_nLightDirection + 1], cBlock[c_nLightDirection + 2]);
    }
    // A unit direction may come out a little longer than 1 in z.
    const float fZ = std::max(-1.0f, std::min(1.0f, vecDirection.z));
    // Yaw around the vertical axis: looking along (-1, 0, 0) gives atan2(0, 1) = 0 and so -90
    // degrees.
    const float fYaw = std::atan2(vecDirection.y, -vecDirection.x) * c_fDegreesPerRadian - 90.0f;
    // A level look gives 270 degrees, straight down gives 270 + 90 = 360 and straight up 180.
    // Without the clamp above, asin would return NaN for a z just beyond 1 and the new facing
    // would be dropped.
    const float fPitch = 270.0f - c_fDegreesPerRadian * std::asin(fZ);
    if (!std::isfinite(fYaw) || !std::isfinite(fPitch))
    {
        // A record without a direction keeps the last facing.
        return;
    }
    OrlMatrix4 matFacing;
    matFacing.Rotate(OrlVec3::kUnitX, fPitch);
    matFacing.Rotate(OrlVec3::kUnitZ, fYaw);
    m_matFacing = matFacing;
    // The card orientation is the inverse of the facing for a camera, but the facing itself when
    // seen from the light.
    m_matCardOrientation = bFromLight ? matFacing : Transposed(matFacing);
}

// --- The level of detail drawn -------------------------------------------------------------------------

int CTreeModel::GetDrawLodCount() const
{
    return GetNumLods();
}

// Sets three values together: the transition from 0 (most detail) to 1 (least), the level index
// derived from it, and the fade within that level. Styles other than manual, screen area and
// distances keep a transition of 0, as do the measured styles without a camera or with an empty
// box.
void CTreeModel::SetLodValues(const OrlCameraDescription* pCamera)
{
    // Kept before it is overwritten, because the editor redraw test further down compares the
    // value from the previous call.
    const float fEntryTransition = m_fLodTransition;
    const int nCount = GetDrawLodCount();
    const int nPreviousLod = m_nDrawLod;
    // These renders use level 0 at full fade whatever the style or camera says.
    if (m_bVisibilityRender || m_bLightmap)
    {
        m_nDrawLod = 0;
        m_fLodTransition = 0.0f;
        m_fLodFade = 1.0f;
    }
    else
    {
        float fTransition = 0.0f;
        if (m_eLodStyle == LOD_STYLE_MANUAL)
        {
            fTransition = m_fLodValue;
        }
        else if ((m_eLodStyle == LOD_STYLE_SCREEN_AREA || m_eLodStyle == LOD_STYLE_DISTANCES) &&
                 pCamera != nullptr)
        {
            const OrlBox3& cBox = m_sStats.m_cExtents;
            const float fRadius = 0.5f * cBox.Dimensions().Length();
            if (fRadius > 0.0f)
            {
                const OrlVec3 vecCentre = cBox.Center();
                // The camera's up direction: the model view's second row.
                const double* m = pCamera->m_adModelView;
                const OrlVec3 vecUp(static_cast<float>(m[1]), static_cast<float>(m[5]),
                                    static_cast<float>(m[9]));
                // A point on the bounding sphere, straight up as the camera sees it. Its projected
                // distance from the centre measures the sphere's radius in pixels, whichever way
                // the camera is rolled.
                const OrlVec3 vecEdge = vecCentre + vecUp * fRadius;
                // gluProject fails without writing its outputs when the transformed w is 0, so the
                // NaN marks values that were never set.
                double adCentre[3] = {NAN, NAN, NAN};
                double adEdge[3] = {NAN, NAN, NAN};
                gluProject(vecCentre.x, vecCentre.y, vecCentre.z, pCamera->m_adModelView,
                           pCamera->m_adProjection, pCamera->m_aiViewport, &adCentre[0], &adCentre[1],
                           &adCentre[2]);
                gluProject(vecEdge.x, vecEdge.y, vecEdge.z, pCamera->m_adModelView, pCamera->m_adProjection,
                           pCamera->m_aiViewport, &adEdge[0], &adEdge[1], &adEdge[2]);
                const double dX = adEdge[0] - adCentre[0];
                const double dY = adEdge[1] - adCentre[1];
                const double dSize = std::sqrt(dX * dX + dY * dY);
                // Sizes from a million pixels up count as 1e12. A NaN size fails the comparison
                // and takes the same value, so a failed projection ends at full detail for
                // ordinary viewports.
                const double dSquare = dSize < 1000000.0 ? dSize * dSize : 1e12;
                const double dArea = static_cast<double>(pCamera->m_aiViewport[2]) *
                                     static_cast<double>(pCamera->m_aiViewport[3]);
                // The share of the viewport maps linearly to detail, from 0.004 at the bottom up
                // to 0.2 for screen area or 0.04 for distances. A radius of 100 pixels in a 1000 x
                // 1000 viewport is a share of 0.01: screen area gives 0.006 / 0.196 = 0.031 and a
                // transition of 0.969, distances give 0.167 and 0.833.
                const double dScale = m_eLodStyle == LOD_STYLE_SCREEN_AREA ? 0.196 : 0.036;
                const double dJ = (dSquare / dArea - 0.004) / dScale;
                // NaN arises here when an empty viewport meets a size of 0, since that divides 0
                // by 0.
                if (std::isnan(dJ) || dJ < 0.0)
                {
                    fTransition = 1.0f;
                }
                else if (dJ > 1.0)
                {
                    fTransition = 0.0f;
                }
                else
                {
                    fTransition = static_cast<float>(1.0 - dJ);
                }
            }
        }
        // Only the manual value can be out of range here, as the measured styles yield 0 to 1.
        // Negative values become 0, and the minimum below caps large ones at 1.
        if (!(fTransition >= 0.0f))
        {
            // Not a number: the lowest level.
            fTransition = std::isnan(fTransition) ? 1.0f : 0.0f;
        }
        fTransition = std::min(fTransition, 1.0f);
        m_fLodTransition = fTransition;
        // The cast rounds down, so with four levels a transition of 0.5 gives 1.5 and level 1, and
        // the last level is reached only at exactly 1. The outer max keeps the index at 0 when
        // there are no levels.
        m_nDrawLod =
            std::max(0, std::min(nCount - 1, static_cast<int>(fTransition * static_cast<float>(nCount - 1))));

        const float fDetail = 1.0f - fTransition;
        // With a single level there is nothing to blend towards, so the fade follows the detail
        // directly: a transition of 0.25 gives 0.75.
        if (nCount == 1)
        {
            m_fLodFade = fDetail > 1.0f ? 1.0f : fDetail;
        }
        else if (fDetail >= 1.0f)
        {
            m_fLodFade = 1.0f;
        }
        else
        {
            // The fraction falls from 1 towards 0 while the transition crosses one level. With
            // four levels, 0.4 gives 3 * 0.6 = 1.8 and a fade of 0.8, and 0.5 gives 0.5. A whole
            // number has no fraction and counts as 1, so a level just reached is drawn in full.
            const float f = static_cast<float>(nCount - 1) * fDetail;
            const float fFade = f - std::trunc(f);
            m_fLodFade = fFade > 1.0f || fFade == 0.0f ? 1.0f : fFade;
        }
        if (fEntryTransition != m_fLodValue && OrlSysApp::m_pOrlSysApp != nullptr)
        {
            OrlSysApp::m_pOrlSysApp->RedrawGenerationEditor(false);
        }
    }
    // Placed after both branches so that it overrides them, the visibility and lightmap renders
    // included. A single level is both highest and lowest, hence its transition of 0.
    if (m_bForceLowestLod)
    {
        m_nDrawLod = nCount - 1;
        m_fLodTransition = nCount == 1 ? 0.0f : 1.0f;
        m_fLodFade = 1.0f;
    }
    // Compared only after the override above, so the highlight buffers are marked when the final
    // level differs from the last call's. The flag is only ever raised here, not cleared.
    if (m_nDrawLod != nPreviousLod)
    {
        m_bHighlightBuffersDirty = true;
    }
}

// --- Light and switches --------------------------------------------------------------------------------

void CTreeModel::SetLightAmbient(const OrlVec4& vecFirst, const OrlVec4& vecSecond, const OrlVec4& vecThird,
                                 float fFactor)
{
    // Three groups of four fill floats 110 to 121 without a gap, and the factor follows at 122.
    WriteFour(c_nAmbient, vecFirst.x, vecFirst.y, vecFirst.z, vecFirst.w);
    WriteFour(c_nAmbient + 4, vecSecond.x, vecSecond.y, vecSecond.z, vecSecond.w);
    WriteFour(c_nAmbient + 8, vecThird.x, vecThird.y, vecThird.z, vecThird.w);
    Block()[c_nAmbientFactor] = fFactor;
}

void CTreeModel::SetArtDirectorConstants(int /*eDrawType*/)
{
    // The same four values are written for every draw type, since the argument is not used.
    WriteFour(c_nArtDirector, 0.0f, 0.0f, 0.0f, 1.0f);
}

// --- The single-mesh and preview programs --------------------------------------------------------------

void CTreeModel::SetMeshShaderConstants(const OrlMatrix4& matProjection, const OrlMatrix4& matView,
                                        const OrlMatrix4& matWorld) const
{
    // The world matrix is multiplied in only for the shadow pass. Otherwise matView has to carry
    // the mesh's placement already.
    WriteMatrix(c_nClipTransform,
                m_bShadowPass ? m_matLightViewProjection * matWorld : matProjection * matView);
    WriteMatrix(c_nWorldTransform, matWorld);
    // With matView as view times world and no scale in the world matrix, multiplying by the
    // inverse world leaves the view's part, and the last inversion leads from eye space back to
    // world space. Floats 16 to 31 thus hold an inverse here, where SetupGlobalShaderVariables
    // stores the view matrix itself.
    OrlMatrix4 matRotation = matView;
    // Takes scale out of the axes, so that only their directions enter the product below.
    matRotation.OrthoNormalize();
    OrlMatrix4 matInverseWorld = matWorld;
    matInverseWorld.Invert();
    OrlMatrix4 matEye = matRotation * matInverseWorld;
    matEye.Invert();
    WriteMatrix(c_nViewTransform, matEye);
}

void CTreeModel::SetTexturePreviewConstants(const OrlMatrix4& matProjection, const OrlMatrix4& matView)
{
    // Only the clip and world matrices are set; everything else in the block stays as the previous
    // drawing left it.
    WriteMatrix(c_nClipTransform, matProjection * matView);
    WriteMatrix(c_nWorldTransform, OrlMatrix4());
}

void CTreeModel::SetMaterialPreviewConstants(const OrlMatrix4& matProjection, const OrlMatrix4& matView,
                                             const OrlVec3& vecLightPosition, bool bRing, float fU, float fV)
{
    CShaderConstants& cBlock = Block();
    for (int i = 0; i < 3; ++i)
    {
        // Halves the values in place, so they must be stored afresh before each call: a scale of 1
        // would become 0.5 and then 0.25 on a second call.
        cBlock[static_cast<std::size_t>(c_nColourScale + i)] *= 0.5f;
    }
    cBlock[c_nPreviewSwitch] = 0.0f;
    // The ring resets the first two map matrices, 32 floats, and leaves those behind them alone;
    // other previews reset ten.
    const int nIdentities = bRing ? 2 : 10;
    for (int i = 0; i < nIdentities; ++i)
    {
        WriteMatrix(CShaderConstants::c_nMapMatrices + 16 * i, OrlMatrix4());
    }
    WriteMatrix(c_nClipTransform, matProjection * matView);
    WriteMatrix(c_nWorldTransform, OrlMatrix4());
    // The camera constants are placed at the light and look from there to the origin: a light at
    // (0, 0, 5) gives the direction (0, 0, -1).
    OrlVec3 vecToward = vecLightPosition * -1.0f;
    vecToward.Normalize();
    WriteFour(c_nCameraPosition, vecLightPosition.x, vecLightPosition.y, vecLightPosition.z, 1.0f);
    WriteFour(c_nCameraDirection, vecToward.x, vecToward.y, vecToward.z, 1.0f);
    // A unit vector, as 3 * 0.57735 squared is 1. The fourth value lands in float 109, the light
    // mode, which is 1 for previews and 0 after SetupGlobalShaderVariables.
    WriteFour(c_nLightDirection, 0.57735f, -0.57735f, -0.57735f, 1.0f);
    WriteFour(c_nLodFade, 1.0f, 0.0f, 0.0f, 0.0f);
    if (!bRing)
    {
        return;
    }
    // The maps' aspect: the longer side over the shorter, the other 1.
    float fScaleU = 1.0f;
    float fScaleV = 1.0f;
    // Both sides must be positive before one divides the other; otherwise both scales stay 1.
    if (fU > 0.0f && fV > 0.0f)
    {
        if (fU > fV)
        {
            fScaleU = fU / fV;
        }
        else
        {
            fScaleV = fV / fU;
        }
    }
    // Sides of 2 and 1 give scales of 2 for U and 1 for V, stored as 12 and 0.5.
    cBlock[c_nTexCoordScaleV] = fScaleV * 0.5f;
    cBlock[c_nTexCoordScaleU] = fScaleU * 6.0f;
}

// --- Wind and time -------------------------------------------------------------------------------------

const Dravolith::CWindStateMgr* CTreeModel::TimelineWindSource()
{
    // The replay is created on first use and then kept by the model, so that later frames can
    // continue from it.
    if (m_pTimelineWind == nullptr)
    {
        m_pTimelineWind = std::make_unique<STimelineWind>();
    }
    STimelineWind* pReplay = m_pTimelineWind.get();
    const bool bWasOff = m_pFan != nullptr && m_pFan->TimelineSetup(m_cWindStateMgr);
    // Read between TimelineSetup and the SetMode below. Read any later, it would be off whenever
    // bWasOff is set, and no wind would be replayed.
    const int nMode = m_cWindStateMgr.GetMode();
    // The replay starts from a manager without history, which the wind object fills as it set the
    // model's up: a frame's wind then follows from the document alone, not from the phases and blends
    // that the model's own manager gathered while it ran.
    Dravolith::CWindStateMgr& cSetUp = pReplay->m_cSetUp;
    // Zeroing first gives bytes the constructor does not write the same value each time, so that
    // the byte comparison below can match from one call to the next. The old object needs no
    // destructor call, as the assertion at the top of the file ensures.
    std::memset(static_cast<void*>(&cSetUp), 0, sizeof(Dravolith::CWindStateMgr));
    new (&cSetUp) Dravolith::CWindStateMgr(nMode);
    // A fixed seed, so that a rebuilt replay repeats the same random course.
    cSetUp.SetSeed(1u);
    if (m_pFan != nullptr)
    {
        m_pFan->SetWindParameters(cSetUp);
    }
    else
    {
        // Without a fan the model's manager is copied whole, which replaces the fresh state and
        // the seed set above.
        CopyManager(cSetUp, m_cWindStateMgr);
    }
    if (bWasOff)
    {
        m_cWindStateMgr.SetMode(Dravolith::OFF);
    }
    // A null return makes SetupAnimationShaderVariables leave the wind block untouched.
    if (nMode == Dravolith::OFF)
    {
        return nullptr;
    }
    const float fRate = PlaybackRate(m_sTimelineData.m_strPlaybackFPS);
    const unsigned int uiEnd = m_sTimelineData.m_uiEndFrame;
    // Frames past the end are held at the last one. The signed type allows -1 to stand for no
    // frame reached yet.
    const long long nFrame = static_cast<long long>(std::min(m_sTimelineData.m_uiCurrentFrame, uiEnd));
    const OrlBezierSpline* pCurve = m_pWindCurve != nullptr ? m_pWindCurve->GetProfileSpline() : nullptr;
    // The revision is compared together with the pointer, because an edited curve can keep its
    // address.
    const std::uint64_t uiRevision = OrlBezierSpline::RevisionOf(pCurve);
    const bool bClamped = m_pWindCurve != nullptr && m_pWindCurve->m_bClampProfileCurve;
    const float fCurveValue = m_pWindCurve != nullptr ? m_pWindCurve->m_fValue : 0.0f;
    const auto fnStrength = [this, uiEnd](long long nAt)
    {
        if (m_pWindCurve == nullptr)
        {
            return 0.0f;
        }
        // Frame numbers become a position from 0 to 1 on the curve: frame 30 of 120 is evaluated
        // at 0.25. An end frame of 0 would divide by zero and uses the curve's start.
        const float fAt = uiEnd == 0 ? 0.0f : static_cast<float>(nAt) / static_cast<float>(uiEnd);
        return m_pWindCurve->EvaluateProfile(fAt, nullptr, nullptr);
    };

    // The replay can only move forward, so an earlier frame starts it again: going from frame 50
    // to 40 rebuilds it and ticks 0 to 40. Any change to the rate, end frame, curve or wind set-up
    // does the same, since it would alter the frames already ticked.
    const bool bSame = pReplay->m_nFrame >= 0 && nFrame >= pReplay->m_nFrame && pReplay->m_fRate == fRate &&
                       pReplay->m_uiEndFrame == uiEnd && pReplay->m_pCurve == pCurve &&
                       pReplay->m_uiCurveRevision == uiRevision && pReplay->m_bCurveClamped == bClamped &&
                       pReplay->m_fCurveValue == fCurveValue &&
                       std::memcmp(static_cast<const void*>(&pReplay->m_cStart),
                                   static_cast<const void*>(&cSetUp), sizeof(Dravolith::CWindStateMgr)) == 0;
    if (!bSame)
    {
        CopyManager(pReplay->m_cStart, cSetUp);
        pReplay->m_fRate = fRate;
        pReplay->m_uiEndFrame = uiEnd;
        pReplay->m_pCurve = pCurve;
        pReplay->m_uiCurveRevision = uiRevision;
        pReplay->m_bCurveClamped = bClamped;
        pReplay->m_fCurveValue = fCurveValue;
        pReplay->m_nFrame = -1;
        Dravolith::CWindStateMgr& cManager = pReplay->m_cManager;
        // Plain assignment is enough here, because this manager is ticked but never compared as
        // bytes; m_cStart is the copy that is.
        cManager = cSetUp;
        cManager.ResetTime();
        cManager.ForceGustOff();
        // Gusts and strength are set before the preroll, so that it runs with the wind of frame 0.
        // Its step is the length of one frame, 1/30 of a second at 30 frames per second.
        cManager.ForceStrength(fnStrength(0));
        cManager.Preroll(0.0f, 4.0f, 1.0f / fRate);
    }
    // Every frame from the last one reached up to the current one, so that a frame always gives the
    // same wind whatever frames were drawn before it.
    Dravolith::CWindStateMgr& cManager = pReplay->m_cManager;
    for (long long i = pReplay->m_nFrame + 1; i <= nFrame; ++i)
    {
        cManager.ForceGustOff();
        cManager.ForceStrength(fnStrength(i));
        // The time is computed from the frame number and not summed, so rounding errors do not
        // build up: frame 15 at 30 frames per second is 0.5 seconds. Moving from frame 10 to 13
        // ticks 11, 12 and 13, and drawing the same frame again ticks nothing.
        cManager.Tick(static_cast<float>(i) / fRate, true);
        ++m_ullTimelineWindTicks;
    }
    pReplay->m_nFrame = std::max(pReplay->m_nFrame, nFrame);
    // The replay keeps ownership, and a later call changes the object behind this pointer, so
    // callers should read it at once.
    return &cManager;
}

void CTreeModel::SetupAnimationShaderVariables(bool bWindOff)
{
    const Dravolith::CWindStateMgr* pSource = &m_cWindStateMgr;
    const double dTime = ApplicationTime();
    // The timeline replay ignores bWindOff and the enabled state and leaves the model's own
    // manager unticked.
    if (m_sTimelineData.m_bWind)
    {
        pSource = TimelineWindSource();
    }
    else
    {
        const bool bEnabled = IsWindEnabled() && !bWindOff;
        // While recording, the wind follows the recording's time, but the time constant below
        // still carries the application's.
        if (m_bRecordingWind)
        {
            m_cWindStateMgr.Tick(m_fRecordTime, bEnabled);
        }
        else
        {
            m_cWindStateMgr.Tick(static_cast<float>(dTime), bEnabled);
        }
    }
    CShaderConstants& cBlock = Block();
    // Written before the null check, so the time moves on even when the timeline has no wind.
    cBlock[c_nTime] = static_cast<float>(dTime);
    if (pSource == nullptr)
    {
        return;
    }
    const float* pConstants = pSource->GetShaderConstants();
    // The mode comes from the manager that supplies the constants, so the length fits its block.
    // With a count of 0 the previous wind values stay in place.
    const int nCount = WindConstantCount(pSource->GetMode());
    if (pConstants != nullptr && nCount > 0)
    {
        std::copy(pConstants, pConstants + nCount, cBlock.Data() + c_nWind);
    }
}

void CTreeModel::AdvanceAnimation()
{
    // Performs the same step as a drawing set-up with wind allowed, so it also writes the time and
    // wind constants.
    SetupAnimationShaderVariables(false);
}
