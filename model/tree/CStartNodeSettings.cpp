// The start node's tree-wide settings at work: the tree generator's property bar (visibility, buttons,
// editable states), the reactions of the model to new values, and the switches that the tree window and
// the main window flip.

#include "model/tree/CStartNode.h"

#include "model/generator/CGenerator.h"
#include "model/node/COffsetProperty.h"
#include "model/node/SPropertyRec.h"
#include "model/tree/CTreeModel.h"

#include "framework/OrlProperty.h"

#include <initializer_list>

namespace
{
// The derived property of record uiRecord; null when the list is too short.
OrlProperty* Derived(const CNode::PropertyList& vProperties, unsigned int uiRecord)
{
    return uiRecord < vProperties.size() ? vProperties[uiRecord] : nullptr;
}

// Membership is decided by pointer identity, not by name: pProperty must be the very object that
// vProperties holds at one of the listed record numbers.
bool IsDerived(OrlProperty* pProperty, const CNode::PropertyList& vProperties,
               std::initializer_list<unsigned int> lRecords)
{
    // Derived gives null for a record past the end of the list. Without this test a null pProperty
    // would equal that null and count as found.
    if (pProperty == nullptr)
    {
        return false;
    }
    for (unsigned int uiRecord : lRecords)
    {
        if (Derived(vProperties, uiRecord) == pProperty)
        {
            return true;
        }
    }
    return false;
}

// The match is a case-sensitive substring at any position, so "Compile:" also counts in the middle
// of a name.
bool NameContainsAny(const std::string& strName, std::initializer_list<const char*> lParts)
{
    for (const char* pPart : lParts)
    {
        if (strName.find(pPart) != std::string::npos)
        {
            return true;
        }
    }
    return false;
}

// The current value of a derived property (pending values pulled first); false without it.
bool CurrentBool(const CNode::PropertyList& vProperties, unsigned int uiRecord)
{
    OrlProperty* pProperty = Derived(vProperties, uiRecord);
    if (pProperty == nullptr)
    {
        return false;
    }
    // The property is brought up to date before it is converted; without this the result could be
    // the value from before a pending change.
    pProperty->PullData();
    return static_cast<bool>(*pProperty);
}

void SetEditable(const CNode::PropertyList& vProperties, std::initializer_list<unsigned int> lRecords,
                 bool bEditable)
{
    for (unsigned int uiRecord : lRecords)
    {
        if (OrlProperty* pProperty = Derived(vProperties, uiRecord))
        {
            pProperty->SetGuiEditable(bEditable);
        }
    }
}

// The two combined styles count here and in AutomaticSpreads, so both can be true for one value;
// plain LEAF_AUTO_CULL is true here and false there.
bool AutomaticCulls(int nAutomatic)
{
    return nAutomatic == CStartNode::LEAF_AUTO_CULL || nAutomatic == CStartNode::LEAF_AUTO_SPREAD_THEN_CULL ||
           nAutomatic == CStartNode::LEAF_AUTO_CULL_THEN_SPREAD;
}

bool AutomaticSpreads(int nAutomatic)
{
    return nAutomatic == CStartNode::LEAF_AUTO_SPREAD ||
           nAutomatic == CStartNode::LEAF_AUTO_SPREAD_THEN_CULL ||
           nAutomatic == CStartNode::LEAF_AUTO_CULL_THEN_SPREAD;
}

// The first test is an inclusive range over enumerators, so it depends on their order: a record
// inserted between DYNAMIC_LOD_NUMBER and DYNAMIC_LOD_DECORATIONS joins the group by itself.
bool IsDynamicLodRecord(unsigned int uiIndex)
{
    return (uiIndex >= CStartNode::DYNAMIC_LOD_NUMBER && uiIndex <= CStartNode::DYNAMIC_LOD_DECORATIONS) ||
           uiIndex == CStartNode::DYNAMIC_LOD_JUMBLE || uiIndex == CStartNode::DYNAMIC_LOD_SEED;
}
} // namespace

// --- Generator property bar
// ------------------------------------------------------------------------------------

