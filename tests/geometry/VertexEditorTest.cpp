// Vertex edits: binding to a rebuilt skin (kept, grown, reset), moves and rotations written into the
// skin in each vertex's base frame, deleted and custom vertices for the generators, and the document
// form with its checks of damaged blocks.
#include "geometry/CVertexEditor.h"

#include "geometry/CSkin.h"

#include "framework/OrlXMLInterface.h"
#include "tests/support/DomainAsserts.h"
#include "tests/support/TestSysApp.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace
{
// A strip of nVertices vertices along X (unit steps) with a triangle for every three in a row.
void MakeStrip(CSkin& cSkin, unsigned int nVertices)
{
    cSkin.SetNumVertices(nVertices);
    for (unsigned int i = 0; i < nVertices; ++i)
    {
        cSkin.GetVertices()[i].m_vecPosition =
            OrlVec3(static_cast<float>(i), static_cast<float>(i % 2), 0.0f);
    }
    const unsigned int nTriangles = nVertices >= 3 ? nVertices - 2 : 0;
    cSkin.SetNumIndices(3 * nTriangles);
    for (unsigned int t = 0; t < nTriangles; ++t)
    {
        for (unsigned int k = 0; k < 3; ++k)
        {
            cSkin.GetIndices()[3 * t + k] = t + k;
        }
    }
}

// An editor bound to a strip of n vertices, with a move on vertex 0 and an edited flag.
struct SBoundEditor
{
    explicit SBoundEditor(unsigned int n)
    {
        MakeStrip(m_cSkin, n);
        EXPECT_TRUE(m_cEditor.InitFromSkin(nullptr, &m_cSkin, 0, 0));
        m_cEditor.Moves()[0] = OrlVec3(0.0f, 0.0f, 2.0f);
        m_cEditor.SetEdited();
    }
    CSkin m_cSkin;
    CVertexEditor m_cEditor{0, 0};
};

std::string SaveEditor(const CVertexEditor& cEditor)
{
    OrlMasterXMLInterface cXml;
    cXml.NewData("Editor", "");
    EXPECT_TRUE(cEditor.Save(&cXml));
    return cXml.SaveDataToString();
}

void LoadEditor(const std::string& strDocument, CVertexEditor& cEditor)
{
    OrlMasterXMLInterface cXml;
    ASSERT_TRUE(cXml.LoadDataFromString(strDocument));
    cEditor.Load(&cXml, "node Leaf 3");
}

std::string Base64(const void* pData, size_t nBytes)
{
    std::string strText;
    OrlXMLInterface::Base64Encode(static_cast<const char*>(pData), static_cast<unsigned>(nBytes), strText);
    return strText;
}
} // namespace

// --- Binding ----------------------------------------------------------------------------------------------

TEST(VertexEditor, UnusableSkinsResetTheEditor)
{
    CSkin cNoIndices;
    cNoIndices.SetNumVertices(3);
    CSkin cNoVertices;
    cNoVertices.SetNumIndices(3);
    CSkin* apSkins[] = {nullptr, &cNoIndices, &cNoVertices};
    for (CSkin* pSkin : apSkins)
    {
        SBoundEditor sBound(5);
        EXPECT_FALSE(sBound.m_cEditor.InitFromSkin(nullptr, pSkin, 1, 2));
        EXPECT_FALSE(sBound.m_cEditor.IsEdited());
        EXPECT_EQ(sBound.m_cEditor.GetSkin(), nullptr);
        EXPECT_TRUE(sBound.m_cEditor.Moves().empty());
        EXPECT_EQ(sBound.m_cEditor.GetLastCount(), 0u);
        // Applying to an unbound editor touches nothing.
        sBound.m_cEditor.ApplyEditsToSkin();
        EXPECT_VEC3_NEAR(sBound.m_cSkin.GetVertices()[0].m_vecPosition, OrlVec3(0.0f, 0.0f, 0.0f), 0.0f);
    }
}

