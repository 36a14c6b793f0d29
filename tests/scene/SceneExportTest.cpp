/*
 * Checks what an export takes from the scene: the shape data a collision object reports, the force
 * meshes gathered into a tree geometry, and the thread a collision pass runs on. The collision
 * object tests set properties and read them back through GetInfo. The force tests share a fixture
 * whose force starts out fit for export, then vary its conditions and count the chunks that
 * GatherExportData adds. The last test starts a pass on CCollisionThread and calls RunHere while
 * that pass is under way, so that the order of the two can be observed.
 */
#include "scene/CCollisionObject.h"
#include "scene/CCollisionThread.h"
#include "scene/CForceObject.h"

#include "framework/OrlProperty.h"
#include "geometry/CSkin.h"
#include "geometry/CTreeGeometry.h"
#include "tests/support/DomainAsserts.h"
#include "tests/support/scene/ExportPassFixture.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <string>
#include <thread>

namespace
{
TEST(CollisionObjectInfo, GivesTheCentresRadiusTypeAndUserData)
{
    struct SCase
    {
        const char* m_pName;
        int m_nType;
        OrlVec3 m_vecTranslation;
        // Axis-angle in degrees.
        OrlVec4 m_vecRotation;
        double m_dHeight;
        OrlVec3 m_vecSecond;
    };
    // The second centre of a sphere is left as the caller had it.
    const OrlVec3 vecUntouched(-7.0f, -7.0f, -7.0f);
    // A capsule's second centre is the translation plus the turned vector (0, 0, height). Turned
    // by 90 degrees about X, (0, 0, 2) becomes (0, -2, 0). A spin about Z leaves (0, 0, 4) alone,
    // so only the translation's 1 in Y is added. A height of 0 still puts the centres 0.1 apart.
    const SCase aCases[] = {
        {"sphere", 0, {1.0f, 2.0f, 3.0f}, {1.0f, 0.0f, 0.0f, 45.0f}, 10.0, vecUntouched},
        {"capsule along Z", 1, {1.0f, 2.0f, 3.0f}, {0.0f, 0.0f, 1.0f, 0.0f}, 10.0, {1.0f, 2.0f, 13.0f}},
        {"capsule turned about X",
         1,
         {0.0f, 0.0f, 0.0f},
         {1.0f, 0.0f, 0.0f, 90.0f},
         2.0,
         {0.0f, -2.0f, 0.0f}},
        {"capsule spun about its own axis",
         1,
         {0.0f, 1.0f, 0.0f},
         {0.0f, 0.0f, 1.0f, 60.0f},
         4.0,
         {0.0f, 1.0f, 4.0f}},
        {"capsule too short", 1, {0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 1.0f, 0.0f}, 0.0, {0.0f, 0.0f, 0.1f}},
    };
    for (const SCase& sCase : aCases)
    {
        SCOPED_TRACE(sCase.m_pName);
        CCollisionObject cObject;
        cObject.GetTypeProperty()->SetAsInt(sCase.m_nType);
        cObject.GetRadiusProperty()->SetAsDouble(1.5);
        cObject.GetHeightProperty()->SetAsDouble(sCase.m_dHeight);
        cObject.GetUserDataProperty()->SetAsString("branch 4");
        cObject.SetTranslation(sCase.m_vecTranslation);
        cObject.SetRotation(sCase.m_vecRotation);

        OrlVec3 vecPosition;
        float fRadius = 0.0f;
        bool bCapsule = false;
        // Preset to the marker value, so that a write to a sphere's second centre would show.
        OrlVec3 vecSecond = vecUntouched;
        std::string strUserData;
        cObject.GetInfo(vecPosition, fRadius, bCapsule, vecSecond, strUserData);
        EXPECT_VEC3_NEAR(vecPosition, sCase.m_vecTranslation, 1e-5f);
        EXPECT_VEC3_NEAR(vecSecond, sCase.m_vecSecond, 1e-5f);
        EXPECT_FLOAT_EQ(fRadius, 1.5f);
        EXPECT_EQ(bCapsule, sCase.m_nType == 1);
        EXPECT_EQ(strUserData, "branch 4");
    }
}

TEST(CollisionObjectInfo, NewObjectIsASphereOfRadiusFiveAtTheOrigin)
{
    CCollisionObject cObject;
    // The checked outputs start with values other than the expected ones, so an output that
    // GetInfo leaves alone fails the test.
    OrlVec3 vecPosition(9.0f, 9.0f, 9.0f);
    float fRadius = 0.0f;
    bool bCapsule = true;
    OrlVec3 vecSecond;
    std::string strUserData = "old";
    cObject.GetInfo(vecPosition, fRadius, bCapsule, vecSecond, strUserData);
    EXPECT_VEC3_NEAR(vecPosition, OrlVec3(0.0f, 0.0f, 0.0f), 0.0f);
    EXPECT_FLOAT_EQ(fRadius, 5.0f);
    EXPECT_FALSE(bCapsule);
    EXPECT_TRUE(strUserData.empty());
    EXPECT_FLOAT_EQ(cObject.GetHeight(), 10.0f);
}

// A Geometry force included in the model, with material 3 and a one-triangle skin on each of two levels.
class ForceExport : public ::testing::Test
{
protected:
    ForceExport()
    {
        m_cForce.GetTypeProperty()->SetAsInt(CForceObject::FORCE_GEOMETRY);
        m_cForce.GetIncludeInModelProperty()->SetAsBool(true);
        m_cForce.GetMaterialProperty()->SetAsInt(3);
        for (int i = 0; i < 2; ++i)
        {
            m_cForce.GetMeshLevels().push_back(std::make_unique<CSkin>());
            m_cForce.GetMeshLevels().back()->SetNumIndices(3);
        }
    }

