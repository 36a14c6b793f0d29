#pragma once
// A small tree for the tests of wind weights, global lighting and statistics: generators below the
// model's tree generator whose template kind (CWindNode) answers the wind, lighting, batching and
// statistics questions as each test sets them, and generated nodes placed by hand under the start node.

#include "model/generator/CGenerator.h"
#include "model/node/SPropertyRec.h"
#include "model/tree/CTreeModel.h"

#include "framework/OrlXMLInterface.h"
#include "tests/support/TestSysApp.h"
#include "tests/support/model/TestNode.h"
#include "tests/support/model/TestTreeBuilder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace dvtest
{
class CWindNode : public CTestNode
{
public:
    // What the kind answers; copied by Clone, so that a batch node answers as its template.
    struct SConfig
    {
        std::string m_strType = "Wind Test";
        int m_nWindLevel = 0;
        float m_fSize = 0.0f;
        bool m_bFrond = false;
        bool m_bLeaf = false;
        bool m_bValid = true;
        bool m_bBatched = false;
        bool m_bGlobalLighting = false;
        int m_nWeightIndex = -1;
        int m_nStyleIndex = -1;
        // Secondary wind anchor: a node with m_bAnchor adds its point to the sum and counts once; it
        // raises the anchor's components to m_vecAnchor's and adds its ripple.
        bool m_bAnchor = false;
        OrlVec3 m_vecAnchorPoint{0.0f, 0.0f, 0.0f};
        OrlVec4 m_vecAnchor{0.0f, 0.0f, 0.0f, 0.0f};
        float m_fRipple = 0.0f;
        // Batch statistics: polygons of one stage with its primitive, and the batch's box.
        int m_nStage = 0;
        unsigned int m_uiPolygons = 0;
        unsigned int m_uiPrimitive = 4;
        OrlBox3 m_cBox;
    };

    CWindNode() = default;
    explicit CWindNode(const SConfig& sConfig) : m_s(sConfig) {}

    std::string GetType() const override { return m_s.m_strType; }
    std::unique_ptr<CNode> Clone() const override { return std::make_unique<CWindNode>(m_s); }
    bool IsValid(bool /*bCheckAncestors*/) override { return m_s.m_bValid; }
    float GetMeasuredSize() override { return m_s.m_fSize; }
    bool IsFrond() const override { return m_s.m_bFrond; }
    bool IsLeaf() const override { return m_s.m_bLeaf; }
    bool IsBatched() override { return m_s.m_bBatched; }
    bool SupportsGlobalLighting() const override { return m_s.m_bGlobalLighting; }
    int GetWindOriginationLevel() override { return m_s.m_nWindLevel; }
    int GetAutoWindWeightPropertyIndex() const override { return m_s.m_nWeightIndex; }
    int GetWindWeightStyleIndex() const override { return m_s.m_nStyleIndex; }
    void MarkFrameAsDirty() override { ++m_nFrameMarks; }
    void ResetWindWeightsForGenerator(const PropertyList& vProperties) override
    {
        ++m_nWindResets;
        m_uiResetProperties = vProperties.size();
    }

    void ComputeSecondaryWindAnchor(OrlVec3& vecSum, int& nCount, OrlVec4& vecAnchor, float& fRipple) override
    {
        if (m_s.m_bAnchor)
        {
            vecSum = vecSum + m_s.m_vecAnchorPoint;
            ++nCount;
            vecAnchor.x = std::max(vecAnchor.x, m_s.m_vecAnchor.x);
            vecAnchor.y = std::max(vecAnchor.y, m_s.m_vecAnchor.y);
            vecAnchor.z = std::max(vecAnchor.z, m_s.m_vecAnchor.z);
            vecAnchor.w = std::max(vecAnchor.w, m_s.m_vecAnchor.w);
            fRipple += m_s.m_fRipple;
        }
        CNode::ComputeSecondaryWindAnchor(vecSum, nCount, vecAnchor, fRipple);
    }
    void RecoverWindDataFromV8(CGenerator* pGenerator) override { m_vRecoveredFor.push_back(pGenerator); }
    void BatchUpdateRipple(float& fRipple) override { fRipple += m_s.m_fRipple; }

    // Counts like a batched kind: into the whole record, and into the selection when its generator is
    // selected.
    void UpdateStats(unsigned int* pAll, unsigned int* pSelected, unsigned int* pAllPrimitive,
                     unsigned int* pSelectedPrimitive, OrlBox3& cAllBox, OrlBox3& cSelectedBox) override
    {
        pAll[m_s.m_nStage] += m_s.m_uiPolygons;
        pAllPrimitive[m_s.m_nStage] = m_s.m_uiPrimitive;
        cAllBox.ExpandAround(m_s.m_cBox.m_vecMin);
        cAllBox.ExpandAround(m_s.m_cBox.m_vecMax);
        if (GetGenerator() != nullptr && GetGenerator()->IsSelected())
        {
            pSelected[m_s.m_nStage] += m_s.m_uiPolygons;
            pSelectedPrimitive[m_s.m_nStage] = m_s.m_uiPrimitive;
            cSelectedBox.ExpandAround(m_s.m_cBox.m_vecMin);
            cSelectedBox.ExpandAround(m_s.m_cBox.m_vecMax);
        }
    }

    SConfig m_s;
    int m_nFrameMarks = 0;
    int m_nWindResets = 0;
    size_t m_uiResetProperties = 0;
    std::vector<CGenerator*> m_vRecoveredFor;
};

class WindStatsFixture : public ::testing::Test
{
protected:
    void SetUp() override { SysApp().Clear(); }
    void TearDown() override { SysApp().Clear(); }

    // A generator below pParent (the tree generator when null; unlinked without either) whose template
    // answers as sConfig; the template kind has a curve record and an Integer record, so that indices 0 and 1
    // name a curve and a plain derived property.
    CGenerator* AddGenerator(const std::string& strName, const CWindNode::SConfig& sConfig,
                             CGenerator* pParent = nullptr)
    {
        auto pTemplate = std::make_unique<CWindNode>(sConfig);
        SPropertyRec sCurve;
        sCurve.m_strName = "Wind:Weight";
        sCurve.m_eDataType = ORL_REAL;
        sCurve.m_bProfileCurve = true;
        sCurve.m_bHasValue = true;
        sCurve.m_fMin = 0.0f;
        sCurve.m_fMax = 100.0f;
        SPropertyRec sStyle;
        sStyle.m_strName = "Wind:Style";
        sStyle.m_eDataType = ORL_INTEGER;
        pTemplate->m_vPropertyRecs = {sCurve, sStyle};
        pTemplate->m_vPropertyOrder = {0, 1};
        CGenerator* pGenerator =
            m_cTree.AddGenerator(m_cTree.KeepTemplate(std::move(pTemplate)),
                                 SGeneratorOptions().Named(strName).Below(
                                     pParent != nullptr ? pParent : m_cModel.GetTreeGenerator()));
        m_cModel.UpdateActiveGenerators();
        return pGenerator;
    }

    // A generated node of pGenerator under pParent (the start node when null; without either it has no
    // parent), answering as the generator's template with the changes of fnChange.
    template <class F>
    CWindNode* AddNode(CGenerator* pGenerator, CNode* pParent, F fnChange)
    {
        CWindNode::SConfig sConfig = static_cast<CWindNode*>(pGenerator->GetTemplateNode())->m_s;
        fnChange(sConfig);
        return m_cTree.AddNode(std::make_unique<CWindNode>(sConfig), pGenerator,
                               pParent != nullptr ? pParent : m_cModel.GetStartNode());
    }
    CWindNode* AddNode(CGenerator* pGenerator, CNode* pParent = nullptr)
    {
        return AddNode(pGenerator, pParent, [](CWindNode::SConfig&) {});
    }

    // Gives pGenerator a batch node cloned from a prototype of the kind sConfig describes (its type names
    // the prototype, so it must be unique), loaded as a document would load it.
    void GiveBatchNode(CGenerator* pGenerator, const CWindNode::SConfig& sConfig)
    {
        m_cModel.AddNodeTemplate(std::make_unique<CWindNode>(sConfig));
        OrlMasterXMLInterface cXml;
        ASSERT_TRUE(cXml.LoadDataFromString("<Dravolith><Extra><Batched Type=\"" + sConfig.m_strType +
                                            "\"/></Extra></Dravolith>"));
        ASSERT_TRUE(cXml.MoveToRootNode());
        ASSERT_TRUE(cXml.MoveToChildNode("Extra"));
        pGenerator->Load(&cXml);
        ASSERT_NE(pGenerator->GetBatchNode(), nullptr);
    }

    // The builder keeps the templates, which outlive the model that destroys the generators pointing at them.
    CTestTreeBuilder m_cTree;
    CTreeModel& m_cModel = m_cTree.Model();
};
} // namespace dvtest
