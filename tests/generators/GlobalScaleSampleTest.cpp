// A scaling of the whole scene on shipped documents: every node of the grown tree, its skin's vertices and
// its box come out scaled by the factor, and one undo brings the tree back as it was. The branch sample
// (data/samples/sample_tree.dvm) also runs with a relief along the branches, whose box margin and
// offset along the branch are lengths of their own; the other documents bring caps, bent meshes with rigid
// meshes on them, stitches and fronds, each kind with lengths (or counts per length) of its own kept in
// scene units.
#include "model/document/CTreeDocument.h"
#include "model/generator/CGenerator.h"
#include "model/node/CNode.h"
#include "model/tree/CTreeModel.h"

#include "framework/CSplineProperty.h"
#include "geometry/CSkin.h"

#include "tests/support/generators/ShippedDocumentTest.h"
#include "tests/support/model/ActiveDocument.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <ostream>
#include <string>
#include <vector>

namespace
{
std::string SamplePath(const std::string& strName)
{
    return std::string(DV_DATA_SOURCE_DIR) + "/samples/" + strName;
}

struct SNodeShape
{
    std::string m_strGenerator;
    OrlBox3 m_cBox;
    std::vector<OrlVec3> m_vVertices;
};

// The box and the drawn skins' vertices of every computed node, generator by generator.
std::vector<SNodeShape> NodeShapes(const CTreeModel& cModel)
{
    std::vector<SNodeShape> vShapes;
    for (CGenerator* pGenerator : cModel.GetGenerators())
    {
        for (CNode* pNode : pGenerator->GetNodes())
        {
            if (!pNode->GetExtents().IsValid())
                continue;
            SNodeShape sShape{pGenerator->GetName(), pNode->GetExtents(), {}};
            std::vector<CSkin*> vSkins;
            pNode->GetRenderedSkins(0, vSkins, false);
            for (const CSkin* pSkin : vSkins)
            {
                for (unsigned int i = 0; i < pSkin->GetNumVertices(); ++i)
                    sShape.m_vVertices.push_back(pSkin->GetVertices()[i].m_vecPosition);
            }
            vShapes.push_back(sShape);
        }
    }
    return vShapes;
}

class GlobalScaleSample : public dvtest::ShippedDocumentTest
{
protected:
    void Load(const std::string& strName)
    {
        ASSERT_TRUE(m_cDocument.LoadFile(SamplePath(strName), false, nullptr, false)) << strName;
        Model().SetUseQuantumComputing(false);
        Compute();
    }

    CTreeModel& Model() { return m_cDocument.GetModel(); }
    void Compute()
    {
        bool bChanged = false;
        Model().ComputeNormal(bChanged);
    }

