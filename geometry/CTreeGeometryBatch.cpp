// Batching: the chunks of a compiled geometry sorted into the batch tree, their polygons and vertices
// merged into batches.

#include "geometry/CTreeGeometry.h"

#include "framework/HugePages.h"
#include "framework/OrlDisplayObject.h"
#include "framework/OrlSysApp.h"
#include "geometry/CSkin.h"
#include "geometry/SkinParallel.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <unordered_map>
#include <unordered_set>

namespace
{
// Both kinds can be stored as references instead of merged vertices, and in a hierarchy export
// their batch pivot takes in the anchor of a leaf vertex.
bool IsLeaf(int eType)
{
    return eType == GEOMETRY_LEAVES || eType == GEOMETRY_CAMERA_FACING_LEAVES;
}

// Returns a reference, so the fallback is a static string that outlives the call.
const std::string& NameOf(const OrlDisplayObject* pObject)
{
    static const std::string s_strNone = "UNKNOWN";
    return pObject != nullptr ? pObject->GetName() : s_strNone;
}

// The parent owns the child through a raw pointer and deletes it in Clear. Growing the list moves
// the pointers and not the batches, so a returned pointer stays valid while more siblings are
// added.
STreeGeometryBatch* AppendChild(STreeGeometryBatch* pParent, const std::string& strName)
{
    auto* pChild = new STreeGeometryBatch;
    pChild->m_strName = strName;
    pParent->m_vecChildren.push_back(pChild);
    return pChild;
}

// A limit on the squared sine of the angle between two edges: 1e-9 is a sine of about 3.2e-5, or
// roughly 0.002 degrees. It does not depend on the size of the polygon.
constexpr float c_fDegenerate = 1e-9f;

// The number of waves of a merge that releases its skins, each of about as many vertices.
constexpr std::size_t c_uiReleaseWaves = 16;

// The squared length of normalised a x normalised b, compared with the degenerate limit without the
// two square roots: |a x b|^2 against the limit times |a|^2 |b|^2. A zero edge is degenerate.
bool IsDegenerate(const OrlVec3& a, const OrlVec3& b)
{
    const float fLengths = a.LengthSquared() * b.LengthSquared();
    // For a = (1, 0, 0) and b = (1, 0.00001, 0) the squared cross product is 1e-10, below 1e-9, so
    // the pair is degenerate; with 0.0001 it is 1e-8 and passes. The comparison is negated so that
    // a NaN also counts as degenerate.
    return !(a.Cross(b).LengthSquared() > c_fDegenerate * fLengths) || fLengths == 0.0f;
}
} // namespace

// Returns a name the set did not hold yet and records it there, so two calls with one set never
// give the same name. Spaces become underscores before the test, which makes "Oak 1" and "Oak_1"
// the same name.
std::string FindUniqueName(const std::string& strName, std::set<std::string>& setNames)
{
    std::string strClean = strName;
    std::replace(strClean.begin(), strClean.end(), ' ', '_');
    // The insertion is test and reservation in one: it fails when the name is already taken.
    if (setNames.insert(strClean).second)
        return strClean;
    std::string strBase = strClean;
    // Trailing digits and underscores go first, so that numbers do not pile up: a taken "Oak_12"
    // becomes "Oak_2", not "Oak_12_2". A name made only of digits leaves an empty base and gives
    // "_2".
    while (!strBase.empty() &&
           (std::isdigit(static_cast<unsigned char>(strBase.back())) || strBase.back() == '_'))
        strBase.pop_back();
    // Ends at the first free number, which must come because the set is finite.
    for (int n = 2;; ++n)
    {
        std::string strCandidate = strBase + "_" + std::to_string(n);
        if (setNames.insert(strCandidate).second)
            return strCandidate;
    }
}

// ComputeWindGeometryType compares the row by order as well as by value, so the numbers cannot be
// rearranged freely: rows from 2 up keep leaves as leaves, and row 5 turns the remaining kinds
// into fronds.
int CTreeGeometry::WindRow(Dravolith::EWindMode eMode)
{
    switch (eMode)
    {
        case Dravolith::LEGACY_BEST:
            return 4;
        case Dravolith::LEGACY_BETTER:
            return 3;
        case Dravolith::LEGACY_FAST:
            return 2;
        case Dravolith::LEGACY_FASTEST:
            return 1;
        case Dravolith::LEGACY_PALM:
            return 5;
        default:
            return 0;
    }
}

// Decides which wind batch a chunk joins when Batch groups by wind geometry type at level 0. The
// leaf kinds are settled first, so palm wind does not turn them into fronds.
int CTreeGeometry::ComputeWindGeometryType(const STreeGeometryChunk& sChunk, int nWindRow) const
{
    const int eType = sChunk.m_eGeometryType;
    if (eType == GEOMETRY_CAMERA_FACING_LEAVES)
        return WIND_GEOMETRY_CAMERA_FACING_LEAVES;
    if (eType == GEOMETRY_LEAVES)
    {
        if (nWindRow >= 2)
            return WIND_GEOMETRY_LEAVES;
        // In rows 0 and 1 leaves stay a kind of their own only if the levels blend smoothly, which
        // takes a grouping over the levels, an atlas that respects smooth LOD and more than one
        // level. Otherwise they join the branches.
        const bool bSmoothLod = (m_sOptions.GroupingLod == SExportOptions::GROUPING_LOD_ALL ||
                                 m_sOptions.GroupingLod == SExportOptions::GROUPING_LOD_WITH_BILLBOARD) &&
                                !m_sOptions.AtlasMaterialIgnoreSmoothLOD && m_nModelLodCount > 1;
        return bSmoothLod ? WIND_GEOMETRY_LEAVES : WIND_GEOMETRY_BRANCHES;
    }
    // Palm wind moves every other kind as a frond.
    return nWindRow == 5 ? WIND_GEOMETRY_FRONDS : WIND_GEOMETRY_BRANCHES;
}

// Lets Batch recognise the child made for a material. Polygon lists are asked before leaf
// references. Material -1 is stored as the key 4294967295 and turns back into -1 here, the same
// value an empty batch gives.
int STreeGeometryBatch::FirstMaterial() const
{
    if (!m_mapPolygons.empty())
        return static_cast<int>(m_mapPolygons.begin()->first);
    if (!m_mapLeafReferences.empty())
        return static_cast<int>(m_mapLeafReferences.begin()->first);
    return -1;
}

// Counts this batch and all its descendants with a stack of its own instead of recursion. A batch
// without children gives 1.
int STreeGeometryBatch::CountBatches() const
{
    int nCount = 0;
    std::vector<const STreeGeometryBatch*> vStack{this};
    while (!vStack.empty())
    {
        const STreeGeometryBatch* pBatch = vStack.back();
        vStack.pop_back();
        ++nCount;
        for (const STreeGeometryBatch* pChild : pBatch->m_vecChildren)
            vStack.push_back(pChild);
    }
    return nCount;
}

// A full recount from the root, which is itself included: a root with two childless children gives
// 3. AppendChild and Batch leave the counter alone, so it has to be called after the tree has
// changed.
void CTreeGeometry::RecomputeBatchCount()
{
    m_nBatchCounter = m_sRootBatch.CountBatches();
}

