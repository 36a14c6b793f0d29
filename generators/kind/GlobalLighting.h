#pragma once
// The global lighting of the leaf and frond kinds: every vertex normal of a skin blended toward the
// directions away from the skin's centre and from the node's local, intermediate, deep and origin
// anchors, toward the nearest projector and along world up, by the model's global lighting weights plus
// the node's own offsets. Normal, binormal and tangent turn together; positions stay.
//
// Threading: runs on the thread that computes the node; reads the model's lighting settings and
// projectors and the node's ancestors, writes only the skin.

class CNode;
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

// Blends the normals of cSkin as the model's global lighting (the defaults without a model) and the
// offsets say. With every weight 0 the normals stay as they are.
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
