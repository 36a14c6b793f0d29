// The document's lookups of model objects by identifier, and the model's lookup for generator lists.

#include "model/document/CTreeDocument.h"

#include "model/base/UniqueName.h"
#include "model/document/CDocumentLoadIndex.h"
#include "model/generator/CGenerator.h"
#include "model/generator/CLink.h"
#include "model/node/CNode.h"
#include "model/tree/CTreeModel.h"

#include "framework/OrlXMLInterface.h"
#include "scene/CCollisionObject.h"
#include "scene/CForceObject.h"
#include "scene/CProjector.h"
#include "scene/CSceneCamera.h"

#include <cstring>

// When null, FindNode searches the tree directly. Whoever points it at a map must clear it before
// that map goes away.
std::map<ORL_GUID, CNode*>* g_pGuidNodeMap = nullptr;

namespace
{
// Walks the list and returns the first object whose identifier matches byte for byte, or null. The
// entries are used unchecked, so the list must hold no null pointers.
template <typename T>
T* FindByGuid(const std::vector<T*>& vObjects, const ORL_GUID& cGuid)
{
    for (T* pObject : vObjects)
    {
        if (std::memcmp(&pObject->GetGuid(), &cGuid, sizeof(ORL_GUID)) == 0)
        {
            return pObject;
        }
    }
    return nullptr;
}

// Decodes 16 bytes of Base64; false for any other text.
bool DecodeGuid(const std::string& strGuid, ORL_GUID& cGuid)
{
    return OrlXMLInterface::Base64DecodeExact(strGuid, reinterpret_cast<char*>(&cGuid), sizeof(ORL_GUID));
}

// Runs the identifier variant of a lookup on the decoded text; null when the text does not decode.
template <typename T, typename Fn>
T* FindByText(const std::string& strGuid, Fn fnFind)
{
    // The search runs only after a full decode, so malformed text cannot match an object by way of
    // a zeroed or half-filled identifier. Callers name T themselves, as it cannot be deduced from
    // the lambda.
    ORL_GUID cGuid{};
    return DecodeGuid(strGuid, cGuid) ? fnFind(cGuid) : nullptr;
}
} // namespace

// While a read index exists it alone answers: a null from it is final and the model's list is not
// searched.
CGenerator* CTreeDocument::FindGenerator(const ORL_GUID& cGuid)
{
    if (m_pLoadIndex != nullptr)
    {
        return m_pLoadIndex->FindGenerator(cGuid);
    }
    return FindByGuid(m_cModel.GetGenerators(), cGuid);
}

CGenerator* CTreeDocument::FindGenerator(const std::string& strGuid)
{
    return FindByText<CGenerator>(strGuid, [this](const ORL_GUID& cGuid) { return FindGenerator(cGuid); });
}

CGenerator* CTreeDocument::FindGeneratorNamed(const std::string& strName)
{
    if (m_pLoadIndex != nullptr)
    {
        return m_pLoadIndex->FindGeneratorNamed(strName);
    }
    return m_cModel.FindGeneratorNamed(strName);
}

// Both paths pass pSelf along, so that a generator does not collide with its own name. During a
// read the index decides which candidates are taken.
std::string CTreeDocument::UniqueGeneratorName(const std::string& strName, const CGenerator* pSelf)
{
    if (m_pLoadIndex == nullptr)
    {
        return m_cModel.UniqueGeneratorName(strName, pSelf);
    }
    return UniqueName(strName, [&](const std::string& strCandidate)
                      { return m_pLoadIndex->IsGeneratorNameTaken(strCandidate, pSelf); });
}

// Generators should be renamed through here while an index is alive; a bare SetName would leave it
// filed under the old name.
void CTreeDocument::NameGenerator(CGenerator& cGenerator, const std::string& strName)
{
    // A copy, not a reference, because the index needs the old name after SetName has replaced it.
    const std::string strOld = cGenerator.GetName();
    cGenerator.SetName(strName);
    if (m_pLoadIndex != nullptr)
    {
        m_pLoadIndex->GeneratorRenamed(&cGenerator, strOld);
    }
}

// Starts the index unless one is running. The result must go to EndReadIndex: in a nested read the
// outer call gets true and the inner one false, so the inner end does nothing and the outer end
// drops the index.
bool CTreeDocument::BeginReadIndex()
{
    if (m_pLoadIndex != nullptr)
    {
        return false;
    }
    m_pLoadIndex = std::make_unique<CDocumentLoadIndex>(m_cModel);
    // Each generator read may invalidate the model (a pass read, for one): once is enough, at the end.
    m_cModel.HoldInvalidation();
    return true;
}