TEST(VertexEditor, RebindingWithTheSameCountKeepsEditsAndFollowsTheNewPositions)
{
    SBoundEditor sBound(5);
    sBound.m_cEditor.Vertices()[1].m_bSelected = true;
    sBound.m_cSkin.GetVertices()[0].m_vecPosition = OrlVec3(7.0f, 0.0f, 0.0f);

    EXPECT_FALSE(sBound.m_cEditor.InitFromSkin(nullptr, &sBound.m_cSkin, 0, 0));
    EXPECT_TRUE(sBound.m_cEditor.IsEdited());
    EXPECT_VEC3_NEAR(sBound.m_cEditor.Moves()[0], OrlVec3(0.0f, 0.0f, 2.0f), 0.0f);
    EXPECT_TRUE(sBound.m_cEditor.Vertices()[1].m_bSelected);
    EXPECT_VEC3_NEAR(sBound.m_cEditor.Vertices()[0].m_vecPosition, OrlVec3(7.0f, 0.0f, 0.0f), 0.0f);
}

TEST(VertexEditor, ChangedVertexCountsKeepOrLoseTheEdits)
{
    struct SCase
    {
        const char* m_szName;
        // Vertex count of the stored edits after a load (0: the editor was bound, not loaded).
        unsigned int m_uiLoadedMoves;
        unsigned int m_uiLoadedLastCount;
        unsigned int m_uiNewCount;
        bool m_bLost;
        bool m_bMoveKept;
        bool m_bNewSelected;
    };
    const SCase asCases[] = {
        // Bound to 5, rebuilt with 8: the count the editor last saw is not the skin's.
        {"other count", 0, 0, 8, true, false, false},
        {"fewer vertices", 0, 0, 3, true, false, false},
        // Loaded with 4 moves and a last count of 6, bound to a skin of 6: grown at its end.
        {"grown mesh", 4, 6, 6, false, true, true},
        // Loaded with 4 moves and a last count of 6, bound to a skin of 8: not grown from the last count.
        {"other count after a load", 4, 6, 8, true, false, false},
    };
    for (const SCase& sCase : asCases)
    {
        SCOPED_TRACE(sCase.m_szName);
        CVertexEditor cEditor(0, 0);
        CSkin cFirst;
        if (sCase.m_uiLoadedMoves == 0)
        {
            MakeStrip(cFirst, 5);
            cEditor.InitFromSkin(nullptr, &cFirst, 0, 0);
            cEditor.SetEdited();
        }
        else
        {
            std::vector<float> vMoves(3 * sCase.m_uiLoadedMoves, 0.0f);
            const std::string strDocument =
                "<Editor><NumEdits>" + std::to_string(sCase.m_uiLoadedMoves) + "</NumEdits><VertexMoves>" +
                Base64(vMoves.data(), vMoves.size() * sizeof(float)) + "</VertexMoves><m_uiLastCount>" +
                std::to_string(sCase.m_uiLoadedLastCount) + "</m_uiLastCount></Editor>";
            LoadEditor(strDocument, cEditor);
        }
        cEditor.Moves()[0] = OrlVec3(0.0f, 0.0f, 2.0f);
        cEditor.DeletedFlags().assign(cEditor.Moves().size(), 1);

        CSkin cSecond;
        MakeStrip(cSecond, sCase.m_uiNewCount);
        EXPECT_EQ(cEditor.InitFromSkin(nullptr, &cSecond, 0, 0), sCase.m_bLost);
        EXPECT_EQ(cEditor.IsEdited(), !sCase.m_bLost);
        ASSERT_EQ(cEditor.Moves().size(), sCase.m_uiNewCount);
        ASSERT_EQ(cEditor.Vertices().size(), sCase.m_uiNewCount);
        EXPECT_EQ(cEditor.GetLastCount(), sCase.m_uiNewCount);
        EXPECT_EQ(cEditor.Moves()[0].z, sCase.m_bMoveKept ? 2.0f : 0.0f);
        EXPECT_EQ(cEditor.IsDeleted(0), !sCase.m_bLost);
        const CVertexEditor::SVertex& sLast = cEditor.Vertices().back();
        EXPECT_EQ(sLast.m_bSelected, sCase.m_bNewSelected);
        EXPECT_EQ(sLast.m_fWeight, sCase.m_bNewSelected ? 1.0f : 0.0f);
        EXPECT_FALSE(cEditor.IsDeleted(sCase.m_uiNewCount - 1));
    }
}

