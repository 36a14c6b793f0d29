// The node's per-node properties: creation from the kind's records, defaults from the node's edits,
// the common properties, selection for editing, the reset button and the asset choices.
#include "model/CNode.h"

#include "model/CGenerator.h"
#include "model/CNodeChildren.h"
#include "model/CNodeRecords.h"
#include "model/COffsetProperty.h"
#include "model/CTreeModel.h"
#include "model/SPropertyRec.h"

#include "assets/CAssets.h"
#include "framework/CSplineProperty.h"
#include "framework/OrlProperty.h"
#include "framework/OrlSysApp.h"
#include "framework/OrlVariant.h"

#include <cstddef>

namespace
{
using CommonMember = OrlProperty* CNode::SCommonProperties::*;

// The common properties of the fifteen offsets, in offset order, with their names and types.
struct SCommonDeclaration
{
    // A pointer to member, so that loops and index lookups can reach the matching field of any
    // node's SCommonProperties.
    CommonMember m_pMember;
    const char* m_strName;
    OrlDataType m_eType;
};

// SetPropertyDefaults and GetCommonProperty index this table with ECommonOffsets values, so its
// order must follow that enumeration. A swapped pair would put one offset's value into another's
// property.
const SCommonDeclaration c_asCommonDeclarations[CNode::COMMON_OFFSET_COUNT] = {
    {&CNode::SCommonProperties::m_pPosition, "Common:Position", ORL_REAL},
    {&CNode::SCommonProperties::m_pRotation, "Common:Rotation", ORL_REAL},
    {&CNode::SCommonProperties::m_pSizeScalar, "Common:Size scalar", ORL_REAL},
    {&CNode::SCommonProperties::m_pNumberOfChildren, "Common:Number of children", ORL_INTEGER},
    {&CNode::SCommonProperties::m_pX, "Common:X", ORL_REAL},
    {&CNode::SCommonProperties::m_pY, "Common:Y", ORL_REAL},
    {&CNode::SCommonProperties::m_pZ, "Common:Z", ORL_REAL},
    {&CNode::SCommonProperties::m_pSink, "Common:Sink", ORL_REAL},
    {&CNode::SCommonProperties::m_pAnchorX, "Common:Anchor:X", ORL_REAL},
    {&CNode::SCommonProperties::m_pAnchorY, "Common:Anchor:Y", ORL_REAL},
    {&CNode::SCommonProperties::m_pAnchorZ, "Common:Anchor:Z", ORL_REAL},
    {&CNode::SCommonProperties::m_pAnchorAxisX, "Common:Anchor:Axis X", ORL_REAL},
    {&CNode::SCommonProperties::m_pAnchorAxisY, "Common:Anchor:Axis Y", ORL_REAL},
    {&CNode::SCommonProperties::m_pAnchorAxisZ, "Common:Anchor:Axis Z", ORL_REAL},
    {&CNode::SCommonProperties::m_pAnchorAngle, "Common:Anchor:Angle", ORL_REAL},
};

// May be null, so callers test the result before printing, reading the edit mode or recording
// undo.
OrlSysApp* SysApp()
{
    return OrlSysApp::m_pOrlSysApp;
}

// The edit of a common offset; null without one or when the index names no edit.
const SEdit* FindCommonEdit(const CNode& cNode, CNode::ECommonOffsets eOffset)
{
    // A negative index means that the offset has no edit. The upper check covers an index past the
    // list: with 3 edits, 2 is the last one accepted and 3 yields null.
    const int nIndex = cNode.m_anCommonEditIndex[eOffset];
    if (nIndex < 0 || static_cast<size_t>(nIndex) >= cNode.m_vEdits.size())
    {
        return nullptr;
    }
    return &cNode.m_vEdits[static_cast<size_t>(nIndex)];
}

// Calls visit(record, the node's property of the record or null) for each record of the node's kind, in
// record order; nothing without offset properties.
template <class Visit>
void ForEachRecordProperty(CNode& cNode, Visit visit)
{
    if (cNode.m_pOffsetProperties == nullptr)
    {
        return;
    }
    const std::vector<SPropertyRec>& vRecs = cNode.GetPropertyRecs();
    for (size_t i = 0; i < vRecs.size(); ++i)
    {
        // The visitor can receive a null property, since GetNodeEditProperty answers null until
        // the properties are added and for records that have none.
        visit(vRecs[i], cNode.GetNodeEditProperty(static_cast<int>(i)));
    }
}

// The same change of an asset list, with recursion, on every child.
void PassToChildren(CNode& cNode, void (CNode::*pChanged)(const std::vector<SAssetInfo>&, bool),
                    const std::vector<SAssetInfo>& vAssets)
{
    // ChildNodes returns a separate list, so the loop does not walk the parent's own child
    // container while the handlers run. Passing true makes each child hand the change on to its
    // own children, which carries it through the whole subtree.
    for (CNode* pChild : dvnode::ChildNodes(cNode))
    {
        (pChild->*pChanged)(vAssets, true);
    }
}

// The property order is usable when it has one entry per record and every entry names a record.
bool IsOrderUsable(const std::vector<int>& vOrder, const std::vector<SPropertyRec>& vRecs)
{
    // Checked before any record is touched, because AddPropertiesFromRecs uses the entries
    // directly as indexes into both the records and the offset properties. For 3 records, {2, 0,
    // 1} passes, while {0, 1} fails on size and {0, 1, 3} on range.
    if (vOrder.size() != vRecs.size())
    {
        return false;
    }
    for (int nRecord : vOrder)
    {
        if (nRecord < 0 || static_cast<size_t>(nRecord) >= vRecs.size())
        {
            return false;
        }
    }
    return true;
}
} // namespace

