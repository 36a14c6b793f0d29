#pragma once
// Deformers of a geometry and their parts: skins with their clusters (a bone node with the control
// points it moves, their weights and the bind-time matrices), blend shapes with their channels and
// target shapes, and vertex-cache deformers with the cache object that names their files.

#include "platform/fbx/FbxCreatable.h"
#include "platform/fbx/FbxMath.h"
#include "platform/fbx/FbxObject.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace fbxsdk
{
class FbxBlendShape;
class FbxGeometry;
class CFbxChannelCacheWriter;
class CFbxFileOpener;
class CFbxPc2Writer;
class FbxNode;
class FbxShape;
class FbxTime;

class FbxDeformer : public FbxObject
{
public:
    // The numbers are fixed: callers compare with them.
    enum EDeformerType
    {
        eUnknown = 0,
        eSkin = 1,
        eBlendShape = 2,
        eVertexCache = 3
    };

    using FbxObject::FbxObject;
    virtual EDeformerType GetDeformerType() const { return eUnknown; }
    // The first geometry the deformer is connected to, or null.
    FbxGeometry* GetGeometry() const;
    const char* GetRecordName() const override { return "Deformer"; }
};

class FbxSubDeformer : public FbxObject
{
public:
    using FbxObject::FbxObject;
    const char* GetRecordName() const override { return "Deformer"; }
    const char* GetRecordClass() const override { return "SubDeformer"; }
};

// Control-point indexes with weights, kept as two parallel arrays (clusters: weights; skins: blend
// weights between linear and dual-quaternion skinning).
class CFbxWeightedIndexes
{
public:
    int GetCount() const { return static_cast<int>(m_vIndices.size()); }
    int* GetIndices() { return m_vIndices.data(); }
    const int* GetIndices() const { return m_vIndices.data(); }
    double* GetWeights() { return m_vWeights.data(); }
    const double* GetWeights() const { return m_vWeights.data(); }
    void Add(int iIndex, double dWeight)
    {
        m_vIndices.push_back(iIndex);
        m_vWeights.push_back(dWeight);
    }
    void SetCount(int nCount)
    {
        const std::size_t n = nCount > 0 ? static_cast<std::size_t>(nCount) : 0;
        m_vIndices.resize(n, 0);
        m_vWeights.resize(n, 0.0);
    }
    void Set(std::vector<int> vIndices, std::vector<double> vWeights)
    {
        m_vIndices = std::move(vIndices);
        m_vWeights = std::move(vWeights);
    }
    const std::vector<int>& Indices() const { return m_vIndices; }
    const std::vector<double>& Weights() const { return m_vWeights; }

private:
    std::vector<int> m_vIndices;
    std::vector<double> m_vWeights;
};

class FbxCluster : public FbxCreatable<FbxCluster, FbxSubDeformer>
{
public:
    enum ELinkMode
    {
        eNormalize,
        eAdditive,
        eTotalOne
    };

    FbxCluster(FbxManager& rManager, const char* pName);

    ELinkMode GetLinkMode() const { return m_eLinkMode; }
    void SetLinkMode(ELinkMode eMode) { m_eLinkMode = eMode; }
    // The bone node whose movement the cluster follows.
    FbxNode* GetLink() const;
    void SetLink(const FbxNode* pNode);
    // The node that additive clusters measure against.
    FbxNode* GetAssociateModel() const;
    void SetAssociateModel(FbxNode* pNode);

    int GetControlPointIndicesCount() const { return m_cPoints.GetCount(); }
    int* GetControlPointIndices() { return m_cPoints.GetIndices(); }
    const int* GetControlPointIndices() const { return m_cPoints.GetIndices(); }
    double* GetControlPointWeights() { return m_cPoints.GetWeights(); }
    const double* GetControlPointWeights() const { return m_cPoints.GetWeights(); }
    void AddControlPointIndex(int iIndex, double dWeight) { m_cPoints.Add(iIndex, dWeight); }
    void SetControlPointIWCount(int nCount) { m_cPoints.SetCount(nCount); }

    // The mesh's global matrix at bind time, the link's, and the associate model's. Files store the
    // first in the link's space (the link's inverse times it); reading and writing convert.
    FbxAMatrix& GetTransformMatrix(FbxAMatrix& rMatrix) const { return rMatrix = m_cTransform; }
    FbxAMatrix& GetTransformLinkMatrix(FbxAMatrix& rMatrix) const { return rMatrix = m_cTransformLink; }
    FbxAMatrix& GetTransformAssociateModelMatrix(FbxAMatrix& rMatrix) const
    {
        return rMatrix = m_cTransformAssociate;
    }
    void SetTransformMatrix(const FbxAMatrix& cMatrix) { m_cTransform = cMatrix; }
    void SetTransformLinkMatrix(const FbxAMatrix& cMatrix) { m_cTransformLink = cMatrix; }
    void SetTransformAssociateModelMatrix(const FbxAMatrix& cMatrix)
    {
        m_cTransformAssociate = cMatrix;
        m_bAssociateSet = true;
    }
    bool IsTransformAssociateModelMatrixSet() const { return m_bAssociateSet; }

    std::string GetRecordType() const override { return "Cluster"; }
    bool ReadContent(const CFbxRecord& cRecord, CFbxSceneReader& rReader) override;
    void WriteContent(CFbxRecord& rRecord, CFbxSceneWriter& rWriter) const override;

    FbxProperty AssociateModel;

private:
    ELinkMode m_eLinkMode = eNormalize;
    CFbxWeightedIndexes m_cPoints;
    FbxAMatrix m_cTransform;
    FbxAMatrix m_cTransformLink;
    FbxAMatrix m_cTransformAssociate;
    bool m_bAssociateSet = false;
};

class FbxSkin : public FbxCreatable<FbxSkin, FbxDeformer>
{
public:
    enum EType
    {
        eRigid,
        eLinear,
        eDualQuaternion,
        eBlend
    };

    FbxSkin(FbxManager& rManager, const char* pName);

    EDeformerType GetDeformerType() const override { return eSkin; }
    EType GetSkinningType() const { return m_eSkinningType; }
    void SetSkinningType(EType eType) { m_eSkinningType = eType; }
    double GetDeformAccuracy() const { return m_dDeformAccuracy; }
    void SetDeformAccuracy(double d) { m_dDeformAccuracy = d; }

    // Clusters in connection order.
    int GetClusterCount() const;
    FbxCluster* GetCluster(int i) const;
    bool AddCluster(FbxCluster* pCluster);
    FbxCluster* RemoveCluster(FbxCluster* pCluster);

    // Blend weights between linear (0) and dual-quaternion (1) skinning, per control point.
    int GetControlPointIndicesCount() const { return m_cBlend.GetCount(); }
    int* GetControlPointIndices() { return m_cBlend.GetIndices(); }
    const int* GetControlPointIndices() const { return m_cBlend.GetIndices(); }
    double* GetControlPointBlendWeights() { return m_cBlend.GetWeights(); }
    const double* GetControlPointBlendWeights() const { return m_cBlend.GetWeights(); }
    void AddControlPointIndex(int iIndex, double dBlendWeight = 0.0) { m_cBlend.Add(iIndex, dBlendWeight); }
    void SetControlPointIWCount(int nCount) { m_cBlend.SetCount(nCount); }

    std::string GetRecordType() const override { return "Skin"; }
    bool ReadContent(const CFbxRecord& cRecord, CFbxSceneReader& rReader) override;
    void WriteContent(CFbxRecord& rRecord, CFbxSceneWriter& rWriter) const override;

private:
    EType m_eSkinningType = eLinear;
    double m_dDeformAccuracy = 50.0;
    CFbxWeightedIndexes m_cBlend;
};

class FbxBlendShapeChannel : public FbxCreatable<FbxBlendShapeChannel, FbxSubDeformer>
{
public:
    FbxBlendShapeChannel(FbxManager& rManager, const char* pName);

    // Adds a target reached at the full weight (in percent); false for null or a target already
    // there.
    bool AddTargetShape(FbxShape* pShape, double dFullWeight = 100.0);
    int GetTargetShapeCount() const;
    FbxShape* GetTargetShape(int i) const;
    // One full weight per target shape, in target order; targets without one in the file get 100.
    double* GetTargetShapeFullWeights();
    const double* GetTargetShapeFullWeights() const;
    FbxBlendShape* GetBlendShapeDeformer() const;

    std::string GetRecordType() const override { return "BlendShapeChannel"; }
    bool ReadContent(const CFbxRecord& cRecord, CFbxSceneReader& rReader) override;
    void WriteContent(CFbxRecord& rRecord, CFbxSceneWriter& rWriter) const override;

    // The channel's weight in percent, animatable.
    FbxPropertyT<double> DeformPercent;

private:
    void MatchWeightsToShapes() const;

    mutable std::vector<double> m_vFullWeights;
};

class FbxBlendShape : public FbxCreatable<FbxBlendShape, FbxDeformer>
{
public:
    using FbxCreatable::FbxCreatable;

    EDeformerType GetDeformerType() const override { return eBlendShape; }
    int GetBlendShapeChannelCount() const;
    FbxBlendShapeChannel* GetBlendShapeChannel(int i) const;
    bool AddBlendShapeChannel(FbxBlendShapeChannel* pChannel);

    std::string GetRecordType() const override { return "BlendShape"; }
    void WriteContent(CFbxRecord& rRecord, CFbxSceneWriter& rWriter) const override;
};

// A cache of animated point positions stored in files beside the scene.
class FbxCache : public FbxCreatable<FbxCache, FbxObject>
{
public:
    // The numbers are those stored in files.
    enum EFileFormat
    {
        eUnknownFileFormat = 0,
        ePointCache2 = 1,
        eChannelCache = 2
    };

    enum EMCFileCount
    {
        eMCOneFile,
        eMCOneFilePerFrame
    };
    // eMCC: 32-bit data files (".mcc"); eMCX: 64-bit ones (".mcx").
    enum EMCBinaryFormat
    {
        eMCC,
        eMCX
    };
    enum EMCDataType
    {
        eFloatVectorArray,
        eDoubleVectorArray
    };

    FbxCache(FbxManager& rManager, const char* pName);
    ~FbxCache() override;

    void SetCacheFileFormat(EFileFormat eFormat) { CacheFileType.Set(static_cast<int>(eFormat)); }
    EFileFormat GetCacheFileFormat() const;
    void SetCacheFileName(const char* pRelative, const char* pAbsolute);
    void GetCacheFileName(FbxString& rRelative, FbxString& rAbsolute) const;

    // Writing the cache's files (FbxCacheFiles.h), named by its absolute file name, through the caller's
    // opener. Every call returns false after a failure, with GetWriteError naming the file; the files are
    // then not to be put in place.
    //
    // The channel format: the description (the absolute name, ending in ".xml") and its data, with one
    // first channel; nFrames frames at the rate follow, each as BeginWriteAt, one Write per channel,
    // EndWriteAt. CloseFile writes the description.
    bool OpenFileForWrite(CFbxFileOpener& rFiles, EMCFileCount eFileCount, double dFrameRate,
                          std::int32_t nFrames, const char* pChannelName, EMCBinaryFormat eFormat,
                          EMCDataType eDataType = eFloatVectorArray, const char* pInterpretation = "");
    // The point-cache format: the header, then uiSamples calls of Write(const float*).
    bool OpenFileForWrite(CFbxFileOpener& rFiles, double dFrameStart, double dSampleRate,
                          unsigned int uiSamples, unsigned int uiPoints);
    // Another channel of an open channel cache, before its first frame.
    bool AddChannel(const char* pChannelName, EMCDataType eDataType, const char* pInterpretation,
                    int& iChannelIndex);
    // The index of a channel of the open cache, or -1.
    int GetChannelIndex(const char* pChannelName) const;
    bool BeginWriteAt(const FbxTime& cTime);
    // The x, y, z of the points of a channel at the frame that BeginWriteAt began (cTime is that time).
    bool Write(int iChannelIndex, const FbxTime& cTime, const float* pBuffer, unsigned int uiPoints);
    bool Write(int iChannelIndex, const FbxTime& cTime, const double* pBuffer, unsigned int uiPoints);
    bool EndWriteAt();
    // One sample of an open point cache: x, y, z of every point.
    bool Write(const float* pBuffer);
    // Ends the writing; false when the cache holds fewer frames than it was opened for.
    bool CloseFile();
    bool IsOpen() const;
    const std::string& GetWriteError() const { return m_strWriteError; }

    const char* GetRecordName() const override { return "Cache"; }
    const char* GetTemplateName() const override { return "FbxCache"; }

    FbxPropertyT<FbxString> CacheFile, CacheFileAbsolute;
    FbxPropertyT<int> CacheFileType;

private:
    // Keeps the first error; false.
    bool SetWriteError(const std::string& strError);

    std::unique_ptr<CFbxChannelCacheWriter> m_pChannels;
    std::unique_ptr<CFbxPc2Writer> m_pPc2;
    std::string m_strWriteError;
};

class FbxVertexCacheDeformer : public FbxCreatable<FbxVertexCacheDeformer, FbxDeformer>
{
public:
    FbxVertexCacheDeformer(FbxManager& rManager, const char* pName);

    EDeformerType GetDeformerType() const override { return eVertexCache; }
    void SetCache(FbxCache* pCache);
    FbxCache* GetCache() const { return GetSrcObject<FbxCache>(); }

    std::string GetRecordType() const override { return "VertexCacheDeformer"; }
    const char* GetTemplateName() const override { return "FbxVertexCacheDeformer"; }
    void WriteContent(CFbxRecord& rRecord, CFbxSceneWriter& rWriter) const override;

    FbxPropertyT<bool> Active;
    FbxPropertyT<FbxString> ChannelName;
    FbxPropertyT<FbxString> CacheSet;
    FbxPropertyT<int> ChannelType;
};
} // namespace fbxsdk
