/*
 * Keeps a list of nodes, each with a matrix and a mark for matrices local to the parent, and
 * carries it to and from file records. A pose is registered with its manager from construction to
 * destruction, so that the manager can have it drop a destroyed node through ForgetNode; the
 * entries hold plain pointers and rely on that. Entries are addressed by index, and a removal
 * shifts the later ones. Writing leaves out entries whose node the writer does not write.
 */
#include "platform/fbx/FbxPose.h"
#include "platform/fbx/FbxDeformer.h"
#include "platform/fbx/FbxGeometry.h"

#include "platform/fbx/FbxManager.h"
#include "platform/fbx/FbxNode.h"
#include "platform/fbx/FbxRecord.h"
#include "platform/fbx/FbxSceneReader.h"
#include "platform/fbx/FbxSceneWriter.h"

namespace fbxsdk
{
FbxPose::FbxPose(FbxManager& rManager, const char* pName) : FbxCreatable(rManager, pName)
{
    rManager.RegisterPose(this);
}

FbxPose::~FbxPose()
{
    // Otherwise the manager would keep a pointer to a deleted pose; the manager must still be
    // alive here.
    GetFbxManager()->UnregisterPose(this);
}

FbxNode* FbxPose::GetNode(int i) const
{
    return i >= 0 && i < GetCount() ? m_vEntries[static_cast<std::size_t>(i)].m_pNode : nullptr;
}

FbxMatrix FbxPose::GetMatrix(int i) const
{
    return i >= 0 && i < GetCount() ? m_vEntries[static_cast<std::size_t>(i)].m_cMatrix : FbxMatrix();
}

bool FbxPose::IsLocalMatrix(int i) const
{
    return i >= 0 && i < GetCount() && m_vEntries[static_cast<std::size_t>(i)].m_bLocal;
}

// Compares pointers, not names, from the front: of several entries for one node, the first is
// found.
int FbxPose::Find(const FbxNode* pNode) const
{
    for (int i = 0; i < GetCount(); ++i)
    {
        if (m_vEntries[static_cast<std::size_t>(i)].m_pNode == pNode)
            return i;
    }
    return -1;
}

// With entries A and B, adding A again appends entry 2; with bMultipleBindPose false it overwrites
// entry 0, local mark included, and returns 0.
int FbxPose::Add(FbxNode* pNode, const FbxMatrix& cMatrix, bool bLocalMatrix, bool bMultipleBindPose)
{
    if (!pNode)
        return -1;
    const int iExisting = Find(pNode);
    if (iExisting >= 0 && !bMultipleBindPose)
    {
        m_vEntries[static_cast<std::size_t>(iExisting)] = {pNode, cMatrix, bLocalMatrix};
        return iExisting;
    }
    m_vEntries.push_back({pNode, cMatrix, bLocalMatrix});
    return GetCount() - 1;
}

void FbxPose::SetMatrix(int i, const FbxMatrix& cMatrix)
{
    if (i >= 0 && i < GetCount())
        m_vEntries[static_cast<std::size_t>(i)].m_cMatrix = cMatrix;
}

void FbxPose::Remove(int i)
{
    if (i >= 0 && i < GetCount())
        m_vEntries.erase(m_vEntries.begin() + i);
}

void FbxPose::ForgetNode(const FbxObject* pNode)
{
    // Backwards, because Remove shifts the entries after i down: going forwards, the second of two
    // adjacent matches would be skipped.
    for (int i = GetCount() - 1; i >= 0; --i)
    {
        if (m_vEntries[static_cast<std::size_t>(i)].m_pNode == pNode)
            Remove(i);
    }
}

bool FbxPose::ReadContent(const CFbxRecord& cRecord, CFbxSceneReader& rReader)
{
    // Without a Type child the record's third value decides; any text but RestPose gives a bind
    // pose.
    const std::string strType = rReader.ChildText(cRecord, "Type", cRecord.GetValue(2).GetString());
    m_bBindPose = strType != "RestPose";
    for (const CFbxRecord& cChild : cRecord.GetChildren())
    {
        if (cChild.GetName() != "PoseNode")
            continue;
        const CFbxRecord* pNodeId = cChild.FindChild("Node");
        if (!pNodeId || !pNodeId->GetValue(0).IsNumber())
            return rReader.Fail(cChild, "pose entry without a node id");
        // The reader must already know the node; an id of another kind of object fails the cast
        // and ends the read too.
        auto* pNode = dynamic_cast<FbxNode*>(rReader.FindObject(pNodeId->GetValue(0).GetInt64()));
        if (!pNode)
        {
            return rReader.Fail(*pNodeId, "pose names node " +
                                              std::to_string(pNodeId->GetValue(0).GetInt64()) +
                                              ", which is not a node of the file");
        }
        std::vector<double> v;
        if (!rReader.ReadArray(cChild, "Matrix", v, true))
            return false;
        if (v.size() != 16)
            return rReader.Fail(*cChild.FindChild("Matrix"),
                                "pose matrix of " + std::to_string(v.size()) + " numbers, not 16");
        FbxDouble4x4 a;
        for (int i = 0; i < 16; ++i)
            a[i] = v[static_cast<std::size_t>(i)];
        FbxMatrix cMatrix;
        cMatrix.SetElements(a);
        // Appended without Add, so repeated nodes stay separate entries. A missing Local child
        // means a global matrix, as WriteContent writes it for local ones only.
        m_vEntries.push_back({pNode, cMatrix, rReader.ChildNumber(cChild, "Local", 0.0) != 0.0});
    }
    return true;
}

void FbxPose::WriteContent(CFbxRecord& rRecord, CFbxSceneWriter& rWriter) const
{
    rRecord.AddChild("Type").AddValue(CFbxValue::String(GetRecordType()));
    rRecord.AddChild("Version").AddValue(CFbxValue::Int32(100));
    // Counted first because the count precedes the entries, and with the same test as the loop
    // below: three entries, one with an unwritten node, give 2.
    int nWritten = 0;
    for (const SEntry& sEntry : m_vEntries)
        nWritten += rWriter.IsWritten(sEntry.m_pNode) ? 1 : 0;
    rRecord.AddChild("NbPoseNodes").AddValue(CFbxValue::Int32(nWritten));
    for (const SEntry& sEntry : m_vEntries)
    {
        if (!rWriter.IsWritten(sEntry.m_pNode))
            continue;
        CFbxRecord& rEntry = rRecord.AddChild("PoseNode");
        rEntry.AddChild("Node").AddValue(CFbxValue::Int64(rWriter.GetId(sEntry.m_pNode)));
        const FbxDouble4x4 a = sEntry.m_cMatrix.GetElements();
        rEntry.AddChild("Matrix").AddValue(
            CFbxValue::DoubleArray(std::vector<double>(a.mData, a.mData + 16)));
        if (sEntry.m_bLocal)
            rEntry.AddChild("Local").AddValue(CFbxValue::Int32(1));
    }
}
} // namespace fbxsdk
