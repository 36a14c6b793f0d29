// The frond's skin from a mesh asset: every mesh vertex is laid on the frond by its height along the rows
// and its sideways offset out along the ribs (pulled toward the section ribs by its layer weights), takes
// its frame from the ribs there, and is lifted off the surface by the mesh's depth and the material's
// roughness. The mesh comes from a file: its faces and boxes are checked before a vertex is placed.
#include "generators/card/CFrondNode.h"

#include "generators/card/FrondSkinParts.h"
#include "generators/kind/KindVectors.h"

#include "model/node/CNodeHost.h"

#include "assets/CAssets.h"
#include "assets/SMeshInfo.h"
#include "geometry/CSkinVertex.h"
#include "scene/CWindStateMgr.h"

#include "framework/OrlConsole.h"
#include "framework/OrlPrimitives.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

using namespace dvfrond;

namespace
{
using dvkind::Normalized;

// A box component that still holds the empty sentinel, or is not a number.
bool BoxSet(const OrlBox3& cBox)
{
    for (int i = 0; i < 3; ++i)
    {
        if (!std::isfinite(cBox.m_vecMin[i]) || !std::isfinite(cBox.m_vecMax[i]) ||
            std::fabs(cBox.m_vecMin[i]) == FLT_MAX || std::fabs(cBox.m_vecMax[i]) == FLT_MAX)
        {
            return false;
        }
    }
    return true;
}

bool BoxOrdered(const OrlBox3& cBox)
{
    for (int i = 0; i < 3; ++i)
    {
        if (!(cBox.m_vecMin[i] <= cBox.m_vecMax[i]))
        {
            return false;
        }
    }
    return true;
}

// Whether every entry of a face list names a vertex below uiVertices and the list is whole faces.
bool FacesFit(const std::vector<int>& vFaces, std::size_t uiCorners, std::size_t uiVertices)
{
    if (vFaces.size() % uiCorners != 0)
    {
        return false;
    }
    return std::all_of(vFaces.begin(), vFaces.end(),
                       [uiVertices](int n) { return n >= 0 && static_cast<std::size_t>(n) < uiVertices; });
}

// The two rows a height fraction lies between, and where between them.
struct SRowPair
{
    std::size_t m_uiA = 0;
    std::size_t m_uiB = 0;
    float m_fT = 0.0f;
};

SRowPair RowsAt(const std::vector<CFrondNode::SSuperVertex>& vRows, float F)
{
    SRowPair sPair;
    const std::size_t R = vRows.size();
    if (R < 2 || F <= 0.0f)
    {
        sPair.m_uiB = R < 2 ? 0 : 1;
        return sPair;
    }
    if (F == 1.0f)
    {
        sPair.m_uiA = R - 2;
        sPair.m_uiB = R - 1;
        sPair.m_fT = 1.0f;
        return sPair;
    }
    if (F > 1.0f)
    {
        // Beyond the last row along the last two rows' spacing.
        sPair.m_uiA = R - 2;
        sPair.m_uiB = R - 1;
        const float d = vRows[R - 1].m_fLength - vRows[R - 2].m_fLength;
        sPair.m_fT = d > 0.0f ? (vRows[R - 1].m_fLength * (F - 1.0f) + d) / d : 1.0f;
        return sPair;
    }
    bool bFound = false;
    for (std::size_t a = 0; a + 1 < R; ++a)
    {
        const float pa = vRows[a].m_fPercent;
        const float pb = vRows[a + 1].m_fPercent;
        if (pa <= F && F <= pb && pa < pb)
        {
            sPair.m_uiA = a;
            sPair.m_uiB = a + 1;
            sPair.m_fT = (F - pa) / (pb - pa);
            bFound = true;
        }
    }
    if (!bFound)
    {
        // Rows at one percent: the last row holds the frond.
        sPair.m_uiA = R - 2;
        sPair.m_uiB = R - 1;
        sPair.m_fT = 1.0f;
    }
    return sPair;
}

// The profile curves a vertex reads at its height fraction and at its rib percent, and what it takes from
// the rows at its height. A mesh has few distinct heights and offsets (its rows and columns), so each is
// read once per skin and kept by its value.
struct SHeightCurves
{
    // The height fraction the curves are read at.
    float m_fF = 0.0f;
    SRowPair m_sRows;
    // The anchor and the percent on the parent between the two rows.
    OrlVec3 m_vecAnchor{0.0f, 0.0f, 0.0f};
    float m_fParentPercent = 0.0f;
    // The first row's direction, normalised and packed, the move along the base below the first row, and
    // the parent's colour at the height.
    OrlVec3 m_vecDirection{0.0f, 0.0f, 0.0f};
    float m_fPackedDirection = 0.0f;
    OrlVec3 m_vecBelow{0.0f, 0.0f, 0.0f};
    OrlVec3 m_vecParentColor{0.0f, 0.0f, 0.0f};
    float m_fAlignment = 0.0f;
    float m_fSpread = 0.0f;
    float m_fScaleHeight = 0.0f;
    float m_fHeightAmount = 0.0f;
    float m_fWeight = 0.0f;
    float m_fBoost = 0.0f;
    float m_afColorValue[3] = {0.0f, 0.0f, 0.0f};
    float m_fContribution = 0.0f;
};

struct SAcrossCurves
{
    float m_fCross = 0.0f;
    float m_afColorCross[3] = {0.0f, 0.0f, 0.0f};
    // Where the ribs are read at this percent, planned on the first row's first rib.
    SSpineTap m_sTap;
    // The ribs read at this rib percent, each once per skin: from here on in the skin's list of sample
    // slots, per row, side and rib (the row's rib, then its sections), the entry of the sample in the
    // skin's list of samples, or -1 before it is first read.
    std::size_t m_uiFirstSlot = 0;
};

// Entries kept by a float key, made when a key is new. Keys compare by their bits, so that every value, NaN
// too, finds its own entry. Room for as many entries as keys may be asked for is made at once, so that
// entries stay where they are while others are added; a key finds its entry in an open-addressed table
// of at least twice that many places. The entry of the last key asked for is kept at hand, as a mesh's
// vertices come row by row and share their heights.
template <class T>
class TMemo
{
public:
    // uiAsks: at most how many times At is called.
    explicit TMemo(std::size_t uiAsks)
    {
        m_vEntries.reserve(uiAsks);
        std::size_t uiPlaces = 16;
        while (uiPlaces < 2u * uiAsks)
        {
            uiPlaces *= 2u;
            --m_nShift;
        }
        m_vPlaces.assign(uiPlaces, SPlace());
    }

