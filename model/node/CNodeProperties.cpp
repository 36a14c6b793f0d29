// The node's per-node properties: creation from the kind's records, defaults from the node's edits,
// the common properties, selection for editing, the reset button and the asset choices.
#include "model/node/CNode.h"

#include "model/node/CNodeChildren.h"
#include "model/node/CNodeHost.h"
#include "model/node/CNodeRecords.h"
#include "model/node/COffsetProperty.h"
#include "model/node/SPropertyRec.h"
#include "model/services/AppServices.h"
#include "model/services/CModelViewNotices.h"

#include "assets/CAssets.h"
#include "framework/CSplineProperty.h"
#include "framework/OrlBezierSpline.h"
#include "framework/OrlConsole.h"
#include "framework/OrlMultiProperty.h"
#include "framework/OrlNumeric.h"
#include "framework/OrlProperty.h"
#include "framework/OrlVariant.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstddef>
#include <cstdint>

namespace
{
using CommonMember = OrlProperty* CNode::SCommonProperties::*;

// The common properties of the fifteen offsets, in offset order, with their names and types.
struct SCommonDeclaration
{
    CommonMember m_pMember;
    const char* m_strName;
    OrlDataType m_eType;
};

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

using dvmodel::App;

// The edit that an index names, appended (value 0, no curve, no override) when the index names none;
// the index is updated to it.
template <class Index>
SEdit& EditFor(std::vector<SEdit>& vEdits, Index& nIndex)
{
    if (nIndex < 0 || static_cast<size_t>(nIndex) >= vEdits.size())
    {
        vEdits.emplace_back();
        nIndex = static_cast<Index>(vEdits.size() - 1);
    }
    return vEdits[static_cast<size_t>(nIndex)];
}

// A record's edit, through its offset property's 16-bit index.
SEdit& RecordEditFor(std::vector<SEdit>& vEdits, COffsetProperty& cOffset)
{
    int nIndex = cOffset.GetNodeEditIndex();
    SEdit& sEdit = EditFor(vEdits, nIndex);
    cOffset.SetNodeEditIndex(nIndex);
    return sEdit;
}

// The curve's value and its profile into the edit: a profile that is not the Min curve is copied in
// (the edit's curve made when missing); a Min profile only replaces a curve that the edit has.
void StoreCurve(SEdit& sEdit, CSplineProperty& cCurve, bool bInteger)
{
    if (bInteger)
    {
        sEdit.m_cOffset = OrlTruncateToInt(cCurve.m_fValue);
    }
    else
    {
        sEdit.m_cOffset = cCurve.m_fValue;
    }
    const OrlBezierSpline* pProfile = cCurve.GetProfileSpline();
    if (pProfile == nullptr)
    {
        return;
    }
    if (!pProfile->IsMinCurve() && sEdit.m_pProfile == nullptr)
    {
        sEdit.m_pProfile = std::make_unique<OrlBezierSpline>(*pProfile);
    }
    else if (sEdit.m_pProfile != nullptr)
    {
        *sEdit.m_pProfile = *pProfile;
    }
}

// Columns of a material group: the material value (after the Geometry column when there is one) and
// the alternate value (Geometry, else Mesh; -1 for none).
unsigned int MaterialValueColumn(const SPropertyRec& sRec)
{
    return sRec.m_bGeometryColumn ? 1u : 0u;
}

int MaterialAltColumn(const SPropertyRec& sRec)
{
    return sRec.m_bGeometryColumn ? 0 : (sRec.m_bMeshColumn ? 1 : -1);
}

// The one group of a material-group property; null for anything else or another number of groups.
OrlMultiProperty* SingleGroup(OrlProperty* pProperty)
{
    if (pProperty == nullptr || !pProperty->IsMultiProperty())
    {
        return nullptr;
    }
    OrlMultiProperty* pGroup = static_cast<OrlMultiProperty*>(pProperty);
    return pGroup->GetNumGroups() == 1 ? pGroup : nullptr;
}

// Clears the changed mark of a property and, for a material group, of its cells: what the node shows
// by itself is no edit.
void ClearChangedMarks(OrlProperty* pProperty)
{
    if (pProperty == nullptr)
    {
        return;
    }
    pProperty->SetChanged(false);
    if (pProperty->IsMultiProperty())
    {
        for (OrlProperty* pCell : static_cast<OrlMultiProperty*>(pProperty)->GetAllProperties())
        {
            pCell->SetChanged(false);
        }
    }
}

// What one calculation found.
struct SCalculateResult
{
    bool m_bChanged = false;
    bool m_bParentNodes = false;
    // One of the common anchor values changed.
    bool m_bAnchorChanged = false;
    // A record that refreshes the property bars changed: the selection is refreshed.
    bool m_bRefreshSelection = false;
};

// The edit of a common offset; null without one or when the index names no edit.
const SEdit* FindCommonEdit(const CNode& cNode, CNode::ECommonOffsets eOffset)
{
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
        visit(vRecs[i], cNode.GetNodeEditProperty(static_cast<int>(i)));
    }
}

