// Asset-bound generator properties: the enumerations of properties that name assets of the model's
// library, rebuilt whenever a list of the library changes, and the operations that land dropped assets
// in them.
#include "model/generator/CGenerator.h"

#include "model/generator/MaterialColumns.h"
#include "model/node/CNode.h"
#include "model/tree/CTreeModel.h"

#include "assets/CAssets.h"
#include "framework/CSplineProperty.h"
#include "framework/OrlConsole.h"
#include "framework/OrlMultiProperty.h"
#include "framework/OrlSysApp.h"
#include "model/generator/CUvPatchProperty.h"

#include <algorithm>

namespace
{
// The choices of an asset-bound property: the fixed ones, then every asset of the list.
struct SChoices
{
    // Names and values are parallel lists: position i of one belongs to position i of the other,
    // so the caller must pass fixed choices of equal length. With {"None"}, {-1} and one asset
    // "Moss" of id 4, the lists become None, Moss and -1, 4.
    std::vector<std::string> m_vNames;
    std::vector<int> m_vValues;

    SChoices(std::vector<std::string> vNames, std::vector<int> vValues,
             const std::vector<SAssetInfo>& vAssets)
        : m_vNames(std::move(vNames)), m_vValues(std::move(vValues))
    {
        for (const SAssetInfo& sAsset : vAssets)
        {
            m_vNames.push_back(sAsset.m_strName);
            m_vValues.push_back(sAsset.m_nId);
        }
    }
};

// Scans the list from the front, so an empty list contains no id. Every update below then resets
// whatever value is not one of its property's fixed ones.
bool Lists(const std::vector<SAssetInfo>& vAssets, int nId)
{
    return std::any_of(vAssets.begin(), vAssets.end(),
                       [nId](const SAssetInfo& sAsset) { return sAsset.m_nId == nId; });
}

// Which values a property keeps whatever the list holds.
bool IsFixedMaterial(int nValue)
{
    return nValue == dvmaterial::c_nNoMaterial || nValue == dvmaterial::c_nInheritedMaterial;
}
// The tests for fixed values are wider than the fixed choices themselves. This one keeps 0, -2 and
// -3 even on a record that does not offer "Inherited" or "Simple leaf"; only a positive value is
// looked up as an asset.
bool IsNotPositive(int nValue)
{
    return nValue <= 0;
}
// Here 0 counts as an asset id, unlike in IsNotPositive: a roughness or mask value of 0 survives
// only while the list has an asset with that id.
bool IsNegative(int nValue)
{
    return nValue < 0;
}
bool IsMeshChoice(int nValue)
{
    return nValue == CAssets::c_nAnyCutout || nValue == CAssets::c_nPrimaryCutout ||
           nValue == CAssets::c_nSupplementalCutout;
}

// Gives a single property its choices and resets a value that is neither fixed nor a listed asset. The
// value is read before the enumeration changes, which would otherwise clamp it on the next read.
void RebuildChoices(OrlProperty* pProperty, const SChoices& sChoices, const std::vector<SAssetInfo>& vAssets,
                    bool (*pFixed)(int), int nReset)
{
    if (pProperty == nullptr)
    {
        return;
    }
    const int nValue = pProperty->GetAsInt();
    pProperty->SetEnumerationNames(sChoices.m_vNames, sChoices.m_vValues);
    // Tests the value read before the enumeration changed. A roughness of 7 with only assets 3 and
    // 5 listed is neither negative nor listed, so it becomes -2, "Noise"; a value of 5 or -3 is
    // not written at all.
    if (!pFixed(nValue) && !Lists(vAssets, nValue))
    {
        pProperty->SetAsInt(nReset);
    }
}

// Returns null both for a missing property and for one that is not a group, so callers that must
// tell the two apart test for null first. The static cast relies on IsMultiProperty being true.
OrlMultiProperty* AsGroup(OrlProperty* pProperty)
{
    return pProperty != nullptr && pProperty->IsMultiProperty() ? static_cast<OrlMultiProperty*>(pProperty)
                                                                : nullptr;
}

// The Mesh column's fixed choices.
const std::vector<std::string> c_vMeshNames{"Any", "Primary", "Not the primary"};
// Tied to the names above by position. IsMeshChoice tests the same three values, so a choice added
// here must be added there too, or a row that holds it may be reset to "Any".
const std::vector<int> c_vMeshValues{CAssets::c_nAnyCutout, CAssets::c_nPrimaryCutout,
                                     CAssets::c_nSupplementalCutout};
// Enumerations of a group with a Mesh column leave the existing Mesh cells alone: each row has its own.
const std::vector<bool> c_vKeepMeshCells{false, true, false};

bool IsLoading()
{
    const OrlSysApp* pApp = OrlSysApp::m_pOrlSysApp;
    return pApp != nullptr && pApp->IsLoading();
}

// Adds a row to the group and sets one of its cells; false when no row could be added.
bool AddRowWith(OrlMultiProperty& cGroup, unsigned int uiColumn, int nValue)
{
    if (cGroup.AddPropertyGroup() == nullptr)
    {
        return false;
    }
    // The new row is the last one, hence the count minus one, read after the row was added. The
    // row stays, and the call still succeeds, when it has no cell in this column.
    if (OrlProperty* pCell = cGroup.GetProperty(cGroup.GetNumGroups() - 1, uiColumn))
    {
        pCell->SetAsInt(nValue);
    }
    return true;
}
} // namespace

