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
//
// Every hit is the same on every machine, in every packet and alone: Embree finds the triangle, and its
// distance, weights and normal are reckoned again from the triangle's corners in double precision (Embree
// divides by the processor's reciprocal estimate, whose last bits differ between makers and instruction
// sets). A hit within 2^-10 of an edge of its triangle, or at a grazing angle, is settled among the
// triangles near its point, each met in double precision: the nearest wins, the lower triangle number of
// equals (Embree's choice follows the order of its tests and its rounding).

#include "framework/OrlPrimitives.h"
#include "framework/OrlVector.h"

#include <atomic>
#include <cstddef>
#include <limits>
#include <memory>
#include <vector>

struct RTCRayHit8;
struct RTCRayHit16;

class CSkin;
class CSkinVertex;
class CSkinVertexExtra;

class CRayCast
{
public:
    // The hit record of a ray query: distance along the ray (in multiples of the direction's length),
    // the triangle's number in the skin's index list (index position / 3) and the barycentric weights of
    // its second and third corner; the hit point (origin + distance x direction), the triangle's geometric
    // normal (p1 - p0) x (p2 - p0) of its corners p0, p1 and p2, as Embree orients it (not normalised: its
    // length is twice the triangle's area) and the position of the triangle's first index (3 x its
    // number).
    struct SHit
    {
        float m_fDistance = 0.0f;
        int m_nTriangle = -1;
        float m_fU = 0.0f;
        float m_fV = 0.0f;
        OrlVec3 m_vecPoint{0.0f, 0.0f, 0.0f};
        OrlVec3 m_vecNormal{0.0f, 0.0f, 0.0f};
        int m_nIndex = -1;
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
    bool IsStarted() const { return m_bStarted.load(std::memory_order_acquire); }
    // The skin of the open session; null when none is open.
    CSkin* GetSkin() const { return m_pSkin; }

