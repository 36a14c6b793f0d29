// The vertex editor's interactive half: picking a corner of a triangle (and refusing picks outside the
// skin), soft selection with its falloff curves and the grid that finds the neighbours, the selection
// texts, deleting, the drag's live values and their capture, and placing the edit target.
#include "geometry/CVertexEditor.h"

#include "geometry/CSkin.h"

#include "framework/OrlXMLInterface.h"
#include "tests/support/DomainAsserts.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

namespace
{
// A flat grid of nSide x nSide vertices one unit apart in the XY plane, two triangles per cell. Vertex
// (x, y) is number y * nSide + x.
void MakeGrid(CSkin& cSkin, unsigned int nSide)
{
    cSkin.SetNumVertices(nSide * nSide);
    for (unsigned int y = 0; y < nSide; ++y)
    {
        for (unsigned int x = 0; x < nSide; ++x)
        {
            cSkin.GetVertices()[y * nSide + x].m_vecPosition =
                OrlVec3(static_cast<float>(x), static_cast<float>(y), 0.0f);
        }
    }
    const unsigned int nCells = (nSide - 1) * (nSide - 1);
    cSkin.SetNumIndices(6 * nCells);
    unsigned int* pIndex = cSkin.GetIndices();
    for (unsigned int y = 0; y + 1 < nSide; ++y)
    {
        for (unsigned int x = 0; x + 1 < nSide; ++x)
        {
            const unsigned int a = y * nSide + x;
            for (unsigned int uiCorner : {a, a + 1, a + nSide + 1, a, a + nSide + 1, a + nSide})
            {
                *pIndex++ = uiCorner;
            }
        }
    }
}

// An editor bound to a 5 x 5 grid (no node: the falloff distance is the radius itself).
struct SGridEditor
{
    explicit SGridEditor(unsigned int nSide = 5)
    {
        MakeGrid(m_cSkin, nSide);
        m_cEditor.InitFromSkin(nullptr, &m_cSkin, 0, 0);
        m_cEditor.SetSoftSelection(true);
    }
    void Select(std::initializer_list<unsigned int> ilVertices)
    {
        for (unsigned int i : ilVertices)
        {
            m_cEditor.Vertices()[i].m_bSelected = true;
        }
    }
    float Weight(unsigned int i) const { return m_cEditor.Vertices()[i].m_fWeight; }
    CSkin m_cSkin;
    CVertexEditor m_cEditor{0, 0};
};

// A stand-in for the edit helper: it records what the editor gives it, and (like the helper, whose
// pose change is reported back) hands each pose to the editor's Transform.
class CRecordingTarget : public CVertexEditTarget
{
public:
    void SetEditPose(const OrlVec3& vecTranslation, const OrlVec4& vecAxisAngle) override
    {
        m_vecTranslation = vecTranslation;
        m_vecRotation = vecAxisAngle;
        if (m_pEditor != nullptr)
        {
            m_bTransformTaken =
                m_pEditor->Transform(OrlVec3(9.0f, 9.0f, 9.0f), OrlVec4(0.0f, 0.0f, 1.0f, 30.0f));
        }
    }
    void SetVertexEditor(CVertexEditor* pEditor) override { m_pEditor = pEditor; }
    void StartManipulating() override { ++m_nStarts; }

    OrlVec3 m_vecTranslation{0.0f, 0.0f, 0.0f};
    OrlVec4 m_vecRotation{0.0f, 0.0f, 0.0f, 0.0f};
    CVertexEditor* m_pEditor = nullptr;
    bool m_bTransformTaken = false;
    int m_nStarts = 0;
};

// The positions and frames of a skin, compared as a whole.
std::vector<CSkinVertex> VerticesOf(const CSkin& cSkin)
{
    return std::vector<CSkinVertex>(cSkin.GetVertices(), cSkin.GetVertices() + cSkin.GetNumVertices());
}

void ExpectSameSurface(const std::vector<CSkinVertex>& vA, const std::vector<CSkinVertex>& vB,
                       float fTolerance)
{
    ASSERT_EQ(vA.size(), vB.size());
    for (size_t i = 0; i < vA.size(); ++i)
    {
        SCOPED_TRACE(i);
        EXPECT_VEC3_NEAR(vA[i].m_vecPosition, vB[i].m_vecPosition, fTolerance);
        EXPECT_VEC3_NEAR(vA[i].m_vecNormal, vB[i].m_vecNormal, fTolerance);
        EXPECT_VEC3_NEAR(vA[i].m_vecBinormal, vB[i].m_vecBinormal, fTolerance);
        EXPECT_VEC3_NEAR(vA[i].m_vecTangent, vB[i].m_vecTangent, fTolerance);
    }
}
} // namespace