// Records and derived properties are paired by index: record k describes property k. The asset
// list updates call this before they walk the pairs and leave everything as it is on a mismatch,
// since an index could then run past the end or describe another property.
bool CGenerator::CheckRecordsMatchProperties() const
{
    if (m_vPropertyRecs.size() == m_vDerivedProperties.size())
    {
        return true;
    }
    OrlInternalError(
        "'" + GetName() + "'",
        "Property records do not match derived properties, computing for this generator disabled.\n");
    return false;
}

// --- Asset lists ------------------------------------------------------------------------------------------

void CGenerator::MaterialAssetsChanged(const std::vector<SAssetInfo>& vMaterials)
{
    if (!CheckRecordsMatchProperties())
    {
        return;
    }
    for (size_t k = 0; k < m_vPropertyRecs.size(); ++k)
    {
        const SPropertyRec& sRec = m_vPropertyRecs[k];
        if ((sRec.m_bMaterialAsset || sRec.m_bMaterialGroup) && !IsCurveRecord(sRec))
        {
            UpdateMaterialAssetProperty(m_vDerivedProperties[k], vMaterials, sRec);
        }
    }
}

// Two kinds of column depend on the mesh list: a geometry column names mesh assets directly, while
// a Mesh column offers the meshes that belong to its row's material. One record can have both, so
// the two tests below are independent.
void CGenerator::MeshAssetsChanged(const std::vector<SAssetInfo>& vMeshes)
{
    if (!CheckRecordsMatchProperties())
    {
        return;
    }
    for (size_t k = 0; k < m_vPropertyRecs.size(); ++k)
    {
        const SPropertyRec& sRec = m_vPropertyRecs[k];
        if (!(sRec.m_bMaterialAsset || sRec.m_bMaterialGroup) || IsCurveRecord(sRec))
        {
            continue;
        }
        if (sRec.m_bGeometryColumn)
        {
            UpdateMeshAssetProperty(m_vDerivedProperties[k], vMeshes, sRec);
        }
        if (sRec.m_bMaterialGroup && dvmaterial::ColumnsOf(sRec).m_nMesh >= 0)
        {
            // Passing false gives up the material together with the mesh: outside loading, a row
            // whose mesh is no longer on offer loses both.
            UpdateManyMeshAssetProperty(m_vDerivedProperties[k], false);
        }
    }
    // Collections are refreshed before the contribution flag is derived from them; the other way
    // round the flag would describe the old groups.
    UpdateCollections(this, m_vCollectionGroups, vMeshes, "Generation:Collections:");
    m_bContributesToCollections = CDravolithBaseObject::ContributesToAnyCollections(m_vCollectionGroups);
    if (IsLoading())
    {
        InvokeCalculate();
    }
}

