#include "geometry/CTreeGeometry.h"

#include "tests/support/geometry/GeometryBuilder.h"

#include <gtest/gtest.h>

#include <omp.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <random>
#include <set>
#include <string>
#include <thread>
#include <vector>

using dvtest::CGeometryBuilder;

namespace
{
void Preprocess(CTreeGeometry& cGeometry)
{
    cGeometry.m_nBatchCounter = 0;
    cGeometry.m_nPolygonTotal = 0;
    cGeometry.PreProcessBatchGeometryRecursive(&cGeometry.m_sRootBatch, OrlVec3(0.0f, 0.0f, 0.0f));
}

// A batch of one vertex with the given raw occlusion at height fZ, preprocessed with the light values.
float FinishedOcclusion(float fRaw, float fZ, const float afAo[4], const float afGround[4])
{
    CTreeGeometry cGeometry;
    std::copy(afAo, afAo + 4, cGeometry.m_afAmbientOcclusion);
    std::copy(afGround, afGround + 4, cGeometry.m_afGroundEffect);
    SExportVertex v;
    v.m_fAmbientOcclusion = fRaw;
    v.m_vecOffset = OrlVec3(0.0f, 0.0f, fZ);
    cGeometry.m_sRootBatch.m_vecVertices.push_back(v);
    Preprocess(cGeometry);
    return cGeometry.m_sRootBatch.m_vecVertices[0].m_fAmbientOcclusion;
}
} // namespace

TEST(TreeGeometryPreprocessing, OcclusionFollowsTheLightAndTheGroundCurve)
{
    const float afNeutralGround[4] = {1.0f, 0.0f, 0.0f, 1.0f};
    const float afPlain[4] = {0.0f, 1.0f, 0.0f, 1.0f};
    EXPECT_FLOAT_EQ(FinishedOcclusion(0.3f, 0.0f, afPlain, afNeutralGround), 0.3f);
    // Contrast 0.25 maps to the factor 4c + 1 = 2.
    const float afContrast[4] = {0.0f, 2.0f, 0.0f, 1.0f};
    EXPECT_NEAR(FinishedOcclusion(0.3f, 0.0f, afContrast, afNeutralGround), 0.1f, 1e-6f);
    const float afRange[4] = {0.0f, 1.0f, 0.2f, 0.6f};
    EXPECT_NEAR(FinishedOcclusion(0.5f, 0.0f, afRange, afNeutralGround), 0.4f, 1e-6f);

    // Ground amount 0, start 10, range 4: the logistic curve.
    const float afGround[4] = {0.0f, 0.0f, 10.0f, 4.0f};
    EXPECT_NEAR(FinishedOcclusion(1.0f, 10.0f, afPlain, afGround), 0.00247262f, 1e-7f);
    EXPECT_NEAR(FinishedOcclusion(1.0f, 12.0f, afPlain, afGround), 0.5f, 1e-6f);
    EXPECT_NEAR(FinishedOcclusion(1.0f, 14.0f, afPlain, afGround), 0.99752736f, 1e-6f);
    EXPECT_NEAR(FinishedOcclusion(1.0f, 400.0f, afPlain, afGround), 0.99752736f, 1e-6f);
    // A range of 0 makes the height no number: treated as the top.
    const float afFlat[4] = {0.0f, 0.0f, 10.0f, 0.0f};
    EXPECT_NEAR(FinishedOcclusion(1.0f, 10.0f, afPlain, afFlat), 0.99752736f, 1e-6f);
}