    template <class F>
    T& At(float fKey, const F& fnMake)
    {
        std::uint32_t uiBits = 0;
        std::memcpy(&uiBits, &fKey, sizeof(uiBits));
        if (m_pLast != nullptr && uiBits == m_uiLastBits)
        {
            return *m_pLast;
        }
        const std::size_t uiMask = m_vPlaces.size() - 1u;
        std::size_t uiPlace = static_cast<std::size_t>((uiBits * 0x9E3779B1u) >> m_nShift);
        while (m_vPlaces[uiPlace].m_uiEntry != 0 && m_vPlaces[uiPlace].m_uiBits != uiBits)
        {
            uiPlace = (uiPlace + 1u) & uiMask;
        }
        SPlace& sPlace = m_vPlaces[uiPlace];
        if (sPlace.m_uiEntry == 0)
        {
            m_vEntries.push_back(fnMake(fKey));
            sPlace.m_uiBits = uiBits;
            sPlace.m_uiEntry = static_cast<std::uint32_t>(m_vEntries.size());
        }
        m_uiLastBits = uiBits;
        m_pLast = &m_vEntries[sPlace.m_uiEntry - 1u];
        return *m_pLast;
    }

private:
    // A key's bits and its entry's index plus one; entry 0 marks a free place.
    struct SPlace
    {
        std::uint32_t m_uiBits = 0;
        std::uint32_t m_uiEntry = 0;
    };
    std::vector<T> m_vEntries;
    std::vector<SPlace> m_vPlaces;
    // 32 less the table size's binary logarithm: the hash's top bits index the table.
    int m_nShift = 28;
    std::uint32_t m_uiLastBits = 0;
    T* m_pLast = nullptr;
};

// The rib side a vertex reads: m_vRib1 and the first-side sections for x < 0, m_vRib0 otherwise.
const std::vector<CSpineVertex>& Rib(const CFrondNode::SSuperVertex& cRow, bool bFirst)
{
    return bFirst ? cRow.m_vRib1 : cRow.m_vRib0;
}

const std::vector<std::vector<CSpineVertex>>& Sections(const CFrondNode::SSuperVertex& cRow, bool bFirst)
{
    return bFirst ? cRow.m_vExtraRibs1 : cRow.m_vExtraRibs0;
}

// A rib read at percent r. Every rib of a frond has its samples at the same percents: sTap, planned on a
// rib of uiPlanned samples, serves every rib of that size. A section rib's frame is not read.
// With bFrame, a blended frame is left unnormalised: the answer tells whether it still has to be made
// orthonormal to be SampleRib's.
bool SampleAt(const std::vector<CSpineVertex>& vRib, float r, const SSpineTap& sTap, std::size_t uiPlanned,
              Dravolith::EWindMode eMode, SRibPoint& sPoint, bool bFrame)
{
    const SSpineTap& sAt = vRib.size() == uiPlanned ? sTap : PlanSpineTap(vRib, r);
    if (bFrame)
    {
        return SampleRibFrameUnnormalized(vRib, sAt, eMode, sPoint);
    }
    SampleRib(vRib, sAt, eMode, sPoint, false);
    return false;
}
} // namespace

bool CFrondNode::MeshLevelFits(const SMeshInfo::SLod& sLevel, std::string& strWhy)
{
    const OrlBox3& cMap = sLevel.m_cExtents;
    if (sLevel.m_vVertices.empty())
    {
        strWhy = "has no vertices";
        return false;
    }
    if (!BoxSet(cMap) || !BoxOrdered(cMap))
    {
        strWhy = "has no extents";
        return false;
    }
    const float h = cMap.m_vecMax.y - cMap.m_vecMin.y;
    const float w = std::max(std::fabs(cMap.m_vecMin.x), std::fabs(cMap.m_vecMax.x));
    if (!(h > 0.0f) || !(w > 0.0f) || !std::isfinite(h) || !std::isfinite(w))
    {
        strWhy = "is flat";
        return false;
    }
    // The box as read from the file: the model's own meshes have none.
    const OrlBox3& cFile = sLevel.m_cOrigExtents;
    const bool bUnset = cFile.m_vecMin.x == FLT_MAX && cFile.m_vecMax.x == -FLT_MAX;
    if (!bUnset && (!BoxSet(cFile) || !BoxOrdered(cFile) || !(cFile.m_vecMax.y > cFile.m_vecMin.y)))
    {
        strWhy = "has a broken or flat file box";
        return false;
    }
    return true;
}

