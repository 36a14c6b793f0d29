/*
 * Builds a node's export record from its place and frame, and picks the name that record is filed
 * under. Neither function keeps any state.
 */
#include "generators/kind/InstanceData.h"

#include "model/node/CNodeHost.h"

#include "assets/CAssets.h"

#include <algorithm>

namespace dvkind
{
CNode::SWorldBuildingData InstanceAt(const OrlVec3& vecPosition, float fScale, const OrlMatrix3& matFrame)
{
    CNode::SWorldBuildingData sData;
    sData.m_afPosition[0] = vecPosition.x;
    sData.m_afPosition[1] = vecPosition.y;
    sData.m_afPosition[2] = vecPosition.z;
    sData.m_fScale = fScale;
    const float* pFrame = matFrame.Data();
    // Nine floats go over in storage order, untransposed, so the record has OrlMatrix3's own
    // layout.
    std::copy(pFrame, pFrame + 9, sData.m_afOrientation);
    return sData;
}

std::string InstanceName(const CNode& cNode, int nMaterial)
{
    CNodeModelHost* pModel = cNode.GetModelHost();
    if (nMaterial != 0 && pModel != nullptr)
    {
        return pModel->GetAssets()->GetMaterialName(nMaterial);
    }
    // The host is dereferenced unchecked, so the generator test must come first.
    return cNode.m_pGenerator != nullptr ? cNode.GetHost()->GetName() : std::string();
}
} // namespace dvkind
