// The eight handles of a selected leaf: their records, where they sit, the mirroring of a leaf that faces
// the other way, the position arrow's drag scale and a list too short for them.
#include "generators/leaf/CLeafMeshNode.h"

#include "model/node/SManipulatorHandle.h"

#include "tests/support/generators/KindFixture.h"
#include "tests/support/model/TestNode.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
using L = CLeafMeshNode;

// A parent of a set size whose anchor point is a set position and scale.
class CAnchoringParent : public dvtest::CTestNode
{
public:
    float GetSize() override { return m_fSize; }
    bool ComputeAnchorPoint(float /*fPercent*/, float /*fAnglePercent*/, int /*nAnchorIndex*/,
                            OrlVec3& vecPosition, OrlMatrix3& matOrientation,
                            OrlMatrix3& /*matAttachmentFrame*/, float& /*fStartDistance*/,
                            float& fRadiusLimit, SWeldHints* /*pHints*/, unsigned int /*uiSeedId*/,
                            CGenerator* /*pChildGenerator*/, bool /*bFlag*/) override
    {
        vecPosition = OrlVec3(1.0f, 2.0f, 3.0f);
        matOrientation = OrlMatrix3(true);
        fRadiusLimit = 2.0f;
        return true;
    }
    float m_fSize = 2.0f;
};

class LeafMeshHandles : public dvtest::TKindFixture<CLeafMeshNode>
{
protected:
    std::vector<SManipulatorHandle> Handles(CLeafMeshNode& cLeaf, std::size_t uiBefore = 2)
    {
        std::vector<SManipulatorHandle> vHandles(uiBefore);
        cLeaf.AppendManipulatorHandles(vHandles, nullptr);
        return vHandles;
    }
};
} // namespace

// On a parent: the six rings at the parent's anchor point with their records, the arrow and the rotation
// ring at the anchor of the unclamped percent, r = 1.5 × the parent's scale.
TEST_F(LeafMeshHandles, EightHandlesWithTheirRecordsOnTheParentsAnchor)
{
    CAnchoringParent& cParent = AddNodeOfKind(std::make_unique<CAnchoringParent>());
    CLeafMeshNode& cLeaf = AddNode(&cParent);
    const std::vector<SManipulatorHandle> vHandles = Handles(cLeaf);
    ASSERT_EQ(10u, vHandles.size());
    EXPECT_EQ(2, cLeaf.m_nManipulatorHandleStart);
    const std::vector<std::string> vNames = {"Up rotation", "Right rotation", "Out rotation", "Size",
                                             "Fold",        "Curl",           "Position",     "Rotation"};
    const std::vector<int> vGeneratorIndices = {-1, -1, -1, L::REC_SIZE, L::REC_FOLD, L::REC_CURL, -1, -1};
    for (std::size_t i = 0; i < 8; ++i)
    {
        const SManipulatorHandle& sHandle = vHandles[2 + i];
        EXPECT_EQ(vNames[i], sHandle.m_strName);
        EXPECT_EQ(&cLeaf, sHandle.m_pNode);
        EXPECT_EQ(vGeneratorIndices[i], sHandle.m_nDerivedPropertyIndex) << vNames[i];
        EXPECT_EQ(i == 6 ? 5 : 4, sHandle.m_eShape) << vNames[i];
        EXPECT_TRUE(sHandle.m_bPixelTravel);
        EXPECT_FLOAT_EQ(1.0f, sHandle.m_vPosition.x) << vNames[i];
        EXPECT_FLOAT_EQ(3.0f, sHandle.m_vPosition.z) << vNames[i];
        // The band hit test of the size, fold and curl rings.
        EXPECT_EQ(i >= 3 && i <= 5, sHandle.m_abOptions[0]) << vNames[i];
    }
    EXPECT_EQ(L::REC_ADJUST_UP, vHandles[2].m_nRecordIndex);
    EXPECT_EQ(49, vHandles[2].m_nSegments);
    EXPECT_FLOAT_EQ(3.4999998f, vHandles[7].m_fInnerRadius);
    EXPECT_FLOAT_EQ(3.0f, vHandles[9].m_fInnerRadius);
    EXPECT_FLOAT_EQ(3.25f, vHandles[9].m_fOuterRadius);
    // The arrow's drag scale is 30 × the parent's size; a parent of size 0 drags as no parent does.
    EXPECT_FLOAT_EQ(60.0f, vHandles[8].m_fDragScale);
    EXPECT_FLOAT_EQ(0.25f, vHandles[8].m_fSize);
    cParent.m_fSize = 0.0f;
    EXPECT_FLOAT_EQ(1.0f, Handles(cLeaf)[8].m_fDragScale);
}