const SMeshInfo* CFrondNode::MeshForSkin(int& nMeshId, float fLodValue, int& nMeshLod)
{
    nMeshLod = 0;
    CNodeModelHost* pModel = GetModelHost();
    if (pModel == nullptr || nMeshId == 0)
    {
        return nullptr;
    }
    if (nMeshId == -3)
    {
        return &pModel->GetDefaultMesh();
    }
    if (nMeshId < 0)
    {
        return nullptr;
    }
    const SMeshInfo* pMesh = pModel->GetAssets()->GetMesh(static_cast<unsigned int>(nMeshId));
    if (pMesh == nullptr)
    {
        return nullptr;
    }
    nMeshLod = GetMeshIndex(pMesh, RecordProfile(REC_LOD_MESH, fLodValue));
    if (nMeshLod == -2)
    {
        // The frond shows no mesh at this resolution: the model's card from now on.
        nMeshId = -3;
        nMeshLod = 0;
        return &pModel->GetDefaultMesh();
    }
    if (nMeshLod < 0 || static_cast<std::size_t>(nMeshLod) >= pMesh->m_vLods.size())
    {
        return nullptr;
    }
    return pMesh;
}

bool CFrondNode::SetupSkinForMesh(CSkin& cSkin, const SMeshInfo* pMesh, int nMeshLod, bool bTwoSided)
{
    cSkin.Clear();
    if (pMesh == nullptr || nMeshLod < 0 || static_cast<std::size_t>(nMeshLod) >= pMesh->m_vLods.size())
    {
        return false;
    }
    const SMeshInfo::SLod& sLevel = pMesh->m_vLods[static_cast<std::size_t>(nMeshLod)];
    const std::size_t n = sLevel.m_vVertices.size();
    const std::size_t uiSides = bTwoSided ? 2u : 1u;
    CNodeModelHost* pModel = GetModelHost();
    const bool bQuads = pModel != nullptr && pModel->UseQuadsOnFrondsAndMeshes();
    if (!FacesFit(sLevel.m_vTriangles, 3, n) || (bQuads && !FacesFit(sLevel.m_vQuads, 4, n)))
    {
        OrlError("Frond node '%s': mesh '%s' has faces that name vertices it does not have; its skin is left "
                 "out.\n",
                 GetName().c_str(), pMesh->m_strName.c_str());
        return false;
    }
    const std::uint64_t ullLargest =
        std::max<std::uint64_t>({n, sLevel.m_vTriangles.size(), bQuads ? sLevel.m_vQuads.size() : 0u});
    if (ullLargest * uiSides > c_ullMaxVertices)
    {
        OrlError("Frond node '%s': mesh '%s' is larger than a node can hold; its skin is left out.\n",
                 GetName().c_str(), pMesh->m_strName.c_str());
        return false;
    }

    // 1.-2. Absolute positions about the node's start; the vertices of one or two sides.
    cSkin.SetPositionOffset(m_vecStartPosition, false);
    const unsigned int uiN = static_cast<unsigned int>(n);
    cSkin.SetNumVertices(static_cast<unsigned int>(n * uiSides));

    // 3. Triangles, the back copy after the front one with the other winding.
    const std::size_t m = sLevel.m_vTriangles.size();
    cSkin.SetNumIndices(static_cast<unsigned int>(m * uiSides));
    unsigned int* pIndex = cSkin.GetIndices();
    for (std::size_t i = 0; i < m; ++i)
    {
        pIndex[i] = static_cast<unsigned int>(sLevel.m_vTriangles[i]);
    }
    if (bTwoSided)
    {
        for (std::size_t i = 0; i + 2 < m; i += 3)
        {
            pIndex[m + i] = pIndex[i] + uiN;
            pIndex[m + i + 1] = pIndex[i + 2] + uiN;
            pIndex[m + i + 2] = pIndex[i + 1] + uiN;
        }
    }

    // 4. Quads while the model asks for them: (a, b, c, d) turns to (d, c, b, a) on the back.
    const std::size_t q = sLevel.m_vQuads.size();
    if (bQuads && q > 0)
    {
        cSkin.SetNumQuadIndices(static_cast<unsigned int>(q * uiSides));
        unsigned int* pQuad = cSkin.GetQuadIndices();
        for (std::size_t i = 0; i < q; ++i)
        {
            pQuad[i] = static_cast<unsigned int>(sLevel.m_vQuads[i]);
        }
        if (bTwoSided)
        {
            for (std::size_t i = 0; i + 3 < q; i += 4)
            {
                for (std::size_t k = 0; k < 4; ++k)
                {
                    pQuad[q + i + k] = pQuad[i + 3 - k] + uiN;
                }
            }
        }
    }
    else
    {
        cSkin.ClearQuadIndices(false);
    }

    // 5. A flipped frond mirrors the mesh: the whole winding turns.
    if (m_bFlipped)
    {
        cSkin.ReverseWinding();
    }
    return true;
}

// The skin of a frond from a mesh, built in the steps of CFrondNode::ComputeFrondSkinFromMesh: what every
// vertex reads (taken once), each vertex's reads of the rows and ribs, the frames made orthonormal
// together, then each vertex's words on one or two sides.
struct CFrondNode::SMeshSkinBuild
{
    SMeshSkinBuild(CFrondNode& cNode, const SMeshInfo::SLod& sLevel, bool bTwoSided)
        : m_cNode(cNode), m_sLevel(sLevel), m_bTwoSided(bTwoSided), m_uiVertices(sLevel.m_vVertices.size()),
          m_cHeightCurves(m_uiVertices), m_cAcrossCurves(m_uiVertices)
    {
        ReadValues();
        PrepareSamples();
    }