// The same change of an asset list, with recursion, on every child.
void PassToChildren(CNode& cNode, void (CNode::*pChanged)(const std::vector<SAssetInfo>&, bool),
                    const std::vector<SAssetInfo>& vAssets)
{
    for (CNode* pChild : dvnode::ChildNodes(cNode))
    {
        (pChild->*pChanged)(vAssets, true);
    }
}

// The property order is usable when it has one entry per record and every entry names a record.
bool IsOrderUsable(const std::vector<int>& vOrder, const std::vector<SPropertyRec>& vRecs)
{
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
    if (m_pCommonProperties != nullptr)
    {
        return;
    }
    m_pCommonProperties = std::make_unique<SCommonProperties>();
    SCommonProperties& sCommon = *m_pCommonProperties;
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
        OrlInternalError(
            GetName(),
            "Property order vector does not match property record vector - no properties added.\n");
        return;
    }
    if (m_pOffsetProperties == nullptr)
    {
        m_pOwnedOffsetProperties = std::make_unique<COffsetProperty[]>(vRecs.size());
        m_pOffsetProperties = m_pOwnedOffsetProperties.get();
    }
    for (int nRecord : vOrder)
    {
        SPropertyRec& sRec = vRecs[static_cast<size_t>(nRecord)];
        // Every node of a kind finds the same index, so the shared record is written only by the first
        // node that creates its properties (the kind's prototype, before any computation); nodes made
        // on compute threads afterwards only read it.
        const int nPropertyIndex = static_cast<int>(GetNumProperties());
        if (sRec.m_nPropertyIndex != nPropertyIndex)
        {
            sRec.m_nPropertyIndex = nPropertyIndex;
        }
        m_pOffsetProperties[nRecord].CreateProperty(this, sRec);
    }
    m_bPropertiesAdded.store(true);
}

void CNode::AddPropertiesIfNecessary()
{
    m_bSuppressCalculate.store(true);
    if (m_pOffsetProperties != nullptr && !m_bPropertiesAdded.load())
    {
        AddPropertiesFromRecs(GetPropertyRecs());
        SetPropertyDefaults(GetPropertyRecs());
    }
    UpdateAssetProperties(false);
    if (IsHandDrawn())
    {
        UpdateControlPoints();
    }
    InvokeCalculate();
    m_bSuppressCalculate.store(false);
}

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
                const SEdit* pEdit = FindCommonEdit(*this, eOffset);
                pProperty->SetAsInt(pEdit != nullptr ? pEdit->m_cOffset.GetInt() : 0);
            }
            else
            {
                pProperty->SetAsDouble(GetCommonOffsetValue(eOffset));
            }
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
            if (sRec.m_nAltValueIndex != -1 && !IsAltValueGenerated(sRec.m_nAltValueIndex))
            {
                bAltEdited = true;
                cAltValue = GetAltOffsetValue(sRec.m_nAltValueIndex);
            }
            m_pOffsetProperties[i].SetDefaults(sRec, pProperty, m_vEdits, bAltEdited, cAltValue);
            ClearChangedMarks(pProperty);
        }
    }
    UpdateGui();
}

CSplineProperty* CNode::CreateSplineProperty(const std::string& strName)
{
    CSplineProperty* pProperty = new CSplineProperty(strName, this);
    // Documents keep the node's edits, never its properties.
    pProperty->SetSaved(false);
    if (!AddProperty(pProperty))
    {
        DeleteProperty(pProperty);
        return nullptr;
    }
    return pProperty;
}

OrlProperty* CNode::GetCommonProperty(ECommonOffsets eWhich)
{
    AddPropertiesIfNecessary();
    if (eWhich < 0 || eWhich >= COMMON_OFFSET_COUNT || m_pCommonProperties == nullptr)
    {
        return nullptr;
    }
    return (*m_pCommonProperties).*c_asCommonDeclarations[eWhich].m_pMember;
}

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