    CForceObject m_cForce;
};

TEST_F(ForceExport, HandsTheMeshOfTheGatheredLevelOnlyWhenItBelongsToTheModel)
{
    struct SCase
    {
        const char* m_pName;
        int m_nType;
        bool m_bIncluded;
        bool m_bHidden;
        int m_nMaterial;
        int m_nLod;
        bool m_bOnlySelected;
        bool m_bSelected;
        // Applies to level 0 only; level 1 keeps the 3 indices from the fixture.
        unsigned int m_uiIndices;
        bool m_bAdded;
    };
    // The first row meets every condition, and each rejected row breaks one of them. The force has
    // two levels, so 2 is one past the end and -1 lies before the start. Two indices are one short
    // of a triangle.
    const SCase aCases[] = {
        {"included geometry force", CForceObject::FORCE_GEOMETRY, true, false, 3, 0, false, false, 3, true},
        {"second level", CForceObject::FORCE_GEOMETRY, true, false, 3, 1, false, false, 3, true},
        {"selected force of a selection export", CForceObject::FORCE_GEOMETRY, true, false, 3, 0, true, true,
         3, true},
        {"unselected force of a selection export", CForceObject::FORCE_GEOMETRY, true, false, 3, 0, true,
         false, 3, false},
        {"direction force", CForceObject::FORCE_DIRECTION, true, false, 3, 0, false, false, 3, false},
        {"not included", CForceObject::FORCE_GEOMETRY, false, false, 3, 0, false, false, 3, false},
        {"hidden", CForceObject::FORCE_GEOMETRY, true, true, 3, 0, false, false, 3, false},
        {"no material", CForceObject::FORCE_GEOMETRY, true, false, 0, 0, false, false, 3, false},
        {"level beyond the mesh", CForceObject::FORCE_GEOMETRY, true, false, 3, 2, false, false, 3, false},
        {"negative level", CForceObject::FORCE_GEOMETRY, true, false, 3, -1, false, false, 3, false},
        {"level without a triangle", CForceObject::FORCE_GEOMETRY, true, false, 3, 0, false, false, 2, false},
    };
    for (const SCase& sCase : aCases)
    {
        SCOPED_TRACE(sCase.m_pName);
        // One force serves all the rows, so each row writes every setting it depends on and
        // nothing carries over from the row before.
        m_cForce.GetTypeProperty()->SetAsInt(sCase.m_nType);
        m_cForce.GetIncludeInModelProperty()->SetAsBool(sCase.m_bIncluded);
        m_cForce.Hide(sCase.m_bHidden);
        m_cForce.GetMaterialProperty()->SetAsInt(sCase.m_nMaterial);
        m_cForce.Select(sCase.m_bSelected);
        m_cForce.GetMeshLevels()[0]->SetNumIndices(sCase.m_uiIndices);
        // The levels are set by hand: no build from a mesh asset replaces them.
        m_cForce.InvokeCalculate();
        // Cleared last, after the property changes and the calculation, so that GatherExportData
        // finds it false whatever they did to it. A set flag would replace both levels with the
        // result of a rebuild.
        m_cForce.SetMeshDisplayListStale(false);

        // A new geometry for each row keeps the chunk count to that row alone. The options have to
        // be set before the gathering that reads them.
        CTreeGeometry cGeometry;
        cGeometry.m_sOptions.GroupingOnlySelected = sCase.m_bOnlySelected;
        cGeometry.m_sOptions.GatherLod = sCase.m_nLod;
        m_cForce.GatherExportData(cGeometry);
        // An assertion rather than an expectation, because front() below must not be called on an
        // empty list.
        ASSERT_EQ(cGeometry.GetChunks().size(), sCase.m_bAdded ? 1u : 0u);
        if (sCase.m_bAdded)
        {
            const STreeGeometryChunk& sChunk = cGeometry.GetChunks().front();
            EXPECT_EQ(sChunk.m_pObject, &m_cForce);
            EXPECT_EQ(sChunk.m_pGenerator, nullptr);
            EXPECT_EQ(sChunk.m_eGeometryType, 6);
            EXPECT_EQ(sChunk.m_nMaterial, 3);
            EXPECT_EQ(sChunk.m_nLod, sCase.m_nLod);
            // The chunk refers to the force's own skin, not to a copy, so the level has to stay
            // alive as long as the chunk is used. The cast is reached only for accepted rows,
            // whose level is 0 or 1.
            EXPECT_EQ(sChunk.m_pSkin, m_cForce.GetMeshLevels()[static_cast<std::size_t>(sCase.m_nLod)].get());
        }
    }
}

// The rebuild takes the levels from the mesh asset: the force has none, so nothing of the levels it held
// before is exported.
TEST_F(ForceExport, AStaleMeshIsRebuiltWhenItIsExported)
{
    CTreeGeometry cGeometry;
    m_cForce.GetIncludeInModelProperty()->SetAsBool(false);
    m_cForce.SetMeshDisplayListStale(true);
    // A force outside the model is turned away before any rebuild, which is why the flag is still
    // set afterwards.
    m_cForce.GatherExportData(cGeometry);
    EXPECT_TRUE(m_cForce.IsMeshDisplayListStale());

    m_cForce.GetIncludeInModelProperty()->SetAsBool(true);
    // The rebuild leaves one level without indices in place of the two from the fixture, and a
    // level without a triangle adds no chunk. The geometry is shared by both calls, so the count
    // of 0 covers the first one too.
    m_cForce.GatherExportData(cGeometry);
    EXPECT_FALSE(m_cForce.IsMeshDisplayListStale());
    EXPECT_EQ(cGeometry.GetChunks().size(), 0u);
    ASSERT_EQ(m_cForce.GetMeshLevels().size(), 1u);
    EXPECT_EQ(m_cForce.GetMeshLevels()[0]->GetNumIndices(), 0u);
}

// Exports run the collision pass themselves: after a started pass has ended, on the exporting thread.
TEST(CollisionPassForExport, RunsOnTheCallingThreadAfterARunningPass)
{
    CCollisionThread cThread;
    dvtest::SFinitePass sFirst;
    // The lambda refers to sFirst, which has to live until the pass ends; RunHere below waits for
    // that.
    ASSERT_TRUE(cThread.Start([&] { sFirst(); }));
    sFirst.WaitUntilStarted();

    bool bFirstDoneBefore = false;
    std::thread::id idPass;
    cThread.RunHere(
        [&]
        {
            // Read inside the second pass, because after RunHere returns both passes are over and
            // the flag would say nothing about their order.
            bFirstDoneBefore = sFirst.m_bFinished.load();
            idPass = std::this_thread::get_id();
        });
    EXPECT_TRUE(bFirstDoneBefore);
    // RunHere has run the function on this thread by the time it returns, so the plain locals it
    // writes need no lock.
    EXPECT_EQ(idPass, std::this_thread::get_id());
    EXPECT_FALSE(cThread.IsRunning());

    // Nothing to run: nothing happens.
    cThread.RunHere(std::function<void()>());
    EXPECT_FALSE(cThread.IsRunning());
}
} // namespace
