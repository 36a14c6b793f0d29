#pragma once
// The radius limit that a parent's anchor queries (CNode::ComputeAnchorPoint and
// CNode::GetRadiusLimitFromPosition) hand a child: a share of the parent's radius at the anchor, negative
// when the parent gives none. The spine-based parents answer it; a child that needs the radius itself
// (not the limit) takes it back from the limit here, so that the share is written in one place.

namespace dvnode
{
// The share of the parent's radius at the anchor that a child's radius limit is.
constexpr float c_fAnchorRadiusLimitShare = 0.85f;

// The parent's radius at the anchor behind a radius limit; -1 when the limit says the parent gives none.
constexpr float RadiusFromAnchorRadiusLimit(float fRadiusLimit)
{
    return fRadiusLimit >= 0.0f ? fRadiusLimit / c_fAnchorRadiusLimitShare : -1.0f;
}
} // namespace dvnode
