// The upgrade of legacy generators: the driver that replaces the selected spine, sub-division and leaf
// generators by generators of the current kinds, the copy of their generation settings, the caps and
// fronds made from their settings, and the move of leaf and frond meshes onto their materials. The
// settings themselves are converted by the tables of UpgradeTables.cpp.

#include "model/tree/CTreeModel.h"

#include "model/document/CObjectManager.h"
#include "model/document/CTreeDocument.h"
#include "model/generator/CGenerator.h"
#include "model/generator/CLink.h"
#include "model/generator/MaterialColumns.h"
#include "model/node/CNode.h"
#include "model/services/CModelViewNotices.h"
#include "model/tree/UpgradeTables.h"

#include "framework/CSplineProperty.h"
#include "framework/OrlConsole.h"
#include "framework/OrlMultiProperty.h"
#include "framework/OrlSysApp.h"

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <vector>

const char* const CTreeModel::c_strUpgradeUndoMessage = "Upgrade generator";

namespace
{
// The material IDs that name no asset.
constexpr int c_nMaterialNone = dvmaterial::c_nNoMaterial;
constexpr int c_nMaterialInherited = dvmaterial::c_nInheritedMaterial;
// A legacy leaf or frond group: mesh, material, weight.
constexpr std::size_t c_uiLegacyMesh = 0;
constexpr std::size_t c_uiLegacyMaterial = 1;
constexpr std::size_t c_uiLegacyWeight = 2;

void Record(OrlSandboxIcon* pObject, bool bCreated)
{
    if (OrlSysApp* pApp = OrlSysApp::m_pOrlSysApp; pApp != nullptr && pObject != nullptr)
    {
        pApp->AddToUndoBuffer(pObject, CTreeModel::c_strUpgradeUndoMessage, bCreated);
    }
}

OrlMultiProperty* MultiProperty(CGenerator* pGenerator, const std::string& strName)
{
    OrlProperty* pProperty = pGenerator != nullptr ? pGenerator->GetProperty(strName) : nullptr;
    return pProperty != nullptr && pProperty->IsMultiProperty() ? static_cast<OrlMultiProperty*>(pProperty)
                                                                : nullptr;
}

void RemoveAllGroups(OrlMultiProperty& cGroups)
{
    while (cGroups.GetNumGroups() > 0)
    {
        cGroups.RemovePropertyGroup(-1);
    }
}

// The columns of a generator's material group as its kind's record lays them out; material first and
// weight second when the kind has no record of that name.
dvmaterial::SColumns ColumnsOf(CGenerator* pGenerator, const std::string& strName)
{
    CNode* pTemplate = pGenerator->GetTemplateNode();
    if (pTemplate != nullptr)
    {
        const std::map<std::string, int>& mapIndices = pTemplate->GetPropertyRecIndexMap();
        const std::vector<SPropertyRec>& vRecs = pTemplate->GetPropertyRecs();
        const auto it = mapIndices.find(strName);
        if (it != mapIndices.end() && it->second >= 0 && static_cast<std::size_t>(it->second) < vRecs.size())
        {
            return dvmaterial::ColumnsOf(vRecs[static_cast<std::size_t>(it->second)]);
        }
    }
    return dvmaterial::SColumns();
}

bool IsAsset(int nMaterial)
{
    return nMaterial != c_nMaterialNone && nMaterial != c_nMaterialInherited;
}

// The first material, neither "None" nor "Inherited", of the groups of strProperty of the generators
// linked from pGenerator's ancestors, nearest ancestor first; 0 when none names one.
int FindAMaterial(const CGenerator* pGenerator, const CTreeModel& cModel, const std::string& strProperty)
{
    std::vector<CGenerator*> vAncestors;
    cModel.GetAllAncestorsOf(pGenerator, vAncestors);
    for (const CGenerator* pAncestor : vAncestors)
    {
        std::vector<CGenerator*> vChildren;
        cModel.GetAllGeneratorsLinkedFrom(pAncestor, vChildren);
        for (CGenerator* pChild : vChildren)
        {
            OrlMultiProperty* pGroups = MultiProperty(pChild, strProperty);
            if (pGroups == nullptr)
            {
                continue;
            }
            for (unsigned int uiGroup = 0; uiGroup < pGroups->GetNumGroups(); ++uiGroup)
            {
                OrlProperty* pMaterial = pGroups->GetProperty(uiGroup, 0);
                const int nMaterial = pMaterial != nullptr ? pMaterial->GetAsInt() : c_nMaterialNone;
                if (IsAsset(nMaterial))
                {
                    return nMaterial;
                }
            }
        }
    }
    return c_nMaterialNone;
}

int FindACapMaterial(const CGenerator* pGenerator, const CTreeModel& cModel)
{
    return FindAMaterial(pGenerator, cModel, "Cap:Material");
}

int FindAFrondMaterial(const CGenerator* pGenerator, const CTreeModel& cModel)
{
    return FindAMaterial(pGenerator, cModel, "Material:Frond");
}

// A cap or frond never asks to inherit its material from the branch, whose material is of another kind:
// "None" and "Inherited" entries take the material found (searched once), and a property without groups
// gets one group with it.
void SettleMaterial(OrlMultiProperty& cGroups, int (*pFind)(const CGenerator*, const CTreeModel&),
                    const CGenerator* pBranch, const CTreeModel& cModel)
{
    bool bSearched = false;
    int nFound = c_nMaterialNone;
    const auto Found = [&]()
    {
        if (!bSearched)
        {
            nFound = pFind(pBranch, cModel);
            bSearched = true;
        }
        return nFound;
    };
    if (cGroups.GetNumGroups() == 0)
    {
        if (IsAsset(Found()) && cGroups.AddPropertyGroup() != nullptr)
        {
            if (OrlProperty* pMaterial = cGroups.GetProperty(0, 0))
            {
                pMaterial->SetAsInt(nFound);
            }
        }
        return;
    }
    for (unsigned int uiGroup = 0; uiGroup < cGroups.GetNumGroups(); ++uiGroup)
    {
        OrlProperty* pMaterial = cGroups.GetProperty(uiGroup, 0);
        if (pMaterial == nullptr || IsAsset(pMaterial->GetAsInt()))
        {
            continue;
        }
        if (IsAsset(Found()))
        {
            pMaterial->SetAsInt(nFound);
        }
    }
}

// Moves the legacy groups of cOld (mesh, material, weight) into cNew: each group with both IDs set
// gives its mesh to its material (the mesh upgraded with bUpgradeMesh) unless the material or the mesh
// was met before in this upgrade, and becomes a group of its material and weight. The asset library is
// recorded for undo before the first change the upgrade makes to it.
void MoveLegacyGroups(CTreeModel& cModel, OrlMultiProperty& cOld, CGenerator* pNew, const std::string& strNew,
                      OrlMultiProperty& cNew, bool bUpgradeMesh, std::set<int>& setMaterials,
                      std::set<int>& setMeshes)
{
    const dvmaterial::SColumns sColumns = ColumnsOf(pNew, strNew);
    RemoveAllGroups(cNew);
    for (unsigned int uiGroup = 0; uiGroup < cOld.GetNumGroups(); ++uiGroup)
    {
        const std::vector<OrlProperty*> vOld = cOld.GetPropertiesInGroup(uiGroup);
        if (vOld.size() <= c_uiLegacyWeight)
        {
            continue;
        }
        const int nMesh = vOld[c_uiLegacyMesh]->GetAsInt();
        const int nMaterial = vOld[c_uiLegacyMaterial]->GetAsInt();
        if (nMesh == 0 || nMaterial == 0)
        {
            continue;
        }
        if (setMaterials.count(nMaterial) == 0 && setMeshes.count(nMesh) == 0)
        {
            if (setMaterials.empty() && setMeshes.empty())
            {
                if (CTreeDocument* pDocument = cModel.GetDocument())
                {
                    pDocument->AddAssetsToUndoBuffer(CTreeModel::c_strUpgradeUndoMessage);
                }
            }
            cModel.GetAssets()->UpgradeMeshToV8AndAssignToMaterial(nMaterial, nMesh, bUpgradeMesh);
            setMaterials.insert(nMaterial);
            setMeshes.insert(nMesh);
        }
        if (cNew.AddPropertyGroup() == nullptr)
        {
            continue;
        }
        const std::vector<OrlProperty*> vNew = cNew.GetPropertiesInGroup(cNew.GetNumGroups() - 1);
        const auto Column = [&vNew](int nColumn)
        {
            return nColumn >= 0 && static_cast<std::size_t>(nColumn) < vNew.size()
                       ? vNew[static_cast<std::size_t>(nColumn)]
                       : nullptr;
        };
        if (OrlProperty* pMaterial = Column(sColumns.m_nMaterial))
        {
            pMaterial->SetAsInt(nMaterial);
        }
        dvupgrade::CopyPropertyValue(vOld[c_uiLegacyWeight], Column(sColumns.m_nWeight));
    }
}

// A new generator of the prototype's kind, taken out of the list where the factory appends it.
CGenerator* MakeGenerator(CTreeModel& cModel, CNode* pPrototype)
{
    CGenerator* pGenerator = CObjectManager::NewGenerator(&cModel, pPrototype);
    if (pGenerator != nullptr)
    {
        auto& vList = cModel.m_vGenerators;
        vList.erase(std::remove(vList.begin(), vList.end(), pGenerator), vList.end());
    }
    return pGenerator;
}

// A cap or frond of the branch generator B at B's level, linked from B by a new link; both recorded as
// created and handed to the caller's lists.
CGenerator* MakeChild(CTreeModel& cModel, CNode* pPrototype, CGenerator* pBranch,
                      std::vector<CGenerator*>& vCreated, std::vector<CLink*>& vLinks)
{
    CGenerator* pChild = MakeGenerator(cModel, pPrototype);
    if (pChild == nullptr)
    {
        return nullptr;
    }
    Record(pChild, true);
    pChild->SetLevel(pBranch->GetLevel());
    auto* pLink = new CLink(&cModel);
    Record(pLink, true);
    pLink->SetSourceGenerator(pBranch);
    pLink->SetTargetGenerator(pChild);
    pChild->SetParentGenerator(pBranch);
    vCreated.push_back(pChild);
    vLinks.push_back(pLink);
    if (OrlProperty* pExtend = pChild->GetProperty("Generation:Shared:Extend parent"))
    {
        pExtend->SetAsInt(1);
    }
    return pChild;
}

// A cap of the branch generator B from the old generator pOld's settings (by sTable), its material settled.
void AddCap(CTreeModel& cModel, const dvupgrade::STable& sTable, CGenerator* pOld, CNode* pPrototype,
            CGenerator* pBranch, std::vector<CGenerator*>& vCreated, std::vector<CLink*>& vLinks)
{
    CGenerator* pCap = MakeChild(cModel, pPrototype, pBranch, vCreated, vLinks);
    if (pCap == nullptr)
    {
        return;
    }
    dvupgrade::RunTable(cModel, sTable, pOld, pCap, false);
    if (OrlMultiProperty* pGroups = MultiProperty(pCap, "Cap:Material"))
    {
        SettleMaterial(*pGroups, &FindACapMaterial, pBranch, cModel);
    }
}

bool IsTrue(CGenerator* pGenerator, const char* szName)
{
    OrlProperty* pProperty = pGenerator->GetProperty(szName);
    if (pProperty == nullptr)
    {
        return false;
    }
    pProperty->PullData();
    return static_cast<bool>(*pProperty);
}

enum class ELegacyKind
{
    NONE,
    SPINE,
    SUBDIV,
    LEAF
};

ELegacyKind LegacyKindOf(const CGenerator* pGenerator)
{
    const CNode* pTemplate = pGenerator->GetTemplateNode();
    if (pTemplate == nullptr)
    {
        return ELegacyKind::NONE;
    }
    const std::string strType = pTemplate->GetType();
    if (strType == "Spine")
        return ELegacyKind::SPINE;
    if (strType == "SubDiv")
        return ELegacyKind::SUBDIV;
    if (strType == "Leaf")
        return ELegacyKind::LEAF;
    return ELegacyKind::NONE;
}
} // namespace