    // Every vertex's reads, then its frame: what a vertex reads is the same on both sides (its curves, its
    // last ribs, its place along the ribs, pulled toward the sections, and its frame). The reads are taken
    // for every vertex first, so that the frames, of the samples and then of the vertices, are made
    // orthonormal four at a time.
    void ReadVertices()
    {
        m_vReads.resize(m_uiVertices);
        m_vFrames.assign(m_uiVertices, OrlMatrix3(true));
        m_vFrameSamples.resize(2u * m_uiVertices);
        for (std::size_t i = 0; i < m_uiVertices; ++i)
        {
            ReadVertex(i);
        }
        BlendFrames();
    }

    // The vertices of one or two sides into the skin; gives the front side's box.
    OrlBox3 WriteVertices(CSkin& cSkin) const
    {
        OrlBox3 cBox;
        CSkinVertex* pVertices = cSkin.GetVertices();
        CSkinVertexExtra* pExtras = cSkin.GetExtras();
        const int nPasses = m_bTwoSided ? 2 : 1;
        for (int p = 0; p < nPasses; ++p)
        {
            for (std::size_t i = 0; i < m_uiVertices; ++i)
            {
                const std::size_t uiSlot = static_cast<std::size_t>(p) * m_uiVertices + i;
                WriteVertex(p, i, pVertices[uiSlot], pExtras[uiSlot]);
                if (p == 0)
                {
                    cBox.ExpandAround(pVertices[uiSlot].m_vecPosition);
                }
            }
        }
        return cBox;
    }

private:
    // What a vertex reads of the rows and ribs, kept for both sides.
    struct SVertexReads
    {
        const SHeightCurves* m_pAt = nullptr;
        const SAcrossCurves* m_pAcross = nullptr;
        std::size_t m_uiLastA = 0;
        std::size_t m_uiLastB = 0;
        OrlVec3 m_vecPosition{0.0f, 0.0f, 0.0f};
        float m_fR = 0.0f;
        bool m_bFirst = false;
    };
    static constexpr int c_anValue[3] = {REC_RED_VALUE, REC_GREEN_VALUE, REC_BLUE_VALUE};
    static constexpr int c_anCross[3] = {REC_RED_CROSS, REC_GREEN_CROSS, REC_BLUE_CROSS};
    static constexpr int c_anStyle[3] = {REC_RED_STYLE, REC_GREEN_STYLE, REC_BLUE_STYLE};

    // What every vertex reads.
    void ReadValues()
    {
        CFrondNode& cNode = m_cNode;
        m_pModel = cNode.GetModelHost();
        const OrlBox3& cMap = m_sLevel.m_cExtents;
        m_fHalfWidth = std::max(std::fabs(cMap.m_vecMin.x), std::fabs(cMap.m_vecMax.x));
        m_fMeshHeight = cMap.m_vecMax.y - cMap.m_vecMin.y;
        m_fLength = cNode.m_vSuperVertices.back().m_fLength - cNode.m_vSuperVertices.front().m_fLength;
        m_fScaleHeight = cNode.RecordFloat(REC_SCALE_HEIGHT);
        m_fAlignment = cNode.RecordFloat(REC_LIGHTING_ALIGNMENT);
        m_fSpread = cNode.RecordFloat(REC_LIGHTING_SPREAD);
        m_fHeightAmount = cNode.RecordFloat(REC_HEIGHT_AMOUNT) * cNode.m_fMaxRibExtent;
        m_fHeightOffset = cNode.RecordFloat(REC_HEIGHT_OFFSET);
        m_bAddMesh = cNode.RecordEnumeration(REC_MESH_COLOR_STYLE) == 1;
        m_eMode =
            m_pModel != nullptr ? m_pModel->GetWindStateMgr().GetMode() : SBranchWindData::GetDefaultMode();
        m_sWind = WindRecords(m_eMode);
        m_fWindValue = cNode.RecordFloat(m_sWind.m_nWeight);
        m_bColors = m_pModel != nullptr && m_pModel->ComputeVertexColors();
        m_bEngine = m_eMode == Dravolith::ENGINE;
        m_bTopologicalLeaf = cNode.m_pGenerator != nullptr && cNode.GetHost()->IsTopologicalLeaf();
        if (m_bColors)
        {
            for (int k = 0; k < 3; ++k)
            {
                m_afColorValues[k] = cNode.RecordFloat(c_anValue[k]);
                m_bAnyOffset = m_bAnyOffset || cNode.RecordEnumeration(c_anStyle[k]) == 1;
            }
            m_fContribution = cNode.RecordFloat(REC_MESH_COLOR_CONTRIBUTION);
        }
        m_pParent = cNode.GetNodeParent();
        m_fSeedW = static_cast<float>(static_cast<std::uint32_t>(
                       m_pParent != nullptr ? m_pParent->m_nLocationValue : cNode.m_nLocationValue)) *
                   4.656612873e-10f;
        // Every word of a skin vertex is set below; an extra record starts as this one.
        CSkinVertexExtra::SetDefaultValues(&m_cDefaultExtra);
        m_cDefaultExtra.m_vecAmbientOcclusion = OrlVec4(1.0f, 1.0f, 1.0f, 1.0f);
        m_cDefaultExtra.m_uiBoneID = 0;
    }

