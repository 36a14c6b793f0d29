#pragma once
// CRayCast: ray and closest-point queries against one skin, through an Embree 3 scene built from the
// skin's triangles. A query session starts on a skin (Start), may be refreshed when the skin changes
// (Update) and ends with End; the started mark tells whether a session is open. Nodes own one by value;
// prepared mesh levels own one through the mesh-query service.
//
// The Embree scene is built on the first query after Start or Update and kept until End; starting again on
// the same skin keeps it (and once built takes no lock, so that many siblings may start a shared caster at
// once). The first thread that needs the scene builds it; the caster's own lock hands the build out, and
// the others that need the scene meanwhile wait for the build's end together, not for the lock one after
// another. The last scene given up is kept as well: a skin that holds the very same triangles when the
// caster starts again takes it back without a new build. Once built, queries may run on many threads at
// once; Update, End and a Start on another skin must not run while queries do.

#include "framework/OrlPrimitives.h"
#include "framework/OrlVector.h"

#include <memory>

class CSkin;
class CSkinVertex;
class CSkinVertexExtra;

class CRayCast
{
public:
    // The hit record of a ray query: distance along the ray, the triangle's number in the skin's index
    // list (index position / 3) and the barycentric weights of its second and third corner.
    struct SHit
    {
        float m_fDistance = 0.0f;
        int m_nTriangle = -1;
        float m_fU = 0.0f;
        float m_fV = 0.0f;
    };

    CRayCast();
    ~CRayCast();
    // A copy is a new, ended object: a session belongs to the object that opened it.
    CRayCast(const CRayCast&);
    CRayCast& operator=(const CRayCast&);

    // Prepares queries on the skin (which may be null: nothing to hit) and marks the object started. A
    // session already open on the same skin keeps its scene.
    void Start(CSkin* pSkin);
    // Refreshes the prepared data from the skin.
    void Update(CSkin* pSkin);
    // Ends the queries, releases the scene and clears the started mark.
    void End();
    bool IsStarted() const { return m_bStarted; }
    // The skin of the open session; null when none is open.
    CSkin* GetSkin() const { return m_pSkin; }

    // The nearest hit along the ray between 0 and fMaxDistance; false without a session or a hit.
    bool Cast(const OrlVec3& vecOrigin, const OrlVec3& vecDirection, float fMaxDistance, SHit& sHit) const;
    // Cast, then the skin vertex and extra record interpolated at the hit: position, LOD position,
    // normal (unit), binormal, tangent, texture coordinates, the interpolated pair and the extra texture
    // coordinates; every other value from the corner of largest weight.
    bool CastForWeld(const OrlVec3& vecOrigin, const OrlVec3& vecDirection, float fMaxDistance,
                     CSkinVertex& cVertex, CSkinVertexExtra& cExtra) const;
    // The triangle nearest to the point (its number, -1 without a session or triangles), the nearest
    // point on it and the distance.
    int ClosestPoint(const OrlVec3& vecPoint, OrlVec3& vecClosest, float& fDistance) const;

private:
    struct SScene;
    // The built scene, or null; made on demand by Scene() (or taken back from the kept one when the skin
    // holds the same triangles).
    const SScene* Scene() const;
    // A scene of the skin's triangles: the kept one when it holds the very same triangles, else a new
    // build; null when Embree gives no device or buffers.
    static std::unique_ptr<SScene> Build(const CSkin& cSkin, std::unique_ptr<SScene> pKept);
    // Gives up the built scene, keeping it for a skin of the same triangles; called under the lock.
    void Retire();
    // The nearest hit in a built scene.
    static bool Intersect(const SScene& sScene, const OrlVec3& vecOrigin, const OrlVec3& vecDirection,
                          float fMaxDistance, SHit& sHit);

    CSkin* m_pSkin = nullptr;
    bool m_bStarted = false;
    mutable std::unique_ptr<SScene> m_pScene;
    struct SLock;
    std::unique_ptr<SLock> m_pLock;
};
