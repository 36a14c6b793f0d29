#pragma once
// CStitchNode: the node kind of the "Stitch" generator, which stitches meshes of other generators together. So far the kind
// carries its identity only, so that models hold its prototype, documents name it and generators of
// the kind can be made; it has no property records and builds nothing.

#include "model/node/TNodeKind.h"

#include <string>

class CStitchNode : public TNodeKind<CStitchNode>
{
public:
    static ORL_GUID ClassId();
    static ORL_GUID GeneratorGuid();
    // "Stitch".
    static const char* TypeName();
    // Its nodes are always written to documents: they cannot be regenerated.
    bool ForceNodeSaves() const override;

    // Offers children no place to attach.
    bool ComputeAnchorPoint(float fPercent, float fAnglePercent, int nAnchorIndex, OrlVec3& vecPosition,
                            OrlMatrix3& matOrientation, OrlMatrix3& matAttachmentFrame, float& fStartDistance,
                            float& fRadiusLimit, SWeldHints* pHints, unsigned int uiSeedId,
                            CGenerator* pChildGenerator, bool bFlag) override;
};
