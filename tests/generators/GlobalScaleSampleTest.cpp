// A scaling of the whole scene on the shipped sample (data/samples/sample_tree.dvm): every node of the
// grown tree, bark relief and box margins included, comes out scaled by the factor, and one undo brings the
// tree back as it was.
#include "generation/GenerationModes.h"
#include "generators/GeneratorKinds.h"
#include "model/document/CTreeDocument.h"
#include "model/generator/CGenerator.h"
#include "model/node/CNode.h"
#include "model/tree/CTreeModel.h"

#include "tests/support/TestSysApp.h"
#include "tests/support/model/ActiveDocument.h"
#include "tests/support/model/ApplicationProperties.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
const std::string c_strSample = std::string(DV_DATA_SOURCE_DIR) + "/samples/sample_tree.dvm";

struct SNodeBox
{
    std::string m_strGenerator;
    OrlBox3 m_cBox;
};

// The boxes of every computed node, generator by generator.
std::vector<SNodeBox> NodeBoxes(const CTreeModel& cModel)
{
    std::vector<SNodeBox> vBoxes;
    for (CGenerator* pGenerator : cModel.GetGenerators())
    {
        for (CNode* pNode : pGenerator->GetNodes())
        {
            if (pNode->GetExtents().IsValid())
                vBoxes.push_back({pGenerator->GetName(), pNode->GetExtents()});
        }
    }
    return vBoxes;
}

class GlobalScaleSample : public testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        RegisterGenerationModes();
        RegisterGeneratorKinds();
    }
    void SetUp() override
    {
        dvtest::SysApp().Clear();
        dvtest::SysApp().SetCustomPropertyFactory(dvtest::MakeApplicationProperty);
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
    const std::vector<SNodeBox> vBefore = NodeBoxes(Model());
    const OrlBox3 cTree = Model().GetExtents();
    const float fSize = (cTree.m_vecMax - cTree.m_vecMin).Length();
    ASSERT_GT(vBefore.size(), 2u);
    ASSERT_GT(fSize, 10.0f);
    // Feet to metres, metres to feet, and a plain factor.
    for (float fFactor : {0.3048f, 3.28084f, 2.0f})
    {
        {
            dvtest::CActiveDocument cActive(m_cDocument);
            Model().GlobalScale(fFactor, "scene scale");
            m_cDocument.EndUndoBufferRecord();
        }
        Compute();
        const std::vector<SNodeBox> vAfter = NodeBoxes(Model());
        ASSERT_EQ(vBefore.size(), vAfter.size()) << fFactor;
        // A part in ten thousand of the tree's size: single precision through the whole compute, and a
        // few sampling thresholds of the spine that are kept in scene units. An unscaled length shows as
        // a fixed offset thousands of times larger.
        const float fTolerance = 1e-4f * fFactor * fSize;
        for (std::size_t i = 0; i < vBefore.size(); ++i)
        {
            const OrlBox3& cWas = vBefore[i].m_cBox;
            const OrlBox3& cNow = vAfter[i].m_cBox;
            for (int nAxis = 0; nAxis < 3; ++nAxis)
            {
                EXPECT_NEAR(fFactor * cWas.m_vecMin[nAxis], cNow.m_vecMin[nAxis], fTolerance)
                    << fFactor << " " << vBefore[i].m_strGenerator << " node " << i << " axis " << nAxis;
                EXPECT_NEAR(fFactor * cWas.m_vecMax[nAxis], cNow.m_vecMax[nAxis], fTolerance)
                    << fFactor << " " << vBefore[i].m_strGenerator << " node " << i << " axis " << nAxis;
            }
        }

        {
            dvtest::CActiveDocument cActive(m_cDocument);
            m_cDocument.Undo();
        }
        Compute();
        const std::vector<SNodeBox> vUndone = NodeBoxes(Model());
        ASSERT_EQ(vBefore.size(), vUndone.size()) << fFactor;
        for (std::size_t i = 0; i < vBefore.size(); ++i)
        {
            EXPECT_EQ(vBefore[i].m_cBox.m_vecMin, vUndone[i].m_cBox.m_vecMin) << fFactor << " node " << i;
            EXPECT_EQ(vBefore[i].m_cBox.m_vecMax, vUndone[i].m_cBox.m_vecMax) << fFactor << " node " << i;
        }
    }
}