// Works in three stages: the skins are prepared on the team, then each chunk is given its target
// batch and planned as passes, and MergePasses copies the geometry at the end. The middle stage is
// serial because the order of the chunks decides the order of children, their names and the places
// of their vertices.
void CTreeGeometry::Batch()
{
    // Only the names are reset here. Chunks are added to whatever the root batch already holds.
    m_setBatchNames.clear();
    const SExportOptions& o = m_sOptions;
    const int G = o.Grouping;
    const int L = o.GroupingHierarchyLevel;
    const bool bGame = o.GameMode;
    const int nWindRow = WindRow(m_eLayoutWindMode);

    // The skins of the merged chunks take their anchors and ambient occlusion first, each once on the
    // team: both steps write only the skin's own vertices and give the same values when repeated. The
    // occlusion computed into the render buffer that drew the skin, which the node hierarchy names (from
    // its generator and level), is copied back into the skin.
    struct SSkinSource
    {
        CSkin* m_pSkin;
        CGenerator* m_pGenerator;
        int m_nLod;
    };
    std::vector<SSkinSource> vSkins;
    for (const STreeGeometryChunk& c : m_vecChunks)
    {
        // Chunks kept as leaf references get no pass, so their skins need no preparation. A skin
        // shared with a merged chunk still comes in through that chunk.
        if (o.IncludeLeafReferences && IsLeaf(c.m_eGeometryType))
            continue;
        vSkins.push_back({c.m_pSkin, c.m_pGenerator, c.m_nLod});
        // The same condition gives a chunk its second pass in PlanChunk. The two must agree, or a
        // blend skin would be merged without its anchors and occlusion.
        if (o.IncludeVertexBlends != SExportOptions::VERTEX_BLENDS_EXCLUDE &&
            c.m_eGeometryType == GEOMETRY_BRANCHES)
            vSkins.push_back({c.m_pBlendSkin, c.m_pGenerator, c.m_nLod});
    }
    // One entry per skin, its first chunk's (a stable sort keeps the chunk order among equal skins).
    std::stable_sort(vSkins.begin(), vSkins.end(),
                     [](const SSkinSource& a, const SSkinSource& b) { return a.m_pSkin < b.m_pSkin; });
    // Relies on the sort having put equal skins side by side. With duplicates left in, two workers
    // could write the vertices of one skin at the same time.
    vSkins.erase(std::unique(vSkins.begin(), vSkins.end(),
                             [](const SSkinSource& a, const SSkinSource& b)
                             { return a.m_pSkin == b.m_pSkin; }),
                 vSkins.end());
    // A chunk may lack a skin or a blend skin, and the workers dereference the pointer without a
    // test.
    vSkins.erase(std::remove_if(vSkins.begin(), vSkins.end(),
                                [](const SSkinSource& s) { return s.m_pSkin == nullptr; }),
                 vSkins.end());
    const OrlVec4 vecOcclusion(m_afAmbientOcclusion[0], m_afAmbientOcclusion[1], m_afAmbientOcclusion[2],
                               m_afAmbientOcclusion[3]);
    const OrlVec4 vecGround(m_afGroundEffect[0], m_afGroundEffect[1], m_afGroundEffect[2],
                            m_afGroundEffect[3]);
    const INodeHierarchy* pHierarchy = m_pHierarchy;
    dvskin::ParallelForEach(
        vSkins.size(),
        [&](std::size_t i)
        {
            CSkin& cSkin = *vSkins[i].m_pSkin;
            // Has to be done before MergePasses, because MakeVertex reads the anchors and the
            // occlusion out of the skin vertices.
            cSkin.ProcessPositionOffsetsForEngine();
            cSkin.CopyAmbientOcclusionFromTreeBuffer(vecOcclusion, vecGround);
            if (const CTreeBuffer* pDrawn =
                    pHierarchy != nullptr
                        ? pHierarchy->GetSkinBuffer(vSkins[i].m_pGenerator, &cSkin, vSkins[i].m_nLod)
                        : nullptr)
            {
                // Runs last, so where both steps write the same value the one from the drawn
                // buffer stays.
                cSkin.CopyOcclusionFromTreeBuffer(*pDrawn);
            }
        });

    std::vector<SBatchPass> vPasses;
    for (STreeGeometryChunk& c : m_vecChunks)
    {
        STreeGeometryBatch* pTarget = &m_sRootBatch;
        if (bGame)
        {
            const int nLod = std::max(c.m_nLod, 0);
            // In game mode the root's children are indexed by level, so missing levels are created
            // on the way: a first chunk of level 2 makes children 0, 1 and 2. This holds because
            // in game mode nothing else is appended to the root directly. Negative levels count as
            // 0.
            while (nLod >= static_cast<int>(m_sRootBatch.m_vecChildren.size()))
            {
                const int nNext = static_cast<int>(m_sRootBatch.m_vecChildren.size());
                char acName[64];
                if (o.FBXRootObject != 0)
                    std::snprintf(acName, sizeof(acName), "LOD%d", nNext);
                else
                    std::snprintf(acName, sizeof(acName), "_LOD%d", nNext);
                // With a root object, level 1 is called "LOD1"; without one, a root named "Oak"
                // gives "Oak_LOD1". These names do not enter the set of used names.
                AppendChild(&m_sRootBatch, o.FBXRootObject != 0 ? acName : m_sRootBatch.m_strName + acName);
            }
            pTarget = m_sRootBatch.m_vecChildren[static_cast<std::size_t>(nLod)];
        }
        // Two independent choices follow: whether the chunk goes down into batches for its nodes,
        // and whether a further level by material, geometry type or generator comes below that.
        bool bHierarchy = false;
        bool bGroupBelow = true;
        if (G == SExportOptions::GROUPING_WIND_GEOMETRY_TYPE)
        {
            bGroupBelow = false;
            if (L != 0)
            {
                // At a level other than 0 no wind children are made. A game export with a positive
                // level nests by node instead, and otherwise the chunk stays on the current
                // target.
                bHierarchy = bGame && L > 0;
            }
            else
            {
                const int eWind = ComputeWindGeometryType(c, nWindRow);
                STreeGeometryBatch* pFound = nullptr;
                // One child per wind type and target, so in a game export each level has its own
                // set.
                for (STreeGeometryBatch* pChild : pTarget->m_vecChildren)
                {
                    if (pChild->m_eWindGeometryType == eWind)
                    {
                        pFound = pChild;
                        break;
                    }
                }
                if (pFound == nullptr)
                {
                    const char* pLabel = WindGeometryTypeLabel(eWind);
                    pFound = AppendChild(pTarget, pLabel != nullptr ? pLabel : "");
                    pFound->m_eWindGeometryType = eWind;
                }
                pTarget = pFound;
            }
        }
        else
        {
            // A game export with a positive level nests by node first and then still groups by
            // material, geometry type or generator below the nodes.
            bHierarchy = G == SExportOptions::GROUPING_HIERARCHY || (bGame && L > 0);
        }

        if (bHierarchy)
        {
            if (c.m_pGenerator == nullptr)
            {
                if (G == SExportOptions::GROUPING_HIERARCHY && L < 1)
                {
                    bGroupBelow = false;
                }
                else
                {
                    // No existing batch is looked for, so every such chunk gets its own: two
                    // chunks of an object named "Rock" give "Rock" and "Rock_2".
                    pTarget = AppendChild(pTarget, FindUniqueName(NameOf(c.m_pObject), m_setBatchNames));
                    pTarget->m_pHierarchyKey = c.m_pObject;
                }
            }
            else
            {
                // Becomes the path of nodes from the outermost ancestor down to the chunk's node,
                // built from the bottom up.
                std::vector<CNode*> vChain{c.m_pNode};
                if (m_pHierarchy != nullptr && c.m_pNode != nullptr && !m_pHierarchy->IsStartNode(c.m_pNode))
                {
                    // The parent noted in the chunk takes precedence over the hierarchy's answer,
                    // but only for this first step; further up the hierarchy alone is asked.
                    CNode* pParent =
                        c.m_pParentNode != nullptr ? c.m_pParentNode : m_pHierarchy->GetParentNode(c.m_pNode);
                    // A guard against cycles: no tree is deeper than its node count.
                    for (int nGuard = 0; pParent != nullptr && nGuard < 100000; ++nGuard)
                    {
                        // Inserted in front, which puts the outermost node first. The loop below
                        // walks down from there.
                        vChain.insert(vChain.begin(), pParent);
                        if (m_pHierarchy->IsStartNode(pParent))
                            break;
                        pParent = m_pHierarchy->GetParentNode(pParent);
                    }
                }
                // The start node gets no batch, so levels count from the nodes below it. A chunk
                // that sits on the start node itself ends up with an empty path and stays on the
                // current target.
                if (!vChain.empty() && m_pHierarchy != nullptr && vChain.front() != nullptr &&
                    m_pHierarchy->IsStartNode(vChain.front()))
                    vChain.erase(vChain.begin());
                // Cuts the path at the deepest end. With path A, B, C and level 2 the path is A,
                // B, so the chunk of C is merged into the batch of B. Level 0 or below empties the
                // path.
                while (!vChain.empty() && static_cast<int>(vChain.size()) > L)
                    vChain.pop_back();
                for (std::size_t i = 0; i < vChain.size(); ++i)
                {
                    CNode* e = vChain[i];
                    // Separate blends split only the last batch of the path. The batches above it
                    // are shared by blended and unblended chunks.
                    const bool bDeepest = o.IncludeVertexBlends == SExportOptions::VERTEX_BLENDS_SEPARATE &&
                                          i + 1 == vChain.size();
                    STreeGeometryBatch* pFound = nullptr;
                    std::string strRemembered;
                    for (STreeGeometryBatch* pChild : pTarget->m_vecChildren)
                    {
                        if (pChild->m_pHierarchyKey != e)
                            continue;
                        // A batch without chunks was made only as a step on the way to a deeper
                        // one, so it can take either kind. Otherwise its first chunk tells which
                        // kind it holds.
                        if (!bDeepest || pChild->m_vecChunks.empty() ||
                            pChild->m_vecChunks.front()->m_bBlend == c.m_bBlend)
                        {
                            pFound = pChild;
                            break;
                        }
                        // Same node but the other kind: its name is kept, so that the new sibling
                        // is visibly paired with it. A chunk with blends next to "Trunk_2" gives
                        // "Trunk_2_Blend".
                        strRemembered = pChild->m_strName;
                    }
                    if (pFound == nullptr)
                    {
                        std::string strName =
                            !strRemembered.empty()
                                ? strRemembered
                                : (m_pHierarchy != nullptr ? m_pHierarchy->GetGeneratorName(c.m_pGenerator)
                                                           : std::string("UNKNOWN"));
                        if (bDeepest && c.m_bBlend)
                            strName += "_Blend";
                        pFound = AppendChild(pTarget, FindUniqueName(strName, m_setBatchNames));
                        pFound->m_pHierarchyKey = e;
                    }
                    pTarget = pFound;
                }
                // Reached with an empty path, for example on a level batch: the first such chunk
                // gives the batch its node as key, and later ones leave it.
                if (pTarget->m_pHierarchyKey == nullptr)
                    pTarget->m_pHierarchyKey = c.m_pNode;
            }
        }
        else if (G == SExportOptions::GROUPING_WIND_GEOMETRY_TYPE)
        {
            bGroupBelow = false;
        }

        // Grouping by hierarchy matches none of the three cases below, so its chunks stay on the
        // target they have reached.
        if (bGroupBelow)
        {
            const bool bSeparate = o.IncludeVertexBlends == SExportOptions::VERTEX_BLENDS_SEPARATE;
            const std::string strBlend = bSeparate && c.m_bBlend ? "_Blend" : "";
            if (G == SExportOptions::GROUPING_MATERIAL)
            {
                const int m = KnownMaterial(c.m_nMaterial);
                STreeGeometryBatch* pFound = nullptr;
                for (STreeGeometryBatch* pChild : pTarget->m_vecChildren)
                {
                    // Works within this same loop because AddChunkToTarget enters the material
                    // into the child's maps at once, long before any polygon is written.
                    if (pChild->FirstMaterial() != m)
                        continue;
                    // Chunks kept as leaf references are not split by blends: the first child with
                    // the material takes them.
                    if (!bSeparate || (IsLeaf(c.m_eGeometryType) && o.IncludeLeafReferences) ||
                        pChild->m_vecChunks.empty() || pChild->m_vecChunks.front()->m_bBlend == c.m_bBlend)
                    {
                        pFound = pChild;
                        break;
                    }
                }
                if (pFound == nullptr)
                {
                    CAssets::SMaterial& sMaterial = m_mapMaterials[m];
                    std::string strName = sMaterial.m_strName;
                    // Names of four characters or more lose their last four, so "Bark.mat" gives
                    // "Bark"; shorter names stay whole.
                    if (strName.size() > 3)
                        strName.resize(strName.size() - 4);
                    pFound = AppendChild(pTarget, FindUniqueName(strName + strBlend, m_setBatchNames));
                }
                pTarget = pFound;
            }
            else if (G == SExportOptions::GROUPING_GEOMETRY_TYPE)
            {
                const char* pLabel = GeometryTypeLabel(c.m_eGeometryType);
                const std::string strName = std::string(pLabel != nullptr ? pLabel : "") + strBlend;
                STreeGeometryBatch* pFound = nullptr;
                for (STreeGeometryBatch* pChild : pTarget->m_vecChildren)
                {
                    // The name itself is the key here, blend suffix included, which is what
                    // separates the two kinds. It therefore must not be passed through
                    // FindUniqueName, or the next chunk would not find its batch.
                    if (pChild->m_strName == strName)
                    {
                        pFound = pChild;
                        break;
                    }
                }
                pTarget = pFound != nullptr ? pFound : AppendChild(pTarget, strName);
            }
            else if (G == SExportOptions::GROUPING_GENERATOR)
            {
                STreeGeometryBatch* pFound = nullptr;
                const std::uint64_t uiGenerator = GeneratorOrdinal(c);
                for (STreeGeometryBatch* pChild : pTarget->m_vecChildren)
                {
                    // Compared by number and not by name, so two generators that share a name
                    // still get a batch each.
                    if (pChild->m_uiGroupKey == uiGenerator)
                    {
                        pFound = pChild;
                        break;
                    }
                }
                if (pFound == nullptr)
                {
                    const std::string strName = c.m_pGenerator != nullptr && m_pHierarchy != nullptr
                                                    ? m_pHierarchy->GetGeneratorName(c.m_pGenerator)
                                                    : std::string("UNKNOWN");
                    pFound = AppendChild(pTarget, strName);
                    pFound->m_uiGroupKey = uiGenerator;
                }
                pTarget = pFound;
            }
        }
        AddChunkToTarget(c, pTarget, vPasses);
    }
    // Waits until every chunk is planned, because the place of a pass in its batch depends on the
    // sizes of the passes before it.
    MergePasses(vPasses);
}

