#pragma once
// Which children a spine kind's bone pass hangs from its bones, written once for the branch and the
// sub-division node.
//
// Threading: reads the child's generator flags, which the compute does not change while bones are made.

#include "model/node/CNode.h"
#include "model/node/CNodeHost.h"

namespace dvkind
{
// Whether the model's walk visits the child: one without a generator, or one whose generator is not
// excluded from the compute and joins the finishing walks.
inline bool InBoneWalk(const CNode& cChild)
{
    return cChild.m_pGenerator == nullptr ||
           (!cChild.GetHost()->IsExcludedFromCompute() && cChild.GetHost()->IsInFinishingWalks());
}
} // namespace dvkind
