#pragma once
// CStartNode: the node kind of the tree generator. Every model has exactly one generated start node: the
// root of its node tree, a display child of the model, below which every other generated node hangs.
// The model's first node template is a start node too (the tree generator's template).
//
// This is the kind's identity and its frame compute; the tree-wide settings are not held yet, so its
// record tables stay empty and children are anchored at the model's origin.
//
// Threading: like every node (see CNode). The class tables are only read.

#include "model/CNode.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

class CStartNode : public CNode
{
public:
    CStartNode() = default;
    ~CStartNode() override = default;

    // The kind's class identifier and the identifier shared by every tree generator.
    static ORL_GUID ClassId();
    static ORL_GUID GeneratorGuid();

    ORL_GUID GetClassID() const override;
    // "Tree".
    std::string GetType() const override;
    // "Tree".
    std::string GetGeneratorName() const override;
    ORL_GUID GetGeneratorGuid() const override;
    // A new default start node; nothing is copied. The caller owns it.
    std::unique_ptr<CNode> Clone() const override;
    std::vector<std::unique_ptr<CNode>> CloneMultiple(unsigned int nCount) const override;
    unsigned int SizeOf() const override;
    // The class-wide tables; empty.
    std::vector<std::string>& GetSeedNames() override;
    std::vector<SPropertyRec>& GetPropertyRecs() override;
    std::vector<int>& GetPropertyOrder() override;
    std::map<std::string, int>& GetPropertyRecIndexMap() override;

    bool IsStartNode() const override;
    // Marks the node computed (its compute marker becomes 0).
    void ComputeFrame() override;
    // Children attach at the origin with the identity frame, start distance and radius limit 0; true.
    bool ComputeAnchorPoint(float fPercent, float fAnglePercent, int nAnchorIndex, OrlVec3& vecPosition,
                            OrlMatrix3& matOrientation, OrlMatrix3& matAttachmentFrame, float& fStartDistance,
                            float& fRadiusLimit, SWeldHints* pHints, unsigned int uiSeedId,
                            CGenerator* pChildGenerator, bool bFlag) override;

    // Whether the node's frame has been computed at least once.
    bool HasComputedFrame() const { return m_nComputeMarker == 0; }

private:
    static std::vector<std::string> m_vSeedNames;
    static std::vector<SPropertyRec> m_vPropertyRecs;
    static std::vector<int> m_vPropertyOrder;
    static std::map<std::string, int> m_mapPropertyRecIndices;
};