bool CStartNode::IsGeneratorPropertyVisible(OrlProperty* pProperty, const PropertyList& vProperties)
{
    if (pProperty == nullptr)
    {
        return false;
    }
    const std::string strName = pProperty->GetName();
    // One match is enough to hide a property. The record tests compare pointers and need
    // vProperties to hold the record; the name tests use the text alone, so a new property with
    // "Masks" in its name is hidden without a change here.
    if (IsDerived(pProperty, vProperties, {LIGHTMAP_WORLD_UNITS_SCALE}) ||
        strName.find("Level of Detail:") != std::string::npos ||
        IsDerived(pProperty, vProperties,
                  {FILE_COMPUTE_AO_ON_LOAD, LOD_TRANSITION_RANGE, COMPILE_MAKE_BILLBOARDS,
                   COMPILE_HORIZONTAL_BILLBOARD, COMPILE_BILLBOARD_ATLAS_SIZE, RULES_EDIT_SCRIPT}) ||
        NameContainsAny(strName, {"Masks", "Degradation", "Leaf Collision:", "File:", "Compile:"}) ||
        IsDerived(pProperty, vProperties, {GLOBAL_RANDOMIZE_WITH_SEED}) ||
        strName.find("APEX") != std::string::npos)
    {
        return false;
    }
    return true;
}

bool CStartNode::IsGeneratorPropertyButton(OrlProperty* pProperty, const PropertyList& vProperties)
{
    return IsDerived(pProperty, vProperties,
                     {LEAF_CULL, LEAF_SPREAD_OUT, LEAF_RESTORE_CULLED, LEAF_RESTORE_SPREAD, PROXY_CULL,
                      RULES_EDIT_SCRIPT});
}

// At most one branch runs, picked by the place of the pointer in vProperties. The restoring
// branches and the proxy culling act at once, whatever the automatic style is.
void CStartNode::GeneratorButtonPressed(OrlProperty* pProperty, const PropertyList& vProperties)
{
    CTreeModel* pModel = Model();
    if (pModel == nullptr || pProperty == nullptr)
    {
        return;
    }
    const int nAutomatic = RecordInt(LEAF_AUTOMATIC);
    if (IsDerived(pProperty, vProperties, {LEAF_SPREAD_OUT}))
    {
        if (AutomaticSpreads(nAutomatic))
        {
            pModel->AutoCompute(true);
        }
    }
    else if (IsDerived(pProperty, vProperties, {LEAF_CULL}))
    {
        if (AutomaticCulls(nAutomatic))
        {
            pModel->AutoCompute(true);
        }
    }
    else if (IsDerived(pProperty, vProperties, {LEAF_RESTORE_CULLED}))
    {
        pModel->UnCullLeaves();
    }
    else if (IsDerived(pProperty, vProperties, {LEAF_RESTORE_SPREAD}))
    {
        pModel->UnSpreadOutLeaves();
    }
    else if (IsDerived(pProperty, vProperties, {PROXY_CULL}))
    {
        pModel->CullProxies();
    }
    else if (IsDerived(pProperty, vProperties, {PROXY_RESTORE_CULLED}))
    {
        pModel->RestoreProxies();
    }
}

