// A scaling of the whole scene on the shipped sample (data/samples/sample_tree.dvm): every node of the
// grown tree, its skin's vertices and its box (with the bark relief's margin) come out scaled by the
// factor, also with a relief along the branches, and one undo brings the tree back as it was.
#include "model/document/CTreeDocument.h"
#include "model/generator/CGenerator.h"
#include "model/node/CNode.h"
#include "model/tree/CTreeModel.h"

#include "framework/CSplineProperty.h"
#include "geometry/CSkin.h"

#include "tests/support/generators/ShippedDocumentTest.h"
#include "tests/support/model/ActiveDocument.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
const std::string c_strSample = std::string(DV_DATA_SOURCE_DIR) + "/samples/sample_tree.dvm";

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
    void SetUp() override
    {
        dvtest::ShippedDocumentTest::SetUp();
        ASSERT_TRUE(m_cDocument.LoadFile(c_strSample, false, nullptr, false));
        Model().SetUseQuantumComputing(false);
        Compute();
    }

    CTreeModel& Model() { return m_cDocument.GetModel(); }
    void Compute()
    {
        bool bChanged = false;
        Model().ComputeNormal(bChanged);
    }

    CTreeDocument m_cDocument;
};
} // namespace

TEST_F(GlobalScaleSample, EveryNodeScalesByTheFactorAndUndoRestoresIt)
{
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
        const std::vector<SNodeShape> vBefore = NodeShapes(Model());
        const OrlBox3 cTree = Model().GetExtents();
        const float fSize = (cTree.m_vecMax - cTree.m_vecMin).Length();
        ASSERT_GT(vBefore.size(), 2u);
        ASSERT_GT(fSize, 10.0f);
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
                EXPECT_EQ(vBefore[i].m_cBox.m_vecMin, vUndone[i].m_cBox.m_vecMin) << i;
                EXPECT_EQ(vBefore[i].m_cBox.m_vecMax, vUndone[i].m_cBox.m_vecMax) << i;
                EXPECT_EQ(vBefore[i].m_vVertices, vUndone[i].m_vVertices) << i;
            }
        }
    }
}