// --- Creation ----------------------------------------------------------------------------------------------

void CNode::AddPropertiesFromRecs(std::vector<SPropertyRec>& vRecs)
{
    // The common properties double as the mark that creation has already run, so a second call
    // adds nothing. This holds too when the earlier call stopped at an unusable order.
    if (m_pCommonProperties != nullptr)
    {
        return;
    }
    m_pCommonProperties = std::make_unique<SCommonProperties>();
    SCommonProperties& sCommon = *m_pCommonProperties;
    // The false passed here and for the other common properties goes to CreateProperty; a null
    // result is possible, which is why later uses of these pointers test them first.
    sCommon.m_pClearNodeEdits = CreateProperty("Common:Clear node edits", ORL_BOOLEAN, false);
    for (const SCommonDeclaration& sDeclaration : c_asCommonDeclarations)
    {
        sCommon.*sDeclaration.m_pMember = CreateProperty(sDeclaration.m_strName, sDeclaration.m_eType, false);
    }
    sCommon.m_pAllowForces = CreateProperty("Forces:Allow forces", ORL_BOOLEAN, false);
    if (sCommon.m_pAllowForces != nullptr)
    {
        sCommon.m_pAllowForces->SetDisplayName("Forces:Forces:Allow");
    }
    for (SForceOffsetProperty& sLink : m_vForceOffsetProperties)
    {
        CreateForceProperty(&sLink);
    }

    const std::vector<int>& vOrder = GetPropertyOrder();
    if (!IsOrderUsable(vOrder, vRecs))
    {
        if (SysApp() != nullptr)
        {
            SysApp()->PrintToConsole(
                "<error>[INTERNAL ERROR - %s]Property order vector does not match property "
                "record vector - no properties added.\n",
                GetName().c_str());
        }
        // Common and force properties exist at this point, but m_bPropertiesAdded stays false, so
        // GetNodeEditProperty keeps answering null for the records.
        return;
    }
    // An array supplied beforehand is used as it is; otherwise the node allocates one entry per
    // record and owns it through m_pOwnedOffsetProperties, with m_pOffsetProperties as the plain
    // pointer used everywhere else.
    if (m_pOffsetProperties == nullptr)
    {
        m_pOwnedOffsetProperties = std::make_unique<COffsetProperty[]>(vRecs.size());
        m_pOffsetProperties = m_pOwnedOffsetProperties.get();
    }
    for (int nRecord : vOrder)
    {
        SPropertyRec& sRec = vRecs[static_cast<size_t>(nRecord)];
        // Must be read before CreateProperty adds to the node: with 17 properties present, the new
        // one takes index 17, which GetNodeEditProperty later uses to find it. Properties are
        // created in display order, yet m_pOffsetProperties stays indexed by record number.
        sRec.m_nPropertyIndex = static_cast<int>(GetNumProperties());
        m_pOffsetProperties[nRecord].CreateProperty(this, sRec);
    }
    // Set last, so lookups by record answer null until all indexes are in place.
    // SetPropertyDefaults relies on it being set to find the record properties.
    m_bPropertiesAdded.store(true);
}

