// Material lookup for nodes: the season-aware pick of a node's material from a material group, where
// each row may name a material set whose members carry season curves, and the list of every material
// (with its UV area) that a group can give a node.
#include "model/generator/CGenerator.h"

#include "model/document/CMessageCatalogue.h"
#include "model/generator/MaterialColumns.h"
#include "model/node/CNode.h"
#include "model/tree/CTreeModel.h"

#include "assets/CAssets.h"
#include "framework/CRandom.h"
#include "framework/CSplineProperty.h"
#include "framework/OrlConsole.h"
#include "framework/OrlMultiProperty.h"
#include "model/generator/CUvPatchProperty.h"

#include <algorithm>

namespace
{
// Message numbers of the catalogue.
constexpr int c_nNoSeasonMaterial = 68;
constexpr int c_nBlownAway = 97;
// The outputs of a node that gets no material this season.
constexpr int c_nNoPick = -9;

// The weight of a season curve at the season position; 1 without a curve.
float SeasonWeight(OrlBezierSpline* pCurve, float fSeason)
{
    // The position is clamped first, so -0.2 reads the curve at 0 and 1.3 reads it at 1.
    return pCurve != nullptr ? pCurve->Evaluate(std::min(std::max(fSeason, 0.0f), 1.0f)) : 1.0f;
}

// Expands a material for picking: only entries whose material the library holds take part.
void ExpandHeld(CAssets* pAssets, int nMaterialId, std::vector<CAssets::SGroupEntry>& vEntries)
{
    pAssets->ExpandGroup(nMaterialId, vEntries);
    // The order of the held entries is kept. The list can end up empty, and the two callers treat
    // that differently: the pick adds a candidate with material 0, the full list adds nothing.
    vEntries.erase(std::remove_if(vEntries.begin(), vEntries.end(),
                                  [pAssets](const CAssets::SGroupEntry& sEntry)
                                  { return pAssets->FindMaterial(sEntry.m_nMaterialId) == nullptr; }),
                   vEntries.end());
}

// One possible outcome of the pick. Candidates stay in row order and, within a row, in the order
// of the expanded entries, because the chosen index is also stored on the node.
struct SCandidate
{
    int m_nMaterial = 0;
    int m_nMesh = 0;
    int m_nArea = CUvPatchProperty::c_nNoArea;
    // Running total up to and including this candidate. Weights 2, 0 and 3 give 2, 2 and 5.
    float m_fCumulative = 0.0f;
};
} // namespace

// Both vectors are checked here because the callers index m_vPropertyRecs with the same record as
// soon as they get a group back.
OrlMultiProperty* CGenerator::GetMaterialGroup(int nRecord) const
{
    if (nRecord < 0 || static_cast<size_t>(nRecord) >= m_vDerivedProperties.size() ||
        static_cast<size_t>(nRecord) >= m_vPropertyRecs.size())
    {
        return nullptr;
    }
    OrlProperty* pProperty = m_vDerivedProperties[static_cast<size_t>(nRecord)];
    return pProperty != nullptr && pProperty->IsMultiProperty() ? static_cast<OrlMultiProperty*>(pProperty)
                                                                : nullptr;
}