// One range of one skin on its way into one batch. PlanChunk sets the source and the target,
// CollectPass the vertex list and the counts, MergePasses the places in the batch, and FillPass
// uses them all.
struct CTreeGeometry::SBatchPass
{
    STreeGeometryBatch* m_pBatch = nullptr;
    STreeGeometryChunk* m_pChunk = nullptr;
    const CSkin* m_pSkin = nullptr;
    // The pass's index list and its range, in corners of nCorners.
    const unsigned int* m_pIndices = nullptr;
    // Positions in the index list, not polygon numbers; the end is exclusive.
    int m_nFirst = 0;
    int m_nEnd = 0;
    int m_nCorners = 3;
    // False for the pass over the chunk's blend skin. It also tells MergePasses which of the
    // chunk's two skins to release, and FillPass which texture coordinates to place.
    bool m_bFirstPass = true;
    bool m_bTwoSided = false;
    // The batch pivot this pass gives while its batch has no polygons yet.
    bool m_bPivot = false;
    OrlVec3 m_vecPivot{0.0f, 0.0f, 0.0f};
    // The batch's polygon list of the pass's material.
    std::vector<STreeGeometryBatch::SPolygon>* m_pPolygons = nullptr;
    // The unwrap group that places the pass's texture coordinates; null for none.
    const SChunkGroup* m_pGroup = nullptr;
    // Mesh chunks of a scene object are placed by its transform.
    bool m_bTransform = false;
    OrlMatrix4 m_mtxComposite;
    OrlMatrix3 m_mtxRotation;
    OrlMatrix3 m_mtxScaled;
    // Filled on the team: the skin vertices in the order of their first corner, and the counts.
    std::vector<std::uint32_t> m_vSource;
    // Triangles and quads together are the polygons the pass writes. The dropped ones are those
    // with indices outside the skin; degenerate polygons are not counted anywhere.
    int m_nTriangles = 0;
    int m_nQuads = 0;
    int m_nDropped = 0;
    // Where the pass's vertices and polygons start in its batch.
    std::size_t m_uiFirstVertex = 0;
    std::size_t m_uiFirstPolygon = 0;
};

