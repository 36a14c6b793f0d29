/*
 * Checks what CForceObject::UpdateStats adds to running totals: a triangle count and a bounding
 * box for all forces, and a second pair for the selected ones. A test gives a force two mesh
 * levels by hand, sets its properties, runs InvokeCalculate, clears the stale flag and then asks
 * for one level. The counts start from nonzero values, so a result that overwrites instead of
 * adding is noticed. Between them the tests cover type, inclusion, visibility and level, a missing
 * or empty mesh, and the world placement of the extents.
 */
#include "scene/CForceObject.h"

#include "framework/OrlPrimitives.h"
#include "framework/OrlProperty.h"
#include "geometry/CSkin.h"
#include "tests/support/DomainAsserts.h"

#include <gtest/gtest.h>

#include <memory>

namespace
{
// A unit triangle mesh per level; level 1 holds two triangles.
void GiveMesh(CForceObject& cForce)
{
    const OrlVec3 avecCorners[3] = {OrlVec3(0.0f, 0.0f, 0.0f), OrlVec3(1.0f, 0.0f, 0.0f),
                                    OrlVec3(0.0f, 1.0f, 2.0f)};
    for (unsigned int uiLevel = 0; uiLevel < 2; ++uiLevel)
    {
        auto pSkin = std::make_unique<CSkin>();
        pSkin->SetNumVertices(3);
        for (unsigned int i = 0; i < 3; ++i)
        {
            pSkin->GetVertices()[i].m_vecPosition = avecCorners[i];
        }
        // Both levels have the same three corners, so the index count, 3 against 6, is what tells
        // from the result which level was read.
        pSkin->SetNumIndices(3 * (uiLevel + 1));
        cForce.GetMeshLevels().push_back(std::move(pSkin));
    }
}

// A shown Geometry force included in the model, with the mesh above.
void MakeCounted(CForceObject& cForce)
{
    GiveMesh(cForce);
    cForce.GetTypeProperty()->SetAsInt(CForceObject::FORCE_GEOMETRY);
    cForce.GetIncludeInModelProperty()->SetAsBool(true);
}

struct SRecords
{
    // The two counts start at different values, 5 and 7, so adding to the wrong record fails a
    // check as surely as not adding at all.
    unsigned int m_uiAll = 5;
    OrlBox3 m_cAll;
    unsigned int m_uiSelected = 7;
    OrlBox3 m_cSelected;
};

TEST(ForceStats, OnlyAShownGeometryForceIncludedInTheModelCounts)
{
    struct SCase
    {
        const char* m_szName;
        int m_nType;
        bool m_bIncluded;
        bool m_bHidden;
        int m_nLod;
        // Triangles expected on top of the 5 already there; with 0 the box must stay invalid too.
        unsigned int m_uiAdded;
    };
    const SCase aCases[] = {
        {"level 0", CForceObject::FORCE_GEOMETRY, true, false, 0, 1},
        {"level 1", CForceObject::FORCE_GEOMETRY, true, false, 1, 2},
        {"past the levels", CForceObject::FORCE_GEOMETRY, true, false, 2, 0},
        {"negative level", CForceObject::FORCE_GEOMETRY, true, false, -1, 0},
        {"not included", CForceObject::FORCE_GEOMETRY, false, false, 0, 0},
        {"hidden", CForceObject::FORCE_GEOMETRY, true, true, 0, 0},
        {"direction force", CForceObject::FORCE_DIRECTION, true, false, 0, 0},
    };
    for (const SCase& sCase : aCases)
    {
        SCOPED_TRACE(sCase.m_szName);
        CForceObject cForce;
        GiveMesh(cForce);
        cForce.GetTypeProperty()->SetAsInt(sCase.m_nType);
        cForce.GetIncludeInModelProperty()->SetAsBool(sCase.m_bIncluded);
        cForce.Hide(sCase.m_bHidden);
        SRecords sRecords;
        // The levels are set by hand: no build from a mesh asset replaces them.
        cForce.InvokeCalculate();
        cForce.SetMeshDisplayListStale(false);
        cForce.UpdateStats(sCase.m_nLod, sRecords.m_uiAll, sRecords.m_cAll, sRecords.m_uiSelected,
                           sRecords.m_cSelected);
        EXPECT_EQ(sRecords.m_uiAll, 5u + sCase.m_uiAdded);
        EXPECT_EQ(sRecords.m_cAll.IsValid(), sCase.m_uiAdded > 0);
        EXPECT_EQ(sRecords.m_uiSelected, 7u);
        EXPECT_FALSE(sRecords.m_cSelected.IsValid());
    }
}

// Two reasons to count nothing follow each other on one force and one set of records: first
// inclusion is left at its initial value, then the force is included but its level is gone.
TEST(ForceStats, ANewForceIsNotIncludedAndAMissingLevelCountsNothing)
{
    CForceObject cForce;
    GiveMesh(cForce);
    cForce.GetTypeProperty()->SetAsInt(CForceObject::FORCE_GEOMETRY);
    SRecords sRecords;
    // The levels are set by hand: no build from a mesh asset replaces them.
    cForce.InvokeCalculate();
    cForce.SetMeshDisplayListStale(false);
    cForce.UpdateStats(0, sRecords.m_uiAll, sRecords.m_cAll, sRecords.m_uiSelected, sRecords.m_cSelected);
    EXPECT_EQ(sRecords.m_uiAll, 5u);

    cForce.GetIncludeInModelProperty()->SetAsBool(true);
    // The slot stays in the list and holds null, so a check of the level number against the list's
    // size would still let it through.
    cForce.GetMeshLevels()[0].reset();
    // The levels are set by hand: no build from a mesh asset replaces them.
    cForce.InvokeCalculate();
    cForce.SetMeshDisplayListStale(false);
    cForce.UpdateStats(0, sRecords.m_uiAll, sRecords.m_cAll, sRecords.m_uiSelected, sRecords.m_cSelected);
    EXPECT_EQ(sRecords.m_uiAll, 5u);
    EXPECT_FALSE(sRecords.m_cAll.IsValid());
}

TEST(ForceStats, ASelectedForceCountsTwiceWithItsMeshWhereItStands)
{
    CForceObject cForce;
    MakeCounted(cForce);
    cForce.AddTransformProperties(true, true, true);
    // The corners span (0, 0, 0) to (1, 1, 2), so the moved mesh spans (10, 0, -1) to (11, 1, 1).
    cForce.SetTranslation(OrlVec3(10.0f, 0.0f, -1.0f));
    cForce.Select(true);
    SRecords sRecords;
    // This box is valid from the start and must grow: in x, 0 to 0.5 joined with 10 to 11 gives 0
    // to 11. The selected box starts invalid and so becomes the mesh's box alone.
    sRecords.m_cAll = OrlBox3(OrlVec3(0.0f, 0.0f, 0.0f), OrlVec3(0.5f, 0.5f, 0.5f));
    // The levels are set by hand: no build from a mesh asset replaces them.
    cForce.InvokeCalculate();
    cForce.SetMeshDisplayListStale(false);
    cForce.UpdateStats(1, sRecords.m_uiAll, sRecords.m_cAll, sRecords.m_uiSelected, sRecords.m_cSelected);
    // Level 1 has two triangles, and a selected force adds them to both records: 5 + 2 and 7 + 2.
    EXPECT_EQ(sRecords.m_uiAll, 7u);
    EXPECT_EQ(sRecords.m_uiSelected, 9u);
    EXPECT_VEC3_NEAR(sRecords.m_cAll.m_vecMin, OrlVec3(0.0f, 0.0f, -1.0f), 1e-6f);
    EXPECT_VEC3_NEAR(sRecords.m_cAll.m_vecMax, OrlVec3(11.0f, 1.0f, 1.0f), 1e-6f);
    EXPECT_VEC3_NEAR(sRecords.m_cSelected.m_vecMin, OrlVec3(10.0f, 0.0f, -1.0f), 1e-6f);
    EXPECT_VEC3_NEAR(sRecords.m_cSelected.m_vecMax, OrlVec3(11.0f, 1.0f, 1.0f), 1e-6f);
}

TEST(ForceStats, AMeshWithoutTrianglesLeavesTheExtentsAlone)
{
    CForceObject cForce;
    MakeCounted(cForce);
    // The three vertices remain, so extents gathered from vertices without regard to the index
    // count would wrongly make the box valid.
    cForce.GetMeshLevels()[0]->SetNumIndices(0);
    SRecords sRecords;
    // The levels are set by hand: no build from a mesh asset replaces them.
    cForce.InvokeCalculate();
    cForce.SetMeshDisplayListStale(false);
    cForce.UpdateStats(0, sRecords.m_uiAll, sRecords.m_cAll, sRecords.m_uiSelected, sRecords.m_cSelected);
    EXPECT_EQ(sRecords.m_uiAll, 5u);
    EXPECT_FALSE(sRecords.m_cAll.IsValid());
}
} // namespace