// Reads the four switches first, then locks or frees what depends on them. A switch that
// vProperties lacks reads as false: without LEAF_ENABLED the leaf collision group is locked, while
// without FILE_EMBED_GEOMETRY the property FILE_COMPUTE_AO_ON_LOAD is editable.
void CStartNode::UpdateGeneratorGui(const PropertyList& vProperties)
{
    const bool bLodEnabled = CurrentBool(vProperties, LOD_ENABLED);
    const bool bMakeBillboards = CurrentBool(vProperties, COMPILE_MAKE_BILLBOARDS);
    const bool bLeafCollision = CurrentBool(vProperties, LEAF_ENABLED);
    const bool bEmbedGeometry = CurrentBool(vProperties, FILE_EMBED_GEOMETRY);
    SetEditable(vProperties,
                {LOD_PREVIEW_STYLE, LOD_COUNT, LOD_NEAR, LOD_FAR, LOD_TRANSITION_RANGE, LOD_BILLBOARD_START,
                 LOD_BILLBOARD_END, LOD_SCREEN_AREA_SCALE, COMPILE_MAKE_BILLBOARDS},
                bLodEnabled);
    // These two need both switches. With levels of detail on and billboards off,
    // COMPILE_MAKE_BILLBOARDS itself stays editable through the call above, so it can be turned
    // on, but its details are locked.
    SetEditable(vProperties, {COMPILE_HORIZONTAL_BILLBOARD, COMPILE_BILLBOARD_ATLAS_SIZE},
                bLodEnabled && bMakeBillboards);
    SetEditable(vProperties, {DEGRADATION_LOW_DETAIL_NAVIGATION}, true);
    SetEditable(vProperties,
                {LEAF_CULL_TOLERANCE, LEAF_CULL, LEAF_SPREAD_OUT, LEAF_RESTORE_CULLED, LEAF_SPREAD_FACTOR,
                 LEAF_AUTOMATIC, LEAF_RESTORE_SPREAD, LEAF_STYLE, LEAF_COLLISION_TEST, LEAF_VIEW_BASED},
                bLeafCollision);
    SetEditable(vProperties, {FILE_COMPUTE_AO_ON_LOAD}, !bEmbedGeometry);
}

// Switches leaf collision off through the property alone; the record and the model are not touched
// here. The flag and the number have no effect.
void CStartNode::GrowthWizard(const PropertyList& vProperties, bool /*bFlag*/, int /*nValue*/)
{
    if (OrlProperty* pProperty = Derived(vProperties, LEAF_ENABLED))
    {
        pProperty->SetAsBool(false);
    }
}

// --- New values
// ---------------------------------------------------------------------------------------------------

void CStartNode::SetOffsetPropertyValue(unsigned int uiIndex, const OrlVariant& cValue)
{
    if (uiIndex >= NUM_RECORDS)
    {
        return;
    }
    // The value is stored before the reaction, because the reaction reads records again:
    // UpdateDegradation builds its settings from them and never sees cValue.
    m_pStartOffsetProperties[uiIndex].SetValue(cValue);
    ReactToValue(uiIndex, cValue);
}

// Stores through the base class and does not run ReactToValue. Of the reactions listed there, this
// method repeats the dynamic level of detail update and no other.
void CStartNode::SetOffsetPropertyValueAsFloat(unsigned int uiIndex, float fValue)
{
    if (uiIndex >= NUM_RECORDS)
    {
        return;
    }
    CNode::SetOffsetPropertyValueAsFloat(uiIndex, fValue);
    CTreeModel* pModel = Model();
    if (pModel != nullptr && IsDynamicLodRecord(uiIndex))
    {
        pModel->UpdateLodData();
    }
}

