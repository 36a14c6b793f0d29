/*
 * Keeps the points, polygons and per-corner data of geometries and moves them between memory and
 * file records. Layers point at elements that the geometry has adopted, so one element may serve
 * several layers. Reading takes points, corners and edges first, because each element's length is
 * checked against them, and then places the elements in layers. Writing hands out views of the
 * mesh's arrays, so the mesh must stay alive and unchanged until the record tree is written. A
 * shape holds the offsets it read until ApplyFileOffsets is given the base geometry, and finds
 * that base through its channel and deformer when written.
 */
#include "platform/fbx/FbxGeometry.h"

#include "platform/fbx/FbxAnimation.h"
#include "platform/fbx/FbxManager.h"
#include "platform/fbx/FbxRecord.h"
#include "platform/fbx/FbxSceneReader.h"
#include "platform/fbx/FbxSceneWriter.h"

#include <algorithm>
#include <climits>
#include <map>

namespace fbxsdk
{
namespace
{
// What the arrays of one element kind are called in files and how many numbers one value takes.
struct SElementArrays
{
    // ReadElement and WriteContent test the first character of each name and skip the array if
    // there is none.
    const char* m_pDirect;
    const char* m_pIndex;
    int m_nWidth;
};

// Reading and writing both take names and widths from this table, so a change here alters the two
// sides together.
SElementArrays ArraysOf(FbxLayerElement::EType eType)
{
    switch (eType)
    {
        case FbxLayerElement::eNormal:
            return {"Normals", "NormalsIndex", 3};
        case FbxLayerElement::eBiNormal:
            return {"Binormals", "BinormalsIndex", 3};
        case FbxLayerElement::eTangent:
            return {"Tangents", "TangentsIndex", 3};
        case FbxLayerElement::eUV:
            return {"UV", "UVIndex", 2};
        case FbxLayerElement::eVertexColor:
            return {"Colors", "ColorIndex", 4};
        case FbxLayerElement::eSmoothing:
            return {"Smoothing", "", 1};
        case FbxLayerElement::eMaterial:
            return {"", "Materials", 1};
        default:
            return {"", "", 1};
    }
}

// ReadContent uses the new element without a null test, so a kind that gets a record name needs a
// case here as well.
std::unique_ptr<FbxLayerElement> NewElement(FbxLayerElement::EType eType)
{
    switch (eType)
    {
        case FbxLayerElement::eNormal:
            return std::make_unique<FbxLayerElementNormal>();
        case FbxLayerElement::eBiNormal:
            return std::make_unique<FbxLayerElementBinormal>();
        case FbxLayerElement::eTangent:
            return std::make_unique<FbxLayerElementTangent>();
        case FbxLayerElement::eUV:
            return std::make_unique<FbxLayerElementUV>();
        case FbxLayerElement::eVertexColor:
            return std::make_unique<FbxLayerElementVertexColor>();
        case FbxLayerElement::eSmoothing:
            return std::make_unique<FbxLayerElementSmoothing>();
        case FbxLayerElement::eMaterial:
            return std::make_unique<FbxLayerElementMaterial>();
        default:
            return nullptr;
    }
}

// Stores the numbers of a direct array in an element of any kind.
void SetDirectValues(FbxLayerElement& rElement, const std::vector<double>& v)
{
    // The cast in each case relies on the element's type matching its class, as NewElement pairs
    // them.
    switch (rElement.GetType())
    {
        case FbxLayerElement::eNormal:
        case FbxLayerElement::eBiNormal:
        case FbxLayerElement::eTangent:
        {
            auto& rDirect =
                static_cast<FbxLayerElementTemplate<FbxVector4>&>(rElement).GetDirectArray().Values();
            // Division drops an incomplete last group; ReadElement has refused such arrays before
            // it calls this. Six numbers make two vectors, with w set to 0 because these are
            // directions, not points.
            rDirect.resize(v.size() / 3);
            for (std::size_t i = 0; i < rDirect.size(); ++i)
                rDirect[i] = FbxVector4(v[3 * i], v[3 * i + 1], v[3 * i + 2], 0.0);
            break;
        }
        case FbxLayerElement::eUV:
        {
            auto& rDirect = static_cast<FbxLayerElementUV&>(rElement).GetDirectArray().Values();
            rDirect.resize(v.size() / 2);
            for (std::size_t i = 0; i < rDirect.size(); ++i)
                rDirect[i] = FbxVector2(v[2 * i], v[2 * i + 1]);
            break;
        }
        case FbxLayerElement::eVertexColor:
        {
            auto& rDirect = static_cast<FbxLayerElementVertexColor&>(rElement).GetDirectArray().Values();
            rDirect.resize(v.size() / 4);
            for (std::size_t i = 0; i < rDirect.size(); ++i)
                rDirect[i] = FbxColor(v[4 * i], v[4 * i + 1], v[4 * i + 2], v[4 * i + 3]);
            break;
        }
        case FbxLayerElement::eSmoothing:
        {
            auto& rDirect = static_cast<FbxLayerElementSmoothing&>(rElement).GetDirectArray().Values();
            rDirect.resize(v.size());
            // Files hold the flags as floating-point numbers; the cast cuts off any fraction.
            for (std::size_t i = 0; i < v.size(); ++i)
                rDirect[i] = static_cast<int>(v[i]);
            break;
        }
        default:
            break;
    }
}

// The views below read these arrays through pointers to plain numbers. A field added to one of
// these types would shift every value after the first, so the build stops instead.
static_assert(sizeof(FbxVector4) == 4 * sizeof(double) && sizeof(FbxVector2) == 2 * sizeof(double) &&
                  sizeof(FbxColor) == 4 * sizeof(double) && sizeof(int) == sizeof(std::int32_t),
              "the arrays that files store are viewed in place as numbers");

// The first nWidth numbers of every value, one after the other, viewed in place: the value lives as long
// as the array and holds none of its own.
template <class T>
CFbxValue ViewNumbers(const std::vector<T>& vValues, std::size_t nWidth)
{
    // The stride is counted in doubles and may exceed the width. An FbxVector4 is 4 doubles of
    // which 3 are stored, so two points give the numbers at 0, 1, 2 and 4, 5, 6, and w is skipped.
    constexpr std::size_t nStride = sizeof(T) / sizeof(double);
    return CFbxValue::DoubleArrayView(reinterpret_cast<const double*>(vValues.data()),
                                      vValues.size() * nWidth, nWidth, nStride);
}

CFbxValue ViewIndices(const std::vector<int>& vIndices)
{
    return CFbxValue::Int32ArrayView(reinterpret_cast<const std::int32_t*>(vIndices.data()), vIndices.size());
}

// The numbers of an element's direct array, as files store them: views of the element's own array, or
// of the float fields it views instead, but for the smoothing flags, which files store as numbers.
CFbxValue GetDirectValues(const FbxLayerElement& cElement)
{
    // Float fields take precedence: when they are set, the direct array is not looked at.
    if (const FbxLayerElement::SFloatFields* pFields = cElement.GetDirectFloatFields())
        return CFbxValue::FloatFieldsView(pFields->m_pRecords, pFields->m_nRecords, pFields->m_nStride,
                                          pFields->m_auiOffsets, pFields->m_nWidth);
    switch (cElement.GetType())
    {
        case FbxLayerElement::eNormal:
        case FbxLayerElement::eBiNormal:
        case FbxLayerElement::eTangent:
            return ViewNumbers(
                static_cast<const FbxLayerElementTemplate<FbxVector4>&>(cElement).GetDirectArray().Values(),
                3);
        case FbxLayerElement::eUV:
            return ViewNumbers(static_cast<const FbxLayerElementUV&>(cElement).GetDirectArray().Values(), 2);
        case FbxLayerElement::eVertexColor:
            return ViewNumbers(
                static_cast<const FbxLayerElementVertexColor&>(cElement).GetDirectArray().Values(), 4);
        case FbxLayerElement::eSmoothing:
        {
            const std::vector<int>& vFlags =
                static_cast<const FbxLayerElementSmoothing&>(cElement).GetDirectArray().Values();
            // The flags are ints and must become doubles, so this value owns a converted copy
            // rather than a view.
            return CFbxValue::DoubleArray(std::vector<double>(vFlags.begin(), vFlags.end()));
        }
        default:
            return CFbxValue::DoubleArray({});
    }
}
} // namespace

FbxLayer* FbxLayerContainer::GetLayer(int i) const
{
    if (i < 0 || static_cast<std::size_t>(i) >= m_vLayers.size())
        return nullptr;
    return m_vLayers[static_cast<std::size_t>(i)].get();
}

int FbxLayerContainer::CreateLayer()
{
    // Layers are held by pointer, so an FbxLayer obtained earlier stays valid when the list grows.
    m_vLayers.push_back(std::make_unique<FbxLayer>());
    return GetLayerCount() - 1;
}

// Counts layers that have the kind, so an element shared by two layers counts twice. GetElement
// numbers them the same way, which lets callers loop from 0 to this count.
int FbxLayerContainer::GetElementCount(FbxLayerElement::EType eType) const
{
    int n = 0;
    for (const auto& pLayer : m_vLayers)
        n += pLayer->GetLayerElementOfType(eType) ? 1 : 0;
    return n;
}

FbxLayerElement* FbxLayerContainer::GetElement(FbxLayerElement::EType eType, int i) const
{
    for (const auto& pLayer : m_vLayers)
    {
        if (FbxLayerElement* pElement = pLayer->GetLayerElementOfType(eType))
        {
            // i goes down only at layers that have the kind. With UVs in layers 0 and 2, i = 1
            // finds layer 2's. A negative i never meets zero and ends in null.
            if (i-- == 0)
                return pElement;
        }
    }
    return nullptr;
}

// Points already there keep their values and added ones start at the origin with w = 1. A count of
// zero or below empties the array.
void FbxGeometryBase::InitControlPoints(int nCount)
{
    m_vControlPoints.resize(nCount > 0 ? static_cast<std::size_t>(nCount) : 0, FbxVector4(0, 0, 0, 1));
}

FbxVector4 FbxGeometryBase::GetControlPointAt(int i) const
{
    // An index out of range reads as the origin, so callers that must tell the two apart have to
    // check the count.
    if (i < 0 || static_cast<std::size_t>(i) >= m_vControlPoints.size())
        return FbxVector4(0, 0, 0, 1);
    return m_vControlPoints[static_cast<std::size_t>(i)];
}

void FbxGeometryBase::SetControlPointAt(const FbxVector4& v, int i)
{
    // An index out of range is ignored; the array does not grow to fit it.
    if (i >= 0 && static_cast<std::size_t>(i) < m_vControlPoints.size())
        m_vControlPoints[static_cast<std::size_t>(i)] = v;
}

FbxLayerElementNormal* FbxGeometryBase::GetElementNormal(int i) const
{
    // The cast relies on a layer keeping each element under its own kind; the other typed getters
    // work the same way.
    return static_cast<FbxLayerElementNormal*>(GetElement(FbxLayerElement::eNormal, i));
}

FbxLayerElementBinormal* FbxGeometryBase::GetElementBinormal(int i) const
{
    return static_cast<FbxLayerElementBinormal*>(GetElement(FbxLayerElement::eBiNormal, i));
}

FbxLayerElementTangent* FbxGeometryBase::GetElementTangent(int i) const
{
    return static_cast<FbxLayerElementTangent*>(GetElement(FbxLayerElement::eTangent, i));
}

FbxLayerElementUV* FbxGeometryBase::GetElementUV(int i) const
{
    return static_cast<FbxLayerElementUV*>(GetElement(FbxLayerElement::eUV, i));
}

FbxLayerElementUV* FbxGeometryBase::GetElementUV(const char* pName) const
{
    // No name asks for the first UV set, which need not be unnamed itself.
    if (!pName || !*pName)
        return GetElementUV(0);
    for (int i = 0; i < GetElementUVCount(); ++i)
    {
        FbxLayerElementUV* pUV = GetElementUV(i);
        // When two sets share a name, the one in the lower layer is found.
        if (std::string(pUV->GetName()) == pName)
            return pUV;
    }
    return nullptr;
}

FbxLayerElementVertexColor* FbxGeometryBase::GetElementVertexColor(int i) const
{
    return static_cast<FbxLayerElementVertexColor*>(GetElement(FbxLayerElement::eVertexColor, i));
}

FbxLayerElementMaterial* FbxGeometryBase::GetElementMaterial(int i) const
{
    return static_cast<FbxLayerElementMaterial*>(GetElement(FbxLayerElement::eMaterial, i));
}

FbxLayerElementSmoothing* FbxGeometryBase::GetElementSmoothing(int i) const
{
    return static_cast<FbxLayerElementSmoothing*>(GetElement(FbxLayerElement::eSmoothing, i));
}

void FbxGeometryBase::GetUVSetNames(FbxStringList& rNames) const
{
    for (int i = 0; i < GetElementUVCount(); ++i)
        rNames.Add(GetElementUV(i)->GetName());
}

// Puts a new element into the first layer that has none of its kind, so a second UV set goes to
// layer 1 while the first normals still go to layer 0.
template <class T>
T* FbxGeometryBase::CreateElementInLayer(FbxLayerElement::EType eType)
{
    int iLayer = 0;
    while (iLayer < GetLayerCount() && GetLayer(iLayer)->GetLayerElementOfType(eType))
        ++iLayer;
    // The count before the call is the index of the layer it adds, so iLayer is right in both
    // cases.
    if (iLayer == GetLayerCount())
        CreateLayer();
    // The geometry takes ownership; the layer and the caller get plain pointers.
    T* pElement = AdoptElement(std::make_unique<T>());
    GetLayer(iLayer)->SetLayerElementOfType(pElement);
    return pElement;
}

FbxLayerElementNormal* FbxGeometryBase::CreateElementNormal()
{
    return CreateElementInLayer<FbxLayerElementNormal>(FbxLayerElement::eNormal);
}

FbxLayerElementUV* FbxGeometryBase::CreateElementUV(const char* pName)
{
    // The element is in its layer before it has a name, and a name already used by another set is
    // accepted.
    FbxLayerElementUV* pUV = CreateElementInLayer<FbxLayerElementUV>(FbxLayerElement::eUV);
    pUV->SetName(pName);
    return pUV;
}

FbxLayerElementVertexColor* FbxGeometryBase::CreateElementVertexColor()
{
    return CreateElementInLayer<FbxLayerElementVertexColor>(FbxLayerElement::eVertexColor);
}

FbxLayerElementMaterial* FbxGeometryBase::CreateElementMaterial()
{
    return CreateElementInLayer<FbxLayerElementMaterial>(FbxLayerElement::eMaterial);
}

FbxLayerElementSmoothing* FbxGeometryBase::CreateElementSmoothing()
{
    return CreateElementInLayer<FbxLayerElementSmoothing>(FbxLayerElement::eSmoothing);
}

int FbxGeometry::GetDeformerCount() const
{
    return GetSrcObjectCount<FbxDeformer>();
}

// Numbers deformers within one type, so the result is the bound for GetDeformer with the same
// type, not for the untyped one.
int FbxGeometry::GetDeformerCount(FbxDeformer::EDeformerType eType) const
{
    int n = 0;
    for (int i = 0; i < GetSrcObjectCount<FbxDeformer>(); ++i)
        n += GetSrcObject<FbxDeformer>(i)->GetDeformerType() == eType ? 1 : 0;
    return n;
}

FbxDeformer* FbxGeometry::GetDeformer(int i) const
{
    return GetSrcObject<FbxDeformer>(i);
}

FbxDeformer* FbxGeometry::GetDeformer(int i, FbxDeformer::EDeformerType eType) const
{
    for (int j = 0; j < GetSrcObjectCount<FbxDeformer>(); ++j)
    {
        FbxDeformer* pDeformer = GetSrcObject<FbxDeformer>(j);
        // The type is tested first, so i goes down only at deformers of that type: for a skin, a
        // blend shape and a skin, skin 1 is the third deformer.
        if (pDeformer->GetDeformerType() == eType && i-- == 0)
            return pDeformer;
    }
    return nullptr;
}

int FbxGeometry::AddDeformer(FbxDeformer* pDeformer)
{
    if (!pDeformer)
        return -1;
    ConnectSrcObject(pDeformer);
    // The position is looked up by pointer rather than taken from the end, since the deformer may
    // already have been connected. If the connection was refused, the search finds nothing and
    // gives -1.
    for (int i = 0; i < GetDeformerCount(); ++i)
    {
        if (GetDeformer(i) == pDeformer)
            return i;
    }
    return -1;
}

// Adds up the target shapes of each channel of each blend shape, so a channel with three targets
// adds three. The cast relies on the type passed to GetDeformer.
int FbxGeometry::GetShapeCount() const
{
    int n = 0;
    for (int b = 0; b < GetDeformerCount(FbxDeformer::eBlendShape); ++b)
    {
        const auto* pBlend = static_cast<const FbxBlendShape*>(GetDeformer(b, FbxDeformer::eBlendShape));
        for (int c = 0; c < pBlend->GetBlendShapeChannelCount(); ++c)
            n += pBlend->GetBlendShapeChannel(c)->GetTargetShapeCount();
    }
    return n;
}

FbxAnimCurve* FbxGeometry::GetShapeChannel(int iBlendShape, int iChannel, FbxAnimLayer* pLayer, bool bCreate)
{
    auto* pBlend = static_cast<FbxBlendShape*>(GetDeformer(iBlendShape, FbxDeformer::eBlendShape));
    // A missing blend shape, channel or layer gives null, even with bCreate set; bCreate concerns
    // the curve alone.
    FbxBlendShapeChannel* pChannel = pBlend ? pBlend->GetBlendShapeChannel(iChannel) : nullptr;
    if (!pChannel || !pLayer)
        return nullptr;
    return pChannel->DeformPercent.GetCurve(pLayer, bCreate);
}

FbxMesh::FbxMesh(FbxManager& rManager, const char* pName) : FbxCreatable(rManager, pName) {}

// Polygons are stored as the index of their first corner, and each ends where the next starts.
// Starts 0 and 4 with 7 corners in all give sizes 4 and 3; the last polygon takes its end from the
// corner count. -1 marks a polygon that does not exist.
int FbxMesh::GetPolygonSize(int iPolygon) const
{
    if (iPolygon < 0 || iPolygon >= GetPolygonCount())
        return -1;
    const std::size_t p = static_cast<std::size_t>(iPolygon);
    const int iEnd = p + 1 < m_vPolygonStarts.size() ? m_vPolygonStarts[p + 1] : GetPolygonVertexCount();
    return iEnd - m_vPolygonStarts[p];
}

int FbxMesh::GetPolygonVertex(int iPolygon, int iCorner) const
{
    const int nSize = GetPolygonSize(iPolygon);
    // A bad polygon and a bad corner both give -1, which cannot be mistaken for a control point.
    // With starts 0 and 4, corner 2 of polygon 1 is entry 6.
    if (nSize < 0 || iCorner < 0 || iCorner >= nSize)
        return -1;
    return m_vPolygonVertices[static_cast<std::size_t>(m_vPolygonStarts[static_cast<std::size_t>(iPolygon)] +
                                                       iCorner)];
}

// Gives the place of the polygon's first corner in the corner array, which is also the item number
// that by-polygon-vertex elements use for it.
int FbxMesh::GetPolygonVertexIndex(int iPolygon) const
{
    if (iPolygon < 0 || iPolygon >= GetPolygonCount())
        return -1;
    return m_vPolygonStarts[static_cast<std::size_t>(iPolygon)];
}

void FbxMesh::BeginPolygon(int iMaterial, int /*iTexture*/, int /*iGroup*/, bool /*bLegacy*/)
{
    // A polygon left open is closed first, so the start pushed below begins a new one.
    if (m_bPolygonOpen)
        EndPolygon();
    m_vPolygonStarts.push_back(GetPolygonVertexCount());
    m_bPolygonOpen = true;
    FbxLayer* pLayer = GetLayer(0);
    FbxLayerElementMaterial* pMaterials = pLayer ? pLayer->GetMaterials() : nullptr;
    // Material numbers are gathered only if layer 0 already has a by-polygon material element, so
    // that element must be created and its mapping set before the first polygon.
    if (iMaterial >= 0 && pMaterials && pMaterials->GetMappingMode() == FbxLayerElement::eByPolygon)
        pMaterials->GetIndexArray().Add(iMaterial);
}

// Adds one corner, despite its name, and opens a polygon if none is open. The control point is
// stored without a range check.
void FbxMesh::AddPolygon(int iControlPoint, int iTextureUV)
{
    if (!m_bPolygonOpen)
        BeginPolygon();
    m_vPolygonVertices.push_back(iControlPoint);
    FbxLayer* pLayer = GetLayer(0);
    FbxLayerElementUV* pUV = pLayer ? pLayer->GetUVs() : nullptr;
    // A UV index is stored only for an element that is mapped by polygon corner and uses indices.
    // The corner itself goes in either way, so the element and its modes must be set up before the
    // first corner.
    if (iTextureUV >= 0 && pUV && pUV->GetMappingMode() == FbxLayerElement::eByPolygonVertex &&
        pUV->GetReferenceMode() != FbxLayerElement::eDirect)
        pUV->GetIndexArray().Add(iTextureUV);
}

void FbxMesh::EndPolygon()
{
    if (!m_bPolygonOpen)
        return;
    m_bPolygonOpen = false;
    // A polygon that got no corner is taken back, since its start would equal that of the next
    // one.
    if (m_vPolygonStarts.back() == GetPolygonVertexCount())
        m_vPolygonStarts.pop_back();
}

// Builds the starts apart and swaps them in at the end, so a refused call leaves the old polygons
// as they were. Sizes 4 and 3 with 7 corners give starts 0 and 4.
bool FbxMesh::SetPolygons(std::vector<int> vPolygonVertices, const std::vector<int>& vSizes)
{
    std::vector<int> vStarts;
    vStarts.reserve(vSizes.size());
    std::size_t nTotal = 0;
    for (int nSize : vSizes)
    {
        if (nSize < 1)
            return false;
        // The total before this polygon is added is where it begins.
        vStarts.push_back(static_cast<int>(nTotal));
        nTotal += static_cast<std::size_t>(nSize);
        // Stops as soon as the sizes ask for more corners than were given, which keeps the running
        // total within the corner count.
        if (nTotal > vPolygonVertices.size())
            return false;
    }
    // Corners left over after the last polygon belong to none, so they are refused too.
    if (nTotal != vPolygonVertices.size())
        return false;
    m_vPolygonVertices = std::move(vPolygonVertices);
    m_vPolygonStarts = std::move(vStarts);
    m_bPolygonOpen = false;
    return true;
}

// Takes the starts ready made and keeps them without a copy. The checks below together ensure that
// every polygon has a corner and every corner a polygon, and the mesh changes only after they
// pass.
bool FbxMesh::SetPolygonsFromStarts(std::vector<int> vPolygonVertices, std::vector<int> vStarts)
{
    const std::size_t nCorners = vPolygonVertices.size();
    // No starts are accepted only with no corners; otherwise the first must be 0, or the corners
    // before it would be in no polygon.
    if (vStarts.empty() ? nCorners != 0 : vStarts.front() != 0)
        return false;
    for (std::size_t i = 1; i < vStarts.size(); ++i)
    {
        // Equal starts would make an empty polygon and falling ones a negative size.
        if (vStarts[i] <= vStarts[i - 1])
            return false;
    }
    // The last polygon runs to the end of the corners, so it must start before that end.
    if (!vStarts.empty() && static_cast<std::size_t>(vStarts.back()) >= nCorners)
        return false;
    m_vPolygonVertices = std::move(vPolygonVertices);
    m_vPolygonStarts = std::move(vStarts);
    m_bPolygonOpen = false;
    return true;
}

// Lets the mesh be written from the caller's packed x, y, z floats. They are not copied, so they
// must outlive the writing. The mesh's own points are dropped, and null goes back to that array,
// which an earlier call left empty.
void FbxMesh::ViewControlPointFloats(const float* pPoints, std::size_t nPoints)
{
    m_pPointFloats = pPoints;
    m_nPointFloats = pPoints ? nPoints : 0;
    // Swapping with an empty vector gives the memory back, which clear is not bound to do.
    if (pPoints)
        std::vector<FbxVector4>().swap(m_vControlPoints);
}

// Lets WriteContent take the corners from the caller's source, end marks included, in place of the
// mesh's arrays. The source is borrowed and must live until the file is written.
void FbxMesh::ViewStoredCorners(const CFbxInt32Source* pCorners)
{
    m_pStoredCorners = pCorners;
    if (pCorners)
    {
        // Corners and starts go together: starts without their corners would point past the end.
        std::vector<int>().swap(m_vPolygonVertices);
        std::vector<int>().swap(m_vPolygonStarts);
        m_bPolygonOpen = false;
    }
}

// Turns a corner into an item number by the element's mapping, then lets the element turn that
// into a place in its direct array. If polygon 1 starts at corner 4, its corner 2 is item 6 by
// polygon corner, item 1 by polygon and item 0 when all are the same.
int FbxMesh::GetCornerDirectIndex(const FbxLayerElement& cElement, int iPolygon, int iCorner) const
{
    const int nSize = GetPolygonSize(iPolygon);
    if (nSize < 0 || iCorner < 0 || iCorner >= nSize)
        return -1;
    int iItem = -1;
    switch (cElement.GetMappingMode())
    {
        case FbxLayerElement::eByControlPoint:
            iItem = GetPolygonVertex(iPolygon, iCorner);
            break;
        case FbxLayerElement::eByPolygonVertex:
            iItem = GetPolygonVertexIndex(iPolygon) + iCorner;
            break;
        case FbxLayerElement::eByPolygon:
            iItem = iPolygon;
            break;
        case FbxLayerElement::eAllSame:
            iItem = 0;
            break;
        // These mappings give a corner no item of its own, so callers get the same -1 as for a
        // corner that does not exist.
        case FbxLayerElement::eByEdge:
        case FbxLayerElement::eNone:
            return -1;
    }
    // GetDirectIndex makes the step through the index array where the element has one. The result
    // may still be negative, so callers test it once more.
    return cElement.GetDirectIndex(iItem);
}

// Reads the first normal element only. On false rNormal keeps what the caller had in it.
bool FbxMesh::GetPolygonVertexNormal(int iPolygon, int iCorner, FbxVector4& rNormal) const
{
    const FbxLayerElementNormal* pNormals = GetElementNormal(0);
    const int iDirect = pNormals ? GetCornerDirectIndex(*pNormals, iPolygon, iCorner) : -1;
    if (iDirect < 0)
        return false;
    rNormal = pNormals->GetDirectArray().GetAt(iDirect);
    return true;
}

bool FbxMesh::GetPolygonVertexUV(int iPolygon, int iCorner, const char* pUVSetName, FbxVector2& rUV,
                                 bool& bUnmapped) const
{
    // Set first so that each early return leaves it true: a missing UV set, a bad corner and a
    // corner without a value all look the same, and rUV is not touched.
    bUnmapped = true;
    const FbxLayerElementUV* pUV = GetElementUV(pUVSetName);
    const int iDirect = pUV ? GetCornerDirectIndex(*pUV, iPolygon, iCorner) : -1;
    if (iDirect < 0)
        return false;
    rUV = pUV->GetDirectArray().GetAt(iDirect);
    bUnmapped = false;
    return true;
}

bool FbxMesh::ReadContent(const CFbxRecord& cRecord, CFbxSceneReader& rReader)
{
    std::vector<double> vVertices;
    if (!rReader.ReadArray(cRecord, "Vertices", vVertices, false))
        return false;
    // Control points are numbered with int throughout the mesh, so a count above INT_MAX is
    // refused before the cast below.
    if (vVertices.size() % 3 != 0 || vVertices.size() / 3 > static_cast<std::size_t>(INT_MAX))
    {
        return rReader.Fail(*cRecord.FindChild("Vertices"), "vertex array of " +
                                                                std::to_string(vVertices.size()) +
                                                                " numbers is not x, y, z triples");
    }
    const int nPoints = static_cast<int>(vVertices.size() / 3);
    m_vControlPoints.resize(static_cast<std::size_t>(nPoints));
    // Files store three numbers a point; w is set to 1, the same as InitControlPoints gives.
    for (std::size_t i = 0; i < m_vControlPoints.size(); ++i)
        m_vControlPoints[i] = FbxVector4(vVertices[3 * i], vVertices[3 * i + 1], vVertices[3 * i + 2], 1.0);

    // The corners are read into the mesh's own array and their end marks taken out in place: a copy would
    // hold the largest array of a file twice.
    std::vector<int>& vIndex = m_vPolygonVertices;
    if (!rReader.ReadArray(cRecord, "PolygonVertexIndex", vIndex, false))
        return false;
    // Starts are rebuilt from the end marks: 0, 1, 2, -4, 4, 5, -7 become the corners 0 to 6 with
    // starts 0 and 4.
    m_vPolygonStarts.clear();
    bool bOpen = false;
    for (std::size_t i = 0; i < vIndex.size(); ++i)
    {
        const bool bEnd = vIndex[i] < 0;
        // The last corner of a polygon is stored as -1 - point, so -4 means point 3, and -1 lets
        // even point 0 be marked. Adding 1 before negating keeps the lowest int from overflowing.
        const int iPoint = bEnd ? -(vIndex[i] + 1) : vIndex[i];
        if (iPoint >= nPoints)
        {
            return rReader.Fail(*cRecord.FindChild("PolygonVertexIndex"),
                                "polygon corner " + std::to_string(i) + " names control point " +
                                    std::to_string(iPoint) + " of " + std::to_string(nPoints));
        }
        // A start is noted at the first corner after an end mark, so each polygon found has at
        // least one corner.
        if (!bOpen)
            m_vPolygonStarts.push_back(static_cast<int>(i));
        m_vPolygonVertices[i] = iPoint;
        bOpen = !bEnd;
    }
    // Without this check, a cut-off corner array would pass as a complete last polygon.
    if (bOpen)
    {
        return rReader.Fail(*cRecord.FindChild("PolygonVertexIndex"),
                            "the last polygon has no end mark (a negative index)");
    }
    if (!rReader.ReadArray(cRecord, "Edges", m_vEdges, false))
        return false;
    // An edge is named by the corner it starts at, not by a control point, so the limit is the
    // corner count and the corners must be read before this.
    for (int iEdge : m_vEdges)
    {
        if (iEdge < 0 || iEdge >= GetPolygonVertexCount())
        {
            return rReader.Fail(*cRecord.FindChild("Edges"), "edge starts at corner " +
                                                                 std::to_string(iEdge) + " of " +
                                                                 std::to_string(GetPolygonVertexCount()));
        }
    }

    // Elements by kind and the index the file gives them; layers then pick them by that index.
    std::map<std::pair<int, std::int64_t>, FbxLayerElement*> mapElements;
    // Begins with every element read; those that a layer names are taken out, and the rest are
    // placed at the end.
    std::vector<FbxLayerElement*> vUnplaced;
    for (const CFbxRecord& cChild : cRecord.GetChildren())
    {
        const FbxLayerElement::EType eType = FbxLayerElement::TypeFromRecordName(cChild.GetName());
        if (eType == FbxLayerElement::eUnknown)
            continue;
        // Adopted before it is filled, so the mesh owns the element even when reading it fails.
        FbxLayerElement* pElement = AdoptElement(NewElement(eType));
        if (!ReadElement(cChild, *pElement, rReader))
            return false;
        // Numbers count within a kind: normals 0 and UV 0 may stand side by side, but a second UV
        // 0 would make the layers' references ambiguous.
        const std::int64_t nTyped = cChild.GetValue(0).GetInt64();
        if (!mapElements.emplace(std::make_pair(static_cast<int>(eType), nTyped), pElement).second)
            return rReader.Fail(cChild,
                                "a second " + cChild.GetName() + " with index " + std::to_string(nTyped));
        vUnplaced.push_back(pElement);
    }
    // Layers in the order of their numbers.
    std::vector<const CFbxRecord*> vLayers;
    for (const CFbxRecord& cChild : cRecord.GetChildren())
    {
        if (cChild.GetName() == "Layer")
            vLayers.push_back(&cChild);
    }
    // The numbers decide the order alone: layers 0 and 5 become 0 and 1. The sort is stable, so
    // layers with equal numbers keep their order in the file.
    std::stable_sort(vLayers.begin(), vLayers.end(),
                     [](const CFbxRecord* a, const CFbxRecord* b)
                     { return a->GetValue(0).GetInt64() < b->GetValue(0).GetInt64(); });
    for (const CFbxRecord* pLayerRecord : vLayers)
    {
        FbxLayer* pLayer = GetLayer(CreateLayer());
        for (const CFbxRecord& cEntry : pLayerRecord->GetChildren())
        {
            if (cEntry.GetName() != "LayerElement")
                continue;
            const std::string strType = rReader.ChildText(cEntry, "Type", "");
            const FbxLayerElement::EType eType = FbxLayerElement::TypeFromRecordName(strType);
            if (eType == FbxLayerElement::eUnknown)
                continue;
            const auto nTyped = rReader.ChildInt64(cEntry, "TypedIndex", 0);
            // Some writers list elements they did not write: such entries name nothing.
            auto it = mapElements.find(std::make_pair(static_cast<int>(eType), nTyped));
            if (it == mapElements.end())
                continue;
            pLayer->SetLayerElementOfType(it->second);
            // An element that a second layer names is no longer in the list, and removing it again
            // changes nothing.
            vUnplaced.erase(std::remove(vUnplaced.begin(), vUnplaced.end(), it->second), vUnplaced.end());
        }
    }
    // Elements no layer names go into the first layer without one of their kind.
    for (FbxLayerElement* pElement : vUnplaced)
    {
        // Two UV sets that no layer names, in a mesh without layers, end up in layers 0 and 1, in
        // the order they were read.
        int iLayer = 0;
        while (iLayer < GetLayerCount() && GetLayer(iLayer)->GetLayerElementOfType(pElement->GetType()))
            ++iLayer;
        if (iLayer == GetLayerCount())
            CreateLayer();
        GetLayer(iLayer)->SetLayerElementOfType(pElement);
    }
    return true;
}

// Reads modes, values and indices in that order, since the reference mode decides whether indices
// are read and the values bound them. The mesh must already hold its points, corners and edges,
// which the last check counts.
bool FbxMesh::ReadElement(const CFbxRecord& cRecord, FbxLayerElement& rElement, CFbxSceneReader& rReader)
{
    const std::string strWhat = cRecord.GetName();
    rElement.SetName(rReader.ChildText(cRecord, "Name", "").c_str());
    FbxLayerElement::EMappingMode eMapping = FbxLayerElement::eNone;
    // A record that states no mapping is read as unmapped, which sets no minimum length below.
    const std::string strMapping =
        rReader.ChildText(cRecord, "MappingInformationType", "NoMappingInformation");
    if (!FbxLayerElement::MappingFromName(strMapping, eMapping))
        return rReader.Fail(cRecord, strWhat + " has the unknown mapping \"" + strMapping + "\"");
    rElement.SetMappingMode(eMapping);
    FbxLayerElement::EReferenceMode eReference = FbxLayerElement::eDirect;
    const std::string strReference =
        rReader.ChildText(cRecord, "ReferenceInformationType",
                          rElement.GetType() == FbxLayerElement::eMaterial ? "IndexToDirect" : "Direct");
    if (!FbxLayerElement::ReferenceFromName(strReference, eReference))
        return rReader.Fail(cRecord, strWhat + " has the unknown reference mode \"" + strReference + "\"");
    // Materials consist of indices alone, so whatever valid mode the file states, they are treated
    // as indexed.
    if (rElement.GetType() == FbxLayerElement::eMaterial)
        eReference = FbxLayerElement::eIndexToDirect;
    rElement.SetReferenceMode(eReference);

    const SElementArrays sArrays = ArraysOf(rElement.GetType());
    if (*sArrays.m_pDirect)
    {
        std::vector<double> vDirect;
        if (!rReader.ReadArray(cRecord, sArrays.m_pDirect, vDirect, true))
            return false;
        // Checked before the values are stored, since SetDirectValues would silently drop an
        // incomplete group.
        if (vDirect.size() % static_cast<std::size_t>(sArrays.m_nWidth) != 0)
        {
            return rReader.Fail(*cRecord.FindChild(sArrays.m_pDirect),
                                strWhat + " holds " + std::to_string(vDirect.size()) +
                                    " numbers, not groups of " + std::to_string(sArrays.m_nWidth));
        }
        // Must come before the indices are checked, because GetDirectCount is their upper limit.
        SetDirectValues(rElement, vDirect);
    }
    // Every mode other than direct is read as indexed, which covers the older names for indices
    // that ReferenceFromName may accept.
    const bool bIndexed = eReference != FbxLayerElement::eDirect;
    if (bIndexed && *sArrays.m_pIndex)
    {
        std::vector<int>& vIndices = rElement.GetIndexArray().Values();
        if (!rReader.ReadArray(cRecord, sArrays.m_pIndex, vIndices, true))
            return false;
        // Material indices have no direct array here to be checked against.
        if (rElement.GetType() != FbxLayerElement::eMaterial)
        {
            for (int iIndex : vIndices)
            {
                // -1 marks an item without a value.
                if (iIndex < -1 || iIndex >= rElement.GetDirectCount())
                {
                    return rReader.Fail(*cRecord.FindChild(sArrays.m_pIndex),
                                        strWhat + " index " + std::to_string(iIndex) + " is outside its " +
                                            std::to_string(rElement.GetDirectCount()) + " values");
                }
            }
        }
    }
    int nItems = 0;
    const char* pItems = "";
    // Finds how many items the mapping needs a value for, and the words for the message. An
    // unmapped element leaves the count at 0 and passes with any length.
    switch (eMapping)
    {
        case FbxLayerElement::eByControlPoint:
            nItems = GetControlPointsCount(), pItems = "control points";
            break;
        case FbxLayerElement::eByPolygonVertex:
            nItems = GetPolygonVertexCount(), pItems = "polygon corners";
            break;
        case FbxLayerElement::eByPolygon:
            nItems = GetPolygonCount(), pItems = "polygons";
            break;
        case FbxLayerElement::eByEdge:
            nItems = GetMeshEdgeCount(), pItems = "edges";
            break;
        case FbxLayerElement::eAllSame:
            nItems = 1, pItems = "the whole mesh";
            break;
        case FbxLayerElement::eNone:
            break;
    }
    // For an indexed element the indices must cover the items, not the values: 24 corners need 24
    // indices, though these may share 4 UVs. Surplus entries are accepted.
    const int nValues = bIndexed ? rElement.GetIndexArray().GetCount() : rElement.GetDirectCount();
    if (nValues < nItems)
    {
        return rReader.Fail(cRecord, strWhat + " \"" + rElement.GetName() + "\" has " +
                                         std::to_string(nValues) + " values for " + std::to_string(nItems) +
                                         " " + pItems);
    }
    return true;
}

// Fills the record that ReadContent reads back: points, corners, edges, each element once, then
// the layers that refer to them by kind and number.
void FbxMesh::WriteContent(CFbxRecord& rRecord, CFbxSceneWriter& /*rWriter*/) const
{
    rRecord.AddChild("GeometryVersion").AddValue(CFbxValue::Int32(124));
    // The large arrays are viewed in place (the tree is written out while the mesh lives).
    static constexpr std::uint16_t c_auiXyz[3] = {0, 4, 8};
    // When the caller supplied floats, they are written in place of the control points, three
    // packed floats to a point.
    rRecord.AddChild("Vertices")
        .AddValue(m_pPointFloats ? CFbxValue::FloatFieldsView(m_pPointFloats, m_nPointFloats,
                                                              3 * sizeof(float), c_auiXyz, 3)
                                 : ViewNumbers(m_vControlPoints, 3));
    // Each polygon's last corner is stored as -1 - its control point, marked as the file is written.
    rRecord.AddChild("PolygonVertexIndex")
        .AddValue(m_pStoredCorners ? CFbxValue::Int32SourceView(*m_pStoredCorners)
                                   : CFbxValue::PolygonIndexView(
                                         reinterpret_cast<const std::int32_t*>(m_vPolygonVertices.data()),
                                         m_vPolygonVertices.size(),
                                         reinterpret_cast<const std::int32_t*>(m_vPolygonStarts.data()),
                                         m_vPolygonStarts.size()));
    // Edges are optional, so a mesh without them gets no record rather than an empty one.
    if (!m_vEdges.empty())
        rRecord.AddChild("Edges").AddValue(ViewIndices(m_vEdges));

    // Each element once, numbered within its kind in the order the layers meet them.
    std::map<const FbxLayerElement*, int> mapTyped;
    int anCounts[FbxLayerElement::eTypeCount] = {};
    for (int l = 0; l < GetLayerCount(); ++l)
    {
        for (int t = FbxLayerElement::eNormal; t < FbxLayerElement::eTypeCount; ++t)
        {
            const FbxLayerElement* pElement =
                GetLayer(l)->GetLayerElementOfType(static_cast<FbxLayerElement::EType>(t));
            // An element that an earlier layer already wrote is skipped; its number stays in the
            // map for the layer records below.
            if (!pElement || mapTyped.count(pElement))
                continue;
            // Each kind counts from 0, so two UV sets get 0 and 1 while the first normals get 0 as
            // well.
            const int iTyped = anCounts[t]++;
            mapTyped[pElement] = iTyped;
            CFbxRecord& rElement = rRecord.AddChild(FbxLayerElement::RecordName(pElement->GetType()));
            rElement.AddValue(CFbxValue::Int32(iTyped));
            rElement.AddChild("Version").AddValue(CFbxValue::Int32(101));
            rElement.AddChild("Name").AddValue(CFbxValue::String(pElement->GetName()));
            rElement.AddChild("MappingInformationType")
                .AddValue(CFbxValue::String(FbxLayerElement::MappingName(pElement->GetMappingMode())));
            // The stated mode follows the rule that ReadElement applies: a material is indexed
            // whatever mode it carries in memory.
            const FbxLayerElement::EReferenceMode eReference =
                pElement->GetType() == FbxLayerElement::eMaterial ? FbxLayerElement::eIndexToDirect
                                                                  : pElement->GetReferenceMode();
            rElement.AddChild("ReferenceInformationType")
                .AddValue(CFbxValue::String(FbxLayerElement::ReferenceName(eReference)));
            const SElementArrays sArrays = ArraysOf(pElement->GetType());
            if (*sArrays.m_pDirect)
                rElement.AddChild(sArrays.m_pDirect).AddValue(GetDirectValues(*pElement));
            // Uses the same condition as the stated mode, so that a record declared as indexed
            // also gets its index array, and a direct one does not get stray indices.
            if (*sArrays.m_pIndex && (pElement->GetReferenceMode() != FbxLayerElement::eDirect ||
                                      pElement->GetType() == FbxLayerElement::eMaterial))
            {
                // An index source, when set, is written instead of the element's own index array.
                const CFbxInt32Source* pIndices = pElement->GetIndexSource();
                rElement.AddChild(sArrays.m_pIndex)
                    .AddValue(pIndices ? CFbxValue::Int32SourceView(*pIndices)
                                       : ViewIndices(pElement->GetIndexArray().Values()));
            }
        }
    }
    // Needs a second pass over the layers, since the numbers are complete only after the first.
    for (int l = 0; l < GetLayerCount(); ++l)
    {
        CFbxRecord& rLayer = rRecord.AddChild("Layer");
        rLayer.AddValue(CFbxValue::Int32(l));
        rLayer.AddChild("Version").AddValue(CFbxValue::Int32(100));
        for (int t = FbxLayerElement::eNormal; t < FbxLayerElement::eTypeCount; ++t)
        {
            const FbxLayerElement* pElement =
                GetLayer(l)->GetLayerElementOfType(static_cast<FbxLayerElement::EType>(t));
            if (!pElement)
                continue;
            CFbxRecord& rEntry = rLayer.AddChild("LayerElement");
            rEntry.AddChild("Type").AddValue(
                CFbxValue::String(FbxLayerElement::RecordName(pElement->GetType())));
            // The first pass visited the same layers and kinds, so the element is in the map and
            // the lookup adds nothing.
            rEntry.AddChild("TypedIndex").AddValue(CFbxValue::Int32(mapTyped[pElement]));
        }
    }
}

FbxShape::FbxShape(FbxManager& rManager, const char* pName) : FbxCreatable(rManager, pName) {}

// Follows the links from shape to channel, to blend shape, to geometry, and returns the first
// geometry reached. A channel or deformer not yet attached is passed over; null means that the
// shape is tied to none.
FbxGeometry* FbxShape::GetBaseGeometry() const
{
    for (int c = 0; c < GetDstObjectCount<FbxBlendShapeChannel>(); ++c)
    {
        FbxBlendShape* pBlend = GetDstObject<FbxBlendShapeChannel>(c)->GetBlendShapeDeformer();
        if (FbxGeometry* pGeometry = pBlend ? pBlend->GetGeometry() : nullptr)
            return pGeometry;
    }
    return nullptr;
}

// A shape's record lists only the points it moves, with an offset for each. The base may not be
// known yet, so both lists are kept until ApplyFileOffsets.
bool FbxShape::ReadContent(const CFbxRecord& cRecord, CFbxSceneReader& rReader)
{
    if (!rReader.ReadArray(cRecord, "Indexes", m_vFileIndexes, true) ||
        !rReader.ReadArray(cRecord, "Vertices", m_vFileOffsets, true))
        return false;
    // Every index needs its x, y and z, so two indexes need six numbers. ApplyFileOffsets relies
    // on this when it steps through the offsets.
    if (m_vFileOffsets.size() != m_vFileIndexes.size() * 3)
    {
        return rReader.Fail(cRecord, "shape has " + std::to_string(m_vFileIndexes.size()) + " indexes but " +
                                         std::to_string(m_vFileOffsets.size()) + " offset numbers");
    }
    m_bFileOffsetsPending = true;
    return true;
}

bool FbxShape::ApplyFileOffsets(const FbxGeometryBase& cBase, std::string& strError)
{
    // A second call does nothing, so offsets cannot be added twice. A shape that was not read from
    // a file keeps its points.
    if (!m_bFileOffsetsPending)
        return true;
    const int nPoints = cBase.GetControlPointsCount();
    // All indexes are checked before any point changes, so on failure the shape is as it was and
    // the offsets are still pending.
    for (int iIndex : m_vFileIndexes)
    {
        if (iIndex < 0 || iIndex >= nPoints)
        {
            strError =
                "shape moves control point " + std::to_string(iIndex) + " of " + std::to_string(nPoints);
            return false;
        }
    }
    // Starts as a full copy of the base, so points the file does not list stay where the base has
    // them.
    m_vControlPoints.assign(cBase.GetControlPoints(), cBase.GetControlPoints() + nPoints);
    for (std::size_t i = 0; i < m_vFileIndexes.size(); ++i)
    {
        FbxVector4& v = m_vControlPoints[static_cast<std::size_t>(m_vFileIndexes[i])];
        // A base point (1, 2, 3) with the offset (0, 0.5, 0) becomes (1, 2.5, 3); w is left alone.
        // A point listed twice gets the sum of both offsets.
        for (std::size_t k = 0; k < 3; ++k)
            v[static_cast<int>(k)] += m_vFileOffsets[3 * i + k];
    }
    m_vFileOffsets.clear();
    m_bFileOffsetsPending = false;
    return true;
}

// Does the reverse of ApplyFileOffsets: compares each point with the base and stores the
// difference for those that moved.
void FbxShape::WriteContent(CFbxRecord& rRecord, CFbxSceneWriter& /*rWriter*/) const
{
    rRecord.AddChild("Version").AddValue(CFbxValue::Int32(100));
    const FbxGeometry* pBase = GetBaseGeometry();
    // Points can be paired with the base only if there are equally many. Otherwise the base counts
    // as the origin, and every point is written with its full position.
    const bool bRelative = pBase && pBase->GetControlPointsCount() == GetControlPointsCount();
    std::vector<std::int32_t> vIndexes;
    std::vector<double> vOffsets;
    for (int i = 0; i < GetControlPointsCount(); ++i)
    {
        const FbxVector4 v = GetControlPointAt(i);
        const FbxVector4 vBase = bRelative ? pBase->GetControlPointAt(i) : FbxVector4(0, 0, 0);
        // The comparison is exact, so even the smallest move is stored. Without a usable base no
        // point is left out, not even one at the origin.
        if (bRelative && v[0] == vBase[0] && v[1] == vBase[1] && v[2] == vBase[2])
            continue;
        vIndexes.push_back(i);
        vOffsets.insert(vOffsets.end(), {v[0] - vBase[0], v[1] - vBase[1], v[2] - vBase[2]});
    }
    // Taken before the offsets are moved away below, as their size cannot be relied on afterwards.
    // The normals get as many numbers as the offsets, all zero.
    const std::size_t nNormals = vOffsets.size();
    rRecord.AddChild("Indexes").AddValue(CFbxValue::Int32Array(std::move(vIndexes)));
    rRecord.AddChild("Vertices").AddValue(CFbxValue::DoubleArray(std::move(vOffsets)));
    rRecord.AddChild("Normals").AddValue(CFbxValue::DoubleArray(std::vector<double>(nNormals, 0.0)));
}
} // namespace fbxsdk