    // Scales the computed tree by each factor and compares it with the tree before; undoes each scaling and
    // requires the tree as it was, bit for bit.
    void ExpectEveryNodeScalesAndUndoRestoresIt()
    {
        const std::vector<SNodeShape> vBefore = NodeShapes(Model());
        const OrlBox3 cTree = Model().GetExtents();
        const float fSize = (cTree.m_vecMax - cTree.m_vecMin).Length();
        ASSERT_GT(vBefore.size(), 2u);
        ASSERT_GT(fSize, 1.0f);
        // Feet to metres, metres to feet, and a plain factor.
        for (float fFactor : {0.3048f, 3.28084f, 2.0f})
        {
            SCOPED_TRACE(fFactor);
            {
                dvtest::CActiveDocument cActive(m_cDocument);
                Model().GlobalScale(fFactor, "scene scale");
                m_cDocument.EndUndoBufferRecord();
            }
            Compute();
            const std::vector<SNodeShape> vAfter = NodeShapes(Model());
            ASSERT_EQ(vBefore.size(), vAfter.size());
            // A part in ten thousand of the tree's size: single precision through the whole compute, and a
            // few sampling thresholds of the spine that are kept in scene units. A length that does not
            // scale shows as an offset thousands of times larger.
            const float fTolerance = 1e-4f * fFactor * fSize;
            for (std::size_t i = 0; i < vBefore.size(); ++i)
            {
                SCOPED_TRACE(vBefore[i].m_strGenerator + " node " + std::to_string(i));
                const OrlBox3& cWas = vBefore[i].m_cBox;
                const OrlBox3& cNow = vAfter[i].m_cBox;
                for (int nAxis = 0; nAxis < 3; ++nAxis)
                {
                    EXPECT_NEAR(fFactor * cWas.m_vecMin[nAxis], cNow.m_vecMin[nAxis], fTolerance) << nAxis;
                    EXPECT_NEAR(fFactor * cWas.m_vecMax[nAxis], cNow.m_vecMax[nAxis], fTolerance) << nAxis;
                }
                const std::vector<OrlVec3>& vWas = vBefore[i].m_vVertices;
                const std::vector<OrlVec3>& vNow = vAfter[i].m_vVertices;
                ASSERT_EQ(vWas.size(), vNow.size());
                float fWorst = 0.0f;
                for (std::size_t v = 0; v < vWas.size(); ++v)
                    fWorst = std::max(fWorst, (vNow[v] - vWas[v] * fFactor).Length());
                EXPECT_LE(fWorst, fTolerance);
            }

            {
                dvtest::CActiveDocument cActive(m_cDocument);
                m_cDocument.Undo();
            }
            Compute();
            const std::vector<SNodeShape> vUndone = NodeShapes(Model());
            ASSERT_EQ(vBefore.size(), vUndone.size());
            for (std::size_t i = 0; i < vBefore.size(); ++i)
            {
                EXPECT_EQ(vBefore[i].m_cBox.m_vecMin, vUndone[i].m_cBox.m_vecMin)
                    << vBefore[i].m_strGenerator << " node " << i;
                EXPECT_EQ(vBefore[i].m_cBox.m_vecMax, vUndone[i].m_cBox.m_vecMax)
                    << vBefore[i].m_strGenerator << " node " << i;
                EXPECT_EQ(vBefore[i].m_vVertices, vUndone[i].m_vVertices)
                    << vBefore[i].m_strGenerator << " node " << i;
            }
        }
    }

    CTreeDocument m_cDocument;
};

// A shipped document, with edits that bring out a length of its kind when the document leaves it at 0.
struct SScaleCase
{
    const char* m_szDocument;
    std::vector<std::array<const char*, 3>> m_vEdits; // generator, property, value
};

void PrintTo(const SScaleCase& sCase, std::ostream* pStream)
{
    *pStream << sCase.m_szDocument;
}

class GlobalScaleShippedDocument : public GlobalScaleSample, public testing::WithParamInterface<SScaleCase>
{
};
} // namespace

TEST_F(GlobalScaleSample, EveryNodeScalesByTheFactorAndUndoRestoresIt)
{
    ASSERT_NO_FATAL_FAILURE(Load("sample_tree.dvm"));
    // As shipped, and with a relief that moves the bark along the branches by a length of its own.
    for (const float fLengthRelief : {0.0f, 0.3f})
    {
        SCOPED_TRACE(fLengthRelief);
        if (fLengthRelief != 0.0f)
        {
            for (CGenerator* pGenerator : Model().GetGenerators())
            {
                if (auto* pRelief =
                        dynamic_cast<CSplineProperty*>(pGenerator->GetProperty("Displacement:Length amount")))
                {
                    pRelief->m_fValue = fLengthRelief;
                    pRelief->MarkAsDirty();
                }
            }
            Model().Invalidate();
            Compute();
        }
        ExpectEveryNodeScalesAndUndoRestoresIt();
    }
}

