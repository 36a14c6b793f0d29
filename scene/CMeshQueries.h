#pragma once
// The scene's mesh-query service: the skin copies and ray casters of prepared mesh levels (the asset
// library reaches them only through CMeshQueryService). InstallMeshQueries installs the one instance;
// it is called when a model is made, and calling it again changes nothing.

#include "assets/CMeshQueryService.h"

class CMeshQueries : public CMeshQueryService
{
public:
    CSkin* MakeSkinCopy(const SMeshInfo::SLod& sLod) override;
    CRayCast* StartRayCast(CSkin* pSkin) override;
    void Release(CSkin* pSkin, CRayCast* pRayCast) override;
    bool CastRay(const CRayCast* pRayCast, const OrlRay& cRay, CSkinVertex& cVertex,
                 CSkinVertexExtra& cExtra) const override;
    int FindClosestTriangle(const CSkin* pSkin, const CRayCast* pRayCast, const OrlVec3& vecPoint,
                            OrlVec3& vecClosest, float& fDistance, bool bBothSides) const override;
    // The skin's triangles and vertices in use; with bLodPositions each vertex's level-of-detail
    // position stands for its position.
    bool ReadSkinForCollection(const CSkin* pSkin, bool bLodPositions, SCollectionSkin& sOut) const override;
};

void InstallMeshQueries();
