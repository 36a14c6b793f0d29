/*
 * Returns the ids and type name that stand for the "Fin" kind, and provides no anchor points.
 */
#include "generators/CFinNode.h"

ORL_GUID CFinNode::ClassId()
{
    return ORL_GUID{0xF64FBDD9u, 0x8246u, 0x47EBu, {0x98, 0x06, 0x4A, 0x0F, 0xC4, 0xFC, 0x80, 0xCF}};
}

ORL_GUID CFinNode::GeneratorGuid()
{
    return ORL_GUID{0x35E2DCF1u, 0x972Bu, 0x4374u, {0xA4, 0x46, 0xD7, 0xBF, 0xCB, 0x04, 0x96, 0x4A}};
}

const char* CFinNode::TypeName()
{
    return "Fin";
}

// No child generator or seed changes the result, and nothing is written through the references, so
// their contents mean nothing new after the call.
bool CFinNode::ComputeAnchorPoint(float /*fPercent*/, float /*fAnglePercent*/, int /*nAnchorIndex*/,
                                  OrlVec3& /*vecPosition*/, OrlMatrix3& /*matOrientation*/,
                                  OrlMatrix3& /*matAttachmentFrame*/, float& /*fStartDistance*/,
                                  float& /*fRadiusLimit*/, SWeldHints* /*pHints*/, unsigned int /*uiSeedId*/,
                                  CGenerator* /*pChildGenerator*/, bool /*bFlag*/)
{
    return false;
}