// Brings the node's properties up to date for editing. Creation happens at most once while
// m_bPropertiesAdded holds, but the asset choices, the control points of a hand-drawn node and the
// calculation are refreshed on each call.
void CNode::AddPropertiesIfNecessary()
{
    m_bSuppressCalculate.store(true);
    // A node without an offset property array gets no properties here; this path does not allocate
    // one, although AddPropertiesFromRecs could.
    if (m_pOffsetProperties != nullptr && !m_bPropertiesAdded.load())
    {
        AddPropertiesFromRecs(GetPropertyRecs());
        // Needs the properties from the line before, since the defaults are written into them.
        SetPropertyDefaults(GetPropertyRecs());
    }
    UpdateAssetProperties(false);
    if (IsHandDrawn())
    {
        UpdateControlPoints();
    }
    InvokeCalculate();
    // The flag covers the whole sequence, InvokeCalculate included, and is released only here, so
    // an early return added above would leave it set.
    m_bSuppressCalculate.store(false);
}

// Copies the node's stored state into its properties: common offsets and the force switch first,
// then one property per record. Values flow from the edits to the properties only; nothing here
// alters an edit.
void CNode::SetPropertyDefaults(const std::vector<SPropertyRec>& vRecs)
{
    if (m_pCommonProperties != nullptr)
    {
        SCommonProperties& sCommon = *m_pCommonProperties;
        for (int i = 0; i < COMMON_OFFSET_COUNT; ++i)
        {
            OrlProperty* pProperty = sCommon.*c_asCommonDeclarations[i].m_pMember;
            if (pProperty == nullptr)
            {
                continue;
            }
            const ECommonOffsets eOffset = static_cast<ECommonOffsets>(i);
            if (eOffset == COMMON_NUMBER_OF_CHILDREN)
            {
                // The child count is an integer property, so its value is taken straight from the
                // edit instead of going through the double used for the other offsets. Without an
                // edit it shows 0.
                const SEdit* pEdit = FindCommonEdit(*this, eOffset);
                pProperty->SetAsInt(pEdit != nullptr ? pEdit->m_cOffset.GetInt() : 0);
            }
            else
            {
                pProperty->SetAsDouble(GetCommonOffsetValue(eOffset));
            }
            // Assigning a default must not look like a user's change, so the mark is cleared after
            // the value is set; clearing it earlier would not cover the assignment.
            pProperty->SetChanged(false);
        }
        if (sCommon.m_pAllowForces != nullptr)
        {
            sCommon.m_pAllowForces->SetAsBool(m_bAllowForces.load());
            sCommon.m_pAllowForces->SetChanged(false);
        }
    }

    if (m_pOffsetProperties != nullptr)
    {
        for (size_t i = 0; i < vRecs.size(); ++i)
        {
            const SPropertyRec& sRec = vRecs[i];
            OrlProperty* pProperty = GetNodeEditProperty(static_cast<int>(i));
            OrlVariant cAltValue;
            bool bAltEdited = false;
            // An index of -1 means the record has no alternative value. One that is still
            // generated is not passed on either: only a value that differs in origin from the
            // generator reaches SetDefaults, with bAltEdited set.
            if (sRec.m_nAltValueIndex != -1 && !IsAltValueGenerated(sRec.m_nAltValueIndex))
            {
                bAltEdited = true;
                cAltValue = GetAltOffsetValue(sRec.m_nAltValueIndex);
            }
            // Called even when the record has no property, so SetDefaults has to cope with a null
            // pProperty.
            m_pOffsetProperties[i].SetDefaults(sRec, pProperty, m_vEdits, bAltEdited, cAltValue);
            if (pProperty != nullptr)
            {
                pProperty->SetChanged(false);
            }
        }
    }
    UpdateGui();
}

