/*
 * Sets up a cage node, collects the nodes that feed its surface and supplies the level and relax
 * values for the build. ComputeSkin empties the cage, contributors then append themselves, and
 * ComputeSubD starts the build if the cage is still marked as needing one. The values come from
 * the node's own two records or, for a cage made by MakeReturnCage, from the generator, whose
 * level and amount ReadGeneratorValues has to store beforehand. Threads append in no fixed order,
 * so SortByPlace gives the list an order that depends on the tree alone.
 */
#include "generators/stitch/CCageNode.h"

#include "generators/kind/TMeshNodeKind.h"

#include "framework/CSplineProperty.h"
#include "framework/OrlSysApp.h"
#include "model/node/CNodeHost.h"
#include "model/node/SDegradation.h"

#include <algorithm>

ORL_GUID CCageNode::ClassId()
{
    return ORL_GUID{0xA63CC6A5u, 0xA286u, 0x48AEu, {0x9E, 0xFD, 0x0B, 0x12, 0xE2, 0xB8, 0xB3, 0x0F}};
}

ORL_GUID CCageNode::GeneratorGuid()
{
    return ORL_GUID{0x03612FE7u, 0xAE31u, 0x43AAu, {0xB8, 0x87, 0x56, 0x36, 0xB7, 0x17, 0xEB, 0xC3}};
}

const char* CCageNode::TypeName()
{
    return "Cage";
}

std::unique_ptr<CNode> CCageNode::MakeReturnCage(int nLevelRecord, int nRelaxRecord)
{
    auto pCage = std::make_unique<CCageNode>();
    // The index also chooses the source: level index 0 or relax index 1 means the cage's own
    // record, so the tree generator's records must sit at other positions.
    pCage->m_nLevelPropertyIndex = nLevelRecord;
    pCage->m_nRelaxPropertyIndex = nRelaxRecord;
    return pCage;
}

CCageNode::CCageNode()
{
    const std::vector<SPropertyRec>& vRecs = KindTables().m_vPropertyRecs;
    // Stops at the shorter of the table and NUM_RECORDS, so a table of another length is not read
    // past its end.
    for (std::size_t i = 0; i < vRecs.size() && i < static_cast<std::size_t>(NUM_RECORDS); ++i)
    {
        m_acOffsetProperties[i].SetValue(vRecs[i].m_cDefault);
    }
}

CCageNode::~CCageNode() = default;

// --- Records and the icon ------------------------------------------------------------------------------

void CCageNode::Calculate()
{
    if (m_bSuppressCalculate.load())
    {
        return;
    }
    CNode::Calculate();
    // Until the properties have been added, the base class has done its part but no record
    // reaction runs.
    if (!m_bPropertiesAdded.load())
    {
        return;
    }
    const dvkind::SRecordChanges sChanges = ReactToChangedRecords(
        [this](int, const SPropertyRec& sRec) { dvkind::ReactToChangedRecord(*this, sRec); });
    dvkind::FinishChangedRecords(*this, sChanges);
}

void CCageNode::BindGeneratorIconTexture(const PropertyList& /*vProperties*/)
{
    dvkind::BindMeshKindIcon("/../app_data/generator_cage.tga");
}

// --- Kind questions --------------------------------------------------------------------------------------

void CCageNode::ReportCollectionsContributedTo(std::set<int>& setCollections)
{
    dvkind::ReportGeneratorCollections(*this, setCollections);
    CNode::ReportCollectionsContributedTo(setCollections);
}

float CCageNode::GetSize()
{
    return GetEffectiveSizeScalar();
}

bool CCageNode::IsValid(bool bCheckAncestors)
{
    // The host is asked only when there is a generator, so a node without one can still be valid.
    // The walk up the ancestors comes last, and only on request.
    if (!m_bValidPosition.load() || m_bPruned.load() || m_bDeleted.load() || IsHidden() ||
        (m_pGenerator != nullptr && GetHost()->IsHidden()))
    {
        return false;
    }
    return !bCheckAncestors || HasValidAncestors();
}

// --- Computation -----------------------------------------------------------------------------------------

void CCageNode::ComputeSkin()
{
    // Contributors have to append themselves after this call, since those already listed are
    // dropped with the old quads.
    DestroyCage();
}

void CCageNode::ComputeSubD()
{
    // DestroyCage raises this flag; appending or clearing contributors does not, so a node added
    // after a build waits for the next DestroyCage.
    if (m_bNeedsBuild.load())
    {
        OpenSubDivBuild();
    }
}