// --- Recording edits ---------------------------------------------------------------------------------------

namespace
{
// The common properties that report a change, into their slots; "Forces:Allow forces" sets the flag.
void RecordCommonChanges(CNode& cNode, SCalculateResult& sResult)
{
    CNode::SCommonProperties& sCommon = *cNode.m_pCommonProperties;
    for (int i = 0; i < CNode::COMMON_OFFSET_COUNT; ++i)
    {
        OrlProperty* pProperty = sCommon.*c_asCommonDeclarations[i].m_pMember;
        if (pProperty == nullptr || !pProperty->HasChanged())
        {
            continue;
        }
        const CNode::ECommonOffsets eOffset = static_cast<CNode::ECommonOffsets>(i);
        SEdit& sEdit = EditFor(cNode.m_vEdits, cNode.m_anCommonEditIndex[i]);
        if (eOffset == CNode::COMMON_NUMBER_OF_CHILDREN)
        {
            sEdit.m_cOffset = pProperty->GetAsInt();
        }
        else
        {
            sEdit.m_cOffset = pProperty->GetAsDouble();
        }
        sResult.m_bChanged = true;
        if (eOffset == CNode::COMMON_SIZE_SCALAR)
        {
            cNode.PropagateInheritedSizeScalar(cNode.GetEffectiveSizeScalar());
        }
        // The views' node manipulators sit at the node's position and rotation.
        if (eOffset == CNode::COMMON_POSITION || eOffset == CNode::COMMON_ROTATION)
        {
            ViewNotices().UpdateNodeManipulators();
        }
        if (eOffset >= CNode::COMMON_ANCHOR_X && eOffset <= CNode::COMMON_ANCHOR_ANGLE)
        {
            sResult.m_bAnchorChanged = true;
        }
    }
    if (sCommon.m_pAllowForces != nullptr && sCommon.m_pAllowForces->HasChanged())
    {
        cNode.m_bAllowForces.store(static_cast<bool>(*sCommon.m_pAllowForces));
        // No edit, but the forces on the node change: it computes again.
        sResult.m_bChanged = true;
    }
}

// A material group with one group: its material cell into the record's edit, its alternate cell to the
// kind.
void RecordMaterialGroupChange(CNode& cNode, const SPropertyRec& sRec, COffsetProperty& cOffset,
                               OrlProperty* pProperty, SCalculateResult& sResult)
{
    OrlMultiProperty* pGroup = SingleGroup(pProperty);
    if (pGroup == nullptr)
    {
        return;
    }
    if (OrlProperty* pValue = pGroup->GetProperty(0, MaterialValueColumn(sRec));
        pValue && pValue->HasChanged())
    {
        RecordEditFor(cNode.m_vEdits, cOffset).m_cOffset = pValue->GetAsInt();
        pValue->SetChanged(false);
        sResult.m_bChanged = true;
    }
    const int nAlt = MaterialAltColumn(sRec);
    if (nAlt < 0)
    {
        return;
    }
    if (OrlProperty* pAlt = pGroup->GetProperty(0, static_cast<unsigned int>(nAlt));
        pAlt && pAlt->HasChanged())
    {
        OrlVariant cValue;
        cValue = pAlt->GetAsInt();
        cNode.SetAltOffsetValue(sRec.m_nAltValueIndex, cValue);
        pAlt->SetChanged(false);
        sResult.m_bChanged = true;
    }
}

// Any other record whose property reports a change: its value by the record's data type.
void RecordPlainChange(CNode& cNode, const SPropertyRec& sRec, COffsetProperty& cOffset,
                       OrlProperty* pProperty, SCalculateResult& sResult)
{
    if (!pProperty->HasChanged())
    {
        return;
    }
    if (CNodeModelHost* pModel = sRec.m_bInvalidatesModel ? cNode.GeneratorModelHost() : nullptr)
    {
        pModel->Invalidate();
    }
    sResult.m_bParentNodes = sResult.m_bParentNodes || sRec.m_bDirtiesParentNodes;
    SEdit& sEdit = RecordEditFor(cNode.m_vEdits, cOffset);
    if (pProperty->IsSplineProperty())
    {
        StoreCurve(sEdit, *static_cast<CSplineProperty*>(pProperty), sRec.m_eDataType == ORL_INTEGER);
    }
    else if (sRec.m_eDataType == ORL_REAL)
    {
        sEdit.m_cOffset = pProperty->GetAsDouble();
    }
    else if (sRec.m_eDataType == ORL_INTEGER)
    {
        sEdit.m_cOffset = pProperty->GetDataType() == ORL_REAL ? OrlTruncateToInt(pProperty->GetAsDouble())
                                                               : pProperty->GetAsInt();
    }
    else if (sRec.m_eDataType == ORL_BOOLEAN)
    {
        // The per-node property of a Boolean record is the choice "Generated" 0, "True" 1, "False" 2
        // (a push button a plain Boolean); the edit keeps the choice, which the offset property reads.
        sEdit.m_cOffset = pProperty->GetAsInt();
    }
    sResult.m_bChanged = true;
}

void RecordRecordChanges(CNode& cNode, SCalculateResult& sResult)
{
    const std::vector<SPropertyRec>& vRecs = cNode.GetPropertyRecs();
    for (size_t i = 0; i < vRecs.size(); ++i)
    {
        OrlProperty* pProperty = cNode.GetNodeEditProperty(static_cast<int>(i));
        if (pProperty == nullptr)
        {
            continue;
        }
        const SPropertyRec& sRec = vRecs[i];
        if (sRec.m_bRefreshesPropertyBars && pProperty->HasChanged())
        {
            sResult.m_bRefreshSelection = true;
        }
        if (sRec.m_bMaterialGroup)
        {
            RecordMaterialGroupChange(cNode, sRec, cNode.m_pOffsetProperties[i], pProperty, sResult);
        }
        else
        {
            RecordPlainChange(cNode, sRec, cNode.m_pOffsetProperties[i], pProperty, sResult);
        }
    }
}

void RecordForceChanges(CNode& cNode, SCalculateResult& sResult)
{
    for (CNode::SForceOffsetProperty& sLink : cNode.m_vForceOffsetProperties)
    {
        CSplineProperty* pCurve = sLink.m_pProperty;
        if (pCurve == nullptr || !pCurve->HasChanged())
        {
            continue;
        }
        SEdit& sEdit = EditFor(cNode.m_vEdits, sLink.m_nEditIndex);
        StoreCurve(sEdit, *pCurve, false);
        sEdit.m_nOverride =
            static_cast<std::int16_t>(std::clamp(pCurve->m_nEnabledCombo, int(INT16_MIN), int(INT16_MAX)));
        sResult.m_bChanged = true;
    }
}
} // namespace