void CTreeDocument::EndReadIndex(bool bStarted)
{
    if (bStarted)
    {
        // The index goes first, so a lookup set off by releasing the invalidation already reads
        // the model. The release pairs with the hold in BeginReadIndex; without it the model's
        // invalidation would stay held.
        m_pLoadIndex.reset();
        m_cModel.ReleaseInvalidation();
    }
}

// Follows the same rule as generators: the index answers alone while it exists, otherwise the
// model's links are scanned.
CLink* CTreeDocument::FindLink(const ORL_GUID& cGuid)
{
    if (m_pLoadIndex != nullptr)
    {
        return m_pLoadIndex->FindLink(cGuid);
    }
    return FindByGuid(m_cModel.GetLinks(), cGuid);
}

CLink* CTreeDocument::FindLink(const std::string& strGuid)
{
    return FindByText<CLink>(strGuid, [this](const ORL_GUID& cGuid) { return FindLink(cGuid); });
}

// Forces, like collision objects, cameras and projectors below, are not looked up in the index;
// each call scans the model's list, during a read as well.
CForceObject* CTreeDocument::FindForce(const ORL_GUID& cGuid)
{
    return FindByGuid(m_cModel.GetForceObjects(), cGuid);
}

CForceObject* CTreeDocument::FindForce(const std::string& strGuid)
{
    return FindByText<CForceObject>(strGuid, [this](const ORL_GUID& cGuid) { return FindForce(cGuid); });
}

CCollisionObject* CTreeDocument::FindCollisionObject(const ORL_GUID& cGuid)
{
    return FindByGuid(m_cModel.GetCollisionObjects(), cGuid);
}

CCollisionObject* CTreeDocument::FindCollisionObject(const std::string& strGuid)
{
    return FindByText<CCollisionObject>(strGuid,
                                        [this](const ORL_GUID& cGuid) { return FindCollisionObject(cGuid); });
}

CSceneCamera* CTreeDocument::FindSceneCamera(const ORL_GUID& cGuid)
{
    return FindByGuid(m_cModel.GetSceneCameras(), cGuid);
}

CSceneCamera* CTreeDocument::FindSceneCamera(const std::string& strGuid)
{
    return FindByText<CSceneCamera>(strGuid,
                                    [this](const ORL_GUID& cGuid) { return FindSceneCamera(cGuid); });
}

CProjector* CTreeDocument::FindProjector(const ORL_GUID& cGuid)
{
    return FindByGuid(m_cModel.GetProjectors(), cGuid);
}

CProjector* CTreeDocument::FindProjector(const std::string& strGuid)
{
    return FindByText<CProjector>(strGuid, [this](const ORL_GUID& cGuid) { return FindProjector(cGuid); });
}

// Tries the shared table first, then the tree from its start node. Without a table every call
// searches the tree.
CNode* CTreeDocument::FindNode(const ORL_GUID& cGuid)
{
    if (g_pGuidNodeMap != nullptr)
    {
        const auto it = g_pGuidNodeMap->find(cGuid);
        // An entry holding null counts as not found, so the search goes on to the tree unless the
        // table is complete.
        if (it != g_pGuidNodeMap->end() && it->second != nullptr)
        {
            return it->second;
        }
        // While an undo step is applied the table holds every node of the model.
        if (m_bNodeTableComplete)
        {
            // A miss is final here, which spares a walk through the whole tree for each unknown
            // identifier.
            return nullptr;
        }
    }
    CNode* pRoot = m_cModel.GetStartNode();
    if (pRoot == nullptr)
    {
        return nullptr;
    }
    CNode* pNode = pRoot->FindNodeByGuid(cGuid);
    // Only hits are stored, so the next lookup of this node skips the tree. A miss is not
    // remembered, since the node may be read later in the same load.
    if (g_pGuidNodeMap != nullptr && pNode != nullptr)
    {
        (*g_pGuidNodeMap)[cGuid] = pNode;
    }
    return pNode;
}

// Text that does not decode gives null without touching the table or the tree.
CNode* CTreeDocument::FindNode(const std::string& strGuid)
{
    return FindByText<CNode>(strGuid, [this](const ORL_GUID& cGuid) { return FindNode(cGuid); });
}