TEST(VertexEditor, MeshScaleSamplesTenTriangles)
{
    // One right triangle of legs 2 and 3: area 3, sampled ten times.
    CSkin cTriangle;
    cTriangle.SetNumVertices(3);
    cTriangle.GetVertices()[1].m_vecPosition = OrlVec3(2.0f, 0.0f, 0.0f);
    cTriangle.GetVertices()[2].m_vecPosition = OrlVec3(0.0f, 3.0f, 0.0f);
    cTriangle.SetNumIndices(3);
    cTriangle.GetIndices()[1] = 1;
    cTriangle.GetIndices()[2] = 2;
    CVertexEditor cEditor(0, 0);
    cEditor.InitFromSkin(nullptr, &cTriangle, 0, 0);
    EXPECT_FLOAT_EQ(cEditor.GetMeshScale(), std::sqrt(3.0f));

    // Indices out of the vertex range are not measured, and two indices make no triangle.
    cTriangle.GetIndices()[2] = 99;
    CVertexEditor cBroken(0, 0);
    cBroken.InitFromSkin(nullptr, &cTriangle, 0, 0);
    EXPECT_FLOAT_EQ(cBroken.GetMeshScale(), 0.0f);
    cTriangle.SetNumIndices(2);
    CVertexEditor cShort(0, 0);
    cShort.InitFromSkin(nullptr, &cTriangle, 0, 0);
    EXPECT_FLOAT_EQ(cShort.GetMeshScale(), 1.0f);
}

// --- Applying the edits
// -------------------------------------------------------------------------------------

TEST(VertexEditor, MovesAndRotationsFollowEachVertexsBaseFrame)
{
    CSkin cSkin;
    MakeStrip(cSkin, 3);
    // Vertex 1 is turned 90 degrees about Z: its tangent is +Y and its binormal -X.
    CSkinVertex& sTurned = cSkin.GetVertices()[1];
    sTurned.m_vecTangent = OrlVec3(0.0f, 1.0f, 0.0f);
    sTurned.m_vecBinormal = OrlVec3(-1.0f, 0.0f, 0.0f);
    CVertexEditor cEditor(0, 0);
    cEditor.InitFromSkin(nullptr, &cSkin, 0, 0);
    for (OrlVec3& vecMove : cEditor.Moves())
    {
        vecMove = OrlVec3(1.0f, 0.0f, 0.0f);
    }
    // A quarter turn about the frame's X axis takes the normal to minus the frame's Y axis.
    cEditor.Rotations()[1] = OrlMatrix3::Rotation(OrlVec3(1.0f, 0.0f, 0.0f), 90.0f);

    cEditor.ApplyEditsToSkin();
    cEditor.ApplyRotateEditsToSkin();

    struct SCase
    {
        unsigned int m_uiVertex;
        OrlVec3 m_vecPosition;
        OrlVec3 m_vecNormal;
        OrlVec3 m_vecBinormal;
        OrlVec3 m_vecTangent;
    };
    const SCase asCases[] = {
        {0, OrlVec3(1.0f, 0.0f, 0.0f), OrlVec3(0.0f, 0.0f, 1.0f), OrlVec3(0.0f, 1.0f, 0.0f),
         OrlVec3(1.0f, 0.0f, 0.0f)},
        {1, OrlVec3(1.0f, 2.0f, 0.0f), OrlVec3(1.0f, 0.0f, 0.0f), OrlVec3(0.0f, 0.0f, 1.0f),
         OrlVec3(0.0f, 1.0f, 0.0f)},
        {2, OrlVec3(3.0f, 0.0f, 0.0f), OrlVec3(0.0f, 0.0f, 1.0f), OrlVec3(0.0f, 1.0f, 0.0f),
         OrlVec3(1.0f, 0.0f, 0.0f)},
    };
    for (const SCase& sCase : asCases)
    {
        SCOPED_TRACE(sCase.m_uiVertex);
        const CSkinVertex& sVertex = cSkin.GetVertices()[sCase.m_uiVertex];
        EXPECT_VEC3_NEAR(sVertex.m_vecPosition, sCase.m_vecPosition, 1e-6f);
        EXPECT_VEC3_NEAR(sVertex.m_vecNormal, sCase.m_vecNormal, 1e-6f);
        EXPECT_VEC3_NEAR(sVertex.m_vecBinormal, sCase.m_vecBinormal, 1e-6f);
        EXPECT_VEC3_NEAR(sVertex.m_vecTangent, sCase.m_vecTangent, 1e-6f);
    }
}

