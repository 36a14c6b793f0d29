#pragma once
// The leaf-collision pass's records: the map of buckets the collidable nodes file their items into, a
// bucket, and a drop (one collidable item). A bucket gathers the items that hang under one ancestor,
// keyed by that ancestor's start position; the pass tests items within a bucket and buckets against
// each other. A drop owns nothing: it points into its node's skin, which stays unchanged until the pass
// has applied its result. Plain value types; the map is filled one node at a time on the thread that
// prepares the pass.

#include "scene/SSkinChunk.h"

#include "framework/OrlPrimitives.h"
#include "framework/OrlVec3Comparator.h"
#include "framework/OrlVector.h"

#include <cstdint>
#include <map>
#include <vector>

class CNode;
class CSkinVertex;

// The names of "Collision:Style": "Everything", "Ignore siblings", "Knock out others only", "Nothing".
extern const char* const c_apszCollsionStyleNames[4];

enum ECollisionStyle
{
    COLLISION_EVERYTHING = 0,
    COLLISION_IGNORE_SIBLINGS = 1,
    COLLISION_KNOCK_OUT_OTHERS_ONLY = 2,
    COLLISION_NOTHING = 3
};

// The fields are laid out to keep a drop small (a pass may file millions): pointers, then the box and the
// numbers, then the flags.
struct SDrop
{
    CNode* m_pParent = nullptr;
    CNode* m_pNode = nullptr;
    // The pass writes through the vertices only of a drop without a node (it zeroes the drop's run), and
    // never through the indices; a drop with a node is eliminated through the node, so that its filer may
    // hand its skin's vertices and indices out from the skin's const side.
    CSkinVertex* m_pVertices = nullptr;
    std::uint32_t* m_pIndices = nullptr;
    // The item's bounds in model space.
    OrlBox3 m_cBounds;
    // The item's first index in the index list and the count from it on.
    std::uint32_t m_uiFirstIndex = 0;
    std::uint32_t m_uiNumIndices = 0;
    // The lengths of the vertex and index arrays, which the pass checks the item's run against (an item
    // reaching past them is left out of the pass); the largest value where the filer does not say.
    std::uint32_t m_uiNumSkinVertices = UINT32_MAX;
    std::uint32_t m_uiNumSkinIndices = UINT32_MAX;
    // Collision priority: the higher weight survives; two weights of 0 are never tested.
    float m_fWeight = 0.0f;
    // Intersections this close to the item's pivot are ignored.
    float m_fPivotDistance = 0.0f;
    float m_fSphereThreshold = 0.1f;
    // Set by the pass: lost inside its bucket or hit a branch; lost against another bucket.
    bool m_bRemoved = false;
    bool m_bKnockedOut = false;
    bool m_bIgnoreSiblings = false;
    bool m_bFrond = false;
    bool m_bKnockOutOthersOnly = false;
    bool m_bTakeParent = false;
    bool m_bSphereTest = false;
    bool m_bIgnoreParent = false;
    // Quads (four indices a polygon) rather than triangles.
    bool m_bQuads = false;
};

struct SBucket
{
    // Room for 1024 drops and 128 branch chunks.
    SBucket();

    // The union of the drops' bounds; filled by the pass.
    OrlBox3 m_cBounds;
    std::vector<SDrop> m_vDrops;
    // Branch chunks whose bounds overlap the bucket's; filled by the pass.
    std::vector<SSkinChunk> m_vSkinChunks;
};

using CollisionBuckets = std::map<OrlVec3, SBucket, OrlVec3Comparator>;

// The seed of an item's collision weight: int(x × 100) + int(y × 100) + int(z × 100) + int(a × 500) of
// its start position and angle start percent, each product truncated toward zero. Each term is clamped
// to the int range (not a number counts as 0) and the sum wraps to the unsigned seed, so that far or
// broken positions give a seed as well.
unsigned int CollisionSeed(const OrlVec3& vecPosition, float fAngle);

// Files a drop into the bucket under vecKey, making the bucket when there is none.
void FileDrop(CollisionBuckets& mapBuckets, const OrlVec3& vecKey, const SDrop& sDrop);

// The key of the bucket of an item carried by pCarrier: the start position of pCarrier's parent, or
// (0, 0, 0) where the chain of parents ends before it.
OrlVec3 BucketKeyAbove(const CNode* pCarrier);
// The box of the vertices that indices uiFirst..uiFirst + uiCount of pIndices name (indices past
// uiVertices are left out), each at its position, plus its anchor with bWithAnchor; the empty box when
// none is named.
OrlBox3 IndexedBounds(const CSkinVertex* pVertices, unsigned int uiVertices, const std::uint32_t* pIndices,
                      std::uint32_t uiFirst, std::uint32_t uiCount, bool bWithAnchor);
// The largest of a box's three extents; 0 for a box that is not valid.
float LargestExtent(const OrlBox3& cBox);
