// The paint brush's drawing: the paint-map view (its layers read into one texture) and the brush with
// its circles, stick, knob and target icon.

#include "ui/editing/CNodeManipulator.h"
#include "ui/editing/CPaintTextures.h"
#include "ui/editing/WindowUnproject.h"
#include "ui/widgets/HeldKeys.h"

#include "model/node/CNode.h"
#include "model/node/CNodeRecords.h"
#include "model/tree/CTreeModel.h"

#include "scene/CRayCast.h"

#include "framework/OrlCameraDescription.h"
#include "framework/OrlMathConstants.h"
#include "framework/OrlSysApp.h"

#include <GL/gl.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <string>
#include <utility>

namespace
{
// The overlay's corner of the map view, in window pixels.
constexpr int c_nPaintMapCorner = 30;

unsigned char ToByte(float f)
{
    // Rounded to the nearest level; Clamp01 maps a value that is not a number to 0.
    // A value that is not a number is 0, as the brush settings take it.
    const float fUnit = std::isnan(f) ? 0.0f : std::clamp(f, 0.0f, 1.0f);
    return static_cast<unsigned char>(255.0f * fUnit + 0.5f);
}

bool HoldsValues(const SFreeHandPaint& sLayer)
{
    return sLayer.m_pData != nullptr && sLayer.m_nWidth > 0 && sLayer.m_nHeight > 0;
}
} // namespace

int CNodeManipulator::PaintMapLayers(const SFreeHandPaint* apLayers[3]) const
{
    const CNode* pNode = GetHelperNode();
    if (!m_bShowPaintMap || m_eFreeHandMode != TOOL_PAINT || m_eEditMode == EDIT_GENERATOR ||
        pNode == nullptr || pNode->m_pFreeHandData == nullptr)
        return 0;
    const CNode::SFreeHandData& sData = *pNode->m_pFreeHandData;
    int nLayers = 0;
    switch (m_ePaintTarget)
    {
        case CNode::PAINT_TARGET_DISPLACEMENT:
            apLayers[nLayers++] = &sData.m_sPaintDisplacement;
            break;
        case CNode::PAINT_TARGET_VERTICES:
            apLayers[nLayers++] = &sData.m_sPaintVertices;
            break;
        case CNode::PAINT_TARGET_COLOR:
            for (const SFreeHandPaint* pLayer :
                 {&sData.m_sPaintRed, &sData.m_sPaintGreen, &sData.m_sPaintBlue})
                apLayers[nLayers++] = pLayer;
            break;
        default:
            return 0;
    }
    // Each colour layer is loaded and remade alone: the three are read together only at one size.
    for (int c = 0; c < nLayers; ++c)
    {
        if (!HoldsValues(*apLayers[c]) || apLayers[c]->m_nWidth != apLayers[0]->m_nWidth ||
            apLayers[c]->m_nHeight != apLayers[0]->m_nHeight)
            return 0;
    }
    return nLayers;
}

namespace
{
// The map's RGBA texels from its layers (one in grey, or three colour layers) for the values of i from
// uiFirst on, uiCount of them: in the layers' own order (texel (i - uiFirst) x height + j holds value
// i x height + j) or, with bAsShown, as the overlay shows them (texel j x uiCount + i - uiFirst). The
// values are read in order either way.
void MapTexels(const SFreeHandPaint* const* apLayers, int nLayers, bool bAsShown, std::size_t uiFirst,
               std::size_t uiCount, std::vector<unsigned char>& vRgba)
{
    const SFreeHandPaint& sFirst = *apLayers[0];
    const std::size_t uiHeight = static_cast<std::size_t>(sFirst.m_nHeight);
    vRgba.assign(uiCount * uiHeight * 4, 255);
    for (std::size_t i = uiFirst; i < uiFirst + uiCount; ++i)
    {
        for (std::size_t j = 0; j < uiHeight; ++j)
        {
            const std::size_t uiValue = i * uiHeight + j;
            const std::size_t uiTexel = bAsShown ? j * uiCount + i - uiFirst : (i - uiFirst) * uiHeight + j;
            unsigned char* pTexel = &vRgba[uiTexel * 4];
            if (nLayers == 3)
            {
                for (int c = 0; c < 3; ++c)
                    pTexel[c] = ToByte(apLayers[c]->m_pData[uiValue]);
            }
            else
            {
                pTexel[0] = pTexel[1] = pTexel[2] = ToByte(0.5f * sFirst.m_pData[uiValue] + 0.75f);
            }
        }
    }
}
} // namespace