TEST(TreeGeometryPreprocessing, WeldingFollowsChunkIdentities)
{
    CGeometryBuilder cBuilder;
    CTreeGeometry cGeometry;
    cBuilder.StartNode();
    CNode* pNode = cBuilder.Node();
    // Handles are adjacent bytes: the next node's address is this one's plus 1.
    CNode* pNext = cBuilder.Node();
    ASSERT_EQ(reinterpret_cast<char*>(pNext) - reinterpret_cast<char*>(pNode), 1);
    CSkin& cSkin = cBuilder.Grid(1, 1);
    auto fnAdd = [&](CNode* pOwner, int nSubIndex, int eType)
    {
        STreeGeometryChunk sChunk = CGeometryBuilder::Chunk(pOwner, nullptr, &cSkin, eType);
        sChunk.m_nSubIndex = nSubIndex;
        cGeometry.AddChunk(sChunk);
    };
    fnAdd(pNode, 1, GEOMETRY_BRANCHES);
    // Node plus sub-index would collide with the chunk above; the pair does not.
    fnAdd(pNext, 0, GEOMETRY_BRANCHES);
    cGeometry.Batch();
    Preprocess(cGeometry);
    EXPECT_EQ(cGeometry.m_sRootBatch.m_vecPoints.size(), 8u);

    struct SCase
    {
        const char* m_pName;
        int eFirst;
        int eSecond;
        bool bSameNode;
        std::size_t uiPoints;
    };
    const SCase aCases[] = {
        {"same node", GEOMETRY_BRANCHES, GEOMETRY_BRANCHES, true, 4},
        {"two nodes", GEOMETRY_BRANCHES, GEOMETRY_BRANCHES, false, 8},
        {"sub-division branches of two nodes", GEOMETRY_SUBDIV_BRANCHES, GEOMETRY_SUBDIV_BRANCHES, false, 4},
        {"leaves of one node", GEOMETRY_LEAVES, GEOMETRY_LEAVES, true, 8},
    };
    for (const SCase& c : aCases)
    {
        CTreeGeometry cCase;
        cCase.AddChunk(CGeometryBuilder::Chunk(pNode, nullptr, &cSkin, c.eFirst));
        cCase.AddChunk(CGeometryBuilder::Chunk(c.bSameNode ? pNode : pNext, nullptr, &cSkin, c.eSecond));
        cCase.Batch();
        Preprocess(cCase);
        EXPECT_EQ(cCase.m_sRootBatch.m_vecPoints.size(), c.uiPoints) << c.m_pName;
        for (const auto& [uiMaterial, vPolygons] : cCase.m_sRootBatch.m_mapPolygons)
        {
            for (const auto& p : vPolygons)
            {
                EXPECT_EQ(p.m_auiPoints[3], STreeGeometryBatch::c_uiNone);
                const SExportVertex& v = cCase.m_sRootBatch.m_vecVertices[p.m_auiVertices[0]];
                const SExportVertex& w =
                    cCase.m_sRootBatch.m_vecVertices[cCase.m_sRootBatch.m_vecPoints[p.m_auiPoints[0]]];
                EXPECT_EQ(v.Position(), w.Position()) << uiMaterial;
            }
        }
    }
}

TEST(TreeGeometryPreprocessing, MirroringReversesWindingAndFlipVTurnsTextures)
{
    struct SCase
    {
        bool m_bX;
        bool m_bY;
        bool m_bZ;
        bool m_bReversed;
    };
    const SCase aCases[] = {{false, false, false, false},
                            {true, false, false, true},
                            {true, true, false, false},
                            {true, true, true, true},
                            {false, false, true, true}};
    for (const SCase& c : aCases)
    {
        CGeometryBuilder cBuilder;
        CSkin& cSkin = cBuilder.Grid(1, 1, OrlVec3(0, 0, 0), true);
        SExportOptions sOptions;
        sOptions.TransformFlipX = c.m_bX;
        sOptions.TransformFlipY = c.m_bY;
        sOptions.TransformFlipZ = c.m_bZ;
        sOptions.TransformFlipV = true;
        CTreeGeometry cGeometry(nullptr, sOptions);
        cGeometry.AddChunk(CGeometryBuilder::Chunk(cBuilder.Node(), nullptr, &cSkin));
        cGeometry.Batch();
        Preprocess(cGeometry);
        const auto& p = cGeometry.m_sRootBatch.m_mapPolygons.at(1).at(0);
        const std::vector<std::uint32_t> vExpected =
            c.m_bReversed ? std::vector<std::uint32_t>{0, 3, 2, 1} : std::vector<std::uint32_t>{0, 1, 2, 3};
        EXPECT_EQ(std::vector<std::uint32_t>(p.m_auiVertices, p.m_auiVertices + 4), vExpected)
            << c.m_bX << c.m_bY << c.m_bZ;
        EXPECT_EQ(std::vector<std::uint32_t>(p.m_auiPoints, p.m_auiPoints + 4), vExpected);
        // The first corner had v = 0.
        EXPECT_EQ(cGeometry.m_sRootBatch.m_vecVertices[0].m_vecTexCoord.y, 1.0f);
    }
}

