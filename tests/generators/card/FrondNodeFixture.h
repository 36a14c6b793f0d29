#pragma once
// The frond tests' common ground: a parent whose spine the test lays out (straight up the Z axis by
// default, one unit between samples), and a fixture that puts a frond with its records at their defaults
// under it.

#include "generators/card/CFrondNode.h"

#include "model/generator/CGenerator.h"
#include "model/node/CSpineVertex.h"
#include "model/node/TNodeKind.h"
#include "model/tree/CTreeModel.h"

#include "assets/CAssets.h"
#include "assets/SMeshInfo.h"

#include "framework/OrlBezierSpline.h"
#include "framework/OrlMultiProperty.h"
#include "framework/OrlProperty.h"

#include "tests/support/TestSysApp.h"
#include "tests/support/generators/KindFixture.h"
#include "tests/support/model/ApplicationProperties.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <memory>
#include <utility>
#include <vector>

namespace dvtest
{
// A parent that answers its spine, its colour and its wind level from what the test set.
class CFrondParent : public TNodeKind<CFrondParent>
{
public:
    static ORL_GUID ClassId()
    {
        return ORL_GUID{0x4F1A2B3Cu, 0x5D6Eu, 0x4A7Bu, {0x81, 0x92, 0xA3, 0xB4, 0xC5, 0xD6, 0xE7, 0xF8}};
    }
    static ORL_GUID GeneratorGuid() { return ClassId(); }
    static const char* TypeName() { return "Test frond parent"; }

    bool ComputeAnchorPoint(float, float, int, OrlVec3&, OrlMatrix3&, OrlMatrix3&, float&, float&,
                            SWeldHints*, unsigned int, CGenerator*, bool) override
    {
        return false;
    }
    // n samples up the Z axis, fSpacing apart, percents spread evenly.
    void Straight(std::size_t n, float fSpacing = 1.0f)
    {
        m_vSpine.assign(n, CSpineVertex());
        for (std::size_t i = 0; i < n; ++i)
        {
            CSpineVertex& cSample = m_vSpine[i];
            cSample.m_vPosition = OrlVec3(0.0f, 0.0f, fSpacing * static_cast<float>(i));
            cSample.m_fLength = fSpacing * static_cast<float>(i);
            cSample.m_fPercent = n > 1 ? static_cast<float>(i) / static_cast<float>(n - 1) : 0.0f;
            cSample.m_uiColor = 0xFF000000u | static_cast<std::uint32_t>(i);
        }
    }
    void GetSpineInfo(int /*nIndex*/, int nLod, std::vector<CSpineVertex>*& pSpine, CSkin*& /*pSkin*/,
                      CSkin*& /*pBlendSkin*/, bool&, bool&, bool) override
    {
        m_vAskedLevels.push_back(nLod);
        if (m_bNoSpine || nLod > m_nLastLevel)
        {
            return;
        }
        pSpine = nLod >= m_nCoarseFrom ? &m_vCoarse : &m_vSpine;
    }
    OrlVec3 GetVertexColorFromPosition(float, int, bool, const OrlVec3&) override { return m_vecColor; }
    int GetBoneIDForPercent(float fPercent, int) override
    {
        m_vBonePercents.push_back(fPercent);
        return m_nBone;
    }
    int GetBranchWindLevel() override { return m_nWindLevel; }
    int GetLodGroup() const override { return m_nLodGroup; }
    SBranchWindData GetBranchWindData(float, int, unsigned int, int& nLevel, bool) override
    {
        nLevel = m_nWindLevel;
        return SBranchWindData();
    }

    std::vector<CSpineVertex> m_vSpine;
    // The spine the levels from m_nCoarseFrom on answer.
    std::vector<CSpineVertex> m_vCoarse;
    int m_nCoarseFrom = 1000;
    int m_nBone = 0;
    std::vector<float> m_vBonePercents;
    std::vector<int> m_vAskedLevels;
    bool m_bNoSpine = false;
    int m_nLastLevel = 100;
    OrlVec3 m_vecColor{0.25f, 0.5f, 0.75f};
    int m_nWindLevel = 0;
    // The node's own group by default; 0 is a branch's.
    int m_nLodGroup = 4;
};

class CFrondFixture : public TKindFixture<CFrondNode>
{
protected:
    using F = CFrondNode;

