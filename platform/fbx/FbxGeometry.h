#pragma once
// Geometry attributes: the layers and layer elements every geometry owns (FbxLayerContainer), its
// control points (FbxGeometryBase), its deformers and blend shapes (FbxGeometry), and the polygon
// mesh (FbxMesh, a "Geometry" record of type "Mesh"). A blend-shape target (FbxShape) holds a full
// copy of its mesh's control points with the target's offsets applied; files store only the offsets
// of the points that move.

#include "platform/fbx/FbxCreatable.h"
#include "platform/fbx/FbxDeformer.h"
#include "platform/fbx/FbxLayer.h"
#include "platform/fbx/FbxNodeAttribute.h"

#include <memory>
#include <vector>

namespace fbxsdk
{
class FbxAnimCurve;
class FbxAnimLayer;

class FbxLayerContainer : public FbxNodeAttribute
{
public:
    using FbxNodeAttribute::FbxNodeAttribute;

    int GetLayerCount() const { return static_cast<int>(m_vLayers.size()); }
    FbxLayer* GetLayer(int i) const;
    // Appends a layer and returns its index.
    int CreateLayer();
    // Takes ownership of an element made for this container; the element is not in a layer yet.
    template <class T>
    T* AdoptElement(std::unique_ptr<T> pElement)
    {
        T* pRaw = pElement.get();
        m_vElements.push_back(std::move(pElement));
        return pRaw;
    }

    // Elements of a kind across the layers, in layer order.
    int GetElementCount(FbxLayerElement::EType eType) const;
    FbxLayerElement* GetElement(FbxLayerElement::EType eType, int i) const;

private:
    std::vector<std::unique_ptr<FbxLayer>> m_vLayers;
    std::vector<std::unique_ptr<FbxLayerElement>> m_vElements;
};

class FbxGeometryBase : public FbxLayerContainer
{
public:
    using FbxLayerContainer::FbxLayerContainer;

    // Sets the number of control points; new points are (0, 0, 0, 1).
    void InitControlPoints(int nCount);
    int GetControlPointsCount() const { return static_cast<int>(m_vControlPoints.size()); }
    FbxVector4* GetControlPoints() { return m_vControlPoints.data(); }
    const FbxVector4* GetControlPoints() const { return m_vControlPoints.data(); }
    // The point at i, or (0, 0, 0, 1) outside the points.
    FbxVector4 GetControlPointAt(int i) const;
    void SetControlPointAt(const FbxVector4& v, int i);

    int GetElementNormalCount() const { return GetElementCount(FbxLayerElement::eNormal); }
    FbxLayerElementNormal* GetElementNormal(int i = 0) const;
    int GetElementBinormalCount() const { return GetElementCount(FbxLayerElement::eBiNormal); }
    FbxLayerElementBinormal* GetElementBinormal(int i = 0) const;
    int GetElementTangentCount() const { return GetElementCount(FbxLayerElement::eTangent); }
    FbxLayerElementTangent* GetElementTangent(int i = 0) const;
    int GetElementUVCount() const { return GetElementCount(FbxLayerElement::eUV); }
    FbxLayerElementUV* GetElementUV(int i = 0) const;
    // The UV set of that name; the first for a null or empty name.
    FbxLayerElementUV* GetElementUV(const char* pName) const;
    int GetElementVertexColorCount() const { return GetElementCount(FbxLayerElement::eVertexColor); }
    FbxLayerElementVertexColor* GetElementVertexColor(int i = 0) const;
    int GetElementMaterialCount() const { return GetElementCount(FbxLayerElement::eMaterial); }
    FbxLayerElementMaterial* GetElementMaterial(int i = 0) const;
    int GetElementSmoothingCount() const { return GetElementCount(FbxLayerElement::eSmoothing); }
    FbxLayerElementSmoothing* GetElementSmoothing(int i = 0) const;
    // The names of the UV sets, in layer order.
    void GetUVSetNames(FbxStringList& rNames) const;