    // The rib samples of the skin: the vertices of one mesh column read the same ribs of the same rows.
    // Slot (row, side, rib) of a rib percent: rib 0 is the row's rib, 1 + j its section j.
    void PrepareSamples()
    {
        const std::vector<SSuperVertex>& vRows = m_cNode.m_vSuperVertices;
        m_vecBase = vRows.front().m_mFrame * OrlVec3::kUnitZ;
        m_uiPlanned = vRows.front().m_vRib0.size();
        for (const SSuperVertex& cRow : vRows)
        {
            m_uiRibsPerSide =
                std::max({m_uiRibsPerSide, 1 + cRow.m_vExtraRibs0.size(), 1 + cRow.m_vExtraRibs1.size()});
        }
        m_uiSlots = vRows.size() * 2u * m_uiRibsPerSide;
        // A vertex reads at most two new samples of each rib; room for as many as the vertices may need, up to
        // a few dozen rib percents, is made at once.
        m_vSamples.reserve(
            std::max(2u * m_uiSlots, std::min(2u * m_uiRibsPerSide * m_uiVertices, 64u * m_uiSlots)));
        m_bParentColor = (m_bColors && m_bAnyOffset && m_pParent != nullptr) || (!m_bColors && m_bEngine);
        m_bExtension = m_cNode.m_bExtension.load();
    }

    // The sample of rib uiRib of row uiRow's side at rib percent r, read when it is first asked for.
    std::size_t Sample(const SAcrossCurves& sAcross, std::size_t uiRow, bool bFirst, std::size_t uiRib,
                       float r, const SSpineTap& sTap)
    {
        int& nSlot =
            m_vSlots[sAcross.m_uiFirstSlot + (uiRow * 2u + (bFirst ? 1u : 0u)) * m_uiRibsPerSide + uiRib];
        if (nSlot < 0)
        {
            const SSuperVertex& cRow = m_cNode.m_vSuperVertices[uiRow];
            nSlot = static_cast<int>(m_vSamples.size());
            m_vSamples.push_back(m_sUnread);
            if (SampleAt(uiRib == 0 ? Rib(cRow, bFirst) : Sections(cRow, bFirst)[uiRib - 1], r, sTap,
                         m_uiPlanned, m_eMode, m_vSamples.back(), uiRib == 0))
            {
                m_vBlendedSamples.push_back(static_cast<std::size_t>(nSlot));
            }
        }
        return static_cast<std::size_t>(nSlot);
    }

    SHeightCurves MakeHeightCurves(float F) const
    {
        const CFrondNode& cNode = m_cNode;
        const std::vector<SSuperVertex>& vRows = cNode.m_vSuperVertices;
        SHeightCurves sCurves;
        sCurves.m_fF = F;
        sCurves.m_sRows = RowsAt(vRows, F);
        const SSuperVertex& cA = vRows[sCurves.m_sRows.m_uiA];
        const SSuperVertex& cB = vRows[sCurves.m_sRows.m_uiB];
        sCurves.m_vecAnchor = Blend(cA.m_vPosition, cB.m_vPosition, sCurves.m_sRows.m_fT);
        sCurves.m_fParentPercent = Blend(cA.m_fParentPercent, cB.m_fParentPercent, sCurves.m_sRows.m_fT);
        sCurves.m_vecDirection = Normalized(cA.m_mFrame * OrlVec3::kUnitZ);
        if (m_eMode != Dravolith::SDK)
        {
            sCurves.m_fPackedDirection = PackNormalizedFloat(sCurves.m_vecDirection);
        }
        sCurves.m_vecBelow = F < 0.0f ? m_vecBase * (F * m_fLength) : OrlVec3(0.0f, 0.0f, 0.0f);
        if (m_bParentColor && m_pParent != nullptr)
        {
            sCurves.m_vecParentColor = m_pParent->GetVertexColorFromPosition(
                F, cNode.m_nAnchorIndex, m_bExtension, cNode.m_vecStartPosition);
        }
        sCurves.m_fAlignment = m_fAlignment != 0.0f ? cNode.RecordProfile(REC_LIGHTING_ALIGNMENT, F) : 0.0f;
        sCurves.m_fSpread = m_fSpread != 0.0f ? cNode.RecordProfile(REC_LIGHTING_SPREAD, F) : 0.0f;
        sCurves.m_fScaleHeight = cNode.RecordProfile(REC_SCALE_HEIGHT, F);
        sCurves.m_fHeightAmount = m_fHeightAmount != 0.0f ? cNode.RecordProfile(REC_HEIGHT_AMOUNT, F) : 0.0f;
        sCurves.m_fWeight = cNode.RecordProfile(m_sWind.m_nWeight, F);
        sCurves.m_fBoost = cNode.RecordProfile(m_sWind.m_nBoost, F);
        for (int k = 0; k < 3 && m_bColors; ++k)
        {
            sCurves.m_afColorValue[k] = cNode.RecordProfile(c_anValue[k], F);
        }
        sCurves.m_fContribution =
            m_fContribution > 0.0f ? cNode.RecordProfile(REC_MESH_COLOR_CONTRIBUTION, F) : 0.0f;
        return sCurves;
    }

    SAcrossCurves MakeAcrossCurves(float r)
    {
        SAcrossCurves sCurves;
        sCurves.m_uiFirstSlot = m_vSlots.size();
        m_vSlots.resize(m_vSlots.size() + m_uiSlots, -1);
        sCurves.m_sTap = PlanSpineTap(m_cNode.m_vSuperVertices.front().m_vRib0, r);
        sCurves.m_fCross = m_cNode.RecordProfile(m_sWind.m_nCross, r);
        for (int k = 0; k < 3 && m_bColors; ++k)
        {
            sCurves.m_afColorCross[k] = m_cNode.RecordProfile(c_anCross[k], r);
        }
        return sCurves;
    }

