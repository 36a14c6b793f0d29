#pragma once
// A pose: matrices for a set of nodes, either a bind pose (the global matrices of a skinned mesh and
// its bones when the skin was bound) or a rest pose, whose matrices may be local to the node's
// parent. A node destroyed elsewhere leaves every pose.

#include "platform/fbx/FbxCreatable.h"
#include "platform/fbx/FbxMath.h"
#include "platform/fbx/FbxObject.h"

#include <vector>

namespace fbxsdk
{
class FbxNode;

class FbxPose : public FbxCreatable<FbxPose, FbxObject>
{
public:
    FbxPose(FbxManager& rManager, const char* pName);
    ~FbxPose() override;

    bool IsBindPose() const { return m_bBindPose; }
    bool IsRestPose() const { return !m_bBindPose; }
    void SetIsBindPose(bool bBindPose) { m_bBindPose = bBindPose; }

    int GetCount() const { return static_cast<int>(m_vEntries.size()); }
    FbxNode* GetNode(int i) const;
    // The matrix of entry i; the identity outside the entries.
    FbxMatrix GetMatrix(int i) const;
    bool IsLocalMatrix(int i) const;
    // The entry of a node, or -1.
    int Find(const FbxNode* pNode) const;
    // Adds an entry and returns its index. A node already in the pose keeps its entry, which takes
    // the new matrix, unless bMultipleBindPose allows a second one; -1 for null.
    int Add(FbxNode* pNode, const FbxMatrix& cMatrix, bool bLocalMatrix = false,
            bool bMultipleBindPose = true);
    void Remove(int i);
    // Replaces the matrix of entry i; nothing outside the entries.
    void SetMatrix(int i, const FbxMatrix& cMatrix);
    // Drops the entries of a node (the manager calls this when the node is destroyed).
    void ForgetNode(const FbxObject* pNode);

    const char* GetRecordName() const override { return "Pose"; }
    std::string GetRecordType() const override { return m_bBindPose ? "BindPose" : "RestPose"; }
    bool ReadContent(const CFbxRecord& cRecord, CFbxSceneReader& rReader) override;
    void WriteContent(CFbxRecord& rRecord, CFbxSceneWriter& rWriter) const override;

private:
    struct SEntry
    {
        FbxNode* m_pNode;
        FbxMatrix m_cMatrix;
        bool m_bLocal;
    };
    std::vector<SEntry> m_vEntries;
    bool m_bBindPose = true;
};
} // namespace fbxsdk