    // Makes an element and puts it into the first layer without one of its kind (a new layer when
    // every layer has one).
    FbxLayerElementNormal* CreateElementNormal();
    FbxLayerElementUV* CreateElementUV(const char* pName);
    FbxLayerElementVertexColor* CreateElementVertexColor();
    FbxLayerElementMaterial* CreateElementMaterial();
    FbxLayerElementSmoothing* CreateElementSmoothing();

protected:
    template <class T>
    T* CreateElementInLayer(FbxLayerElement::EType eType);

    std::vector<FbxVector4> m_vControlPoints;
};

class FbxGeometry : public FbxGeometryBase
{
public:
    using FbxGeometryBase::FbxGeometryBase;

    // Deformers connected to the geometry (skins, blend shapes, vertex caches), in connection order;
    // with a type, only deformers of that type count.
    int GetDeformerCount() const;
    int GetDeformerCount(FbxDeformer::EDeformerType eType) const;
    FbxDeformer* GetDeformer(int i) const;
    FbxDeformer* GetDeformer(int i, FbxDeformer::EDeformerType eType) const;
    // Connects the deformer and returns its index among the geometry's deformers; -1 for null.
    int AddDeformer(FbxDeformer* pDeformer);

    // Target shapes over every blend shape and channel.
    int GetShapeCount() const;
    // The curve of a blend-shape channel's weight ("DeformPercent") on the layer; null when the
    // channel or the curve is missing, or the layer is null (bCreate makes the curve).
    FbxAnimCurve* GetShapeChannel(int iBlendShape, int iChannel, FbxAnimLayer* pLayer, bool bCreate = false);
};

class FbxMesh : public FbxCreatable<FbxMesh, FbxGeometry>
{
public:
    FbxMesh(FbxManager& rManager, const char* pName);

    EType GetAttributeType() const override { return eMesh; }
    const char* GetRecordName() const override { return "Geometry"; }
    const char* GetRecordClass() const override { return "Geometry"; }
    std::string GetRecordType() const override { return "Mesh"; }
    const char* GetTemplateName() const override { return "FbxMesh"; }
    bool ReadContent(const CFbxRecord& cRecord, CFbxSceneReader& rReader) override;
    void WriteContent(CFbxRecord& rRecord, CFbxSceneWriter& rWriter) const override;

    int GetPolygonCount() const { return static_cast<int>(m_vPolygonStarts.size()); }
    // Corners of a polygon; -1 for a polygon index outside the mesh.
    int GetPolygonSize(int iPolygon) const;
    // The control point of a corner; -1 outside the mesh.
    int GetPolygonVertex(int iPolygon, int iCorner) const;
    // The index of a polygon's first corner among all corners; -1 outside the mesh.
    int GetPolygonVertexIndex(int iPolygon) const;
    int GetPolygonVertexCount() const { return static_cast<int>(m_vPolygonVertices.size()); }
    // The control point of every corner, polygon after polygon.
    const int* GetPolygonVertices() const { return m_vPolygonVertices.data(); }

    // Builds polygons: BeginPolygon starts one (with a material index stored in the first layer's
    // material element when that maps by polygon), AddPolygon adds a corner (with an index stored in
    // the first layer's UV element when that is indexed by corner), EndPolygon closes it.
    void BeginPolygon(int iMaterial = -1, int iTexture = -1, int iGroup = -1, bool bLegacy = true);
    void AddPolygon(int iControlPoint, int iTextureUV = -1);
    void EndPolygon();
    // Replaces the polygons at once: corners' control points and each polygon's corner count.
    // False (nothing changed) when a count is below 1 or they do not add up.
    bool SetPolygons(std::vector<int> vPolygonVertices, const std::vector<int>& vSizes);
    // The same from each polygon's first corner instead of its count, both arrays taken over: the
    // starts rise from 0 by at least 1 and stay below the corner count. False (nothing changed)
    // otherwise.
    bool SetPolygonsFromStarts(std::vector<int> vPolygonVertices, std::vector<int> vStarts);

