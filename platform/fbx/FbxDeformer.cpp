/*
 * Reads and writes the record content of skins, clusters, blend shapes, their channels and
 * vertex-cache deformers, and manages the connections between them. The parts of a deformer are
 * its source objects, so clusters, channels and caches are looked up through connections and kept
 * in no list here. The helpers at the top handle the matrices and the index and weight arrays, and
 * report malformed data through the reader. Content can be read before the connections exist,
 * which is why a channel fits its weights to its targets only when they are asked for or written.
 */
#include "platform/fbx/FbxDeformer.h"

#include "platform/fbx/FbxManager.h"
#include "platform/fbx/FbxRecord.h"
#include "platform/fbx/FbxSceneReader.h"

namespace fbxsdk
{
namespace
{
// Both tables are indexed by the enum values, EType here and ELinkMode below, so their order must
// follow the enums. The read loops also hard-code the lengths 4 and 3.
const char* const c_apSkinningTypes[] = {"Rigid", "Linear", "DualQuaternion", "Blend"};
const char* const c_apLinkModes[] = {"Normalize", "Additive", "TotalOne"};

// Leaves rMatrix as it was when the child is absent, which is no error; bPresent tells the two
// successes apart. When ReadArray itself fails, bPresent is not updated.
bool ReadMatrix(const CFbxRecord& cRecord, const char* pName, CFbxSceneReader& rReader, FbxAMatrix& rMatrix,
                bool& bPresent)
{
    std::vector<double> v;
    if (!rReader.ReadArray(cRecord, pName, v, false))
        return false;
    bPresent = cRecord.FindChild(pName) != nullptr;
    if (!bPresent)
        return true;
    // Checked before the copy below, which reads exactly 16 elements; an empty array that is
    // present fails too.
    if (v.size() != 16)
    {
        return rReader.Fail(*cRecord.FindChild(pName),
                            std::string(pName) + " holds " + std::to_string(v.size()) + " numbers, not 16");
    }
    FbxDouble4x4 a;
    for (int i = 0; i < 16; ++i)
        a[i] = v[static_cast<std::size_t>(i)];
    rMatrix.SetElements(a);
    return true;
}

void WriteMatrix(CFbxRecord& rRecord, const char* pName, const FbxAMatrix& cMatrix)
{
    const FbxDouble4x4 a = cMatrix.GetElements();
    rRecord.AddChild(pName).AddValue(CFbxValue::DoubleArray(std::vector<double>(a.mData, a.mData + 16)));
}

// Reads "Indexes" with the weights of another array of the same length.
bool ReadWeightedIndexes(const CFbxRecord& cRecord, const char* pWeights, CFbxSceneReader& rReader,
                         CFbxWeightedIndexes& rOut)
{
    std::vector<int> vIndices;
    std::vector<double> vWeights;
    if (!rReader.ReadArray(cRecord, "Indexes", vIndices, false) ||
        !rReader.ReadArray(cRecord, pWeights, vWeights, false))
        return false;
    // The arrays are parallel, so a mismatch would leave an index without its weight. Three
    // indexes with two weights fail with "3 indexes but 2 Weights", and rOut keeps its old
    // content.
    if (vIndices.size() != vWeights.size())
    {
        return rReader.Fail(cRecord, std::to_string(vIndices.size()) + " indexes but " +
                                         std::to_string(vWeights.size()) + " " + pWeights);
    }
    rOut.Set(std::move(vIndices), std::move(vWeights));
    return true;
}

void WriteWeightedIndexes(CFbxRecord& rRecord, const char* pWeights, const CFbxWeightedIndexes& cPoints)
{
    // Without points neither array is written, and the reading side asks for both as optional.
    if (cPoints.GetCount() == 0)
        return;
    rRecord.AddChild("Indexes").AddValue(
        CFbxValue::Int32Array(std::vector<std::int32_t>(cPoints.Indices().begin(), cPoints.Indices().end())));
    rRecord.AddChild(pWeights).AddValue(CFbxValue::DoubleArray(cPoints.Weights()));
}
} // namespace

FbxCluster::FbxCluster(FbxManager& rManager, const char* pName) : FbxCreatable(rManager, pName)
{
    AssociateModel = CreateDynamicProperty("AssociateModel", eFbxReference, "object");
    // The property is made through the dynamic-property call but belongs to the class, so the flag
    // is cleared again.
    AssociateModel.GetData()->m_bDynamic = false;
}

bool FbxCluster::ReadContent(const CFbxRecord& cRecord, CFbxSceneReader& rReader)
{
    if (!ReadWeightedIndexes(cRecord, "Weights", rReader, m_cPoints))
        return false;
    // Receives the presence of the first two matrices and is not looked at afterwards. Only the
    // associate matrix has its presence kept, in m_bAssociateSet, so that writing can leave it out
    // again.
    bool bPresent = false;
    if (!ReadMatrix(cRecord, "Transform", rReader, m_cTransform, bPresent) ||
        !ReadMatrix(cRecord, "TransformLink", rReader, m_cTransformLink, bPresent) ||
        !ReadMatrix(cRecord, "TransformAssociateModel", rReader, m_cTransformAssociate, m_bAssociateSet))
        return false;
    // Files keep the mesh's bind matrix in the link's space.
    m_cTransform = m_cTransformLink * m_cTransform;
    // A text that matches no entry leaves the link mode unchanged, unlike an unknown skinning
    // type, which fails the read.
    const std::string strMode = rReader.ChildText(cRecord, "Mode", "Normalize");
    for (int i = 0; i < 3; ++i)
    {
        if (strMode == c_apLinkModes[i])
            m_eLinkMode = static_cast<ELinkMode>(i);
    }
    return true;
}

void FbxCluster::WriteContent(CFbxRecord& rRecord, CFbxSceneWriter& /*rWriter*/) const
{
    rRecord.AddChild("Version").AddValue(CFbxValue::Int32(100));
    rRecord.AddChild("UserData").AddValue(CFbxValue::String("")).AddValue(CFbxValue::String(""));
    // The default mode is left out because reading falls back to "Normalize".
    if (m_eLinkMode != eNormalize)
        rRecord.AddChild("Mode").AddValue(CFbxValue::String(c_apLinkModes[m_eLinkMode]));
    WriteWeightedIndexes(rRecord, "Weights", m_cPoints);
    // Undoes the product formed on reading, so a round trip keeps the global matrix. With the link
    // moved by (5, 0, 0) and the mesh at the origin, the stored matrix moves by (-5, 0, 0), and
    // link times stored gives the origin back.
    WriteMatrix(rRecord, "Transform", m_cTransformLink.Inverse() * m_cTransform);
    WriteMatrix(rRecord, "TransformLink", m_cTransformLink);
    if (m_bAssociateSet)
        WriteMatrix(rRecord, "TransformAssociateModel", m_cTransformAssociate);
}

FbxSkin::FbxSkin(FbxManager& rManager, const char* pName) : FbxCreatable(rManager, pName) {}

int FbxSkin::GetClusterCount() const
{
    return GetSrcObjectCount<FbxCluster>();
}

FbxCluster* FbxSkin::GetCluster(int i) const
{
    return GetSrcObject<FbxCluster>(i);
}

bool FbxSkin::AddCluster(FbxCluster* pCluster)
{
    // The null test comes first, so a null cluster is never passed on to the connection call.
    return pCluster && ConnectSrcObject(pCluster);
}

FbxCluster* FbxSkin::RemoveCluster(FbxCluster* pCluster)
{
    // Returns the cluster only if it was disconnected, so the caller still has the pointer;
    // nothing here destroys it.
    return DisconnectSrcObject(pCluster) ? pCluster : nullptr;
}

bool FbxSkin::ReadContent(const CFbxRecord& cRecord, CFbxSceneReader& rReader)
{
    const std::string strType = rReader.ChildText(cRecord, "SkinningType", "Linear");
    bool bKnown = false;
    for (int i = 0; i < 4; ++i)
    {
        if (strType == c_apSkinningTypes[i])
        {
            m_eSkinningType = static_cast<EType>(i);
            bKnown = true;
        }
    }
    // The type is assigned only on a match, so a failure leaves the previous one in place. A
    // record without the child counts as "Linear".
    if (!bKnown)
        return rReader.Fail(cRecord, "unknown skinning type \"" + strType + "\"");
    // The spelling of this name must stay the same here and in WriteContent, or a written accuracy
    // would come back as 50.
    m_dDeformAccuracy = rReader.ChildNumber(cRecord, "Link_DeformAcuracy", 50.0);
    return ReadWeightedIndexes(cRecord, "BlendWeights", rReader, m_cBlend);
}

void FbxSkin::WriteContent(CFbxRecord& rRecord, CFbxSceneWriter& /*rWriter*/) const
{
    rRecord.AddChild("Version").AddValue(CFbxValue::Int32(101));
    rRecord.AddChild("Link_DeformAcuracy").AddValue(CFbxValue::Double(m_dDeformAccuracy));
    rRecord.AddChild("SkinningType").AddValue(CFbxValue::String(c_apSkinningTypes[m_eSkinningType]));
    WriteWeightedIndexes(rRecord, "BlendWeights", m_cBlend);
}

FbxBlendShapeChannel::FbxBlendShapeChannel(FbxManager& rManager, const char* pName)
    : FbxCreatable(rManager, pName)
{
    DeformPercent = AddProperty("DeformPercent", "Number", "", "A", 0.0);
}

// Fits the weights to the targets now connected: {50} with three targets becomes {50, 100, 100},
// and five weights with two targets keep the first two. What is cut is gone, so this must not run
// between reading and connecting the targets. The vector is mutable so that const getters and
// writing can do this.
void FbxBlendShapeChannel::MatchWeightsToShapes() const
{
    m_vFullWeights.resize(static_cast<std::size_t>(GetTargetShapeCount()), 100.0);
}

// The resize may move the storage, so a pointer obtained earlier should not be used after targets
// were added and the weights asked for again. With no targets there is no element to read.
double* FbxBlendShapeChannel::GetTargetShapeFullWeights()
{
    MatchWeightsToShapes();
    return m_vFullWeights.data();
}

const double* FbxBlendShapeChannel::GetTargetShapeFullWeights() const
{
    MatchWeightsToShapes();
    return m_vFullWeights.data();
}

FbxBlendShape* FbxBlendShapeChannel::GetBlendShapeDeformer() const
{
    return GetDstObject<FbxBlendShape>();
}

bool FbxBlendShapeChannel::ReadContent(const CFbxRecord& cRecord, CFbxSceneReader& rReader)
{
    // A missing or non-numeric value leaves the property as it is.
    if (const CFbxRecord* pPercent = cRecord.FindChild("DeformPercent");
        pPercent && pPercent->GetValue(0).IsNumber())
        DeformPercent.Set(pPercent->GetValue(0).GetDouble());
    // Some writers store one full weight per moved point rather than per target; the weights past
    // the targets are dropped once the targets are connected.
    return rReader.ReadArray(cRecord, "FullWeights", m_vFullWeights, false);
}

void FbxBlendShapeChannel::WriteContent(CFbxRecord& rRecord, CFbxSceneWriter& /*rWriter*/) const
{
    // Makes the array hold one weight for each target, even if no one asked for the weights since
    // reading.
    MatchWeightsToShapes();
    rRecord.AddChild("Version").AddValue(CFbxValue::Int32(100));
    rRecord.AddChild("DeformPercent").AddValue(CFbxValue::Double(DeformPercent.Get()));
    rRecord.AddChild("FullWeights").AddValue(CFbxValue::DoubleArray(m_vFullWeights));
}

int FbxBlendShape::GetBlendShapeChannelCount() const
{
    return GetSrcObjectCount<FbxBlendShapeChannel>();
}

FbxBlendShapeChannel* FbxBlendShape::GetBlendShapeChannel(int i) const
{
    return GetSrcObject<FbxBlendShapeChannel>(i);
}

bool FbxBlendShape::AddBlendShapeChannel(FbxBlendShapeChannel* pChannel)
{
    return pChannel && ConnectSrcObject(pChannel);
}

void FbxBlendShape::WriteContent(CFbxRecord& rRecord, CFbxSceneWriter& /*rWriter*/) const
{
    // The channels are connected objects with records of their own type, so none of their data
    // goes in here.
    rRecord.AddChild("Version").AddValue(CFbxValue::Int32(100));
}

FbxVertexCacheDeformer::FbxVertexCacheDeformer(FbxManager& rManager, const char* pName)
    : FbxCreatable(rManager, pName)
{
    Active = AddProperty("Active", "bool", "", "", false);
    ChannelName = AddProperty("ChannelName", "KString", "", "", FbxString());
    CacheSet = AddProperty("CacheSet", "KString", "", "", FbxString());
    ChannelType = AddEnumProperty("ChannelType", "", 0);
}

void FbxVertexCacheDeformer::SetCache(FbxCache* pCache)
{
    // Runs until no cache is left, so that GetCache can afterwards find only the new one. Passing
    // null just removes the current cache.
    while (FbxCache* pOld = GetCache())
        DisconnectSrcObject(pOld);
    if (pCache)
        ConnectSrcObject(pCache);
}

void FbxVertexCacheDeformer::WriteContent(CFbxRecord& rRecord, CFbxSceneWriter& /*rWriter*/) const
{
    rRecord.AddChild("Version").AddValue(CFbxValue::Int32(100));
}
} // namespace fbxsdk