// --- Picking ----------------------------------------------------------------------------------------------

TEST(VertexEditorPick, TheFirstCornerCloserThanTheDistanceIsSelected)
{
    SGridEditor sGrid;
    // Triangle 0 is (0, 1, 6): a point near (1, 0) picks vertex 1; a point between them picks nothing.
    EXPECT_FALSE(sGrid.m_cEditor.CloseEnoughToVertex(OrlVec3(0.5f, 0.0f, 0.0f), 0, 0.3f));
    EXPECT_TRUE(sGrid.m_cEditor.CloseEnoughToVertex(OrlVec3(0.9f, 0.0f, 0.0f), 0, 0.3f));
    EXPECT_FALSE(sGrid.m_cEditor.PickCloseEnoughVertex(OrlVec3(0.5f, 0.0f, 0.0f), 0, 0.3f, 0.0f,
                                                       CVertexEditor::FALLOFF_LINEAR));
    EXPECT_EQ(sGrid.m_cEditor.GetTitle(), "No vertex selected");
    ASSERT_TRUE(sGrid.m_cEditor.PickCloseEnoughVertex(OrlVec3(0.9f, 0.0f, 0.0f), 0, 0.3f, 0.0f,
                                                      CVertexEditor::FALLOFF_LINEAR));
    EXPECT_TRUE(sGrid.m_cEditor.Vertices()[1].m_bSelected);
    EXPECT_EQ(sGrid.m_cEditor.GetSelectedCount(), 1u);
    EXPECT_EQ(sGrid.m_cEditor.GetTitle(), "Vertex 1");
    EXPECT_EQ(sGrid.m_cEditor.GetValues().rfind("position: 1, 0, 0\nuv: 0, 0\nnormal: 0, 0, 1\n", 0), 0u);
    // A distance exactly at the corner does not pick it.
    EXPECT_FALSE(sGrid.m_cEditor.CloseEnoughToVertex(OrlVec3(1.5f, 0.0f, 0.0f), 0, 0.5f));
}

TEST(VertexEditorPick, PicksOutsideTheSkinsListsSelectNothing)
{
    SGridEditor sGrid;
    const unsigned int uiIndices = sGrid.m_cSkin.GetNumIndices();
    // A corner index past the vertices, as a stale skin would hold.
    sGrid.m_cSkin.GetIndices()[4] = 1000;
    const OrlVec3 vecNear(1.0f, 0.0f, 0.0f);
    for (unsigned int uiFirst : {uiIndices - 2, uiIndices - 1, uiIndices, 4294967292u, 4294967295u, 3u})
    {
        SCOPED_TRACE(uiFirst);
        EXPECT_FALSE(sGrid.m_cEditor.CloseEnoughToVertex(vecNear, uiFirst, 100.0f));
        EXPECT_FALSE(sGrid.m_cEditor.PickCloseEnoughVertex(vecNear, uiFirst, 100.0f, 0.0f,
                                                           CVertexEditor::FALLOFF_LINEAR));
    }
    EXPECT_EQ(sGrid.m_cEditor.GetSelectedCount(), 0u);
    // Unbound, nothing is picked and nothing is read.
    CVertexEditor cUnbound(0, 0);
    EXPECT_FALSE(cUnbound.PickCloseEnoughVertex(vecNear, 0, 100.0f, 1.0f, CVertexEditor::FALLOFF_LINEAR));
    EXPECT_FALSE(cUnbound.CloseEnoughToVertex(vecNear, 0, 100.0f));
}

// --- Soft selection ---------------------------------------------------------------------------------------

