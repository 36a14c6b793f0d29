// Unwrap keys and groups: which chunks share a UV layout, the order and names of the groups, manual
// adjustments and the placement of a texture coordinate in its group's cell or tile.
#include "framework/OrlString.h"
#include "framework/OrlSysApp.h"
#include "geometry/CSkin.h"
#include "geometry/CTreeGeometry.h"
#include "geometry/SChunkGroup.h"

#include <algorithm>
#include <cmath>
#include <tuple>

namespace
{
// Both comparisons go through this tuple, so equality and order agree. A key field left out here
// would merge groups that differ in it alone. The order of the fields also decides the order of
// the groups, and with it the tile numbers that Unwrap hands out.
auto KeyTuple(const SChunkGroupKey& k)
{
    return std::make_tuple(k.m_nPass, k.m_nMaterial, k.m_uiControl, k.m_nSeparate, k.m_nAtlas, k.m_uiObject);
}

// The material action that makes GetUnwrapKey split a material's chunks by separate index or mesh
// id.
constexpr int c_nUnwrapActionSeparate = 1;
} // namespace

bool SChunkGroupKey::operator<(const SChunkGroupKey& o) const
{
    return KeyTuple(*this) < KeyTuple(o);
}

bool SChunkGroupKey::operator==(const SChunkGroupKey& o) const
{
    return KeyTuple(*this) == KeyTuple(o);
}

// Adjustments are matched to groups by this text, so a change of format would orphan those already
// keyed by it. Material 12, control 3, object 26, separate 0 and atlas 1 give "12_3_1a_0_1". The
// pass is not included, and control and object contribute their low 32 bits.
std::string SChunkGroupKey::GetName() const
{
    return OrlFormatString("%d_%x_%x_%d_%d", m_nMaterial,
                           static_cast<unsigned int>(m_uiControl & 0xFFFFFFFFu),
                           static_cast<unsigned int>(m_uiObject & 0xFFFFFFFFu), m_nSeparate, m_nAtlas);
}

// Puts full-height groups first, the widest leading, then the others by height and last by area.
// Height outranks area: a 1 by 3 group comes before a 4 by 2 one. Equal groups compare false both
// ways, as a sort requires.
bool CSortChunkGroups::operator()(const SChunkGroup* a, const SChunkGroup* b) const
{
    if (a->m_bFullHeight != b->m_bFullHeight)
        return a->m_bFullHeight;
    if (a->m_bFullHeight && a->m_vecSize.x != b->m_vecSize.x)
        return a->m_vecSize.x > b->m_vecSize.x;
    if (a->m_vecSize.y != b->m_vecSize.y)
        return a->m_vecSize.y > b->m_vecSize.y;
    return a->m_vecSize.x * a->m_vecSize.y > b->m_vecSize.x * b->m_vecSize.y;
}

// Copies each adjustment to the groups of its name and returns the names that matched none. Groups
// without an entry keep the adjustment they have.
std::vector<std::string> ApplyAdjustments(ChunkGroupMap& mapGroups,
                                          const std::map<std::string, SAtlasTransform>& mapAdjustments)
{
    std::map<std::string, bool> mapUsed;
    for (const auto& sEntry : mapAdjustments)
        mapUsed[sEntry.first] = false;
    for (auto& sEntry : mapGroups)
    {
        const auto it = mapAdjustments.find(sEntry.first.GetName());
        if (it == mapAdjustments.end())
            continue;
        sEntry.second.m_sAdjustment = it->second;
        mapUsed[it->first] = true;
    }
    std::vector<std::string> vUnused;
    for (const auto& sEntry : mapUsed)
    {
        if (!sEntry.second)
            vUnused.push_back(sEntry.first);
    }
    return vUnused;
}