void CNode::Calculate()
{
    if (m_bSuppressCalculate.load())
    {
        return;
    }
    OrlDisplayObject::Calculate();

    SCalculateResult sResult;
    if (m_pCommonProperties != nullptr)
    {
        RecordCommonChanges(*this, sResult);
    }
    if (m_pOffsetProperties != nullptr && m_bPropertiesAdded.load())
    {
        RecordRecordChanges(*this, sResult);
    }
    RecordForceChanges(*this, sResult);

    if (sResult.m_bChanged && !m_bSuppressCalculate.load())
    {
        CNodeModelHost* pModel = GeneratorModelHost();
        if (pModel != nullptr)
        {
            pModel->BreakQuantizedCompute();
        }
        MarkFrameAsDirty();
        CNode* pParent = GetNodeParent();
        if (sResult.m_bParentNodes && pParent != nullptr)
        {
            pParent->MarkFrameAsDirty();
        }
        if (IsSubDivNode())
        {
            for (CNode* pAncestor = pParent; pAncestor != nullptr; pAncestor = pAncestor->GetNodeParent())
            {
                if (pAncestor->IsSubDivCage())
                {
                    pAncestor->MarkFrameAsDirty();
                    break;
                }
            }
        }
        if (sResult.m_bAnchorChanged && IsSelected())
        {
            HandleAnchorForNode(true);
        }
        if (pModel != nullptr)
        {
            pModel->NeedsCompute();
        }
        ViewNotices().RedrawActiveView();
    }
    if (sResult.m_bRefreshSelection)
    {
        ViewNotices().SelectionChanged(false);
        ViewNotices().RedrawGenerationEditor(false);
    }
}

// --- The reset button --------------------------------------------------------------------------------------

bool CNode::IsPropertyButton(OrlProperty* pProperty) const
{
    return m_pCommonProperties != nullptr && pProperty != nullptr &&
           pProperty == m_pCommonProperties->m_pClearNodeEdits;
}

void CNode::ButtonPressed(OrlProperty* pProperty)
{
    // Only the node's own reset button: a kind that names buttons of its own passes the others on here,
    // and taking them for the reset button would throw every edit of the node away.
    if (!CNode::IsPropertyButton(pProperty))
    {
        return;
    }
    if (App() != nullptr)
    {
        App()->AddToUndoBuffer(this, "node reset", false);
    }
    ResetOffsets();
}