// Runs twice for each pass. Without an output it lists the vertices in use and counts the
// polygons; with one it writes them. Both runs must see the same positions, indices and game mode,
// since the room in the batch is exactly what the first one counted.
void CTreeGeometry::CollectPass(SBatchPass& p, bool bGame, STreeGeometryBatch::SPolygon* pOut)
{
    using SPolygon = STreeGeometryBatch::SPolygon;
    const CSkinVertex* pVertices = p.m_pSkin->GetVertices();
    const unsigned int uiVertexCount = p.m_pSkin->GetNumVertices();
    // One slot for each skin vertex. Vertices that no kept polygon uses stay unmarked and never
    // reach the batch.
    std::vector<std::uint32_t> vVertexMap(uiVertexCount, STreeGeometryBatch::c_uiNone);
    // The second walk numbers the vertices the first one listed, from the pass's first place in the batch.
    if (pOut != nullptr)
    {
        // For a source list 7, 2, 9 and a first vertex of 100, skin vertex 7 becomes 100, vertex 2
        // becomes 101 and vertex 9 becomes 102.
        for (std::size_t k = 0; k < p.m_vSource.size(); ++k)
            vVertexMap[p.m_vSource[k]] = static_cast<std::uint32_t>(p.m_uiFirstVertex + k);
    }
    // Gives a skin vertex its number at its first use. Corners 7, 2, 9 and 9, 2, 4 list the
    // sources 7, 2, 9, 4 and number the polygons 0, 1, 2 and 2, 1, 3. In the second run every slot
    // asked for is already set, so the list does not grow.
    auto fnVertex = [&](unsigned int i)
    {
        std::uint32_t& uiSlot = vVertexMap[i];
        if (uiSlot == STreeGeometryBatch::c_uiNone)
        {
            uiSlot = static_cast<std::uint32_t>(p.m_vSource.size());
            p.m_vSource.push_back(i);
        }
        return uiSlot;
    };
    std::size_t uiPolygons = 0;
    auto fnEmit = [&](const SPolygon& sPolygon)
    {
        if (pOut != nullptr)
            pOut[uiPolygons] = sPolygon;
        ++uiPolygons;
    };
    // Keeps the corner order and thereby the facing. The fourth index stays at the polygon's
    // default.
    auto fnTriangle = [&](unsigned int a, unsigned int b, unsigned int c)
    {
        SPolygon sPolygon;
        sPolygon.m_auiVertices[0] = fnVertex(a);
        sPolygon.m_auiVertices[1] = fnVertex(b);
        sPolygon.m_auiVertices[2] = fnVertex(c);
        fnEmit(sPolygon);
        ++p.m_nTriangles;
    };
    // Reset because the second run would otherwise add to the counts of the first.
    p.m_nTriangles = 0;
    p.m_nQuads = 0;
    p.m_nDropped = 0;
    const int nCorners = p.m_nCorners;
    // An incomplete polygon at the end is passed over: a range of 8 indices with 3 corners gives
    // two triangles and ignores the last two indices.
    for (int k = p.m_nFirst; k + nCorners <= p.m_nEnd; k += nCorners)
    {
        const unsigned int* pCorner = p.m_pIndices + k;
        bool bInside = true;
        // Must come before any position is read, because an index past the end would read outside
        // the vertex array.
        for (int j = 0; j < nCorners; ++j)
            bInside = bInside && pCorner[j] < uiVertexCount;
        if (!bInside)
        {
            ++p.m_nDropped;
            continue;
        }
        const OrlVec3& pa = pVertices[pCorner[0]].m_vecPosition;
        const OrlVec3& pb = pVertices[pCorner[1]].m_vecPosition;
        const OrlVec3& pc = pVertices[pCorner[2]].m_vecPosition;
        if (nCorners == 3)
        {
            // Degenerate triangles vanish without a message, and their vertices enter the list
            // only if another polygon uses them.
            if (!IsDegenerate(pa - pb, pa - pc))
                fnTriangle(pCorner[0], pCorner[1], pCorner[2]);
            continue;
        }
        const OrlVec3& pd = pVertices[pCorner[3]].m_vecPosition;
        // Tests the two halves on either side of the diagonal from corner 0 to corner 2, the same
        // halves that are written as triangles below.
        const bool bFirstDegenerate = IsDegenerate(pb - pa, pc - pa);
        const bool bSecondDegenerate = IsDegenerate(pc - pa, pd - pa);
        if (bFirstDegenerate || bSecondDegenerate)
        {
            // A quad with one flat half keeps the other as a triangle, for example when corners 2
            // and 3 coincide. With both halves flat nothing is written.
            if (!bFirstDegenerate)
                fnTriangle(pCorner[0], pCorner[1], pCorner[2]);
            else if (!bSecondDegenerate)
                fnTriangle(pCorner[0], pCorner[2], pCorner[3]);
        }
        else if (!bGame)
        {
            SPolygon sPolygon;
            for (int j = 0; j < 4; ++j)
                sPolygon.m_auiVertices[j] = fnVertex(pCorner[j]);
            fnEmit(sPolygon);
            ++p.m_nQuads;
        }
        else
        {
            // Game exports hold triangles only, so a sound quad counts as two polygons there and
            // as one elsewhere.
            fnTriangle(pCorner[0], pCorner[1], pCorner[2]);
            fnTriangle(pCorner[0], pCorner[2], pCorner[3]);
        }
    }
}

