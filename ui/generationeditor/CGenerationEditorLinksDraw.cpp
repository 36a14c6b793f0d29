// CGenerationEditor: what a frame draws besides the icons - the link curves and their labels, the dots of
// the forces acting on each generator, the hint of a model that has only its tree generator, the model
// statistics and the feedback of drags (ghosts, drop places, the band of a drag on empty space).

// Before Qt's OpenGL header includes GL's, so that the entry points past 1.1 are declared.
#define GL_GLEXT_PROTOTYPES

#include "ui/generationeditor/CGenerationEditor.h"
#include "ui/widgets/FlatDrawingGl.h"

#include "model/generator/CGenerator.h"
#include "model/generator/CLink.h"
#include "model/tree/CTreeModel.h"

#include "scene/CForceObject.h"
#include "scene/CGeneratorList.h"

#include "framework/OrlProperty.h"
#include "framework/OrlString.h"

#include <GL/gl.h>
#include <GL/glext.h>

#include <algorithm>
#include <array>
#include <climits>
#include <cmath>
#include <numeric>
#include <set>
#include <string>
#include <vector>

namespace
{
const OrlVec4 c_vecLinkColor(0.9f, 0.93f, 0.9f, 1.0f);
const OrlVec4 c_vecHoverColor(0.75f, 1.0f, 1.0f, 1.0f);
const OrlVec4 c_vecTinyTextColor(1.0f, 1.0f, 1.0f, 0.8f);
const OrlVec4 c_vecTextColor(0.1f, 0.1f, 0.1f, 1.0f);
const OrlVec4 c_vecShapeColor(0.3f, 0.5f, 0.65f, 1.0f);
// Marks selection on links and ghosts. On force dots it stands both for a selected force and for
// the one under the mouse, so the two look the same there.
const OrlVec4 c_vecSelected(1.0f, 1.0f, 0.0f, 1.0f);

// Points of a curve per screen pixel of its length.
constexpr float c_fCurveDensity = 0.1f;
// More than two points per pixel, against 0.1 for plain curves: DrawCurve shortens a clipped curve
// by leaving out whole points, so their spacing decides how near to c_fClipRadius the line ends.
constexpr float c_fClippedCurveDensity = 2.1f;
constexpr float c_fSpotDensity = 0.3f;
constexpr int c_nMinCurvePoints = 20;
// A drag link stops this far from the icon centres.
constexpr float c_fClipRadius = 0.85f;

constexpr float c_fStatisticsSize = 0.421875f;

// A colour property's four bytes, red in the low byte, as 0..1.
OrlVec4 UnpackColour(unsigned int uiColour)
{
    // Each byte is masked out and divided by 255, so 0xFF gives exactly 1. For 0x80FF0040 the
    // result is red 0x40 = 0.251, green 0, blue 1 and alpha 0x80 = 0.502.
    return OrlVec4(static_cast<float>(uiColour & 0xFFu) / 255.0f,
                   static_cast<float>((uiColour >> 8) & 0xFFu) / 255.0f,
                   static_cast<float>((uiColour >> 16) & 0xFFu) / 255.0f,
                   static_cast<float>((uiColour >> 24) & 0xFFu) / 255.0f);
}

float Distance(const OrlVec2& vecA, const OrlVec2& vecB)
{
    const float fX = vecA.x - vecB.x;
    const float fY = vecA.y - vecB.y;
    return std::sqrt(fX * fX + fY * fY);
}
} // namespace

// Returns the pointer if the model's generator list holds it, else null. The search compares
// addresses and does not read through pGenerator, so a pointer kept from an earlier frame can be
// tested after its generator has gone. Callers must go on with the result, not with the pointer
// they passed.
CGenerator* CGenerationEditor::Listed(CGenerator* pGenerator) const
{
    if (pGenerator == nullptr || m_pTreeModel == nullptr)
        return nullptr;
    const std::vector<CGenerator*>& vGenerators = m_pTreeModel->GetGenerators();
    return std::find(vGenerators.begin(), vGenerators.end(), pGenerator) != vGenerators.end() ? pGenerator
                                                                                              : nullptr;
}

// The same test by address for forces; DrawMeshForceIndicatorsLate passes m_pHoverForce through it
// before using it.
CForceObject* CGenerationEditor::ListedForce(CForceObject* pForce) const
{
    if (pForce == nullptr || m_pTreeModel == nullptr)
        return nullptr;
    const std::vector<CForceObject*>& vForces = m_pTreeModel->GetForceObjects();
    return std::find(vForces.begin(), vForces.end(), pForce) != vForces.end() ? pForce : nullptr;
}