TEST(TreeGeometryPreprocessing, TrianglesBeforeQuadsAndOpaqueBeforeTransparentInStableOrder)
{
    CTreeGeometry cGeometry;
    STreeGeometryBatch& B = cGeometry.m_sRootBatch;
    for (float fAlpha : {1.0f, 0.5f})
    {
        SExportVertex v;
        v.m_fVertexAlpha = fAlpha;
        B.m_vecVertices.push_back(v);
    }
    auto fnPolygon = [](bool bQuad, std::uint32_t uiVertex, std::uint32_t uiTag)
    {
        STreeGeometryBatch::SPolygon p;
        p.m_auiVertices[0] = uiVertex;
        p.m_auiVertices[1] = uiTag;
        p.m_auiVertices[2] = 0;
        if (bQuad)
            p.m_auiVertices[3] = 0;
        return p;
    };
    // Tags in the second corner tell equal polygons apart; corner 1 indices past the vertices are not
    // transparent.
    B.m_mapPolygons[0] = {fnPolygon(true, 1, 10),  fnPolygon(true, 0, 11),  fnPolygon(false, 1, 12),
                          fnPolygon(false, 0, 13), fnPolygon(false, 0, 14), fnPolygon(true, 0, 15)};
    Preprocess(cGeometry);
    std::vector<std::uint32_t> vTags;
    for (const auto& p : B.m_mapPolygons[0])
        vTags.push_back(p.m_auiVertices[1]);
    EXPECT_EQ(vTags, (std::vector<std::uint32_t>{13, 14, 12, 11, 15, 10}));
    EXPECT_EQ(cGeometry.m_nPolygonTotal, 6);
}

TEST(TreeGeometryPreprocessing, KeyedOrderIsTheStableSortByClass)
{
    // Polygons of a few thousand vertices with mixed alpha, corners past the vertex list and missing
    // fourth corners or points; the keyed order must be what std::stable_sort gives with the class
    // comparator, on one thread and on many: for lists of even and odd lengths, of each class at random,
    // and of quads before triangles (every polygon of either half then moves past the other half's); for
    // lists whose parts are ordered apart and merged in rounds, where a short last part or three parts
    // (nine polygons, or five with the quads first) leave a run waiting for a later round.
    STreeGeometryBatch B;
    std::mt19937 cRandom(143);
    for (int i = 0; i < 3000; ++i)
    {
        SExportVertex v;
        v.m_fVertexAlpha = (cRandom() % 7 == 0) ? 0.25f : 1.0f;
        B.m_vecVertices.push_back(v);
    }
    struct SCase
    {
        std::uint32_t m_uiPolygons;
        bool m_bQuadsFirst;
    };
    const SCase asCases[] = {{20000, false}, {20001, false}, {3, false},    {9001, true},
                             {9, false},     {20003, false}, {40001, true}, {5, true}};
    for (const SCase& sCase : asCases)
    {
        std::vector<STreeGeometryBatch::SPolygon> vPolygons;
        for (std::uint32_t uiTag = 0; uiTag < sCase.m_uiPolygons; ++uiTag)
        {
            STreeGeometryBatch::SPolygon p;
            for (int k = 0; k < 4; ++k)
            {
                p.m_auiVertices[k] = static_cast<std::uint32_t>(cRandom() % 3100);
                p.m_auiPoints[k] = uiTag;
            }
            const std::uint32_t uiKind =
                sCase.m_bQuadsFirst ? (uiTag < sCase.m_uiPolygons / 3 ? 2u : 0u) : cRandom() % 4;
            switch (uiKind)
            {
                case 0:
                    p.m_auiVertices[3] = STreeGeometryBatch::c_uiNone;
                    break;
                case 1:
                    p.m_auiPoints[3] = STreeGeometryBatch::c_uiNone;
                    break;
                default:
                    break;
            }
            vPolygons.push_back(p);
        }
        auto fnTransparent = [&](const STreeGeometryBatch::SPolygon& p)
        {
            const int nCorners = p.IsTriangle() ? 3 : 4;
            for (int k = 0; k < nCorners; ++k)
                if (p.m_auiVertices[k] < B.m_vecVertices.size() &&
                    B.m_vecVertices[p.m_auiVertices[k]].m_fVertexAlpha < 1.0f)
                    return true;
            return false;
        };
        std::vector<STreeGeometryBatch::SPolygon> vExpected = vPolygons;
        std::stable_sort(vExpected.begin(), vExpected.end(),
                         [&](const STreeGeometryBatch::SPolygon& a, const STreeGeometryBatch::SPolygon& b)
                         {
                             if (a.IsTriangle() != b.IsTriangle())
                                 return a.IsTriangle();
                             return !fnTransparent(a) && fnTransparent(b);
                         });
        auto fnBytes = [](const std::vector<STreeGeometryBatch::SPolygon>& v)
        { return std::string(reinterpret_cast<const char*>(v.data()), v.size() * sizeof(v[0])); };
        const int nDefault = omp_get_max_threads();
        for (int nThreads : {1, 16})
        {
            omp_set_num_threads(nThreads);
            std::vector<STreeGeometryBatch::SPolygon> vOrdered = vPolygons;
            SSortPolygonsFunctor::StableSort(B, vOrdered);
            EXPECT_TRUE(fnBytes(vOrdered) == fnBytes(vExpected)) << nThreads << " " << sCase.m_uiPolygons;
            // An ordered list stays as it is.
            SSortPolygonsFunctor::StableSort(B, vOrdered);
            EXPECT_TRUE(fnBytes(vOrdered) == fnBytes(vExpected)) << nThreads << " " << sCase.m_uiPolygons;
        }
        omp_set_num_threads(nDefault);
        // The comparator agrees with the classes.
        const SSortPolygonsFunctor fnOrder(B);
        EXPECT_TRUE(std::is_sorted(vExpected.begin(), vExpected.end(), fnOrder));
    }
}

