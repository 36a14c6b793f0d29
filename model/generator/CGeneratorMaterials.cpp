// Material variation: the pick of one row of a material group for each generated node, weighed by the
// rows' Weight curves at the node's place and drawn from the node's own random source, with the sync
// rule that lets later groups follow the row of the node's first group.
#include "model/generator/CGenerator.h"

#include "model/generator/MaterialColumns.h"
#include "model/node/CNode.h"

#include "framework/CRandom.h"
#include "framework/CSplineProperty.h"
#include "framework/OrlConsole.h"
#include "framework/OrlMultiProperty.h"
#include "model/generator/CUvPatchProperty.h"

#include <omp.h>

namespace
{
// The variant is given its integer type at construction, before the value is assigned.
OrlVariant IntVariant(int nValue)
{
    OrlVariant cValue(ORL_INTEGER);
    cValue = nValue;
    return cValue;
}

// A negative Weight is stored as 0.
void ResetWeight(CSplineProperty& cWeight)
{
    cWeight.m_fValue = 0.0f;
    cWeight.SetAsDouble(0.0);
}
} // namespace

// Copies each row's cells into plain values, so that picking for many nodes need not search the
// property group again. The Weight stays a pointer into the group, so the rows may be used only
// while the group's cells exist.
void CGenerator::ReadMaterialRows(OrlMultiProperty& cGroup, const SPropertyRec& sRec,
                                  MaterialRows& vRows) const
{
    const dvmaterial::SColumns sColumns = dvmaterial::ColumnsOf(sRec);
    vRows.assign(cGroup.GetNumGroups(), SMaterialRow());
    for (unsigned int g = 0; g < cGroup.GetNumGroups(); ++g)
    {
        const std::vector<OrlProperty*> vCells = cGroup.GetPropertiesInGroup(g);
        SMaterialRow& sRow = vRows[g];
        sRow.m_nColumns = static_cast<int>(vCells.size());
        // A row too short to hold a Weight cell keeps its defaults apart from the column count:
        // with Weight at index 2, at least 3 cells are needed. WeighMaterialRows repeats this test
        // and shuts such a row out.
        if (sRow.m_nColumns <= sColumns.m_nWeight)
        {
            continue;
        }
        sRow.m_nMaterial =
            dvmaterial::RowMaterial(vCells[static_cast<size_t>(sColumns.m_nMaterial)]->GetAsInt());
        // A negative index means that this kind of group has no such column, and the row keeps its
        // default value.
        if (sColumns.m_nGeometry >= 0)
        {
            sRow.m_nGeometry = vCells[static_cast<size_t>(sColumns.m_nGeometry)]->GetAsInt();
        }
        if (sColumns.m_nMesh >= 0)
        {
            sRow.m_nMesh = vCells[static_cast<size_t>(sColumns.m_nMesh)]->GetAsInt();
        }
        OrlProperty* pWeight = vCells[static_cast<size_t>(sColumns.m_nWeight)];
        // A Weight cell that is not a curve leaves null here, which WeighMaterialRows treats as an
        // unreadable row.
        sRow.m_pWeight = pWeight->IsSplineProperty() ? static_cast<CSplineProperty*>(pWeight) : nullptr;
        // This column is tested against the row's length separately, because the test above covers
        // only indexes up to the Weight column.
        if (sColumns.m_nUvPatch >= 0 && sColumns.m_nUvPatch < sRow.m_nColumns)
        {
            if (const auto* pPatch =
                    dynamic_cast<const CUvPatchProperty*>(vCells[static_cast<size_t>(sColumns.m_nUvPatch)]))
            {
                sRow.m_bHasPatch = true;
                sRow.m_nAreaIndex = pPatch->m_nAreaIndex;
                sRow.m_nVSetting = pPatch->m_eVSetting;
            }
        }
    }
}

// Builds the running sums that PickWeightedIndex searches. Weights 2, 0 and 3 give the sums 2, 2
// and 5 and a total of 5. An unreadable row gets -1 and adds nothing to the total.
void CGenerator::WeighMaterialRows(CNode* pNode, const SPropertyRec& sRec, const MaterialRows& vRows,
                                   float fGenerationSeed, float& fTotal, std::vector<float>& vCumulative)
{
    const dvmaterial::SColumns sColumns = dvmaterial::ColumnsOf(sRec);
    fTotal = 0.0f;
    vCumulative.assign(vRows.size(), 0.0f);
    for (size_t i = 0; i < vRows.size(); ++i)
    {
        const SMaterialRow& sRow = vRows[i];
        if (sRow.m_nColumns <= sColumns.m_nWeight || sRow.m_pWeight == nullptr)
        {
            OrlInternalError("'" + GetName() + "'", "UpdateMaterialSumPerNode( ) : nCut (%d)\n",
                             sRow.m_nColumns);
            // A row that cannot be read is never picked.
            vCumulative[i] = -1.0f;
            continue;
        }
        // The curve is evaluated for this node, so two nodes of one generator can get different
        // sums from the same rows.
        float fWeight = EvaluateCurveForNode(pNode, sRow.m_pWeight, nullptr, 0.0f, fGenerationSeed);
        if (fWeight < 0.0f)
        {
            // Other threads may be reading the cell during a parallel evaluation: there it only counts 0.
            if (!omp_in_parallel())
            {
                ResetWeight(*sRow.m_pWeight);
            }
            fWeight = 0.0f;
        }
        fTotal += fWeight;
        vCumulative[i] = fTotal;
    }
}

