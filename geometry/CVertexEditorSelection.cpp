// The vertex editor's selection: picking a corner of a hit triangle, the soft selection with its falloff
// curves (neighbours found through a grid of cells as large as the radius), the selection texts and the
// placement of the edit target on the selection.
#include "geometry/CVertexEditor.h"

#include "geometry/CSkin.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace
{
const OrlVec3 c_vecOff(0.2f, 0.1f, 0.0f);
const OrlVec3 c_vecSelected(1.0f, 1.0f, 0.0f);
const OrlVec3 c_vecSoft(0.447f, 0.733f, 1.0f);

constexpr const char* c_szNoneSelected = "No vertex selected";
constexpr const char* c_szSelectOne = "Select a single vertex to see its values.";

// The most cells the soft-selection grid may have; a radius small against the selection's extent gets
// larger cells (still at least the radius, so a neighbour is always in one of the 27 cells about a vertex).
constexpr double c_dMaxCells = 4.0 * 1024.0 * 1024.0;

// The three corners of the triangle at uiFirst, or false when the triangle or a corner lies outside the
// skin's lists.
bool TriangleCorners(const CSkin& cSkin, unsigned int uiFirst, unsigned int (&auiCorners)[3])
{
    const unsigned int uiIndices = cSkin.GetNumIndices();
    if (uiIndices < 3 || uiFirst > uiIndices - 3 || cSkin.GetIndices() == nullptr)
    {
        return false;
    }
    for (unsigned int c = 0; c < 3; ++c)
    {
        auiCorners[c] = cSkin.GetIndices()[uiFirst + c];
        if (auiCorners[c] >= cSkin.GetNumVertices())
        {
            return false;
        }
    }
    return true;
}

// The first corner closer than fDistance to vecPoint; -1 for none.
int CloseCorner(const CSkin& cSkin, const OrlVec3& vecPoint, unsigned int uiFirst, float fDistance)
{
    unsigned int auiCorners[3];
    if (!TriangleCorners(cSkin, uiFirst, auiCorners))
    {
        return -1;
    }
    for (unsigned int uiCorner : auiCorners)
    {
        if ((cSkin.GetVertices()[uiCorner].m_vecPosition - vecPoint).Length() < fDistance)
        {
            return static_cast<int>(uiCorner);
        }
    }
    return -1;
}

// A grid over a box of points: cells of one size, each listing the points that fall in it.
class CCellGrid
{
public:
    CCellGrid(const OrlVec3& vecMin, const OrlVec3& vecMax, double dCell) : m_vecMin(vecMin)
    {
        const double adExtent[3] = {static_cast<double>(vecMax.x) - vecMin.x,
                                    static_cast<double>(vecMax.y) - vecMin.y,
                                    static_cast<double>(vecMax.z) - vecMin.z};
        for (;;)
        {
            double dCells = 1.0;
            for (int a = 0; a < 3; ++a)
            {
                const double dAlong = std::isfinite(dCell) ? std::floor(adExtent[a] / dCell) + 1.0 : 1.0;
                m_anCells[a] = static_cast<int>(std::min(dAlong, c_dMaxCells));
                dCells *= m_anCells[a];
            }
            if (dCells <= c_dMaxCells)
            {
                break;
            }
            dCell *= 2.0;
        }
        m_dCell = dCell;
        m_vStart.assign(static_cast<size_t>(m_anCells[0]) * m_anCells[1] * m_anCells[2] + 1, 0);
    }

    // Cell coordinate of a point along axis a, held inside the grid.
    int Along(float fValue, int a) const
    {
        const float fMin = a == 0 ? m_vecMin.x : a == 1 ? m_vecMin.y : m_vecMin.z;
        const double d =
            std::isfinite(m_dCell) ? std::floor((static_cast<double>(fValue) - fMin) / m_dCell) : 0.0;
        return static_cast<int>(std::clamp(d, 0.0, static_cast<double>(m_anCells[a] - 1)));
    }
    size_t CellOf(int nX, int nY, int nZ) const
    {
        return (static_cast<size_t>(nZ) * m_anCells[1] + static_cast<size_t>(nY)) * m_anCells[0] +
               static_cast<size_t>(nX);
    }
    size_t CellOf(const OrlVec3& vec) const
    {
        return CellOf(Along(vec.x, 0), Along(vec.y, 1), Along(vec.z, 2));
    }

    // Fills the cells from the points' positions (counting sort: the points of a cell stay in order).
    template <class FPosition>
    void Fill(const std::vector<unsigned int>& vPoints, FPosition fnPosition)
    {
        for (unsigned int uiPoint : vPoints)
        {
            ++m_vStart[CellOf(fnPosition(uiPoint)) + 1];
        }
        for (size_t i = 1; i < m_vStart.size(); ++i)
        {
            m_vStart[i] += m_vStart[i - 1];
        }
        m_vPoints.resize(vPoints.size());
        std::vector<unsigned int> vNext(m_vStart.begin(), m_vStart.end() - 1);
        for (unsigned int uiPoint : vPoints)
        {
            m_vPoints[vNext[CellOf(fnPosition(uiPoint))]++] = uiPoint;
        }
    }

    // Calls fnVisit for every point in the 27 cells about vec.
    template <class FVisit>
    void VisitNear(const OrlVec3& vec, FVisit fnVisit) const
    {
        const int anAt[3] = {Along(vec.x, 0), Along(vec.y, 1), Along(vec.z, 2)};
        for (int nZ = std::max(0, anAt[2] - 1); nZ <= std::min(m_anCells[2] - 1, anAt[2] + 1); ++nZ)
        {
            for (int nY = std::max(0, anAt[1] - 1); nY <= std::min(m_anCells[1] - 1, anAt[1] + 1); ++nY)
            {
                const size_t uiRow = CellOf(0, nY, nZ);
                const size_t uiFirst = m_vStart[uiRow + static_cast<size_t>(std::max(0, anAt[0] - 1))];
                const size_t uiEnd =
                    m_vStart[uiRow + static_cast<size_t>(std::min(m_anCells[0] - 1, anAt[0] + 1)) + 1];
                for (size_t k = uiFirst; k < uiEnd; ++k)
                {
                    fnVisit(m_vPoints[k]);
                }
            }
        }
    }

    double GetCellSize() const { return m_dCell; }

private:
    OrlVec3 m_vecMin;
    double m_dCell = 1.0;
    int m_anCells[3] = {1, 1, 1};
    std::vector<unsigned int> m_vStart;
    std::vector<unsigned int> m_vPoints;
};
} // namespace

