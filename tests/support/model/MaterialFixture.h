#pragma once
// A generator with material groups over a few nodes, for the tests of material picks, asset-bound
// properties and material lookup: a node kind whose season state, inherited-material answer and
// material sync the test sets, and the application's factories for curve and UV-patch cells.

#include "model/generator/CGenerator.h"
#include "model/node/CNode.h"
#include "model/node/SPropertyRec.h"
#include "model/tree/CTreeModel.h"

#include "assets/CAssets.h"
#include "framework/CSplineProperty.h"
#include "framework/OrlMultiProperty.h"
#include "model/generator/CUvPatchProperty.h"
#include "tests/support/TestSysApp.h"
#include "tests/support/model/ValueFixture.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace dvtest
{
// What every node of the material kind answers.
struct SMaterialKind
{
    bool m_bSync = false;
    bool m_bInherited = false;
};

class CMaterialNode : public CValueNode
{
public:
    CMaterialNode(SKindTables* pTables, SMaterialKind* pKind) : CValueNode(pTables), m_pKind(pKind) {}

    std::unique_ptr<CNode> Clone() const override
    {
        return std::make_unique<CMaterialNode>(m_pTables, m_pKind);
    }
    bool ShouldGeneratorSyncMaterials(const PropertyList& /*vProperties*/) override
    {
        return m_pKind->m_bSync;
    }
    bool CanHaveInheritedMaterial() const override { return m_pKind->m_bInherited; }
    float GetSeasonPercent(bool& /*bFlag*/, bool& bBlownAway) override
    {
        bBlownAway = m_bBlownAway;
        return m_fSeason;
    }
    void SetAltGeneratorValue(int nIndex, const OrlVariant& cValue) override
    {
        m_vAltInts.emplace_back(nIndex, cValue.GetInt());
    }

    // The alternate values written, as (slot, integer value).
    std::vector<std::pair<int, int>> m_vAltInts;

    SMaterialKind* m_pKind;
    float m_fSeason = 0.0f;
    bool m_bBlownAway = false;
};

// Curve cells as the application makes them, and UV-patch cells.
inline OrlProperty* MakeMaterialCell(OrlDataType eType, OrlPropertyContainer* pOwner,
                                     const std::string& strName, bool bSaved)
{
    if (eType != ORL_UV_PATCH || pOwner == nullptr)
    {
        return MakeCurveColumn(eType, pOwner, strName, bSaved);
    }
    auto* pPatch = new CUvPatchProperty(strName, pOwner);
    pPatch->SetCustom(true);
    if (!pOwner->AddProperty(pPatch))
    {
        delete pPatch;
        return nullptr;
    }
    return pPatch;
}

// A material-group record of seed 0 with the optional columns.
inline SPropertyRec GroupRecord(const std::string& strName, bool bGeometry = false, bool bMesh = false,
                                bool bUvPatch = false)
{
    SPropertyRec sRec = Record(strName, ORL_INTEGER, 0.0f, 0);
    sRec.m_bMaterialAsset = true;
    sRec.m_bMaterialGroup = true;
    sRec.m_bGeometryColumn = bGeometry;
    sRec.m_bMeshColumn = bMesh;
    sRec.m_bUvPatchColumn = bUvPatch;
    sRec.m_nAltValueIndex = bGeometry || bUvPatch ? 0 : -1;
    sRec.m_bDirtiesSkin = true;
    return sRec;
}

// A tree node with nodes of the generator under test (level 1, of the material kind) below it: the value
// chain at level 1.
class MaterialTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        SysApp().Clear();
        SysApp().SetCustomPropertyFactory(MakeMaterialCell);
        m_sTables.m_vSeedNames = {"Random Seeds:Material"};
    }
    void TearDown() override
    {
        m_cChain.m_cRoot.DestroyChildren();
        SysApp().SetCustomPropertyFactory(nullptr);
        SysApp().Clear();
    }

    // Makes the generator of the tables; each group record starts with its one default row.
    CGenerator& Build()
    {
        m_pGenerator = &m_cChain.BuildOf(std::make_unique<CMaterialNode>(&m_sTables, &m_sKind), 1);
        return *m_pGenerator;
    }

    CMaterialNode* AddNode(unsigned int uiSeedId, float fRelative = 0.5f)
    {
        return static_cast<CMaterialNode*>(m_cChain.AddNode(uiSeedId, fRelative, std::nullopt));
    }

    // Runs the generator's pending reaction, whose value pass evaluates the shown nodes, and forgets
    // what the nodes logged, so that a test sees only its own evaluation.
    void Settle()
    {
        m_pGenerator->InvokeCalculate();
        for (CNode* pNode : m_pGenerator->GetNodes())
        {
            static_cast<CMaterialNode*>(pNode)->m_vAltInts.clear();
        }
    }

    OrlMultiProperty& Group(unsigned int uiRecord)
    {
        return *static_cast<OrlMultiProperty*>(m_pGenerator->GetDerivedProperties()[uiRecord]);
    }
    // Sets a row's cells by column: integers for Integer cells, the Weight's value for the curve.
    void SetRow(unsigned int uiRecord, unsigned int uiRow, const std::vector<float>& vCells)
    {
        OrlMultiProperty& cGroup = Group(uiRecord);
        while (cGroup.GetNumGroups() <= uiRow)
        {
            cGroup.AddPropertyGroup();
        }
        for (unsigned int c = 0; c < vCells.size(); ++c)
        {
            OrlProperty* pCell = cGroup.GetProperty(uiRow, c);
            ASSERT_NE(pCell, nullptr);
            if (pCell->IsSplineProperty())
            {
                static_cast<CSplineProperty*>(pCell)->m_fValue = vCells[c];
            }
            else if (auto* pPatch = dynamic_cast<CUvPatchProperty*>(pCell))
            {
                pPatch->m_nAreaIndex = static_cast<int>(vCells[c]);
            }
            else
            {
                pCell->SetAsInt(static_cast<int>(vCells[c]));
            }
        }
    }
    CSplineProperty& Weight(unsigned int uiRecord, unsigned int uiRow, unsigned int uiColumn)
    {
        return *static_cast<CSplineProperty*>(Group(uiRecord).GetProperty(uiRow, uiColumn));
    }

    SMaterialKind m_sKind;
    CValueChain m_cChain;
    SKindTables& m_sTables = m_cChain.m_sTables;
    CTreeModel& m_cModel = m_cChain.m_cModel;
    CGenerator* m_pGenerator = nullptr;
};
} // namespace dvtest