void CStartNode::ReactToValue(unsigned int uiIndex, const OrlVariant& cValue)
{
    CTreeModel* pModel = Model();
    if (pModel == nullptr)
    {
        return;
    }
    const int nAutomatic = RecordInt(LEAF_AUTOMATIC);
    const bool bAutoProxies = RecordBool(PROXY_AUTOMATIC);
    if (IsDynamicLodRecord(uiIndex))
    {
        pModel->UpdateLodData();
        return;
    }
    switch (uiIndex)
    {
        case LEAF_CULL_TOLERANCE:
            // The setter just stores the tolerance, so a new culling has to be asked for here.
            // With LEAF_AUTO_CULL the leaves are recomputed; with LEAF_AUTO_SPREAD the tolerance
            // is kept and nothing is recomputed.
            pModel->SetLeafCollisionTolerance(cValue.GetFloat(),
                                              nAutomatic == LEAF_AUTO_NONE || nAutomatic == LEAF_AUTO_SPREAD);
            if (AutomaticCulls(nAutomatic))
            {
                pModel->AutoCompute(true);
            }
            break;
        case LEAF_SPREAD_FACTOR:
            // The comparison by size makes the enumerator order matter: a style numbered at or
            // above LEAF_AUTO_SPREAD leads to a recompute, one below it does not.
            pModel->SetLeafCollisionSpreadFactor(cValue.GetFloat(), nAutomatic < LEAF_AUTO_SPREAD);
            if (nAutomatic >= LEAF_AUTO_SPREAD)
            {
                pModel->AutoCompute(true);
            }
            break;
        case LEAF_AUTOMATIC:
            pModel->SetLeafCollisionAutomaticStyle(cValue.GetInt());
            break;
        case LEAF_ENABLED:
            pModel->EnableLeafCollision(cValue.GetBool());
            break;
        case DEGRADATION_ENABLED:
        case DEGRADATION_LOW_DETAIL_NAVIGATION:
            // Either record sends both settings, since UpdateDegradation reads the pair afresh.
            UpdateDegradation(false);
            break;
        case PROXY_AUTOMATIC:
            pModel->SetAutoCullProxies(cValue.GetBool());
            break;
        case PROXY_SCALE:
            // With automatic proxies off, the setter receives true and calls CullProxies itself;
            // with them on, it receives false and the work is left to AutoCompute. Passing true in
            // both cases would add a culling run ahead of the automatic one.
            pModel->SetProxyCollisionScale(cValue.GetFloat(), !bAutoProxies);
            if (bAutoProxies)
            {
                pModel->AutoCompute(true);
            }
            break;
        case QUADS_BRANCHES_AND_CAPS:
            pModel->SetUseQuadsOnBranchesAndCaps(cValue.GetInt() != 0);
            break;
        case QUADS_LEAVES_FRONDS_MESHES:
            pModel->SetUseQuadsOnFrondsAndMeshes(cValue.GetInt() != 0);
            break;
        case QUADS_SUBDIVISION:
            pModel->SetUseQuadsOnSubdivision(cValue.GetInt() != 0);
            break;
        case LEAF_STYLE:
            pModel->SetLeafCollisionStyle(cValue.GetInt());
            break;
        case LEAF_VIEW_BASED:
        case LEAF_COLLISION_TEST:
        case LEAF_CULL_SIBLINGS:
            if (RecordBool(LEAF_ENABLED))
            {
                // EnableLeafCollision returns at once when the state does not change, so a call
                // with true alone would do nothing. Going through false first makes it undo the
                // culling and spreading done under the old setting.
                pModel->EnableLeafCollision(false);
                pModel->EnableLeafCollision(true);
            }
            break;
        case LIGHTMAP_TARGET_RESOLUTION:
        case LIGHTMAP_DISPLAY_MULTIPLIER:
            MarkFrameAsDirty();
            break;
        case GLOBAL_RANDOMIZE_WITH_SEED:
            // A document (or an undo) that loads this value brings the seeds it was saved with: the
            // generators keep them, and none is destroyed under the load that is reading it.
            if (cValue.GetInt() != 0 && !pModel->IsDocumentLoading())
            {
                pModel->RandomizeWithSeed(cValue.GetInt());
            }
            break;
        case VERTEX_COLORS:
            pModel->SetComputeVertexColors(cValue.GetBool());
            break;
        default:
            break;
    }
}

// --- Switches
// ---------------------------------------------------------------------------------------------------

void CStartNode::UpdateDegradation(bool bInvalidate)
{
    CTreeModel* pModel = Model();
    if (pModel == nullptr)
    {
        return;
    }
    SDegradation sSettings;
    sSettings.m_bEnabled = RecordBool(DEGRADATION_ENABLED);
    sSettings.m_bLowDetailNavigation = RecordBool(DEGRADATION_LOW_DETAIL_NAVIGATION);
    pModel->UpdateDegradation(sSettings, bInvalidate);
}

OrlProperty* CStartNode::GeneratorProperty(unsigned int uiRecord) const
{
    // The record number is turned into a name and the generator is asked by that name, so no
    // PropertyList is needed. The number is checked against the table because the two come from
    // different places.
    const std::vector<SPropertyRec>& vRecs = KindTables().m_vPropertyRecs;
    if (m_pGenerator == nullptr || uiRecord >= vRecs.size())
    {
        return nullptr;
    }
    return m_pGenerator->GetProperty(vRecs[uiRecord].m_strName);
}