void CTreeModel::CopyGeneration(CGenerator* pOld, CGenerator* pNew)
{
    if (pOld == nullptr || pNew == nullptr)
    {
        return;
    }
    std::vector<OrlProperty*> vProperties;
    pOld->GetProperties(vProperties, false);
    for (OrlProperty* pProperty : vProperties)
    {
        const std::string strName = pProperty->GetName();
        if (strName.find("Generation") == std::string::npos)
        {
            continue;
        }
        dvupgrade::CopyPropertyValue(pProperty, pNew->GetProperty(strName));
    }
}

void CTreeModel::ConvertCapToV8(CGenerator* pOld, CGenerator* pNew, CNode* pCapPrototype,
                                std::vector<CGenerator*>& vCreated, std::vector<CLink*>& vLinks)
{
    if (pOld == nullptr || pNew == nullptr || !IsTrue(pOld, "Geometry Types:Cap"))
    {
        return;
    }
    AddCap(*this, dvupgrade::SpineCapTable(), pOld, pCapPrototype, pNew, vCreated, vLinks);
}

void CTreeModel::ConvertSubDivCapToV8(CGenerator* pOld, CGenerator* pNew, CNode* pCapPrototype,
                                      std::vector<CGenerator*>& vCreated, std::vector<CLink*>& vLinks)
{
    if (pOld == nullptr || pNew == nullptr)
    {
        return;
    }
    AddCap(*this, dvupgrade::SubDivCapTable(), pOld, pCapPrototype, pNew, vCreated, vLinks);
}