TEST_P(GlobalScaleShippedDocument, EveryNodeScalesByTheFactorAndUndoRestoresIt)
{
    ASSERT_NO_FATAL_FAILURE(Load(GetParam().m_szDocument));
    if (!GetParam().m_vEdits.empty())
    {
        for (const std::array<const char*, 3>& aEdit : GetParam().m_vEdits)
            ASSERT_TRUE(Model().EditProperty(aEdit[0], aEdit[1], aEdit[2])) << aEdit[0] << " " << aEdit[1];
        Model().Invalidate();
        Compute();
    }
    ExpectEveryNodeScalesAndUndoRestoresIt();
}

// Caps with a relief of their own height (the cap sample, and birch caps); meshes bent along their
// branches from an absolute start, with rigid meshes on them, each placed on a triangle of its parent mesh
// drawn by area (triangles of equal area whose areas differ in their last bits keep their order), as the
// zone sample's trunks are on its ground; and fronds, whose columns across count so many per unit of their
// widest rib. A cage's children take their lengths and radii relative to it (at 2 every branch of the cage
// sample grew too long for its radius and was removed). The forces sample's twigs are placed where a
// projector's rays meet the trunk, so the projector scales with the tree (at 2 six more twigs, at 4 none
// with a skin). The sub-division kind's absolute radius is a length of its own, and every length's spread
// about its value (its variance) scales with it (the sub-division sample was 0.5 % off at 1.1, and took
// other quads at 2). A knot's offset noise is read at its skin's positions times a scale, so many features
// per unit of length (the knot sample was 7e-4 of its size off); the sample's proxies leave collision
// culling out, which a document's load does not run but the first undo does. A fin's spots below its
// branch's start cast their rays in the plane of the branch's open base edge, which they pass by a hair:
// each takes the edge's nearest point, where rounding (and so the factor) would choose between the edge,
// the far side of the branch and no hit at all. The leaf-mesh sample's leaves sit on straight twigs at
// quarter and half turns, where a leaf's facing and its side towards its unification anchor are exact ties
// that the rounding of the positions decided (a few leaves and their buds rolled half a turn). The shrub's
// branches turn under gravity by hundredths of a degree at their first steps, turns that must be measured
// exactly: read as multiples of the arc cosine's step, they came out lost or doubled at other steps for
// every factor, and a branch with its leaves was a ten-thousandth of the shrub's size off.
INSTANTIATE_TEST_SUITE_P(Kinds, GlobalScaleShippedDocument,
                         testing::Values(SScaleCase{"cap_tree.dvm", {}}, SScaleCase{"birch_games.dvm", {}},
                                         SScaleCase{"branch_mesh_tree.dvm",
                                                    {{"Bent meshes", "Deformation:Start:Absolute", "0.5"}}},
                                         SScaleCase{"frond_tree.dvm", {}}, SScaleCase{"fern_games.dvm", {}},
                                         SScaleCase{"palm_vfx.dvm", {}}, SScaleCase{"zone_tree.dvm", {}},
                                         SScaleCase{"cage_tree.dvm", {}}, SScaleCase{"forces_tree.dvm", {}},
                                         SScaleCase{"subdiv_tree.dvm", {}},
                                         SScaleCase{"knot_tree.dvm", {{"Proxies", "Collision:Allow", "0"}}},
                                         SScaleCase{"fin_tree.dvm", {}}, SScaleCase{"leaf_mesh_tree.dvm", {}},
                                         SScaleCase{"shrub_vfx.dvm", {}}));

// The stitch sample: each stitch keeps its distance from its parent mesh as a length of its own, which a
// scaling multiplies; one undo must bring it back, or the stitches come out empty. The stitches join
// rigid meshes on bent meshes, so they also show the meshes' placement by area.
TEST_F(GlobalScaleSample, TheStitchesScaleAndUndoingTheScalingBringsThemBackBitForBit)
{
    ASSERT_NO_FATAL_FAILURE(Load("stitch_tree.dvm"));
    ExpectEveryNodeScalesAndUndoRestoresIt();
}
