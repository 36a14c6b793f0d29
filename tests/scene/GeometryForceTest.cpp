// Geometry forces: their Embree scenes of a mesh asset or of source generators' skins, the ray,
// closest-point and inside queries, the segment tests, obstruction and the pass rules of their sources.
#include "scene/CForceObject.h"

#include "assets/SMeshInfo.h"
#include "framework/CNoise.h"
#include "framework/CRandom.h"
#include "framework/OrlGuid.h"
#include "framework/OrlMatrix.h"
#include "framework/OrlMultiProperty.h"
#include "framework/OrlPrimitives.h"
#include "framework/OrlProperty.h"
#include "geometry/CSkin.h"
#include "geometry/CSkinVertex.h"
#include "geometry/CTreeBuffer.h"
#include "scene/CGeneratorList.h"
#include "scene/CMeshQueries.h"
#include "scene/EmbreeRay.h"
#include "tests/support/DomainAsserts.h"
#include "tests/support/TestSysApp.h"

#include <gtest/gtest.h>

#include <omp.h>

#include <cfloat>
#include <cmath>
#include <cstring>
#include <map>
#include <memory>
#include <vector>

namespace
{
using dvtest::InstallSysApp;
using dvtest::SysApp;

// Takes a copy, so the caller's vector keeps its length. The vectors passed in this way must not
// be zero, which has no direction to keep.
OrlVec3 Unit(OrlVec3 v)
{
    v.Normalize();
    return v;
}

// A closed box from vecMin to vecMax, every face wound so that its normal points outward.
SMeshInfo MakeBox(const OrlVec3& vecMin, const OrlVec3& vecMax)
{
    SMeshInfo sMesh;
    sMesh.m_vLods.resize(1);
    SMeshInfo::SLod& sLod = sMesh.m_vLods[0];
    for (int i = 0; i < 8; ++i)
    {
        // The bits of i choose the corner: bit 0 picks x, bit 1 y and bit 2 z. Corner 5, binary
        // 101, is (max x, min y, max z). The quads below rely on this numbering.
        SMeshAssetVertex v;
        v.m_vecPosition = OrlVec3((i & 1) ? vecMax.x : vecMin.x, (i & 2) ? vecMax.y : vecMin.y,
                                  (i & 4) ? vecMax.z : vecMin.z);
        v.m_vecBinormal = OrlVec3(1.0f, 0.0f, 0.0f);
        v.m_vecTangent = OrlVec3(0.0f, 1.0f, 0.0f);
        sLod.m_vVertices.push_back(v);
    }
    // The corners of a face are listed in order around its edge, so cutting from the first to the
    // third gives two triangles that cover the face without overlap.
    const int aiQuads[6][4] = {{0, 2, 3, 1}, {4, 5, 7, 6}, {0, 1, 5, 4},
                               {2, 6, 7, 3}, {0, 4, 6, 2}, {1, 3, 7, 5}};
    const OrlVec3 vecCentre = (vecMin + vecMax) * 0.5f;
    for (const auto& aiQuad : aiQuads)
    {
        const int aiTriangles[2][3] = {{aiQuad[0], aiQuad[1], aiQuad[2]}, {aiQuad[0], aiQuad[2], aiQuad[3]}};
        for (const auto& aiTriangle : aiTriangles)
        {
            const OrlVec3 a = sLod.m_vVertices[aiTriangle[0]].m_vecPosition;
            const OrlVec3 b = sLod.m_vVertices[aiTriangle[1]].m_vecPosition;
            const OrlVec3 c = sLod.m_vVertices[aiTriangle[2]].m_vecPosition;
            // The cross product is the normal of the winding a, b, c. It points outward when it
            // agrees with the way from the box's centre to the triangle's centroid; otherwise the
            // last two corners are swapped below. Back-face and inside checks depend on this
            // winding.
            const bool bOutward = (b - a).Cross(c - a).Dot((a + b + c) * (1.0f / 3.0f) - vecCentre) > 0.0f;
            sLod.m_vTriangles.push_back(aiTriangle[0]);
            sLod.m_vTriangles.push_back(bOutward ? aiTriangle[1] : aiTriangle[2]);
            sLod.m_vTriangles.push_back(bOutward ? aiTriangle[2] : aiTriangle[1]);
        }
    }
    // A corner's normal runs along the diagonal from the centre and is shared by three faces, so
    // it is perpendicular to none of them. A test that expects (-1, 0, 0) on a side of the box
    // therefore checks the normal of the triangle's plane, not an interpolated one.
    for (SMeshAssetVertex& v : sLod.m_vVertices)
        v.m_vecNormal = Unit(v.m_vecPosition - vecCentre);
    sLod.m_bValid = true;
    return sMesh;
}

// A tilted wall: the plane x + y = 1 for z from -5 to 5, with both windings so that it faces every ray.
SMeshInfo MakeTiltedWall()
{
    SMeshInfo sMesh;
    sMesh.m_vLods.resize(1);
    SMeshInfo::SLod& sLod = sMesh.m_vLods[0];
    const OrlVec3 avCorners[4] = {OrlVec3(3.0f, -2.0f, -5.0f), OrlVec3(-2.0f, 3.0f, -5.0f),
                                  OrlVec3(-2.0f, 3.0f, 5.0f), OrlVec3(3.0f, -2.0f, 5.0f)};
    for (const OrlVec3& vecCorner : avCorners)
    {
        SMeshAssetVertex v;
        v.m_vecPosition = vecCorner;
        // The four corners share one normal, which looks back at the origin, so interpolating
        // gives the same vector anywhere on the wall.
        v.m_vecNormal = Unit(OrlVec3(-1.0f, -1.0f, 0.0f));
        sLod.m_vVertices.push_back(v);
    }
    // The last two triangles are the first two with two corners swapped. They lie exactly on each
    // other, so a ray or closest-point query meets pairs at equal distance.
    sLod.m_vTriangles = {0, 1, 2, 0, 2, 3, 0, 2, 1, 0, 3, 2};
    sLod.m_bValid = true;
    return sMesh;
}

// What the forces of these tests ask of their model: one mesh asset, fake generators with skins.
struct SFakeModel
{
    // Not owned: it points at a mesh of the test, which has to outlive the forces that use it.
    // Null is a model without a mesh asset.
    SMeshInfo* m_pMesh = nullptr;
    // Generator -> its nodes, node -> its skins, generator -> its pass and identifier.
    std::map<CGenerator*, std::vector<CNode*>> m_mapNodes;
    // The skins are not owned either; the test keeps them alive. A node without an entry yields a
    // null skin.
    std::map<CNode*, CSkin*> m_mapSkins;
    std::map<const CGenerator*, int> m_mapPasses;
    std::map<const CGenerator*, ORL_GUID> m_mapGuids;
    int m_nInvalidations = 0;
    // The mesh id that is a legacy collection, the generators that contribute to it, and the
    // obstruction settings handed to the collection's users (iterations, angle, keep action; -1: none).
    int m_nCollectionId = -1;
    std::vector<CGenerator*> m_vCollectionMembers;
    float m_afAdopted[3] = {-1.0f, -1.0f, -1.0f};
    // The highlight drawings asked for: their colours and generators.
    std::vector<std::pair<OrlVec4, std::vector<CGenerator*>>> m_vHighlights;
};

// The callbacks installed by CHostScope capture nothing and reach the model through this pointer.
// It follows that one scope can be active at a time, and that no callback may run when there is
// none.
SFakeModel* g_pModel = nullptr;

// Connects CForceObject and CGeneratorList to a fake model for the length of one test and
// disconnects them in the destructor. Declare it before the forces, as the tests do, so that the
// forces are destroyed while the callbacks and the model still exist.
class CHostScope
{
public:
    CHostScope()
    {
        InstallSysApp();
        InstallMeshQueries();
        g_pModel = &m_sModel;
        CForceObject::SHost sHost;
        // Mesh id 1 is the one asset of the fake model. Other ids, among them the collection id 7
        // used further down, give null.
        sHost.m_pMesh = [](const CTreeModel*, int nId) -> const SMeshInfo*
        { return nId == 1 ? g_pModel->m_pMesh : nullptr; };
        // The output is replaced here, while the skins callback below appends to what it is given.
        // A generator without an entry gets an empty one from the map and so yields no nodes.
        sHost.m_pNodesOf = [](CGenerator* pGenerator, std::vector<CNode*>& vNodes)
        { vNodes = g_pModel->m_mapNodes[pGenerator]; };
        // The map runs from generator to nodes, so the way back is a search through all entries; a
        // node that belongs to none gives null.
        sHost.m_pGeneratorOf = [](const CNode* pNode) -> CGenerator*
        {
            for (auto& sEntry : g_pModel->m_mapNodes)
                for (CNode* p : sEntry.second)
                    if (p == pNode)
                        return sEntry.first;
            return nullptr;
        };
        sHost.m_pSkinsOf = [](CNode* pNode, std::vector<CSkin*>& vSkins)
        { vSkins.push_back(g_pModel->m_mapSkins[pNode]); };
        sHost.m_pPassOf = [](const CGenerator* pGenerator) { return g_pModel->m_mapPasses[pGenerator]; };
        sHost.m_pInvalidate = [](CTreeModel*) { ++g_pModel->m_nInvalidations; };
        // While m_nCollectionId is -1, no mesh id of zero or more is a collection, so tests that
        // don't set it are unaffected.
        sHost.m_pIsCollection = [](const CTreeModel*, int nId) { return nId == g_pModel->m_nCollectionId; };
        sHost.m_pCollectionMembers = [](const CTreeModel*, int, std::vector<CGenerator*>& vOut) {
            vOut.insert(vOut.end(), g_pModel->m_vCollectionMembers.begin(),
                        g_pModel->m_vCollectionMembers.end());
        };
        sHost.m_pAdoptObstruction =
            [](CTreeModel*, const CForceObject*, int nIterations, float fAngle, int nKeep)
        {
            // Iterations and keep action are stored as floats so that one array holds all three
            // settings; integers as small as the tests use are exact in a float.
            g_pModel->m_afAdopted[0] = static_cast<float>(nIterations);
            g_pModel->m_afAdopted[1] = fAngle;
            g_pModel->m_afAdopted[2] = static_cast<float>(nKeep);
        };
        sHost.m_pDrawHighlighted = [](CTreeModel*, const OrlCameraDescription*, const OrlVec4& vecColour,
                                      const std::vector<CGenerator*>& vGenerators)
        { g_pModel->m_vHighlights.emplace_back(vecColour, vGenerators); };
        CForceObject::SetHost(sHost);
        CGeneratorList::SLookup sLookup;
        // Searches by value and gives null when no entry has the identifier. A test makes a source
        // disappear by erasing its entry.
        sLookup.m_pFind = [](const CTreeModel*, const ORL_GUID& cGuid) -> CGenerator*
        {
            for (auto& sEntry : g_pModel->m_mapGuids)
                if (sEntry.second == cGuid)
                    return const_cast<CGenerator*>(sEntry.first);
            return nullptr;
        };
        // The result is a reference, so it must refer to storage that outlives the call. The map
        // provides it: std::map keeps references to its entries valid while others are added. A
        // generator without an entry gets a default identifier.
        sLookup.m_pGuidOf = [](const CGenerator* pGenerator) -> const ORL_GUID&
        { return g_pModel->m_mapGuids[pGenerator]; };
        CGeneratorList::SetLookup(sLookup);
    }
    ~CHostScope()
    {
        // The callbacks are taken out before g_pModel becomes null, because they dereference it
        // without a check. The model itself is a member and is destroyed after this body.
        CForceObject::SetHost(CForceObject::SHost());
        CGeneratorList::SetLookup(CGeneratorList::SLookup());
        g_pModel = nullptr;
    }
    // A handle, not a real CTreeModel: it is the address of the fake model. The callbacks ignore
    // the argument and use g_pModel, and nothing may read through the pointer.
    CTreeModel* Model() { return reinterpret_cast<CTreeModel*>(&m_sModel); }
    SFakeModel m_sModel;
};

// A mesh force over the model's mesh asset 1, scaled and moved, prepared as a compute prepares it.
void MakeMeshForce(CForceObject& cForce, const OrlVec3& vecScale = OrlVec3(1.0f, 1.0f, 1.0f),
                   const OrlVec3& vecTranslation = OrlVec3(0.0f, 0.0f, 0.0f), int nCollide = 1)
{
    cForce.GetTypeProperty()->SetAsInt(CForceObject::FORCE_GEOMETRY);
    // The id has to be 1, the one the host answers with the test's mesh.
    cForce.GetMeshProperty()->SetAsInt(1);
    cForce.SetScale(vecScale);
    cForce.SetTranslation(vecTranslation);
    // Property 3 of behaviour set 0 is the collide action. As the dispatch test below expects, 0
    // ignores the force, 1 makes it take part without an answer from Collide, 2 prunes and 3
    // stops.
    cForce.GetBehaviorSets()->GetProperty(0, 3)->SetAsInt(nCollide);
    // The old scene goes first, so a second call on the same force builds its scene with the new
    // scale and position. The transform has to be set before this point.
    cForce.MaDestroyEmbreeScene();
    cForce.InitForCompute();
}

OrlVec3 g_vecX(1.0f, 0.0f, 0.0f);

TEST(GeometryForceScene, ThePointInsideAClosedMeshCrossesItOnceAndOneOutsideTwice)
{
    CHostScope cHost;
    SMeshInfo sBox = MakeBox(OrlVec3(-1.0f, -1.0f, -1.0f), OrlVec3(1.0f, 1.0f, 1.0f));
    cHost.m_sModel.m_pMesh = &sBox;
    CForceObject cForce(cHost.Model());
    MakeMeshForce(cForce);
    // Without a scene a mesh force answers false to the inside query, so the checks on outside
    // points below would pass for the wrong reason.
    ASSERT_TRUE(cForce.HasForceScene());
    ASSERT_NE(cForce.GetMeshGeometryId(), -1);
    EXPECT_TRUE(cForce.MaPointInside(OrlVec3(0.0f, 0.2f, 0.1f), 1.0f));
    // The outside points lie on both sides of the box. Along either direction of x, one of them
    // has the box ahead and the other behind, so merely finding some face is not enough to be
    // inside.
    EXPECT_FALSE(cForce.MaPointInside(OrlVec3(-3.0f, 0.2f, 0.1f), 1.0f));
    EXPECT_FALSE(cForce.MaPointInside(OrlVec3(3.0f, 0.2f, 0.1f), 1.0f));
    // Moved by the force's transform.
    MakeMeshForce(cForce, OrlVec3(1.0f, 1.0f, 1.0f), OrlVec3(10.0f, 0.0f, 0.0f));
    // In the mesh's own space this point is at x = 10.5 - 10 = 0.5, inside the box. The world
    // origin, inside before the move, is now at -10.
    EXPECT_TRUE(cForce.MaPointInside(OrlVec3(10.5f, 0.0f, 0.0f), 1.0f));
    EXPECT_FALSE(cForce.MaPointInside(OrlVec3(0.0f, 0.0f, 0.0f), 1.0f));
}

TEST(GeometryForceScene, RaysFindTheNearestFaceAndPassBackFacesWhenAsked)
{
    CHostScope cHost;
    SMeshInfo sBox = MakeBox(OrlVec3(-1.0f, -1.0f, -1.0f), OrlVec3(1.0f, 1.0f, 1.0f));
    cHost.m_sModel.m_pMesh = &sBox;
    CForceObject cForce(cHost.Model());
    // Scaled by 2, the faces lie at -2 and 2, so the hits below show that the force's scale
    // reached the scene.
    MakeMeshForce(cForce, OrlVec3(2.0f, 2.0f, 2.0f));
    OrlVec3 vecHit;
    OrlVec3 vecNormal;
    // The final argument true makes the cast ignore triangles met from behind. The null arguments
    // are outputs this test does not ask for.
    ASSERT_TRUE(cForce.MaCastRay(nullptr, OrlVec3(-5.0f, 0.1f, 0.2f), g_vecX, &vecHit, &vecNormal, nullptr,
                                 nullptr, nullptr, nullptr, nullptr, true));
    EXPECT_VEC3_NEAR(vecHit, OrlVec3(-2.0f, 0.1f, 0.2f), 1e-4f);
    EXPECT_VEC3_NEAR(vecNormal, OrlVec3(-1.0f, 0.0f, 0.0f), 1e-5f);
    // From inside, the back face is passed: nothing lies beyond it.
    EXPECT_FALSE(cForce.MaCastRay(nullptr, OrlVec3(0.0f, 0.1f, 0.2f), g_vecX, &vecHit, nullptr, nullptr,
                                  nullptr, nullptr, nullptr, nullptr, true));
    ASSERT_TRUE(cForce.MaCastRay(nullptr, OrlVec3(0.0f, 0.1f, 0.2f), g_vecX, &vecHit, &vecNormal, nullptr,
                                 nullptr, nullptr, nullptr, nullptr, false));
    EXPECT_VEC3_NEAR(vecHit, OrlVec3(2.0f, 0.1f, 0.2f), 1e-4f);
    // The normal still points out of the box, along the ray: a back-face hit does not turn it
    // towards the ray's origin.
    EXPECT_VEC3_NEAR(vecNormal, OrlVec3(1.0f, 0.0f, 0.0f), 1e-5f);
    // Closest points, in mesh space under a uniform scale.
    OrlVec3 vecClosest;
    ASSERT_TRUE(cForce.MaClosestPoint(OrlVec3(5.0f, 0.5f, 0.0f), vecClosest, nullptr, FLT_MAX));
    EXPECT_VEC3_NEAR(vecClosest, OrlVec3(2.0f, 0.5f, 0.0f), 1e-4f);
    // The closest point is 3 away in world space, or 1.5 in the mesh's space before the scale of
    // 2. The limit of 1 excludes it by either measure, and the query answers false.
    EXPECT_FALSE(cForce.MaClosestPoint(OrlVec3(5.0f, 0.5f, 0.0f), vecClosest, nullptr, 1.0f));
}

TEST(GeometryForceScene, AStretchedForceGivesUnitNormalsPerpendicularToItsStretchedSurface)
{
    CHostScope cHost;
    SMeshInfo sWall = MakeTiltedWall();
    cHost.m_sModel.m_pMesh = &sWall;
    // The tests that call RayIntersects prepare level 0 of the mesh in this way before the force
    // is set up; those that cast through the force's scene alone do not.
    sWall.PrepareForOctree(0);
    CForceObject cForce(cHost.Model());
    // Normals need the inverse of the stretch: (1, 1, 0) becomes (1, 1/2, 0), the direction of (2,
    // 1, 0). Stretching the normal like a position would give (1, 2, 0), which the checks below
    // reject.
    MakeMeshForce(cForce, OrlVec3(1.0f, 2.0f, 1.0f));
    // Stretched along y, the wall x + y = 1 becomes x + y / 2 = 1, whose normal is (2, 1, 0) / sqrt 5.
    const OrlVec3 vecExpected = Unit(OrlVec3(-2.0f, -1.0f, 0.0f));
    OrlVec3 vecHit;
    OrlVec3 vecNormal;
    ASSERT_TRUE(cForce.MaCastRay(nullptr, OrlVec3(0.0f, 0.0f, 0.0f), g_vecX, &vecHit, &vecNormal, nullptr,
                                 nullptr, nullptr, nullptr, nullptr, false));
    EXPECT_VEC3_NEAR(vecHit, OrlVec3(1.0f, 0.0f, 0.0f), 1e-4f);
    // The sign is left open because the wall has both windings in the same place and either of the
    // two triangles may answer.
    EXPECT_NEAR(std::fabs(vecNormal.Dot(vecExpected)), 1.0f, 1e-5f);
    // The mesh ray in mesh space answers the same surface with its interpolated normal.
    float fDistance = 0.0f;
    ASSERT_TRUE(cForce.RayIntersects(OrlVec3(0.0f, 0.0f, 0.0f), g_vecX, vecHit, vecNormal, fDistance, false));
    EXPECT_VEC3_NEAR(vecHit, OrlVec3(1.0f, 0.0f, 0.0f), 1e-4f);
    EXPECT_NEAR(fDistance, 1.0f, 1e-4f);
    // Here the sign is fixed: the normal comes from the vertices, which all look back at the
    // origin, whichever winding was hit.
    EXPECT_VEC3_NEAR(vecNormal, vecExpected, 1e-5f);
    // Closest points under a non-uniform scale are exact in world space.
    OrlVec3 vecClosest;
    ASSERT_TRUE(cForce.MaClosestPoint(OrlVec3(0.0f, 0.0f, 0.0f), vecClosest, nullptr, FLT_MAX));
    // The distance from the origin to x + y / 2 = 1 is 1 / sqrt(1.25), about 0.894. Searching in
    // mesh space would find (0.5, 0.5, 0), which stretches to (0.5, 1, 0) at a distance of about
    // 1.118.
    EXPECT_NEAR((vecClosest - OrlVec3(0.0f, 0.0f, 0.0f)).Length(), 2.0f / std::sqrt(5.0f), 1e-4f);
}

// Triangles of random corners in the cube |x|, |y|, |z| <= 1, with slivers and a triangle without area.
SMeshInfo MakeTriangleSoup(unsigned int uiTriangles, unsigned int uiSeed)
{
    SMeshInfo sMesh;
    sMesh.m_vLods.resize(1);
    SMeshInfo::SLod& sLod = sMesh.m_vLods[0];
    // The stream depends on the seed alone, so a failure with one soup can be repeated.
    CRandom cRandom(uiSeed);
    const auto fnPoint = [&cRandom]()
    {
        return OrlVec3(cRandom.GetRange(-1.0f, 1.0f), cRandom.GetRange(-1.0f, 1.0f),
                       cRandom.GetRange(-1.0f, 1.0f));
    };
    for (unsigned int t = 0; t < uiTriangles; ++t)
    {
        const OrlVec3 a = fnPoint();
        OrlVec3 b = fnPoint();
        OrlVec3 c = fnPoint();
        // Triangles 3, 10, 17 and so on become slivers: c is put at the middle of the edge from a
        // to b and lifted by 1e-4 in z.
        if (t % 7 == 3)
            c = a + (b - a) * 0.5f + OrlVec3(0.0f, 0.0f, 1e-4f);
        // Triangle 5 shrinks to a single point. It is not one of the slivers, and both soups are
        // large enough to contain it.
        if (t == 5)
            b = c = a;
        for (const OrlVec3& v : {a, b, c})
        {
            SMeshAssetVertex sVertex;
            sVertex.m_vecPosition = v;
            sVertex.m_vecNormal = OrlVec3(0.0f, 0.0f, 1.0f);
            // The index is taken before the vertex is added, so it is the new vertex's own
            // position in the list. Triangles share no vertices here, even where corners coincide.
            sLod.m_vTriangles.push_back(static_cast<int>(sLod.m_vVertices.size()));
            sLod.m_vVertices.push_back(sVertex);
        }
    }
    sLod.m_bValid = true;
    return sMesh;
}

TEST(GeometryForceScene, ClosestPointsOfASmallMeshAreTheScenesBitForBit)
{
    // A mesh of few triangles is measured directly; every answer must be the scene's, to the bit, also
    // where several triangles are equally near (edges, corners, both windings of one wall, middles).
    CHostScope cHost;
    SMeshInfo sBox = MakeBox(OrlVec3(-1.0f, -1.0f, -1.0f), OrlVec3(1.0f, 1.0f, 1.0f));
    SMeshInfo sWall = MakeTiltedWall();
    SMeshInfo sSoup = MakeTriangleSoup(40, 11);
    SMeshInfo sSmallSoup = MakeTriangleSoup(9, 23);
    struct SCase
    {
        const char* m_szName;
        SMeshInfo* m_pMesh;
        OrlVec3 m_vecScale;
        OrlVec4 m_vecRotation;
        OrlVec3 m_vecTranslation;
    };
    const OrlVec4 vecNoTurn(1.0f, 0.0f, 0.0f, 0.0f);
    const SCase asCases[] = {
        {"box as it is", &sBox, OrlVec3(1.0f, 1.0f, 1.0f), vecNoTurn, OrlVec3(0.0f, 0.0f, 0.0f)},
        {"box scaled and moved", &sBox, OrlVec3(9.0f, 9.0f, 9.0f), vecNoTurn, OrlVec3(0.0f, 0.0f, 25.0f)},
        {"box turned", &sBox, OrlVec3(2.0f, 2.0f, 2.0f), OrlVec4(1.0f, 2.0f, 3.0f, 37.0f),
         OrlVec3(3.0f, -1.0f, 2.0f)},
        {"box stretched", &sBox, OrlVec3(1.0f, 2.0f, 3.0f), OrlVec4(0.0f, 0.0f, 1.0f, 20.0f),
         OrlVec3(0.5f, 0.0f, 0.0f)},
        {"wall of both windings", &sWall, OrlVec3(1.5f, 1.5f, 1.5f), vecNoTurn, OrlVec3(0.0f, 0.0f, 0.0f)},
        {"small soup", &sSmallSoup, OrlVec3(3.0f, 3.0f, 3.0f), vecNoTurn, OrlVec3(1.0f, 0.0f, 0.0f)},
        {"soup", &sSoup, OrlVec3(1.0f, 1.0f, 1.0f), vecNoTurn, OrlVec3(0.0f, 0.0f, 0.0f)},
    };
    for (const SCase& sCase : asCases)
    {
        SCOPED_TRACE(sCase.m_szName);
        cHost.m_sModel.m_pMesh = sCase.m_pMesh;
        CForceObject cForce(cHost.Model());
        // The rotation has to be in place before MakeMeshForce, which builds the scene with the
        // transform the force has at that moment.
        cForce.SetRotation(sCase.m_vecRotation);
        MakeMeshForce(cForce, sCase.m_vecScale, sCase.m_vecTranslation);
        OrlMatrix4 matTransform;
        cForce.GetTransform(matTransform);
        const SMeshInfo::SLod& sLod = sCase.m_pMesh->m_vLods[0];
        // Points all around the mesh, on a lattice of mesh space (its edges, corners and middles), on its
        // triangles and a hair off them, and far away.
        std::vector<OrlVec3> vPoints;
        CRandom cRandom(5);
        // The points are drawn in the mesh's space and then transformed, so they surround the mesh
        // equally densely whatever the case's scale and position.
        for (int i = 0; i < 100000; ++i)
            vPoints.push_back(matTransform * OrlVec3(cRandom.GetRange(-3.0f, 3.0f),
                                                     cRandom.GetRange(-3.0f, 3.0f),
                                                     cRandom.GetRange(-3.0f, 3.0f)));
        // Steps of 0.125 from -1.5 to 1.5 are exact in a float, so lattice points fall precisely
        // on the box's corners, edges and face middles, where several triangles are equally near.
        // The lattice has 25 x 25 x 25 = 15625 points.
        for (int x = -12; x <= 12; ++x)
            for (int y = -12; y <= 12; ++y)
                for (int z = -12; z <= 12; ++z)
                {
                    const OrlVec3 v(0.125f * static_cast<float>(x), 0.125f * static_cast<float>(y),
                                    0.125f * static_cast<float>(z));
                    vPoints.push_back(matTransform * v);
                    // True for the two cases without scale, turn or shift. There the lattice is
                    // also tried as raw coordinates that have gone through no matrix.
                    if (sCase.m_vecScale.x == 1.0f && sCase.m_vecTranslation.x == 0.0f)
                        vPoints.push_back(v);
                }
        for (int i = 0; i < 40000; ++i)
        {
            // The factor 0.999 keeps the number below the triangle count even for a draw of 1:
            // with 12 triangles, 11.988 is cut to 11, the last one.
            const std::size_t t = static_cast<std::size_t>(cRandom.GetNext() * 0.999f *
                                                           static_cast<float>(sLod.m_vTriangles.size() / 3));
            const float u = cRandom.GetNext();
            // Limiting v to 1 - u keeps a + (b - a)u + (c - a)v within the triangle. With u =
            // 0.25, v is at most 0.75.
            const float v = cRandom.GetNext() * (1.0f - u);
            const OrlVec3 a = sLod.m_vVertices[sLod.m_vTriangles[3 * t]].m_vecPosition;
            const OrlVec3 b = sLod.m_vVertices[sLod.m_vTriangles[3 * t + 1]].m_vecPosition;
            const OrlVec3 c = sLod.m_vVertices[sLod.m_vTriangles[3 * t + 2]].m_vecPosition;
            const OrlVec3 vecOn = matTransform * (a + (b - a) * u + (c - a) * v);
            vPoints.push_back(vecOn);
            const OrlVec3 vecAway(cRandom.GetRange(-1.0f, 1.0f), cRandom.GetRange(-1.0f, 1.0f),
                                  cRandom.GetRange(-1.0f, 1.0f));
            // The exponent is drawn evenly, so the offsets are spread over all sizes from a
            // ten-millionth to a tenth instead of crowding near the largest.
            vPoints.push_back(vecOn + vecAway * std::pow(10.0f, cRandom.GetRange(-7.0f, -1.0f)));
            // Alternates between a corner and the middle of the opposite edge, places that
            // neighbouring triangles share and where the choice among equals shows.
            vPoints.push_back(matTransform * (i % 2 == 0 ? a : (b + c) * 0.5f));
        }
        // Far away, rounding makes different triangles equally distant: near 3e7 neighbouring
        // floats are 2 apart, as much as the whole unscaled box is wide.
        for (float f : {1e3f, -1e5f, 3e7f})
            vPoints.push_back(OrlVec3(f, 0.5f * f, -0.25f * f));
        int nDifferent = 0;
        for (const OrlVec3& vecPoint : vPoints)
        {
            // Both outputs start with the same values. If neither call finds a point and writes
            // nothing they still agree, while a write by just one of them is caught.
            OrlVec3 vecDirect(-1.0f, -1.0f, -1.0f);
            OrlVec3 vecScene(-1.0f, -1.0f, -1.0f);
            const bool bDirect = cForce.MaClosestPoint(vecPoint, vecDirect, nullptr, FLT_MAX);
            const bool bScene = cForce.MaClosestPointInScene(vecPoint, vecScene, FLT_MAX);
            // The comparison is of bytes, so it also tells 0 from -0, which compare equal as
            // floats.
            if (bDirect != bScene || std::memcmp(&vecDirect, &vecScene, sizeof(OrlVec3)) != 0)
            {
                // At most five differences are written out per case; the rest are still counted
                // for the check after the loop.
                if (nDifferent++ < 5)
                    ADD_FAILURE() << "at (" << vecPoint.x << ", " << vecPoint.y << ", " << vecPoint.z
                                  << "): direct " << bDirect << " (" << vecDirect.x << ", " << vecDirect.y
                                  << ", " << vecDirect.z << "), scene " << bScene << " (" << vecScene.x
                                  << ", " << vecScene.y << ", " << vecScene.z << ")";
            }
        }
        EXPECT_EQ(nDifferent, 0) << "of " << vPoints.size() << " points";
    }
}

TEST(GeometryForceScene, AForceWithoutMeshOrWithAZeroScaleAnswersNoContact)
{
    CHostScope cHost;
    SMeshInfo sBox = MakeBox(OrlVec3(-1.0f, -1.0f, -1.0f), OrlVec3(1.0f, 1.0f, 1.0f));
    sBox.PrepareForOctree(0);
    struct SCase
    {
        const char* m_szName;
        SMeshInfo* m_pMesh;
        OrlVec3 m_vecScale;
    };
    // This mesh has a level 0 without vertices or triangles, so the mesh is found but offers no
    // surface. With the null case above it separates a missing asset from an empty one.
    SMeshInfo sEmpty;
    sEmpty.m_vLods.resize(1);
    // A zero scale in y flattens the box and leaves the transform without an inverse, so world
    // points and rays cannot be taken into the mesh's space.
    const SCase asCases[] = {{"no mesh", nullptr, OrlVec3(1.0f, 1.0f, 1.0f)},
                             {"empty mesh", &sEmpty, OrlVec3(1.0f, 1.0f, 1.0f)},
                             {"zero scale", &sBox, OrlVec3(1.0f, 0.0f, 1.0f)}};
    for (const SCase& sCase : asCases)
    {
        SCOPED_TRACE(sCase.m_szName);
        cHost.m_sModel.m_pMesh = sCase.m_pMesh;
        CForceObject cForce(cHost.Model());
        // The collide action is 3, stop. With action 0 the expected COLLISION_NONE further down
        // would follow from the behaviour and say nothing about the missing surface.
        MakeMeshForce(cForce, sCase.m_vecScale, OrlVec3(0.0f, 0.0f, 0.0f), 3);
        OrlVec3 vecHit;
        OrlVec3 vecNormal;
        float fDistance = -1.0f;
        EXPECT_FALSE(cForce.MaCastRay(nullptr, OrlVec3(-5.0f, 0.1f, 0.0f), g_vecX, &vecHit, nullptr, nullptr,
                                      nullptr, nullptr, nullptr, nullptr, false));
        EXPECT_FALSE(
            cForce.RayIntersects(OrlVec3(-5.0f, 0.1f, 0.0f), g_vecX, vecHit, vecNormal, fDistance, false));
        EXPECT_FALSE(cForce.MaPointInside(OrlVec3(0.0f, 0.0f, 0.0f), 1.0f));
        // With the flag set to true, NipIt cuts on meeting a front face too, as its own test
        // shows. A false answer here therefore means that no face was met.
        EXPECT_FALSE(cForce.NipIt(OrlVec3(-5.0f, 0.0f, 0.0f), g_vecX, 10.0f, 1.0f, true, nullptr, nullptr));
        bool bHit = false;
        bool bTookPart = false;
        OrlVec3 vecDirection = g_vecX;
        // The segment runs from x = -1.5 to -0.5 and would cross the unscaled box's face at x =
        // -1.
        EXPECT_EQ(cForce.Collide(g_vecX, OrlVec3(-1.5f, 0.0f, 0.0f), vecDirection, 1.0f, 0.1f, 0.1f, 0.0f, 0,
                                 bHit, bTookPart),
                  CForceObject::COLLISION_NONE);
        EXPECT_FALSE(bHit);
    }
}

TEST(GeometryForceScene, AnIncludedMeshForceBuildsItsLevelsFromTheMeshAsset)
{
    CHostScope cHost;
    SMeshInfo sBox = MakeBox(OrlVec3(-1.0f, -1.0f, -1.0f), OrlVec3(1.0f, 1.0f, 1.0f));
    cHost.m_sModel.m_pMesh = &sBox;
    CForceObject cForce(cHost.Model());
    MakeMeshForce(cForce, OrlVec3(1.0f, 1.0f, 1.0f), OrlVec3(5.0f, 0.0f, 0.0f));
    cForce.GetIncludeInModelProperty()->SetAsBool(true);
    // Marks the levels as out of date, so UpdateStats builds them from the mesh asset before it
    // counts. The ForceStats tests clear the same flag to keep levels they set by hand.
    cForce.SetMeshDisplayListStale(true);
    unsigned int uiAll = 0;
    unsigned int uiSelected = 0;
    OrlBox3 cAll;
    OrlBox3 cSelected;
    cForce.UpdateStats(0, uiAll, cAll, uiSelected, cSelected);
    ASSERT_EQ(cForce.GetMeshLevels().size(), 1u);
    // Six faces of two triangles with three indices each make 36 indices, hence the 12 triangles
    // counted below.
    EXPECT_EQ(cForce.GetMeshLevels()[0]->GetNumIndices(), 36u);
    EXPECT_EQ(uiAll, 12u);
    // The box's lower corner at x = -1 is moved by 5 to 4, so the extents are taken in world
    // space.
    EXPECT_VEC3_NEAR(cAll.m_vecMin, OrlVec3(4.0f, -1.0f, -1.0f), 1e-5f);
}

// Prune compares the end's distance with the segment length, Stop with the end radius.
TEST(GeometryForceBehaviors, PruneAndStopMeasureTheEndDifferently)
{
    CHostScope cHost;
    SMeshInfo sBox = MakeBox(OrlVec3(0.0f, -5.0f, -5.0f), OrlVec3(1.0f, 5.0f, 5.0f));
    cHost.m_sModel.m_pMesh = &sBox;
    CForceObject cForce(cHost.Model());
    MakeMeshForce(cForce);
    const float L = 1.0f;
    // Ends 0.5 L before the wall at x = 0, running along it (it never crosses it).
    const OrlVec3 S(-0.5f, 0.0f, 0.0f);
    // The segment goes from (-0.5, 0, 0) to (-0.5, 0, 1), parallel to the wall, so any answer
    // comes from the distance of its end and not from a crossing.
    const OrlVec3 d(0.0f, 0.0f, 1.0f);
    struct SCase
    {
        const char* m_szName;
        float m_fRadius;
        int m_nPrune;
        int m_nStop;
    };
    // The end is 0.5 from the wall. Prune compares this with the length 1 and cuts at every
    // radius. Stop needs the distance to be below the end radius: 0.4 is too thin, 0.5 is equal
    // and still not enough, and 0.7 stops.
    const SCase asCases[] = {
        {"thin end", 0.4f, CForceObject::COLLISION_PRUNE, CForceObject::COLLISION_NONE},
        {"end of half the length", 0.5f, CForceObject::COLLISION_PRUNE, CForceObject::COLLISION_NONE},
        {"thick end", 0.7f, CForceObject::COLLISION_PRUNE, CForceObject::COLLISION_STOP}};
    for (const SCase& sCase : asCases)
    {
        SCOPED_TRACE(sCase.m_szName);
        EXPECT_EQ(cForce.MaCollidePrune(d, S, d, L, sCase.m_fRadius, sCase.m_fRadius), sCase.m_nPrune);
        EXPECT_EQ(cForce.MaCollideStop(d, S, d, L, sCase.m_fRadius, sCase.m_fRadius), sCase.m_nStop);
    }
    // A frond (radius 0) stops only when the segment itself crosses.
    EXPECT_EQ(cForce.MaCollideStop(g_vecX, OrlVec3(-0.5f, 0.0f, 0.0f), g_vecX, L, 0.0f, 0.0f),
              CForceObject::COLLISION_STOP);
    // This segment ends at x = -0.5, half a unit short of the wall, while the one above runs from
    // -0.5 to 0.5 and crosses it. With radius 0 the closeness of the end counts for nothing.
    EXPECT_EQ(cForce.MaCollideStop(g_vecX, OrlVec3(-1.5f, 0.0f, 0.0f), g_vecX, L, 0.0f, 0.0f),
              CForceObject::COLLISION_NONE);
}

TEST(GeometryForceBehaviors, CollideDispatchesOnTheBehavioursCollideAction)
{
    CHostScope cHost;
    SMeshInfo sBox = MakeBox(OrlVec3(0.0f, -5.0f, -5.0f), OrlVec3(1.0f, 5.0f, 5.0f));
    cHost.m_sModel.m_pMesh = &sBox;
    // bHit and bTookPart are separate answers. With action 1 the force takes part but reports
    // neither a hit nor a collision; the mesh obstruction tests below use that action and call
    // MaCollideObstruct themselves.
    struct SCase
    {
        int m_nAction;
        int m_nExpected;
        bool m_bHit;
        bool m_bTookPart;
    };
    // A segment that crosses the wall.
    const SCase asCases[] = {{0, CForceObject::COLLISION_NONE, false, false},
                             {1, CForceObject::COLLISION_NONE, false, true},
                             {2, CForceObject::COLLISION_PRUNE, true, true},
                             {3, CForceObject::COLLISION_STOP, true, true}};
    for (const SCase& sCase : asCases)
    {
        SCOPED_TRACE(sCase.m_nAction);
        // A new force is made for each action, so neither the behaviour nor the scene of the
        // previous case carries over.
        CForceObject cForce(cHost.Model());
        MakeMeshForce(cForce, OrlVec3(1.0f, 1.0f, 1.0f), OrlVec3(0.0f, 0.0f, 0.0f), sCase.m_nAction);
        bool bHit = false;
        bool bTookPart = false;
        OrlVec3 vecDirection = g_vecX;
        // The segment runs from x = -0.5 to 0.5 and meets the wall at 0, so the result differs
        // between cases through the action alone.
        EXPECT_EQ(cForce.Collide(g_vecX, OrlVec3(-0.5f, 0.0f, 0.0f), vecDirection, 1.0f, 0.1f, 0.1f, 0.0f, 0,
                                 bHit, bTookPart),
                  sCase.m_nExpected);
        EXPECT_EQ(bHit, sCase.m_bHit);
        EXPECT_EQ(bTookPart, sCase.m_bTookPart);
    }
}

TEST(GeometryForceBehaviors, NipItCutsWhatLeavesTheGeometryOrStartsTooClose)
{
    CHostScope cHost;
    SMeshInfo sBox = MakeBox(OrlVec3(-1.0f, -1.0f, -1.0f), OrlVec3(1.0f, 1.0f, 1.0f));
    cHost.m_sModel.m_pMesh = &sBox;
    CForceObject cForce(cHost.Model());
    MakeMeshForce(cForce);
    // Entering through a front face within reach: no cut unless the origin is within the clearance.
    EXPECT_FALSE(cForce.NipIt(OrlVec3(-1.5f, 0.0f, 0.0f), g_vecX, 1.0f, 0.1f, false, nullptr, nullptr));
    // The face at x = -1 is 0.5 from the origin of the ray. A clearance of 0.1 leaves the segment
    // alone, 0.6 cuts it.
    EXPECT_TRUE(cForce.NipIt(OrlVec3(-1.5f, 0.0f, 0.0f), g_vecX, 1.0f, 0.6f, false, nullptr, nullptr));
    // The same ray and the small clearance again, but the flag now asks for a cut at a front face
    // as well.
    EXPECT_TRUE(cForce.NipIt(OrlVec3(-1.5f, 0.0f, 0.0f), g_vecX, 1.0f, 0.1f, true, nullptr, nullptr));
    // From inside the first face met is a back face.
    OrlVec3 vecHit;
    // The face at x = 1 is 0.5 ahead, within the reach of 1. Meeting it from behind means the
    // segment is leaving the geometry, which cuts even with a clearance of 0, and the hit point is
    // handed back.
    EXPECT_TRUE(cForce.NipIt(OrlVec3(0.5f, 0.0f, 0.0f), g_vecX, 1.0f, 0.0f, false, &vecHit, nullptr));
    EXPECT_VEC3_NEAR(vecHit, OrlVec3(1.0f, 0.0f, 0.0f), 1e-4f);
}

TEST(GeometryForceBehaviors, ObstructionSeedsStartTheirStreamsAtTheSeedsRemainders)
{
    CForceObject::SObstruct sRecord;
    // Divided by 9999, the seeds leave 0 and 44. Seeds this large are chosen so that passing them
    // on unreduced would not give the same streams.
    sRecord.Init(9999, 10043);
    // The noise is filled from a stream that starts at 0, the bounces draw from 44 on.
    CRandom cFromZero(0);
    CQuickNoise cNoise;
    cNoise.Init(&cFromZero);
    for (const float x : {0.1f, 0.37f, 0.8f})
        EXPECT_EQ(sRecord.m_cNoise.Noise(x), cNoise.Noise(x));
    // A copy is drawn from, so the record's own stream stays at its start for the bounces computed
    // below.
    CRandom cBounce = sRecord.m_cBounceRandom;
    // The stream advances before it reads: started at 44, its first value is entry 45 of the
    // table.
    EXPECT_EQ(cBounce.GetNext(), g_afRandomTable[45]);
    // A bounce is drawn only when the chance beats the draw.
    sRecord.m_fBounceChance = 1.0f;
    sRecord.m_fCurrentBounceChance = 1.0f;
    sRecord.m_fBounceStrength = 2.0f;
    sRecord.m_fCurrentBounceStrength = 0.5f;
    // With both chances at 1 the bounce takes place, and its size is the strength times the
    // current strength, 2 x 0.5 = 1.
    EXPECT_FLOAT_EQ(sRecord.ComputeBounce(), 1.0f);
    sRecord.m_fBounceChance = 0.0f;
    // A chance of 0 gives exactly 0, so the comparison needs no tolerance, although the strengths
    // are still set.
    EXPECT_EQ(sRecord.ComputeBounce(), 0.0f);
}

// The look-ahead probes of an obstructed step leave the record as they found it: only the step itself
// draws a bounce (two draws of the bounce stream) when its own end comes to the surface, whatever the
// probes met on their longer way.
TEST(GeometryForceBehaviors, LookAheadProbesLeaveTheBounceToTheStepItself)
{
    CHostScope cHost;
    SMeshInfo sBox = MakeBox(OrlVec3(0.0f, -5.0f, -5.0f), OrlVec3(1.0f, 5.0f, 5.0f));
    cHost.m_sModel.m_pMesh = &sBox;
    CForceObject cForce(cHost.Model());
    MakeMeshForce(cForce);
    struct SCase
    {
        int m_nLookAhead;
        // The step's length: the short step ends far from the wall, the long one on it.
        float m_fLength;
        bool m_bBounce;
    };
    // Each length is run without probes and with three. The expected bounce depends on the length
    // alone, so a probe that touched the record would make the second or fourth case differ from
    // its partner.
    const SCase asCases[] = {{0, 0.2f, false}, {3, 0.2f, false}, {0, 1.0f, true}, {3, 1.0f, true}};
    for (const SCase& sCase : asCases)
    {
        SCOPED_TRACE(testing::Message() << sCase.m_nLookAhead << " " << sCase.m_fLength);
        // A new record per case matters here: the bounce and the position in the bounce stream are
        // kept in it and are what the test examines.
        CForceObject::SObstruct sRecord;
        sRecord.m_nMaxIterations = 10;
        sRecord.m_fDeflectionLimit = 170.0f;
        sRecord.m_nLookAhead = sCase.m_nLookAhead;
        sRecord.m_bEnabled = true;
        sRecord.m_fFollowStrength = 0.5f;
        // Chances of 1 leave nothing to luck: whether a bounce appears depends on whether the step
        // came to the surface.
        sRecord.m_fBounceChance = 1.0f;
        sRecord.m_fCurrentBounceChance = 1.0f;
        sRecord.m_fBounceStrength = 1.0f;
        sRecord.m_fCurrentBounceStrength = 1.0f;
        sRecord.m_fBounceRecovery = 1.0f;
        sRecord.m_fCurrentBounceRecovery = 1.0f;
        sRecord.m_vObstructingForces.push_back(&cForce);
        // The forces have to be in the list before the combined scene is built from it, and
        // EndSuperScene closes what this call opened, once the segment is done.
        sRecord.BuildSuperScene();
        sRecord.Init(7, 51);
        // The x component is 1 / sqrt(1.13), about 0.94. From x = -0.5 a step of 0.2 ends near
        // -0.31, well before the wall at 0, and a step of 1 would end near 0.44, inside it.
        OrlVec3 d = Unit(OrlVec3(1.0f, 0.2f, 0.3f));
        bool bDeflected = false;
        bool bTooBent = false;
        cForce.MaCollideObstruct(d, OrlVec3(-0.5f, 0.0f, 0.0f), d, sCase.m_fLength, 0.05f, 0.05f, 0.0f,
                                 &sRecord, bDeflected, bTooBent, nullptr);
        EXPECT_TRUE(sRecord.m_bEnabled);
        EXPECT_EQ(sRecord.m_fBounce > 0.0f, sCase.m_bBounce);
        // A second stream with the same seed is moved on by the expected number of draws, two with
        // a bounce and none without. If the next values agree, the record has drawn just as often.
        CRandom cExpected(51);
        for (int i = 0; sCase.m_bBounce && i < 2; ++i)
            cExpected.GetNext();
        EXPECT_EQ(sRecord.m_cBounceRandom.GetNext(), cExpected.GetNext());
        sRecord.EndSuperScene();
    }
}

// Obstructed segments heading into a wall turn along it; the directions are the same on any number of
// threads, and the same whether the records share the force's own combined scene (one obstructing force)
// or each builds its own (an empty second slot).
TEST(GeometryForceBehaviors, AnObstructedSegmentTurnsAsideTheSameWayOnAnyThreadCount)
{
    CHostScope cHost;
    SMeshInfo sBox = MakeBox(OrlVec3(0.0f, -5.0f, -5.0f), OrlVec3(1.0f, 5.0f, 5.0f));
    cHost.m_sModel.m_pMesh = &sBox;
    CForceObject cForce(cHost.Model());
    MakeMeshForce(cForce);
    // Runs 64 segments and returns their final directions and answers in segment order, whatever
    // the order in which the threads finished. The force is shared by all threads; everything else
    // a segment needs is created inside the loop.
    const auto fnRun = [&cForce](int nThreads, bool bOwnScene)
    {
        const int nSegments = 64;
        std::vector<OrlVec3> vDirections(nSegments);
        std::vector<int> vAnswers(nSegments);
#pragma omp parallel for num_threads(nThreads) schedule(dynamic, 1)
        for (int i = 0; i < nSegments; ++i)
        {
            // Each iteration has its own record with its own random streams. Segments are dealt
            // out one at a time to whichever thread is free, so a record kept per thread would
            // make results depend on the schedule.
            CForceObject::SObstruct sRecord;
            sRecord.m_nMaxIterations = 10;
            sRecord.m_fDeflectionLimit = 170.0f;
            sRecord.m_nLookAhead = 2;
            sRecord.m_bEnabled = true;
            sRecord.m_vObstructingForces.push_back(&cForce);
            // The null slot adds no geometry. It makes the list longer than one, and that decides
            // which scene the record uses, so a null entry has to be tolerated when the scene is
            // built.
            if (bOwnScene)
                sRecord.m_vObstructingForces.push_back(nullptr);
            sRecord.BuildSuperScene();
            // The same seeds for every segment, independent of its number and of the thread that
            // runs it.
            sRecord.Init(7, 51);
            const float fAngle = 0.05f * static_cast<float>(i);
            // The angle runs from 0 to 3.15, so the y component rises from 0 to 1 and falls back.
            // The unit x component stays above 0.69, and all 64 segments would end beyond the
            // wall, which is 0.5 away.
            OrlVec3 d = Unit(OrlVec3(1.0f, std::sin(fAngle), 0.3f));
            // d is overwritten with the turned direction, so the original one is kept apart in a.
            const OrlVec3 a = d;
            bool bDeflected = false;
            bool bTooBent = false;
            // An iteration writes to its own element alone and the vectors keep their size, so the
            // threads need no lock.
            vAnswers[static_cast<std::size_t>(i)] =
                cForce.MaCollideObstruct(a, OrlVec3(-0.5f, 0.0f, 0.0f), d, 1.0f, 0.05f, 0.05f, 0.0f, &sRecord,
                                         bDeflected, bTooBent, nullptr);
            vDirections[static_cast<std::size_t>(i)] = d;
            sRecord.EndSuperScene();
        }
        return std::make_pair(vDirections, vAnswers);
    };
    // One thread with the force's own combined scene is the reference for the runs below.
    const auto sOne = fnRun(1, false);
    for (std::size_t i = 0; i < sOne.first.size(); ++i)
    {
        SCOPED_TRACE(i);
        EXPECT_EQ(sOne.second[i], CForceObject::COLLISION_DIRECTION_CHANGED);
        // The end of the turned segment stays out of the wall.
        EXPECT_LT(-0.5f + sOne.first[i].x, 0.0f);
        // Turning must not change the length: the direction stays a unit vector.
        EXPECT_NEAR(sOne.first[i].Length(), 1.0f, 1e-5f);
    }
    for (const bool bOwnScene : {false, true})
    {
        // Sixteen threads are asked for whatever the machine has, so segments interleave even on a
        // few cores.
        const auto sSixteen = fnRun(16, bOwnScene);
        for (std::size_t i = 0; i < sOne.first.size(); ++i)
        {
            EXPECT_EQ(std::memcmp(&sOne.first[i], &sSixteen.first[i], sizeof(OrlVec3)), 0) << i << bOwnScene;
            EXPECT_EQ(sOne.second[i], sSixteen.second[i]);
        }
    }
}

// --- Sources ------------------------------------------------------------------------------------------------

// A skin of two triangles: the square x = 0, |y|, |z| <= 1.
std::unique_ptr<CSkin> MakeSquareSkin(float x)
{
    auto pSkin = std::make_unique<CSkin>();
    pSkin->SetNumVertices(4);
    pSkin->SetNumIndices(6);
    const OrlVec3 avCorners[4] = {OrlVec3(x, -1.0f, -1.0f), OrlVec3(x, 1.0f, -1.0f), OrlVec3(x, 1.0f, 1.0f),
                                  OrlVec3(x, -1.0f, 1.0f)};
    for (unsigned int i = 0; i < 4; ++i)
    {
        // Corners 0 to 3 go round the square, so the triangles 0 2 1 and 0 3 2 below cover it.
        // Their winding faces -x, the same way as the vertex normals set here.
        pSkin->GetVertices()[i].m_vecPosition = avCorners[i];
        pSkin->GetVertices()[i].m_vecNormal = OrlVec3(-1.0f, 0.0f, 0.0f);
    }
    const unsigned int auiIndices[6] = {0, 2, 1, 0, 3, 2};
    std::copy(auiIndices, auiIndices + 6, pSkin->GetIndices());
    // The caller owns the skin and has to keep it while a model's map or a force's scene still
    // refers to it.
    return pSkin;
}

ORL_GUID Guid(std::uint32_t u)
{
    // The first field is enough to tell the few identifiers of a test apart; the others keep their
    // initial values.
    ORL_GUID cGuid;
    cGuid.m_uData1 = u;
    return cGuid;
}

TEST(GeometryForceSources, SourceSkinsJoinTheSceneAsTheirGeneratorsComputeAndThePassRulesFollow)
{
    CHostScope cHost;
    SFakeModel& sModel = cHost.m_sModel;
    // The integers provide distinct addresses to serve as generators and nodes. The callbacks use
    // them as map keys and don't read through them.
    int aiGenerators[3] = {};
    int aiNodes[1] = {};
    auto* pSource = reinterpret_cast<CGenerator*>(&aiGenerators[0]);
    auto* pLater = reinterpret_cast<CGenerator*>(&aiGenerators[1]);
    auto* pSame = reinterpret_cast<CGenerator*>(&aiGenerators[2]);
    auto* pNode = reinterpret_cast<CNode*>(&aiNodes[0]);
    std::unique_ptr<CSkin> pSkin = MakeSquareSkin(2.0f);
    sModel.m_mapNodes[pSource] = {pNode};
    sModel.m_mapSkins[pNode] = pSkin.get();
    // The source is in pass 0. A user in pass 1 comes after it, while one in pass 0 does not, and
    // the warnings below turn on that difference.
    sModel.m_mapPasses = {{pSource, 0}, {pLater, 1}, {pSame, 0}};
    sModel.m_mapGuids = {{pSource, Guid(1)}, {pLater, Guid(2)}, {pSame, Guid(3)}};

    CForceObject cForce(cHost.Model());
    cForce.GetTypeProperty()->SetAsInt(CForceObject::FORCE_GEOMETRY);
    // Source 1 takes the geometry from generators; 0, the value a new force has, takes it from a
    // mesh asset.
    cForce.GetProperty("Mesh:Source")->SetAsInt(1);
    // Without sources: pass 1, and nothing to warn about.
    cForce.InitForCompute();
    EXPECT_EQ(cForce.MaGetHighestPass(), 1);
    EXPECT_FALSE(cForce.MaShouldWarnAboutPasses(pLater));

    cForce.MaReplaceGenerators({pSource});
    // Replacing the whole list invalidates the model once, not once per generator.
    EXPECT_EQ(sModel.m_nInvalidations, 1);
    // The new list is put to use by another InitForCompute, which has to come before the source is
    // reported as computed, because it also empties the scene.
    cForce.InitForCompute();
    EXPECT_EQ(cForce.GetSelectGeneratorsLabel(), "Geometry:Select generators (1)");
    EXPECT_TRUE(cForce.MaUsesGenerator(pSource));
    EXPECT_EQ(cForce.MaGetHighestPass(), 1);
    // Before the source delivered: every user is warned but the source itself; the scene is empty, and a
    // generator source counts every point as inside.
    EXPECT_TRUE(cForce.MaShouldWarnAboutPasses(pLater));
    // A generator is not warned about depending on itself, though it is in the list and has not
    // delivered yet.
    EXPECT_FALSE(cForce.MaShouldWarnAboutPasses(pSource));
    EXPECT_FALSE(cForce.MaCastRay(nullptr, OrlVec3(0.0f, 0.0f, 0.0f), g_vecX, nullptr, nullptr, nullptr,
                                  nullptr, nullptr, nullptr, nullptr, false));
    EXPECT_TRUE(cForce.MaPointInside(OrlVec3(0.0f, 0.0f, 0.0f), 1.0f));

    // Brings the source's skins into the scene: the host gives its nodes, then the skins of each
    // node.
    cForce.MaHandleComputedGenerator(pSource);
    EXPECT_TRUE(cForce.AllSourcesComputed());
    EXPECT_FALSE(cForce.MaShouldWarnAboutPasses(pLater));
    // A user of the same pass as its source is still warned.
    EXPECT_TRUE(cForce.MaShouldWarnAboutPasses(pSame));
    OrlVec3 vecHit;
    // Starts at a value that is no geometry id, so an output left unwritten cannot pass for
    // geometry 0.
    unsigned int uiGeometry = ~0u;
    ASSERT_TRUE(cForce.MaCastRay(nullptr, OrlVec3(0.0f, 0.0f, 0.0f), g_vecX, &vecHit, nullptr, nullptr,
                                 nullptr, nullptr, &uiGeometry, nullptr, false));
    EXPECT_VEC3_NEAR(vecHit, OrlVec3(2.0f, 0.0f, 0.0f), 1e-5f);
    // The geometry id reported by the ray leads back to the very skin that was hit, which is how a
    // caller learns what it met.
    EXPECT_EQ(cForce.MaGetSkinForID(uiGeometry), pSkin.get());
    OrlVec3 vecClosest;
    ASSERT_TRUE(cForce.MaClosestPoint(OrlVec3(3.0f, 0.5f, 4.0f), vecClosest, nullptr, FLT_MAX));
    // The point is brought to the plane x = 2, its y of 0.5 is within the square, and its z of 4
    // is held at the edge, 1.
    EXPECT_VEC3_NEAR(vecClosest, OrlVec3(2.0f, 0.5f, 1.0f), 1e-5f);

    // Obstruction through the combined scene: a segment heading at the square turns aside before it.
    CForceObject::SObstruct sRecord;
    sRecord.m_nMaxIterations = 10;
    sRecord.m_fDeflectionLimit = 170.0f;
    sRecord.m_bEnabled = true;
    sRecord.m_vObstructingForces.push_back(&cForce);
    sRecord.BuildSuperScene();
    // The x component is 1 / sqrt(1.05), about 0.976, so without a turn the segment would end near
    // x = 2.48, beyond the square at 2.
    OrlVec3 d = Unit(OrlVec3(1.0f, 0.2f, 0.1f));
    bool bDeflected = false;
    bool bTooBent = false;
    EXPECT_EQ(cForce.MaCollideObstruct(d, OrlVec3(1.5f, 0.0f, 0.0f), d, 1.0f, 0.05f, 0.05f, 0.0f, &sRecord,
                                       bDeflected, bTooBent, nullptr),
              CForceObject::COLLISION_DIRECTION_CHANGED);
    EXPECT_TRUE(bDeflected);
    EXPECT_LT(1.5f + d.x, 2.0f);
    sRecord.EndSuperScene();

    // The next compute starts from an empty scene; a source that no longer resolves still counts in the label.
    sModel.m_mapGuids.erase(pSource);
    cForce.InitForCompute();
    EXPECT_EQ(cForce.GetSelectGeneratorsLabel(), "Geometry:Select generators (1)");
    EXPECT_FALSE(cForce.MaUsesGenerator(pSource));
    EXPECT_FALSE(cForce.MaCastRay(nullptr, OrlVec3(0.0f, 0.0f, 0.0f), g_vecX, nullptr, nullptr, nullptr,
                                  nullptr, nullptr, nullptr, nullptr, false));
}

TEST(GeometryForceSources, OnlyGeneratorSourcedGeometryForcesHaveAHighestPass)
{
    CHostScope cHost;
    struct SCase
    {
        int m_nType;
        int m_nSource;
        int m_nExpected;
    };
    // Both conditions are needed: a geometry force fed by a mesh asset has pass 0, and so has a
    // direction force even when its source is set to generators.
    const SCase asCases[] = {{CForceObject::FORCE_GEOMETRY, 1, 1},
                             {CForceObject::FORCE_GEOMETRY, 0, 0},
                             {CForceObject::FORCE_DIRECTION, 1, 0}};
    for (const SCase& sCase : asCases)
    {
        CForceObject cForce(cHost.Model());
        cForce.GetTypeProperty()->SetAsInt(sCase.m_nType);
        cForce.GetProperty("Mesh:Source")->SetAsInt(sCase.m_nSource);
        cForce.InitForCompute();
        EXPECT_EQ(cForce.MaGetHighestPass(), sCase.m_nExpected) << sCase.m_nType << " " << sCase.m_nSource;
    }
}
TEST(GeometryForceSources, ACollectionForceBecomesAGeneratorForceOverTheCollectionsMembers)
{
    CHostScope cHost;
    SFakeModel& sModel = cHost.m_sModel;
    int aiGenerators[2] = {};
    auto* pMember = reinterpret_cast<CGenerator*>(&aiGenerators[0]);
    auto* pOther = reinterpret_cast<CGenerator*>(&aiGenerators[1]);
    sModel.m_mapGuids = {{pMember, Guid(1)}, {pOther, Guid(2)}};
    sModel.m_nCollectionId = 7;

    // A mesh that is no collection, or a force of another kind: nothing changes.
    for (const int nType : {int(CForceObject::FORCE_GEOMETRY), int(CForceObject::FORCE_MAGNET)})
    {
        CForceObject cForce(cHost.Model());
        cForce.GetTypeProperty()->SetAsInt(nType);
        // Each force fails one condition: the geometry force points at the ordinary mesh 1, and
        // the magnet points at the collection 7 but is not a geometry force.
        cForce.GetMeshProperty()->SetAsInt(nType == CForceObject::FORCE_GEOMETRY ? 1 : 7);
        EXPECT_FALSE(cForce.ReplaceCollectionIfNecessary()) << nType;
        EXPECT_EQ(cForce.GetProperty("Mesh:Source")->GetAsInt(), 0);
        // The initial -1 is still there, so the settings were not handed over.
        EXPECT_EQ(sModel.m_afAdopted[0], -1.0f);
        EXPECT_EQ(sModel.m_nInvalidations, 0);
    }

    // On the collection: the members become the sources, and their users take the force's settings.
    CForceObject cForce(cHost.Model());
    cForce.GetTypeProperty()->SetAsInt(CForceObject::FORCE_GEOMETRY);
    cForce.GetMeshProperty()->SetAsInt(7);
    // These have to be set before the conversion, which hands them to the host. The values differ
    // from one another, so a swapped pair would show.
    cForce.GetProperty("Mesh:Max iterations")->SetAsInt(12);
    cForce.GetProperty("Mesh:Max angle")->SetAsDouble(0.25);
    cForce.GetProperty("Mesh:Keep action")->SetAsInt(2);
    sModel.m_vCollectionMembers = {pMember};
    EXPECT_TRUE(cForce.ReplaceCollectionIfNecessary());
    EXPECT_EQ(cForce.GetProperty("Mesh:Source")->GetAsInt(), 1);
    EXPECT_EQ(sModel.m_nInvalidations, 1);
    // The converted list is resolved here, so the questions about its generators come after this
    // call.
    cForce.InitForCompute();
    EXPECT_TRUE(cForce.MaUsesGenerator(pMember));
    EXPECT_FALSE(cForce.MaUsesGenerator(pOther));
    EXPECT_EQ(sModel.m_afAdopted[0], 12.0f);
    // 0.25 is exact in binary, so the way from the double property to a float loses nothing and an
    // exact comparison holds.
    EXPECT_EQ(sModel.m_afAdopted[1], 0.25f);
    EXPECT_EQ(sModel.m_afAdopted[2], 2.0f);

    // A collection nobody contributed to still converts, to an empty source list.
    CForceObject cEmpty(cHost.Model());
    cEmpty.GetTypeProperty()->SetAsInt(CForceObject::FORCE_GEOMETRY);
    cEmpty.GetMeshProperty()->SetAsInt(7);
    sModel.m_vCollectionMembers.clear();
    // An empty collection still returns true and switches the source to generators. The empty list
    // must not be mistaken for a failed conversion.
    EXPECT_TRUE(cEmpty.ReplaceCollectionIfNecessary());
    EXPECT_EQ(cEmpty.GetProperty("Mesh:Source")->GetAsInt(), 1);
    EXPECT_EQ(cEmpty.GetGeneratorList().Count(), 0u);
}

TEST(GeometryForceSources, OnlyASelectedGeneratorForceHighlightsItsSourcesInYellow)
{
    CHostScope cHost;
    SFakeModel& sModel = cHost.m_sModel;
    int aiGenerators[2] = {};
    auto* pFirst = reinterpret_cast<CGenerator*>(&aiGenerators[0]);
    auto* pSecond = reinterpret_cast<CGenerator*>(&aiGenerators[1]);
    sModel.m_mapGuids = {{pFirst, Guid(1)}, {pSecond, Guid(2)}};
    CForceObject cForce(cHost.Model());
    cForce.GetTypeProperty()->SetAsInt(CForceObject::FORCE_GEOMETRY);
    // The generators are given in reverse on purpose. The order to expect is read back from the
    // list below rather than assumed from this call.
    cForce.MaReplaceGenerators({pSecond, pFirst});
    struct SCase
    {
        bool m_bSelected;
        int m_nSource;
        bool m_bDrawn;
    };
    // Being selected with a mesh source, or having a generator source without being selected, is
    // not enough: drawing needs both.
    for (const SCase& sCase : {SCase{false, 1, false}, SCase{true, 0, false}, SCase{true, 1, true}})
    {
        // The fake model keeps adding to its record of drawings, so it is emptied for the size
        // check to concern this case alone.
        sModel.m_vHighlights.clear();
        cForce.GetProperty("Mesh:Source")->SetAsInt(sCase.m_nSource);
        cForce.Select(sCase.m_bSelected);
        cForce.MaHighlightGenerators(nullptr);
        ASSERT_EQ(sModel.m_vHighlights.size(), sCase.m_bDrawn ? 1u : 0u)
            << sCase.m_bSelected << sCase.m_nSource;
        if (!sCase.m_bDrawn)
            continue;
        const OrlVec4& c = sModel.m_vHighlights[0].first;
        EXPECT_TRUE(c.x == 1.0f && c.y == 1.0f && c.z == 0.5f && c.w == 1.0f);
        // The list's generators, in the list's own order.
        std::vector<CGenerator*> vList;
        cForce.GetGenerators(vList);
        EXPECT_EQ(vList.size(), 2u);
        EXPECT_EQ(sModel.m_vHighlights[0].second, vList);
    }
}

TEST(GeometryForceSources, TheOcclusionPassTakesTheFilledLevelsOfAnIncludedOrOccludingForce)
{
    CHostScope cHost;
    std::unique_ptr<CSkin> pFilled = MakeSquareSkin(1.0f);
    CTreeBuffer cFilled;
    cFilled.Add(pFilled.get(), 0, false);
    CTreeBuffer cEmpty;
    struct SCase
    {
        int m_nType;
        bool m_bInclude;
        bool m_bOccluder;
        bool m_bTaken;
    };
    // Either flag is enough for a geometry force, while the magnet is left out with both flags
    // set.
    const SCase asCases[] = {{CForceObject::FORCE_GEOMETRY, true, false, true},
                             {CForceObject::FORCE_GEOMETRY, false, true, true},
                             {CForceObject::FORCE_GEOMETRY, false, false, false},
                             {CForceObject::FORCE_MAGNET, true, true, false}};
    for (const SCase& sCase : asCases)
    {
        CForceObject cForce(cHost.Model());
        cForce.GetTypeProperty()->SetAsInt(sCase.m_nType);
        cForce.GetIncludeInModelProperty()->SetAsBool(sCase.m_bInclude);
        cForce.GetProperty("Mesh:Ambient occluder")->SetAsBool(sCase.m_bOccluder);
        cForce.GetMaterialProperty()->SetAsInt(3);
        cForce.SetTranslation(OrlVec3(1.0f, 2.0f, 3.0f));
        // Level 0 filled, level 1 with an empty buffer, level 2 without one.
        auto& vLevels = cForce.GetMeshLevels();
        // The levels are put in by hand and differ in their render buffers alone, so what is taken
        // shows how the buffers are judged.
        vLevels.clear();
        for (int i = 0; i < 3; ++i)
            vLevels.push_back(MakeSquareSkin(1.0f));
        vLevels[0]->SetRenderBuffer(&cFilled, nullptr);
        vLevels[1]->SetRenderBuffer(&cEmpty, nullptr);
        std::vector<CTreeBuffer*> vBuffers;
        std::vector<int> vMaterials;
        std::vector<bool> vTwoSided;
        std::vector<OrlMatrix4> vTransforms;
        cForce.CollectRenderBuffersForAO(vBuffers, vMaterials, vTwoSided, vTransforms);
        SCOPED_TRACE(sCase.m_nType * 100 + sCase.m_bInclude * 10 + sCase.m_bOccluder);
        if (!sCase.m_bTaken)
        {
            // A force that is passed over must leave all four lists alone, since they are read
            // side by side.
            EXPECT_TRUE(vBuffers.empty() && vMaterials.empty() && vTwoSided.empty() && vTransforms.empty());
            continue;
        }
        OrlMatrix4 matTransform;
        cForce.GetTransform(matTransform);
        // Just level 0 contributes. Entry i of the four lists describes the same buffer, so a
        // level that is skipped has to be missing from each of them.
        EXPECT_EQ(vBuffers, std::vector<CTreeBuffer*>{&cFilled});
        EXPECT_EQ(vMaterials, std::vector<int>{3});
        EXPECT_EQ(vTwoSided, std::vector<bool>{false});
        ASSERT_EQ(vTransforms.size(), 1u);
        EXPECT_TRUE(vTransforms[0] == matTransform);
        // Element 12 holds the x translation, 1 here, which shows that the transform compared
        // above is not simply the identity on both sides.
        EXPECT_EQ(vTransforms[0][12], 1.0f);
    }
}

// A flat grid of n x n unit cells in the plane z = 0, each cut along its diagonal.
SMeshInfo MakeGridMesh(unsigned int n)
{
    SMeshInfo sMesh;
    sMesh.m_vLods.resize(1);
    SMeshInfo::SLod& sLod = sMesh.m_vLods[0];
    // The vertices are stored row by row, n + 1 to a row, so the vertex at (x, y) has the index
    // y(n + 1) + x.
    for (unsigned int y = 0; y <= n; ++y)
        for (unsigned int x = 0; x <= n; ++x)
        {
            SMeshAssetVertex v;
            v.m_vecPosition = OrlVec3(static_cast<float>(x), static_cast<float>(y), 0.0f);
            v.m_vecNormal = OrlVec3(0.0f, 0.0f, 1.0f);
            sLod.m_vVertices.push_back(v);
        }
    for (unsigned int y = 0; y < n; ++y)
        for (unsigned int x = 0; x < n; ++x)
        {
            // a is the cell's lower corner and b the one above it. With n = 30, the cell at x = 2,
            // y = 1 has a = 33 and b = 64.
            const int a = static_cast<int>(y * (n + 1) + x);
            const int b = a + static_cast<int>(n) + 1;
            // The two triangles share the diagonal from a to b + 1 and both face +z. The one below
            // the diagonal comes first, so it has the lower number and is the answer expected for
            // a ray that meets both.
            sLod.m_vTriangles.insert(sLod.m_vTriangles.end(), {a, a + 1, b + 1, a, b + 1, b});
        }
    sLod.m_bValid = true;
    return sMesh;
}

// Whether two vectors are the same bits.
bool SameBits(const OrlVec3& a, const OrlVec3& b)
{
    // Stricter than comparing with ==: 0 and -0 count as different.
    return std::memcmp(&a, &b, sizeof(OrlVec3)) == 0;
}

// The hit a cast should give, found without Embree: every triangle of the mesh, its corners taken to world
// space by the transform, met in double precision (ExactHitInside); the nearest, the lower number of equals.
// The unit normal keeps the mesh's outside on a mirroring transform.
struct SExpectedForceHit
{
    // The other members mean something only when this is true.
    bool m_bHit = false;
    unsigned int m_uiTriangle = 0;
    // Measured in lengths of the ray's direction, which need not be a unit vector; the hit is the
    // origin plus the direction times this value.
    float m_fDistance = 0.0f;
    OrlVec3 m_vecNormal;
};
SExpectedForceHit NearestExactForceHit(const SMeshInfo& sMesh, const OrlMatrix4& matToWorld,
                                       const OrlVec3& vecOrigin, const OrlVec3& vecDirection)
{
    const SMeshInfo::SLod& sLod = sMesh.m_vLods[0];
    SExpectedForceHit sBest;
    for (unsigned int t = 0; t < sLod.m_vTriangles.size() / 3; ++t)
    {
        OrlVec3 aCorners[3];
        for (unsigned int k = 0; k < 3; ++k)
            aCorners[k] = matToWorld * sLod.m_vVertices[sLod.m_vTriangles[3 * t + k]].m_vecPosition;
        float fDistance, fU, fV;
        OrlVec3 vecNormal;
        // The distance is read only after ExactHitInside has said yes, because it is not set
        // before. A hit behind the origin is dropped, and so is one that is not strictly nearer
        // than the best: as triangles are tried in ascending order, the lower number of equals
        // stays.
        if (!ExactHitInside(aCorners[0], aCorners[1], aCorners[2], vecOrigin, vecDirection, fDistance, fU, fV,
                            vecNormal) ||
            !(fDistance >= 0.0f) || (sBest.m_bHit && !(fDistance < sBest.m_fDistance)))
            continue;
        sBest.m_bHit = true;
        sBest.m_uiTriangle = t;
        sBest.m_fDistance = fDistance;
        // A transform with a negative determinant reverses the winding of the world corners and
        // with it the computed normal; turning it round restores the mesh's outside. The mirrored
        // case below has scales -1.5, 1 and 0.75, a determinant of -1.125.
        sBest.m_vecNormal = Unit(matToWorld.Determinant() < 0.0f ? -vecNormal : vecNormal);
    }
    return sBest;
}

// A mesh force's ray answers the nearest triangle met in double precision from its world corners, the lower
// number of equals, to the bit: triangle, hit point and unit normal, through the force's own scene and a
// combined one alike, under the identity, a turned and stretched transform and a mirroring one. Embree
// reckons the hit in the mesh's space with its own reciprocals, whose last bits differ between processors,
// and chooses between the triangles of a diagonal by the order of its tests; rays straight down through the
// cells' diagonals meet two triangles at one distance.
TEST(GeometryForceScene, RaysAnswerTheNearestTriangleMetInDoublePrecisionToTheBit)
{
    CHostScope cHost;
    SMeshInfo sGrid = MakeGridMesh(30);
    cHost.m_sModel.m_pMesh = &sGrid;
    struct SCase
    {
        const char* m_pszName;
        OrlVec3 m_vecScale;
        OrlVec3 m_vecTranslation;
        OrlVec4 m_vecRotation;
    };
    const SCase asCases[] = {
        {"identity", OrlVec3(1.0f, 1.0f, 1.0f), OrlVec3(0.0f, 0.0f, 0.0f), OrlVec4(1.0f, 0.0f, 0.0f, 0.0f)},
        {"turned and stretched", OrlVec3(0.7f, 1.3f, 2.1f), OrlVec3(0.3f, -12.5f, 4.25f),
         OrlVec4(0.3f, -0.5f, 0.8f, 37.0f)},
        {"mirrored", OrlVec3(-1.5f, 1.0f, 0.75f), OrlVec3(-3.0f, 2.0f, 1.0f),
         OrlVec4(0.0f, 0.0f, 1.0f, 20.0f)},
    };
    for (const SCase& sCase : asCases)
    {
        SCOPED_TRACE(sCase.m_pszName);
        CForceObject cForce(cHost.Model());
        cForce.SetRotation(sCase.m_vecRotation);
        MakeMeshForce(cForce, sCase.m_vecScale, sCase.m_vecTranslation);
        ASSERT_TRUE(cForce.HasForceScene());
        // The expected hits are computed with the very matrix the force uses for its combined
        // scene. One put together separately could differ in its last bits, and with it every
        // result below.
        const OrlMatrix4 matToWorld = cForce.MaGetTransformForSuper();
        CForceObject::SObstruct sRecord;
        sRecord.m_vObstructingForces.push_back(&cForce);
        sRecord.BuildSuperScene();
        ASSERT_NE(sRecord.m_pSuperScene, nullptr);
        int nHits = 0;
        int nTies = 0;
        for (int i = 0; i < 3000; ++i)
        {
            SCOPED_TRACE(i);
            // The fractional parts of multiples of two irrational numbers fill the unit square
            // evenly and are the same on each run, with no random stream involved.
            const float fU = static_cast<float>(std::fmod(i * 0.6180339887, 1.0));
            const float fV = static_cast<float>(std::fmod(i * 0.4142135624, 1.0));
            // Every fourth ray runs straight down through a cell's diagonal (in the mesh's space); every
            // thirteenth passes beside the grid. None meets the grid's rim, where Embree's edge test and the
            // double reckoning's tolerance may part.
            const bool bStraight = i % 4 == 0;
            // Gives x from 1 to 29 on a grid that spans 0 to 30, which leaves a margin of one
            // cell.
            const float fX = 1.0f + 28.0f * fU;
            // A straight ray gets the fraction of fX as the fraction of its y, which puts it on
            // the cell's diagonal. For i = 4, fX is about 14.22 and the row is 19, so fY is about
            // 19.22.
            const float fY =
                bStraight ? std::floor(1.0f + 28.0f * fV) + (fX - std::floor(fX)) : 1.0f + 28.0f * fV;
            // Adding 45 puts x between 46 and 74, far past the grid's end at 30. The slanted rays
            // drift by at most 0.025 x 3 = 0.075 on the way down, so none comes back to the grid
            // or reaches its rim.
            const OrlVec3 vecMeshOrigin(i % 13 == 5 ? fX + 45.0f : fX, fY, 3.0f);
            const OrlVec3 vecMeshDirection(bStraight ? 0.0f : 0.05f * (fV - 0.5f),
                                           bStraight ? 0.0f : 0.05f * (fU - 0.5f), -1.0f);
            const OrlVec3 vecOrigin = matToWorld * vecMeshOrigin;
            // The direction goes through the transform without its translation and is not
            // normalized, so the distance along the ray is the same number in the mesh's space and
            // in the world, about 3.
            const OrlVec3 vecDirection = matToWorld.Block3() * vecMeshDirection;
            const SExpectedForceHit sExpected =
                NearestExactForceHit(sGrid, matToWorld, vecOrigin, vecDirection);
            // Null makes the cast use the force's own scene. Both must give the same bits, so a
            // caller may use either without changing the result.
            for (RTCSceneTy* pScene : {static_cast<RTCSceneTy*>(nullptr), sRecord.m_pSuperScene})
            {
                SCOPED_TRACE(pScene == nullptr ? "own scene" : "combined scene");
                OrlVec3 vecHit;
                OrlVec3 vecNormal;
                unsigned int uiTriangle = ~0u;
                const bool bHit = cForce.MaCastRay(pScene, vecOrigin, vecDirection, &vecHit, &vecNormal,
                                                   nullptr, nullptr, nullptr, nullptr, &uiTriangle, false);
                // Stops the test here, because the outputs compared below are meaningful only
                // after a hit.
                ASSERT_EQ(sExpected.m_bHit, bHit);
                if (!bHit)
                    continue;
                ++nHits;
                // Counts the straight rays that hit, those aimed at a diagonal shared by two
                // triangles.
                nTies += bStraight ? 1 : 0;
                EXPECT_EQ(sExpected.m_uiTriangle, uiTriangle);
                // The hit point is compared to the bit, so this sum has to stay in this form:
                // origin plus direction times the distance, in single precision.
                const OrlVec3 vecPoint = vecOrigin + vecDirection * sExpected.m_fDistance;
                EXPECT_TRUE(SameBits(vecPoint, vecHit))
                    << vecPoint.x << " " << vecPoint.y << " " << vecPoint.z;
                EXPECT_TRUE(SameBits(sExpected.m_vecNormal, vecNormal));
            }
        }
        // Hits, ties and misses were all there to be answered.
        EXPECT_GT(nHits, 4000);
        EXPECT_GT(nTies, 1000);
        EXPECT_LT(nHits, 5800);
        sRecord.EndSuperScene();
    }
}
} // namespace