// --- Curves ------------------------------------------------------------------------------------------------

OrlVec2 CGenerationEditor::CurvePoint(const OrlVec2& vecA, const OrlVec2& vecB, float fT)
{
    // A logistic step: y runs evenly with fT while x stays near the start, swings across in the
    // middle and settles near the end. From (0, 0) to (4, 10) x goes from 0.5 towards 3.5: fT =
    // 0.5 gives fS = 0.5 and the point (2, 5), and fT = 0 gives fS = 0.0025, so x begins at 0.507
    // and not quite at 0.5.
    const float fS = 1.0f / (1.0f + std::pow(2.7182817f, -(12.0f * fT - 6.0f)));
    // The ends are moved half a unit, to the right at vecA and to the left at vecB.
    // CurvePointCount repeats these offsets when it computes the curve's box, so the two must
    // change together.
    const float fX0 = vecA.x + 0.5f;
    const float fX1 = vecB.x - 0.5f;
    return OrlVec2(fX0 + fS * (fX1 - fX0), vecA.y + fT * (vecB.y - vecA.y));
}

// Gives the number of samples for a curve: its straight length in pixels times fDensity, held
// between nMinimum and the pixels it covers in the view. The result is at least 2 whatever
// nMinimum is, because the callers divide by the count minus one.
int CGenerationEditor::CurvePointCount(const OrlVec2& vecA, const OrlVec2& vecB, float fDensity,
                                       int nMinimum) const
{
    const double dPixel = static_cast<double>(m_cGrid.GetSinglePixelScale());
    if (!(dPixel > 0.0) || !std::isfinite(dPixel))
        return std::max(nMinimum, 2);
    // The curve's box in view space, clipped to the view: a monotone curve needs no more points than the
    // pixels across and up that it covers on screen.
    const OrlVec2 vecStart = ToView(OrlVec2(vecA.x + 0.5f, vecA.y));
    const OrlVec2 vecEnd = ToView(OrlVec2(vecB.x - 0.5f, vecB.y));
    const OrlBox2 cView = m_cGrid.GetCurrentView();
    const double dMinX = std::max<double>(std::min(vecStart.x, vecEnd.x), cView.m_vecMin.x);
    const double dMaxX = std::min<double>(std::max(vecStart.x, vecEnd.x), cView.m_vecMax.x);
    const double dMinY = std::max<double>(std::min(vecStart.y, vecEnd.y), cView.m_vecMin.y);
    const double dMaxY = std::min<double>(std::max(vecStart.y, vecEnd.y), cView.m_vecMax.y);
    // Stays 0 when the clipped box is empty, that is when the curve's box lies outside the view;
    // the cap then falls back to the minimum.
    double dCovered = 0.0;
    if (dMaxX >= dMinX && dMaxY >= dMinY)
        dCovered = (dMaxX - dMinX) / dPixel + (dMaxY - dMinY) / dPixel + 2.0;
    // The 1.0e7 limit keeps the later cast to int in range at extreme zoom.
    const double dCap = std::max(static_cast<double>(std::max(nMinimum, 2)), std::min(dCovered, 1.0e7));
    // Take a pixel scale of 0.01 and a curve from (0, 0) to (4, 3) that covers 3 by 3 units in the
    // view. The length is 5, or 500 pixels. Density 0.1 asks for 52 points; density 2.1 asks for
    // 1052, but there the cap of 300 + 300 + 2 = 602 wins.
    const double dWanted = static_cast<double>(Distance(vecA, vecB)) / dPixel * fDensity + 2.0;
    double dCount = std::isfinite(dWanted) ? std::min(dWanted, dCap) : dCap;
    dCount = std::max(dCount, static_cast<double>(std::max(nMinimum, 2)));
    return static_cast<int>(dCount);
}