// Turns the rows into weighted candidates and draws one. A null node or a record without a group
// leaves the outputs untouched; a group without material gives 0 and 0; a blown-away node or a
// total weight of zero gives c_nNoPick for both. *pUvArea is written only after a successful pick,
// so the caller must set it beforehand.
void CGenerator::GetSeasonMaterialForNode(CNode* pNode, int nRecord, int& nMaterial, int& nMesh, bool bQuiet,
                                          int* pUvArea)
{
    OrlMultiProperty* pGroup = GetMaterialGroup(nRecord);
    if (pNode == nullptr || pGroup == nullptr)
    {
        return;
    }
    const SPropertyRec& sRec = m_vPropertyRecs[static_cast<size_t>(nRecord)];
    const dvmaterial::SColumns sColumns = dvmaterial::ColumnsOf(sRec);
    const unsigned int uiRows = pGroup->GetNumGroups();

    // A group that names no material gives none, without drawing.
    if (uiRows == 1 && sColumns.m_nGeometry < 0)
    {
        OrlProperty* pMaterial = pGroup->GetProperty(0, static_cast<unsigned int>(sColumns.m_nMaterial));
        if (pMaterial != nullptr &&
            dvmaterial::RowMaterial(pMaterial->GetAsInt()) == dvmaterial::c_nNoMaterial)
        {
            nMaterial = nMesh = 0;
            return;
        }
    }
    // Without this exit an empty group would reach the zero-total branch below and give c_nNoPick
    // with a message. That is still the result for a node that cannot inherit a material.
    if (uiRows == 0 && pNode->CanHaveInheritedMaterial())
    {
        nMaterial = nMesh = 0;
        return;
    }

    nMaterial = nMesh = 0;
    SMessageReporterObject* pReported = pNode;
    bool bSeasonFlag = false;
    bool bBlownAway = false;
    const float fSeason = pNode->GetSeasonPercent(bSeasonFlag, bBlownAway);
    // Leaving here comes before the restart of the random stream, so a blown-away node keeps its
    // stream as it was.
    if (bBlownAway)
    {
        nMaterial = nMesh = c_nNoPick;
        if (!bQuiet)
        {
            m_cReporter.ReportNew(static_cast<EMessage>(c_nBlownAway), pReported);
        }
        return;
    }

    CAssets* pAssets = m_pModel != nullptr ? m_pModel->GetAssets() : nullptr;
    std::vector<SCandidate> vCandidates;
    vCandidates.reserve(50);
    std::vector<CAssets::SGroupEntry> vEntries;
    vEntries.reserve(50);
    float fTotal = 0.0f;
    // A negative weight counts as zero, so the running total never falls, which the search below
    // relies on. The candidate is still added and keeps its index.
    const auto Add = [&vCandidates, &fTotal](int nMaterialId, int nMeshId, int nArea, float fWeight)
    {
        fTotal += std::max(fWeight, 0.0f);
        vCandidates.push_back(SCandidate{nMaterialId, nMeshId, nArea, fTotal});
    };
    for (unsigned int g = 0; g < uiRows; ++g)
    {
        const std::vector<OrlProperty*> vCells = pGroup->GetPropertiesInGroup(g);
        OrlProperty* pWeight = static_cast<int>(vCells.size()) > sColumns.m_nWeight
                                   ? vCells[static_cast<size_t>(sColumns.m_nWeight)]
                                   : nullptr;
        // A row without a usable weight curve is reported and adds no candidate; the other rows
        // still take part.
        if (pWeight == nullptr || !pWeight->IsSplineProperty())
        {
            OrlInternalError(
                "'" + GetName() + "'",
                "GetSeasonMaterialForNode( ) : Multi-material property group has incorrect property "
                "count (%d)\n",
                static_cast<int>(vCells.size()));
            continue;
        }
        // No random source is passed, so weighing the rows takes no draw from the node's streams.
        const float fWeight =
            EvaluateParentCurve(pNode, static_cast<CSplineProperty*>(pWeight), nullptr, 0.0f);
        const int nRowMaterial = vCells[static_cast<size_t>(sColumns.m_nMaterial)]->GetAsInt();
        const int nGeometry =
            sColumns.m_nGeometry >= 0 ? vCells[static_cast<size_t>(sColumns.m_nGeometry)]->GetAsInt() : -1;
        // A mesh column decides the mesh for every entry of the row. Without one, a held material
        // uses its assigned cutout, and a row without held material uses the geometry cell, or -1
        // if there is no such column.
        const bool bMeshColumn = sColumns.m_nMesh >= 0;
        const int nRowMesh = bMeshColumn ? vCells[static_cast<size_t>(sColumns.m_nMesh)]->GetAsInt() : 0;
        int nArea = CUvPatchProperty::c_nNoArea;
        // The area is looked up only when the caller asked for it. A cell of another property type
        // leaves it at c_nNoArea.
        if (pUvArea != nullptr && sColumns.m_nUvPatch >= 0 &&
            static_cast<int>(vCells.size()) > sColumns.m_nUvPatch)
        {
            if (const auto* pPatch =
                    dynamic_cast<const CUvPatchProperty*>(vCells[static_cast<size_t>(sColumns.m_nUvPatch)]))
            {
                nArea = pPatch->m_nAreaIndex;
            }
        }
        vEntries.clear();
        if (pAssets != nullptr)
        {
            ExpandHeld(pAssets, nRowMaterial, vEntries);
        }
        // The row still competes with its full weight. Next to a row of weight 3 with one uncurved
        // material, an empty row of weight 1 has a quarter of the total.
        if (vEntries.empty())
        {
            Add(0, bMeshColumn ? nRowMesh : nGeometry, nArea, fWeight);
            continue;
        }
        for (const CAssets::SGroupEntry& sEntry : vEntries)
        {
            int nCutout = pAssets->GetMaterialAssignedCutout(sEntry.m_nMaterialId, CAssets::c_nAnyCutout, 0);
            if (nCutout == -1)
            {
                nCutout = 0;
            }
            // Each entry gets the whole row weight times its own season factor; the weight is not
            // divided among them. A row of weight 2 with three entries without curves adds 6 to
            // the total.
            Add(sEntry.m_nMaterialId, bMeshColumn ? nRowMesh : nCutout, nArea,
                fWeight * SeasonWeight(sEntry.m_pSeasonCurve, fSeason));
        }
    }

    // Written as a negated comparison so that a NaN total ends here too. An empty candidate list
    // also has total 0, which keeps the size() - 1 below from wrapping around.
    if (!(fTotal > 0.0f))
    {
        nMaterial = nMesh = c_nNoPick;
        if (!bQuiet)
        {
            m_cReporter.ReportNew(static_cast<EMessage>(c_nNoSeasonMaterial), pReported);
        }
        return;
    }

    // The draw restarts the node's stream of the group's seed, so the pick is the same however often
    // and in whatever order the node is asked.
    const unsigned int uiSeed =
        pNode->GetCumulativeSeedId() *
        static_cast<unsigned int>(GetSeedValue(static_cast<unsigned int>(sRec.m_nSeedIndex)));
    // Stands in for a node without a stream for this seed. It starts from the same seed, so the
    // pick does not depend on which of the two is used.
    CRandom cLocal(uiSeed);
    CRandom* pRandom = pNode->GetRandom(sRec.m_nSeedIndex);
    if (pRandom == nullptr)
    {
        pRandom = &cLocal;
    }
    *pRandom = CRandom(uiSeed);
    // With weights 2, 0 and 3 the total is 5. A draw of 0.5 gives 2.5, the cumulative values are
    // 2, 2 and 5, and the third candidate is chosen. A zero-weight candidate behind another one
    // shares its predecessor's cumulative value, so the predecessor is found first.
    const float fPick = fTotal * pRandom->GetNext();
    // Starting from the last candidate keeps the index valid even if no cumulative value reaches
    // the pick.
    size_t uiChosen = vCandidates.size() - 1;
    for (size_t i = 0; i < vCandidates.size(); ++i)
    {
        if (vCandidates[i].m_fCumulative >= fPick)
        {
            uiChosen = i;
            break;
        }
    }

    // The first material group leaves its index on the node, and later groups reuse it when the
    // template asks for matching materials. The first group therefore has to be picked before the
    // others, or they follow an older index.
    if (nRecord == m_nFirstMaterialGroupIndex)
    {
        pNode->m_nSeasonMaterialSyncIndex = static_cast<int>(uiChosen);
    }
    else if (m_pTemplateNode != nullptr &&
             m_pTemplateNode->ShouldGeneratorSyncMaterials(m_vDerivedProperties))
    {
        const int nSync = pNode->m_nSeasonMaterialSyncIndex;
        // An index that does not fit this group is ignored and the group's own draw stands: index
        // 2 has no counterpart among two candidates.
        if (nSync >= 0 && static_cast<unsigned int>(nSync) < uiRows &&
            static_cast<size_t>(nSync) < vCandidates.size())
        {
            uiChosen = static_cast<size_t>(nSync);
        }
    }
    nMaterial = vCandidates[uiChosen].m_nMaterial;
    nMesh = vCandidates[uiChosen].m_nMesh;
    if (pUvArea != nullptr)
    {
        *pUvArea = vCandidates[uiChosen].m_nArea;
    }
}