void CGenerator::RoughnessAssetsChanged(const std::vector<SAssetInfo>& vRoughness)
{
    if (!CheckRecordsMatchProperties())
    {
        return;
    }
    for (size_t k = 0; k < m_vPropertyRecs.size(); ++k)
    {
        if (m_vPropertyRecs[k].m_bRoughnessAsset)
        {
            UpdateRoughnessAssetProperty(m_vDerivedProperties[k], vRoughness);
        }
    }
}

void CGenerator::MaskAssetsChanged(const std::vector<SAssetInfo>& vMasks)
{
    // The masks live in a group of their own, not among the recorded properties, yet a mismatch of
    // the records still skips them.
    if (!CheckRecordsMatchProperties() || m_pMasks == nullptr)
    {
        return;
    }
    const SChoices sChoices({"None"}, {-1}, vMasks);
    // Rows added later get the choices; the existing rows are checked one by one below.
    m_pMasks->SetChildEnumerationNames(0, sChoices.m_vNames, sChoices.m_vValues, {true});
    for (unsigned int g = 0; g < m_pMasks->GetNumGroups(); ++g)
    {
        UpdateMaskAssetProperty(m_pMasks->GetProperty(g, 0), vMasks);
    }
}

// --- One property -----------------------------------------------------------------------------------------

void CGenerator::UpdateMaterialAssetProperty(OrlProperty* pProperty,
                                             const std::vector<SAssetInfo>& vMaterials,
                                             const SPropertyRec& sRec)
{
    // Without a template node the kind counts as one that does not inherit, so "None" is offered.
    const bool bInherited = m_pTemplateNode != nullptr && m_pTemplateNode->CanHaveInheritedMaterial();
    OrlMultiProperty* pGroup = AsGroup(pProperty);
    if (pGroup == nullptr)
    {
        const SChoices sChoices({bInherited ? "Inherited" : "None", "Inherited"},
                                {0, dvmaterial::c_nInheritedMaterial}, vMaterials);
        // Both fixed values survive here whatever the kind is. Only a positive or otherwise
        // unlisted id that is not fixed falls back to 0, the first choice.
        RebuildChoices(pProperty, sChoices, vMaterials, IsFixedMaterial, 0);
        return;
    }
    // The rows of a kind that inherits its material list one "Inherited", the value its documents store;
    // a row that names no asset (0 in older documents, or a material that vanished) takes it. The other
    // kinds list "None" and also "Inherited", which rows of the legacy kinds carry.
    const int nNoAsset = bInherited ? dvmaterial::c_nInheritedMaterial : dvmaterial::c_nNoMaterial;
    const SChoices sChoices =
        bInherited ? SChoices({"Inherited"}, {dvmaterial::c_nInheritedMaterial}, vMaterials)
                   : SChoices({"None", "Inherited"},
                              {dvmaterial::c_nNoMaterial, dvmaterial::c_nInheritedMaterial}, vMaterials);
    const dvmaterial::SColumns sColumns = dvmaterial::ColumnsOf(sRec);
    const auto uiMaterial = static_cast<unsigned int>(sColumns.m_nMaterial);
    // Per row: whether it has the right cells, and whether its material is still valid.
    std::vector<char> vWhole(pGroup->GetNumGroups(), 0);
    // Validity is noted for all rows before the group's enumeration is replaced, and acted on
    // afterwards. Reading the cells only after the replacement could return clamped values and
    // hide which rows had lost their material.
    std::vector<char> vValid(pGroup->GetNumGroups(), 0);
    for (unsigned int g = 0; g < pGroup->GetNumGroups(); ++g)
    {
        const std::vector<OrlProperty*> vCells = pGroup->GetPropertiesInGroup(g);
        if (static_cast<int>(vCells.size()) != sColumns.m_nCount)
        {
            OrlInternalError(
                "'" + GetName() + "'",
                "Multi-material property group has incorrect property count (%d instead of %d)\n",
                static_cast<int>(vCells.size()), sColumns.m_nCount);
            // A row of the wrong size keeps its 0 in vWhole, so the second loop neither resets it
            // nor touches its UV patch; indexing its cells by column could run past the end.
            continue;
        }
        const int nValue = vCells[uiMaterial]->GetAsInt();
        vWhole[g] = 1;
        // For an inheriting kind only the inherited value or a listed asset is valid: a row
        // holding 0, with no asset of id 0, fails and becomes "Inherited". For the other kinds the
        // same 0 is a fixed value and stays.
        vValid[g] =
            nValue == nNoAsset || (!bInherited && IsFixedMaterial(nValue)) || Lists(vMaterials, nValue);
    }
    pGroup->SetChildEnumerationNames(uiMaterial, sChoices.m_vNames, sChoices.m_vValues,
                                     sColumns.m_nMesh >= 0 ? c_vKeepMeshCells : std::vector<bool>());
    for (unsigned int g = 0; g < pGroup->GetNumGroups(); ++g)
    {
        if (vWhole[g] == 0)
        {
            continue;
        }
        if (vValid[g] == 0)
        {
            pGroup->GetProperty(g, uiMaterial)->SetAsInt(nNoAsset);
        }
        // Runs for valid rows too, and after the reset, so that the patch gets the material the
        // row ends up with. The cells are fetched again rather than kept from the first loop.
        UpdateUvPatchMaterial(sRec, pGroup->GetPropertiesInGroup(g));
    }
}