CSplineProperty* CNode::CreateSplineProperty(const std::string& strName)
{
    CSplineProperty* pProperty = new CSplineProperty(strName, this);
    // Documents keep the node's edits, never its properties.
    pProperty->SetSaved(false);
    // Once added, the property belongs with the node's other properties. If adding fails it is
    // deleted here, and the caller gets null rather than a pointer to a property the node does not
    // hold.
    if (!AddProperty(pProperty))
    {
        DeleteProperty(pProperty);
        return nullptr;
    }
    return pProperty;
}

OrlProperty* CNode::GetCommonProperty(ECommonOffsets eWhich)
{
    // Asking for a common property can create the whole set, so this call is not a plain read. It
    // must precede the null test, which would otherwise fail on a node not yet edited.
    AddPropertiesIfNecessary();
    if (eWhich < 0 || eWhich >= COMMON_OFFSET_COUNT || m_pCommonProperties == nullptr)
    {
        return nullptr;
    }
    return (*m_pCommonProperties).*c_asCommonDeclarations[eWhich].m_pMember;
}

// Maps a record number to the node's property through the index stored at creation. Null covers
// properties not yet added, an index out of range and a record without a property.
OrlProperty* CNode::GetNodeEditProperty(int nIndex) const
{
    if (!m_bPropertiesAdded.load() || nIndex < 0)
    {
        return nullptr;
    }
    const std::vector<SPropertyRec>& vRecs = const_cast<CNode*>(this)->GetPropertyRecs();
    if (static_cast<size_t>(nIndex) >= vRecs.size() ||
        vRecs[static_cast<size_t>(nIndex)].m_nPropertyIndex < 0)
    {
        return nullptr;
    }
    return GetProperty(static_cast<unsigned int>(vRecs[static_cast<size_t>(nIndex)].m_nPropertyIndex));
}

// --- Selection and the reset button ------------------------------------------------------------------------

void CNode::Select(bool bSelect)
{
    // Without an application the mode counts as 0, which the code below treats as generator
    // editing.
    const int nEditMode = SysApp() != nullptr ? static_cast<int>(SysApp()->GetEditMode()) : 0;
    if (bSelect)
    {
        if (nEditMode < 1)
        {
            // Generator editing: the generator stands for its nodes.
            if (m_pGenerator != nullptr)
            {
                m_pGenerator->Select(true);
            }
            // The node itself stays unselected in this mode, even when it has no generator to
            // select in its place.
            OrlDisplayObject::Select(false);
            return;
        }
        // Comes before the selected bit is set, so a node selected for editing already has its
        // properties when the base class is told.
        AddPropertiesIfNecessary();
        OrlDisplayObject::Select(true);
        return;
    }
    if (nEditMode >= 1)
    {
        // The properties live only while the node is being edited, so their values are stored as
        // edits before they go. This runs even if the node was not selected.
        StoreNodeEditsAndDeleteProperties();
        // Still the old state, because the base call that clears it comes last. Moving that call
        // up would skip the consolidation.
        if (IsSelected())
        {
            ConsolidateNodeEdits();
        }
    }
    OrlDisplayObject::Select(false);
}

bool CNode::IsPropertyButton(OrlProperty* pProperty) const
{
    // The null test on pProperty matters: the button's own pointer can be null if its creation
    // failed, and two nulls would compare equal.
    return m_pCommonProperties != nullptr && pProperty != nullptr &&
           pProperty == m_pCommonProperties->m_pClearNodeEdits;
}