int CTreeGeometry::AtlasMaterialOf(int nMaterial) const
{
    // The remap holds every material drawn into an atlas, also none (-1) and those without a record, in
    // game exports; in others only those without a record, which take their atlas's stand-in.
    const auto it = m_mapMaterialRemap.find(nMaterial);
    return it != m_mapMaterialRemap.end() ? it->second : nMaterial;
}

// Either notes the chunk as a leaf reference or plans its geometry. The batch keeps the chunk's
// address in both cases, so the tree's chunk list must not be reallocated while the batches are in
// use.
void CTreeGeometry::AddChunkToTarget(STreeGeometryChunk& c, STreeGeometryBatch* pTarget,
                                     std::vector<SBatchPass>& vPasses)
{
    const SExportOptions& o = m_sOptions;
    // Each branch chunk offers its spine, and the batch keeps the first one that has samples.
    if (o.IncludeBranchSpines &&
        (c.m_eGeometryType == GEOMETRY_BRANCHES || c.m_eGeometryType == GEOMETRY_SUBDIV_BRANCHES) &&
        o.Grouping == SExportOptions::GROUPING_HIERARCHY)
        pTarget->AddSpine(c.m_pSpine);
    if (o.IncludeLeafReferences && IsLeaf(c.m_eGeometryType))
    {
        ++pTarget->m_nLeafReferences;
        const int nAtlasMaterial = AtlasMaterialOf(c.m_nMaterial);
        // An atlas material is taken as it is; a material the remap leaves alone goes through
        // KnownMaterial instead.
        const int m = nAtlasMaterial != c.m_nMaterial ? nAtlasMaterial : KnownMaterial(c.m_nMaterial);
        pTarget->m_mapLeafReferences[static_cast<std::uint32_t>(m)].push_back(&c);
    }
    else
    {
        PlanChunk(c, pTarget, vPasses);
    }
    // Comes after the target was chosen: Batch compares the first chunk of a batch to tell blended
    // batches from unblended ones.
    pTarget->m_vecChunks.push_back(&c);
}

// Adds up to two passes, one over the chunk's own range and one over its whole blend skin. No
// vertices are copied yet; only sources, target, pivot and transform are settled.
void CTreeGeometry::PlanChunk(STreeGeometryChunk& ch, STreeGeometryBatch* pTarget,
                              std::vector<SBatchPass>& vPasses)
{
    const SExportOptions& o = m_sOptions;
    const bool bSecondPass = o.IncludeVertexBlends != SExportOptions::VERTEX_BLENDS_EXCLUDE &&
                             ch.m_eGeometryType == GEOMETRY_BRANCHES && ch.m_pBlendSkin != nullptr;
    const bool bTransform = ch.m_eGeometryType == GEOMETRY_MESHES && ch.m_pObject != nullptr;
    OrlMatrix4 mtxComposite;
    OrlMatrix3 mtxRotation;
    OrlMatrix3 mtxScaled;
    if (bTransform)
    {
        // Three matrices because three kinds of values are moved: points take the composite,
        // offsets take rotation and scale without the translation, and directions take the
        // rotation alone.
        mtxComposite = ch.m_pObject->GetCompositeTransform();
        mtxRotation.Rotate(ch.m_pObject->GetRotation());
        const OrlVec3 vecScale = ch.m_pObject->GetScale();
        mtxScaled = mtxRotation;
        // Scaling the columns applies the scale along the object's own axes before the rotation.
        // With scale (2, 1, 1) and no rotation, offset (1, 1, 0) becomes (2, 1, 0).
        for (int nColumn = 0; nColumn < 3; ++nColumn)
            mtxScaled.SetColumn(nColumn, mtxRotation.Column(nColumn) * vecScale[nColumn]);
    }
    for (int nPass = 0; nPass < (bSecondPass ? 2 : 1); ++nPass)
    {
        const CSkin* pSkin = nPass == 0 ? ch.m_pSkin : ch.m_pBlendSkin;
        if (pSkin == nullptr)
            continue;

        const unsigned int* pIndices = nullptr;
        int nFirst = 0;
        int nEnd = 0;
        int nCorners = 3;
        const unsigned int uiQuadCount = pSkin->GetNumQuadIndices();
        const unsigned int uiTriCount = pSkin->GetNumIndices();
        // Turns a chunk's range into one that lies inside the list. A negative start means the
        // whole list. With 12 indices, a start of -1 gives 0 to 12, the range 6 to 20 gives 6 to
        // 12, and 9 to 3 gives the empty range 9 to 9.
        auto fnClamp = [](int nA, int nB, unsigned int uiCount, int& nOutFirst, int& nOutEnd)
        {
            const int nCount = static_cast<int>(std::min<unsigned int>(uiCount, 0x7FFFFFFFu));
            if (nA < 0)
            {
                nA = 0;
                nB = nCount;
            }
            nOutFirst = std::clamp(nA, 0, nCount);
            nOutEnd = std::clamp(nB, nOutFirst, nCount);
        };
        if (uiQuadCount > 0)
        {
            if (nPass == 0)
                fnClamp(ch.m_nFirstQuadIndex, ch.m_nEndQuadIndex, uiQuadCount, nFirst, nEnd);
            else
                fnClamp(0, static_cast<int>(uiQuadCount), uiQuadCount, nFirst, nEnd);
            pIndices = pSkin->GetQuadIndices();
            nCorners = 4;
            // A skin may hold quads while this chunk has none in its range; its triangles are used
            // then.
            if (nEnd <= nFirst && nPass == 0)
            {
                fnClamp(ch.m_nFirstTriangleIndex, ch.m_nEndTriangleIndex, uiTriCount, nFirst, nEnd);
                pIndices = pSkin->GetIndices();
                nCorners = 3;
            }
        }
        else
        {
            if (nPass == 0)
                fnClamp(ch.m_nFirstTriangleIndex, ch.m_nEndTriangleIndex, uiTriCount, nFirst, nEnd);
            else
                fnClamp(0, static_cast<int>(uiTriCount), uiTriCount, nFirst, nEnd);
            pIndices = pSkin->GetIndices();
        }
        if (pIndices == nullptr)
            continue;

        SBatchPass p;
        p.m_pBatch = pTarget;
        p.m_pChunk = &ch;
        p.m_pSkin = pSkin;
        p.m_pIndices = pIndices;
        p.m_nFirst = nFirst;
        p.m_nEnd = nEnd;
        p.m_nCorners = nCorners;
        p.m_bFirstPass = nPass == 0;
        const CSkinVertex* pVertices = pSkin->GetVertices();
        const unsigned int uiVertexCount = pSkin->GetNumVertices();
        // Just a candidate: MergePasses takes it over only while the batch has no polygons.
        if (nPass == 0 && o.Grouping == SExportOptions::GROUPING_HIERARCHY && !o.GameMode &&
            uiVertexCount > 0)
        {
            p.m_bPivot = true;
            p.m_vecPivot = pSkin->GetAnchor();
            // The first index of the range is checked against the vertex count before it is used,
            // as CollectPass has not looked at the indices yet.
            if (IsLeaf(ch.m_eGeometryType) && nEnd > nFirst && pIndices[nFirst] < uiVertexCount)
                p.m_vecPivot += pVertices[pIndices[nFirst]].m_vecAnchor;
        }

        int nMaterial = nPass == 0 ? ch.m_nMaterial : ch.m_nBlendMaterial;
        // Read before the atlas remap, so a vertex carries the sidedness of the chunk's own
        // material and not that of the atlas. Numbers from 1000 up are reduced first: 2005 is
        // looked up as 5.
        p.m_bTwoSided = IsTwoSided(nMaterial >= 1000 ? nMaterial % 1000 : nMaterial);
        nMaterial = AtlasMaterialOf(nMaterial);
        // Creates the list while planning, which lets FirstMaterial find the batch for the next
        // chunk. The pass keeps the list's address, so lists must not move when further materials
        // are added.
        p.m_pPolygons = &pTarget->m_mapPolygons[static_cast<std::uint32_t>(nMaterial)];
        p.m_bTransform = bTransform;
        p.m_mtxComposite = mtxComposite;
        p.m_mtxRotation = mtxRotation;
        p.m_mtxScaled = mtxScaled;
        vPasses.push_back(std::move(p));
    }
}

