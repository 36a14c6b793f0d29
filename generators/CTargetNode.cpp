/*
 * Gives the "Target" kind its class GUID, generator GUID and name as constants, and has no anchor
 * point to offer for any arguments.
 */
#include "generators/CTargetNode.h"

ORL_GUID CTargetNode::ClassId()
{
    return ORL_GUID{0xA53013A2u, 0xE584u, 0x4C84u, {0x90, 0x43, 0x7D, 0xD6, 0xCB, 0x2F, 0x9F, 0x1C}};
}

ORL_GUID CTargetNode::GeneratorGuid()
{
    return ORL_GUID{0xFAB73BBAu, 0xF2CAu, 0x45F6u, {0xA5, 0x71, 0x60, 0x49, 0xA2, 0x46, 0x1A, 0x9C}};
}

const char* CTargetNode::TypeName()
{
    return "Target";
}

// Child generator and hints are ignored, and nothing is written through the references; the return
// value alone tells the caller that there is no anchor.
bool CTargetNode::ComputeAnchorPoint(float /*fPercent*/, float /*fAnglePercent*/, int /*nAnchorIndex*/,
                                     OrlVec3& /*vecPosition*/, OrlMatrix3& /*matOrientation*/,
                                     OrlMatrix3& /*matAttachmentFrame*/, float& /*fStartDistance*/,
                                     float& /*fRadiusLimit*/, SWeldHints* /*pHints*/,
                                     unsigned int /*uiSeedId*/, CGenerator* /*pChildGenerator*/,
                                     bool /*bFlag*/)
{
    return false;
}