    // The nearest hit along the ray between 0 and fMaxDistance (in multiples of the direction's length);
    // false without a session or a hit, or when the hit triangle's corners lie past the skin's live
    // vertices (a skin recomputed smaller without Update), or for a ray that cannot be cast (a coordinate
    // of its origin or direction beyond what Embree takes, IsCastableRay). sHit is untouched without a hit.
    bool Cast(const OrlVec3& vecOrigin, const OrlVec3& vecDirection, float fMaxDistance, SHit& sHit) const;
    // Cast, then the skin vertex and extra record interpolated at the hit: position, LOD position,
    // normal (unit), binormal, tangent, texture coordinates, the interpolated pair and the extra texture
    // coordinates; every other value from the corner of largest weight. The values come from the skin
    // as it is now: a hit triangle whose corners lie past the skin's vertices (a skin recomputed smaller
    // without Update) is no hit.
    bool CastForWeld(const OrlVec3& vecOrigin, const OrlVec3& vecDirection, float fMaxDistance,
                     CSkinVertex& cVertex, CSkinVertexExtra& cExtra) const;
    // The same cast and vertex, without the extra record, for callers that read only the vertex.
    bool CastForWeld(const OrlVec3& vecOrigin, const OrlVec3& vecDirection, float fMaxDistance,
                     CSkinVertex& cVertex) const;
    // nCount rays at once, in Embree packets of eight, each answered as Cast answers it alone: abHit[i]
    // tells whether ray i (origin pOrigins[i], direction pDirections[i]) hit, and asHits[i] then holds
    // its record (untouched otherwise). A ray whose direction is zero, or that cannot be cast
    // (IsCastableRay), is no ray: it misses; so does every lane of the batches below that cannot be cast.
    // The answers do not depend on how the caller's rays are grouped into calls.
    void CastPacket(int nCount, const OrlVec3* pOrigins, const OrlVec3* pDirections, float fMaxDistance,
                    SHit* asHits, bool* abHit) const;
    // Sixteen weld rays at once (Embree's 16-ray packet): every lane whose aiValid entry is not zero is
    // cast; a lane that hits writes, as CastForWeld does, the vertex at position ray id of pVertices and,
    // when pExtras is given, the extra record at that position (a position outside a vector writes
    // nothing there). True when every active lane hit; a missing lane does not keep the others from
    // writing. On return every active lane that is not answered holds RTC_INVALID_GEOMETRY_ID as its hit's
    // geometry id (a lane whose hit triangle's corners lie past the skin's live vertices too), so that the
    // caller can cast those lanes again.
    bool CastWeldBatch16(const int aiValid[16], RTCRayHit16& sRays, std::vector<CSkinVertex>* pVertices,
                         std::vector<CSkinVertexExtra>* pExtras) const;
    // The same batch into arrays of uiCount records (the extras may be null: no extra records), so that
    // the hits can land in the skin that is being built.
    bool CastWeldBatch16(const int aiValid[16], RTCRayHit16& sRays, CSkinVertex* pVertices,
                         CSkinVertexExtra* pExtras, std::size_t uiCount) const;
    // The weld batch for callers that replace every interpolated value of the records they are given: a
    // lane that hits writes the hit point as the position and every other value of the vertex (and, when
    // pExtras is given, of the extra record) from the hit triangle's corner of largest weight, the values
    // CastWeldBatch16 interpolates included; the values it does not interpolate are the ones it writes.
    // The other two corners are not read.
    bool CastCornerBatch16(const int aiValid[16], RTCRayHit16& sRays, CSkinVertex* pVertices,
                           CSkinVertexExtra* pExtras, std::size_t uiCount) const;
    // The weld batch for callers that replace the normal of the records they are given: a lane that hits
    // writes its vertex and extra record as CastWeldBatch16 does, but for the normal, which it takes from
    // the hit triangle's corner of largest weight (with the normal's w, as the weld batch does) instead of
    // interpolating and normalising it.
    bool CastWeldBatch16CornerNormal(const int aiValid[16], RTCRayHit16& sRays, CSkinVertex* pVertices,
                                     CSkinVertexExtra* pExtras, std::size_t uiCount) const;
    // The corner that CastCornerIndexBatch16 gives a lane without an answer.
    static constexpr unsigned int c_uiNoCorner = 0xFFFFFFFFu;
    // The corner batch for callers that read the few values they need of each hit's corner themselves: a
    // lane that hits writes, at position ray id of pPoints and of puiCorners (a position at or past uiCount
    // takes nothing), the hit point that CastCornerBatch16 makes the position and the number in the skin
    // of the corner whose records it copies; an active lane that is not answered writes c_uiNoCorner as its
    // corner and leaves its point. No corner record is read. The answer and the lanes' geometry ids on
    // return are CastCornerBatch16's.
    bool CastCornerIndexBatch16(const int aiValid[16], RTCRayHit16& sRays, OrlVec3* pPoints,
                                unsigned int* puiCorners, std::size_t uiCount) const;
    // The corner index batch for eight rays of neighbouring origins and like directions, cast as Embree's
    // 8-ray packet in its coherent mode (which walks the scene with the packet's bounds and keeps its rays
    // together, where the packet of sixteen soon walks its rays one by one): the lanes are answered as
    // CastCornerIndexBatch16 answers them in a half of its packet whose idle lanes are empty, with the same
    // points, corners and geometry ids (the two walks test triangles in another order, but every hit is
    // settled as the header's first lines tell). An active lane whose near distance passes its far one (an
    // empty lane) is no part of the packet: it misses, as there.
    bool CastCoherentCornerIndexBatch8(const int aiValid[8], RTCRayHit8& sRays, OrlVec3* pPoints,
                                       unsigned int* puiCorners, std::size_t uiCount) const;
    // The weld batch (CastWeldBatch16) and the corner-normal batch (CastWeldBatch16CornerNormal) for
    // sixteen rays whose halves hold rays of neighbouring origins and like directions: each half is cast
    // as CastCoherentCornerIndexBatch8 casts its packet (coherently), so that the lanes write the same
    // records, answer and geometry ids.
    bool CastCoherentWeldBatch16(const int aiValid[16], RTCRayHit16& sRays, CSkinVertex* pVertices,
                                 CSkinVertexExtra* pExtras, std::size_t uiCount) const;
    bool CastCoherentWeldBatch16CornerNormal(const int aiValid[16], RTCRayHit16& sRays,
                                             CSkinVertex* pVertices, CSkinVertexExtra* pExtras,
                                             std::size_t uiCount) const;
    // Lane nLane of a weld batch: the ray from vecOrigin along vecDirection up to fFar (in multiples of the
    // direction's length; by default without a far limit), whose hit goes to position uiId (the ray id).
    static void SetWeldLane(RTCRayHit16& sRays, int nLane, const OrlVec3& vecOrigin,
                            const OrlVec3& vecDirection, unsigned int uiId,
                            float fFar = std::numeric_limits<float>::max());
    // The same lane of an 8-ray packet.
    static void SetWeldLane(RTCRayHit8& sRays, int nLane, const OrlVec3& vecOrigin,
                            const OrlVec3& vecDirection, unsigned int uiId,
                            float fFar = std::numeric_limits<float>::max());
    // Lane nLane of a weld batch left empty: a ray whose near distance passes its far one, which the
    // packet's kernels drop at once (a lane that is not cast keeps the ray it last held otherwise, which
    // Embree may trace along with the cast lanes of its half).
    static void SetEmptyWeldLane(RTCRayHit16& sRays, int nLane);
    static void SetEmptyWeldLane(RTCRayHit8& sRays, int nLane);
    // The triangle nearest to the point within fRadius (its number, -1 without a session, triangles or a
    // triangle that near), the nearest point on it and the distance; the outputs are untouched on -1.
    int ClosestPoint(const OrlVec3& vecPoint, OrlVec3& vecClosest, float& fDistance,
                     float fRadius = std::numeric_limits<float>::infinity()) const;
    // The point of the skin nearest to the segment from vecFrom to vecTo, for a caller whose ray passed
    // the skin's edge by a hair: false without a session, or without a triangle of live corners within
    // fReach of the segment. Otherwise vecPoint is the point of the nearest triangle nearest to the
    // segment (a point where the segment crosses it, where it does) and uiCorner the number in the skin of
    // that triangle's corner of largest weight at the point, as the corner batches choose it. Distances are
    // reckoned in double precision; the lower triangle number wins among equals.
    bool NearestToSegment(const OrlVec3& vecFrom, const OrlVec3& vecTo, float fReach, OrlVec3& vecPoint,
                          unsigned int& uiCorner) const;

private:
    struct SScene;
    // The built scene, or null; made on demand by Scene() (or taken back from the kept one when the skin
    // holds the same triangles).
    const SScene* Scene() const;
    // Scene's way when the scene is not built yet: the build, or the wait for one under way.
    const SScene* AwaitScene() const;
    // A scene of the skin's triangles: the kept one when it holds the very same triangles, else a new
    // build; null, with the device's error on the console, when Embree gives no device, no buffers or
    // fails the build (the caster is then not ready: no hits).
    static std::unique_ptr<SScene> Build(const CSkin& cSkin, std::unique_ptr<SScene> pKept);
    // Gives up the built scene, keeping it for a skin of the same triangles; called under the lock.
    void Retire();
    // The nearest hit in a built scene, written to sHit; false, sHit untouched, without a hit or when the
    // hit triangle's corners lie past the skin's live vertices.
    bool Intersect(const SScene& sScene, const OrlVec3& vecOrigin, const OrlVec3& vecDirection,
                   float fMaxDistance, SHit& sHit) const;
    // The triangle's corners lie within the skin's live vertices (a skin recomputed smaller without
    // Update has fewer than its scene).
    bool CornersLive(const SScene& sScene, int nTriangle) const;
    // The weld batch into uiVertices vertices and uiExtras extra records; the skin's extra records are
    // read (and a lane past the extras interpolated into a scratch record) only with bExtras. Without
    // bInterpolate a lane takes its corner of largest weight whole (CastCornerBatch16); without bNormal it
    // interpolates all but the normal, which it takes from that corner (CastWeldBatch16CornerNormal). With
    // bCoherent its halves are cast by IntersectCoherentBatch16.
    bool CastWeldBatch16(const int aiValid[16], RTCRayHit16& sRays, CSkinVertex* pVertices,
                         std::size_t uiVertices, CSkinVertexExtra* pExtras, std::size_t uiExtras,
                         bool bExtras, bool bInterpolate, bool bNormal = true, bool bCoherent = false) const;
    // Casts the active lanes of a packet of eight (those whose aiValid entry is not zero and whose near
    // distance does not pass their far one) coherently, their hits' geometry ids set to
    // RTC_INVALID_GEOMETRY_ID first: the hits of a half of the packet of sixteen.
    static void IntersectCoherent8(const SScene& sScene, const int* aiValid, RTCRayHit8& sRays);
    // IntersectBatch16's hits, each half with active lanes cast by IntersectCoherent8 through a packet of
    // eight.
    static void IntersectCoherentBatch16(const SScene& sScene, const int aiValid[16], RTCRayHit16& sRays);
    // Casts a batch's active lanes (those whose aiValid entry is not zero) in the built scene, their hits'
    // geometry ids set to RTC_INVALID_GEOMETRY_ID first.
    static void IntersectBatch16(const SScene& sScene, const int aiValid[16], RTCRayHit16& sRays);
    // The answers of a cast corner index batch's lanes (CastCornerIndexBatch16's), for a packet of any
    // width.
    template <class TRays>
    bool AnswerCornerIndexLanes(const SScene& sScene, const int* aiValid, TRays& sRays, OrlVec3* pPoints,
                                unsigned int* puiCorners, std::size_t uiCount) const;
    // Fills the vertex (and the extra record) with the skin's values interpolated at the hit; false when
    // the hit triangle's corners lie past the skin's live arrays.
    bool Interpolate(const SScene& sScene, const SHit& sHit, CSkinVertex& cVertex,
                     CSkinVertexExtra* pExtra) const;

    CSkin* m_pSkin = nullptr;
    // Read without the lock by IsStarted and the owners' checks.
    std::atomic<bool> m_bStarted{false};
    mutable std::unique_ptr<SScene> m_pScene;
    struct SLock;
    std::unique_ptr<SLock> m_pLock;
};