TEST(VertexEditorSoftSelection, EachFalloffShapesTheWeightAndTheRadiusItselfGetsNone)
{
    struct SCase
    {
        CVertexEditor::EFalloff m_eFalloff;
        float m_fAtHalf; // the weight one unit from the selection with a radius of 2
    };
    const SCase asCases[] = {
        {CVertexEditor::FALLOFF_S_CURVE, 0.5f},  {CVertexEditor::FALLOFF_LINEAR, 0.5f},
        {CVertexEditor::FALLOFF_SHARP, 0.25f},   {CVertexEditor::FALLOFF_ROUND, std::sin(0.5f * 1.5707964f)},
        {CVertexEditor::FALLOFF_CONSTANT, 1.0f}, {static_cast<CVertexEditor::EFalloff>(9), 0.5f},
    };
    for (const SCase& sCase : asCases)
    {
        SCOPED_TRACE(static_cast<int>(sCase.m_eFalloff));
        SGridEditor sGrid;
        sGrid.Select({12});
        sGrid.m_cEditor.UpdateSoftSelection(2.0f, sCase.m_eFalloff);
        EXPECT_EQ(sGrid.Weight(12), 1.0f);
        EXPECT_NEAR(sGrid.Weight(13), sCase.m_fAtHalf, 1e-6f);
        // (2, 0) lies exactly 2 from (2, 2): no weight, not even with "Constant".
        EXPECT_EQ(sGrid.Weight(2), 0.0f);
        EXPECT_EQ(sGrid.Weight(0), 0.0f);
        EXPECT_VEC3_NEAR(sGrid.m_cEditor.WireColours()[12], OrlVec3(1.0f, 1.0f, 0.0f), 0.0f);
        EXPECT_VEC3_NEAR(sGrid.m_cEditor.WireColours()[2], OrlVec3(0.2f, 0.1f, 0.0f), 0.0f);
        const float w = sGrid.Weight(13);
        EXPECT_VEC3_NEAR(sGrid.m_cEditor.WireColours()[13], OrlVec3(0.2f + 0.247f * w, 0.1f + 0.633f * w, w),
                         1e-6f);
    }
}

TEST(VertexEditorSoftSelection, OverlapsTakeTheLargerWeightAndSoftOffWeighsOnlyTheSelection)
{
    SGridEditor sGrid;
    // (2, 0) is 1 from vertex 1 and 2 from vertex 4 (radius 3, linear): 2/3, not 2/3 + 1/3.
    sGrid.Select({1, 4});
    sGrid.m_cEditor.UpdateSoftSelection(3.0f, CVertexEditor::FALLOFF_LINEAR);
    EXPECT_NEAR(sGrid.Weight(2), 2.0f / 3.0f, 1e-6f);
    EXPECT_EQ(sGrid.m_cEditor.GetSelectedCount(), 2u);
    EXPECT_EQ(sGrid.m_cEditor.GetTitle(), "Multiple");
    EXPECT_EQ(sGrid.m_cEditor.GetValues(), "Select a single vertex to see its values.");
    EXPECT_VEC3_NEAR(sGrid.m_cEditor.GetSelectionCentre(), OrlVec3(2.5f, 0.0f, 0.0f), 1e-6f);

    sGrid.m_cEditor.SetSoftSelection(false);
    sGrid.m_cEditor.UpdateSoftSelection(3.0f, CVertexEditor::FALLOFF_LINEAR);
    for (unsigned int i = 0; i < 25; ++i)
    {
        EXPECT_EQ(sGrid.Weight(i), i == 1 || i == 4 ? 1.0f : 0.0f) << i;
    }
}

