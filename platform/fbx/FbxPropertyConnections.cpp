// FbxProperty's connections to source objects and its animation curves, which reach the objects, the
// scene and the curve nodes. Kept apart from FbxProperty.cpp so that the property's own unit, which
// the object includes, includes none of them.
#include "platform/fbx/FbxProperty.h"

#include "platform/fbx/FbxAnimation.h"
#include "platform/fbx/FbxObject.h"
#include "platform/fbx/FbxScene.h"

namespace fbxsdk
{
// Refuses null arguments and an object already in the list, so a source appears at most once and
// DisconnectSrcObject can stop at its first match.
bool FbxProperty::ConnectSrcObject(FbxObject* pObject)
{
    if (!m_pData || !pObject)
        return false;
    for (FbxObject* p : m_pData->m_vSrcObjects)
    {
        if (p == pObject)
            return false;
    }
    // The link is kept at both ends, here and in the object's list of destination properties;
    // changing one without the other would leave a one-sided connection.
    m_pData->m_vSrcObjects.push_back(pObject);
    pObject->m_vDstProperties.push_back(*this);
    // An owner that has no scene may be the scene itself, hence the cast. If the owner's side has
    // no scene at all, the owner joins the source's scene instead; if neither has one, nothing is
    // joined.
    if (FbxScene* pScene = m_pObject->GetScene() ? m_pObject->GetScene() : dynamic_cast<FbxScene*>(m_pObject))
        pObject->JoinScene(pScene);
    else if (pObject->GetScene())
        m_pObject->JoinScene(pObject->GetScene());
    return true;
}

bool FbxProperty::DisconnectSrcObject(FbxObject* pObject)
{
    if (!m_pData || !pObject)
        return false;
    std::vector<FbxObject*>& vSources = m_pData->m_vSrcObjects;
    for (auto it = vSources.begin(); it != vSources.end(); ++it)
    {
        if (*it != pObject)
            continue;
        vSources.erase(it);
        std::vector<FbxProperty>& vDst = pObject->m_vDstProperties;
        for (auto itDst = vDst.begin(); itDst != vDst.end(); ++itDst)
        {
            // Handles compare by their data pointer, so this finds the entry even though it is a
            // separate FbxProperty object.
            if (*itDst == *this)
            {
                vDst.erase(itDst);
                break;
            }
        }
        return true;
    }
    return false;
}

FbxAnimCurveNode* FbxProperty::GetCurveNode(FbxAnimLayer* pLayer, bool bCreate)
{
    if (!m_pData || !pLayer)
        return nullptr;
    // A property can have a curve node for each of several layers, so a node counts only if it is
    // also a source of pLayer.
    for (FbxObject* p : m_pData->m_vSrcObjects)
    {
        auto* pNode = dynamic_cast<FbxAnimCurveNode*>(p);
        if (pNode && pLayer->IsConnectedSrcObject(pNode))
            return pNode;
    }
    if (!bCreate || !IsAnimatable())
        return nullptr;
    FbxAnimCurveNode* pNode = FbxAnimCurveNode::CreateTypedCurveNode(*this, pLayer->GetFbxManager());
    if (!pNode)
        return nullptr;
    // Both connections are needed: the search above finds the node next time only through the
    // property's sources and the layer's.
    pLayer->ConnectSrcObject(pNode);
    ConnectSrcObject(pNode);
    return pNode;
}

FbxAnimCurve* FbxProperty::GetCurve(FbxAnimLayer* pLayer, bool bCreate)
{
    return GetCurve(pLayer, nullptr, nullptr, bCreate);
}

FbxAnimCurve* FbxProperty::GetCurve(FbxAnimLayer* pLayer, const char* pName, const char* pChannel,
                                    bool bCreate)
{
    if (!m_pData || (pName && m_pData->m_strName != pName))
        return nullptr;
    FbxAnimCurveNode* pNode = GetCurveNode(pLayer, bCreate);
    if (!pNode || pNode->GetChannelsCount() == 0)
        return nullptr;
    int iChannel = 0;
    if (pChannel)
    {
        // An unknown channel name gives null even with bCreate, though GetCurveNode may have made
        // the node by then.
        iChannel = pNode->GetChannelIndex(pChannel);
        if (iChannel < 0)
            return nullptr;
    }
    FbxAnimCurve* pCurve = pNode->GetCurve(iChannel);
    if (!pCurve && bCreate)
        pCurve = pNode->CreateCurve(iChannel);
    return pCurve;
}

bool FbxProperty::IsAnimated(FbxAnimLayer* pLayer) const
{
    if (!m_pData)
        return false;
    for (FbxObject* p : m_pData->m_vSrcObjects)
    {
        auto* pNode = dynamic_cast<FbxAnimCurveNode*>(p);
        // A connected node without curves does not count as animation; a null pLayer accepts nodes
        // of any layer.
        if (pNode && (!pLayer || pLayer->IsConnectedSrcObject(pNode)) && pNode->GetCurveCount() > 0)
            return true;
    }
    return false;
}
} // namespace fbxsdk