// Turns the coordinate by the group's angle, normalises it to the group's bounds and moves it to
// the tile or atlas rectangle. The bounds must have an extent, as they are divisors; a full-height
// group needs one in U only.
OrlVec2 PlaceTexCoord(const SChunkGroup& sGroup, const OrlVec2& vecUv)
{
    const float fCos = std::cos(sGroup.m_fAngle);
    const float fSin = std::sin(sGroup.m_fAngle);
    const OrlVec2 r(vecUv.x * fCos - vecUv.y * fSin, vecUv.x * fSin + vecUv.y * fCos);
    const float s = (r.x - sGroup.m_vecMin.x) / (sGroup.m_vecMax.x - sGroup.m_vecMin.x);
    const float t =
        sGroup.m_bFullHeight ? r.y : (r.y - sGroup.m_vecMin.y) / (sGroup.m_vecMax.y - sGroup.m_vecMin.y);
    if (sGroup.m_nTile > 0)
    {
        // Tiles run ten to a row: 1013 gives 12, so column 2 and row 1, and the coordinate moves
        // by (2, 1). Adjustments do not apply to tiles.
        const int nTile = sGroup.m_nTile - 1001;
        return OrlVec2(s + static_cast<float>(nTile % 10), t + static_cast<float>(nTile / 10));
    }
    const SAtlasTransform& a = sGroup.m_sAdjustment;
    const OrlVec2& vecPos = sGroup.m_vecOutPos;
    const OrlVec2& vecSize = sGroup.m_vecOutSize;
    // V stays as it is, so a texture repeating along V goes on repeating. Of the adjustment, the U
    // scale, taken from the left edge, and the U shift are used.
    if (sGroup.m_bFullHeight)
        return OrlVec2(s * vecSize.x * a.m_fScaleX + vecPos.x + a.m_fTranslateX, r.y);
    // Scale and rotation act about the rectangle's centre, which is why half the size is taken off
    // here and added back below. Position (0.5, 0), size (0.5, 0.5), scale 0.5 and no turn send s
    // = 1, t = 0.5 to (0.875, 0.25).
    const OrlVec2 p((s * vecSize.x - vecSize.x * 0.5f) * a.m_fScaleX,
                    (t * vecSize.y - vecSize.y * 0.5f) * a.m_fScaleY);
    const float fRotCos = std::cos(a.m_fRotate);
    const float fRotSin = std::sin(a.m_fRotate);
    const OrlVec2 q(p.x * fRotCos - p.y * fRotSin, p.x * fRotSin + p.y * fRotCos);
    return OrlVec2(q.x + vecSize.x * 0.5f + vecPos.x + a.m_fTranslateX,
                   q.y + vecSize.y * 0.5f + vecPos.y + a.m_fTranslateY);
}

void CTreeGeometry::ApplyAtlasAdjustments(const std::map<std::string, SAtlasTransform>& mapAdjustments)
{
    for (const std::string& strName : ApplyAdjustments(m_mapChunkGroups, mapAdjustments))
    {
        Report(MSG_UNWRAP_LEFT_OUT,
               OrlFormatString("the atlas adjustment \"%s\" names no group of this export and is not used.",
                               strName.c_str()));
    }
}

void CTreeGeometry::Report(int nMessage, const std::string& strDetail)
{
    // The message is kept for the caller even when there is no application object to print it.
    m_vecMessages.push_back({nMessage, strDetail});
    if (OrlSysApp::m_pOrlSysApp != nullptr)
        OrlSysApp::m_pOrlSysApp->PrintToConsole("<warning>Export: %s\n", strDetail.c_str());
}

// Gives generators small numbers from 1, with 0 for none. Keys built from them depend on the chunk
// order, whereas pointer values could differ from run to run.
std::uint64_t CTreeGeometry::GeneratorOrdinal(const STreeGeometryChunk& sChunk)
{
    if (sChunk.m_pGenerator == nullptr)
        return 0;
    auto it = m_mapGeneratorOrdinals.find(sChunk.m_pGenerator);
    if (it == m_mapGeneratorOrdinals.end())
    {
        // Numbered by the first chunk of each generator in gather order, whichever chunk asks first.
        for (const STreeGeometryChunk& sOther : m_vecChunks)
        {
            if (sOther.m_pGenerator != nullptr)
                m_mapGeneratorOrdinals.emplace(sOther.m_pGenerator, m_mapGeneratorOrdinals.size() + 1);
        }
        // A chunk from another geometry may have a generator not found in this list; it takes the
        // next free number. Otherwise emplace returns the entry made above.
        it = m_mapGeneratorOrdinals.emplace(sChunk.m_pGenerator, m_mapGeneratorOrdinals.size() + 1).first;
    }
    return it->second;
}