TEST(TreeGeometryPreprocessing, OneLargeBatchWeldsAlikeOnEveryThreadCount)
{
    // One batch of 30,000 vertices on a coarse lattice, so that many share a position: branches of two
    // owners, sub-division branches (which weld across owners), leaves and facing leaves (never welded).
    // Points, remapped corners, occlusion and extents must be those of one thread.
    const int aTypes[] = {GEOMETRY_BRANCHES, GEOMETRY_SUBDIV_BRANCHES, GEOMETRY_LEAVES,
                          GEOMETRY_CAMERA_FACING_LEAVES};
    const char acOwners[2] = {0, 0};
    auto fnRun = [&](int nThreads)
    {
        omp_set_num_threads(nThreads);
        CTreeGeometry cGeometry;
        cGeometry.m_afGroundEffect[3] = 4.0f;
        STreeGeometryBatch& B = cGeometry.m_sRootBatch;
        std::mt19937 cRandom(71);
        for (int i = 0; i < 30000; ++i)
        {
            SExportVertex v;
            v.m_eChunkGeometryType =
                static_cast<std::uint8_t>(aTypes[cRandom() % 8 < 5 ? cRandom() % 2 : 2 + cRandom() % 2]);
            v.m_sObjectId.m_pOwner = &acOwners[cRandom() % 2];
            // The least x is 0 or -0, both in many places and the first point's -0: the extents keep
            // the sign of the first point that reaches it, as one thread does.
            float fX = static_cast<float>(cRandom() % 20);
            if (i == 0 || (fX == 0.0f && cRandom() % 2 == 0))
                fX = -0.0f;
            if (i == 0)
                v.m_eChunkGeometryType = GEOMETRY_BRANCHES;
            v.m_vecAnchor =
                OrlVec3(fX, static_cast<float>(cRandom() % 20), static_cast<float>(cRandom() % 10));
            // -0 and 0 weld; a point at x = -0 keeps its sign.
            v.m_vecOffset = OrlVec3(std::signbit(fX) || cRandom() % 2 == 0 ? -0.0f : 0.0f, 0.0f, 0.0f);
            v.m_fAmbientOcclusion = static_cast<float>(cRandom() % 100) / 100.0f;
            B.m_vecVertices.push_back(v);
        }
        std::vector<STreeGeometryBatch::SPolygon>& vPolygons = B.m_mapPolygons[1];
        for (std::uint32_t p = 0; p + 3 < 30000; p += 3)
        {
            STreeGeometryBatch::SPolygon sPolygon;
            for (std::uint32_t k = 0; k < 3; ++k)
                sPolygon.m_auiVertices[k] = p + k;
            vPolygons.push_back(sPolygon);
        }
        // The points of the ordered key map: each key's first vertex, in vertex order, leaves alone.
        std::vector<std::uint32_t> vExpected;
        std::map<SUniquePointKey, std::uint32_t> mapKeys;
        for (std::uint32_t i = 0; i < B.m_vecVertices.size(); ++i)
        {
            const SExportVertex& v = B.m_vecVertices[i];
            if (v.m_eChunkGeometryType == GEOMETRY_LEAVES ||
                v.m_eChunkGeometryType == GEOMETRY_CAMERA_FACING_LEAVES)
            {
                vExpected.push_back(i);
                continue;
            }
            SUniquePointKey sKey;
            if (v.m_eChunkGeometryType != GEOMETRY_SUBDIV_BRANCHES)
                sKey.m_sObject = v.m_sObjectId;
            sKey.m_vecPosition = v.Position();
            if (mapKeys.emplace(sKey, i).second)
                vExpected.push_back(i);
        }
        Preprocess(cGeometry);
        EXPECT_EQ(B.m_vecPoints, vExpected) << nThreads;
        EXPECT_LT(B.m_vecPoints.size(), 25000u);
        std::string strDump;
        dvtest::DumpBatchTree(B, strDump);
        return strDump;
    };
    const int nDefault = omp_get_max_threads();
    const std::string strOne = fnRun(1);
    const std::string strSixteen = fnRun(16);
    omp_set_num_threads(nDefault);
    EXPECT_GT(strOne.size(), 100000u);
    EXPECT_TRUE(strOne == strSixteen);
}