TEST(VertexEditor, BaseFramesAreOrthonormalisedAndOutsideIndicesGetTheIdentity)
{
    CSkin cSkin;
    MakeStrip(cSkin, 3);
    cSkin.GetVertices()[0].m_vecTangent = OrlVec3(2.0f, 0.0f, 0.0f);
    CVertexEditor cEditor(0, 0);
    cEditor.InitFromSkin(nullptr, &cSkin, 0, 0);
    EXPECT_MAT3_NEAR(cEditor.GetBaseTransformForVertex(0), OrlMatrix3(), 1e-6f);
    EXPECT_MAT3_NEAR(cEditor.GetBaseTransformForVertex(-1), OrlMatrix3(), 0.0f);
    EXPECT_MAT3_NEAR(cEditor.GetBaseTransformForVertex(3), OrlMatrix3(), 0.0f);
}

// --- Deleted and custom vertices
// -------------------------------------------------------------------------------

TEST(VertexEditor, CustomVerticesReachTheGeneratorsPointList)
{
    SBoundEditor sBound(4);
    CVertexEditor& cEditor = sBound.m_cEditor;
    // Custom vertex i is deleted through the flag at last count + i.
    cEditor.CustomVertices() = {OrlVec2(0.5f, 0.25f), OrlVec2(0.75f, 0.9f), OrlVec2(0.2f, 0.1f)};
    cEditor.DeletedFlags() = {0, 1, 2, 0, 0, 0, 1};

    struct SCase
    {
        const char* m_szName;
        std::vector<double> m_vStart;
        float m_fLimit;
        std::vector<double> m_vExpected;
    };
    const SCase asCases[] = {
        // 0 is kept and scaled, 1 is above the limit, 2 is deleted: a copy of the first point.
        {"limit 0.5", {3.0, 4.0}, 0.5f, {3.0, 4.0, 1.0, 0.25, 3.0, 4.0}},
        {"limit 1", {3.0, 4.0}, 1.0f, {3.0, 4.0, 1.0, 0.25, 1.5, static_cast<double>(0.9f), 3.0, 4.0}},
        // The copy is of the first point in the list at that moment: custom vertex 0.
        {"empty list", {}, 0.5f, {1.0, 0.25, 1.0, 0.25}},
    };
    for (const SCase& sCase : asCases)
    {
        SCOPED_TRACE(sCase.m_szName);
        std::vector<double> vPoints = sCase.m_vStart;
        cEditor.FilloutCustomVertices(vPoints, 2.0f, sCase.m_fLimit);
        EXPECT_EQ(vPoints, sCase.m_vExpected);
    }
    // A deleted custom vertex with no point before it adds nothing.
    cEditor.CustomVertices() = {OrlVec2(0.2f, 0.1f)};
    cEditor.DeletedFlags() = {0, 0, 0, 0, 1};
    std::vector<double> vEmpty;
    cEditor.FilloutCustomVertices(vEmpty, 2.0f, 0.5f);
    EXPECT_TRUE(vEmpty.empty());
    cEditor.DeletedFlags() = {0, 1, 2, 0};

    // Only a flag of exactly 1 deletes, and positions past the list are not deleted.
    EXPECT_TRUE(cEditor.IsDeleted(1));
    EXPECT_FALSE(cEditor.IsDeleted(2));
    EXPECT_FALSE(cEditor.IsDeleted(7));
}