void CGenerationEditor::DrawCurve(const OrlVec2& vecA, const OrlVec2& vecB, int nPoints, bool bClipped)
{
    m_vCurvePoints.clear();
    for (int i = 0; i < nPoints; ++i)
    {
        // nPoints must be at least 2, which CurvePointCount guarantees; with 1 this would be 0 /
        // 0.
        const float fT = static_cast<float>(i) / static_cast<float>(nPoints - 1);
        const OrlVec2 vecPoint = CurvePoint(vecA, vecB, fT);
        // Distances are measured in editor space, before ToView, so the gap keeps its size
        // relative to the icons. Two icons close together may leave few points or none in the
        // strip.
        if (bClipped &&
            (Distance(vecPoint, vecA) <= c_fClipRadius || Distance(vecPoint, vecB) <= c_fClipRadius))
            continue;
        m_vCurvePoints.push_back(ToView(vecPoint));
    }
    m_cBatch.AddLineStrip(m_fLineWidth, m_afColour, m_vCurvePoints.data(), m_vCurvePoints.size());
}

void CGenerationEditor::DrawCurvedLine(const OrlVec2& vecA, const OrlVec2& vecB)
{
    DrawCurve(vecA, vecB, CurvePointCount(vecA, vecB, c_fCurveDensity, c_nMinCurvePoints), false);
}

void CGenerationEditor::DrawClippedCurvedLine(const OrlVec2& vecA, const OrlVec2& vecB)
{
    DrawCurve(vecA, vecB, CurvePointCount(vecA, vecB, c_fClippedCurveDensity, c_nMinCurvePoints), true);
}

void CGenerationEditor::DrawCurvedSpots(const OrlVec2& vecA, const OrlVec2& vecB)
{
    Bind(m_cShadowTexture);
    SetColour(c_vecShapeColor.x, c_vecShapeColor.y, c_vecShapeColor.z, c_vecShapeColor.w);
    const int nPoints = CurvePointCount(vecA, vecB, c_fSpotDensity, c_nMinCurvePoints);
    for (int i = 0; i < nPoints; ++i)
        DrawTexturedQuad(CurvePoint(vecA, vecB, static_cast<float>(i) / static_cast<float>(nPoints - 1)),
                         1.25f, 1.0f, 0.0f);
    glDisable(GL_TEXTURE_2D);
}

// --- Links -------------------------------------------------------------------------------------------------

void CGenerationEditor::DrawLinks()
{
    glDisable(GL_TEXTURE_2D);
    m_fLineWidth = 1.5f * m_fDisplayScaling;
    m_cFont.SetSize(0.45f);
    // A link whose curve, label and shadow lie wholly outside the view draws nothing.
    const OrlBox2 cView = m_cGrid.GetCurrentView();
    struct SLabel
    {
        OrlVec2 m_vecAt;
        // A pointer is enough because vecColour below refers to one of two namespace constants,
        // not to a temporary, and so outlives the loop that gathers the labels.
        const OrlVec4* m_pColour;
        CGenerator* m_pTarget;
    };
    std::vector<SLabel> vLabels;
    for (CLink* pLink : m_pTreeModel->GetLinks())
    {
        CGenerator* pSource = pLink->GetSourceGenerator();
        CGenerator* pTarget = pLink->GetTargetGenerator();
        // Links that touch a dragged generator are left out here; DrawDragSetLinks draws those
        // whose target is being dragged, following the mouse.
        if (pSource == nullptr || pTarget == nullptr || pSource->m_bBeingDragged ||
            pTarget->m_bBeingDragged || pTarget->m_eFadePolicy == 2)
            continue;
        const OrlVec2 vecS = pSource->GetGenIconPosition(m_fAnimation);
        const OrlVec2 vecT = pTarget->GetGenIconPosition(m_fAnimation);
        const OrlVec2 vecViewS = ToView(vecS);
        const OrlVec2 vecViewT = ToView(vecT);
        // A link is skipped when both ends lie more than 2 units beyond the same side. With a view
        // from 0 to 10, ends at x = -5 and -2.5 are skipped (-2.5 + 2 < 0), but ends at -5 and 15
        // are kept, since the curve crosses that range.
        if (std::max(vecViewS.x, vecViewT.x) + 2.0f < cView.m_vecMin.x ||
            std::min(vecViewS.x, vecViewT.x) - 2.0f > cView.m_vecMax.x ||
            std::max(vecViewS.y, vecViewT.y) + 2.0f < cView.m_vecMin.y ||
            std::min(vecViewS.y, vecViewT.y) - 2.0f > cView.m_vecMax.y)
            continue;
        glDisable(GL_TEXTURE_2D);
        if (pSource->IsShaping() && pTarget->IsShaping())
            DrawCurvedSpots(vecS, vecT);
        SetColour(0.0f, 0.0f, 0.0f, 0.1f);
        DrawCurvedLine(OrlVec2(vecS.x + 0.05f, vecS.y), OrlVec2(vecT.x + 0.05f, vecT.y));
        const OrlVec4& vecColour = pLink->IsSelected() ? c_vecSelected : c_vecLinkColor;
        SetColour(vecColour.x, vecColour.y, vecColour.z, vecColour.w);
        DrawCurvedLine(vecS, vecT);

        const OrlVec2 vecMid((vecS.x + vecT.x) * 0.5f, (vecS.y + vecT.y) * 0.5f);
        Bind(m_cLinkTexture);
        DrawTexturedQuad(vecMid, 0.4f, 1.0f, 0.0f);
        // DrawTexturedQuad above takes editor coordinates, but DrawText takes view coordinates,
        // hence the conversion. The shift then moves the label off the link's picture: downwards
        // in landscape mode, to the right otherwise.
        OrlVec2 vecAt = ToView(vecMid);
        if (m_bLandScapeMode)
            vecAt.y -= 0.3f;
        else
            vecAt.x += 0.24f;
        vLabels.push_back(SLabel{vecAt, &vecColour, pTarget});
    }
    // The labels after the curves, with the font prepared once.
    if (m_bFontLoaded && !vLabels.empty())
    {
        m_cFont.SetAlignment(TEXT_ALIGN_MIDDLE_LEFT);
        m_cFont.PrepareForDrawing(true);
        for (const SLabel& sLabel : vLabels)
        {
            SetColour(sLabel.m_pColour->x, sLabel.m_pColour->y, sLabel.m_pColour->z, sLabel.m_pColour->w);
            DrawText(sLabel.m_vecAt.x, sLabel.m_vecAt.y, sLabel.m_pTarget->GetFrequencyMessage(), 0.0f);
        }
    }
    // Restores the size of 0.75 that DrawAfterEffects and DrawDragSetLinks also leave behind; the
    // font is shared state, so later text that sets no size would otherwise come out at 0.45.
    m_cFont.SetSize(0.75f);
}