// Finds the first row whose running sum reaches the drawn share of the total. With sums 2, 2 and
// 5, a draw of 0.25 asks for 1.25 and picks row 0, while 0.5 asks for 2.5 and picks row 2. If all
// weights are 0, the first readable row is picked. The result is -1 when there are no rows or none
// can be read.
int CGenerator::PickWeightedIndex(float fTotal, float fDraw, const std::vector<float>& vCumulative)
{
    const float fPick = fTotal * fDraw;
    for (size_t i = 0; i < vCumulative.size(); ++i)
    {
        if (fPick <= vCumulative[i])
        {
            return static_cast<int>(i);
        }
    }
    return -1;
}

// Reads the group afresh and hands back the total and the running sums without picking. A null
// group gives a total of 0 and an empty list.
void CGenerator::UpdateMultiMaterialSumPerNode(CNode* pNode, const SPropertyRec& sRec,
                                               OrlMultiProperty* pGroup, float& fTotal,
                                               std::vector<float>& vCumulative)
{
    MaterialRows vRows;
    if (pGroup != nullptr)
    {
        ReadMaterialRows(*pGroup, sRec, vRows);
    }
    WeighMaterialRows(pNode, sRec, vRows, static_cast<float>(GetGenerationSeed()) / 1000.0f, fTotal,
                      vCumulative);
}

// The form for a single node, which reads the rows from the property itself. ApplyMaterialRows
// does the rest and also accepts rows that were read beforehand.
void CGenerator::ApplyMultiMaterial(CNode* pNode, unsigned int uiRecord, const SPropertyRec& sRec,
                                    OrlProperty* pProperty, CRandom* pRandom)
{
    if (pNode == nullptr)
    {
        return;
    }
    MaterialRows vRows;
    const bool bGroup = pProperty != nullptr && pProperty->IsMultiProperty();
    if (bGroup)
    {
        ReadMaterialRows(*static_cast<OrlMultiProperty*>(pProperty), sRec, vRows);
    }
    // Null and empty rows mean different things: null reports a property that is not a group,
    // while an empty list is a group that has no rows.
    ApplyMaterialRows(pNode, uiRecord, sRec, bGroup ? &vRows : nullptr,
                      static_cast<float>(GetGenerationSeed()) / 1000.0f, pRandom);
}

void CGenerator::ApplyMaterialRows(CNode* pNode, unsigned int uiRecord, const SPropertyRec& sRec,
                                   const MaterialRows* pRows, float fGenerationSeed, CRandom* pRandom)
{
    if (pRows == nullptr)
    {
        OrlInternalError("'" + GetName() + "'", "Property index %d should be a multiproperty but isn't.\n",
                         static_cast<int>(uiRecord));
        // The node still gets a defined material, 0. No random number is drawn on this path.
        pNode->SetOffsetPropertyValue(uiRecord, IntVariant(0));
    }
    else
    {
        float fTotal = 0.0f;
        std::vector<float> vCumulative;
        WeighMaterialRows(pNode, sRec, *pRows, fGenerationSeed, fTotal, vCumulative);
        // The draw is taken even without rows: the records after this one rely on the stream's step.
        const float fDraw = pRandom != nullptr ? pRandom->GetNext() : 0.0f;
        int nRow = PickWeightedIndex(fTotal, fDraw, vCumulative);
        const bool bFirstGroup = static_cast<int>(uiRecord) == m_nFirstMaterialGroupIndex;
        if (bFirstGroup)
        {
            // The row is kept even when it is -1. The later groups of this node then find no row
            // to follow and keep their own picks.
            pNode->m_nMaterialSyncRow = nRow;
        }
        else if (nRow >= 0 && m_pTemplateNode != nullptr &&
                 m_pTemplateNode->ShouldGeneratorSyncMaterials(m_vDerivedProperties) &&
                 pNode->m_nMaterialSyncRow >= 0 &&
                 static_cast<size_t>(pNode->m_nMaterialSyncRow) < pRows->size())
        {
            // The node's own draw has been taken by now, so the sync changes the row but not the
            // random stream. A group with 3 rows cannot follow row 3 and keeps its own pick.
            nRow = pNode->m_nMaterialSyncRow;
        }
        const SMaterialRow* pRow = nRow >= 0 ? &(*pRows)[static_cast<size_t>(nRow)] : nullptr;
        // Without a picked row the node gets material 0, so no value from an earlier pass is left
        // behind.
        pNode->SetOffsetPropertyValue(uiRecord, IntVariant(pRow != nullptr ? pRow->m_nMaterial : 0));
        if (sRec.m_bGeometryColumn)
        {
            pNode->SetAltGeneratorValue(sRec.m_nAltValueIndex,
                                        IntVariant(pRow != nullptr ? pRow->m_nGeometry : 0));
        }
        else if (sRec.m_bUvPatchColumn && sRec.m_nAltValueIndex >= 0)
        {
            if (pRow == nullptr)
            {
                pNode->SetAltGeneratorValue(sRec.m_nAltValueIndex, IntVariant(CUvPatchProperty::c_nNoArea));
            }
            else if (pRow->m_bHasPatch)
            {
                // Only a row with a patch cell writes here. A picked row without one leaves the
                // alternate value as it was.
                pNode->SetAltGeneratorValue(sRec.m_nAltValueIndex, IntVariant(pRow->m_nAreaIndex));
            }
        }
    }
    // Unlike plain values, a new material always asks for a new frame and skin.
    if (sRec.m_bDirtiesFrame)
    {
        pNode->MarkFrameAsDirty();
    }
    if (sRec.m_bDirtiesSkin)
    {
        pNode->MarkSkinAsDirty();
    }
}