// Works as GeneratorOrdinal does, but on the chunk's identity, so chunks of equal identity share a
// number and, when unwrapped, can share a group.
std::uint64_t CTreeGeometry::ObjectOrdinal(const STreeGeometryChunk& sChunk)
{
    const SChunkIdentity sIdentity = SChunkIdentity::Of(sChunk);
    if (sIdentity.IsNull())
        return 0;
    auto it = m_mapObjectOrdinals.find(sIdentity);
    if (it == m_mapObjectOrdinals.end())
    {
        for (const STreeGeometryChunk& sOther : m_vecChunks)
        {
            const SChunkIdentity sOtherIdentity = SChunkIdentity::Of(sOther);
            if (!sOtherIdentity.IsNull())
                m_mapObjectOrdinals.emplace(sOtherIdentity, m_mapObjectOrdinals.size() + 1);
        }
        it = m_mapObjectOrdinals.emplace(sIdentity, m_mapObjectOrdinals.size() + 1).first;
    }
    return it->second;
}

namespace
{
// A skin vertex's coordinate (or, for a branch's blend skin, the branch's own one) with the chunk's wrap
// shift and the U offset rule of unwrapped branch chunks.
OrlVec2 SkinTexCoord(const STreeGeometryChunk& sChunk, const CSkin& cSkin, unsigned int uiVertex,
                     bool bUnwrapped, bool bBlendSkin)
{
    const CSkinVertex& v = cSkin.GetVertices()[uiVertex];
    // The side records are optional and use the same index as the vertices; without them both
    // branch rules below are skipped.
    const CSkinVertexExtra* pExtra = cSkin.GetExtras() != nullptr ? &cSkin.GetExtras()[uiVertex] : nullptr;
    const bool bBranch =
        sChunk.m_eGeometryType == GEOMETRY_BRANCHES || sChunk.m_eGeometryType == GEOMETRY_SUBDIV_BRANCHES;
    OrlVec2 vecUv(v.m_fU, v.m_fV);
    if (bBlendSkin && bBranch && pExtra != nullptr)
        vecUv = OrlVec2(pExtra->m_afSurfaceValues[0], pExtra->m_afSurfaceValues[1]);
    vecUv = vecUv + sChunk.m_vecTexCoordOffset;
    if (bUnwrapped && bBranch && pExtra != nullptr)
    {
        // The ring's first U, which the branch rings keep in their side records.
        vecUv.x -= pExtra->m_afInterpolatedValues[0];
    }
    return vecUv;
}
} // namespace

OrlVec2 CTreeGeometry::ChunkTexCoord(const STreeGeometryChunk& sChunk, unsigned int uiVertex,
                                     bool bUnwrapped) const
{
    return SkinTexCoord(sChunk, *sChunk.m_pSkin, uiVertex, bUnwrapped, false);
}

OrlVec2 CTreeGeometry::BlendTexCoord(const STreeGeometryChunk& sChunk, unsigned int uiVertex,
                                     bool bUnwrapped) const
{
    return SkinTexCoord(sChunk, *sChunk.m_pBlendSkin, uiVertex, bUnwrapped, true);
}