// --- Force dots --------------------------------------------------------------------------------------------

void CGenerationEditor::ForceGenerators(std::vector<std::vector<CGenerator*>>& vPerForce) const
{
    // A force keeps its generators by identifier; they are resolved against the model's own list here,
    // so that drawing never drops an identifier whose generator an undo is about to bring back. The list
    // sorted by identifier is walked beside each force's ordered identifiers.
    const std::vector<CGenerator*>& vGenerators = m_pTreeModel->GetGenerators();
    const std::vector<CForceObject*>& vForces = m_pTreeModel->GetForceObjects();
    std::vector<std::size_t> vByGuid(vGenerators.size());
    std::iota(vByGuid.begin(), vByGuid.end(), std::size_t(0));
    std::sort(vByGuid.begin(), vByGuid.end(),
              [&vGenerators](std::size_t nA, std::size_t nB)
              { return vGenerators[nA]->GetGuid() < vGenerators[nB]->GetGuid(); });
    // The result runs parallel to GetForceObjects: entry n belongs to force n, and a force without
    // matches keeps an empty entry. DrawMeshForceIndicatorsLate indexes both lists with the same
    // n.
    vPerForce.assign(vForces.size(), std::vector<CGenerator*>());
    std::vector<std::size_t> vFound;
    for (std::size_t nForce = 0; nForce < vForces.size(); ++nForce)
    {
        vFound.clear();
        auto it = vByGuid.begin();
        for (const ORL_GUID& cGuid : vForces[nForce]->GetGeneratorList().GetGuids())
        {
            // The search starts where the previous identifier left off, which is right only while
            // GetGuids yields ascending identifiers by the same < used for the sort. With
            // generators 2, 5, 5, 9 and a force holding 5 and 7, the first search stops at the
            // first 5 and the second goes on from 9.
            it = std::lower_bound(it, vByGuid.end(), cGuid,
                                  [&vGenerators](std::size_t n, const ORL_GUID& cKey)
                                  { return vGenerators[n]->GetGuid() < cKey; });
            // Takes all generators that share the identifier. In the example both 5s are taken;
            // for 7 the search stops at 9, the test fails at once and nothing is added.
            for (; it != vByGuid.end() && !(cGuid < vGenerators[*it]->GetGuid()); ++it)
                vFound.push_back(*it);
        }
        // In the model's list order.
        std::sort(vFound.begin(), vFound.end());
        for (const std::size_t n : vFound)
            vPerForce[nForce].push_back(vGenerators[n]);
    }
}

