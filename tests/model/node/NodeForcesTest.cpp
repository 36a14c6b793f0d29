/*
 * Checks how a tree node decides which scene forces act on it, how strongly they pull, how they
 * turn or remove the node, and how they show up as node properties. The fixture owns the forces
 * and one node; a test links a force to the node, sets what the generator says about the link, may
 * add a node edit, and then asks the link or the node for the result. Three layers meet in most
 * tests: the force's own values, the generator's switch, strength and curve stored in the link,
 * and the node's edit found through the link's edit index. Force values come in two states, the
 * live properties and the snapshot that InitForCompute takes, so a test that changes the switch or
 * align strength takes a new snapshot before expecting compute queries to see it. Table tests
 * reuse the fixture's node for their rows and clear its links first, which keeps the link under
 * test at index 0.
 */
#include "model/generator/CGenerator.h"
#include "model/node/CNode.h"
#include "model/node/CNodeRecords.h"
#include "model/node/COffsetProperty.h"
#include "model/tree/CTreeModel.h"
#include "tests/support/model/TestNode.h"
#include "tests/support/model/VariantValues.h"

#include "framework/CSplineProperty.h"
#include "framework/OrlBezierSpline.h"
#include "framework/OrlMatrix.h"
#include "framework/OrlProperty.h"
#include "scene/CForceObject.h"
#include "tests/support/DomainAsserts.h"
#include "tests/support/TestSysApp.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace
{
using dvtest::CTestNode;

// A node kind whose branch questions the tests choose.
class CBranchTestNode : public CTestNode
{
public:
    bool IsBranchNode() const override { return m_bBranch; }
    // False by default, so a node of this kind counts as a branch just where a test sets the flag.
    bool m_bBranch = false;
};

// A node with a known start frame and the model's forces; links are added in force order.
class NodeForces : public ::testing::Test
{
protected:
    // A force of the kind; its axis turned to vecAxis (a unit axis among +-X, +-Y, -Z).
    CForceObject* AddForce(const std::string& strName, int nType = CForceObject::FORCE_DIRECTION,
                           const OrlVec3& vecAxis = OrlVec3(0.0f, 0.0f, -1.0f))
    {
        m_vForces.push_back(std::make_unique<CForceObject>());
        CForceObject* pForce = m_vForces.back().get();
        // A change of kind renames the force after the kind: the name comes after it.
        pForce->GetTypeProperty()->SetAsInt(nType);
        pForce->GetForceType();
        pForce->SetName(strName);
        pForce->SetRotation(RotationTakingMinusZTo(vecAxis));
        // Takes the force's values in for the compute. A caller that changes the switch or a
        // strength afterwards has to call this again, or compute queries go on using the values
        // from here.
        pForce->InitForCompute();
        return pForce;
    }

    // A Direction force along vecAxis that aligns nodes with the align strength, linked to the node.
    CNode::SForceOffsetProperty& AddAligningForce(const std::string& strName, const OrlVec3& vecAxis,
                                                  float fAlignStrength)
    {
        // AddForce has already taken a snapshot, with the align strength the force started with.
        // That is why the strength is set next and a second InitForCompute follows it before the
        // link is made.
        CForceObject* pForce = AddForce(strName, CForceObject::FORCE_DIRECTION, vecAxis);
        pForce->GetAlignStrengthProperty()->SetAsDouble(fAlignStrength);
        pForce->InitForCompute();
        m_cNode.AddForceProperty(pForce, true);
        // The reference points into the node's own container, so it must not be kept once links
        // are added or cleared.
        return m_cNode.m_vForceOffsetProperties.back();
    }

    // Returns the rotation as an axis in the first three components and an angle in degrees in the
    // fourth. For +X it is -90 degrees about Y: a right-handed turn by t takes -Z to x = -sin(t),
    // which is 1 at -90. The comparisons are exact, so an axis outside the handled ones falls
    // through to the zero-degree turn and the force keeps pointing along -Z.
    static OrlVec4 RotationTakingMinusZTo(const OrlVec3& vecAxis)
    {
        if (vecAxis == OrlVec3(1.0f, 0.0f, 0.0f))
        {
            return OrlVec4(0.0f, 1.0f, 0.0f, -90.0f);
        }
        if (vecAxis == OrlVec3(-1.0f, 0.0f, 0.0f))
        {
            return OrlVec4(0.0f, 1.0f, 0.0f, 90.0f);
        }
        if (vecAxis == OrlVec3(0.0f, 1.0f, 0.0f))
        {
            return OrlVec4(1.0f, 0.0f, 0.0f, 90.0f);
        }
        if (vecAxis == OrlVec3(0.0f, -1.0f, 0.0f))
        {
            return OrlVec4(1.0f, 0.0f, 0.0f, -90.0f);
        }
        return OrlVec4(0.0f, 0.0f, 1.0f, 0.0f);
    }

    // Gives the node an edit of link i with the offset, override and (when given) its own curve.
    SEdit& AddEdit(size_t i, float fOffset, int nOverride, const OrlBezierSpline* pCurve = nullptr)
    {
        // Link i must exist already, since its edit index is written below. The override is 0 to
        // follow the generator, 1 to switch the force on for this node and 2 to switch it off.
        SEdit sEdit;
        sEdit.m_cOffset = dvtest::FloatValue(fOffset);
        sEdit.m_nOverride = static_cast<int16_t>(nOverride);
        if (pCurve != nullptr)
        {
            // The edit owns a copy, so the caller's curve may be constant, shared between rows or
            // gone later. Without a curve the profile stays empty, which is a different case from
            // a curve that adds nothing.
            sEdit.m_pProfile = std::make_unique<OrlBezierSpline>(*pCurve);
        }
        m_cNode.m_vEdits.push_back(std::move(sEdit));
        // The link refers to its edit by position, so the index is taken after the push: the first
        // edit gives size 1 and index 0. Clearing the edits without clearing the links would leave
        // this index pointing past the end.
        m_cNode.m_vForceOffsetProperties[i].m_nEditIndex = static_cast<int>(m_cNode.m_vEdits.size()) - 1;
        return m_cNode.m_vEdits.back();
    }

    // Gives the node its common properties, showing its state.
    void GiveCommonProperties()
    {
        // Call this before AddForceProperty when a test needs the link's property, because a node
        // without common properties gets none at that point. A failed ASSERT below leaves just
        // this helper; the calling test runs on.
        m_cNode.AddPropertiesFromRecs(m_cNode.m_vPropertyRecs);
        m_cNode.SetPropertyDefaults(m_cNode.m_vPropertyRecs);
        ASSERT_NE(m_cNode.m_pCommonProperties, nullptr);
        ASSERT_NE(m_cNode.m_pCommonProperties->m_pAllowForces, nullptr);
    }

    static OrlBezierSpline Preset(OrlBezierSpline::EPreset ePreset)
    {
        OrlBezierSpline cCurve;
        cCurve.SelectPreset(ePreset);
        return cCurve;
    }

    // Owns the forces, while the node's links hold plain pointers to them. Each force sits behind
    // its own unique_ptr, so its address stays the same when the vector grows. Declared before the
    // node, the vector is destroyed after it, so the links never outlive their forces.
    std::vector<std::unique_ptr<CForceObject>> m_vForces;
    CBranchTestNode m_cNode;
};

// --- Whether a force acts
// -----------------------------------------------------------------------------------

TEST_F(NodeForces, NodeSwitchGeneratorSwitchAndAllowForcesDecideWhetherAForceActs)
{
    struct SCase
    {
        const char* m_pName;
        bool m_bKnockout;
        bool m_bIncludeKnockout;
        bool m_bOnGenerator;
        bool m_bAllowForces;
        // -1: no edit.
        int m_nOverride;
        bool m_bExpected;
    };
    // The rows fix an order of precedence. A knockout force drops out unless the caller includes
    // it, and a node that does not allow forces refuses them even with override 1. After that,
    // override 1 or 2 decides alone, and override 0 or no edit leaves the answer to the generator.
    // So with the generator off, override 1 gives true and override 0 gives false.
    const SCase aCases[] = {
        {"generator on", false, false, true, true, -1, true},
        {"generator off", false, false, false, true, -1, false},
        {"forces not allowed", false, false, true, false, -1, false},
        {"edit following the generator", false, false, true, true, 0, true},
        {"edit following the generator, off", false, false, false, true, 0, false},
        {"node switch on, generator off", false, false, false, true, 1, true},
        {"node switch on, forces not allowed", false, false, true, false, 1, false},
        {"node switch off, generator on", false, false, true, true, 2, false},
        {"knockout excluded", true, false, true, true, 1, false},
        {"knockout included", true, true, true, true, -1, true},
        {"knockout included, node switch off", true, true, true, true, 2, false},
    };
    for (const SCase& sCase : aCases)
    {
        SCOPED_TRACE(sCase.m_pName);
        // Both lists are emptied together: a link left from the last row would occupy index 0, and
        // leftover edits would no longer belong to a link.
        m_cNode.m_vForceOffsetProperties.clear();
        m_cNode.m_vEdits.clear();
        CForceObject* pForce =
            AddForce("F", sCase.m_bKnockout ? CForceObject::FORCE_KNOCKOUT : CForceObject::FORCE_DIRECTION);
        m_cNode.AddForceProperty(pForce, sCase.m_bOnGenerator);
        m_cNode.m_bAllowForces.store(sCase.m_bAllowForces);
        if (sCase.m_nOverride >= 0)
        {
            AddEdit(0, 0.0f, sCase.m_nOverride);
        }
        const CNode::SForceOffsetProperty& sLink = m_cNode.m_vForceOffsetProperties[0];
        EXPECT_EQ(sLink.IsEnabled(&m_cNode, sCase.m_bIncludeKnockout), sCase.m_bExpected);
        // The force's own switch has not been touched yet, so the live query and the compute query
        // have to agree in each row.
        EXPECT_EQ(sLink.IsEnabledForCompute(&m_cNode, sCase.m_bIncludeKnockout), sCase.m_bExpected);

        // A switched-off force object acts nowhere once a compute has taken it in, whatever the node and
        // the generator say.
        pForce->GetEnabledProperty()->SetAsBool(false);
        pForce->InitForCompute();
        EXPECT_FALSE(sLink.IsEnabledForCompute(&m_cNode, sCase.m_bIncludeKnockout));
    }
}

// The compute's nodes ask the force's switch as the compute took it in: a switch thrown while the compute
// runs (on the GUI thread, the workers reading) reaches the nodes with the next compute, never half way.
TEST_F(NodeForces, NodesAskTheSwitchOfTheComputesSnapshotNeverTheLiveProperty)
{
    CForceObject* pForce = AddForce("F");
    m_cNode.AddForceProperty(pForce, true);
    m_cNode.m_bAllowForces.store(true);
    const CNode::SForceOffsetProperty& sLink = m_cNode.m_vForceOffsetProperties[0];
    float fStrength = 0.0f;
    pForce->GetAlignStrengthProperty()->SetAsDouble(0.5);
    // Takes in align strength 0.5, the value the following checks expect to survive a change of
    // the live property.
    pForce->InitForCompute();
    ASSERT_TRUE(sLink.IsEnabledForAlign(&m_cNode, false, fStrength));
    // The align strength likewise.
    pForce->GetAlignStrengthProperty()->SetAsDouble(0.0);
    // The live strength is already 0, yet the link still aligns and reports 0.5 from the last
    // snapshot. After the next InitForCompute the 0 arrives, and a strength of 0 means no
    // alignment.
    EXPECT_TRUE(sLink.IsEnabledForAlign(&m_cNode, false, fStrength));
    EXPECT_FLOAT_EQ(fStrength, 0.5f);
    pForce->InitForCompute();
    EXPECT_FALSE(sLink.IsEnabledForAlign(&m_cNode, false, fStrength));
    pForce->GetAlignStrengthProperty()->SetAsDouble(0.5);
    pForce->InitForCompute();
    // The order false, true matters. The snapshot before the loop was taken with the force on, so
    // in each pass the compute's state starts as the opposite of the new live state, which is what
    // the !bEnabled checks rely on. Starting with true would make the first of them fail.
    for (const bool bEnabled : {false, true})
    {
        SCOPED_TRACE(bEnabled ? "switched on" : "switched off");
        pForce->GetEnabledProperty()->SetAsBool(bEnabled);
        EXPECT_EQ(pForce->IsForceEnabled(), bEnabled);
        EXPECT_EQ(pForce->IsForceEnabledForCompute(), !bEnabled);
        EXPECT_EQ(sLink.IsEnabledForCompute(&m_cNode, false), !bEnabled);
        EXPECT_EQ(sLink.IsEnabledForAlign(&m_cNode, false, fStrength), !bEnabled);
        pForce->InitForCompute();
        EXPECT_EQ(sLink.IsEnabledForCompute(&m_cNode, false), bEnabled);
        EXPECT_EQ(sLink.IsEnabledForAlign(&m_cNode, false, fStrength), bEnabled);
    }
}

TEST_F(NodeForces, EditIndexOutsideTheEditsCountsAsNoEdit)
{
    m_cNode.AddForceProperty(AddForce("F"), true);
    // The node has no edits at all here, so index 5 must be caught by a range check before it is
    // used.
    m_cNode.m_vForceOffsetProperties[0].m_nEditIndex = 5;
    EXPECT_TRUE(m_cNode.m_vForceOffsetProperties[0].IsEnabled(&m_cNode, false));
    m_cNode.m_vForceOffsetProperties[0].m_fStrength = 2.0f;
    // Neither override nor offset is applied, so the link's strength of 2 comes back whole.
    // Position 0.5 changes nothing without a curve, and the negative last argument means that no
    // growth profile is applied.
    EXPECT_FLOAT_EQ(m_cNode.m_vForceOffsetProperties[0].ComputeStrength(0.5f, &m_cNode, -1.0f), 2.0f);
}

TEST_F(NodeForces, AlignmentNeedsAPositiveAlignStrength)
{
    struct SCase
    {
        const char* m_pName;
        float m_fAlign;
        bool m_bForceEnabled;
        bool m_bExpected;
        float m_fExpectedStrength;
    };
    const SCase aCases[] = {
        {"aligning", 0.5f, true, true, 0.5f},
        {"bending only", 0.0f, true, false, 0.0f},
        {"switched off", 0.5f, false, false, 0.0f},
    };
    for (const SCase& sCase : aCases)
    {
        SCOPED_TRACE(sCase.m_pName);
        m_cNode.m_vForceOffsetProperties.clear();
        CNode::SForceOffsetProperty& sLink = AddAligningForce("F", OrlVec3(1.0f, 0.0f, 0.0f), sCase.m_fAlign);
        sLink.m_pForce->GetEnabledProperty()->SetAsBool(sCase.m_bForceEnabled);
        // The switch was changed after the helper's snapshot. Without this call the "switched off"
        // row would still see the force as on.
        sLink.m_pForce->InitForCompute();
        // Starts at a value no row expects, which proves that the query writes the strength in the
        // refusing rows too, where it must become 0.
        float fStrength = -1.0f;
        EXPECT_EQ(sLink.IsEnabledForAlign(&m_cNode, false, fStrength), sCase.m_bExpected);
        EXPECT_FLOAT_EQ(fStrength, sCase.m_fExpectedStrength);
    }
}

// --- Strength along the node
// ---------------------------------------------------------------------------------

TEST_F(NodeForces, StrengthFollowsTheCurvesAlongTheNode)
{
    const OrlBezierSpline cGrowing = Preset(OrlBezierSpline::PRESET_LINEAR_GROWTH);
    const OrlBezierSpline cHalf = Preset(OrlBezierSpline::PRESET_HALF);
    const OrlBezierSpline cMin = Preset(OrlBezierSpline::PRESET_MIN);
    // The expected values follow (strength + node offset) * (generator curve + node curve), where
    // a missing generator curve weighs 1 and a missing node curve adds 0. For "node offset" that
    // is (2 + 1) * 0.5 = 1.5, not 2 * 0.5 + 1. For "node curve without generator curve" it is 2 *
    // (1 + 0.5) = 3. Positions beyond the end read the curve at 1, so 1.5 on the growing curve
    // gives 2 * 1 = 2.
    struct SCase
    {
        const char* m_pName;
        const OrlBezierSpline* m_pGeneratorCurve;
        bool m_bEdit;
        float m_fOffset;
        const OrlBezierSpline* m_pNodeCurve;
        float m_fPercent;
        float m_fExpected;
    };
    // The generator's strength is 2 throughout.
    const SCase aCases[] = {
        {"no curve weighs 1", nullptr, false, 0.0f, nullptr, 0.3f, 2.0f},
        {"generator curve", &cGrowing, false, 0.0f, nullptr, 0.25f, 0.5f},
        {"generator curve past the end", &cGrowing, false, 0.0f, nullptr, 1.5f, 2.0f},
        {"node offset", &cGrowing, true, 1.0f, nullptr, 0.5f, 1.5f},
        {"node offset, no curve", nullptr, true, -0.5f, nullptr, 0.5f, 1.5f},
        {"node curve added to the generator's", &cGrowing, true, 0.0f, &cHalf, 0.5f, 2.0f},
        {"neutral node curve", &cGrowing, true, 0.0f, &cMin, 0.75f, 1.5f},
        {"node curve read within 0..1", &cGrowing, true, 0.0f, &cMin, 1.5f, 2.0f},
        {"node curve without generator curve", nullptr, true, 0.0f, &cHalf, 0.5f, 3.0f},
    };
    for (const SCase& sCase : aCases)
    {
        SCOPED_TRACE(sCase.m_pName);
        m_cNode.m_vForceOffsetProperties.clear();
        m_cNode.m_vEdits.clear();
        m_cNode.AddForceProperty(AddForce("F"), true);
        // The link keeps a pointer to the curve it is given, not a copy, so this must live until
        // the strength has been computed. It ends with the row, and the next row clears the links
        // before anything could read the old pointer.
        OrlBezierSpline cGeneratorCurve;
        if (sCase.m_pGeneratorCurve != nullptr)
        {
            cGeneratorCurve = *sCase.m_pGeneratorCurve;
        }
        m_cNode.SetForcePropertyValue(0, true, 2.0f,
                                      sCase.m_pGeneratorCurve != nullptr ? &cGeneratorCurve : nullptr);
        if (sCase.m_bEdit)
        {
            AddEdit(0, sCase.m_fOffset, 0, sCase.m_pNodeCurve);
        }
        const CNode::SForceOffsetProperty& sLink = m_cNode.m_vForceOffsetProperties[0];
        EXPECT_NEAR(sLink.ComputeStrength(sCase.m_fPercent, &m_cNode, -1.0f), sCase.m_fExpected, 2e-3f);
    }
}

TEST_F(NodeForces, StrengthFollowsTheForcesGrowthProfileWhenGrowthApplies)
{
    CForceObject* pForce = AddForce("F");
    // The preset is chosen after AddForce took its snapshot and no new one is taken, yet the
    // strengths below follow it: the profile does not need another InitForCompute as the switch
    // does.
    pForce->GetGrowthProfileProperty()->GetProfileSpline()->SelectPreset(
        OrlBezierSpline::PRESET_LINEAR_GROWTH);
    m_cNode.AddForceProperty(pForce, true);
    m_cNode.SetForcePropertyValue(0, true, 2.0f, nullptr);
    const CNode::SForceOffsetProperty& sLink = m_cNode.m_vForceOffsetProperties[0];
    // The last argument is the place on the growth profile: 2 * 0.25 = 0.5, and at 0 the force
    // vanishes. A negative value leaves the profile out, so the full 2 remains. The first argument
    // has no effect because the link has no curve.
    EXPECT_NEAR(sLink.ComputeStrength(0.5f, &m_cNode, 0.25f), 0.5f, 2e-3f);
    EXPECT_NEAR(sLink.ComputeStrength(0.5f, &m_cNode, 0.0f), 0.0f, 2e-3f);
    EXPECT_NEAR(sLink.ComputeStrength(0.5f, &m_cNode, -1.0f), 2.0f, 2e-3f);
}

// --- Knockout ----------------------------------------------------------------------------------------------

TEST_F(NodeForces, KnockoutForcesRemoveNodesPointingAlongTheirAxis)
{
    // The rows agree with a strict comparison: take the angle between the node's Y axis and the
    // force's axis as a share of 180 degrees, and the node goes when that share is below the
    // strength. Sideways is 0.5, so strength 1 removes the node and strength 0.5 just spares it.
    // Exactly opposite is 1, which even full strength does not remove, and strength 0 spares a
    // node right on the axis.
    struct SCase
    {
        const char* m_pName;
        int m_nType;
        bool m_bOnGenerator;
        float m_fStrength;
        // Turn of the start frame about X, in degrees: -90 points the node's Y axis along -Z.
        float m_fTurn;
        bool m_bSurvives;
    };
    // The force's axis is -Z and its "Force:Strength" is 1.
    const SCase aCases[] = {
        {"full strength", CForceObject::FORCE_KNOCKOUT, true, 1.0f, 0.0f, false},
        {"half strength, sideways", CForceObject::FORCE_KNOCKOUT, true, 0.5f, 0.0f, true},
        {"half strength, along the axis", CForceObject::FORCE_KNOCKOUT, true, 0.5f, -90.0f, false},
        {"full strength, exactly opposite", CForceObject::FORCE_KNOCKOUT, true, 1.0f, 90.0f, true},
        {"zero strength", CForceObject::FORCE_KNOCKOUT, true, 0.0f, -90.0f, true},
        {"generator does not use it", CForceObject::FORCE_KNOCKOUT, false, 1.0f, -90.0f, true},
        {"not a knockout force", CForceObject::FORCE_DIRECTION, true, 1.0f, -90.0f, true},
    };
    for (const SCase& sCase : aCases)
    {
        SCOPED_TRACE(sCase.m_pName);
        m_cNode.m_vForceOffsetProperties.clear();
        CForceObject* pForce = AddForce("K", sCase.m_nType);
        pForce->GetStrengthProperty()->SetAsDouble(1.0);
        // The evaluation reads the values the compute's preparation took.
        pForce->InitForCompute();
        m_cNode.AddForceProperty(pForce, sCase.m_bOnGenerator);
        m_cNode.SetForcePropertyValue(0, sCase.m_bOnGenerator, sCase.m_fStrength, nullptr);
        // Reset in each row, because RotateX turns the matrix it is given and the turns would
        // otherwise add up over the rows.
        m_cNode.m_matStartOrientation = OrlMatrix3(true);
        m_cNode.m_matStartOrientation.RotateX(sCase.m_fTurn);
        // The return value means that the node survives, so true is the answer when no knockout
        // force removes it.
        EXPECT_EQ(m_cNode.CheckKnockoutForces(), sCase.m_bSurvives);
    }
}

// --- Alignment
// -------------------------------------------------------------------------------------------------

TEST_F(NodeForces, DirectionForceBendsTheStartOrientationByTheAmount)
{
    AddAligningForce("F", OrlVec3(1.0f, 0.0f, 0.0f), 1.0f);
    const float s = std::sqrt(0.5f);
    // The amount is the share of the way from the frame's Z axis to the force's axis. With +Z and
    // +X 90 degrees apart, 0.5 gives 45 degrees, hence s in both components. An amount of 4 stops
    // at the axis instead of overshooting, and -1 turns nothing rather than bending away.
    struct SCase
    {
        float m_fAmount;
        OrlVec3 m_vecExpectedZ;
    };
    const SCase aCases[] = {
        {1.0f, OrlVec3(1.0f, 0.0f, 0.0f)},
        {0.5f, OrlVec3(s, 0.0f, s)},
        {4.0f, OrlVec3(1.0f, 0.0f, 0.0f)},
        {-1.0f, OrlVec3(0.0f, 0.0f, 1.0f)},
    };
    for (const SCase& sCase : aCases)
    {
        SCOPED_TRACE(sCase.m_fAmount);
        // A start frame turned 90 degrees about Z: its aligned (Z) axis still points along +Z.
        OrlMatrix3 matStart(true);
        // This puts the frame's X axis on world Y, which is the axis the bend from +Z to +X turns
        // about. It must therefore come through unchanged, and a frame rebuilt from its Z axis
        // alone could fail that check.
        matStart.RotateZ(90.0f);
        OrlMatrix3 matOrientation = matStart;
        EXPECT_TRUE(m_cNode.AlignToForces(false, sCase.m_fAmount, nullptr, matOrientation, matOrientation));
        EXPECT_VEC3_NEAR(matOrientation * OrlVec3::kUnitZ, sCase.m_vecExpectedZ, 1e-5f);
        // The frame is only turned: its Y axis stays perpendicular to the bend.
        EXPECT_VEC3_NEAR(matOrientation * OrlVec3::kUnitX, OrlVec3(0.0f, 1.0f, 0.0f), 1e-5f);
        // The alignment is kept as a turn in the frame's own axes, so it multiplies from the
        // right. In the -1 row it has to be written back to identity, because the row before left
        // a 90 degree turn in it.
        EXPECT_MAT3_NEAR(matStart * m_cNode.m_matForceAlignment, matOrientation, 1e-5f);
    }
}

TEST_F(NodeForces, AlignmentLeavesEverythingWhenNoForceAligns)
{
    struct SCase
    {
        const char* m_pName;
        float m_fAmount;
        float m_fAlign;
        bool m_bForceEnabled;
        int m_nType;
        int m_nOverride;
    };
    const SCase aCases[] = {
        {"amount 0", 0.0f, 1.0f, true, CForceObject::FORCE_DIRECTION, -1},
        {"force bends only", 1.0f, 0.0f, true, CForceObject::FORCE_DIRECTION, -1},
        {"force switched off", 1.0f, 1.0f, false, CForceObject::FORCE_DIRECTION, -1},
        {"node switch off", 1.0f, 1.0f, true, CForceObject::FORCE_DIRECTION, 2},
        {"knockout force", 1.0f, 1.0f, true, CForceObject::FORCE_KNOCKOUT, -1},
    };
    for (const SCase& sCase : aCases)
    {
        SCOPED_TRACE(sCase.m_pName);
        m_cNode.m_vForceOffsetProperties.clear();
        m_cNode.m_vEdits.clear();
        CForceObject* pForce = AddForce("F", sCase.m_nType, OrlVec3(1.0f, 0.0f, 0.0f));
        pForce->GetAlignStrengthProperty()->SetAsDouble(sCase.m_fAlign);
        pForce->GetEnabledProperty()->SetAsBool(sCase.m_bForceEnabled);
        m_cNode.AddForceProperty(pForce, true);
        if (sCase.m_nOverride >= 0)
        {
            AddEdit(0, 0.0f, sCase.m_nOverride);
        }
        OrlMatrix3 matMarker(true);
        matMarker.RotateX(30.0f);
        // The marker is a turn, not identity, so that writing even an identity alignment would
        // show. The alternate frame below is turned for the same reason.
        m_cNode.m_matForceAlignment = matMarker;
        OrlMatrix3 matOrientation(true);
        OrlMatrix3 matAlternate(true);
        matAlternate.RotateY(10.0f);
        const OrlMatrix3 matAlternateBefore = matAlternate;
        // True is returned although nothing was aligned, so the result cannot be used to tell
        // whether a force acted. The comparisons after it are exact because the matrices must not
        // be touched at all, not merely come out close.
        EXPECT_TRUE(m_cNode.AlignToForces(true, sCase.m_fAmount, nullptr, matOrientation, matAlternate));
        EXPECT_EQ(matOrientation, OrlMatrix3(true));
        EXPECT_EQ(matAlternate, matAlternateBefore);
        EXPECT_EQ(m_cNode.m_matForceAlignment, matMarker);
    }
}

TEST_F(NodeForces, AligningForcesWeighByTheirAlignStrength)
{
    AddAligningForce("X", OrlVec3(1.0f, 0.0f, 0.0f), 3.0f);
    AddAligningForce("Y", OrlVec3(0.0f, 1.0f, 0.0f), 1.0f);
    OrlMatrix3 matOrientation(true);
    m_cNode.AlignToForces(false, 1.0f, nullptr, matOrientation, matOrientation);
    // The axes are summed by weight, 3 * X + 1 * Y, and normalized to about (0.95, 0.32, 0). With
    // amount 1 the frame's Z axis lands on that direction.
    OrlVec3 vecExpected(3.0f, 1.0f, 0.0f);
    vecExpected.Normalize();
    EXPECT_VEC3_NEAR(matOrientation * OrlVec3::kUnitZ, vecExpected, 1e-5f);
}

TEST_F(NodeForces, UnderABranchTheFrameTurnsAboutItsUpAxisOnly)
{
    AddAligningForce("F", OrlVec3(1.0f, 0.0f, 0.0f), 1.0f);
    // This force pulls along Y, the frame's up axis, where a turn about that axis can never lead.
    // The free node splits the two equal pulls evenly, while under a branch just the X pull is
    // left and the Z axis reaches +X.
    AddAligningForce("G", OrlVec3(0.0f, 1.0f, 0.0f), 1.0f);
    const float s = std::sqrt(0.5f);
    struct SCase
    {
        const char* m_pName;
        bool m_bParentIsBranch;
        OrlVec3 m_vecExpectedZ;
    };
    const SCase aCases[] = {
        {"free", false, OrlVec3(s, s, 0.0f)},
        {"under a branch", true, OrlVec3(1.0f, 0.0f, 0.0f)},
    };
    for (const SCase& sCase : aCases)
    {
        SCOPED_TRACE(sCase.m_pName);
        // A new parent for each row; the answer it gives to IsBranchNode is the one thing that
        // differs between them.
        CBranchTestNode cParent;
        cParent.m_bBranch = sCase.m_bParentIsBranch;
        OrlMatrix3 matOrientation(true);
        m_cNode.AlignToForces(false, 1.0f, &cParent, matOrientation, matOrientation);
        EXPECT_VEC3_NEAR(matOrientation * OrlVec3::kUnitZ, sCase.m_vecExpectedZ, 1e-5f);
    }
}

TEST_F(NodeForces, AlternateFrameIsTurnedAndTheOrientationFollows)
{
    AddAligningForce("F", OrlVec3(1.0f, 0.0f, 0.0f), 1.0f);
    OrlMatrix3 matOrientation(true);
    matOrientation.RotateZ(90.0f);
    const OrlMatrix3 matStart = matOrientation;
    OrlMatrix3 matAlternate(true);
    // With the first argument true, the turn is worked out from the alternate frame, and the
    // orientation receives the same turn in its own axes.
    m_cNode.AlignToForces(true, 1.0f, nullptr, matOrientation, matAlternate);

    OrlMatrix3 matTurn(true);
    matTurn.RotateY(90.0f);
    EXPECT_MAT3_NEAR(matAlternate, matTurn, 1e-5f);
    // The orientation is not aimed at the force itself. Its Z axis goes to matStart * X, which is
    // world Y, while the alternate frame's Z axis reaches the force's axis +X.
    EXPECT_MAT3_NEAR(matOrientation, matStart * matTurn, 1e-5f);
    EXPECT_MAT3_NEAR(m_cNode.m_matForceAlignment, matTurn, 1e-5f);
}

// --- Links and their properties
// ---------------------------------------------------------------------------------

TEST_F(NodeForces, ForcePropertyShowsTheNodesEdit)
{
    struct SCase
    {
        const char* m_pName;
        int m_nType;
        bool m_bEdit;
        bool m_bExpectedProfileFlag;
        float m_fExpectedValue;
        bool m_bExpectedMinProfile;
        int m_nExpectedCombo;
    };
    const SCase aCases[] = {
        {"no edit", CForceObject::FORCE_DIRECTION, false, true, 0.0f, true, 0},
        {"edit", CForceObject::FORCE_DIRECTION, true, true, 0.75f, false, 2},
        {"knockout shows no curve", CForceObject::FORCE_KNOCKOUT, false, false, 0.0f, true, 0},
    };
    for (const SCase& sCase : aCases)
    {
        SCOPED_TRACE(sCase.m_pName);
        // A node of its own for each row, since a property once created stays with the node.
        // AddEdit cannot be used for it, as that helper writes to the fixture's node.
        CBranchTestNode cNode;
        CForceObject* pForce = AddForce("Wind", sCase.m_nType);
        cNode.AddForceProperty(pForce, true);
        // Without common properties the link gets no property.
        EXPECT_EQ(cNode.GetForceNodeEditProperty(0), nullptr);
        if (sCase.m_bEdit)
        {
            SEdit sEdit;
            sEdit.m_cOffset = dvtest::FloatValue(0.75f);
            sEdit.m_nOverride = 2;
            sEdit.m_pProfile = std::make_unique<OrlBezierSpline>(Preset(OrlBezierSpline::PRESET_HALF));
            cNode.m_vEdits.push_back(std::move(sEdit));
            cNode.m_vForceOffsetProperties[0].m_nEditIndex = 0;
        }
        // The edit has to be in place by now, because creation copies its state into the property:
        // offset 0.75 becomes the value, override 2 the combo, and its curve replaces the minimum
        // curve. Without an edit the property shows 0, the minimum curve and combo 0. Called
        // directly, this works without common properties.
        cNode.CreateForceProperty(&cNode.m_vForceOffsetProperties[0]);

        CSplineProperty* pProperty = cNode.GetForceNodeEditProperty(0);
        ASSERT_NE(pProperty, nullptr);
        // The property is found under "Forces:" plus the force's name. The display name carries
        // one more "Forces:" in front.
        EXPECT_EQ(cNode.GetProperty("Forces:Wind"), pProperty);
        EXPECT_EQ(pProperty->GetDisplayName(), "Forces:Forces:Wind");
        EXPECT_FALSE(pProperty->m_bHasVariance);
        EXPECT_FALSE(pProperty->m_bParentCurve);
        EXPECT_FALSE(pProperty->m_bDistributionCurve);
        EXPECT_TRUE(pProperty->m_bHasEnabled);
        EXPECT_TRUE(pProperty->m_bEnabledRebuildsBar);
        EXPECT_TRUE(pProperty->m_bHasEnabledCombo);
        EXPECT_EQ(pProperty->m_bProfileCurve, sCase.m_bExpectedProfileFlag);
        EXPECT_FLOAT_EQ(pProperty->m_fValue, sCase.m_fExpectedValue);
        ASSERT_NE(pProperty->GetProfileSpline(), nullptr);
        EXPECT_EQ(pProperty->GetProfileSpline()->IsMinCurve(), sCase.m_bExpectedMinProfile);
        EXPECT_EQ(pProperty->m_nEnabledCombo, sCase.m_nExpectedCombo);
        // Showing the node's state records nothing as changed.
        EXPECT_FALSE(pProperty->HasChanged());

        // A second creation keeps the property.
        cNode.CreateForceProperty(&cNode.m_vForceOffsetProperties[0]);
        EXPECT_EQ(cNode.GetForceNodeEditProperty(0), pProperty);
    }
}

TEST_F(NodeForces, NodeWithCommonPropertiesGetsForcePropertiesAtOnce)
{
    GiveCommonProperties();
    m_cNode.AddForceProperty(AddForce("A"), true);
    ASSERT_NE(m_cNode.GetForceNodeEditProperty(0), nullptr);
    EXPECT_EQ(m_cNode.GetForceNodeEditProperty(0)->GetName(), "Forces:A");

    EXPECT_TRUE(static_cast<bool>(*m_cNode.m_pCommonProperties->m_pAllowForces));
    // The node's permission is itself a common property, so DisableForces has to show there.
    m_cNode.DisableForces();
    EXPECT_FALSE(static_cast<bool>(*m_cNode.m_pCommonProperties->m_pAllowForces));
}

TEST_F(NodeForces, GeneratorSettingsReachTheLinkAndDeriveTheEnableCombo)
{
    GiveCommonProperties();
    m_cNode.AddForceProperty(AddForce("A"), false);
    OrlBezierSpline cCurve = Preset(OrlBezierSpline::PRESET_HALF);

    // There is a single link, so index 1 is out of range. The call must be ignored rather than
    // reach link 0, which keeps strength 0 and stays off.
    m_cNode.SetForcePropertyValue(1, true, 9.0f, &cCurve);
    const CNode::SForceOffsetProperty& sLink = m_cNode.m_vForceOffsetProperties[0];
    EXPECT_FLOAT_EQ(sLink.m_fStrength, 0.0f);
    EXPECT_FALSE(sLink.IsEnabledOnGenerator());

    // A combo of -1 means not yet derived. It is then set from the property's toggle and the
    // generator's switch: 0 when they agree, 1 when the node is on against the generator, 2 when
    // it is off against it. Any other combo is kept, so toggle on, generator off and combo 0 stays
    // 0 instead of becoming 1.
    struct SCase
    {
        bool m_bToggle;
        bool m_bEnabled;
        int m_nCombo;
        int m_nExpectedCombo;
    };
    const SCase aCases[] = {
        {true, true, -1, 0},  {false, false, -1, 0}, {false, true, -1, 2},
        {true, false, -1, 1}, {true, false, 0, 0},   {false, true, 1, 1},
    };
    CSplineProperty* pProperty = m_cNode.GetForceNodeEditProperty(0);
    ASSERT_NE(pProperty, nullptr);
    for (const SCase& sCase : aCases)
    {
        SCOPED_TRACE(::testing::Message() << sCase.m_bToggle << sCase.m_bEnabled << sCase.m_nCombo);
        // Toggle and combo are set before the call because SetForcePropertyValue reads both when
        // it derives the new combo.
        pProperty->m_bEnabled = sCase.m_bToggle;
        pProperty->m_nEnabledCombo = sCase.m_nCombo;
        m_cNode.SetForcePropertyValue(0, sCase.m_bEnabled, 1.5f, &cCurve);
        EXPECT_EQ(pProperty->m_nEnabledCombo, sCase.m_nExpectedCombo);
        EXPECT_EQ(sLink.IsEnabledOnGenerator(), sCase.m_bEnabled);
        EXPECT_FLOAT_EQ(sLink.m_fStrength, 1.5f);
        EXPECT_EQ(sLink.m_pCurve, &cCurve);
    }
}

TEST_F(NodeForces, RenamedForceRenamesItsProperty)
{
    GiveCommonProperties();
    m_cNode.AddForceProperty(AddForce("A"), true);
    // The new name is passed in without the "Forces:" prefix, and the property's name and display
    // name both have to follow it.
    m_cNode.ChangeForceName(0, "Wind");
    CSplineProperty* pProperty = m_cNode.GetForceNodeEditProperty(0);
    EXPECT_EQ(pProperty->GetName(), "Forces:Wind");
    EXPECT_EQ(pProperty->GetDisplayName(), "Forces:Forces:Wind");
    // Indices outside the links change nothing.
    m_cNode.ChangeForceName(1, "X");
    m_cNode.ChangeForceName(-1, "X");
    // Both ends of the range give null, so a caller can ask with an index that has no link,
    // including -1.
    EXPECT_EQ(m_cNode.GetForceNodeEditProperty(1), nullptr);
    EXPECT_EQ(m_cNode.GetForceNodeEditProperty(-1), nullptr);
    EXPECT_EQ(pProperty->GetName(), "Forces:Wind");
}

TEST_F(NodeForces, RemovedForceTakesOnlyItsOwnLink)
{
    GiveCommonProperties();
    CForceObject* pFirst = AddForce("A");
    CForceObject* pSecond = AddForce("B");
    CForceObject* pThird = AddForce("C");
    for (CForceObject* pForce : {pFirst, pSecond, pThird})
    {
        m_cNode.AddForceProperty(pForce, true);
    }
    // Marks the third link. Once B is gone that link moves from index 2 to index 1, and the 7
    // shows that it moved with its settings instead of being made anew.
    m_cNode.SetForcePropertyValue(2, true, 7.0f, nullptr);

    // The argument lists the forces that remain. Links whose force is not in it are dropped along
    // with their properties, and the others keep their order.
    m_cNode.UpdateForces({pFirst, pThird});
    ASSERT_EQ(m_cNode.m_vForceOffsetProperties.size(), 2u);
    EXPECT_EQ(m_cNode.m_vForceOffsetProperties[0].m_pForce, pFirst);
    EXPECT_EQ(m_cNode.m_vForceOffsetProperties[1].m_pForce, pThird);
    EXPECT_FLOAT_EQ(m_cNode.m_vForceOffsetProperties[1].m_fStrength, 7.0f);
    EXPECT_EQ(m_cNode.GetProperty("Forces:B"), nullptr);
    EXPECT_NE(m_cNode.GetProperty("Forces:C"), nullptr);

    // No forces left: every link goes.
    m_cNode.UpdateForces({});
    EXPECT_TRUE(m_cNode.m_vForceOffsetProperties.empty());
    EXPECT_EQ(m_cNode.GetProperty("Forces:A"), nullptr);
}

TEST_F(NodeForces, OnlyActingForcesAreTaggedAndAskedForTheirMesh)
{
    CForceObject* pActing = AddForce("Acting", CForceObject::FORCE_GEOMETRY);
    // Set after AddForce's snapshot with no new one taken; the mesh question below still sees the
    // index.
    pActing->GetMeshProperty()->SetAsInt(3);
    CForceObject* pUnused = AddForce("Unused", CForceObject::FORCE_GEOMETRY);
    pUnused->GetMeshProperty()->SetAsInt(4);
    CForceObject* pKnockout = AddForce("Knockout", CForceObject::FORCE_KNOCKOUT);
    m_cNode.AddForceProperty(pActing, true);
    m_cNode.AddForceProperty(pUnused, false);
    m_cNode.AddForceProperty(pKnockout, true);

    // The knockout force is in use by the generator and is still left untagged: tagging looks at
    // forces that act on the node's shape, not at those that decide whether it exists.
    m_cNode.TagForces();
    EXPECT_TRUE(pActing->IsHighlighted());
    EXPECT_FALSE(pUnused->IsHighlighted());
    EXPECT_FALSE(pKnockout->IsHighlighted());

    EXPECT_TRUE(m_cNode.AnyActiveForceUsesMesh(3));
    // Mesh 4 belongs to a force the generator does not use, so the node does not depend on it.
    EXPECT_FALSE(m_cNode.AnyActiveForceUsesMesh(4));
    EXPECT_FALSE(m_cNode.AnyActiveForceUsesMesh(-1));
}

TEST_F(NodeForces, ChangedForceMarksTheFrameOnlyWhereItActs)
{
    m_cNode.AddForceProperty(AddForce("Knockout", CForceObject::FORCE_KNOCKOUT), true);
    m_cNode.AddForceProperty(AddForce("Unused"), false);
    struct SCase
    {
        int m_nIndex;
        bool m_bExpectedDirty;
    };
    // Index 0 shows that a knockout force counts as acting here, unlike in TagForces. Index 1 is a
    // link the generator does not use, and 2 and -1 lie outside the two links.
    const SCase aCases[] = {{0, true}, {1, false}, {2, false}, {-1, false}};
    for (const SCase& sCase : aCases)
    {
        SCOPED_TRACE(sCase.m_nIndex);
        // Cleared for each row, or the mark set by the first row would carry over into those that
        // expect none.
        m_cNode.m_bFrameDirty.store(false);
        m_cNode.CheckForce(sCase.m_nIndex);
        EXPECT_EQ(m_cNode.m_bFrameDirty.load(), sCase.m_bExpectedDirty);
    }
}

TEST_F(NodeForces, NodeTakesTheGeneratorsToggles)
{
    CTreeModel cModel;
    CTestNode cTemplate;
    CGenerator cGenerator(&cModel, &cTemplate);
    // The name has to equal that of the node's property for force A, since the toggle is matched
    // by name. The generator gets no such property for B. The test hands the object over and does
    // not delete it.
    auto* pGeneratorCurve = new CSplineProperty("Forces:A", &cGenerator);
    ASSERT_TRUE(cGenerator.AddProperty(pGeneratorCurve));
    pGeneratorCurve->m_bEnabled = true;
    m_cNode.SetGenerator(&cGenerator);

    GiveCommonProperties();
    m_cNode.AddForceProperty(AddForce("A"), true);
    m_cNode.AddForceProperty(AddForce("B"), true);
    // Switched on by hand, so that a missing generator curve taken as "off" would show.
    m_cNode.GetForceNodeEditProperty(1)->m_bEnabled = true;

    m_cNode.MatchForcesToGenerator();
    EXPECT_TRUE(m_cNode.GetForceNodeEditProperty(0)->m_bEnabled);
    // The generator has no curve for B: the node keeps its toggle.
    EXPECT_TRUE(m_cNode.GetForceNodeEditProperty(1)->m_bEnabled);
    // The generator is local to this test, while the node belongs to the fixture and lives longer.
    // Detaching it here keeps the node from holding a pointer to a destroyed generator.
    m_cNode.SetGenerator(nullptr);
}
} // namespace
