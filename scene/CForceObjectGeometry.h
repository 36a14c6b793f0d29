#pragma once
// The Embree state of a Geometry force, shared by the force's scene, source and behaviour sources only.
//
// The scenes keep copies of the triangles they hold (positions, indices and the three surface vectors of
// every vertex), never the skins' or mesh levels' own arrays: a skin recomputed or reallocated after its
// generator delivered it cannot leave a scene reading freed memory, and the closest-point and surface
// queries read the same numbers that Embree built from. Triangles whose corners lie outside their vertex
// list become degenerate.

#include "scene/CForceObject.h"

#include <embree3/rtcore.h>

#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

// The triangles of one scene geometry, as copied.
struct SForceTriangles
{
    // Three floats a vertex and one more: Embree reads 16 bytes at a time.
    std::vector<float> m_vPositions;
    std::vector<unsigned int> m_vIndices;
    // Normal, binormal and tangent of every vertex, three floats each, one spare float at the end.
    std::vector<float> m_avAttributes[3];

    unsigned int VertexCount() const { return static_cast<unsigned int>(m_vPositions.size() / 3); }
    unsigned int TriangleCount() const { return static_cast<unsigned int>(m_vIndices.size() / 3); }
    OrlVec3 Position(unsigned int uiVertex) const
    {
        return OrlVec3(m_vPositions[3 * uiVertex], m_vPositions[3 * uiVertex + 1],
                       m_vPositions[3 * uiVertex + 2]);
    }
    // Slot 0, 1 or 2 interpolated with the corner weights (1 - u - v, u, v); false outside the triangles.
    bool Interpolate(unsigned int uiSlot, unsigned int uiTriangle, float fU, float fV, OrlVec3& vecOut) const;
    // A triangle geometry over the copies (committed), or null when Embree gives none.
    RTCGeometry MakeGeometry(RTCDevice hDevice) const;
};

// The triangles of a mesh source with few of them, measured one by one for a closest-point query instead
// of through the scene, whose cost per query outweighs a few triangle tests. Every triangle is measured
// with the numbers and the code of the scene's query (ClosestPointFunc): the corners in mesh space under
// a similarity (in world space otherwise), and the instance's matrices and scale as Embree hands them to
// that query, taken from unbounded queries of the scene from all around the mesh after it was committed.
// The triangles are kept in the order in which those queries met them. Filled only when every one of them
// met every triangle once, in the same order, through the one instance; empty (not ready) otherwise.
struct SFewTriangles
{
    static constexpr unsigned int c_uiMaxTriangles = 64;

    struct STriangle
    {
        OrlVec3 m_vecA, m_vecB, m_vecC;
        // b - a and c - a, and the corners' smallest and largest coordinates.
        OrlVec3 m_vecAB, m_vecAC;
        OrlVec3 m_vecLow, m_vecHigh;
    };

    bool m_bReady = false;
    // The scale from world to mesh space under a similarity; 0 when the triangles are in world space.
    float m_fScale = 0.0f;
    float m_afWorldToMesh[16] = {};
    float m_afMeshToWorld[16] = {};
    // The largest magnitude of a corner coordinate (in the space of the triangles).
    float m_fExtent = 0.0f;
    std::vector<STriangle> m_vTriangles;
};

// One skin geometry of the force scene: the node whose skin it is, its generator, the skin, the geometry
// (one reference held) and the copied triangles.
struct SMaNode
{
    CNode* m_pNode = nullptr;
    CGenerator* m_pGenerator = nullptr;
    CSkin* m_pSkin = nullptr;
    RTCGeometry m_pGeometry = nullptr;
    SForceTriangles m_cTriangles;
};

struct CForceObject::SGeometry
{
    ~SGeometry();

    // The application's device (retained) or one of the force's own.
    RTCDevice m_hDevice = nullptr;
    RTCScene m_pForceScene = nullptr;
    RTCScene m_pMeshScene = nullptr;
    RTCGeometry m_pMeshInstance = nullptr;
    const SMeshInfo* m_pMeshInfo = nullptr;
    int m_nMeshGeomID = -1;
    // The mesh level's triangles in mesh space.
    SForceTriangles m_cMesh;
    OrlMatrix4 m_matTransformForSuper;
    // Turns the mesh's binormals and tangents into world space (the rotation with its stored elements
    // scaled by the scale component of their row), and its normals (the inverse transpose of the
    // instance's 3 x 3 part, so that normals stay perpendicular to a stretched surface).
    OrlMatrix3 m_matFaceNormalTransform;
    OrlMatrix3 m_matNormalTransform;
    CForceObject::SInstanceUserData m_cInstanceUserData;
    bool m_bAllSourcesComputed = false;
    // Read by the workers in place of the properties: a Geometry force built from generators, as the last
    // fetch found it.
    bool m_bGeneratorSource = false;
    std::set<CGenerator*> m_setSourceGenerators;
    std::set<CGenerator*> m_setComputedGenerators;
    std::map<unsigned int, SMaNode> m_mapSkinGeometries;
    // The mesh of RayIntersects, with the force's transform, its inverse and their 3 x 3 parts.
    const SMeshInfo* m_pCollisionMesh = nullptr;
    OrlMatrix4 m_matTransform;
    OrlMatrix4 m_matInverse;
    OrlMatrix3 m_matRotation;
    OrlMatrix3 m_matInverseRotation;
    // The force's transform can be inverted (no zero or non-finite scale).
    bool m_bTransformValid = true;
    bool m_bToldTransform = false;
    // The display name of "Geometry:Select generators".
    std::string m_strSelectLabel = "Geometry:Select generators";
    // The combined obstruction scene of this force alone, exactly as a record obstructed by this force
    // alone builds it (SObstruct::BuildSuperScene), made once whenever the force's scenes change (between
    // the parallel phases) so that the spines share it instead of each committing a scene of its own. Its
    // instance's user data lives in the block, which every record holding the scene holds too.
    RTCScene m_hSoloSuperScene = nullptr;
    std::shared_ptr<std::vector<CForceObject::SInstanceUserData>> m_pSoloEntryBlock;
    // The mesh source's triangles for the direct closest-point query (ready after the force scene of a
    // mesh of few triangles was committed).
    SFewTriangles m_cFew;

    RTCDevice Device();
};

// A scene of build quality high with the flags dynamic and robust, or null.
RTCScene NewForceScene(RTCDevice hDevice);
// Forgets the force's shared one-force combined scene (the records that hold it keep it alive), and
// builds it anew from the force's current scenes.
void ReleaseSoloSuperScene(CForceObject::SGeometry& g);
void RebuildSoloSuperScene(CForceObject* pForce, CForceObject::SGeometry& g);
