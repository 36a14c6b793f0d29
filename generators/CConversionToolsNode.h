#pragma once
// CConversionToolsNode: the node kind of the "Conversion-Tools" generator, which converts a mesh into generators. So far the kind
// carries its identity only, so that models hold its prototype, documents name it and generators of
// the kind can be made; it has no property records and builds nothing.

#include "model/node/TNodeKind.h"

#include <string>

class CConversionToolsNode : public TNodeKind<CConversionToolsNode>
{
public:
    static ORL_GUID ClassId();
    static ORL_GUID GeneratorGuid();
    // "Conversion-Tools".
    static const char* TypeName();
    // "Mesh converter".
    std::string GetGeneratorName() const override;
    // Its nodes are always written to documents: they cannot be regenerated.
    bool ForceNodeSaves() const override;

    // Offers children no place to attach.
    bool ComputeAnchorPoint(float fPercent, float fAnglePercent, int nAnchorIndex, OrlVec3& vecPosition,
                            OrlMatrix3& matOrientation, OrlMatrix3& matAttachmentFrame, float& fStartDistance,
                            float& fRadiusLimit, SWeldHints* pHints, unsigned int uiSeedId,
                            CGenerator* pChildGenerator, bool bFlag) override;
};