// The fixed entry 0 changes its name with the record: "Cards" wins over "Spikes", which wins over
// "None". Since 0 is also the reset value, a mesh that vanishes turns the row into whichever of
// the three the record offers.
void CGenerator::UpdateMeshAssetProperty(OrlProperty* pProperty, const std::vector<SAssetInfo>& vMeshes,
                                         const SPropertyRec& sRec)
{
    if (pProperty == nullptr)
    {
        return;
    }
    std::vector<std::string> vNames{sRec.m_bCardsOption ? "Cards" : sRec.m_bSpikesOption ? "Spikes" : "None"};
    std::vector<int> vValues{0};
    if (sRec.m_bInheritOption)
    {
        vNames.emplace_back("Inherited");
        vValues.push_back(-2);
    }
    if (sRec.m_bSimpleLeafOption)
    {
        vNames.emplace_back("Simple leaf");
        vValues.push_back(-3);
    }
    const SChoices sChoices(vNames, vValues, vMeshes);
    OrlMultiProperty* pGroup = AsGroup(pProperty);
    if (pGroup == nullptr)
    {
        RebuildChoices(pProperty, sChoices, vMeshes, IsNotPositive, 0);
        return;
    }
    constexpr int c_nRowCells = 3;
    std::vector<char> vStale(pGroup->GetNumGroups(), 0);
    for (unsigned int g = 0; g < pGroup->GetNumGroups(); ++g)
    {
        const std::vector<OrlProperty*> vCells = pGroup->GetPropertiesInGroup(g);
        if (vCells.size() != c_nRowCells)
        {
            OrlInternalError(
                "'" + GetName() + "'",
                "UpdateMeshAssetProperty( ) : Multi-material property group has incorrect property "
                "count (%d instead of %d)\n",
                static_cast<int>(vCells.size()), c_nRowCells);
            continue;
        }
        const int nValue = vCells[0]->GetAsInt();
        // A row counts as stale only with a positive id that the list lacks. With meshes 4 and 9,
        // a cell of 6 is stale and goes to 0, while 9, 0 and -2 stay. Rows skipped above keep 0
        // here and are not reset.
        vStale[g] = !IsNotPositive(nValue) && !Lists(vMeshes, nValue);
    }
    pGroup->SetChildEnumerationNames(0, sChoices.m_vNames, sChoices.m_vValues, {});
    for (unsigned int g = 0; g < pGroup->GetNumGroups(); ++g)
    {
        if (vStale[g] != 0)
        {
            pGroup->GetProperty(g, 0)->SetAsInt(0);
        }
    }
}

