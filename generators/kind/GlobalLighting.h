#pragma once
// The global lighting of the leaf and frond kinds: every vertex normal of a skin blended toward the
// directions away from the skin's centre and from the node's local, intermediate, deep and origin
// anchors, toward the nearest projector and along world up, by the model's global lighting weights plus
// the node's own offsets. Normal, binormal and tangent turn together; positions stay.
//
// Threading: runs on the thread that computes the node; reads the model's lighting settings and
// projectors and the node's ancestors, writes only the skin.

#include "model/node/CNode.h"

#include "framework/OrlVector.h"

class CNodeModelHost;
class CSkin;

namespace dvkind
{
// The node's offsets to the model's weights, in the order of the model's lighting record: the puffs
// tiny, small, medium, large and huge, the projectors and world up.
struct SGlobalLightingOffsets
{
    float m_afPuffs[5] = {0.0f, 0.0f, 0.0f, 0.0f, 0.0f};
    float m_fProjectors = 0.0f;
    float m_fUp = 0.0f;
};

// The blend's weights: the model's record (the defaults without a model) plus the node's offsets, each
// clamped and normalised by their sum; the puffs' anchors and whether they were found, set by the caller
// (ApplyGlobalLighting takes the node's own, a batch its leaf's parent's).
struct SGlobalBlend
{
    float m_fOwn = 1.0f;
    float m_fTiny = 0.0f;
    float m_fProjectors = 0.0f;
    float m_fUp = 0.0f;
    // Small, Medium, Large and Huge (its anchor the height anchor), with the model's shift of each anchor.
    float m_afPuffs[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    float m_afShifts[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    OrlVec3 m_avecPuffs[4];
    bool m_abPuffs[4] = {false, false, false, false};
};
SGlobalBlend GlobalBlendWeights(const CNodeModelHost* pModel, const SGlobalLightingOffsets& sOffsets);
// The anchor types of the four puffs, in the order of SGlobalBlend::m_afPuffs.
extern const CNode::EAnchorType c_aeGlobalPuffAnchors[4];

// Blends the normals of vertices uiFirst .. uiFirst + uiCount - 1 of cSkin (a range past the skin does
// nothing); binormals and tangents turn with them. The tiny puff looks from the centre of the range's box.
void BlendGlobalLighting(CSkin& cSkin, unsigned int uiFirst, unsigned int uiCount, const SGlobalBlend& sBlend,
                         const CNodeModelHost* pModel);

// Blends the normals of cSkin as the model's global lighting and the offsets say, the puffs looking from
// the node's own anchors. With every weight 0 the normals stay as they are.
void ApplyGlobalLighting(CNode& cNode, CSkin& cSkin, const SGlobalLightingOffsets& sOffsets);

// The same with the offsets of a kind that names its records REC_GLOBAL_TINY ... REC_GLOBAL_HUGE,
// REC_GLOBAL_PROJECTORS and REC_GLOBAL_WORLD_UP.
template <class Kind>
void ApplyKindGlobalLighting(Kind& cNode, CSkin& cSkin)
{
    SGlobalLightingOffsets sOffsets;
    const int anPuffs[5] = {Kind::REC_GLOBAL_TINY, Kind::REC_GLOBAL_SMALL, Kind::REC_GLOBAL_MEDIUM,
                            Kind::REC_GLOBAL_LARGE, Kind::REC_GLOBAL_HUGE};
    for (int i = 0; i < 5; ++i)
    {
        sOffsets.m_afPuffs[i] = cNode.RecordFloat(anPuffs[i]);
    }
    sOffsets.m_fProjectors = cNode.RecordFloat(Kind::REC_GLOBAL_PROJECTORS);
    sOffsets.m_fUp = cNode.RecordFloat(Kind::REC_GLOBAL_WORLD_UP);
    ApplyGlobalLighting(cNode, cSkin, sOffsets);
}
} // namespace dvkind