void CTreeModel::ConvertLeafToV8(CGenerator* pOld, CGenerator* pNew, std::set<int>& setMaterialsGivenMesh,
                                 std::set<int>& setUpgradedMeshes)
{
    if (pOld == nullptr || pNew == nullptr)
    {
        return;
    }
    OrlMultiProperty* pOldTypes = MultiProperty(pOld, "Leaves:Type");
    OrlMultiProperty* pNewTypes = MultiProperty(pNew, "Leaves:Type");
    if (pOldTypes != nullptr && pNewTypes != nullptr)
    {
        MoveLegacyGroups(*this, *pOldTypes, pNew, "Leaves:Type", *pNewTypes, true, setMaterialsGivenMesh,
                         setUpgradedMeshes);
    }
    dvupgrade::RunTable(*this, dvupgrade::LeafTable(), pOld, pNew, false);
}

void CTreeModel::ConvertFrondToV8(CGenerator* pOld, CGenerator* pNew, CNode* pFrondPrototype,
                                  std::vector<CGenerator*>& vCreated, std::vector<CLink*>& vLinks,
                                  std::set<int>& setMaterialsGivenMesh, std::set<int>& setUpgradedMeshes)
{
    if (pOld == nullptr || pNew == nullptr || !IsTrue(pOld, "Geometry Types:Frond"))
    {
        return;
    }
    CGenerator* pFrond = MakeChild(*this, pFrondPrototype, pNew, vCreated, vLinks);
    if (pFrond == nullptr)
    {
        return;
    }
    dvupgrade::RunTable(*this, dvupgrade::FrondTable(), pOld, pFrond, false);
    OrlMultiProperty* pOldGroups = MultiProperty(pOld, "Materials:Frond");
    OrlMultiProperty* pNewGroups = MultiProperty(pFrond, "Material:Frond");
    if (pOldGroups != nullptr && pNewGroups != nullptr)
    {
        MoveLegacyGroups(*this, *pOldGroups, pFrond, "Material:Frond", *pNewGroups, false,
                         setMaterialsGivenMesh, setUpgradedMeshes);
    }
    if (pNewGroups != nullptr)
    {
        SettleMaterial(*pNewGroups, &FindAFrondMaterial, pNew, *this);
    }
}

