#include "platform/fbx/FbxLayer.h"

#include <algorithm>
#include <limits>

namespace fbxsdk
{
namespace
{
struct SModeName
{
    int m_iMode;
    const char* m_pName;
};

const SModeName c_asMappings[] = {{FbxLayerElement::eNone, "NoMappingInformation"},
                                  {FbxLayerElement::eByControlPoint, "ByVertice"},
                                  {FbxLayerElement::eByControlPoint, "ByVertex"},
                                  {FbxLayerElement::eByControlPoint, "ByControlPoint"},
                                  {FbxLayerElement::eByPolygonVertex, "ByPolygonVertex"},
                                  {FbxLayerElement::eByPolygon, "ByPolygon"},
                                  {FbxLayerElement::eByEdge, "ByEdge"},
                                  {FbxLayerElement::eAllSame, "AllSame"}};

const SModeName c_asReferences[] = {{FbxLayerElement::eDirect, "Direct"},
                                    {FbxLayerElement::eIndex, "Index"},
                                    {FbxLayerElement::eIndexToDirect, "IndexToDirect"}};

const SModeName c_asRecords[] = {{FbxLayerElement::eNormal, "LayerElementNormal"},
                                 {FbxLayerElement::eBiNormal, "LayerElementBinormal"},
                                 {FbxLayerElement::eTangent, "LayerElementTangent"},
                                 {FbxLayerElement::eMaterial, "LayerElementMaterial"},
                                 {FbxLayerElement::eUV, "LayerElementUV"},
                                 {FbxLayerElement::eVertexColor, "LayerElementColor"},
                                 {FbxLayerElement::eSmoothing, "LayerElementSmoothing"}};
} // namespace

const char* FbxLayerElement::MappingName(EMappingMode eMode)
{
    for (const SModeName& s : c_asMappings)
    {
        if (s.m_iMode == eMode)
            return s.m_pName;
    }
    return "NoMappingInformation";
}

bool FbxLayerElement::MappingFromName(const std::string& strName, EMappingMode& rMode)
{
    for (const SModeName& s : c_asMappings)
    {
        if (strName == s.m_pName)
        {
            rMode = static_cast<EMappingMode>(s.m_iMode);
            return true;
        }
    }
    return false;
}

const char* FbxLayerElement::ReferenceName(EReferenceMode eMode)
{
    for (const SModeName& s : c_asReferences)
    {
        if (s.m_iMode == eMode)
            return s.m_pName;
    }
    return "Direct";
}

bool FbxLayerElement::ReferenceFromName(const std::string& strName, EReferenceMode& rMode)
{
    for (const SModeName& s : c_asReferences)
    {
        if (strName == s.m_pName)
        {
            rMode = static_cast<EReferenceMode>(s.m_iMode);
            return true;
        }
    }
    return false;
}

const char* FbxLayerElement::RecordName(EType eType)
{
    for (const SModeName& s : c_asRecords)
    {
        if (s.m_iMode == eType)
            return s.m_pName;
    }
    return "";
}

FbxLayerElement::EType FbxLayerElement::TypeFromRecordName(const std::string& strName)
{
    for (const SModeName& s : c_asRecords)
    {
        if (strName == s.m_pName)
            return static_cast<EType>(s.m_iMode);
    }
    return eUnknown;
}

bool FbxLayerElement::ViewDirectFloatFields(const void* pRecords, std::size_t nRecords, std::size_t nStride,
                                            const std::vector<std::uint16_t>& vOffsets)
{
    std::size_t nWidth = 0;
    switch (m_eType)
    {
        case eNormal:
        case eBiNormal:
        case eTangent:
            nWidth = 3;
            break;
        case eUV:
            nWidth = 2;
            break;
        case eVertexColor:
            nWidth = 4;
            break;
        default:
            return false;
    }
    if (vOffsets.size() != nWidth || nRecords > static_cast<std::size_t>(std::numeric_limits<int>::max()) ||
        (pRecords == nullptr && nRecords > 0))
        return false;
    for (const std::uint16_t uiOffset : vOffsets)
    {
        if (uiOffset + sizeof(float) > nStride)
            return false;
    }
    auto pFields = std::make_unique<SFloatFields>();
    pFields->m_pRecords = pRecords;
    pFields->m_nRecords = nRecords;
    pFields->m_nStride = nStride;
    pFields->m_nWidth = nWidth;
    std::copy(vOffsets.begin(), vOffsets.end(), pFields->m_auiOffsets);
    m_pFloatFields = std::move(pFields);
    return true;
}

int FbxLayerElement::GetDirectIndex(int iItem) const
{
    if (m_eMapping == eAllSame)
        iItem = 0;
    int iDirect = iItem;
    if (m_eReference != eDirect)
    {
        if (iItem < 0 || iItem >= m_cIndices.GetCount())
            return -1;
        iDirect = m_cIndices.GetAt(iItem);
    }
    if (iDirect < 0)
        return -1;
    // Material indexes point at the node's materials, which the element does not hold.
    if (GetType() != eMaterial && iDirect >= GetDirectCount())
        return -1;
    return iDirect;
}

FbxLayerElement* FbxLayer::GetLayerElementOfType(FbxLayerElement::EType eType) const
{
    switch (eType)
    {
        case FbxLayerElement::eNormal:
            return m_pNormals;
        case FbxLayerElement::eBiNormal:
            return m_pBinormals;
        case FbxLayerElement::eTangent:
            return m_pTangents;
        case FbxLayerElement::eMaterial:
            return m_pMaterials;
        case FbxLayerElement::eUV:
            return m_pUVs;
        case FbxLayerElement::eVertexColor:
            return m_pColors;
        case FbxLayerElement::eSmoothing:
            return m_pSmoothing;
        default:
            return nullptr;
    }
}

bool FbxLayer::SetLayerElementOfType(FbxLayerElement* pElement)
{
    if (!pElement)
        return false;
    switch (pElement->GetType())
    {
        case FbxLayerElement::eNormal:
            m_pNormals = static_cast<FbxLayerElementNormal*>(pElement);
            return true;
        case FbxLayerElement::eBiNormal:
            m_pBinormals = static_cast<FbxLayerElementBinormal*>(pElement);
            return true;
        case FbxLayerElement::eTangent:
            m_pTangents = static_cast<FbxLayerElementTangent*>(pElement);
            return true;
        case FbxLayerElement::eMaterial:
            m_pMaterials = static_cast<FbxLayerElementMaterial*>(pElement);
            return true;
        case FbxLayerElement::eUV:
            m_pUVs = static_cast<FbxLayerElementUV*>(pElement);
            return true;
        case FbxLayerElement::eVertexColor:
            m_pColors = static_cast<FbxLayerElementVertexColor*>(pElement);
            return true;
        case FbxLayerElement::eSmoothing:
            m_pSmoothing = static_cast<FbxLayerElementSmoothing*>(pElement);
            return true;
        default:
            return false;
    }
}
} // namespace fbxsdk