void CNode::ButtonPressed(OrlProperty* pProperty)
{
    if (!IsPropertyButton(pProperty))
    {
        return;
    }
    if (SysApp() != nullptr)
    {
        // Recorded before ResetOffsets, so that the undo entry is made while the node still has
        // its edits.
        SysApp()->AddToUndoBuffer(this, "node reset", false);
    }
    ResetOffsets();
}

// --- Assets ------------------------------------------------------------------------------------------------

void CNode::UpdateAssetProperties(bool bRecurse)
{
    // The asset lists come from the model, reached through the generator. A node lacking either
    // reports an error, if there is an application to print it, and leaves its properties as they
    // are.
    CTreeModel* pModel = m_pGenerator != nullptr ? m_pGenerator->GetModel() : nullptr;
    if (pModel == nullptr)
    {
        if (SysApp() != nullptr)
        {
            SysApp()->PrintToConsole("<error>[INTERNAL ERROR - %s]Failed to get assets.\n",
                                     GetName().c_str());
        }
        return;
    }
    std::vector<SAssetInfo> vMaterials;
    std::vector<SAssetInfo> vRoughness;
    std::vector<SAssetInfo> vMeshes;
    // The three lists are fetched once here and passed by reference through the recursion, so the
    // children do not query the library again.
    pModel->GetAssets()->GetMaterialAssets(vMaterials);
    pModel->GetAssets()->GetRoughnessAssets(vRoughness);
    pModel->GetAssets()->GetMeshAssets(vMeshes);
    MaterialAssetsChanged(vMaterials, bRecurse);
    RoughnessAssetsChanged(vRoughness, bRecurse);
    MeshAssetsChanged(vMeshes, bRecurse);
}

void CNode::MaterialAssetsChanged(const std::vector<SAssetInfo>& vAssets, bool bRecurse)
{
    // Null when the node has no generator or model; the update is still made, with a null library
    // handed on. Each child looks up its own.
    CAssets* pLibrary = m_pGenerator != nullptr && m_pGenerator->GetModel() != nullptr
                            ? m_pGenerator->GetModel()->GetAssets()
                            : nullptr;
    ForEachRecordProperty(*this,
                          [&](const SPropertyRec& sRec, OrlProperty* pProperty)
                          {
                              if (sRec.m_bMaterialGroup)
                              {
                                  COffsetProperty::UpdateMaterialAssetProperty(vAssets, pProperty, sRec,
                                                                               pLibrary);
                              }
                          });
    if (bRecurse)
    {
        PassToChildren(*this, &CNode::MaterialAssetsChanged, vAssets);
    }
}

void CNode::RoughnessAssetsChanged(const std::vector<SAssetInfo>& vAssets, bool bRecurse)
{
    // Only records flagged as roughness assets are refreshed, but recursion happens regardless,
    // since a child may have such records when this node has none.
    ForEachRecordProperty(*this,
                          [&](const SPropertyRec& sRec, OrlProperty* pProperty)
                          {
                              if (sRec.m_bRoughnessAsset)
                              {
                                  COffsetProperty::UpdateRoughnessAssetProperty(vAssets, pProperty);
                              }
                          });
    if (bRecurse)
    {
        PassToChildren(*this, &CNode::RoughnessAssetsChanged, vAssets);
    }
}

void CNode::MeshAssetsChanged(const std::vector<SAssetInfo>& vAssets, bool bRecurse)
{
    ForEachRecordProperty(*this,
                          [&](const SPropertyRec& sRec, OrlProperty* pProperty)
                          {
                              // Both cases require the material group flag. A record flagged as
                              // both geometry and mesh column takes this first branch only, so the
                              // order of the tests decides which update it gets.
                              if (sRec.m_bMaterialGroup && sRec.m_bGeometryColumn)
                              {
                                  COffsetProperty::UpdateMeshAssetProperty(vAssets, pProperty, sRec);
                              }
                              else if (sRec.m_bMaterialGroup && sRec.m_bMeshColumn)
                              {
                                  COffsetProperty::UpdateManyMeshAssetProperty(vAssets, pProperty, sRec);
                              }
                          });
    if (bRecurse)
    {
        PassToChildren(*this, &CNode::MeshAssetsChanged, vAssets);
    }
}