// The grid must give the weights of the plain loop over every selected and every other vertex, bit for
// bit, whatever the radius against the cloud's size (a tiny radius makes more cells than the grid may
// hold, so its cells grow).
TEST(VertexEditorSoftSelection, TheGridGivesTheWeightsOfThePlainDoubleLoop)
{
    std::mt19937 cRandom(7);
    std::uniform_real_distribution<float> cCoordinate(-50.0f, 50.0f);
    CSkin cSkin;
    const unsigned int nVertices = 3000;
    cSkin.SetNumVertices(nVertices);
    for (unsigned int i = 0; i < nVertices; ++i)
    {
        cSkin.GetVertices()[i].m_vecPosition =
            OrlVec3(cCoordinate(cRandom), cCoordinate(cRandom), cCoordinate(cRandom) * 0.1f);
    }
    cSkin.SetNumIndices(3);
    for (unsigned int k = 0; k < 3; ++k)
    {
        cSkin.GetIndices()[k] = k;
    }
    for (float fRadius : {0.0005f, 0.7f, 6.0f, 40.0f, 500.0f})
    {
        for (CVertexEditor::EFalloff eFalloff :
             {CVertexEditor::FALLOFF_S_CURVE, CVertexEditor::FALLOFF_ROUND})
        {
            SCOPED_TRACE(fRadius);
            CVertexEditor cEditor(0, 0);
            cEditor.InitFromSkin(nullptr, &cSkin, 0, 0);
            std::vector<CVertexEditor::SVertex>& vVertices = cEditor.Vertices();
            for (unsigned int i = 0; i < nVertices; i += 37)
            {
                vVertices[i].m_bSelected = true;
            }
            cEditor.UpdateSoftSelection(fRadius, eFalloff);
            unsigned int nMismatches = 0;
            for (const CVertexEditor::SVertex& sVertex : vVertices)
            {
                float fExpected = sVertex.m_bSelected ? 1.0f : 0.0f;
                for (const CVertexEditor::SVertex& sSelected : vVertices)
                {
                    if (sVertex.m_bSelected || !sSelected.m_bSelected)
                    {
                        continue;
                    }
                    const float d = (sSelected.m_vecPosition - sVertex.m_vecPosition).Length();
                    if (d < fRadius)
                    {
                        fExpected =
                            std::max(fExpected, CVertexEditor::FalloffWeight(eFalloff, 1.0f - d / fRadius));
                    }
                }
                nMismatches += sVertex.m_fWeight != fExpected ? 1u : 0u;
            }
            EXPECT_EQ(nMismatches, 0u);
        }
    }
}

// --- Texts and deletion -----------------------------------------------------------------------------------

TEST(VertexEditorTexts, DeletedVerticesLeaveNoSelectionAndUnboundEditorsSayTheMeshIsMissing)
{
    SGridEditor sGrid;
    sGrid.Select({3, 7});
    sGrid.m_cEditor.UpdateSoftSelection(1.5f, CVertexEditor::FALLOFF_LINEAR);
    // A document load leaves the flag list short; deletion grows it with zeros.
    sGrid.m_cEditor.DeletedFlags().assign(2, 0);
    sGrid.m_cEditor.Delete();
    ASSERT_EQ(sGrid.m_cEditor.DeletedFlags().size(), 8u);
    EXPECT_EQ(sGrid.m_cEditor.DeletedFlags(), (std::vector<std::uint8_t>{0, 0, 0, 1, 0, 0, 0, 1}));
    EXPECT_TRUE(sGrid.m_cEditor.IsDeleted(7));
    EXPECT_TRUE(sGrid.m_cEditor.IsEdited());
    sGrid.m_cEditor.UpdateSoftSelection(1.5f, CVertexEditor::FALLOFF_LINEAR);
    EXPECT_EQ(sGrid.m_cEditor.GetTitle(), "No vertex selected");
    EXPECT_EQ(sGrid.m_cEditor.GetSelectedCount(), 0u);

    CVertexEditor cUnbound(0, 0);
    cUnbound.UpdateVertexString();
    EXPECT_EQ(cUnbound.GetTitle(), "Invalid selection");
    EXPECT_EQ(cUnbound.GetValues(), "Missing mesh");
}