// Draws one dot per generator of a force at a distance of 0.75 from its icon centre and records
// the dot's box for hover tests. With bDraw false nothing is drawn or recorded, but the angle
// offsets are still requested.
void CGenerationEditor::DrawForceDots(CForceObject* pForce, const std::vector<CGenerator*>& vGenerators,
                                      const OrlVec4& vecColour, bool bDraw)
{
    if (bDraw)
    {
        Bind(m_cDotTexture);
        SetColour(vecColour.x, vecColour.y, vecColour.z, vecColour.w);
    }
    for (CGenerator* pGenerator : vGenerators)
    {
        // Read before the bDraw test, so that a force that is not drawn makes the same calls as
        // one that is. DrawMeshForceIndicatorsLate resets the offsets before each of its two
        // passes, and leaving out calls in one of them could shift the dots of the forces that
        // follow.
        const float fTheta = (pGenerator->MaGetAngleOffset() + 200.0f) * 3.14159265358979f / 180.0f;
        if (!bDraw)
            continue;
        const OrlVec2 vecP = pGenerator->GetGenIconPosition(m_fAnimation);
        const float fCos = 0.75f * std::cos(fTheta);
        const float fSin = 0.75f * std::sin(fTheta);
        // An offset of 0 means 200 degrees, so the dot sits at (-0.705, -0.257) from the icon
        // centre; in landscape mode x is mirrored and it sits at (+0.705, -0.257).
        const OrlVec2 vecCentre =
            m_bLandScapeMode ? OrlVec2(vecP.x - fCos, vecP.y + fSin) : OrlVec2(vecP.x + fCos, vecP.y + fSin);
        DrawTexturedQuad(vecCentre, 0.65f, 1.0f, 0.0f);
        SHoverClick sClick;
        // m_cLastQuadBox belongs to the latest textured quad, so it must be read straight after
        // the dot is drawn.
        sClick.m_cBox = m_cLastQuadBox;
        sClick.m_pForceObject = pForce;
        m_vHoverClicks.push_back(sClick);
    }
}

void CGenerationEditor::DrawMeshForceIndicatorsLate()
{
    if (!m_setDragSet.empty())
        return;
    const std::vector<CForceObject*>& vForces = m_pTreeModel->GetForceObjects();
    const auto ResetAngles = [this]()
    {
        for (CGenerator* pGenerator : m_pTreeModel->GetGenerators())
            pGenerator->ResetAngleOffset();
    };
    ResetAngles();
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE);
    std::vector<std::vector<CGenerator*>> vPerForce;
    ForceGenerators(vPerForce);
    // Resolved before the loops, because the remembered force may have been deleted since the last
    // frame; null here means that no dot is highlighted and the hover is dropped below.
    CForceObject* pHoverForce = ListedForce(m_pHoverForce);
    for (std::size_t n = 0; n < vForces.size(); ++n)
    {
        CForceObject* pForce = vForces[n];
        OrlVec4 vecColour(1.0f, 1.0f, 1.0f, 1.0f);
        if (pForce == pHoverForce)
            vecColour = c_vecSelected;
        else if (OrlProperty* pColour = pForce->GetProperty("Force:Color"))
            vecColour = UnpackColour(pColour->GetAsColor());
        DrawForceDots(pForce, vPerForce[n], vecColour, true);
    }
    // The second pass repeats the first from reset offsets, so that the yellow dots of selected
    // forces land on their coloured ones. Unselected forces are passed too, with bDraw false, to
    // keep the sequence of offset calls the same.
    ResetAngles();
    for (std::size_t n = 0; n < vForces.size(); ++n)
        DrawForceDots(vForces[n], vPerForce[n], c_vecSelected, vForces[n]->IsSelected());

    // The dot under the mouse is found again among the new ones, by its force.
    m_pHoverClick = nullptr;
    if (pHoverForce != nullptr)
    {
        OrlVec2 vecMouse;
        m_cGrid.GetMouseCoordinates(vecMouse);
        // Walked from the back, so that of overlapping dots the one drawn last, on top, wins. The
        // pointer taken goes into m_vHoverClicks and would dangle if the vector grew, so this has
        // to follow the last push_back of the dots.
        for (auto it = m_vHoverClicks.rbegin(); it != m_vHoverClicks.rend(); ++it)
        {
            if (it->m_pForceObject == pHoverForce && it->m_cBox.m_vecMin.x < vecMouse.x &&
                vecMouse.x < it->m_cBox.m_vecMax.x && it->m_cBox.m_vecMin.y < vecMouse.y &&
                vecMouse.y < it->m_cBox.m_vecMax.y)
            {
                m_pHoverClick = &*it;
                break;
            }
        }
    }
    m_pHoverForce = m_pHoverClick != nullptr ? pHoverForce : nullptr;
}