void CTreeModel::UpgradeToV8(bool bKeepReplaced, bool bCaps, bool bFronds, bool bExtendParent,
                             bool bIndividualLeaves)
{
    // The prototypes; of two of one kind the later counts.
    CNode* pBranchPrototype = nullptr;
    CNode* pCapPrototype = nullptr;
    CNode* pBatchedLeafPrototype = nullptr;
    CNode* pFrondPrototype = nullptr;
    CNode* pLeafMeshPrototype = nullptr;
    for (CNode* pTemplate : m_vNodeTemplates)
    {
        if (pTemplate == nullptr)
        {
            continue;
        }
        const std::string strType = pTemplate->GetType();
        if (strType == "Branch")
            pBranchPrototype = pTemplate;
        else if (strType == "Cap")
            pCapPrototype = pTemplate;
        else if (strType == "BatchedLeaf")
            pBatchedLeafPrototype = pTemplate;
        else if (strType == "Frond")
            pFrondPrototype = pTemplate;
        else if (strType == "Leaf Mesh")
            pLeafMeshPrototype = pTemplate;
    }
    // Only the levels that generators have, in rising order: a document's level may be very large.
    std::set<int> setLevels;
    for (const CGenerator* pGenerator : m_vGenerators)
    {
        if (pGenerator != nullptr && pGenerator->GetLevel() >= 1)
        {
            setLevels.insert(pGenerator->GetLevel());
        }
    }

    CSplineProperty::m_bCopiesAreForConversion = true;
    Record(this, false);
    Record(m_pStartNode, false);

    std::vector<CGenerator*> vReplaced;
    std::vector<CGenerator*> vCreated;
    std::vector<CLink*> vScratchLinks;
    std::set<int> setMaterialsGivenMesh;
    std::set<int> setUpgradedMeshes;
    for (const int nLevel : setLevels)
    {
        for (std::size_t i = 0; i < m_vGenerators.size(); ++i)
        {
            CGenerator* pOld = m_vGenerators[i];
            if (pOld == nullptr || pOld->GetLevel() != nLevel || !pOld->IsSelected())
            {
                continue;
            }
            Record(pOld, false);
            const ELegacyKind eKind = LegacyKindOf(pOld);
            if (eKind == ELegacyKind::NONE)
            {
                // Not replaced: its nodes and their edits stay.
                continue;
            }
            CNode* pPrototype = eKind == ELegacyKind::LEAF
                                    ? (bIndividualLeaves ? pLeafMeshPrototype : pBatchedLeafPrototype)
                                    : pBranchPrototype;
            if (pPrototype == nullptr)
            {
                OrlWarning("Upgrade : No generator kind to replace '" + pOld->GetName() +
                           "' with; it is kept\n");
                continue;
            }
            pOld->PreserveNodeEditsForUndo(c_strUpgradeUndoMessage);
            pOld->DeleteGeneratedNodes();

            CGenerator* pNew = MakeGenerator(*this, pPrototype);
            if (pNew == nullptr)
            {
                continue;
            }
            Record(pNew, true);
            pNew->SetLevel(pOld->GetLevel());
            // The basics first, so that the relinked links are named from the new generator's final name.
            pOld->MatchBasics(pNew);
            bool bRootParent = false;
            std::vector<CLink*> vInto;
            GetAllLinksTo(pOld, vInto);
            for (CLink* pLink : vInto)
            {
                Record(pLink, false);
                const CGenerator* pSource = pLink->GetSourceGenerator();
                if (pSource != nullptr && pSource->GetTemplateNode() != nullptr &&
                    pSource->GetTemplateNode()->IsZoneNode())
                {
                    bRootParent = true;
                }
                pLink->SetTargetGenerator(pNew);
            }
            std::vector<CLink*> vOutOf;
            GetAllLinksFrom(pOld, vOutOf);
            for (CLink* pLink : vOutOf)
            {
                Record(pLink, false);
                pLink->SetSourceGenerator(pNew);
            }
            pNew->SetParentGenerator(pOld->GetParentGenerator());
            for (CGenerator* pOther : m_vGenerators)
            {
                if (pOther != nullptr && pOther->GetParentGenerator() == pOld)
                {
                    pOther->SetParentGenerator(pNew);
                }
            }
            m_vGenerators[i] = pNew;
            std::replace(m_vActiveGenerators.begin(), m_vActiveGenerators.end(), pOld, pNew);
            CopyGeneration(pOld, pNew);

            if (eKind == ELegacyKind::LEAF)
            {
                ConvertLeafToV8(pOld, pNew, setMaterialsGivenMesh, setUpgradedMeshes);
                vReplaced.push_back(pOld);
                continue;
            }
            if (bExtendParent)
            {
                if (OrlProperty* pExtend = pNew->GetProperty("Generation:Shared:Extend parent"))
                {
                    pExtend->SetAsInt(1);
                }
            }
            if (eKind == ELegacyKind::SPINE)
            {
                ConvertSpineToV8(pOld, pNew, bRootParent);
                ConvertBranchToV8(pOld, pNew, bRootParent);
            }
            else
            {
                ConvertSubDivToV8(pOld, pNew, bRootParent);
            }
            if (bCaps && pCapPrototype != nullptr)
            {
                vScratchLinks.clear();
                if (eKind == ELegacyKind::SPINE)
                    ConvertCapToV8(pOld, pNew, pCapPrototype, vCreated, vScratchLinks);
                else
                    ConvertSubDivCapToV8(pOld, pNew, pCapPrototype, vCreated, vScratchLinks);
                m_vLinks.insert(m_vLinks.end(), vScratchLinks.begin(), vScratchLinks.end());
            }
            if (bFronds && eKind == ELegacyKind::SPINE && pFrondPrototype != nullptr)
            {
                vScratchLinks.clear();
                ConvertFrondToV8(pOld, pNew, pFrondPrototype, vCreated, vScratchLinks, setMaterialsGivenMesh,
                                 setUpgradedMeshes);
                m_vLinks.insert(m_vLinks.end(), vScratchLinks.begin(), vScratchLinks.end());
            }
            vReplaced.push_back(pOld);
        }
    }
    CSplineProperty::m_bCopiesAreForConversion = false;

    // The undo step holds the replaced generators: without the keep switch they go through the model's
    // own deletion (unrecorded), from the end of the list where they stand for that moment.
    m_vGenerators.insert(m_vGenerators.end(), vReplaced.begin(), vReplaced.end());
    if (!bKeepReplaced && !vReplaced.empty())
    {
        std::vector<OrlPropertyContainer*> vDelete;
        for (CGenerator* pReplaced : vReplaced)
        {
            // A collapsed generator would take its subtree along; it has none any more.
            pReplaced->m_bCollapsed = false;
            vDelete.push_back(pReplaced);
        }
        DeleteObjects(vDelete, false);
    }
    m_vGenerators.insert(m_vGenerators.end(), vCreated.begin(), vCreated.end());

    if (m_pStartNode != nullptr)
    {
        m_pStartNode->MarkFrameAsDirty();
    }
    NeedsCompute();
    GeneratorsChanged();
    UpdateActiveGenerators();
    if (OrlSysApp* pApp = OrlSysApp::m_pOrlSysApp)
    {
        pApp->OrganizeSandbox(false);
    }
    ViewNotices().RedrawGenerationEditor(false);
    ViewNotices().RedrawActiveView();
    MaterialAssetsChanged(true, true, true);
    MeshAssetsChanged(true, true, true);
    RoughnessAssetsChanged(true, true, true);
}