TEST(TreeGeometryPreprocessing, PreOrderNumbersPivotsAndExtents)
{
    CTreeGeometry cGeometry;
    STreeGeometryBatch& B = cGeometry.m_sRootBatch;
    auto* pFirst = new STreeGeometryBatch;
    auto* pSecond = new STreeGeometryBatch;
    auto* pDeep = new STreeGeometryBatch;
    B.m_vecChildren = {pFirst, pSecond};
    pFirst->m_vecChildren = {pDeep};
    pFirst->m_vecPivot = OrlVec3(1, 1, 1);
    pDeep->m_vecPivot = OrlVec3(3, 1, 1);
    for (const OrlVec3& vec : {OrlVec3(1, 1, 1), OrlVec3(2, 2, 2)})
    {
        SExportVertex v;
        v.m_vecAnchor = vec;
        pSecond->m_vecVertices.push_back(v);
    }
    Preprocess(cGeometry);
    EXPECT_EQ(B.m_nIndex, 0);
    EXPECT_EQ(pFirst->m_nIndex, 1);
    EXPECT_EQ(pDeep->m_nIndex, 2);
    EXPECT_EQ(pSecond->m_nIndex, 3);
    // No polygons: a batch takes its first sub-batch's pivot as it stands when the batch is reached.
    EXPECT_EQ(B.m_vecPivot, OrlVec3(1, 1, 1));
    EXPECT_EQ(pFirst->m_vecPivot, OrlVec3(3, 1, 1));
    EXPECT_EQ(pFirst->m_vecPivotRelative, OrlVec3(2, 0, 0));
    EXPECT_EQ(pDeep->m_vecPivotRelative, OrlVec3(0, 0, 0));
    // The root has no vertices: its own extents are the origin.
    EXPECT_EQ(B.m_boxTotalExtents.m_vecMin, OrlVec3(0, 0, 0));
    EXPECT_EQ(B.m_boxTotalExtents.m_vecMax, OrlVec3(2, 2, 2));
    EXPECT_EQ(pSecond->m_boxExtents.m_vecMin, OrlVec3(1, 1, 1));
}

TEST(TreeGeometryPreprocessing, TheBatchTreeIsTheSameOnEveryThreadCountAndRun)
{
    auto fnDump = [](int nThreads)
    {
        omp_set_num_threads(nThreads);
        CGeometryBuilder cBuilder;
        SExportOptions sOptions;
        // Trunk-level batches of several thousand vertices: the parallel loops split them.
        sOptions.GroupingHierarchyLevel = 1;
        sOptions.TransformFlipV = true;
        sOptions.TransformFlipX = true;
        sOptions.IncludeBranchSpines = true;
        CTreeGeometry cGeometry(nullptr, sOptions);
        dvtest::MakeCompiledModel(cBuilder, cGeometry, 40000);
        cGeometry.Batch();
        Preprocess(cGeometry);
        std::string strDump;
        dvtest::DumpBatchTree(cGeometry.m_sRootBatch, strDump);
        return strDump;
    };
    const int nDefault = omp_get_max_threads();
    const std::string strOne = fnDump(1);
    const std::string strSixteen = fnDump(16);
    omp_set_num_threads(nDefault);
    EXPECT_GT(strOne.size(), 100000u);
    EXPECT_TRUE(strOne == strSixteen);
    EXPECT_TRUE(strOne == fnDump(16));
}