// --- Overlays ----------------------------------------------------------------------------------------------

std::vector<std::string> CGenerationEditor::GetStatisticsLines() const
{
    std::vector<std::string> vLines;
    if (m_pTreeModel == nullptr)
        return vLines;
    // Summed in 64 bits, then limited to INT_MAX before the cast to int: 3,000,000,000 nodes read
    // as 2147483647 instead of wrapping to a negative number.
    long long nNodes = 0;
    for (const CGenerator* pGenerator : m_pTreeModel->GetGenerators())
        nNodes += pGenerator->GetNumGeneratedNodes();
    const auto Count = [](long long nCount)
    { return OrlFormatInt(static_cast<int>(std::min<long long>(nCount, INT_MAX))); };
    vLines.push_back("Nodes: " + Count(nNodes));
    vLines.push_back("Forces: " + Count(static_cast<long long>(m_pTreeModel->GetForceObjects().size())));
    vLines.push_back("Collision objects: " +
                     Count(static_cast<long long>(m_pTreeModel->GetCollisionObjects().size())));
    vLines.push_back("Projectors: " + Count(static_cast<long long>(m_pTreeModel->GetProjectors().size())));
    return vLines;
}

void CGenerationEditor::DrawAfterEffects()
{
    const auto Text = [this](const OrlVec2& vecAt, const std::string& strText)
    { DrawText(vecAt.x, vecAt.y, strText, 0.0f); };

    if (m_pTreeModel->GetGenerators().size() == 1)
    {
        if (m_bFontLoaded)
        {
            m_cFont.SetSize(0.5625f);
            SetColour(0.9f, 0.9f, 0.9f, 1.0f);
            m_cFont.SetAlignment(m_bLandScapeMode ? TEXT_ALIGN_BOTTOM_LEFT : TEXT_ALIGN_BOTTOM_CENTER);
            m_cFont.PrepareForDrawing(true);
            const OrlVec2 vecAt = m_bLandScapeMode ? OrlVec2(3.0f, 0.0f) : OrlVec2(0.0f, 4.0f);
            Text(vecAt, "Add to this generator");
            Text(OrlVec2(vecAt.x, vecAt.y - 0.5625f), "to begin modeling");
        }
        m_cFont.SetSize(0.75f);
        SetColour(208.0f / 255.0f, 212.0f / 255.0f, 217.0f / 255.0f, 1.0f);
        glDisable(GL_TEXTURE_2D);
        // The strip is given in view coordinates, while DrawTexturedQuad takes editor coordinates.
        // That is why the landscape line ends at (1.5, 0) but its arrow is placed at (0, 1.5).
        const std::array<OrlVec2, 2> avecLine =
            m_bLandScapeMode ? std::array<OrlVec2, 2>{OrlVec2(3.0f, 0.0f), OrlVec2(1.5f, 0.0f)}
                             : std::array<OrlVec2, 2>{OrlVec2(0.0f, 3.4375f), OrlVec2(0.0f, 2.5f)};
        m_cBatch.AddLineStrip(m_fLineWidth, m_afColour, avecLine.data(), avecLine.size());
        Bind(m_cArrowTexture);
        if (m_bLandScapeMode)
            DrawTexturedQuad(OrlVec2(0.0f, 1.5f), 0.5f, 1.0f, -90.0f);
        else
            DrawTexturedQuad(OrlVec2(0.0f, 2.5f), 0.5f, 1.0f, 0.0f);
    }

    CGenerator* pHover = Listed(m_pHoverGenerator);
    if (pHover != nullptr && m_bLinkDropAllowed && !m_setDragSet.empty())
    {
        SetColour(c_vecHoverColor.x, c_vecHoverColor.y, c_vecHoverColor.z, c_vecHoverColor.w);
        Bind(m_cCrosshairTexture);
        DrawTexturedQuad(pHover->GetGenIconPosition(m_fAnimation), 2.0f, 1.0f, 0.0f);
    }

    if (!m_setDragSet.empty() && MovedEnough(m_cMouseState))
        DrawDragSetLinks();

    if (m_bFontLoaded)
    {
        m_cFont.SetSize(c_fStatisticsSize);
        SetColour(c_vecTinyTextColor.x, c_vecTinyTextColor.y, c_vecTinyTextColor.z, c_vecTinyTextColor.w);
        m_cFont.SetAlignment(TEXT_ALIGN_TOP_RIGHT);
        m_cFont.PrepareForDrawing(true);
        OrlVec2 vecAt =
            m_bLandScapeMode ? OrlVec2(-0.2109375f, -1.2109375f) : OrlVec2(-1.2109375f, -0.2109375f);
        for (const std::string& strLine : GetStatisticsLines())
        {
            Text(vecAt, strLine);
            // Outside landscape mode the four lines sit at y = -0.211, -0.633, -1.055 and -1.477,
            // one font size apart.
            vecAt.y -= c_fStatisticsSize;
        }
        if (m_eStatistics == STATISTICS_TOTAL_TIME)
        {
            double dSelected = 0.0;
            for (const CGenerator* pGenerator : m_pTreeModel->GetGenerators())
            {
                if (pGenerator->IsSelected())
                    dSelected += static_cast<double>(pGenerator->GetLastComputeTime());
            }
            if (dSelected > 0.0)
            {
                m_cFont.SetAlignment(m_bLandScapeMode ? TEXT_ALIGN_TOP_RIGHT : TEXT_ALIGN_TOP_LEFT);
                m_cFont.PrepareForDrawing(true);
                Text(m_bLandScapeMode ? OrlVec2(0.0f, 1.0f) : OrlVec2(1.0f, 0.0f),
                     OrlFormatString("Selected: %.1f ms", dSelected));
            }
        }
        m_cFont.SetSize(0.75f);
    }

    // Comes last so that the ghosts are drawn after the statistics and the hint; it returns at
    // once when nothing is dragged.
    DrawDragSet();
}

