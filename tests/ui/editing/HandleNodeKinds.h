#pragma once
// The node kinds that the node manipulator's tests and benchmarks hand it: a kind that publishes a chosen
// list of handles and counts how often it is asked to bring them up to date, and a parent whose spine
// ends at a known place (for a cap).

#include "model/node/CSpineVertex.h"
#include "model/node/SManipulatorHandle.h"
#include "model/node/TNodeKind.h"

#include "tests/support/model/TestTreeBuilder.h"

#include <algorithm>
#include <memory>
#include <vector>

namespace dvtest
{
// Publishes m_vPublished (each handle bound to this node) and answers m_nSupport for node handles.
// UpdateManipulatorHandles counts its calls and writes the count into each of its handles' m_fLastNumber.
class CHandleNode : public TNodeKind<CHandleNode>
{
public:
    static ORL_GUID ClassId()
    {
        return ORL_GUID{0x3D61A0C5u, 0x77E2u, 0x4B19u, {0x9C, 0x0F, 0x21, 0x5A, 0x8E, 0x44, 0x13, 0x6B}};
    }
    static ORL_GUID GeneratorGuid() { return ClassId(); }
    static const char* TypeName() { return "Test handle node"; }

    bool ComputeAnchorPoint(float, float, int, OrlVec3&, OrlMatrix3&, OrlMatrix3&, float&, float&,
                            SWeldHints*, unsigned int, CGenerator*, bool) override
    {
        return false;
    }
    int ArtDirectorSupport() override { return m_nSupport; }
    void AppendManipulatorHandles(std::vector<SManipulatorHandle>& vHandles,
                                  const OrlCameraDescription* pCamera) override
    {
        CNode::AppendManipulatorHandles(vHandles, pCamera);
        for (SManipulatorHandle sHandle : m_vPublished)
        {
            sHandle.m_pNode = this;
            vHandles.push_back(sHandle);
        }
    }
    void UpdateManipulatorHandles(std::vector<SManipulatorHandle>& vHandles,
                                  const OrlCameraDescription* pCamera) override
    {
        ++m_nUpdates;
        m_pLastCamera = pCamera;
        for (SManipulatorHandle& sHandle : vHandles)
        {
            if (sHandle.m_pNode == this)
                sHandle.m_fLastNumber = static_cast<float>(m_nUpdates);
        }
    }

    // The spine points the bend tool places its handles on: the one nearest the position, moved by the
    // offset (held to the ends); none without points.
    bool ComputeAccurateAnchorPoint(float fPercent, OrlVec3& vecPosition, int nOffset) override
    {
        if (m_vSpinePoints.empty())
            return false;
        const int nLast = static_cast<int>(m_vSpinePoints.size()) - 1;
        const int nIndex = static_cast<int>(static_cast<float>(nLast) * fPercent + 0.5f) + nOffset;
        vecPosition = m_vSpinePoints[static_cast<std::size_t>(std::max(0, std::min(nIndex, nLast)))];
        return true;
    }

    std::vector<SManipulatorHandle> m_vPublished;
    std::vector<OrlVec3> m_vSpinePoints;
    int m_nSupport = 0;
    int m_nUpdates = 0;
    const OrlCameraDescription* m_pLastCamera = nullptr;
};

// A parent whose spine runs up the z axis to the origin, the identity frame and radius 2.
class CSpineEnd : public TNodeKind<CSpineEnd>
{
public:
    static ORL_GUID ClassId()
    {
        return ORL_GUID{0x3D61A0C6u, 0x77E2u, 0x4B19u, {0x9C, 0x0F, 0x21, 0x5A, 0x8E, 0x44, 0x13, 0x6C}};
    }
    static ORL_GUID GeneratorGuid() { return ClassId(); }
    static const char* TypeName() { return "Test spine end"; }

    CSpineEnd()
    {
        m_vSpine.assign(2, CSpineVertex());
        for (int i = 0; i < 2; ++i)
        {
            m_vSpine[static_cast<std::size_t>(i)].m_vPosition =
                OrlVec3(0.0f, 0.0f, static_cast<float>(i - 1));
            m_vSpine[static_cast<std::size_t>(i)].m_fRadius = 2.0f;
        }
    }
    bool ComputeAnchorPoint(float, float, int, OrlVec3&, OrlMatrix3&, OrlMatrix3&, float&, float&,
                            SWeldHints*, unsigned int, CGenerator*, bool) override
    {
        return false;
    }
    void GetSpineInfo(int /*nIndex*/, int /*nLod*/, std::vector<CSpineVertex>*& pSpine, CSkin*& pSkin,
                      CSkin*& pBlendSkin, bool&, bool&, bool) override
    {
        pSpine = &m_vSpine;
        pSkin = nullptr;
        pBlendSkin = nullptr;
    }

    std::vector<CSpineVertex> m_vSpine;
};

// A handle node of a generator of its own in the tree, computed as a node with a mesh is (valid, with a
// skin).
inline CHandleNode* AddComputedHandleNode(CTestTreeBuilder& cTree)
{
    CHandleNode* pTemplate = cTree.KeepTemplate(std::make_unique<CHandleNode>());
    CGenerator* pGenerator = cTree.AddGenerator(pTemplate);
    CHandleNode* pNode = cTree.AddNode(std::make_unique<CHandleNode>(), pGenerator, nullptr);
    pNode->m_bValidPosition.store(true);
    pNode->m_bHasSkin.store(true);
    return pNode;
}
} // namespace dvtest