// Alternates parallel and serial steps: the passes count their contents on the team, the places
// are handed out in order, and the passes are then filled on the team. If skins are released, the
// filling runs in waves to hold down the peak of memory.
void CTreeGeometry::MergePasses(std::vector<SBatchPass>& vPasses)
{
    if (m_bUnwrapPlacesTexCoords)
    {
        // An unwrapped export writes every corner at its place in its group's atlas cell or UDIM tile; a
        // blend skin left on its chunk (an unwrapped group's) lies over the chunk's place there, where the
        // atlas holds the blend drawn over the chunk.
        std::map<const STreeGeometryChunk*, const SChunkGroup*> mapGroups;
        for (const auto& sEntry : m_mapChunkGroups)
        {
            for (const STreeGeometryChunk* pChunk : sEntry.second.m_vecChunks)
                mapGroups.emplace(pChunk, &sEntry.second);
        }
        for (SBatchPass& p : vPasses)
        {
            const auto it = mapGroups.find(p.m_pChunk);
            if (it != mapGroups.end())
                p.m_pGroup = it->second;
        }
    }
    const bool bGame = m_sOptions.GameMode;
    // Each worker writes only to its own pass and just reads the skin, so passes may share a skin.
    dvskin::ParallelForEach(vPasses.size(), [&](std::size_t i) { CollectPass(vPasses[i], bGame, nullptr); });

    // Offsets, counts and pivots in plan order, as the passes would have been appended one by one.
    std::map<STreeGeometryBatch*, std::size_t> mapVertexEnds;
    std::map<std::vector<STreeGeometryBatch::SPolygon>*, std::size_t> mapPolygonEnds;
    for (SBatchPass& p : vPasses)
    {
        STreeGeometryBatch& sBatch = *p.m_pBatch;
        // The polygon count grows in this same loop, so the pivot is settled by the first pass
        // that has polygons. An earlier pass that turned out empty is overwritten by the next
        // candidate.
        if (p.m_bPivot && sBatch.m_nPolygons == 0)
            sBatch.m_vecPivot = p.m_vecPivot;
        // The batch's present size counts only at its first pass; later ones get the running end.
        // Two passes of 40 and 25 vertices in an empty batch start at 0 and 40 and leave the end
        // at 65.
        std::size_t& uiVertexEnd = mapVertexEnds.emplace(&sBatch, sBatch.m_vecVertices.size()).first->second;
        p.m_uiFirstVertex = uiVertexEnd;
        uiVertexEnd += p.m_vSource.size();
        // Polygons are placed per material list, vertices per batch: the lists of all materials
        // index the one vertex list of their batch.
        std::size_t& uiPolygonEnd =
            mapPolygonEnds.emplace(p.m_pPolygons, p.m_pPolygons->size()).first->second;
        p.m_uiFirstPolygon = uiPolygonEnd;
        uiPolygonEnd += static_cast<std::size_t>(p.m_nTriangles + p.m_nQuads);
        sBatch.m_nTriangles += p.m_nTriangles;
        sBatch.m_nQuads += p.m_nQuads;
        sBatch.m_nPolygons += p.m_nTriangles + p.m_nQuads;
        if (p.m_nDropped > 0 && OrlSysApp::m_pOrlSysApp != nullptr)
            OrlSysApp::m_pOrlSysApp->PrintToConsole("<warning>Export: %d polygon(s) of a mesh name vertices "
                                                    "it does not have and were left out.\n",
                                                    p.m_nDropped);
    }
    if (!m_bReleasesSkins)
    {
        // The lists get their full size before the team starts, because FillPass writes through
        // plain pointers. The ranges of the passes do not overlap, so no lock is needed.
        for (const auto& entry : mapVertexEnds)
        {
            dvskin::ReserveTouched(entry.first->m_vecVertices, entry.second);
            entry.first->m_vecVertices.resize(entry.second);
        }
        for (const auto& entry : mapPolygonEnds)
        {
            dvskin::ReserveTouched(*entry.first, entry.second);
            entry.first->resize(entry.second);
        }
        dvskin::ParallelForEach(vPasses.size(), [&](std::size_t i) { FillPass(vPasses[i]); });
        return;
    }

    // In waves of passes in plan order: each wave's room is faulted in and filled, then the skins that no
    // later wave reads are released. The batches' lists hold their whole room from the start, untouched,
    // so that the places written earlier stay where they are.
    for (const auto& entry : mapVertexEnds)
        dvskin::ReserveUntouched(entry.first->m_vecVertices, entry.second);
    for (const auto& entry : mapPolygonEnds)
        dvskin::ReserveUntouched(*entry.first, entry.second);
    // The skins of chunks merged without a pass (leaf references) may be read after the merge: they are
    // kept, also where another chunk merges them.
    std::unordered_map<const CSkin*, std::size_t> mapLastPass;
    std::unordered_set<const STreeGeometryChunk*> setMerged;
    std::size_t uiVertexTotal = 0;
    for (std::size_t i = 0; i < vPasses.size(); ++i)
    {
        // Overwritten by each later pass, which leaves the last one that reads the skin.
        mapLastPass[vPasses[i].m_pSkin] = i;
        setMerged.insert(vPasses[i].m_pChunk);
        uiVertexTotal += vPasses[i].m_vSource.size();
    }
    std::unordered_set<const CSkin*> setKept;
    for (const STreeGeometryChunk& c : m_vecChunks)
    {
        if (setMerged.count(&c) != 0)
            continue;
        for (const CSkin* pSkin : {c.m_pSkin, c.m_pBlendSkin})
            if (pSkin != nullptr)
                setKept.insert(pSkin);
    }
    // A sixteenth of all vertices, and at least 1: 1,600,000 vertices give waves of about 100,000.
    // A wave closes once it has reached this size, so it can run over by part of its last pass.
    const std::size_t uiWave = std::max<std::size_t>(1, uiVertexTotal / c_uiReleaseWaves);
    // What the model freed before the merge (its render buffers, the compute's blocks on the worker
    // threads) is handed back before the first wave's room comes on top of it.
    ReturnFreedMemory();
    for (std::size_t uiBegin = 0; uiBegin < vPasses.size();)
    {
        std::size_t uiEnd = uiBegin;
        std::size_t uiVertices = 0;
        std::map<STreeGeometryBatch*, std::size_t> mapWaveVertices;
        std::map<std::vector<STreeGeometryBatch::SPolygon>*, std::size_t> mapWavePolygons;
        // The first pass is taken whatever its size, so every wave moves forward, even with a pass
        // larger than a wave.
        while (uiEnd < vPasses.size() && (uiEnd == uiBegin || uiVertices < uiWave))
        {
            const SBatchPass& p = vPasses[uiEnd++];
            uiVertices += p.m_vSource.size();
            std::size_t& uiVertexEnd = mapWaveVertices[p.m_pBatch];
            uiVertexEnd = std::max(uiVertexEnd, p.m_uiFirstVertex + p.m_vSource.size());
            std::size_t& uiPolygonEnd = mapWavePolygons[p.m_pPolygons];
            uiPolygonEnd = std::max(uiPolygonEnd, p.m_uiFirstPolygon +
                                                      static_cast<std::size_t>(p.m_nTriangles + p.m_nQuads));
        }
        for (const auto& entry : mapWaveVertices)
        {
            // A wave that adds nothing to a list must not resize it, since a smaller size would
            // cut off what is there.
            if (entry.second <= entry.first->m_vecVertices.size())
                continue;
            dvskin::TouchRoom(entry.first->m_vecVertices, entry.second);
            // Stays within the reserved room, so the vertices of earlier waves are not moved.
            entry.first->m_vecVertices.resize(entry.second);
        }
        for (const auto& entry : mapWavePolygons)
        {
            if (entry.second <= entry.first->size())
                continue;
            dvskin::TouchRoom(*entry.first, entry.second);
            entry.first->resize(entry.second);
        }
        dvskin::ParallelForEach(uiEnd - uiBegin, [&](std::size_t i) { FillPass(vPasses[uiBegin + i]); });
        for (std::size_t i = uiBegin; i < uiEnd; ++i)
        {
            const SBatchPass& p = vPasses[i];
            // A skin shared by several passes is released after its last one, and not at all if a
            // chunk without a pass still refers to it.
            if (mapLastPass[p.m_pSkin] != i || setKept.count(p.m_pSkin) != 0)
                continue;
            // The pass sees the skin as const, so the pointer that may change it is fetched from
            // the chunk again.
            CSkin* pSkin = p.m_bFirstPass ? p.m_pChunk->m_pSkin : p.m_pChunk->m_pBlendSkin;
            if (pSkin != p.m_pSkin)
                continue;
            pSkin->ClearVertices(true);
            pSkin->ClearIndices(true);
            pSkin->ClearQuadIndices(true);
        }
        // The skins lie in the heaps of the threads that computed them: without the trim the compiled
        // geometry would not take their place but come on top of them.
        ReturnFreedMemory();
        uiBegin = uiEnd;
    }
}