TEST(VertexEditorTexts, TheListingShowsEveryAttributeOfTheVertex)
{
    SGridEditor sGrid;
    CSkinVertex& sVertex = sGrid.m_cSkin.GetVertices()[6];
    sVertex.m_fU = 0.25f;
    sVertex.m_fV = 0.5f;
    sVertex.m_fPositionW = 0.75f;
    sVertex.m_aucColor[0] = 0x11;
    sVertex.m_aucColor[1] = 0x22;
    sVertex.m_aucColor[2] = 0x33;
    sVertex.m_aucColor[3] = 0x44;
    for (int k = 0; k < 12; ++k)
    {
        sVertex.m_sWindData.m_afData[k] = static_cast<float>(k);
    }
    sGrid.Select({6});
    sGrid.m_cEditor.UpdateSoftSelection(0.0f, CVertexEditor::FALLOFF_LINEAR);
    EXPECT_EQ(sGrid.m_cEditor.GetValues(), "position: 1, 1, 0\nuv: 0.25, 0.5\nnormal: 0, 0, 1\n"
                                           "binormal: 0, 1, 0\ntangent: 1, 0, 0\nao: 0.75\ncolor: 44332211\n"
                                           "wind_alpha: 0, 1, 2, 3\nwind_beta:  4, 5, 6, 7\n"
                                           "wind_gamma: 8, 9, 10, 11\n");
}

// --- Dragging and capturing -------------------------------------------------------------------------------

TEST(VertexEditorDrag, ACapturedDragGivesTheSkinShownDuringTheDrag)
{
    SGridEditor sGrid;
    // Frames turned at each vertex, so that the base frames matter.
    for (unsigned int i = 0; i < sGrid.m_cSkin.GetNumVertices(); ++i)
    {
        CSkinVertex& sVertex = sGrid.m_cSkin.GetVertices()[i];
        const OrlMatrix3 matTurn =
            OrlMatrix3::Rotation(OrlVec3(0.6f, 0.0f, 0.8f), 13.0f * static_cast<float>(i));
        sVertex.m_vecTangent = matTurn * OrlVec3(1.0f, 0.0f, 0.0f);
        sVertex.m_vecBinormal = matTurn * OrlVec3(0.0f, 1.0f, 0.0f);
        sVertex.m_vecNormal = matTurn * OrlVec3(0.0f, 0.0f, 1.0f);
    }
    const std::vector<CSkinVertex> vGenerated = VerticesOf(sGrid.m_cSkin);
    sGrid.m_cEditor.InitFromSkin(nullptr, &sGrid.m_cSkin, 0, 0);
    sGrid.m_cEditor.Moves()[12] = OrlVec3(0.1f, 0.2f, 0.3f);
    sGrid.Select({12});
    sGrid.m_cEditor.UpdateSoftSelection(2.0f, CVertexEditor::FALLOFF_S_CURVE);
    ASSERT_TRUE(sGrid.m_cEditor.Transform(OrlVec3(0.0f, 0.5f, 1.0f), OrlVec4(0.0f, 1.0f, 0.0f, 40.0f)));
    EXPECT_TRUE(sGrid.m_cEditor.IsEdited());

    // What the computation shows during the drag.
    sGrid.m_cEditor.ApplyEditsToSkin();
    sGrid.m_cEditor.ApplyRotateEditsToSkin();
    const std::vector<CSkinVertex> vDragged = VerticesOf(sGrid.m_cSkin);
    EXPECT_VEC3_NEAR(vDragged[14].m_vecPosition, vGenerated[14].m_vecPosition, 0.0f);

    sGrid.m_cEditor.CaptureEdits();
    EXPECT_VEC3_NEAR(sGrid.m_cEditor.GetLiveMove(), OrlVec3(0.0f, 0.0f, 0.0f), 0.0f);
    EXPECT_EQ(sGrid.m_cEditor.GetLiveRotation().w, 0.0f);
    // The next computation from the generated skin.
    std::copy(vGenerated.begin(), vGenerated.end(), sGrid.m_cSkin.GetVertices());
    sGrid.m_cEditor.InitFromSkin(nullptr, &sGrid.m_cSkin, 0, 0);
    sGrid.m_cEditor.ApplyEditsToSkin();
    sGrid.m_cEditor.ApplyRotateEditsToSkin();
    ExpectSameSurface(VerticesOf(sGrid.m_cSkin), vDragged, 2e-6f);
    // Weight 0 is untouched by the capture.
    EXPECT_VEC3_NEAR(sGrid.m_cEditor.Moves()[14], OrlVec3(0.0f, 0.0f, 0.0f), 0.0f);
    EXPECT_MAT3_NEAR(sGrid.m_cEditor.Rotations()[14], OrlMatrix3(), 0.0f);
}