// Builds the key that decides which chunks share a layout. With bAdd the chunk's address is stored
// in the group as well, so the chunk must not move afterwards; without it no group is touched.
SChunkGroupKey CTreeGeometry::GetUnwrapKey(STreeGeometryChunk* pChunk, bool bAdd, bool bGame, int nPass)
{
    SChunkGroupKey sKey;
    sKey.m_nPass = nPass;
    sKey.m_nMaterial = pChunk->m_nMaterial;
    // Ids above 999 are reduced to their last three digits for the settings lookup, so 2005 uses
    // 5. The key itself keeps the full id.
    const int nBase = pChunk->m_nMaterial > 999 ? pChunk->m_nMaterial % 1000 : pChunk->m_nMaterial;
    int nRow = nBase;
    if (nBase > 0)
    {
        if (!bGame && pChunk->m_nMaterialRow.has_value())
            nRow = *pChunk->m_nMaterialRow;
        else if (!bGame)
            nRow = m_pAssets != nullptr ? std::max(0, m_pAssets->MaterialPosition(nBase)) : 0;
        // The name is looked up by the full material id and then turned into a number; if either
        // step fails, the key keeps its default atlas.
        if (!m_bCaptureMode && !m_bBlendCapture && !m_mapAtlasNames.empty())
        {
            const auto itName = m_mapAtlasNames.find(pChunk->m_nMaterial);
            if (itName != m_mapAtlasNames.end())
            {
                const auto itAtlas = m_mapAtlasIndex.find(itName->second);
                if (itAtlas != m_mapAtlasIndex.end())
                    sKey.m_nAtlas = itAtlas->second;
            }
        }
    }

    bool bUnwrap = false;
    float fScale = 1.0f;
    if (!bGame)
    {
        const SUnwrapSettings& s = m_sUnwrapSettings;
        const int nType = pChunk->m_eGeometryType;
        if (pChunk->m_pObject != nullptr)
        {
            switch (s.m_nControlBy)
            {
                case SUnwrapSettings::CONTROL_BY_GEOMETRY_TYPE:
                    sKey.m_uiControl = static_cast<std::uint64_t>(std::max(nType, 0));
                    bUnwrap = s.GetUnwrapByIndex(nType);
                    // An unwrapped chunk gets its object's number and so a layout per object.
                    // Otherwise 0 lets chunks share: three objects of one type and material form
                    // three groups when unwrapped, one when not.
                    sKey.m_uiObject = bUnwrap ? ObjectOrdinal(*pChunk) : 0;
                    fScale = s.GetScaleByIndex(nType);
                    break;
                case SUnwrapSettings::CONTROL_BY_GENERATOR:
                    // Control by generator unwraps chunks that have an object regardless of the
                    // settings, at scale 1.
                    sKey.m_uiControl = sKey.m_uiObject = ObjectOrdinal(*pChunk);
                    bUnwrap = true;
                    break;
                default:
                    bUnwrap = s.GetUnwrapByIndex(nRow);
                    sKey.m_uiObject = bUnwrap ? ObjectOrdinal(*pChunk) : 0;
                    fScale = s.GetScaleByIndex(nRow);
                    break;
            }
        }
        else
        {
            int nIndex = nRow;
            if (s.m_nControlBy == SUnwrapSettings::CONTROL_BY_GEOMETRY_TYPE)
            {
                nIndex = nType;
                sKey.m_uiControl = static_cast<std::uint64_t>(std::max(nType, 0));
            }
            else if (s.m_nControlBy == SUnwrapSettings::CONTROL_BY_GENERATOR)
            {
                nIndex = s.GetGeneratorIndex(pChunk->m_pGenerator);
                sKey.m_uiControl = GeneratorOrdinal(*pChunk);
            }
            bUnwrap = s.GetUnwrapByIndex(nIndex);
            sKey.m_uiObject = bUnwrap ? ObjectOrdinal(*pChunk) : 0;
            fScale = s.GetScaleByIndex(nIndex);
        }
    }

    int nAction = -1;
    // The map covers the materials of all listed geometries; this geometry's own records serve
    // when it is empty.
    if (!m_mapUnwrapActions.empty())
    {
        const auto it = m_mapUnwrapActions.find(pChunk->m_nMaterial);
        if (it != m_mapUnwrapActions.end())
            nAction = it->second;
    }
    else
    {
        const auto it = m_mapMaterials.find(pChunk->m_nMaterial);
        if (it != m_mapMaterials.end())
            nAction = it->second.m_nUnwrapAction;
    }
    if (nAction == c_nUnwrapActionSeparate && nBase > 0)
        sKey.m_nSeparate = pChunk->m_nSeparateIndex != -1 ? pChunk->m_nSeparateIndex : pChunk->m_nMeshId;

    // This comes after the key is complete, so it changes the group's flag but not which group is
    // chosen.
    if (m_bCaptureMode)
        bUnwrap = true;
    if (bAdd)
    {
        SChunkGroup& sGroup = m_mapChunkGroups[sKey];
        // Flag and scale are overwritten by each chunk filed, so the last one decides for the
        // group.
        sGroup.m_bUnwrapped = bUnwrap;
        sGroup.m_fScale = fScale;
        sGroup.m_vecChunks.push_back(pChunk);
    }
    return sKey;
}