bool CNodeManipulator::PaintMapImage(std::vector<unsigned char>& vRgba, int& nWidth, int& nHeight) const
{
    const SFreeHandPaint* apLayers[3] = {nullptr, nullptr, nullptr};
    const int nLayers = PaintMapLayers(apLayers);
    if (nLayers == 0)
        return false;
    nWidth = apLayers[0]->m_nWidth;
    nHeight = apLayers[0]->m_nHeight;
    MapTexels(apLayers, nLayers, true, 0, static_cast<std::size_t>(nWidth), vRgba);
    return true;
}

CPaintTextures& CNodeManipulator::PaintTextures()
{
    if (m_pPaintTextures == nullptr)
        m_pPaintTextures = std::make_unique<CPaintTextures>();
    return *m_pPaintTextures;
}

void CNodeManipulator::DrawPaintMap()
{
    const SFreeHandPaint* apLayers[3] = {nullptr, nullptr, nullptr};
    const int nLayers = PaintMapLayers(apLayers);
    if (nLayers == 0)
        return;
    const int nWidth = apLayers[0]->m_nWidth;
    const int nHeight = apLayers[0]->m_nHeight;
    // The texture holds the layers in their own order, a row per i: its s runs along j, its t along i.
    const unsigned int uiTexture = PaintTextures().MapTexture(
        apLayers, nLayers, nHeight, nWidth,
        [&](int nFirstRow, int nRows, std::vector<unsigned char>& vRgba)
        {
            MapTexels(apLayers, nLayers, false, static_cast<std::size_t>(nFirstRow),
                      static_cast<std::size_t>(nRows), vRgba);
        });
    if (uiTexture == 0)
        return;
    glPushAttrib(GL_ENABLE_BIT | GL_TEXTURE_BIT | GL_CURRENT_BIT);
    glBindTexture(GL_TEXTURE_2D, uiTexture);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_REPLACE);
    glEnable(GL_TEXTURE_2D);
    glDisable(GL_DEPTH_TEST);
    // Every texel is opaque: nothing to blend, and a million fewer reads of the frame.
    glDisable(GL_BLEND);
    glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
    const float fLeft = static_cast<float>(c_nPaintMapCorner);
    const float fRight = fLeft + static_cast<float>(nWidth);
    const float fTop = fLeft + static_cast<float>(nHeight);
    glBegin(GL_QUADS);
    glTexCoord2f(0.0f, 0.0f);
    glVertex2f(fLeft, fLeft);
    glTexCoord2f(0.0f, 1.0f);
    glVertex2f(fRight, fLeft);
    glTexCoord2f(1.0f, 1.0f);
    glVertex2f(fRight, fTop);
    glTexCoord2f(1.0f, 0.0f);
    glVertex2f(fLeft, fTop);
    glEnd();
    glBindTexture(GL_TEXTURE_2D, 0);
    glPopAttrib();
}

namespace
{
const OrlVec4 c_vLightBlue(0.447f, 0.733f, 1.0f, 1.0f);

void LineLoop(const std::vector<OrlVec3>& vPoints)
{
    glBegin(GL_LINE_LOOP);
    for (const OrlVec3& vecPoint : vPoints)
        glVertex3f(vecPoint.x, vecPoint.y, vecPoint.z);
    glEnd();
}

void Colour(const OrlVec4& vColour)
{
    glColor4f(vColour.x, vColour.y, vColour.z, vColour.w);
}
} // namespace