    // The points a written mesh stores, read in place from nPoints triples of floats held elsewhere
    // instead of the control points, which are emptied: the floats must live unchanged until the
    // scene is written, and neither the scene's conversions nor GetControlPoint* see them. Null drops
    // the view.
    void ViewControlPointFloats(const float* pPoints, std::size_t nPoints);
    bool HasControlPointFloats() const { return m_pPointFloats != nullptr; }

    // The corners a written mesh stores ("PolygonVertexIndex": each polygon's last corner as -1 - its
    // control point), made by pCorners as the scene is written instead of taken from the polygons,
    // which are emptied: the source must live unchanged until the scene is written, and the mesh
    // itself then counts no polygons (its builders, readers and the scene's conversions do not see the
    // source). Null drops the source.
    void ViewStoredCorners(const CFbxInt32Source* pCorners);
    bool HasStoredCornerSource() const { return m_pStoredCorners != nullptr; }

    // Values of a corner from the first normal element or the named UV set (the first for a null
    // name); false when there is no such element or it holds no value for the corner.
    bool GetPolygonVertexNormal(int iPolygon, int iCorner, FbxVector4& rNormal) const;
    bool GetPolygonVertexUV(int iPolygon, int iCorner, const char* pUVSetName, FbxVector2& rUV,
                            bool& bUnmapped) const;
    // The position of a corner's value in an element's direct array (see
    // FbxLayerElement::GetDirectIndex); -1 when it has none.
    int GetCornerDirectIndex(const FbxLayerElement& cElement, int iPolygon, int iCorner) const;

    // The edges of the file ("Edges": each the corner where the edge starts), kept as read.
    int GetMeshEdgeCount() const { return static_cast<int>(m_vEdges.size()); }
    const std::vector<int>& GetEdges() const { return m_vEdges; }
    void SetEdges(std::vector<int> vEdges) { m_vEdges = std::move(vEdges); }

private:
    bool ReadElement(const CFbxRecord& cRecord, FbxLayerElement& rElement, CFbxSceneReader& rReader);

    std::vector<int> m_vPolygonVertices;
    std::vector<int> m_vPolygonStarts;
    const float* m_pPointFloats = nullptr;
    std::size_t m_nPointFloats = 0;
    const CFbxInt32Source* m_pStoredCorners = nullptr;
    std::vector<int> m_vEdges;
    bool m_bPolygonOpen = false;
};

// A blend-shape target: the full control points of its mesh with the target's offsets.
class FbxShape : public FbxCreatable<FbxShape, FbxGeometryBase>
{
public:
    FbxShape(FbxManager& rManager, const char* pName);

    EType GetAttributeType() const override { return eShape; }
    const char* GetRecordName() const override { return "Geometry"; }
    const char* GetRecordClass() const override { return "Geometry"; }
    std::string GetRecordType() const override { return "Shape"; }
    const char* GetTemplateName() const override { return "FbxShape"; }
    bool ReadContent(const CFbxRecord& cRecord, CFbxSceneReader& rReader) override;
    void WriteContent(CFbxRecord& rRecord, CFbxSceneWriter& rWriter) const override;

    // The mesh the target belongs to (through its channel and blend shape), or null.
    FbxGeometry* GetBaseGeometry() const;

    // The offsets as the file stores them: indexes of the moved points and their offsets. The
    // reader turns them into full control points once the base mesh is known
    // (ApplyFileOffsets); the writer stores the points that differ from the base mesh.
    const std::vector<int>& GetFileIndexes() const { return m_vFileIndexes; }
    bool ApplyFileOffsets(const FbxGeometryBase& cBase, std::string& strError);

private:
    std::vector<int> m_vFileIndexes;
    std::vector<double> m_vFileOffsets;
    bool m_bFileOffsetsPending = false;
};
} // namespace fbxsdk