    // Height and rows, out along the ribs, and pulled toward the section ribs by the vertex's layer weights
    // (the vertex's wind and growth are read from the last ribs sampled).
    void ReadVertex(std::size_t i)
    {
        const std::vector<SSuperVertex>& vRows = m_cNode.m_vSuperVertices;
        const SMeshAssetVertex& sMeshVertex = m_sLevel.m_vVertices[i];
        SVertexReads& sReads = m_vReads[i];

        // 6.1-6.3 Height and rows.
        const float F = sMeshVertex.m_vecPosition.y / m_fMeshHeight;
        const SHeightCurves& sAt =
            m_cHeightCurves.At(F, [this](float fKey) { return MakeHeightCurves(fKey); });
        const SRowPair& sRows = sAt.m_sRows;
        const SSuperVertex& cA = vRows[sRows.m_uiA];
        const SSuperVertex& cB = vRows[sRows.m_uiB];
        const float t = sRows.m_fT;

        // 6.4-6.6 Out along the ribs.
        const float x = m_cNode.m_bFlipped ? -sMeshVertex.m_vecPosition.x : sMeshVertex.m_vecPosition.x;
        const float r = std::fabs(x) / m_fHalfWidth;
        const bool bFirst = x < 0.0f;
        SAcrossCurves& sAcross = m_cAcrossCurves.At(r, [this](float fKey) { return MakeAcrossCurves(fKey); });
        const OrlVec3& vecBelow = sAt.m_vecBelow;
        const SSpineTap& sTap = sAcross.m_sTap;
        const std::size_t uiA = Sample(sAcross, sRows.m_uiA, bFirst, 0, r, sTap);
        const std::size_t uiB = Sample(sAcross, sRows.m_uiB, bFirst, 0, r, sTap);
        OrlVec3 vecPosition =
            Blend(m_vSamples[uiA].m_vPosition + vecBelow, m_vSamples[uiB].m_vPosition + vecBelow, t);

        // 6.7 Pulled toward the section ribs.
        std::size_t uiLastA = uiA;
        std::size_t uiLastB = uiB;
        const std::size_t uiSections = std::min(Sections(cA, bFirst).size(), Sections(cB, bFirst).size());
        for (std::size_t j = 0; j < uiSections; ++j)
        {
            uiLastA = Sample(sAcross, sRows.m_uiA, bFirst, 1 + j, r, sTap);
            uiLastB = Sample(sAcross, sRows.m_uiB, bFirst, 1 + j, r, sTap);
            const OrlVec3 P_j = Blend(m_vSamples[uiLastA].m_vPosition + vecBelow,
                                      m_vSamples[uiLastB].m_vPosition + vecBelow, t);
            vecPosition = vecPosition + (P_j - vecPosition) * LayerWeight(m_sLevel, static_cast<int>(j), i);
        }
        sReads.m_pAt = &sAt;
        sReads.m_pAcross = &sAcross;
        sReads.m_uiLastA = uiLastA;
        sReads.m_uiLastB = uiLastB;
        sReads.m_vecPosition = vecPosition;
        sReads.m_fR = r;
        sReads.m_bFirst = bFirst;
        m_vFrameSamples[2u * i] = uiA;
        m_vFrameSamples[2u * i + 1u] = uiB;
    }

    // The blended samples' frames, then each vertex's frame between its two samples', made orthonormal.
    void BlendFrames()
    {
        std::vector<OrlMatrix3*> vpFrames;
        vpFrames.reserve(std::max(m_vBlendedSamples.size(), m_uiVertices));
        for (std::size_t uiSample : m_vBlendedSamples)
        {
            vpFrames.push_back(&m_vSamples[uiSample].m_mFrame);
        }
        OrlMatrix3::OrthoNormalizeAll(vpFrames.data(), vpFrames.size());
        vpFrames.clear();
        for (std::size_t i = 0; i < m_uiVertices; ++i)
        {
            const float t = m_vReads[i].m_pAt->m_sRows.m_fT;
            const OrlMatrix3& mA = m_vSamples[m_vFrameSamples[2u * i]].m_mFrame;
            const OrlMatrix3& mB = m_vSamples[m_vFrameSamples[2u * i + 1u]].m_mFrame;
            OrlMatrix3& M = m_vFrames[i];
            for (int k = 0; k < 9; ++k)
            {
                M[k] = Blend(mA[k], mB[k], t);
            }
            vpFrames.push_back(&M);
        }
        OrlMatrix3::OrthoNormalizeAll(vpFrames.data(), vpFrames.size());
    }