float CVertexEditor::FalloffWeight(EFalloff eFalloff, float t)
{
    switch (eFalloff)
    {
        case FALLOFF_S_CURVE:
            return 1.0f / (1.0f + std::exp(-(12.0f * t - 6.0f)));
        case FALLOFF_SHARP:
            return t * t;
        case FALLOFF_ROUND:
            return std::sin(t * 1.5707964f);
        case FALLOFF_CONSTANT:
            return 1.0f;
        case FALLOFF_LINEAR:
        default:
            return t;
    }
}

bool CVertexEditor::CloseEnoughToVertex(const OrlVec3& vecPoint, unsigned int uiFirst, float fDistance) const
{
    return m_pSkin != nullptr && CloseCorner(*m_pSkin, vecPoint, uiFirst, fDistance) >= 0;
}

bool CVertexEditor::PickCloseEnoughVertex(const OrlVec3& vecPoint, unsigned int uiFirst, float fPickDistance,
                                          float fFalloffDistance, EFalloff eFalloff)
{
    if (m_pSkin == nullptr)
    {
        return false;
    }
    const int nCorner = CloseCorner(*m_pSkin, vecPoint, uiFirst, fPickDistance);
    // The records follow the skin after every binding; a stale record list is never read past its end.
    const bool bPicked = nCorner >= 0 && static_cast<size_t>(nCorner) < m_vVertices.size();
    if (bPicked)
    {
        m_vVertices[static_cast<size_t>(nCorner)].m_bSelected = true;
        m_vVertices[static_cast<size_t>(nCorner)].m_fWeight = 1.0f;
    }
    UpdateSoftSelection(fFalloffDistance, eFalloff);
    return bPicked;
}

void CVertexEditor::ClearSelection()
{
    for (SVertex& sVertex : m_vVertices)
    {
        sVertex.m_bSelected = false;
        sVertex.m_fWeight = 0.0f;
    }
    m_uiSelectedCount = 0;
}