// --- Document form
// ---------------------------------------------------------------------------------------------

TEST(VertexEditor, EditsSurviveADocumentRoundTrip)
{
    SBoundEditor sBound(4);
    CVertexEditor& cEditor = sBound.m_cEditor;
    cEditor.Moves()[3] = OrlVec3(-1.5f, 0.25f, 8.0f);
    cEditor.Rotations()[2] = OrlMatrix3::Rotation(OrlVec3(0.0f, 1.0f, 0.0f), 30.0f);
    cEditor.CustomVertices() = {OrlVec2(0.5f, 0.25f)};
    cEditor.DeletedFlags() = {0, 1, 0, 0};

    const std::string strDocument = SaveEditor(cEditor);
    CVertexEditor cLoaded(0, 0);
    EXPECT_FALSE(cLoaded.IsEdited());
    LoadEditor(strDocument, cLoaded);

    EXPECT_TRUE(cLoaded.IsEdited());
    ASSERT_EQ(cLoaded.Moves().size(), 4u);
    for (size_t i = 0; i < 4; ++i)
    {
        EXPECT_VEC3_NEAR(cLoaded.Moves()[i], cEditor.Moves()[i], 0.0f);
        EXPECT_MAT3_NEAR(cLoaded.Rotations()[i], cEditor.Rotations()[i], 0.0f);
    }
    ASSERT_EQ(cLoaded.CustomVertices().size(), 1u);
    EXPECT_EQ(cLoaded.CustomVertices()[0].x, 0.5f);
    EXPECT_EQ(cLoaded.CustomVertices()[0].y, 0.25f);
    EXPECT_EQ(cLoaded.DeletedFlags(), cEditor.DeletedFlags());
    EXPECT_EQ(cLoaded.GetLastCount(), 4u);
    EXPECT_EQ(cLoaded.Vertices().size(), 4u);
    // The next binding to a skin of the saved count keeps the edits.
    CSkin cSkin;
    MakeStrip(cSkin, 4);
    EXPECT_FALSE(cLoaded.InitFromSkin(nullptr, &cSkin, 0, 0));
    EXPECT_VEC3_NEAR(cLoaded.Moves()[3], OrlVec3(-1.5f, 0.25f, 8.0f), 0.0f);
}

TEST(VertexEditor, EmptyListsWriteOnlyTheLastCount)
{
    CVertexEditor cEditor(0, 0);
    const std::string strDocument = SaveEditor(cEditor);
    EXPECT_EQ(strDocument.find("NumEdits"), std::string::npos);
    EXPECT_EQ(strDocument.find("Deleted"), std::string::npos);
    EXPECT_NE(strDocument.find("<m_uiLastCount>0</m_uiLastCount>"), std::string::npos);
}