bool CCageNode::ComputeAnchorPoint(float fPercent, float fAnglePercent, int nAnchorIndex,
                                   OrlVec3& vecPosition, OrlMatrix3& matOrientation,
                                   OrlMatrix3& matAttachmentFrame, float& fStartDistance, float& fRadiusLimit,
                                   CNode::SWeldHints* pHints, unsigned int uiSeedId,
                                   CGenerator* pChildGenerator, bool bFlag)
{
    // On this path the output arguments are left untouched.
    if (!m_bValidPosition.load())
    {
        return false;
    }
    if (CNode* pParent = GetNodeParent())
    {
        return pParent->ComputeAnchorPoint(fPercent, fAnglePercent, nAnchorIndex, vecPosition, matOrientation,
                                           matAttachmentFrame, fStartDistance, fRadiusLimit, pHints, uiSeedId,
                                           pChildGenerator, bFlag);
    }
    // Without a parent, percent and angle play no part, and the start orientation serves as the
    // attachment frame too.
    vecPosition = m_vecStartPosition;
    matOrientation = m_matStartOrientation;
    matAttachmentFrame = m_matStartOrientation;
    fStartDistance = m_fStartDistance;
    fRadiusLimit = m_fRadiusLimit;
    return true;
}

// --- Sub-division ----------------------------------------------------------------------------------------

int CCageNode::GetNumCageQuads() const
{
    // Four indices make a quad, so 12 entries give 3. The cap comes before the cast to keep the
    // count a positive int.
    return static_cast<int>(std::min<std::size_t>(m_vCageQuads.size() / 4, 0x7FFFFFFF));
}

int CCageNode::GetCageLevel() const
{
    const SDegradation* pDegradation = GetDegradation();
    const OrlSysApp* pApp = OrlSysApp::m_pOrlSysApp;
    if (pDegradation != nullptr && pDegradation->m_bEnabled && pApp != nullptr &&
        OrlSysApp::m_pOrlSysApp->IsUserCausingComputes())
    {
        return 0;
    }
    const int nLevel =
        m_nLevelPropertyIndex == REC_LEVEL ? RecordInt(REC_LEVEL) : m_sGeneratorValues.m_nLevel;
    // A value of 15 becomes 12, and -3 becomes 0.
    return std::clamp(nLevel, 0, c_nMaxLevel);
}

void CCageNode::ReadGeneratorValues()
{
    // Reset first, so a missing generator, an index out of range or an unsuitable property leaves
    // level 0 and relax 0, not the values of an earlier pass.
    m_sGeneratorValues = SGeneratorValues();
    if (m_pGenerator == nullptr)
    {
        return;
    }
    const std::size_t uiRecords = GetHost()->GetPropertyRecs().size();
    if (m_nLevelPropertyIndex >= 0 && static_cast<std::size_t>(m_nLevelPropertyIndex) < uiRecords)
    {
        if (OrlProperty* pLevel =
                GetHost()->GetDerivedProperty(static_cast<unsigned int>(m_nLevelPropertyIndex)))
        {
            m_sGeneratorValues.m_nLevel = pLevel->GetAsInt();
        }
    }
    if (m_nRelaxPropertyIndex >= 0 && static_cast<std::size_t>(m_nRelaxPropertyIndex) < uiRecords)
    {
        auto* pRelax = dynamic_cast<CSplineProperty*>(
            GetHost()->GetDerivedProperty(static_cast<unsigned int>(m_nRelaxPropertyIndex)));
        if (pRelax != nullptr)
        {
            m_sGeneratorValues.m_fRelax = pRelax->m_fValue;
            // Made here, on the pass thread, so that the build only reads it.
            GetHost()->GetProfileCurveForDerivedProperty(static_cast<unsigned int>(m_nRelaxPropertyIndex));
        }
    }
}

float CCageNode::RelaxAmount() const
{
    return m_nRelaxPropertyIndex == REC_RELAX ? RecordFloat(REC_RELAX) : m_sGeneratorValues.m_fRelax;
}

float CCageNode::RelaxCurve(float fX) const
{
    const float x = std::clamp(fX, 0.0f, 1.0f);
    if (m_nRelaxPropertyIndex == REC_RELAX)
    {
        return RecordProfile(REC_RELAX, x);
    }
    if (m_pGenerator == nullptr || m_nRelaxPropertyIndex < 0 ||
        static_cast<std::size_t>(m_nRelaxPropertyIndex) >= GetHost()->GetPropertyRecs().size())
    {
        return 0.0f;
    }
    // ReadGeneratorValues must have asked for this curve before a build calls this from its
    // threads. Without a curve the weight is 0.
    OrlBezierSpline* pCurve =
        GetHost()->GetProfileCurveForDerivedProperty(static_cast<unsigned int>(m_nRelaxPropertyIndex));
    return pCurve != nullptr ? pCurve->Evaluate(x) : 0.0f;
}