    // A frond with its defaults below a straight parent of n samples (itself below pAbove; pParent when
    // the test gives a parent of its own); the generator's material group holds one row that names no
    // material.
    CFrondNode& AddFrond(std::size_t n = 5, CNode* pAbove = nullptr,
                         std::unique_ptr<CFrondParent> pParent = nullptr)
    {
        // The row's weight curve is an application property.
        SysApp().SetCustomPropertyFactory(MakeApplicationProperty);
        auto* pGroup =
            dynamic_cast<OrlMultiProperty*>(m_cGenerator.GetDerivedProperty(CFrondNode::REC_MATERIAL_FROND));
        if (pGroup != nullptr && pGroup->GetNumGroups() == 0)
        {
            pGroup->AddPropertyGroup();
        }
        m_pParent = &AddNodeOfKind(pParent != nullptr ? std::move(pParent) : std::make_unique<CFrondParent>(),
                                   pAbove);
        m_pParent->Straight(n);
        m_pParent->m_bValidPosition.store(true);
        CFrondNode& cFrond = AddNode(m_pParent);
        // The generator's pending value pass writes its values into its nodes: it runs here, before the
        // test sets its own.
        m_cGenerator.InvokeCalculate();
        return cFrond;
    }
    static bool Compute(CFrondNode& cFrond)
    {
        cFrond.ComputeFrame();
        cFrond.ComputeSkin();
        return cFrond.m_bValidPosition.load();
    }
    // Material 5 (with back material nBack, none for 0) whose frond table row names mesh nMesh (0 none),
    // mesh 40 holding level sLevel, for every frond of the generator.
    void UseMesh(const SMeshInfo::SLod& sLevel, int nBack = 0, int nMesh = 40)
    {
        CAssets& cAssets = *Model().GetAssets();
        if (cAssets.FindMaterial(5) == nullptr)
        {
            CAssets::SMaterial sMaterial;
            sMaterial.m_nId = 5;
            sMaterial.m_strName = "Frond material";
            sMaterial.m_cSeasonCurve.SelectPreset(OrlBezierSpline::PRESET_MAX);
            ASSERT_TRUE(cAssets.AddMaterial(sMaterial));
            CAssets::SMaterial sBack = sMaterial;
            sBack.m_nId = 6;
            sBack.m_strName = "Frond back";
            ASSERT_TRUE(cAssets.AddMaterial(sBack));
        }
        cAssets.FindMaterial(5)->m_nBackMaterialId = nBack;
        // The row's mesh column stays "any cutout": the material's own.
        cAssets.FindMaterial(5)->m_nCutoutMeshId = nMesh > 0 ? nMesh : -1;
        if (cAssets.FindMesh(40) == nullptr)
        {
            ASSERT_TRUE(cAssets.AddMeshAsset("Frond mesh", 40));
        }
        CAssets::SMesh* pMesh = cAssets.FindMesh(40);
        ASSERT_NE(nullptr, pMesh);
        pMesh->m_vLods.assign(1, sLevel);
        Model().MaterialAssetsChanged(true, false, false);
        Model().MeshAssetsChanged(true, false, false);
        auto* pGroup =
            dynamic_cast<OrlMultiProperty*>(m_cGenerator.GetDerivedProperty(CFrondNode::REC_MATERIAL_FROND));
        ASSERT_NE(nullptr, pGroup);
        ASSERT_GT(pGroup->GetNumGroups(), 0);
        pGroup->GetProperty(0, 0)->SetAsInt(5);
        m_cGenerator.InvokeCalculate();
    }
    // The generator's profile curve of a record.
    OrlBezierSpline& Curve(int nRecord)
    {
        return *m_cGenerator.GetProfileCurveForDerivedProperty(static_cast<unsigned int>(nRecord));
    }
    CTreeModel& Model() { return m_cTree.Model(); }

    CFrondParent* m_pParent = nullptr;
};
} // namespace dvtest