// Common route of the switches below: with bToggle the present value is inverted and bValue is
// ignored, otherwise bValue is written. False means that the property was not found and nothing
// changed.
bool CStartNode::ChangeGeneratorBool(unsigned int uiRecord, bool bToggle, bool bValue)
{
    OrlProperty* pProperty = GeneratorProperty(uiRecord);
    if (pProperty == nullptr)
    {
        return false;
    }
    pProperty->SetAsBool(bToggle ? !static_cast<bool>(*pProperty) : bValue);
    // The calculation follows the write so that it sees the new value. m_pGenerator is set here,
    // because GeneratorProperty returns null without it.
    m_pGenerator->InvokeCalculate();
    return true;
}

bool CStartNode::ToggleInteractiveDegradation()
{
    return ChangeGeneratorBool(DEGRADATION_ENABLED, true, false);
}

bool CStartNode::SetInteractiveDegradation(bool bEnabled)
{
    return ChangeGeneratorBool(DEGRADATION_ENABLED, false, bEnabled);
}

bool CStartNode::ToggleLowDetailNavigation()
{
    return ChangeGeneratorBool(DEGRADATION_LOW_DETAIL_NAVIGATION, true, false);
}

bool CStartNode::SetLowDetailNavigation(bool bEnabled)
{
    return ChangeGeneratorBool(DEGRADATION_LOW_DETAIL_NAVIGATION, false, bEnabled);
}

bool CStartNode::ToggleLodEnabled()
{
    return ChangeGeneratorBool(DYNAMIC_LOD_ENABLED, true, false);
}

bool CStartNode::SetLodStyle(int eStyle)
{
    OrlProperty* pProperty = GeneratorProperty(LOD_PREVIEW_STYLE);
    if (pProperty == nullptr)
    {
        return false;
    }
    pProperty->SetAsInt(eStyle);
    m_pGenerator->InvokeCalculate();
    return true;
}

// Both outputs are written even when the answer is false, so callers must go by the return value.
// The answer needs the same two switches that UpdateGeneratorGui asks for before it frees the
// billboard details.
bool CStartNode::MakeBillboards(bool& bHorizontal, int& nAtlasSize) const
{
    bHorizontal = RecordBool(COMPILE_HORIZONTAL_BILLBOARD);
    nAtlasSize = RecordInt(COMPILE_BILLBOARD_ATLAS_SIZE);
    return RecordBool(LOD_ENABLED) && RecordBool(COMPILE_MAKE_BILLBOARDS);
}

int CStartNode::GetLightmapResolution() const
{
    // The record is an index, not a size: 0 gives 16, 3 gives 16 << 3 = 128 and 8 gives 4096. An
    // index outside 0 to 8 falls back to 128, which also keeps the shift in range.
    const int nChoice = RecordInt(LIGHTMAP_TARGET_RESOLUTION);
    if (nChoice < 0 || nChoice > 8)
    {
        return 128;
    }
    return 16 << nChoice;
}

int CStartNode::GetLightmapDisplayScale() const
{
    // The record is an exponent: 3 gives 1 << 3 = 8. The remainder keeps the shift below 32, from
    // where on it would be undefined for a 32-bit type; 35 therefore acts like 3.
    const unsigned int uiShift = static_cast<unsigned int>(RecordInt(LIGHTMAP_DISPLAY_MULTIPLIER)) % 32u;
    return static_cast<int>(1u << uiShift);
}

float CStartNode::GetLightmapWorldUnitsScale() const
{
    return RecordFloat(LIGHTMAP_WORLD_UNITS_SCALE);
}

std::string CStartNode::GetUserData() const
{
    // Unlike the getters above, this asks the generator's property and not the record. An empty
    // result can mean empty user data or a missing property.
    OrlProperty* pProperty = GeneratorProperty(SDK_USER_DATA);
    return pProperty != nullptr ? pProperty->GetAsString() : std::string();
}
