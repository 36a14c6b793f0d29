#pragma once
// CLeafNode: the node kind of the "Leaf" generator, which places leaves. So far the kind
// carries its identity only, so that models hold its prototype, documents name it and generators of
// the kind can be made; it has no property records and builds nothing.

#include "model/node/TNodeKind.h"

#include <string>

class CLeafNode : public TNodeKind<CLeafNode>
{
public:
    static ORL_GUID ClassId();
    static ORL_GUID GeneratorGuid();
    // "Leaf".
    static const char* TypeName();

    // Offers children no place to attach.
    bool ComputeAnchorPoint(float fPercent, float fAnglePercent, int nAnchorIndex, OrlVec3& vecPosition,
                            OrlMatrix3& matOrientation, OrlMatrix3& matAttachmentFrame, float& fStartDistance,
                            float& fRadiusLimit, SWeldHints* pHints, unsigned int uiSeedId,
                            CGenerator* pChildGenerator, bool bFlag) override;
};
