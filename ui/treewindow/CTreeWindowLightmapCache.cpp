/*
 * Turns the lightmap layout into arrays of corners and colours, and keeps the records of the GL
 * objects that hold the drawn wireframe. Draw calls UpdateArrays each time; when the key has
 * changed, the build counter rises, the texture's stored build number no longer matches and the
 * picture is drawn again. The Forget methods only clear names and delete nothing in GL, while
 * FreeGlObjects deletes first if the owning context is current. Either way the next Draw makes
 * what it needs anew.
 */
#include "ui/treewindow/CTreeWindowLightmapCache.h"

#include "framework/OrlMaterialGlCaps.h"

#include <GL/gl.h>
#include <GL/glext.h>

#include <QOpenGLContext>

#include <algorithm>
#include <cmath>
#include <memory>
#include <type_traits>
#include <unordered_set>

// --- Arrays -------------------------------------------------------------------------------------------

void CTreeWindowLightmapCache::UpdateArrays(const SLayout& sLayout)
{
    const std::vector<OrlVec2>& vPoints = *sLayout.m_pPoints;
    const std::vector<const void*>& vOwners = *sLayout.m_pOwners;
    const float afBounds[4] = {sLayout.m_fLeft, sLayout.m_fRight, sLayout.m_fBottom, sLayout.m_fTop};
    // The lists are compared by address and length alone, so a change made in place counts only if
    // the generation moves with it. The selection is compared in order: the same owners in another
    // order rebuild the arrays, which costs time but gives the same picture.
    if (m_bArraysValid && m_uiGeneration == sLayout.m_uiGeneration && m_pPointsData == vPoints.data() &&
        m_uiPointCount == vPoints.size() && m_pOwnersData == vOwners.data() &&
        m_uiOwnerCount == vOwners.size() &&
        std::equal(std::begin(afBounds), std::end(afBounds), std::begin(m_afBounds)) &&
        m_vSelected == *sLayout.m_pSelected)
        return;
    m_uiGeneration = sLayout.m_uiGeneration;
    m_pPointsData = vPoints.data();
    m_uiPointCount = vPoints.size();
    m_pOwnersData = vOwners.data();
    m_uiOwnerCount = vOwners.size();
    std::copy(std::begin(afBounds), std::end(afBounds), std::begin(m_afBounds));
    m_vSelected = *sLayout.m_pSelected;
    m_bArraysValid = true;
    ++m_uiArrayBuilds;

    const std::unordered_set<const void*> setSelected(m_vSelected.begin(), m_vSelected.end());
    const float fLeft = sLayout.m_fLeft;
    const float fBottom = sLayout.m_fBottom;
    const float fWidth = sLayout.m_fRight - fLeft;
    const float fHeight = sLayout.m_fTop - fBottom;
    // Whole triangles only: a corner's colour is its triangle's owner's (cyan when selected), and a
    // triangle past the owner list keeps the colour before it.
    const std::size_t uiCorners = vPoints.size() / 3 * 3;
    // Each corner takes two floats and three colour bytes: 8 points give 6 corners, 12 floats and
    // 18 bytes, and the last two points are dropped.
    m_vCorners.resize(2 * uiCorners);
    m_vColours.resize(3 * uiCorners);
    const void* pLastOwner = nullptr;
    bool bLastSelected = false;
    bool bSelected = false;
    for (std::size_t i = 0; i < uiCorners; i += 3)
    {
        if (i / 3 < vOwners.size())
        {
            const void* pKey = vOwners[i / 3];
            // The set is searched only when the owner differs from the one before. A null owner is
            // never selected.
            if (pKey != pLastOwner)
            {
                bLastSelected = pKey != nullptr && setSelected.count(pKey) > 0;
                pLastOwner = pKey;
            }
            bSelected = bLastSelected;
        }
        const unsigned char ucRed = bSelected ? 0 : 255;
        for (std::size_t k = i; k < i + 3; ++k)
        {
            m_vCorners[2 * k] = fLeft + fWidth * vPoints[k].x;
            m_vCorners[2 * k + 1] = fBottom + fHeight * vPoints[k].y;
            m_vColours[3 * k] = ucRed;
            m_vColours[3 * k + 1] = 255;
            m_vColours[3 * k + 2] = 255;
        }
    }
    m_bLastSelected = bSelected;
}

// --- GL objects ----------------------------------------------------------------------------------------

void CTreeWindowLightmapCache::ForgetTarget()
{
    m_uiMultisampleFramebuffer = 0;
    m_uiMultisampleRenderbuffer = 0;
    m_uiResolveFramebuffer = 0;
    m_uiTexture = 0;
    m_nTargetWidth = 0;
    m_nTargetHeight = 0;
    m_nTargetSamples = -1;
    m_bTextureValid = false;
}

void CTreeWindowLightmapCache::ForgetGlObjects()
{
    ForgetTarget();
    m_nExtensions = -1;
    m_pContext.clear();
}

void CTreeWindowLightmapCache::FreeGlObjects()
{
    // A destroyed context leaves the QPointer null, so nothing is deleted on its behalf.
    if (!m_pContext.isNull() && m_pContext.data() == QOpenGLContext::currentContext())
        DeleteGlObjects();
    ForgetGlObjects();
}

void CTreeWindowLightmapCache::SetExtensionsForTests(const std::string& strExtensions)
{
    m_bExtensionsForTests = true;
    m_strExtensionsForTests = strExtensions;
    // Back to unchecked, so that the next HasExtensions call tests the new list.
    m_nExtensions = -1;
}

void CTreeWindowLightmapCache::ClearExtensionsForTests()
{
    m_bExtensionsForTests = false;
    m_strExtensionsForTests.clear();
    m_nExtensions = -1;
}