// Rebuilds each row's Mesh choices from that row's own material, in cells 0 (material) and 1
// (mesh). bKeepMaterials decides what happens when the mesh is not among them: true resets the
// mesh alone, false resets the material to 0 as well.
void CGenerator::UpdateManyMeshAssetProperty(OrlProperty* pProperty, bool bKeepMaterials)
{
    if (pProperty == nullptr)
    {
        return;
    }
    OrlMultiProperty* pGroup = AsGroup(pProperty);
    if (pGroup == nullptr)
    {
        OrlError(" INTERNAL ERROR: multi mesh associated with standard property\n");
        return;
    }
    // Sets the three presets as the column's own choices without touching the existing cells; the
    // loop below then gives each of those its own list.
    pGroup->SetChildEnumerationNames(1, c_vMeshNames, c_vMeshValues, c_vKeepMeshCells);
    const CAssets* pAssets = m_pModel != nullptr ? m_pModel->GetAssets() : nullptr;
    const bool bLoading = IsLoading();
    for (unsigned int g = 0; g < pGroup->GetNumGroups(); ++g)
    {
        const std::vector<OrlProperty*> vCells = pGroup->GetPropertiesInGroup(g);
        if (vCells.size() <= 2)
        {
            OrlInternalError(
                "'" + GetName() + "'",
                "UpdateManyMeshAssetProperty( ) : Multi-material property group has incorrect property "
                "count (%d)\n",
                static_cast<int>(vCells.size()));
            continue;
        }
        // Both cells are read before the Mesh enumeration is replaced, so the test below judges
        // the value the row held, not one fitted to the new list.
        const int nMaterial = vCells[0]->GetAsInt();
        const int nMesh = vCells[1]->GetAsInt();
        std::vector<std::string> vNames = c_vMeshNames;
        std::vector<int> vIds = c_vMeshValues;
        // Without a model or an asset library only the three presets are on offer, and any other
        // mesh value fails the test below.
        if (pAssets != nullptr)
        {
            pAssets->GetAllMeshesForMaterial(nMaterial, vNames, vIds);
        }
        vCells[1]->SetEnumerationNames(vNames, vIds);
        const bool bValid = IsMeshChoice(nMesh) || std::find(vIds.begin(), vIds.end(), nMesh) != vIds.end();
        // While the application loads, an unmatched mesh is left as it is, so values from a
        // document are not thrown away at that time. Rows with more than three cells get the new
        // choices but are not reset either.
        if (bValid || bLoading || vCells.size() != 3)
        {
            continue;
        }
        if (!bKeepMaterials)
        {
            vCells[0]->SetAsInt(0);
        }
        vCells[1]->SetAsInt(CAssets::c_nAnyCutout);
    }
}

void CGenerator::UpdateRoughnessAssetProperty(OrlProperty* pProperty,
                                              const std::vector<SAssetInfo>& vRoughness)
{
    RebuildChoices(pProperty, SChoices({"Noise", "Material"}, {-2, -3}, vRoughness), vRoughness, IsNegative,
                   -2);
}

void CGenerator::UpdateMaskAssetProperty(OrlProperty* pProperty, const std::vector<SAssetInfo>& vMasks)
{
    RebuildChoices(pProperty, SChoices({"None"}, {-1}, vMasks), vMasks, IsNegative, -1);
}

void CGenerator::UpdateUvPatchMaterial(const SPropertyRec& sRec, const std::vector<OrlProperty*>& vCells)
{
    const dvmaterial::SColumns sColumns = dvmaterial::ColumnsOf(sRec);
    // A negative column number means the group has no UV patch. The size test also covers a row
    // that is shorter than its record says.
    if (sColumns.m_nUvPatch < 0 || static_cast<int>(vCells.size()) <= sColumns.m_nUvPatch)
    {
        return;
    }
    if (auto* pPatch = dynamic_cast<CUvPatchProperty*>(vCells[static_cast<size_t>(sColumns.m_nUvPatch)]))
    {
        // "Inherited" names no asset, as "None" does.
        pPatch->SetMaterial(
            dvmaterial::RowMaterial(vCells[static_cast<size_t>(sColumns.m_nMaterial)]->GetAsInt()));
    }
}