// Picks a material without changing the node's stored values and without the sync rule. On a
// missing group or an empty pick, uiValue and uiAlternate are left as they came in, so the caller
// must set them beforehand.
void CGenerator::GetMaterialFromBank(CNode* pNode, int nRecord, CRandom& cRandom, unsigned int& uiValue,
                                     unsigned int& uiAlternate)
{
    OrlMultiProperty* pGroup = GetMaterialGroup(nRecord);
    if (pGroup == nullptr)
    {
        OrlInternalError("'" + GetName() + "'", "Property index %d should be a multiproperty but isn't.\n",
                         nRecord);
        return;
    }
    const SPropertyRec& sRec = m_vPropertyRecs[static_cast<size_t>(nRecord)];
    MaterialRows vRows;
    ReadMaterialRows(*pGroup, sRec, vRows);
    float fTotal = 0.0f;
    std::vector<float> vCumulative;
    WeighMaterialRows(pNode, sRec, vRows, static_cast<float>(GetGenerationSeed()) / 1000.0f, fTotal,
                      vCumulative);
    // The number is drawn before the result is tested, so the random source advances even when no
    // row can be picked.
    const int nRow = PickWeightedIndex(fTotal, cRandom.GetNext(), vCumulative);
    if (nRow < 0)
    {
        return;
    }
    uiValue = static_cast<unsigned int>(vRows[static_cast<size_t>(nRow)].m_nMaterial);
    if (sRec.m_bGeometryColumn)
    {
        uiAlternate = static_cast<unsigned int>(vRows[static_cast<size_t>(nRow)].m_nGeometry);
    }
}

// Reads all material groups once, so that the nodes of a pass can share the rows. Entry k belongs
// to derived property k, and properties that are not material groups get an empty entry.
void CGenerator::ReadMaterialGroupsForPass()
{
    m_vPassMaterialRows.resize(m_vDerivedProperties.size());
    for (size_t k = 0; k < m_vDerivedProperties.size(); ++k)
    {
        MaterialRows& vRows = m_vPassMaterialRows[k];
        // Clearing comes before the tests, so that a property that has stopped being a group does
        // not keep the rows of an earlier pass.
        vRows.clear();
        OrlProperty* pProperty = m_vDerivedProperties[k];
        if (k >= m_vPropertyRecs.size() || !m_vPropertyRecs[k].m_bMaterialGroup || pProperty == nullptr ||
            !pProperty->IsMultiProperty())
        {
            continue;
        }
        ReadMaterialRows(*static_cast<OrlMultiProperty*>(pProperty), m_vPropertyRecs[k], vRows);
        for (const SMaterialRow& sRow : vRows)
        {
            // Negative weights are reset here, ahead of the nodes, because WeighMaterialRows
            // leaves the cell alone inside a parallel region. Only the base value is tested; a
            // curve that turns negative for one node is counted as 0 there.
            if (sRow.m_pWeight != nullptr && sRow.m_pWeight->m_fValue < 0.0f)
            {
                ResetWeight(*sRow.m_pWeight);
            }
        }
    }
}