// Writes only the pass's own stretch of the vertex and polygon lists, which must already have
// their full size. This is what allows many passes of one batch to be filled at once.
void CTreeGeometry::FillPass(SBatchPass& p) const
{
    const bool bGame = m_sOptions.GameMode;
    const bool bWithoutLightmap = !m_sOptions.IncludeLightmapUVs;
    const Dravolith::EWindMode eWind = GetLayoutWindMode();
    SExportVertex* pOut = p.m_pBatch->m_vecVertices.data() + p.m_uiFirstVertex;
    for (std::size_t k = 0; k < p.m_vSource.size(); ++k)
    {
        SExportVertex& v = pOut[k];
        STreeGeometryBatch::MakeVertex(v, p.m_vSource[k], p.m_pSkin, p.m_pChunk, eWind, p.m_bTwoSided,
                                       bWithoutLightmap);
        // Replaces the coordinate that MakeVertex took from the skin. The blend pass has its own
        // lookup, as its vertex numbers belong to the blend skin.
        if (p.m_pGroup != nullptr)
            v.m_vecTexCoord = PlaceTexCoord(
                *p.m_pGroup, p.m_bFirstPass
                                 ? ChunkTexCoord(*p.m_pChunk, p.m_vSource[k], p.m_pGroup->m_bUnwrapped)
                                 : BlendTexCoord(*p.m_pChunk, p.m_vSource[k], p.m_pGroup->m_bUnwrapped));
        if (!p.m_bTransform)
            continue;
        // The anchor is a point and takes the translation; the offset is relative to the anchor,
        // and a translation there would move the vertex twice.
        v.m_vecAnchor = p.m_mtxComposite * v.m_vecAnchor;
        v.m_vecOffset = p.m_mtxScaled * v.m_vecOffset;
        for (OrlVec3* pDirection : {&v.m_vecNormal, &v.m_vecBinormal, &v.m_vecTangent})
        {
            *pDirection = p.m_mtxRotation * *pDirection;
            // Brings the direction back to unit length after the rotation.
            pDirection->Normalize();
        }
    }
    // The second run of the walk. It still needs the source list, which therefore is released only
    // afterwards.
    CollectPass(p, bGame, p.m_pPolygons->data() + p.m_uiFirstPolygon);
    // Swapping with an empty vector gives the memory back at once, where clear would keep the
    // capacity until the passes themselves are gone.
    std::vector<std::uint32_t>().swap(p.m_vSource);
}