// Follows a change in one row: its UV patch takes the row's present material, then the Mesh cells
// are refreshed. That refresh walks the whole group, not only uiRow.
void CGenerator::ReactToMaterialRowChange(const SPropertyRec& sRec, OrlProperty* pProperty,
                                          unsigned int uiRow)
{
    OrlMultiProperty* pGroup = AsGroup(pProperty);
    if (pGroup == nullptr)
    {
        return;
    }
    UpdateUvPatchMaterial(sRec, pGroup->GetPropertiesInGroup(uiRow));
    if (dvmaterial::ColumnsOf(sRec).m_nMesh >= 0)
    {
        // Passing true keeps the material that was just chosen: a mesh that does not belong to it
        // falls back to "Any" instead of undoing the choice.
        UpdateManyMeshAssetProperty(pProperty, true);
    }
}

// --- Drops ------------------------------------------------------------------------------------------------

OrlMultiProperty* CGenerator::GetMaterialGroupForDrop(int nIndex) const
{
    // The negative test must come before the casts, which would turn -1 into a huge index. Both
    // vectors are checked because callers use the same index for the record after getting the
    // group.
    if (nIndex < 0 || static_cast<size_t>(nIndex) >= m_vDerivedProperties.size() ||
        static_cast<size_t>(nIndex) >= m_vPropertyRecs.size())
    {
        return nullptr;
    }
    OrlMultiProperty* pGroup = GetMaterialGroup(nIndex);
    if (pGroup == nullptr)
    {
        OrlInternalError("'" + GetName() + "'", " property index %d should be a multiproperty but isn't.\n",
                         nIndex);
    }
    return pGroup;
}

// Tries ever wider targets until one takes the material: rows holding the old id, then every row
// if the generator is selected or else the rows holding 0, then a new row. With rows 5, 0, 7 and
// new id 9, an old id of 5 gives 9, 0, 7; an old id of 4 on an unselected generator gives 5, 9, 7.
void CGenerator::ReplaceMaterialId(int nOldId, int nNewId, int nIndex, bool bAllRows, bool bAddRow)
{
    OrlMultiProperty* pGroup = GetMaterialGroupForDrop(nIndex);
    if (pGroup == nullptr)
    {
        return;
    }
    const auto uiColumn = static_cast<unsigned int>(
        dvmaterial::ColumnsOf(m_vPropertyRecs[static_cast<size_t>(nIndex)]).m_nMaterial);
    // Sets the new material in every row that passes the test; true when one did.
    const auto SetWhere = [pGroup, uiColumn, nNewId](auto fnTest)
    {
        bool bAny = false;
        for (unsigned int g = 0; g < pGroup->GetNumGroups(); ++g)
        {
            OrlProperty* pCell = pGroup->GetProperty(g, uiColumn);
            if (pCell != nullptr && fnTest(pCell->GetAsInt()))
            {
                pCell->SetAsInt(nNewId);
                bAny = true;
            }
        }
        return bAny;
    };
    // An empty group has no row to replace, so the drop adds one even if bAddRow is false.
    if (bAddRow || pGroup->GetNumGroups() == 0)
    {
        AddRowWith(*pGroup, uiColumn, nNewId);
    }
    else if (bAllRows)
    {
        SetWhere([](int) { return true; });
    }
    else if (!SetWhere([nOldId](int nValue) { return nValue == nOldId; }))
    {
        const bool bSelected = IsSelected();
        if (!SetWhere([bSelected](int nValue) { return bSelected || nValue == 0; }))
        {
            AddRowWith(*pGroup, uiColumn, nNewId);
        }
    }
    // The template node reacts to the drop first, so that the calculation requested next sees the
    // properties as it left them.
    ReactToMaterialDrop();
    InvokeCalculate();
    MarkNodesAsDirty();
}

