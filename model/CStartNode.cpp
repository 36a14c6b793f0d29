/*
 * Gives the start node its identity, its copies and a frame compute without geometry. ComputeFrame
 * only sets the compute marker that HasComputedFrame tests, and ComputeAnchorPoint gives every
 * child the same fixed answer. The record tables are static, so all start nodes share one set
 * through the virtual getters.
 */
#include "model/CStartNode.h"

#include "model/SPropertyRec.h"

std::vector<std::string> CStartNode::m_vSeedNames;
std::vector<SPropertyRec> CStartNode::m_vPropertyRecs;
std::vector<int> CStartNode::m_vPropertyOrder;
std::map<std::string, int> CStartNode::m_mapPropertyRecIndices;

ORL_GUID CStartNode::ClassId()
{
    return ORL_GUID{0x1D80ED0Cu, 0xBDC0u, 0x48A7u, {0x82, 0x8D, 0x1D, 0x6D, 0xF3, 0x25, 0xD6, 0xB2}};
}

ORL_GUID CStartNode::GeneratorGuid()
{
    return ORL_GUID{0xC61B68C2u, 0x9775u, 0x4696u, {0xB7, 0x3B, 0x20, 0x2A, 0xED, 0x75, 0xAB, 0x80}};
}

ORL_GUID CStartNode::GetClassID() const
{
    return ClassId();
}

std::string CStartNode::GetType() const
{
    // CTreeModel::GetNodeTemplate compares this text exactly, so asking it for "Tree" finds a
    // template of this kind.
    return "Tree";
}

std::string CStartNode::GetGeneratorName() const
{
    return "Tree";
}

ORL_GUID CStartNode::GetGeneratorGuid() const
{
    return GeneratorGuid();
}

std::unique_ptr<CNode> CStartNode::Clone() const
{
    return std::make_unique<CStartNode>();
}

std::vector<std::unique_ptr<CNode>> CStartNode::CloneMultiple(unsigned int nCount) const
{
    std::vector<std::unique_ptr<CNode>> vNodes;
    // Reserving up front avoids reallocation while filling; an nCount of 0 gives an empty vector.
    vNodes.reserve(nCount);
    for (unsigned int i = 0; i < nCount; ++i)
    {
        vNodes.push_back(std::make_unique<CStartNode>());
    }
    return vNodes;
}

unsigned int CStartNode::SizeOf() const
{
    return sizeof(CStartNode);
}

std::vector<std::string>& CStartNode::GetSeedNames()
{
    // This is the shared table itself, so a change made through one start node shows in all of
    // them.
    return m_vSeedNames;
}

std::vector<SPropertyRec>& CStartNode::GetPropertyRecs()
{
    return m_vPropertyRecs;
}

std::vector<int>& CStartNode::GetPropertyOrder()
{
    return m_vPropertyOrder;
}

std::map<std::string, int>& CStartNode::GetPropertyRecIndexMap()
{
    return m_mapPropertyRecIndices;
}

bool CStartNode::IsStartNode() const
{
    return true;
}

void CStartNode::ComputeFrame()
{
    m_nComputeMarker = 0;
}

bool CStartNode::ComputeAnchorPoint(float /*fPercent*/, float /*fAnglePercent*/, int /*nAnchorIndex*/,
                                    OrlVec3& vecPosition, OrlMatrix3& matOrientation,
                                    OrlMatrix3& matAttachmentFrame, float& fStartDistance,
                                    float& fRadiusLimit, SWeldHints* /*pHints*/, unsigned int /*uiSeedId*/,
                                    CGenerator* /*pChildGenerator*/, bool /*bFlag*/)
{
    // Every output is written on each call, so callers need not initialise them; the percentages,
    // anchor index and seed have no influence.
    vecPosition = OrlVec3(0.0f, 0.0f, 0.0f);
    matOrientation = OrlMatrix3();
    matAttachmentFrame = OrlMatrix3();
    fStartDistance = 0.0f;
    fRadiusLimit = 0.0f;
    return true;
}