TEST(VertexEditorDrag, ADegenerateFrameGivesFiniteMovesAndKeepsTheAxesItHas)
{
    SGridEditor sGrid;
    // Vertex 12's tangent is zero: the frame is completed from its binormal and normal. Vertex 13's
    // three axes lie along one line: only that one is kept. Vertex 14 has nothing usable.
    sGrid.m_cSkin.GetVertices()[12].m_vecTangent = OrlVec3(0.0f, 0.0f, 0.0f);
    sGrid.m_cSkin.GetVertices()[13].m_vecNormal = OrlVec3(1.0f, 0.0f, 0.0f);
    sGrid.m_cSkin.GetVertices()[13].m_vecBinormal = OrlVec3(1.0f, 0.0f, 0.0f);
    CSkinVertex& sEmpty = sGrid.m_cSkin.GetVertices()[14];
    sEmpty.m_vecTangent = sEmpty.m_vecBinormal = sEmpty.m_vecNormal = OrlVec3(0.0f, 0.0f, 0.0f);
    sGrid.m_cEditor.InitFromSkin(nullptr, &sGrid.m_cSkin, 0, 0);
    EXPECT_MAT3_NEAR(sGrid.m_cEditor.GetBaseTransformForVertex(12), OrlMatrix3(), 1e-6f);
    const OrlMatrix3 matLine = sGrid.m_cEditor.GetBaseTransformForVertex(13);
    EXPECT_VEC3_NEAR(matLine.Column(0), OrlVec3(1.0f, 0.0f, 0.0f), 1e-6f);
    EXPECT_NEAR(matLine.Column(0).Cross(matLine.Column(1)).Dot(matLine.Column(2)), 1.0f, 1e-6f);
    EXPECT_MAT3_NEAR(sGrid.m_cEditor.GetBaseTransformForVertex(14), OrlMatrix3(), 0.0f);
    sGrid.Select({12, 13, 14});
    sGrid.m_cEditor.UpdateSoftSelection(0.0f, CVertexEditor::FALLOFF_LINEAR);
    sGrid.m_cEditor.Transform(OrlVec3(1.0f, 2.0f, 3.0f), OrlVec4(1.0f, 0.0f, 0.0f, 30.0f));
    sGrid.m_cEditor.CaptureEdits();
    for (unsigned int i : {12u, 13u, 14u})
    {
        SCOPED_TRACE(i);
        // Taken back into world space by the frame, the stored move is the drag's.
        const OrlVec3 vecWorld =
            sGrid.m_cEditor.GetBaseTransformForVertex(static_cast<int>(i)) * sGrid.m_cEditor.Moves()[i];
        EXPECT_VEC3_NEAR(vecWorld, OrlVec3(1.0f, 2.0f, 3.0f), 1e-5f);
        for (float f : sGrid.m_cEditor.Rotations()[i].m_afData)
        {
            EXPECT_TRUE(std::isfinite(f));
        }
    }
}