// Works on groups that hold the mesh in cell 0 and the material in cell 1. Unlike
// ReplaceMaterialId it has no wider fallback: if no row matches, the rows stay as they are, though
// the reaction and the recalculation still follow.
void CGenerator::ReplaceMeshId(int nMaterialId, int nOldMesh, int nNewMesh, int nIndex, bool bAllRows,
                               bool bAddRow)
{
    OrlMultiProperty* pGroup = GetMaterialGroupForDrop(nIndex);
    if (pGroup == nullptr)
    {
        return;
    }
    if (bAddRow || pGroup->GetNumGroups() == 0)
    {
        AddRowWith(*pGroup, 0, nNewMesh);
    }
    else
    {
        // An old mesh of -1 stands for every row. Otherwise mesh and material must both match:
        // with rows (3, 8) and (3, 9), replacing mesh 3 of material 8 by 6 changes only the first
        // row.
        const bool bEvery = nOldMesh == -1 || bAllRows;
        for (unsigned int g = 0; g < pGroup->GetNumGroups(); ++g)
        {
            OrlProperty* pMesh = pGroup->GetProperty(g, 0);
            OrlProperty* pMaterial = pGroup->GetProperty(g, 1);
            if (pMesh != nullptr && (bEvery || (pMesh->GetAsInt() == nOldMesh && pMaterial != nullptr &&
                                                pMaterial->GetAsInt() == nMaterialId)))
            {
                pMesh->SetAsInt(nNewMesh);
            }
        }
    }
    ReactToMeshDrop();
    InvokeCalculate();
    MarkNodesAsDirty();
}

// Sets the property directly, without looking at its record or at the roughness list; the caller
// must pass the index of a roughness property.
void CGenerator::ReplaceRoughnessId(int nNewId, int nIndex)
{
    if (nIndex < 0 || static_cast<size_t>(nIndex) >= m_vDerivedProperties.size() ||
        m_vDerivedProperties[static_cast<size_t>(nIndex)] == nullptr)
    {
        return;
    }
    m_vDerivedProperties[static_cast<size_t>(nIndex)]->SetAsInt(nNewId);
    InvokeCalculate();
    MarkNodesAsDirty();
}

void CGenerator::DropMask(int nMaskId)
{
    // Each drop appends a row of its own. The existing rows are not searched, so dropping the same
    // mask twice gives two rows.
    if (m_pMasks == nullptr || m_pMasks->AddPropertyGroup() == nullptr)
    {
        return;
    }
    OrlProperty* pCell = m_pMasks->GetProperty(m_pMasks->GetNumGroups() - 1, 0);
    if (pCell == nullptr)
    {
        return;
    }
    if (OrlSysApp::m_pOrlSysApp != nullptr)
    {
        OrlSysApp::m_pOrlSysApp->AddToUndoBuffer(this, "dropped mask", false);
    }
    pCell->SetAsInt(nMaskId);
}

// Appends to vMasks without clearing it. Rows set to "None" are included: their -1 arrives as the
// largest unsigned value, so a caller has to expect it.
void CGenerator::GetMasks(std::vector<unsigned int>& vMasks) const
{
    if (m_pMasks == nullptr)
    {
        return;
    }
    for (unsigned int g = 0; g < m_pMasks->GetNumGroups(); ++g)
    {
        if (OrlProperty* pCell = m_pMasks->GetProperty(g, 0))
        {
            vMasks.push_back(static_cast<unsigned int>(pCell->GetAsInt()));
        }
    }
}

// Counts rows, not chosen masks: a row set to "None" is enough for true. This matches GetMasks,
// which would append at least one entry in just those cases.
bool CGenerator::HasMasks() const
{
    if (m_pMasks == nullptr)
    {
        return false;
    }
    for (unsigned int g = 0; g < m_pMasks->GetNumGroups(); ++g)
    {
        if (m_pMasks->GetProperty(g, 0) != nullptr)
        {
            return true;
        }
    }
    return false;
}