// Converts one skin vertex to the export layout. Positions are stored relative to the anchor: an
// anchor of (1, 0, 0) and a position of (1, 2, 0) give the offset (0, 2, 0).
void STreeGeometryBatch::MakeVertex(SExportVertex& v, std::uint32_t uiIndex, const CSkin* pSkin,
                                    const STreeGeometryChunk* pChunk, Dravolith::EWindMode eWindMode,
                                    bool bTwoSided, bool bWithoutLightmap)
{
    const CSkinVertex& s = pSkin->GetVertices()[uiIndex];
    // The extra data is optional. Without it the lightmap coordinate, extra position and bone keep
    // the defaults of a new vertex.
    const CSkinVertexExtra* pExtra = pSkin->GetExtras() != nullptr ? &pSkin->GetExtras()[uiIndex] : nullptr;
    v = SExportVertex();
    v.m_vecAnchor = s.m_vecAnchor;
    v.m_vecOffset = s.m_vecPosition - s.m_vecAnchor;
    v.m_vecLodOffset = s.m_vecLodPosition - s.m_vecAnchor;
    v.m_vecNormal = s.m_vecNormal;
    v.m_vecBinormal = s.m_vecBinormal;
    v.m_vecTangent = s.m_vecTangent;
    // The occlusion travels in the W component of the skin's position.
    v.m_fAmbientOcclusion = s.m_fPositionW;
    v.m_vecTexCoord = OrlVec2(s.m_fU, s.m_fV) + pChunk->m_vecTexCoordOffset;
    if (pExtra != nullptr)
    {
        if (!bWithoutLightmap)
            v.m_vecLightmapTexCoord = OrlVec2(pExtra->m_afExtraTexCoords[0], pExtra->m_afExtraTexCoords[1]);
        v.m_vecExtraPosition = pExtra->m_vecVelocity;
        v.m_nBoneId = pExtra->m_uiBoneID;
    }

    const float* w = s.m_sWindData.m_afData;
    float* out = v.m_afWind;
    if (eWindMode == Dravolith::VFX)
    {
        // Regroups four triples by component: values 0, 3, 6, 9 go to places 0 to 3, values 1, 4,
        // 7, 10 to places 4 to 7, and values 2, 5, 8, 11 to places 8 to 11.
        for (int k = 0; k < 4; ++k)
        {
            out[k] = w[3 * k];
            out[4 + k] = w[3 * k + 1];
            out[8 + k] = w[3 * k + 2];
        }
        out[12] = s.m_fWindExtraX;
        out[13] = s.m_fWindExtraY;
        out[14] = s.m_fWindExtraZ;
        out[15] = s.m_fBinormalW;
    }
    else if (eWindMode == Dravolith::SDK)
    {
        // Two values each hold a packed direction and widen to three floats, so the ten values
        // used, one extra and a closing zero fill the 16 places.
        const OrlVec3 vecDir1 = UnpackNormalizedFloat(w[8]);
        const OrlVec3 vecDir2 = UnpackNormalizedFloat(w[9]);
        const float afBlock[16] = {
            w[0], w[1],      w[2],      vecDir1.x, vecDir1.y, vecDir1.z,       w[3], w[4], w[5],
            w[6], vecDir2.x, vecDir2.y, vecDir2.z, w[7],      s.m_fWindExtraX, 0.0f};
        std::copy(afBlock, afBlock + 16, out);
    }
    else
    {
        // The three extras are written twice: unpacked at places 4 to 6, 10 to 12 and 13 to 15,
        // and still packed at places 7 to 9, there in the order Z, Y, X.
        const OrlVec3 vecZ = UnpackNormalizedFloat(s.m_fWindExtraX);
        const OrlVec3 vecW = UnpackNormalizedFloat(s.m_fWindExtraY);
        const OrlVec3 vecA = UnpackNormalizedFloat(s.m_fWindExtraZ);
        const float afBlock[16] = {w[0],
                                   w[1],
                                   w[2],
                                   w[3],
                                   vecZ.x,
                                   vecZ.y,
                                   vecZ.z,
                                   s.m_fWindExtraZ,
                                   s.m_fWindExtraY,
                                   s.m_fWindExtraX,
                                   vecW.x,
                                   vecW.y,
                                   vecW.z,
                                   vecA.x,
                                   vecA.y,
                                   vecA.z};
        std::copy(afBlock, afBlock + 16, out);
    }

    v.m_fVertexAlpha = std::clamp(s.m_fLodValue, 0.0f, 1.0f);
    // Bytes become fractions of one: 255 gives 1.0 and 51 gives 0.2.
    v.m_vecVertexColor =
        OrlVec3(s.m_aucColor[0] / 255.0f, s.m_aucColor[1] / 255.0f, s.m_aucColor[2] / 255.0f);
    v.m_fOne = 1.0f;
    v.m_sObjectId = SChunkIdentity::Of(*pChunk);
    v.m_eChunkGeometryType = static_cast<std::uint8_t>(pChunk->m_eGeometryType);
    v.m_bWindLeaf2 = pChunk->m_bWindLeaf2 ? 1 : 0;
    v.m_bTwoSided = bTwoSided ? 1 : 0;
}

// The first spine with samples wins. A null spine is ignored, and an empty one leaves the list
// empty, so a later chunk can still supply it.
void STreeGeometryBatch::AddSpine(const std::vector<SChunkSpineSample>* pSpine)
{
    if (pSpine == nullptr || !m_vecSpine.empty())
        return;
    m_vecSpine.resize(pSpine->size());
    // The list has its full size beforehand and each worker writes one sample, so the order of the
    // work does not matter.
    dvskin::ParallelFor(pSpine->size(),
                        [&](std::size_t k)
                        {
                            const SChunkSpineSample& s = (*pSpine)[k];
                            float* out = m_vecSpine[k].m_afValues;
                            out[0] = s.m_vecPosition.x;
                            out[1] = s.m_vecPosition.y;
                            out[2] = s.m_vecPosition.z;
                            out[3] = out[4] = out[5] = 0.0f;
                            out[6] = s.m_fRadius;
                            const float* w = s.m_sWindData.m_afData;
                            for (int j = 0; j < 4; ++j)
                            {
                                // The same regrouping of the wind triples by component as in the
                                // VFX layout of MakeVertex, here at places 7 to 18.
                                out[7 + j] = w[3 * j];
                                out[11 + j] = w[3 * j + 1];
                                out[15 + j] = w[3 * j + 2];
                            }
                        });
}

STreeGeometryBatch::~STreeGeometryBatch()
{
    Clear();
}

// Deletes the whole subtree, as each child's destructor calls Clear in turn. Chunks are only
// referred to and live on in the tree geometry. Pointers to batches below this one are invalid
// afterwards. The batch keeps its name.
void STreeGeometryBatch::Clear()
{
    for (STreeGeometryBatch* pChild : m_vecChildren)
        delete pChild;
    m_vecChildren.clear();
    m_vecChunks.clear();
    m_vecVertices.clear();
    m_vecPoints.clear();
    m_vecSpine.clear();
    m_mapPolygons.clear();
    m_mapLeafReferences.clear();
    m_vecPivot = OrlVec3(0.0f, 0.0f, 0.0f);
    m_vecPivotRelative = OrlVec3(0.0f, 0.0f, 0.0f);
    m_nQuads = m_nTriangles = m_nPolygons = m_nLeafReferences = 0;
    m_pHierarchyKey = nullptr;
    m_boxExtents.MakeEmpty();
    m_boxTotalExtents.MakeEmpty();
}
