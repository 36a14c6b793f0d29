/*
 * Keeps a generator's place in the generator tree, its list of nodes and the values that nodes ask
 * of it. SetParentGenerator changes the parent link and the parent's child list together, and the
 * destructor uses it too, so both sides stay in step. Identifier, type and new nodes come from the
 * template node, with an empty or null result when there is none.
 */
#include "model/CGenerator.h"

#include "model/CNode.h"

#include "framework/OrlSysApp.h"

#include <algorithm>

// The tree flag is read from the template once, here, and does not follow the template afterwards.
CGenerator::CGenerator(CTreeModel* pModel, CNode* pTemplateNode)
    : m_pModel(pModel), m_pTemplateNode(pTemplateNode),
      m_bIsTreeGenerator(pTemplateNode != nullptr && pTemplateNode->IsStartNode())
{
}

CGenerator::~CGenerator()
{
    // Without this the parent's child list would keep a pointer to a destroyed generator.
    SetParentGenerator(nullptr);
    for (CGenerator* pChild : m_vChildGenerators)
    {
        // The link is written directly, because SetParentGenerator on the child would erase from
        // the list this loop is walking.
        pChild->m_pParentGenerator = nullptr;
    }
}

ORL_GUID CGenerator::GetClassID() const
{
    return m_pTemplateNode != nullptr ? m_pTemplateNode->GetGeneratorGuid() : ORL_GUID{};
}

std::string CGenerator::GetType() const
{
    return m_pTemplateNode != nullptr ? m_pTemplateNode->GetType() : std::string();
}

bool CGenerator::IsPropertyVisible(OrlProperty* pProperty) const
{
    return CDravolithBaseObject::IsPropertyVisible(pProperty);
}

void CGenerator::MarkAsDirty()
{
    m_bGeneratorChanged.store(true);
    if (OrlSysApp::m_pOrlSysApp != nullptr && static_cast<int>(OrlSysApp::m_pOrlSysApp->GetEditMode()) != 0)
    {
        m_bEditedInEditMode.store(true);
    }
}

void CGenerator::ComputeNodeValues(CNode* /*pNode*/, bool /*bFirst*/, bool /*bSecond*/) {}

bool CGenerator::IsAncestorOf(const CGenerator* pGenerator) const
{
    // The climb ends because SetParentGenerator refuses any link that would close a circle. A null
    // argument gives false.
    for (const CGenerator* pAncestor = pGenerator != nullptr ? pGenerator->m_pParentGenerator : nullptr;
         pAncestor != nullptr; pAncestor = pAncestor->m_pParentGenerator)
    {
        if (pAncestor == this)
        {
            return true;
        }
    }
    return false;
}

std::unique_ptr<CNode> CGenerator::CreateNodeFromTemplate() const
{
    if (m_pTemplateNode == nullptr)
    {
        if (OrlSysApp::m_pOrlSysApp != nullptr)
        {
            OrlSysApp::m_pOrlSysApp->PrintToConsole(
                "<error>Attempting to create nodes from an invalid generator %s\n", GetName().c_str());
        }
        return nullptr;
    }
    return m_pTemplateNode->Clone();
}

void CGenerator::MarkParentGeneratorNodeChildrenAsDirty()
{
    // The messages are this generator's own, so they go even when there is no parent.
    m_cReporter.Clear();
    if (m_pParentGenerator != nullptr)
    {
        m_pParentGenerator->MarkNodeChildrenAsDirty();
    }
}

void CGenerator::MarkNodeChildrenAsDirty()
{
    for (CNode* pNode : m_vNodes)
    {
        pNode->MarkChildrenAsDirty();
    }
}

void CGenerator::SetParentGenerator(CGenerator* pParent)
{
    // A link that would make the generator its own ancestor is refused.
    if (pParent == this || (pParent != nullptr && IsAncestorOf(pParent)))
    {
        return;
    }
    // Linking again to the same parent first takes the old entry out, so no duplicate arises, but
    // the generator moves to the end of the child list.
    if (m_pParentGenerator != nullptr)
    {
        std::vector<CGenerator*>& vSiblings = m_pParentGenerator->m_vChildGenerators;
        vSiblings.erase(std::remove(vSiblings.begin(), vSiblings.end(), this), vSiblings.end());
    }
    m_pParentGenerator = pParent;
    if (pParent != nullptr)
    {
        pParent->m_vChildGenerators.push_back(this);
    }
}

void CGenerator::AddNode(CNode* pNode)
{
    // Null and nodes already listed are ignored, so a node is held at most once.
    if (pNode != nullptr && std::find(m_vNodes.begin(), m_vNodes.end(), pNode) == m_vNodes.end())
    {
        m_vNodes.push_back(pNode);
    }
}

void CGenerator::RemoveNode(CNode* pNode)
{
    m_vNodes.erase(std::remove(m_vNodes.begin(), m_vNodes.end(), pNode), m_vNodes.end());
}

// --- Node start data and profiles ------------------------------------------------------------------------

bool CGenerator::GetRayPlacedHit(int i, SRayHitLocation& sOut) const
{
    // The sign is tested before the cast, which would turn a negative index into a huge one. On
    // false sOut is left untouched.
    if (i < 0 || static_cast<size_t>(i) >= m_vRayPlacedHits.size())
    {
        return false;
    }
    sOut = m_vRayPlacedHits[static_cast<size_t>(i)];
    return true;
}

bool CGenerator::ComputeMeshAlignAxis(OrlVec3& vecAxis, const OrlVec3& vecNormal, const OrlVec3& vecBinormal,
                                      const OrlVec3& vecTangent, const OrlMatrix3& matOrientation) const
{
    switch (m_nMeshAlignment)
    {
        case 1:
            vecAxis = vecNormal;
            return true;
        case 2:
            vecAxis = vecTangent;
            return true;
        case 3:
            vecAxis = vecBinormal;
            return true;
        case 4:
        case 5:
        case 6:
            // Settings 4, 5 and 6 become columns 0, 1 and 2.
            vecAxis = matOrientation.Column(m_nMeshAlignment - 4);
            return true;
        case 7:
            vecAxis = OrlVec3::kUnitX;
            return true;
        case 8:
            vecAxis = OrlVec3::kUnitY;
            return true;
        case 9:
            vecAxis = OrlVec3::kUnitZ;
            return true;
        default:
            return false;
    }
}

OrlBezierSpline* CGenerator::GetProfileCurveForDerivedProperty(unsigned int i)
{
    // The lookup inserts an empty slot for a new index, which is filled below. The curve lives
    // behind its own pointer, so the address returned stays valid as the map grows.
    std::unique_ptr<OrlBezierSpline>& pCurve = m_mapDerivedProfiles[i];
    if (pCurve == nullptr)
    {
        pCurve = std::make_unique<OrlBezierSpline>();
    }
    return pCurve.get();
}