void CVertexEditor::UpdateSoftSelection(float fFalloffDistance, EFalloff eFalloff)
{
    if (m_pSkin == nullptr)
    {
        return;
    }
    m_fFalloffDistance = fFalloffDistance;
    const float fRadius = m_pNode != nullptr ? fFalloffDistance * m_fMeshScale : fFalloffDistance;
    m_uiSelectedCount = 0;
    m_vecSelectionCentre = OrlVec3(0.0f, 0.0f, 0.0f);
    if (m_vVertices.empty())
    {
        m_strTitle = c_szNoneSelected;
        m_strValues = c_szSelectOne;
        return;
    }
    m_vWireColours.assign(m_vVertices.size(), c_vecOff);
    const CSkinVertex* pSkinVertices = m_pSkin->GetVertices();
    const size_t nSkinVertices = m_pSkin->GetNumVertices();
    std::vector<unsigned int> vSelected;
    for (size_t j = 0; j < m_vVertices.size(); ++j)
    {
        SVertex& sVertex = m_vVertices[j];
        sVertex.m_fWeight = 0.0f;
        if (!sVertex.m_bSelected)
        {
            continue;
        }
        if (vSelected.empty())
        {
            m_strValues = VertexListing(static_cast<unsigned int>(j));
        }
        vSelected.push_back(static_cast<unsigned int>(j));
        if (j < nSkinVertices)
        {
            m_vecSelectionCentre = m_vecSelectionCentre + pSkinVertices[j].m_vecPosition;
        }
        sVertex.m_fWeight = 1.0f;
        m_vWireColours[j] = c_vecSelected;
    }
    m_uiSelectedCount = static_cast<unsigned int>(vSelected.size());
    if (m_bSoftSelection && !vSelected.empty() && fRadius > 0.0f)
    {
        SpreadSoftWeights(vSelected, fRadius, eFalloff);
    }
    if (m_uiSelectedCount == 0)
    {
        m_strTitle = c_szNoneSelected;
        m_strValues = c_szSelectOne;
    }
    else if (m_uiSelectedCount == 1)
    {
        char szTitle[32];
        std::snprintf(szTitle, sizeof(szTitle), "Vertex %u", vSelected[0]);
        m_strTitle = szTitle;
        m_vecSelectionCentre = m_vecSelectionCentre * (1.0f / static_cast<float>(m_uiSelectedCount));
    }
    else
    {
        m_strTitle = "Multiple";
        m_strValues = c_szSelectOne;
        m_vecSelectionCentre = m_vecSelectionCentre * (1.0f / static_cast<float>(m_uiSelectedCount));
    }
}

void CVertexEditor::SpreadSoftWeights(const std::vector<unsigned int>& vSelected, float fRadius,
                                      EFalloff eFalloff)
{
    // Only vertices inside the selection's box grown by a cell can lie within the radius of a selected one.
    OrlVec3 vecMin = m_vVertices[vSelected[0]].m_vecPosition;
    OrlVec3 vecMax = vecMin;
    for (unsigned int j : vSelected)
    {
        const OrlVec3& vec = m_vVertices[j].m_vecPosition;
        vecMin = OrlVec3(std::min(vecMin.x, vec.x), std::min(vecMin.y, vec.y), std::min(vecMin.z, vec.z));
        vecMax = OrlVec3(std::max(vecMax.x, vec.x), std::max(vecMax.y, vec.y), std::max(vecMax.z, vec.z));
    }
    // A little over the radius, so that rounding never puts a neighbour within the radius two cells away.
    CCellGrid cGrid(vecMin, vecMax, static_cast<double>(fRadius) * (1.0 + 1e-4));
    cGrid.Fill(vSelected, [this](unsigned int j) -> const OrlVec3& { return m_vVertices[j].m_vecPosition; });
    const double dReach = cGrid.GetCellSize();
    const auto Outside = [dReach](float fValue, float fLow, float fHigh)
    { return !(fValue >= fLow - dReach && fValue <= fHigh + dReach); };
    for (size_t i = 0; i < m_vVertices.size(); ++i)
    {
        SVertex& sVertex = m_vVertices[i];
        const OrlVec3& vecAt = sVertex.m_vecPosition;
        if (sVertex.m_bSelected || Outside(vecAt.x, vecMin.x, vecMax.x) ||
            Outside(vecAt.y, vecMin.y, vecMax.y) || Outside(vecAt.z, vecMin.z, vecMax.z))
        {
            continue;
        }
        float fWeight = 0.0f;
        cGrid.VisitNear(vecAt,
                        [&](unsigned int j)
                        {
                            const float fDistance = (m_vVertices[j].m_vecPosition - vecAt).Length();
                            if (fDistance < fRadius)
                            {
                                fWeight =
                                    std::max(fWeight, FalloffWeight(eFalloff, 1.0f - fDistance / fRadius));
                            }
                        });
        if (fWeight > 0.0f)
        {
            sVertex.m_fWeight = fWeight;
            m_vWireColours[i] = c_vecOff + (c_vecSoft - c_vecOff) * fWeight;
        }
    }
}

