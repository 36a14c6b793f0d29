// The node's per-node properties, start data, selection, edits and asset changes.
// Operations whose full behaviour is still to come keep the framework's behaviour or answer neutrally.
#include "model/CNode.h"

#include "model/CGenerator.h"
#include "model/CNodeRecords.h"

void CNode::Select(bool bSelect)
{
    OrlDisplayObject::Select(bSelect);
}

void CNode::ButtonPressed(OrlProperty* pProperty)
{
    OrlDisplayObject::ButtonPressed(pProperty);
}

bool CNode::IsPropertyButton(OrlProperty* pProperty) const
{
    return OrlDisplayObject::IsPropertyButton(pProperty);
}

void CNode::GlobalScale(float /*fFactor*/, const std::string& /*strUndoLabel*/) {}

void CNode::ResetOffsets() {}

void CNode::MaterialAssetsChanged(const std::vector<SAssetInfo>& /*vAssets*/, bool /*bRecurse*/) {}

void CNode::RoughnessAssetsChanged(const std::vector<SAssetInfo>& /*vAssets*/, bool /*bRecurse*/) {}

void CNode::MeshAssetsChanged(const std::vector<SAssetInfo>& /*vAssets*/, bool /*bRecurse*/) {}