TEST(VertexEditorDrag, TheTargetIsPlacedOnTheSelectionAndAResetEditorIgnoresDrags)
{
    SGridEditor sGrid;
    CRecordingTarget cTarget;
    // Nothing selected: the target is left alone.
    sGrid.m_cEditor.UpdateManipulatorTransform(&cTarget);
    EXPECT_EQ(cTarget.m_nStarts, 0);

    sGrid.Select({6, 8});
    sGrid.m_cEditor.UpdateSoftSelection(0.0f, CVertexEditor::FALLOFF_LINEAR);
    cTarget.m_pEditor = &sGrid.m_cEditor;
    sGrid.m_cEditor.UpdateManipulatorTransform(&cTarget);
    EXPECT_VEC3_NEAR(cTarget.m_vecTranslation, OrlVec3(2.0f, 1.0f, 0.0f), 1e-6f);
    EXPECT_EQ(cTarget.m_vecRotation.w, 0.0f);
    EXPECT_EQ(cTarget.m_pEditor, &sGrid.m_cEditor);
    EXPECT_EQ(cTarget.m_nStarts, 1);
    // The pose the editor set came back while it was guarded, and was ignored.
    EXPECT_FALSE(cTarget.m_bTransformTaken);
    EXPECT_VEC3_NEAR(sGrid.m_cEditor.GetLiveMove(), OrlVec3(0.0f, 0.0f, 0.0f), 0.0f);
    EXPECT_FALSE(sGrid.m_cEditor.IsTransformGuarded());
    EXPECT_FALSE(sGrid.m_cEditor.StartManipulating()); // no node bound: no undo record

    sGrid.m_cEditor.Reset();
    EXPECT_FALSE(sGrid.m_cEditor.IsSoftSelection());
    EXPECT_FALSE(sGrid.m_cEditor.Transform(OrlVec3(1.0f, 0.0f, 0.0f), OrlVec4(0.0f, 0.0f, 0.0f, 0.0f)));
    EXPECT_FALSE(sGrid.m_cEditor.IsEdited());
    // Bound again and placed: drags reach it once more.
    sGrid.m_cEditor.InitFromSkin(nullptr, &sGrid.m_cSkin, 0, 0);
    sGrid.Select({0});
    sGrid.m_cEditor.UpdateSoftSelection(0.0f, CVertexEditor::FALLOFF_LINEAR);
    sGrid.m_cEditor.UpdateManipulatorTransform(&cTarget);
    EXPECT_TRUE(sGrid.m_cEditor.Transform(OrlVec3(1.0f, 0.0f, 0.0f), OrlVec4(0.0f, 0.0f, 0.0f, 0.0f)));
}

TEST(VertexEditorDrag, ClearingEditsKeepsWhatEachClearDoesNotName)
{
    SGridEditor sGrid;
    sGrid.m_cEditor.AddCustomVertex(OrlVec2(0.5f, 0.5f));
    for (unsigned int i : {2u, 3u})
    {
        sGrid.m_cEditor.Moves()[i] = OrlVec3(1.0f, 0.0f, 0.0f);
        sGrid.m_cEditor.Rotations()[i] = OrlMatrix3::Rotation(OrlVec3(0.0f, 0.0f, 1.0f), 10.0f);
    }
    sGrid.m_cEditor.DeletedFlags()[4] = 1;
    sGrid.Select({2});
    sGrid.m_cEditor.UpdateSoftSelection(1.5f, CVertexEditor::FALLOFF_LINEAR);
    sGrid.m_cEditor.Transform(OrlVec3(0.0f, 1.0f, 0.0f), OrlVec4(0.0f, 0.0f, 1.0f, 5.0f));

    sGrid.m_cEditor.ClearSelectedEdits();
    EXPECT_VEC3_NEAR(sGrid.m_cEditor.Moves()[2], OrlVec3(0.0f, 0.0f, 0.0f), 0.0f);
    EXPECT_EQ(sGrid.Weight(2), 0.0f);
    EXPECT_TRUE(sGrid.m_cEditor.Vertices()[2].m_bSelected);
    EXPECT_VEC3_NEAR(sGrid.m_cEditor.Moves()[3], OrlVec3(1.0f, 0.0f, 0.0f), 0.0f);
    EXPECT_VEC3_NEAR(sGrid.m_cEditor.GetLiveMove(), OrlVec3(0.0f, 1.0f, 0.0f), 0.0f);

    sGrid.m_cEditor.ClearAllEdits();
    EXPECT_VEC3_NEAR(sGrid.m_cEditor.Moves()[3], OrlVec3(0.0f, 0.0f, 0.0f), 0.0f);
    EXPECT_MAT3_NEAR(sGrid.m_cEditor.Rotations()[3], OrlMatrix3(), 0.0f);
    EXPECT_VEC3_NEAR(sGrid.m_cEditor.GetLiveMove(), OrlVec3(0.0f, 0.0f, 0.0f), 0.0f);
    EXPECT_TRUE(sGrid.m_cEditor.IsDeleted(4));
    EXPECT_EQ(sGrid.m_cEditor.CustomVertices().size(), 1u);

    // Custom vertices need a bound skin.
    CVertexEditor cUnbound(0, 0);
    cUnbound.AddCustomVertex(OrlVec2(0.5f, 0.5f));
    EXPECT_TRUE(cUnbound.CustomVertices().empty());
    EXPECT_FALSE(cUnbound.IsEdited());
}