TEST(VertexEditor, DamagedBlocksLoadNothingForTheirKeyWithAWarning)
{
    const float afMoves[6] = {1.0f, 2.0f, 3.0f, 4.0f, 5.0f, 6.0f};
    const std::string strTwoMoves = Base64(afMoves, sizeof(afMoves));
    const std::string strOneMove = Base64(afMoves, 3 * sizeof(float));
    const std::uint8_t aucFlags[3] = {1, 0, 1};
    struct SCase
    {
        const char* m_szName;
        std::string m_strBody;
        const char* m_szKey;
        size_t m_uiMoves;
        size_t m_uiFlags;
    };
    const SCase asCases[] = {
        {"count above the data", "<NumEdits>3</NumEdits><VertexMoves>" + strTwoMoves + "</VertexMoves>",
         "\"VertexMoves\"", 0, 0},
        {"count below the data", "<NumEdits>1</NumEdits><VertexMoves>" + strTwoMoves + "</VertexMoves>",
         "\"VertexMoves\"", 0, 0},
        {"missing data", "<NumEdits>2</NumEdits>", "\"VertexMoves\"", 0, 0},
        {"not Base64",
         "<NumEdits>1</NumEdits><VertexMoves>" + strOneMove.substr(0, 12) + "!!!!</VertexMoves>",
         "\"VertexMoves\"", 0, 0},
        {"negative count", "<NumEdits>-4</NumEdits>", "\"NumEdits\"", 0, 0},
        {"count above the cap", "<NumEdits>99999999</NumEdits>", "\"NumEdits\"", 0, 0},
        // One damaged block leaves the others.
        {"damaged flags",
         "<NumEdits>2</NumEdits><VertexMoves>" + strTwoMoves +
             "</VertexMoves><NumDeleted>4</NumDeleted><Deleted>" + Base64(aucFlags, 3) + "</Deleted>",
         "\"Deleted\"", 2, 0},
    };
    for (const SCase& sCase : asCases)
    {
        SCOPED_TRACE(sCase.m_szName);
        dvtest::SysApp().Clear();
        CVertexEditor cEditor(0, 0);
        LoadEditor("<Editor>" + sCase.m_strBody + "</Editor>", cEditor);
        EXPECT_EQ(cEditor.Moves().size(), sCase.m_uiMoves);
        EXPECT_EQ(cEditor.Rotations().size(), sCase.m_uiMoves);
        EXPECT_EQ(cEditor.DeletedFlags().size(), sCase.m_uiFlags);
        ASSERT_EQ(dvtest::SysApp().Messages().size(), 1u);
        const std::string strMessage = dvtest::SysApp().Messages()[0];
        EXPECT_EQ(strMessage.rfind("<warning>", 0), 0u) << strMessage;
        EXPECT_NE(strMessage.find("node Leaf 3"), std::string::npos) << strMessage;
        EXPECT_NE(strMessage.find(sCase.m_szKey), std::string::npos) << strMessage;
    }
}

TEST(VertexEditor, RotationsOfAnotherCountThanTheMovesLoadAsIdentities)
{
    const float afMoves[6] = {1.0f, 2.0f, 3.0f, 4.0f, 5.0f, 6.0f};
    OrlMatrix3 matTurn = OrlMatrix3::Rotation(OrlVec3(0.0f, 0.0f, 1.0f), 45.0f);
    const std::string strDocument = "<Editor><NumEdits>2</NumEdits><VertexMoves>" +
                                    Base64(afMoves, sizeof(afMoves)) +
                                    "</VertexMoves><NumRotates>1</NumRotates><VertexRotates>" +
                                    Base64(matTurn.Data(), 9 * sizeof(float)) + "</VertexRotates></Editor>";
    dvtest::SysApp().Clear();
    CVertexEditor cEditor(0, 0);
    LoadEditor(strDocument, cEditor);
    ASSERT_EQ(cEditor.Rotations().size(), 2u);
    EXPECT_MAT3_NEAR(cEditor.Rotations()[0], OrlMatrix3(), 0.0f);
    EXPECT_MAT3_NEAR(cEditor.Rotations()[1], OrlMatrix3(), 0.0f);
    EXPECT_VEC3_NEAR(cEditor.Moves()[1], OrlVec3(4.0f, 5.0f, 6.0f), 0.0f);
    EXPECT_TRUE(dvtest::SysApp().Messages().empty());
}