std::string CVertexEditor::VertexListing(unsigned int uiIndex) const
{
    if (m_pSkin == nullptr || uiIndex >= m_pSkin->GetNumVertices())
    {
        return std::string();
    }
    const CSkinVertex& v = m_pSkin->GetVertices()[uiIndex];
    const float* pfWind = v.m_sWindData.m_afData;
    unsigned int uiColour = 0;
    for (int k = 3; k >= 0; --k)
    {
        uiColour = (uiColour << 8) | v.m_aucColor[k];
    }
    char szText[1024];
    std::snprintf(szText, sizeof(szText),
                  "position: %g, %g, %g\nuv: %g, %g\nnormal: %g, %g, %g\nbinormal: %g, %g, %g\n"
                  "tangent: %g, %g, %g\nao: %g\ncolor: %0x\nwind_alpha: %g, %g, %g, %g\n"
                  "wind_beta:  %g, %g, %g, %g\nwind_gamma: %g, %g, %g, %g\n",
                  v.m_vecPosition.x, v.m_vecPosition.y, v.m_vecPosition.z, v.m_fU, v.m_fV, v.m_vecNormal.x,
                  v.m_vecNormal.y, v.m_vecNormal.z, v.m_vecBinormal.x, v.m_vecBinormal.y, v.m_vecBinormal.z,
                  v.m_vecTangent.x, v.m_vecTangent.y, v.m_vecTangent.z, v.m_fPositionW, uiColour, pfWind[0],
                  pfWind[1], pfWind[2], pfWind[3], pfWind[4], pfWind[5], pfWind[6], pfWind[7], pfWind[8],
                  pfWind[9], pfWind[10], pfWind[11]);
    return szText;
}

void CVertexEditor::UpdateVertexString()
{
    if (m_pSkin == nullptr)
    {
        m_strTitle = "Invalid selection";
        m_strValues = "Missing mesh";
        return;
    }
    const auto itFirst = std::find_if(m_vVertices.begin(), m_vVertices.end(),
                                      [](const SVertex& sVertex) { return sVertex.m_bSelected; });
    if (itFirst != m_vVertices.end())
    {
        m_strValues = VertexListing(static_cast<unsigned int>(itFirst - m_vVertices.begin()));
    }
    if (m_uiSelectedCount > 1)
    {
        m_strTitle = "Multiple";
        m_strValues = c_szSelectOne;
    }
    else if (m_uiSelectedCount == 0)
    {
        m_strValues = c_szSelectOne;
    }
}

void CVertexEditor::UpdateManipulatorTransform(CVertexEditTarget* pTarget)
{
    if (m_pSkin == nullptr || pTarget == nullptr)
    {
        return;
    }
    CacheVertexOrientations();
    const CSkinVertex* pSkinVertices = m_pSkin->GetVertices();
    const size_t nSkinVertices = m_pSkin->GetNumVertices();
    OrlVec3 vecPosition(0.0f, 0.0f, 0.0f);
    OrlVec3 avecAxes[3] = {OrlVec3(0.0f, 0.0f, 0.0f), OrlVec3(0.0f, 0.0f, 0.0f), OrlVec3(0.0f, 0.0f, 0.0f)};
    unsigned int uiCount = 0;
    for (size_t i = 0; i < m_vVertices.size() && i < nSkinVertices; ++i)
    {
        if (!m_vVertices[i].m_bSelected)
        {
            continue;
        }
        ++uiCount;
        vecPosition = vecPosition + pSkinVertices[i].m_vecPosition;
        const OrlMatrix3 matBase = GetBaseTransformForVertex(static_cast<int>(i));
        for (int a = 0; a < 3; ++a)
        {
            avecAxes[a] = avecAxes[a] + matBase.Column(a);
        }
    }
    if (uiCount == 0)
    {
        return;
    }
    vecPosition = vecPosition * (1.0f / static_cast<float>(uiCount));
    for (OrlVec3& vecAxis : avecAxes)
    {
        const float fLength = vecAxis.Length();
        if (fLength > 0.0f)
        {
            vecAxis = vecAxis * (1.0f / fLength);
        }
    }
    OrlMatrix3 matFrame(avecAxes[0], avecAxes[1], avecAxes[2]);
    matFrame.OrthoNormalize();
    // Frames that cancel out (opposite sides of a thin sheet) leave no mean frame: world axes then.
    for (int a = 0; a < 3; ++a)
    {
        if (!(matFrame.Column(a).LengthSquared() > 0.5f))
        {
            matFrame = OrlMatrix3();
            break;
        }
    }
    m_bTransformGuard = true;
    pTarget->SetEditPose(vecPosition, matFrame.ConvertToAxisAngle());
    pTarget->SetVertexEditor(this);
    pTarget->StartManipulating();
    m_bTransformGuard = false;
}