void CGenerator::ReactToMaterialDrop()
{
    if (m_pTemplateNode != nullptr)
    {
        m_pTemplateNode->ReactToMaterialDrop(m_vDerivedProperties);
    }
}

void CGenerator::ReactToMeshDrop()
{
    if (m_pTemplateNode != nullptr)
    {
        m_pTemplateNode->ReactToMeshDrop(m_vDerivedProperties);
    }
}

// In each material group, the first row that uses nExistingId gets a companion row with nNewId and
// the same geometry and weight; the other cells keep what the new row came with. It requests no
// calculation and marks no node dirty, unlike the Replace methods.
void CGenerator::AddMaterialVariation(int nExistingId, int nNewId)
{
    // Bounded by both vectors instead of asking CheckRecordsMatchProperties, so a mismatch raises
    // no message here and the surplus entries are passed by.
    for (size_t k = 0; k < m_vPropertyRecs.size() && k < m_vDerivedProperties.size(); ++k)
    {
        const SPropertyRec& sRec = m_vPropertyRecs[k];
        OrlMultiProperty* pGroup = sRec.m_bMaterialGroup ? AsGroup(m_vDerivedProperties[k]) : nullptr;
        if (pGroup == nullptr)
        {
            continue;
        }
        const dvmaterial::SColumns sColumns = dvmaterial::ColumnsOf(sRec);
        for (unsigned int g = 0; g < pGroup->GetNumGroups(); ++g)
        {
            const std::vector<OrlProperty*> vOld = pGroup->GetPropertiesInGroup(g);
            // The size test comes first because it guards the material cell read after it as well
            // as the weight cell used below.
            if (static_cast<int>(vOld.size()) <= sColumns.m_nWeight ||
                vOld[static_cast<size_t>(sColumns.m_nMaterial)]->GetAsInt() != nExistingId)
            {
                continue;
            }
            if (pGroup->AddPropertyGroup() == nullptr)
            {
                break;
            }
            const std::vector<OrlProperty*> vNew = pGroup->GetPropertiesInGroup(pGroup->GetNumGroups() - 1);
            if (static_cast<int>(vNew.size()) <= sColumns.m_nWeight)
            {
                break;
            }
            vNew[static_cast<size_t>(sColumns.m_nMaterial)]->SetAsInt(nNewId);
            if (sColumns.m_nGeometry >= 0)
            {
                vNew[static_cast<size_t>(sColumns.m_nGeometry)]->SetAsInt(
                    vOld[static_cast<size_t>(sColumns.m_nGeometry)]->GetAsInt());
            }
            auto* pOldWeight = dynamic_cast<CSplineProperty*>(vOld[static_cast<size_t>(sColumns.m_nWeight)]);
            auto* pNewWeight = dynamic_cast<CSplineProperty*>(vNew[static_cast<size_t>(sColumns.m_nWeight)]);
            if (pOldWeight != nullptr && pNewWeight != nullptr)
            {
                pNewWeight->m_fValue = pOldWeight->m_fValue;
                pNewWeight->AllocateParentLevels(1);
                OrlBezierSpline* pOldCurve = pOldWeight->GetParentSpline(0);
                OrlBezierSpline* pNewCurve = pNewWeight->GetParentSpline(0);
                if (pOldCurve != nullptr && pNewCurve != nullptr)
                {
                    *pNewCurve = *pOldCurve;
                    // A curve with fewer than two control points does not span a range, so the
                    // copy gets a preset in its place; the old row's curve is left as it is.
                    if (pNewCurve->GetControlPoints().size() < 2)
                    {
                        pNewCurve->SelectPreset(OrlBezierSpline::PRESET_MAX);
                    }
                }
            }
            // One new row per group. Without this the loop would go on into the rows it adds, and
            // would never end by itself if nNewId equalled nExistingId.
            break;
        }
    }
}
