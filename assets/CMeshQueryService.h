#pragma once
// CMeshQueryService: how a mesh level reaches the skins and ray casters of the layers above the asset
// library. The scene layer installs one implementation once at start-up (tests install theirs for a
// scope); without one, levels are not prepared and their queries find nothing.
//
// Threading: the installed service is read from any thread; it is installed before computations start.

#include "assets/SMeshInfo.h"

#include <vector>

// What a mesh collection takes of one skin: its triangles and its vertices (position, with the vertex's
// level-of-detail offset when asked, normal, binormal, tangent and texture coordinates), and the offset
// its positions are relative to ((0, 0, 0) when they are not).
struct SCollectionSkin
{
    std::vector<SMeshAssetVertex> m_vVertices;
    std::vector<int> m_vTriangles;
    OrlVec3 m_vecOffset{0.0f, 0.0f, 0.0f};
};

class CMeshQueryService
{
public:
    virtual ~CMeshQueryService() = default;
    // Fills sOut from the skin; false (sOut untouched) when the service cannot read skins.
    virtual bool ReadSkinForCollection(const CSkin* /*pSkin*/, bool /*bLodPositions*/,
                                       SCollectionSkin& /*sOut*/) const
    {
        return false;
    }

    // A skin copy of the level in file units (positions times m_fOrigScale), triangles only.
    virtual CSkin* MakeSkinCopy(const SMeshInfo::SLod& sLod) = 0;
    // A new ray caster, started on the skin copy.
    virtual CRayCast* StartRayCast(CSkin* pSkin) = 0;
    // Ends and deletes the ray caster, deletes the skin copy; either may be null.
    virtual void Release(CSkin* pSkin, CRayCast* pRayCast) = 0;
    // Casts from the origin along the direction without distance limit; on a hit fills the interpolated
    // vertex and extra record.
    virtual bool CastRay(const CRayCast* pRayCast, const OrlRay& cRay, CSkinVertex& cVertex,
                         CSkinVertexExtra& cExtra) const = 0;
    // The index position of the skin copy's triangle nearest to the point (-1 for none), its nearest
    // point and distance; without bBothSides only triangles facing the point count.
    virtual int FindClosestTriangle(const CSkin* pSkin, const CRayCast* pRayCast, const OrlVec3& vecPoint,
                                    OrlVec3& vecClosest, float& fDistance, bool bBothSides) const = 0;
};

// Installs the service (null removes it); the caller keeps it alive while installed.
void InstallMeshQueryService(CMeshQueryService* pService);
// The installed service, or null.
CMeshQueryService* MeshQueryService();