// A leaf that faces the other way mirrors the tilt of every ring but "Up rotation" and the drag direction
// of "Right rotation" and "Out rotation"; without a parent the rings sit at the origin and r is 0.75.
TEST_F(LeafMeshHandles, AReversedLeafMirrorsAndALeafWithoutAParentSitsAtTheOrigin)
{
    CLeafMeshNode& cLeaf = AddNode(nullptr);
    cLeaf.m_vecStartPosition = OrlVec3(4.0f, 5.0f, 6.0f);
    std::vector<SManipulatorHandle> vFacing = Handles(cLeaf, 0);
    cLeaf.m_bReversedFacing = true;
    std::vector<SManipulatorHandle> vReversed = Handles(cLeaf, 0);
    ASSERT_EQ(8u, vReversed.size());
    EXPECT_FLOAT_EQ(500.0f, vFacing[0].m_fDragScale);
    EXPECT_FLOAT_EQ(500.0f, vReversed[0].m_fDragScale);
    EXPECT_FLOAT_EQ(-500.0f, vFacing[1].m_fDragScale);
    EXPECT_FLOAT_EQ(500.0f, vReversed[1].m_fDragScale);
    EXPECT_FLOAT_EQ(500.0f, vFacing[2].m_fDragScale);
    EXPECT_FLOAT_EQ(-500.0f, vReversed[2].m_fDragScale);
    for (std::size_t i = 0; i < 6; ++i)
    {
        EXPECT_FLOAT_EQ(0.0f, vFacing[i].m_vPosition.Length()) << i;
    }
    // The size ring: the node's frame tilted by 45 degrees about X, or -45 and half a turn about Y.
    OrlMatrix3 matFacing(true);
    matFacing.RotateX(45.0f);
    OrlMatrix3 matReversed(true);
    matReversed.RotateY(180.0f);
    matReversed.RotateX(-45.0f);
    for (int e = 0; e < 9; ++e)
    {
        EXPECT_NEAR(matFacing[e], vFacing[3].m_mOrientation[e], 1e-6f) << e;
        EXPECT_NEAR(matReversed[e], vReversed[3].m_mOrientation[e], 1e-6f) << e;
    }
    EXPECT_FLOAT_EQ(0.75f, vFacing[7].m_fInnerRadius);
    EXPECT_FLOAT_EQ(4.0f, vFacing[7].m_vPosition.x);
    EXPECT_FLOAT_EQ(1.0f, vFacing[6].m_fDragScale);
}

// A list cut short fills what it holds and leaves the rest; the handle index past the end is not written.
TEST_F(LeafMeshHandles, AListTooShortIsFilledAsFarAsItGoes)
{
    CLeafMeshNode& cLeaf = AddNode(nullptr);
    std::vector<SManipulatorHandle> vHandles = Handles(cLeaf, 1);
    vHandles.resize(4);
    for (SManipulatorHandle& sHandle : vHandles)
    {
        sHandle.m_strName.clear();
    }
    cLeaf.UpdateManipulatorHandles(vHandles, nullptr);
    EXPECT_EQ("Up rotation", vHandles[1].m_strName);
    EXPECT_EQ("Out rotation", vHandles[3].m_strName);
    cLeaf.m_nManipulatorHandleStart = 9;
    cLeaf.UpdateManipulatorHandles(vHandles, nullptr);
    EXPECT_TRUE(vHandles[0].m_strName.empty());
}