    // Vertex i of side p (the back side's normal and tangent turned round).
    void WriteVertex(int p, std::size_t i, CSkinVertex& cVertex, CSkinVertexExtra& cExtra) const
    {
        const float fSign = p == 1 ? -1.0f : 1.0f;
        const SMeshAssetVertex& sMeshVertex = m_sLevel.m_vVertices[i];
        const SVertexReads& sReads = m_vReads[i];
        const SHeightCurves& sAt = *sReads.m_pAt;
        const float t = sAt.m_sRows.m_fT;
        OrlMatrix3 M = m_vFrames[i];
        const SRibPoint& sA = m_vSamples[sReads.m_uiLastA];
        const SRibPoint& sB = m_vSamples[sReads.m_uiLastB];

        // 6.8-6.11 The vertex frame and its normals.
        OrientVertex(sMeshVertex, sReads, fSign, M, cVertex);

        // 6.12-6.13 Thickness and surface height off the frond.
        const float L = m_fLength;
        OrlVec3 vecPosition = sReads.m_vecPosition;
        vecPosition =
            vecPosition +
            M * OrlVec3(0.0f, 0.0f, L * sMeshVertex.m_vecPosition.z * m_fScaleHeight * sAt.m_fScaleHeight);
        if (m_fHeightAmount != 0.0f && m_pModel != nullptr)
        {
            const float R = m_pModel->GetCompositeRoughness(
                -3, m_cNode.m_nMaterialId, sMeshVertex.m_vecTexCoords.x, sMeshVertex.m_vecTexCoords.y);
            vecPosition =
                vecPosition +
                M * OrlVec3(0.0f, 0.0f, m_fHeightAmount * (R - m_fHeightOffset) * sAt.m_fHeightAmount);
        }

        // 6.14-6.15 The vertex's words.
        cVertex.m_vecPosition = vecPosition;
        cVertex.m_fPositionW = 1.0f;
        cVertex.m_fNormalW = 0.0f;
        cVertex.m_fU = sMeshVertex.m_vecTexCoords.x;
        cVertex.m_fV = sMeshVertex.m_vecTexCoords.y;
        cVertex.m_vecLodPosition = vecPosition;
        cVertex.m_fLodValue = 1.0f;
        cVertex.m_uiPickIndex = 0;
        cVertex.m_vecAnchor = sAt.m_vecAnchor;
        cVertex.m_fBinormalW = m_fSeedW;
        cVertex.m_sWindData = SBranchWindData::Lerp(sA.m_sWindData, sB.m_sWindData, t, m_eMode);

        const float w = SetWindExtras(sReads, cVertex);
        SetColor(sMeshVertex, sReads, w, cVertex);

        // 6.18 The extra record: the height fraction, the growth velocity and the percent on the parent.
        cExtra = m_cDefaultExtra;
        cExtra.m_afInterpolatedValues[0] = sAt.m_fF;
        cExtra.m_vecVelocity = Blend(sA.m_vGrowth, sB.m_vGrowth, t);
        cExtra.m_afGeneratorValues[2] = sAt.m_fParentPercent;
    }

    // The vertex frame M turned to the mesh's side, the vertex's normals in it, and the normal turned
    // toward the frond's direction (alignment) and out along the ribs (spread).
    void OrientVertex(const SMeshAssetVertex& sMeshVertex, const SVertexReads& sReads, float fSign,
                      OrlMatrix3& M, CSkinVertex& cVertex) const
    {
        const SHeightCurves& sAt = *sReads.m_pAt;
        const OrlVec3& D = sAt.m_vecDirection;
        const float r = sReads.m_fR;
        const bool bFirst = sReads.m_bFirst;
        const float A = m_fAlignment;
        const float S = m_fSpread;
        M.RotateY(90.0f);
        if (!bFirst)
        {
            M.RotateZ(180.0f);
        }
        cVertex.m_vecNormal = M * (sMeshVertex.m_vecNormal * fSign);
        cVertex.m_vecBinormal = M * sMeshVertex.m_vecBinormal;
        cVertex.m_vecTangent = M * (sMeshVertex.m_vecTangent * fSign);
        OrlVec3 vecTarget = cVertex.m_vecNormal;
        if (A != 0.0f)
        {
            vecTarget = vecTarget + (D - vecTarget) * (A * sAt.m_fAlignment);
        }
        if (S != 0.0f)
        {
            OrlVec3 T = cVertex.m_vecTangent * fSign;
            if (bFirst)
            {
                T = T * -1.0f;
            }
            vecTarget = vecTarget + (T - vecTarget) * (r * S * sAt.m_fSpread);
        }
        if (vecTarget.x != cVertex.m_vecNormal.x || vecTarget.y != cVertex.m_vecNormal.y ||
            vecTarget.z != cVertex.m_vecNormal.z)
        {
            TurnNormalFrame(cVertex, Normalized(vecTarget));
        }
        if (m_cNode.m_bFlipped)
        {
            cVertex.m_vecTangent = cVertex.m_vecTangent * -1.0f;
        }
    }

    // 6.16 Wind extras; gives the vertex's wind weight (turned round on the first side but with the games'
    // wind).
    float SetWindExtras(const SVertexReads& sReads, CSkinVertex& cVertex) const
    {
        const SHeightCurves& sAt = *sReads.m_pAt;
        const float fCross = sReads.m_pAcross->m_fCross;
        float w = m_fWindValue * sAt.m_fWeight;
        const float b = sAt.m_fBoost * m_fWindValue;
        if (m_eMode == Dravolith::SDK)
        {
            cVertex.m_fWindExtraX = std::min(std::max(fCross * w + b, 0.0f), 1.0f);
            cVertex.m_fWindExtraY = 0.0f;
            cVertex.m_fWindExtraZ = 0.0f;
            return w;
        }
        if (sReads.m_bFirst)
        {
            w = -w;
        }
        cVertex.m_fWindExtraX = sAt.m_fPackedDirection;
        cVertex.m_fWindExtraY = fCross * w + b;
        cVertex.m_fWindExtraZ = w;
        return w;
    }