void CCageNode::AppendContributingNode(CNode* pNode)
{
    if (pNode == nullptr || !pNode->IsSubDivNode())
    {
        return;
    }
    const std::lock_guard<std::mutex> cGuard(m_cContributorsLock);
    // The insert succeeds only the first time, so a node that appends itself twice still has one
    // entry in m_vNodeData.
    if (m_setContributors.insert(pNode).second)
    {
        SNodeData sData;
        sData.m_pNode = pNode;
        m_vNodeData.push_back(std::move(sData));
    }
}

std::vector<CNode*> CCageNode::GetContributingNodes() const
{
    std::vector<SNodeData> vSorted;
    {
        // The lock covers only the copy. Sorting walks the ancestors of each node, and appending
        // threads would have to wait for that.
        const std::lock_guard<std::mutex> cGuard(m_cContributorsLock);
        vSorted.reserve(m_vNodeData.size());
        for (const SNodeData& sData : m_vNodeData)
        {
            SNodeData sCopy;
            sCopy.m_pNode = sData.m_pNode;
            vSorted.push_back(std::move(sCopy));
        }
    }
    SortByPlace(vSorted);
    std::vector<CNode*> vNodes;
    vNodes.reserve(vSorted.size());
    for (const SNodeData& sData : vSorted)
    {
        vNodes.push_back(sData.m_pNode);
    }
    return vNodes;
}

void CCageNode::ClearContributingNodes()
{
    // Both are cleared under one lock: a node left in the set but gone from the list could not be
    // appended again.
    const std::lock_guard<std::mutex> cGuard(m_cContributorsLock);
    m_vNodeData.clear();
    m_setContributors.clear();
}

void CCageNode::DestroyCage()
{
    m_bHasSkin.store(false);
    ClearContributingNodes();
    // Owner, face and slot are parallel arrays with one entry per quad, so they are emptied
    // together with the quads. m_pTopologyCache is kept for the next build.
    m_vQuadOwners.clear();
    m_vQuadFaces.clear();
    m_vQuadSlots.clear();
    m_vCagePoints.clear();
    m_vCageQuads.clear();
    m_bNeedsBuild.store(true);
}

namespace
{
// The place of a node in the tree, from the root down: per level its generator's position in the model's
// list, its seed and its position among its parent's children. Equal only for the same node.
std::vector<std::uint64_t> PlaceKey(CNode* pNode)
{
    std::vector<std::uint64_t> vKey;
    const CNodeModelHost* pModel = pNode->GetModelHost();
    for (CNode* p = pNode; p != nullptr; p = p->GetNodeParent())
    {
        // An unknown generator gets the highest number and so sorts after the known ones; the same
        // goes for the child position of a node without a parent.
        std::uint64_t uiGenerator = 0xFFFFFFFFu;
        if (pModel != nullptr && p->m_pGenerator != nullptr)
        {
            const std::vector<CGenerator*>& vGenerators = pModel->GetGenerators();
            const auto it = std::find(vGenerators.begin(), vGenerators.end(), p->m_pGenerator);
            if (it != vGenerators.end())
            {
                uiGenerator = static_cast<std::uint64_t>(it - vGenerators.begin());
            }
        }
        std::uint64_t uiChild = 0xFFFFFFFFu;
        if (CNode* pParent = p->GetNodeParent())
        {
            const auto& vChildren = pParent->GetChildren();
            for (std::size_t i = 0; i < vChildren.size(); ++i)
            {
                if (vChildren[i] == p)
                {
                    uiChild = i;
                    break;
                }
            }
        }
        vKey.push_back(uiChild);
        // Pushed after the child position because the key is reversed at the end. Generator 2,
        // seed 7 and child 3 read (2 << 32) | 7, then 3, so the generator counts before the seed
        // and the seed before the position.
        vKey.push_back((uiGenerator << 32) | p->m_uiSeedId);
    }
    std::reverse(vKey.begin(), vKey.end());
    return vKey;
}
} // namespace

void CCageNode::SortByPlace(std::vector<SNodeData>& vData)
{
    // Keys are built once per entry, not in each comparison, as each one walks up the tree. The
    // index leads back to the entry and settles ties.
    std::vector<std::pair<std::vector<std::uint64_t>, std::size_t>> vKeys;
    vKeys.reserve(vData.size());
    for (std::size_t i = 0; i < vData.size(); ++i)
    {
        vKeys.emplace_back(PlaceKey(vData[i].m_pNode), i);
    }
    // Compares from the root down. Within one model an ancestor's key is the beginning of its
    // descendant's key, so the ancestor comes first.
    std::sort(vKeys.begin(), vKeys.end());
    std::vector<SNodeData> vSorted;
    vSorted.reserve(vData.size());
    for (const auto& sKey : vKeys)
    {
        vSorted.push_back(std::move(vData[sKey.second]));
    }
    vData = std::move(vSorted);
}