void CNodeManipulator::DrawPaintBrush(const OrlCameraDescription& cCamera)
{
    SPaintBrushShape sShape;
    if (!BuildPaintBrush(cCamera, ActionKeyHeld(), sShape))
        return;
    glPushAttrib(GL_ENABLE_BIT | GL_CURRENT_BIT | GL_LINE_BIT | GL_POINT_BIT);
    glEnable(GL_LINE_SMOOTH);
    glEnable(GL_BLEND);
    glDisable(GL_TEXTURE_2D);
    glDisable(GL_DEPTH_TEST);
    const auto fnCircle = [](const std::vector<OrlVec3>& vCircle, const OrlVec4& vColour)
    {
        glLineWidth(7.0f);
        Colour(vColour);
        LineLoop(vCircle);
        glLineWidth(3.0f);
        Colour(c_vLightBlue);
        LineLoop(vCircle);
    };
    fnCircle(sShape.m_vSizeCircle, sShape.m_vSizeColour);
    fnCircle(sShape.m_vFalloffCircle, sShape.m_vFalloffColour);
    if (sShape.m_bStick)
    {
        const OrlVec3& c = sShape.m_vStickBase;
        const OrlVec3& e = sShape.m_vStickEnd;
        const OrlVec3& k = sShape.m_vKnob;
        const auto fnStick = [&](const OrlVec4& vColour, float fWidth, float fPoint)
        {
            Colour(vColour);
            glLineWidth(fWidth);
            glBegin(GL_LINES);
            glVertex3f(c.x, c.y, c.z);
            glVertex3f(e.x, e.y, e.z);
            glEnd();
            glPointSize(fPoint);
            glBegin(GL_POINTS);
            glVertex3f(c.x, c.y, c.z);
            glVertex3f(e.x, e.y, e.z);
            glEnd();
        };
        fnStick(sShape.m_vStickColour, 7.0f, 15.0f);
        fnStick(c_vLightBlue, 3.0f, 11.0f);
        for (const auto& sKnob :
             {std::make_pair(sShape.m_vStickColour, 20.0f), std::make_pair(c_vLightBlue, 16.0f)})
        {
            Colour(sKnob.first);
            glPointSize(sKnob.second);
            glBegin(GL_POINTS);
            glVertex3f(k.x, k.y, k.z);
            glEnd();
        }
        DrawPaintIcon(sShape);
    }
    glPopAttrib();
}

void CNodeManipulator::DrawPaintIcon(const SPaintBrushShape& sShape)
{
    OrlSysApp* pApp = OrlSysApp::m_pOrlSysApp;
    const std::string strFolder =
        (pApp != nullptr ? pApp->GetExePath() : std::string(".")) + "/../app_data/Property Bar/";
    const unsigned int uiIcon = PaintTextures().Icon(m_ePaintTarget, strFolder);
    if (uiIcon == 0)
        return;
    glPushAttrib(GL_ENABLE_BIT | GL_TEXTURE_BIT | GL_CURRENT_BIT);
    glBindTexture(GL_TEXTURE_2D, uiIcon);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
    glEnable(GL_TEXTURE_2D);
    glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
    static constexpr float c_afTexture[4][2] = {{1.0f, 1.0f}, {0.0f, 1.0f}, {0.0f, 0.0f}, {1.0f, 0.0f}};
    glBegin(GL_QUADS);
    for (int i = 0; i < 4; ++i)
    {
        const OrlVec3& vecCorner = sShape.m_avIcon[i];
        glTexCoord2f(c_afTexture[i][0], c_afTexture[i][1]);
        glVertex3f(vecCorner.x, vecCorner.y, vecCorner.z);
    }
    glEnd();
    glBindTexture(GL_TEXTURE_2D, 0);
    glPopAttrib();
}