    // 6.17 Colour: the colour values with the parent's offset and the mesh's contribution, or the engine's
    // wind words, or white.
    void SetColor(const SMeshAssetVertex& sMeshVertex, const SVertexReads& sReads, float w,
                  CSkinVertex& cVertex) const
    {
        const SHeightCurves& sAt = *sReads.m_pAt;
        const SAcrossCurves& sAcross = *sReads.m_pAcross;
        const float K = m_fContribution;
        if (m_bColors)
        {
            float afParent[3] = {0.0f, 0.0f, 0.0f};
            if (m_bAnyOffset && m_pParent != nullptr)
            {
                const OrlVec3& vecColor = sAt.m_vecParentColor;
                afParent[0] = vecColor.x;
                afParent[1] = vecColor.y;
                afParent[2] = vecColor.z;
            }
            const float afMesh[3] = {sMeshVertex.m_vecColor.x, sMeshVertex.m_vecColor.y,
                                     sMeshVertex.m_vecColor.z};
            const float c = sAt.m_fContribution;
            for (int k = 0; k < 3; ++k)
            {
                float v =
                    std::min(std::max(m_afColorValues[k] * sAt.m_afColorValue[k] * sAcross.m_afColorCross[k] +
                                          afParent[k],
                                      0.0f),
                             1.0f);
                if (K > 0.0f)
                {
                    v = m_bAddMesh ? v + c * afMesh[k] * K : v + (c * afMesh[k] - v) * K;
                }
                cVertex.m_aucColor[k] = ColorByte(std::min(std::max(v, 0.0f), 1.0f));
            }
            cVertex.m_aucColor[3] = 255;
        }
        else if (m_bEngine)
        {
            const OrlVec3& vecColor = sAt.m_vecParentColor;
            cVertex.m_aucColor[0] = m_bTopologicalLeaf ? LowByte(w * sAcross.m_fCross * 255.0f + 0.5f) : 0;
            cVertex.m_aucColor[1] = LowByte(255.0f * vecColor.y + 0.5f);
            cVertex.m_aucColor[2] = LowByte(255.0f * vecColor.z + 0.5f);
            cVertex.m_aucColor[3] = 255;
        }
        else
        {
            cVertex.m_aucColor[0] = cVertex.m_aucColor[1] = cVertex.m_aucColor[2] = cVertex.m_aucColor[3] =
                255;
        }
    }

    CFrondNode& m_cNode;
    const SMeshInfo::SLod& m_sLevel;
    const bool m_bTwoSided;
    const std::size_t m_uiVertices;
    CNodeModelHost* m_pModel = nullptr;
    // The mapping box's half width and height, and the frond's length.
    float m_fHalfWidth = 0.0f;
    float m_fMeshHeight = 0.0f;
    float m_fLength = 0.0f;
    float m_fScaleHeight = 0.0f;
    float m_fAlignment = 0.0f;
    float m_fSpread = 0.0f;
    float m_fHeightAmount = 0.0f;
    float m_fHeightOffset = 0.0f;
    bool m_bAddMesh = false;
    Dravolith::EWindMode m_eMode = Dravolith::OFF;
    SWindRecords m_sWind;
    float m_fWindValue = 0.0f;
    bool m_bColors = false;
    bool m_bEngine = false;
    bool m_bTopologicalLeaf = false;
    float m_afColorValues[3] = {0.0f, 0.0f, 0.0f};
    bool m_bAnyOffset = false;
    // The mesh colour's contribution.
    float m_fContribution = 0.0f;
    CNode* m_pParent = nullptr;
    float m_fSeedW = 0.0f;
    CSkinVertexExtra m_cDefaultExtra;
    bool m_bParentColor = false;
    bool m_bExtension = false;

    OrlVec3 m_vecBase{0.0f, 0.0f, 0.0f};
    // Where each vertex reads its ribs: by its rib percent, alike for every rib of the frond's rows.
    std::size_t m_uiPlanned = 0;
    TMemo<SHeightCurves> m_cHeightCurves;
    TMemo<SAcrossCurves> m_cAcrossCurves;
    std::size_t m_uiRibsPerSide = 1;
    std::size_t m_uiSlots = 0;
    std::vector<SRibPoint> m_vSamples;
    // A sample before it is read (the frame of a section rib's sample stays so).
    const SRibPoint m_sUnread;
    std::vector<int> m_vSlots;
    // The samples whose frames are blends, made orthonormal together once every vertex has taken its reads.
    std::vector<std::size_t> m_vBlendedSamples;
    std::vector<SVertexReads> m_vReads;
    std::vector<OrlMatrix3> m_vFrames;
    std::vector<std::size_t> m_vFrameSamples;
};

void CFrondNode::ComputeFrondSkinFromMesh(SLod& sLod, int nLod, float fLodValue)
{
    // 1.
    CSkin& cSkin = sLod.m_cSkin;
    StartLevelSkins(sLod, nLod);
    if (m_vSuperVertices.size() < 2)
    {
        return;
    }

    // 2.-3. The mesh and its level.
    int nMeshLod = 0;
    const SMeshInfo* pMesh = MeshForSkin(m_nMeshId, fLodValue, nMeshLod);
    if (pMesh == nullptr)
    {
        return;
    }
    const SMeshInfo::SLod& sLevel = pMesh->m_vLods[static_cast<std::size_t>(nMeshLod)];
    std::string strWhy;
    if (!MeshLevelFits(sLevel, strWhy))
    {
        OrlError("Frond node '%s': level %d of mesh '%s' %s; its skin is left out.\n", GetName().c_str(),
                 nMeshLod, pMesh->m_strName.c_str(), strWhy.c_str());
        return;
    }

    // 4.
    const bool bTwoSided = RecordBool(REC_MATERIAL_TWO_SIDED);
    if (!SetupSkinForMesh(cSkin, pMesh, nMeshLod, bTwoSided))
    {
        cSkin.Clear();
        return;
    }
    cSkin.SetOwnAnchors(true);

    // 5.-6. What every vertex reads, then every vertex of one or two sides.
    SMeshSkinBuild sBuild(*this, sLevel, bTwoSided);
    sBuild.ReadVertices();
    const OrlBox3 cBox = sBuild.WriteVertices(cSkin);

    // 7.-10. Extents, smoothing, puffiness and lighting, then the back skin of the lit front skin and the
    // vertex edits.
    SetExtents(cBox);
    SmoothAndLight(sLod, true);
    MakeBackSkin(sLod);
    ApplyVertexEdits(sLod, nLod);
}
