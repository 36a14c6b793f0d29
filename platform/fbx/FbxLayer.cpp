/*
 * Converts layer element modes and kinds to and from their names in records, resolves a mapped
 * item to a position in the direct array, and reaches a layer's elements by kind. The name
 * functions share three constant tables and two search helpers, one for each direction.
 * GetDirectIndex applies the mapping mode first, then the reference mode, then the bounds. Getting
 * and setting an element by kind both pass through the switch in VisitElementSlot, so the two
 * cannot disagree about which member holds a kind.
 */
#include "platform/fbx/FbxLayer.h"

#include <algorithm>
#include <limits>
#include <type_traits>

namespace fbxsdk
{
namespace
{
struct SModeName
{
    int m_iMode;
    const char* m_pName;
};

// Row order matters: a search by mode stops at the first match, so eByControlPoint is given out as
// "ByVertice", while "ByVertex" and "ByControlPoint" are accepted as names for the same mode.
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

// The name a table gives a mode, szNone for a mode it lacks.
template <std::size_t N>
const char* NameOfMode(const SModeName (&asTable)[N], int iMode, const char* szNone)
{
    for (const SModeName& s : asTable)
    {
        if (s.m_iMode == iMode)
            return s.m_pName;
    }
    return szNone;
}

// Sets rMode to the mode of the first row of a table with that name; false (rMode kept) for none.
template <class TMode, std::size_t N>
bool ModeOfName(const SModeName (&asTable)[N], const std::string& strName, TMode& rMode)
{
    for (const SModeName& s : asTable)
    {
        if (strName == s.m_pName)
        {
            // Rows hold plain ints so that one row type serves three enums; the cast restores the
            // caller's enum.
            rMode = static_cast<TMode>(s.m_iMode);
            return true;
        }
    }
    return false;
}
} // namespace

const char* FbxLayerElement::MappingName(EMappingMode eMode)
{
    return NameOfMode(c_asMappings, eMode, "NoMappingInformation");
}

bool FbxLayerElement::MappingFromName(const std::string& strName, EMappingMode& rMode)
{
    return ModeOfName(c_asMappings, strName, rMode);
}

const char* FbxLayerElement::ReferenceName(EReferenceMode eMode)
{
    return NameOfMode(c_asReferences, eMode, "Direct");
}

bool FbxLayerElement::ReferenceFromName(const std::string& strName, EReferenceMode& rMode)
{
    return ModeOfName(c_asReferences, strName, rMode);
}

const char* FbxLayerElement::RecordName(EType eType)
{
    return NameOfMode(c_asRecords, eType, "");
}

FbxLayerElement::EType FbxLayerElement::TypeFromRecordName(const std::string& strName)
{
    EType eType = eUnknown;
    // The result can be ignored: a failed search leaves eType untouched, so an unlisted name
    // yields eUnknown.
    ModeOfName(c_asRecords, strName, eType);
    return eType;
}

bool FbxLayerElement::ViewDirectFloatFields(const void* pRecords, std::size_t nRecords, std::size_t nStride,
                                            const std::vector<std::uint16_t>& vOffsets)
{
    std::size_t nWidth = 0;
    // Width is the number of floats read for one value. Normals, binormals and tangents take 3,
    // although their direct arrays hold FbxVector4.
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
    // The width test also keeps the copy below within the four entries of m_auiOffsets, and the
    // int limit protects the cast in GetDirectCount. Null records are accepted when the count is
    // 0.
    if (vOffsets.size() != nWidth || nRecords > static_cast<std::size_t>(std::numeric_limits<int>::max()) ||
        (pRecords == nullptr && nRecords > 0))
        return false;
    for (const std::uint16_t uiOffset : vOffsets)
    {
        // The whole float must fit in the stride: with a stride of 32, offset 28 passes (28 + 4 =
        // 32) and 29 is refused.
        if (uiOffset + sizeof(float) > nStride)
            return false;
    }
    auto pFields = std::make_unique<SFloatFields>();
    pFields->m_pRecords = pRecords;
    pFields->m_nRecords = nRecords;
    pFields->m_nStride = nStride;
    pFields->m_nWidth = nWidth;
    std::copy(vOffsets.begin(), vOffsets.end(), pFields->m_auiOffsets);
    // Replaces an earlier view. The refusals above return before this point, so they leave that
    // view in place.
    m_pFloatFields = std::move(pFields);
    return true;
}

int FbxLayerElement::GetDirectIndex(int iItem) const
{
    // One value serves every item, so any item number, even a negative one, becomes 0.
    if (m_eMapping == eAllSame)
        iItem = 0;
    int iDirect = iItem;
    // eIndex and eIndexToDirect are treated alike. With indexes {2, 0, 5} and three direct values,
    // item 0 gives 2, item 1 gives 0, and item 2 gives -1 because 5 is out of range. The range
    // test must come before GetAt, which returns 0 outside the array, and 0 would pass for a real
    // index.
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

// TLayer is deduced as const or non-const, so one switch serves both reading and assigning. Each
// slot arrives under its own pointer type, so the visitor must accept all seven.
template <class TLayer, class TVisit>
bool FbxLayer::VisitElementSlot(TLayer& rLayer, FbxLayerElement::EType eType, TVisit&& fnVisit)
{
    switch (eType)
    {
        case FbxLayerElement::eNormal:
            fnVisit(rLayer.m_pNormals);
            return true;
        case FbxLayerElement::eBiNormal:
            fnVisit(rLayer.m_pBinormals);
            return true;
        case FbxLayerElement::eTangent:
            fnVisit(rLayer.m_pTangents);
            return true;
        case FbxLayerElement::eMaterial:
            fnVisit(rLayer.m_pMaterials);
            return true;
        case FbxLayerElement::eUV:
            fnVisit(rLayer.m_pUVs);
            return true;
        case FbxLayerElement::eVertexColor:
            fnVisit(rLayer.m_pColors);
            return true;
        case FbxLayerElement::eSmoothing:
            fnVisit(rLayer.m_pSmoothing);
            return true;
        default:
            return false;
    }
}

FbxLayerElement* FbxLayer::GetLayerElementOfType(FbxLayerElement::EType eType) const
{
    FbxLayerElement* pElement = nullptr;
    // The slot converts to the base pointer. For a kind without a slot the visitor is not called
    // and null is returned.
    VisitElementSlot(*this, eType, [&](FbxLayerElement* pSlot) { pElement = pSlot; });
    return pElement;
}

bool FbxLayer::SetLayerElementOfType(FbxLayerElement* pElement)
{
    if (!pElement)
        return false;
    // The downcast is unchecked and relies on GetType matching the element's class, which the
    // constructors of the concrete kinds set. The layer owns no elements, so the pointer replaced
    // here is not deleted.
    return VisitElementSlot(*this, pElement->GetType(),
                            [&](auto*& rSlot)
                            { rSlot = static_cast<std::remove_reference_t<decltype(rSlot)>>(pElement); });
}
} // namespace fbxsdk
