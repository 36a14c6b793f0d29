#pragma once
// CCageNode: the node kind of the "Cage" generator, which sub-divides the faces of the sub-division nodes
// below it into one surface. So far the kind keeps the list of its contributing nodes: each sub-division
// node whose faces are ready registers itself (from any compute thread) with AppendContributingNode; the
// cage reads the list when it builds. It has no property records of its own yet.

#include "generators/kind/TIdentityNodeKind.h"

#include <mutex>
#include <string>
#include <vector>

class CCageNode : public TIdentityNodeKind<CCageNode>
{
public:
    static ORL_GUID ClassId();
    static ORL_GUID GeneratorGuid();
    // "Cage".
    static const char* TypeName();
    // The cage's sub-division level; 0 (not sub-divided) while the kind builds nothing.
    int GetCageLevel() const { return 0; }

    // A cage: the nodes below it find it as their cage.
    bool IsSubDivCage() const override;
    CNode* GetReturnCageNode() override;

    // Adds pNode to the contributing nodes, once; null is ignored. Safe from several threads.
    void AppendContributingNode(CNode* pNode);
    // The contributing nodes in seed order (ties by the order they registered in), so that the cage
    // builds the same surface whatever order the compute threads registered them in.
    std::vector<CNode*> GetContributingNodes() const;
    void ClearContributingNodes();

private:
    mutable std::mutex m_cContributorsLock;
    std::vector<CNode*> m_vContributingNodes;
};