void CGenerationEditor::DrawDragSetLinks()
{
    glDisable(GL_TEXTURE_2D);
    m_fLineWidth = 1.5f * m_fDisplayScaling;
    const OrlVec2 vecMouse = MouseInEditor();
    if (!std::isfinite(vecMouse.x) || !std::isfinite(vecMouse.y))
        return;
    // Gives a link end its place: a dragged generator follows the mouse by its recorded offset,
    // any other stays at its icon. With the mouse at (3, 4) and an offset of (-1, 0.5) the end is
    // at (2, 4.5).
    const auto End = [this, &vecMouse](CGenerator* pGenerator)
    {
        for (const SDragEntry& sEntry : m_setDragSet)
        {
            if (sEntry.m_pGenerator == pGenerator)
                return OrlVec2(vecMouse.x + sEntry.m_vecOffset.x, vecMouse.y + sEntry.m_vecOffset.y);
        }
        return pGenerator->GetGenIconPosition(m_fAnimation);
    };
    SetColour(1.0f, 1.0f, 1.0f, 0.2f);
    for (CLink* pLink : m_pTreeModel->GetLinks())
    {
        CGenerator* pSource = pLink->GetSourceGenerator();
        CGenerator* pTarget = pLink->GetTargetGenerator();
        if (pSource == nullptr || pTarget == nullptr || !pTarget->m_bBeingDragged)
            continue;
        DrawClippedCurvedLine(End(pSource), End(pTarget));
    }
    m_cFont.SetSize(0.75f);
}

