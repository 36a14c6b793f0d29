/*
 * Answers with the "Frond" kind's constant ids and type name, and reports that no anchor point can
 * be computed on such a node.
 */
#include "generators/CFrondNode.h"

ORL_GUID CFrondNode::ClassId()
{
    return ORL_GUID{0xC85C1860u, 0x49FBu, 0x4EEAu, {0xA0, 0x11, 0xFD, 0x97, 0xE5, 0x22, 0x84, 0xC7}};
}

ORL_GUID CFrondNode::GeneratorGuid()
{
    return ORL_GUID{0x35E2DCF1u, 0x972Bu, 0x4374u, {0xA4, 0x46, 0xD7, 0xBF, 0xCB, 0x04, 0x96, 0x4A}};
}

const char* CFrondNode::TypeName()
{
    return "Frond";
}

// Callers have to test the result first: on this false the position, both matrices and both
// distances are still whatever they held before the call.
bool CFrondNode::ComputeAnchorPoint(float /*fPercent*/, float /*fAnglePercent*/, int /*nAnchorIndex*/,
                                    OrlVec3& /*vecPosition*/, OrlMatrix3& /*matOrientation*/,
                                    OrlMatrix3& /*matAttachmentFrame*/, float& /*fStartDistance*/,
                                    float& /*fRadiusLimit*/, SWeldHints* /*pHints*/,
                                    unsigned int /*uiSeedId*/, CGenerator* /*pChildGenerator*/,
                                    bool /*bFlag*/)
{
    return false;
}
