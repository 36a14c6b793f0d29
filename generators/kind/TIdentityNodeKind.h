#pragma once
// TIdentityNodeKind<Kind>: the base of node kinds that so far carry only their identity (class and
// generator identifiers, kind name, label), so that models hold their prototypes, documents name them and
// generators of the kind can be made. Such a kind has no property records, builds nothing and offers
// children no place to attach.

#include "model/node/TNodeKind.h"

template <class Kind>
class TIdentityNodeKind : public TNodeKind<Kind>
{
public:
    bool ComputeAnchorPoint(float /*fPercent*/, float /*fAnglePercent*/, int /*nAnchorIndex*/,
                            OrlVec3& /*vecPosition*/, OrlMatrix3& /*matOrientation*/,
                            OrlMatrix3& /*matAttachmentFrame*/, float& /*fStartDistance*/,
                            float& /*fRadiusLimit*/, CNode::SWeldHints* /*pHints*/, unsigned int /*uiSeedId*/,
                            CGenerator* /*pChildGenerator*/, bool /*bFlag*/) override
    {
        return false;
    }
};