// Lists instead of drawing, so no random stream is touched. vOut is cleared first, and a record
// without a group therefore gives an empty list. pNode may be null: the season is then 0 and the
// weights are evaluated without any ancestry.
void CGenerator::GetAllMaterialsForProperty(int nRecord, CNode* pNode,
                                            std::vector<CNode::SUvAwareMaterial>& vOut, bool bUvSelector)
{
    vOut.clear();
    OrlMultiProperty* pGroup = GetMaterialGroup(nRecord);
    if (pGroup == nullptr)
    {
        return;
    }
    const dvmaterial::SColumns sColumns =
        dvmaterial::ColumnsOf(m_vPropertyRecs[static_cast<size_t>(nRecord)]);
    bool bSeasonFlag = false;
    bool bBlownAway = false;
    const float fSeason = pNode != nullptr ? pNode->GetSeasonPercent(bSeasonFlag, bBlownAway) : 0.0f;
    CAssets* pAssets = m_pModel != nullptr ? m_pModel->GetAssets() : nullptr;
    std::vector<CAssets::SGroupEntry> vEntries;
    std::vector<SUVArea> vAreas;
    for (unsigned int g = 0; g < pGroup->GetNumGroups(); ++g)
    {
        const std::vector<OrlProperty*> vCells = pGroup->GetPropertiesInGroup(g);
        // Unlike the pick, this list needs the UV patch cell: a row without one is reported and
        // skipped.
        const auto* pPatch =
            sColumns.m_nUvPatch >= 0 && static_cast<int>(vCells.size()) > sColumns.m_nUvPatch
                ? dynamic_cast<const CUvPatchProperty*>(vCells[static_cast<size_t>(sColumns.m_nUvPatch)])
                : nullptr;
        OrlProperty* pWeight = pPatch != nullptr ? vCells[static_cast<size_t>(sColumns.m_nWeight)] : nullptr;
        if (pWeight == nullptr || !pWeight->IsSplineProperty())
        {
            OrlInternalError(
                "'" + GetName() + "'",
                "GetAllMaterialsForProperty( ) : Multi-material property group has incorrect property "
                "count (%d)\n",
                static_cast<int>(vCells.size()));
            continue;
        }
        const float fWeight =
            EvaluateParentCurve(pNode, static_cast<CSplineProperty*>(pWeight), nullptr, 0.0f);
        // bUvSelector divides the rows into two disjoint sets, those set to FIRST and all others,
        // so one call with each value covers every weighted row once.
        if (!(fWeight > 0.0f) || (pPatch->m_eVSetting == CUvPatchProperty::FIRST) != bUvSelector ||
            pAssets == nullptr)
        {
            continue;
        }
        vEntries.clear();
        ExpandHeld(pAssets, vCells[static_cast<size_t>(sColumns.m_nMaterial)]->GetAsInt(), vEntries);
        for (const CAssets::SGroupEntry& sEntry : vEntries)
        {
            // This product is not tested again, so an entry whose season curve gives 0 is still
            // listed, with weight 0.
            const float fEntryWeight = fWeight * SeasonWeight(sEntry.m_pSeasonCurve, fSeason);
            const int nArea = pPatch->m_nAreaIndex;
            if (nArea == CUvPatchProperty::c_nNoArea)
            {
                vOut.push_back(CNode::SUvAwareMaterial{sEntry.m_nMaterialId, fEntryWeight, nArea});
                continue;
            }
            vAreas.clear();
            pAssets->GetAllMaterialAssignedUVAreas(sEntry.m_nMaterialId, nArea, vAreas);
            // One entry for each area, all with the full weight: a material with four areas is
            // listed four times, with areas 0 to 3. A material without areas adds nothing here.
            if (nArea == CUvPatchProperty::c_nAllAreas)
            {
                for (size_t i = 0; i < vAreas.size(); ++i)
                {
                    vOut.push_back(
                        CNode::SUvAwareMaterial{sEntry.m_nMaterialId, fEntryWeight, static_cast<int>(i)});
                }
                continue;
            }
            // An area the material does not have falls back to c_nNoArea, so the material stays
            // listed. Area 5 of a material with three areas is such a case.
            const bool bKnown = nArea >= 0 && static_cast<size_t>(nArea) < vAreas.size();
            vOut.push_back(CNode::SUvAwareMaterial{sEntry.m_nMaterialId, fEntryWeight,
                                                   bKnown ? nArea : CUvPatchProperty::c_nNoArea});
        }
    }
}