TEST(TreeGeometryPreprocessing, TwoGeometriesPreprocessAtOnce)
{
    auto fnDump = []
    {
        CGeometryBuilder cBuilder;
        SExportOptions sOptions;
        sOptions.Grouping = SExportOptions::GROUPING_MATERIAL;
        CTreeGeometry cGeometry(nullptr, sOptions);
        dvtest::MakeCompiledModel(cBuilder, cGeometry, 20000);
        // Transparent corners on every other vertex, so that the order depends on the batch read.
        for (const STreeGeometryChunk& sChunk : cGeometry.m_vecChunks)
            for (unsigned int i = 0; i < sChunk.m_pSkin->GetNumVertices(); i += 2)
                sChunk.m_pSkin->GetVertices()[i].m_fLodValue = 0.5f;
        cGeometry.Batch();
        Preprocess(cGeometry);
        std::string strDump;
        dvtest::DumpBatchTree(cGeometry.m_sRootBatch, strDump);
        return strDump;
    };
    const std::string strAlone = fnDump();
    std::string strFirst;
    std::string strSecond;
    std::thread cFirst([&] { strFirst = fnDump(); });
    std::thread cSecond([&] { strSecond = fnDump(); });
    cFirst.join();
    cSecond.join();
    EXPECT_TRUE(strFirst == strAlone);
    EXPECT_TRUE(strSecond == strAlone);
}

TEST(TreeGeometryPreprocessing, VerticesAtNoNumberStayPointsOfTheirOwnOnEveryThreadCount)
{
    // A batch of 40,000 branch vertices of one owner, most of them at positions with a coordinate that
    // is no number (a broken document): those equal no key, so each is a point of its own and stays out
    // of the extents; the others weld on a coarse lattice. The same on one thread and on sixteen.
    const char cOwner = 0;
    auto fnRun = [&](int nThreads)
    {
        omp_set_num_threads(nThreads);
        CTreeGeometry cGeometry;
        STreeGeometryBatch& B = cGeometry.m_sRootBatch;
        std::mt19937 cRandom(29);
        const float fNan = std::nanf("");
        std::vector<std::uint32_t> vExpected;
        std::set<std::uint32_t> setLattice;
        for (std::uint32_t i = 0; i < 40000; ++i)
        {
            SExportVertex v;
            v.m_eChunkGeometryType = GEOMETRY_BRANCHES;
            v.m_sObjectId.m_pOwner = &cOwner;
            const std::uint32_t uiCell = static_cast<std::uint32_t>(cRandom() % 50);
            v.m_vecAnchor = OrlVec3(static_cast<float>(uiCell), 1.0f, 2.0f);
            if (cRandom() % 4 != 0)
                v.m_vecAnchor[static_cast<int>(cRandom() % 3)] = fNan;
            if (std::isnan(v.Position().x) || std::isnan(v.Position().y) || std::isnan(v.Position().z) ||
                setLattice.insert(uiCell).second)
                vExpected.push_back(i);
            B.m_vecVertices.push_back(v);
        }
        Preprocess(cGeometry);
        EXPECT_EQ(B.m_vecPoints, vExpected) << nThreads;
        EXPECT_EQ(B.m_boxExtents.m_vecMin, OrlVec3(0.0f, 1.0f, 2.0f)) << nThreads;
        EXPECT_EQ(B.m_boxExtents.m_vecMax, OrlVec3(49.0f, 1.0f, 2.0f)) << nThreads;
        std::string strDump;
        dvtest::DumpBatchTree(B, strDump);
        return strDump;
    };
    const int nDefault = omp_get_max_threads();
    const std::string strOne = fnRun(1);
    const std::string strSixteen = fnRun(16);
    omp_set_num_threads(nDefault);
    EXPECT_TRUE(strOne == strSixteen);
}