void CGenerationEditor::DrawDragSet()
{
    if (m_setDragSet.empty())
        return;
    const OrlVec2 vecMouse = MouseInEditor();
    if (!std::isfinite(vecMouse.x) || !std::isfinite(vecMouse.y))
        return;
    SetColour(1.0f, 1.0f, 1.0f, 1.0f);
    for (const SDropTarget& sTarget : m_vDropTargets)
    {
        const OrlBox2& cBox = sTarget.m_cBox;
        if (!(cBox.m_vecMin.x < vecMouse.x && vecMouse.x < cBox.m_vecMax.x && cBox.m_vecMin.y < vecMouse.y &&
              vecMouse.y < cBox.m_vecMax.y))
            continue;
        const float fY = (cBox.m_vecMin.y + cBox.m_vecMax.y) * 0.5f;
        // For a box from (0, 2) to (10, 4), kind 0 puts the placeholder at (1.5, 3), kind 2 at
        // (8.5, 3) and any other kind at the centre (5, 3).
        if (sTarget.m_nKind == 0)
            DrawNullGenerator(OrlVec2(cBox.m_vecMin.x + 1.5f, fY));
        else if (sTarget.m_nKind == 2)
            DrawNullGenerator(OrlVec2(cBox.m_vecMax.x - 1.5f, fY));
        else
            DrawNullGenerator(OrlVec2((cBox.m_vecMin.x + cBox.m_vecMax.x) * 0.5f, fY));
    }
    for (const SDragEntry& sEntry : m_setDragSet)
        DrawGhostGenerator(sEntry.m_pGenerator,
                           OrlVec2(vecMouse.x + sEntry.m_vecOffset.x, vecMouse.y + sEntry.m_vecOffset.y),
                           0.2f);
    if (!m_bFontLoaded)
        return;
    m_cFont.SetAlignment(TEXT_ALIGN_BOTTOM_CENTER);
    m_cFont.PrepareForDrawing(true);
    m_cFont.SetSize(0.75f);
    // The labels get a loop of their own after all ghosts, so that no ghost is drawn over the name
    // of an earlier one.
    for (const SDragEntry& sEntry : m_setDragSet)
        LabelGhostGenerator(sEntry.m_pGenerator,
                            OrlVec2(vecMouse.x + sEntry.m_vecOffset.x, vecMouse.y + sEntry.m_vecOffset.y),
                            0.4f);
}

void CGenerationEditor::DrawGhostGenerator(CGenerator* pGenerator, const OrlVec2& vecCentre, float fAlpha)
{
    Bind(m_cShadowTexture);
    SetColour(0.0f, 0.0f, 0.0f, 0.5f * fAlpha);
    DrawTexturedQuad(OrlVec2(vecCentre.x, vecCentre.y - 0.15f), 2.2f, 1.0f, 0.0f);
    BindIconImage(pGenerator);
    if (pGenerator->IsSelected())
        SetColour(c_vecSelected.x, c_vecSelected.y, c_vecSelected.z, fAlpha);
    else
        SetColour(1.0f, 1.0f, 1.0f, fAlpha);
    DrawTexturedQuad(vecCentre, 2.0f, 1.0f, 0.0f);
}

void CGenerationEditor::LabelGhostGenerator(CGenerator* pGenerator, const OrlVec2& vecCentre, float fAlpha)
{
    if (!m_bFontLoaded)
        return;
    m_cFont.PrepareForDrawing(true);
    SetColour(c_vecTextColor.x, c_vecTextColor.y, c_vecTextColor.z, fAlpha);
    const OrlVec2 vecView = ToView(vecCentre);
    const bool bWhole = pGenerator->IsSelected() || pGenerator == m_pHoverGenerator;
    DrawText(vecView.x, vecView.y + 0.9f, pGenerator->GetName(), bWhole ? 0.0f : 4.0f);
}

void CGenerationEditor::DrawNullGenerator(const OrlVec2& vecCentre)
{
    SetColour(1.0f, 1.0f, 1.0f, 1.0f);
    Bind(m_cDropTexture);
    DrawTexturedQuad(vecCentre, 2.0f, 1.0f, 0.0f);
}

void CGenerationEditor::DrawCustomGridOverlay()
{
    const OrlGrid::EDragType eDrag = m_cGrid.GetDragging();
    if (eDrag == OrlGrid::DRAG_ZOOM)
        SetColour(0.8f, 0.8f, 0.8f, 0.8f);
    else if (eDrag == OrlGrid::DRAG_SELECT)
        SetColour(1.0f, 1.0f, 0.0f, 0.8f);
    else
        return;
    OrlVec2 vecMouse;
    m_cGrid.GetMouseCoordinates(vecMouse);
    glDisable(GL_TEXTURE_2D);
    glLineWidth(2.0f * m_fDisplayScaling);
    // The press point and the mouse may lie in any order, since a line loop through the four
    // corners looks the same whichever corner comes first.
    DrawFlatRect(GL_LINE_LOOP, m_vecPressPosition.x, m_vecPressPosition.y, vecMouse.x, vecMouse.y);
    glLineWidth(m_fDisplayScaling);
}
