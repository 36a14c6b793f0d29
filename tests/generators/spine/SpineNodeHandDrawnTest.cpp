/*
 * Checks how a CSpineNode takes on, uses and gives up a hand-drawn form. One fixture fills the
 * curve polygon by hand and compares the control point objects made by UpdateControlPoints with
 * the list kept by the tree model. The other follows a converted spine: a wrap-around point marks
 * the conversion as pending, ComputeHandDrawnSpine applies a roll correction, and ComputeSkin ends
 * the conversion while the correction stays. The tests share the state in m_pHandDrawn (the drawn
 * points and conversion flag) and m_pHandDrawnCurve (the polygon and its objects).
 */
#include "generators/spine/CSpineNode.h"

#include "model/node/CNodeRecords.h"
#include "model/tree/CControlPoint.h"
#include "model/tree/CTreeModel.h"

#include "framework/CSplineProperty.h"
#include "framework/OrlProperty.h"
#include "framework/OrlXMLInterface.h"

#include "tests/generators/spine/SpineNodeTestSupport.h"
#include "tests/support/TestSysApp.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace
{
class SpineControlPoints : public spinetest::SpineFixture
{
protected:
    // A hand-drawn node whose polygon has n points along X.
    CSpineNode& HandDrawn(std::size_t n)
    {
        CSpineNode& cNode = AddSpine();
        // Both records have to exist before Resize, which writes through the two pointers.
        cNode.m_pHandDrawn = std::make_unique<CNode::SHandDrawnData>();
        cNode.m_pHandDrawnCurve = std::make_unique<CSpineNode::SHandDrawnCurve>();
        Resize(cNode, n);
        return cNode;
    }

    // Replaces the drawn points and the polygon together so that their lengths agree. The drawn
    // points lie at z 0 and the polygon at z 1, which shows where a position was taken from.
    // Existing control point objects stay as they are until UpdateControlPoints runs.
    static void Resize(CSpineNode& cNode, std::size_t n)
    {
        cNode.m_pHandDrawn->m_vHandDrawnPoints.clear();
        cNode.m_pHandDrawnCurve->m_vControlPoints.clear();
        for (std::size_t i = 0; i < n; ++i)
        {
            cNode.m_pHandDrawn->m_vHandDrawnPoints.emplace_back(static_cast<float>(i), 0.0f, 0.0f);
            cNode.m_pHandDrawnCurve->m_vControlPoints.emplace_back(static_cast<float>(i), 0.0f, 1.0f);
        }
    }

    // Counts the model's own list, so an object the node has dropped but not handed back would be
    // noticed.
    std::size_t ModelPoints() const { return m_cTree.Model().GetControlPoints().size(); }
};

TEST_F(SpineControlPoints, AFourPointPolygonLinksItsHandlesToTheirOnCurvePoints)
{
    CSpineNode& cNode = HandDrawn(4);
    cNode.UpdateControlPoints();
    const std::vector<CControlPoint*>& p = cNode.m_pHandDrawnCurve->m_vControlPointObjects;
    ASSERT_EQ(4u, p.size());
    EXPECT_EQ(4u, ModelPoints());
    // Kinds by index: 1 is a point on the curve, 2 the handle after it, 0 the handle before the
    // next one. On-curve points thus sit at 0, 3, 6 and so on.
    const int anKinds[] = {1, 2, 0, 1};
    for (int i = 0; i < 4; ++i)
    {
        EXPECT_EQ(anKinds[i], p[static_cast<std::size_t>(i)]->GetPart()) << i;
        EXPECT_EQ(i, p[static_cast<std::size_t>(i)]->GetIndex()) << i;
    }
    EXPECT_EQ(nullptr, p[0]->GetPrevious());
    EXPECT_EQ(p[1], p[0]->GetNext());
    // The next centre is the next on-curve point, three places on, whereas GetNext gives the
    // adjacent handle.
    EXPECT_EQ(p[3], p[0]->GetNextCenter());
    EXPECT_EQ(p[0], p[1]->GetPrevious());
    // A handle is linked to its own on-curve point alone: handle 1 has no next although point 2
    // follows it in the polygon.
    EXPECT_EQ(nullptr, p[1]->GetNext());
    EXPECT_EQ(p[3], p[1]->GetNextCenter());
    EXPECT_EQ(p[3], p[2]->GetNext());
    EXPECT_EQ(p[0], p[2]->GetPreviousCenter());
    EXPECT_EQ(nullptr, p[2]->GetNextCenter());
    EXPECT_EQ(p[2], p[3]->GetPrevious());
    EXPECT_EQ(nullptr, p[3]->GetNext());
    EXPECT_EQ(p[0], p[3]->GetPreviousCenter());
    // The z of 1 shows that the position comes from the polygon and not from the drawn points.
    EXPECT_EQ(OrlVec3(3.0f, 0.0f, 1.0f), p[3]->GetCurvePosition());
}

TEST_F(SpineControlPoints, ARefillHandsTheOldPointsBackAndAShortPolygonLinksNothingPastItsEnd)
{
    CSpineNode& cNode = HandDrawn(4);
    cNode.UpdateControlPoints();
    // A copy, not a reference, so the comparison after the next update is against the earlier
    // pointers.
    const std::vector<CControlPoint*> vFirst = cNode.m_pHandDrawnCurve->m_vControlPointObjects;
    // The same length: the points stay and move.
    cNode.m_pHandDrawnCurve->m_vControlPoints[1] = OrlVec3(9.0f, 9.0f, 9.0f);
    cNode.UpdateControlPoints();
    // Compares pointers: with an unchanged length the same objects are reused, so references held
    // elsewhere remain good.
    EXPECT_EQ(vFirst, cNode.m_pHandDrawnCurve->m_vControlPointObjects);
    EXPECT_EQ(OrlVec3(9.0f, 9.0f, 9.0f), vFirst[1]->GetCurvePosition());
    EXPECT_EQ(4u, ModelPoints());

    // Five points, not 3k + 1: the old points leave the model, and no link reaches past the end.
    Resize(cNode, 5);
    cNode.UpdateControlPoints();
    const std::vector<CControlPoint*>& p = cNode.m_pHandDrawnCurve->m_vControlPointObjects;
    ASSERT_EQ(5u, p.size());
    EXPECT_EQ(5u, ModelPoints());
    // The centre after point 3 would be point 6, which a polygon of five does not have. Point 4 is
    // the handle after point 3 and lacks a next centre for the same reason.
    EXPECT_EQ(nullptr, p[3]->GetNextCenter());
    EXPECT_EQ(nullptr, p[4]->GetNextCenter());
    EXPECT_EQ(p[3], p[4]->GetPrevious());
    // Offsets and styles are kept per point and have to follow the new length.
    EXPECT_EQ(5u, cNode.m_pHandDrawn->m_vControlPointOffsets.size());
    EXPECT_EQ(5u, cNode.m_pHandDrawn->m_vControlPointStyles.size());
}

// --- Settings, start orientation and the points handed over ------------------------------------------------

class SpineHandDrawing : public spinetest::SpineFixture
{
protected:
    // A root node whose spine grows straight up in 7 samples.
    CSpineNode& StraightNode()
    {
        CSpineNode& cNode = AddStraightSpine();
        Set(cNode, CSpineNode::REC_SEGMENTS_ACCURACY, 7);
        return cNode;
    }

    // Hand-drawn data whose stroke runs straight up the Z axis over 3, converted from a spine whose X axis
    // was vecBefore.
    static void ConvertedFrom(CSpineNode& cNode, const OrlVec3& vecBefore)
    {
        // Makes just the drawn data; a test that needs the curve record creates it itself or runs
        // ComputeHandDrawnSpine.
        cNode.m_pHandDrawn = std::make_unique<CNode::SHandDrawnData>();
        cNode.m_pHandDrawn->m_vHandDrawnPoints = {OrlVec3(0, 0, 0), OrlVec3(0, 0, 1), OrlVec3(0, 0, 2),
                                                  OrlVec3(0, 0, 3)};
        // This call marks the conversion as pending by setting m_bWrapAround, and the roll
        // correction is computed while that flag is set.
        cNode.SetHandDrawnWrapAroundPoint(OrlVec3(0.0f, 0.0f, 0.0f), 0.0f, vecBefore);
    }

    // Column 0 of the first frame is the X axis that shows the roll of the spine. The frame spines
    // must have been built.
    static OrlVec3 FirstX(const CSpineNode& cNode)
    {
        return (*cNode.m_apFrameSpines[CSpineNode::PART_MAIN])[0].m_mFrame.Column(0);
    }
};

TEST_F(SpineHandDrawing, TheCurveFitSettingsAreTheNodesAndTheResampleScalarIsNeverNegative)
{
    CSpineNode& cNode = AddSpine();
    Set(cNode, CSpineNode::REC_HAND_DRAWN_NEW_CURVE_FIT, 0.3f);
    Set(cNode, CSpineNode::REC_HAND_DRAWN_NEW_POINT_STYLE, 2);
    Set(cNode, CSpineNode::REC_HAND_DRAWN_RESAMPLE_POINT_STYLE, 1);
    EXPECT_FLOAT_EQ(0.3f, cNode.GetCurveFitForNewHandDrawnObjects());
    EXPECT_EQ(2, cNode.GetPointStyleForNewHandDrawnObjects());
    EXPECT_EQ(1, cNode.GetResamplePointStyle());
    // A negative scalar reads as 0, while 0 and 2.5 come back unchanged.
    for (const float fScalar : {-1.0f, 0.0f, 2.5f})
    {
        Set(cNode, CSpineNode::REC_HAND_DRAWN_RESAMPLE_CURVE_FIT, fScalar);
        EXPECT_FLOAT_EQ(fScalar > 0.0f ? fScalar : 0.0f, cNode.GetResampleCurveFitScalar()) << fScalar;
    }
}

TEST_F(SpineHandDrawing, TheStartOrientationRollsBeforeItTilts)
{
    CSpineNode& cNode = AddSpine();
    Set(cNode, CSpineNode::REC_SPINE_START_ANGLE, 0.0f);
    Set(cNode, CSpineNode::REC_SPINE_ROLL, 0.0f);
    EXPECT_EQ(OrlMatrix3(true), cNode.ComputeHandDrawnStartOrientation());

    // A quarter turn of each: the roll (about Y) lays Z onto the X axis, which the tilt (about X) keeps.
    Set(cNode, CSpineNode::REC_SPINE_START_ANGLE, 0.5f);
    Set(cNode, CSpineNode::REC_SPINE_ROLL, 0.5f);
    // With the steps swapped, the tilt would take Z to the Y axis, the roll about Y would leave it
    // there, and z.x would be 0. The sign of the turn is not checked.
    const OrlVec3 z = cNode.ComputeHandDrawnStartOrientation() * OrlVec3::kUnitZ;
    EXPECT_NEAR(1.0f, std::fabs(z.x), 1e-5f);
    // The tilt alone turns Z about X, into the Y-Z plane.
    Set(cNode, CSpineNode::REC_SPINE_ROLL, 0.0f);
    const OrlVec3 t = cNode.ComputeHandDrawnStartOrientation() * OrlVec3::kUnitZ;
    EXPECT_NEAR(1.0f, std::fabs(t.y), 1e-5f);
}

TEST_F(SpineHandDrawing, ThePointsInCurrentSpaceAreThinnedToATenthApart)
{
    CSpineNode& cNode = AddSpine();
    std::vector<OrlVec3> vPoints;
    // Without frame spines both calls must cope and leave the list empty.
    cNode.GetHandDrawnPointsInCurrentSpace(vPoints);
    cNode.GetConvertToHandDrawnPoints(vPoints);
    EXPECT_TRUE(vPoints.empty());

    // Samples 0.06 apart keep every second one; coincident samples keep the first.
    std::vector<CSpineVertex> vSpine = spinetest::Straight(7, 0.06f);
    vSpine.push_back(vSpine.back());
    cNode.m_apFrameSpines[CSpineNode::PART_MAIN] = std::make_unique<std::vector<CSpineVertex>>(vSpine);
    cNode.GetHandDrawnPointsInCurrentSpace(vPoints);
    ASSERT_EQ(4u, vPoints.size());
    for (std::size_t i = 0; i < vPoints.size(); ++i)
    {
        EXPECT_EQ(vSpine[2 * i].m_vPosition, vPoints[i]) << i;
    }
    vPoints.clear();
    cNode.GetConvertToHandDrawnPoints(vPoints);
    // The conversion points are not thinned: all 8 samples come back, the coincident one included.
    EXPECT_EQ(8u, vPoints.size());

    // Emptying the frame spines keeps them and leaves nothing to hand over.
    cNode.CleanUpFrameMemory();
    ASSERT_NE(nullptr, cNode.m_apFrameSpines[CSpineNode::PART_MAIN]);
    vPoints.clear();
    cNode.GetConvertToHandDrawnPoints(vPoints);
    EXPECT_TRUE(vPoints.empty());
}

TEST_F(SpineHandDrawing, TheRollCorrectionIsTheSignedTurnFromTheNewXAxisToTheOldOne)
{
    CSpineNode& cNode = AddSpine();
    cNode.m_pHandDrawnCurve = std::make_unique<CSpineNode::SHandDrawnCurve>();
    struct SCase
    {
        OrlVec3 m_vecBefore;
        float m_fRoll;
    };
    // The new X axis is (1, 0, 0) here. The length of the old axis is irrelevant, as (2, 0, 0)
    // gives 0; +Y gives 90 and -Y gives -90. A zero vector has no direction and yields 0.
    const SCase asCases[] = {
        {OrlVec3(2.0f, 0.0f, 0.0f), 0.0f},  {OrlVec3(-1.0f, 0.0f, 0.0f), 180.0f},
        {OrlVec3(0.0f, 1.0f, 0.0f), 90.0f}, {OrlVec3(0.0f, -1.0f, 0.0f), -90.0f},
        {OrlVec3(0.0f, 0.0f, 0.0f), 0.0f},
    };
    for (const SCase& sCase : asCases)
    {
        ConvertedFrom(cNode, sCase.m_vecBefore);
        // A starting value that matches none of the results, so that the cases expecting 0 also
        // prove the correction was written.
        cNode.m_fRollCorrection = 7.0f;
        cNode.ComputeConversionRollCorrection();
        EXPECT_NEAR(sCase.m_fRoll, cNode.m_fRollCorrection, 1e-3f) << sCase.m_vecBefore.y;
    }
    // Without a pending conversion the correction stays.
    cNode.m_pHandDrawn->m_bWrapAround = false;
    cNode.m_fRollCorrection = 7.0f;
    cNode.ComputeConversionRollCorrection();
    EXPECT_FLOAT_EQ(7.0f, cNode.m_fRollCorrection);
}

TEST_F(SpineHandDrawing, AConvertedSpineKeepsItsOldRollAfterTheConversionEndsAndAfterReloading)
{
    CSpineNode& cNode = StraightNode();
    ConvertedFrom(cNode, OrlVec3(0.0f, -1.0f, 0.0f));
    cNode.ComputeHandDrawnSpine();
    ASSERT_NE(nullptr, cNode.m_apFrameSpines[CSpineNode::PART_MAIN]);
    const OrlVec3 vecBefore = FirstX(cNode);
    // The old X axis was -Y, and the computed spine has to start with the same one.
    EXPECT_NEAR(-1.0f, vecBefore.y, 1e-4f);
    // The frame pass notes that it used the correction but leaves the conversion pending, so it
    // can run again before the skin pass.
    EXPECT_TRUE(cNode.m_bRollCorrectionUsed);
    EXPECT_TRUE(cNode.m_pHandDrawn->m_bWrapAround);

    // The skin pass of level 0 ends the conversion; the next frame pass keeps the roll.
    cNode.ComputeSkin();
    EXPECT_FALSE(cNode.m_pHandDrawn->m_bWrapAround);
    EXPECT_FALSE(cNode.m_bRollCorrectionUsed);
    // The value outlives both flags, and later frame passes depend on it alone.
    const float fRoll = cNode.m_fRollCorrection;
    EXPECT_NE(0.0f, fRoll);
    cNode.ComputeHandDrawnSpine();
    // Compared exactly: recomputing from the same stored correction must not let the roll drift.
    EXPECT_EQ(vecBefore, FirstX(cNode));

    // A document keeps the correction; a node that is not hand-drawn reads none.
    OrlMasterXMLInterface cXml;
    // Save writes into the current element, so one is opened first.
    cXml.NewData("Node", "");
    cNode.Save(&cXml);
    const std::string strDocument = cXml.SaveDataToString();
    EXPECT_NE(std::string::npos, strDocument.find("RollCorrection"));
    // A second node with the same records, so that what differs is what Load brings in.
    CSpineNode& cCopy = StraightNode();
    OrlMasterXMLInterface cRead;
    ASSERT_TRUE(cRead.LoadDataFromString(strDocument));
    cCopy.Load(&cRead);
    ASSERT_TRUE(cCopy.IsHandDrawn());
    EXPECT_FLOAT_EQ(fRoll, cCopy.m_fRollCorrection);
    cCopy.ComputeHandDrawnSpine();
    EXPECT_EQ(vecBefore, FirstX(cCopy));
}

// --- Switching to and from hand-drawn form -----------------------------------------------------------------

TEST_F(SpineHandDrawing, SwitchingOnClearsTheRollAndTurnsOffPerturbanceUnlessForcesAreKept)
{
    CSpineNode& cParent = AddSpine();
    for (const bool bKeep : {false, true})
    {
        CSpineNode& cNode = AddSpine(&cParent);
        // The edit properties have to exist before they are looked up and dereferenced below.
        cNode.AddPropertiesIfNecessary();
        auto& cRoll = dynamic_cast<CSplineProperty&>(*cNode.GetNodeEditProperty(CSpineNode::REC_SPINE_ROLL));
        // A roll other than 0, so that clearing it is visible.
        cRoll.m_fValue = 0.4f;
        OrlProperty& cPerturbance = *cNode.GetNodeEditProperty(CSpineNode::REC_SPINE_PERTURBANCE);
        cNode.SetHandDrawn(true, OrlVec3(0.0f, 0.0f, 0.0f), OrlMatrix3(true), 0.5f, bKeep);
        EXPECT_TRUE(cNode.IsHandDrawn()) << bKeep;
        EXPECT_FLOAT_EQ(0.0f, cRoll.m_fValue) << bKeep;
        // 2 is the value that turns perturbance off for this node; 0 leaves it to the generator
        // and is what remains when forces are kept.
        EXPECT_EQ(bKeep ? 0 : 2, cPerturbance.GetAsInt()) << bKeep;

        // Switching off frees the curve record and hands the perturbance back to the generator.
        cNode.m_pHandDrawnCurve = std::make_unique<CSpineNode::SHandDrawnCurve>();
        cNode.m_fRollCorrection = 30.0f;
        // Set by hand because with bKeep the property is still 0, and switching off would then
        // have nothing to undo.
        cPerturbance.SetAsInt(2);
        cNode.SetHandDrawn(false, OrlVec3(0.0f, 0.0f, 0.0f), OrlMatrix3(true), 0.5f, bKeep);
        EXPECT_FALSE(cNode.IsHandDrawn()) << bKeep;
        EXPECT_EQ(nullptr, cNode.m_pHandDrawnCurve) << bKeep;
        EXPECT_FLOAT_EQ(0.0f, cNode.m_fRollCorrection) << bKeep;
        EXPECT_EQ(0, cPerturbance.GetAsInt()) << bKeep;
    }
}

TEST_F(SpineHandDrawing, CeasingWhileLoadingLeavesThePropertiesAndTheAnswerFollowsTheComputedFlag)
{
    CSpineNode& cParent = AddSpine();
    CSpineNode& cNode = AddSpine(&cParent);
    cNode.AddPropertiesIfNecessary();
    OrlProperty& cPerturbance = *cNode.GetNodeEditProperty(CSpineNode::REC_SPINE_PERTURBANCE);
    // The same node goes through both rounds, so it is made hand-drawn again at the start of the
    // second.
    for (const bool bComputed : {false, true})
    {
        cNode.SetHandDrawn(true, OrlVec3(0.0f, 0.0f, 0.0f), OrlMatrix3(true), 0.5f, false);
        cNode.m_pHandDrawnCurve = std::make_unique<CSpineNode::SHandDrawnCurve>();
        cNode.m_bSpineComputed = bComputed;
        // The loading state belongs to the shared application object. It is set just around the
        // call and cleared again so that it can't affect other tests.
        dvtest::SysApp().SetLoading(true);
        // The answer is the opposite of the flag: true while the spine has not been computed,
        // false once it has.
        EXPECT_EQ(!bComputed, cNode.CeaseBeingHandDrawn()) << bComputed;
        dvtest::SysApp().SetLoading(false);
        EXPECT_EQ(nullptr, cNode.m_pHandDrawnCurve);
        // Still 2, as switching on left it. Outside loading, SetHandDrawn(false) would have put it
        // back to 0.
        EXPECT_EQ(2, cPerturbance.GetAsInt());
    }
}

TEST_F(SpineControlPoints, AResetEmptiesTheCurveAndHandsItsPointsToTheModel)
{
    CSpineNode& cParent = AddSpine();
    CSpineNode& cNode = AddSpine(&cParent);
    cNode.m_pHandDrawn = std::make_unique<CNode::SHandDrawnData>();
    cNode.m_pHandDrawnCurve = std::make_unique<CSpineNode::SHandDrawnCurve>();
    Resize(cNode, 4);
    // A curve point and a turned first frame are planted so that the reset has something to clear
    // besides the control points.
    cNode.m_pHandDrawnCurve->m_vPoints = {OrlVec3(0.0f, 0.0f, 1.0f)};
    cNode.m_pHandDrawnCurve->m_matFirstFrame.RotateZ(30.0f);
    cNode.UpdateControlPoints();
    ASSERT_EQ(4u, ModelPoints());
    // Stands for an existing position edit; the reset has to set the index back to -1, which means
    // no edit.
    cNode.m_anCommonEditIndex[CNode::COMMON_POSITION] = 0;

    cNode.ResetHandDrawn();
    // The curve record itself survives a reset, emptied, whereas switching hand-drawn form off
    // frees it.
    ASSERT_NE(nullptr, cNode.m_pHandDrawnCurve);
    EXPECT_TRUE(cNode.m_pHandDrawnCurve->m_vControlPoints.empty());
    EXPECT_TRUE(cNode.m_pHandDrawnCurve->m_vPoints.empty());
    EXPECT_TRUE(cNode.m_pHandDrawnCurve->m_vControlPointObjects.empty());
    EXPECT_EQ(OrlMatrix3(true), cNode.m_pHandDrawnCurve->m_matFirstFrame);
    EXPECT_EQ(0u, ModelPoints());
    EXPECT_EQ(-1, cNode.m_anCommonEditIndex[CNode::COMMON_POSITION]);
}
// Selected centres count as centres for every owner: with one the buttons that walk and add are
// editable, with two they are read-only.
TEST_F(SpineControlPoints, SelectedCentresAreCountedAndTwoMakeTheWalkAndAddButtonsReadOnly)
{
    // Seven points have centres at 0, 3 and 6, so centre 3 has a neighbour on both sides to walk
    // to.
    CSpineNode& cNode = HandDrawn(7);
    cNode.UpdateControlPoints();
    const std::vector<CControlPoint*> v = cNode.m_pHandDrawnCurve->m_vControlPointObjects;
    ASSERT_EQ(7u, v.size());
    CTreeModel& cModel = m_cTree.Model();
    v[3]->Select(true);
    EXPECT_EQ(1, cModel.GetNumCenterControlPointsSelected());
    // The buttons are refreshed by this call and not by the selection itself, so it is repeated
    // after the second selection.
    v[3]->UpdateButtons();
    EXPECT_TRUE(v[3]->GetControlProperty(CControlPoint::PROP_ADD_AFTER)->IsGuiEditable());
    v[6]->Select(true);
    EXPECT_EQ(2, cModel.GetNumCenterControlPointsSelected());
    // Point 3 was selected before and still is; its buttons change because the count covers the
    // whole model.
    v[3]->UpdateButtons();
    for (CControlPoint::EProperty e : {CControlPoint::PROP_SELECT_NEXT, CControlPoint::PROP_SELECT_PREVIOUS,
                                       CControlPoint::PROP_ADD_AFTER, CControlPoint::PROP_ADD_BEFORE})
    {
        EXPECT_FALSE(v[3]->GetControlProperty(e)->IsGuiEditable()) << e;
    }
    // Empties the selection again before the fixture is taken down.
    v[3]->Select(false);
    v[6]->Select(false);
}

} // namespace