// --- Assets ------------------------------------------------------------------------------------------------

void CNode::UpdateAssetProperties(bool bRecurse)
{
    CNodeModelHost* pModel = GeneratorModelHost();
    if (pModel == nullptr)
    {
        OrlInternalError(GetName(), "Failed to get assets.\n");
        return;
    }
    std::vector<SAssetInfo> vMaterials;
    std::vector<SAssetInfo> vRoughness;
    std::vector<SAssetInfo> vMeshes;
    pModel->GetAssets()->GetMaterialAssets(vMaterials);
    pModel->GetAssets()->GetRoughnessAssets(vRoughness);
    pModel->GetAssets()->GetMeshAssets(vMeshes);
    MaterialAssetsChanged(vMaterials, bRecurse);
    RoughnessAssetsChanged(vRoughness, bRecurse);
    MeshAssetsChanged(vMeshes, bRecurse);
}

void CNode::MaterialAssetsChanged(const std::vector<SAssetInfo>& vAssets, bool bRecurse)
{
    CNodeModelHost* pModel = GeneratorModelHost();
    CAssets* pLibrary = pModel != nullptr ? pModel->GetAssets() : nullptr;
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

// --- Single records ----------------------------------------------------------------------------------------

void CNode::ClearPropertyNodeEdit(int nRecord)
{
    const std::vector<SPropertyRec>& vRecs = GetPropertyRecs();
    if (m_pOffsetProperties == nullptr || nRecord < 0 || static_cast<size_t>(nRecord) >= vRecs.size())
    {
        return;
    }
    OrlProperty* pProperty = GetNodeEditProperty(nRecord);
    // Showing the generated state is no change to record as an edit.
    const bool bSuppressed = m_bSuppressCalculate.exchange(true);
    m_pOffsetProperties[nRecord].Reset(vRecs[static_cast<size_t>(nRecord)], pProperty);
    ClearChangedMarks(pProperty);
    m_bSuppressCalculate.store(bSuppressed);
}

// --- Dropped assets ----------------------------------------------------------------------------------------

namespace
{
// The node's property of a record that can take a dropped asset, its properties created first; null
// for a record outside the kind's records or a node without offset properties.
OrlProperty* PrepareAssetDrop(CNode& cNode, int nRecord)
{
    if (nRecord < 0 || cNode.m_pOffsetProperties == nullptr ||
        static_cast<size_t>(nRecord) >= cNode.GetPropertyRecs().size())
    {
        return nullptr;
    }
    if (!cNode.m_bPropertiesAdded.load())
    {
        cNode.AddPropertiesIfNecessary();
    }
    return cNode.GetNodeEditProperty(nRecord);
}

// Sets the cell and lets the calculation record it; nothing without the cell.
void DropIntoCell(CNode& cNode, OrlProperty* pCell, unsigned int uiId)
{
    if (pCell == nullptr)
    {
        return;
    }
    pCell->SetAsInt(static_cast<int>(uiId));
    cNode.MarkFrameAsDirty();
    cNode.InvokeCalculate();
}
} // namespace

void CNode::ReplaceMaterialId(unsigned int /*uiOldId*/, unsigned int uiNewId, int nRecord)
{
    OrlProperty* pProperty = PrepareAssetDrop(*this, nRecord);
    if (pProperty == nullptr || !pProperty->IsMultiProperty())
    {
        return;
    }
    const SPropertyRec& sRec = GetPropertyRecs()[static_cast<size_t>(nRecord)];
    DropIntoCell(*this, static_cast<OrlMultiProperty*>(pProperty)->GetProperty(0, MaterialValueColumn(sRec)),
                 uiNewId);
}

void CNode::ReplaceMeshId(unsigned int /*uiOldId*/, unsigned int uiNewId, int nRecord)
{
    OrlProperty* pProperty = PrepareAssetDrop(*this, nRecord);
    if (pProperty == nullptr || !pProperty->IsMultiProperty())
    {
        return;
    }
    DropIntoCell(*this, static_cast<OrlMultiProperty*>(pProperty)->GetProperty(0, 0), uiNewId);
}

void CNode::ReplaceRoughnessId(unsigned int uiId, int nRecord)
{
    DropIntoCell(*this, PrepareAssetDrop(*this, nRecord), uiId);
}
