/*
 * Holds the constants that identify the "Proxy" kind, a class GUID, a generator GUID and a name,
 * and declines to compute anchor points.
 */
#include "generators/CProxyNode.h"

ORL_GUID CProxyNode::ClassId()
{
    return ORL_GUID{0xA63CC6A5u, 0xA286u, 0x48AEu, {0x9E, 0xFD, 0x0B, 0x12, 0xE2, 0xB8, 0xB3, 0x0F}};
}

ORL_GUID CProxyNode::GeneratorGuid()
{
    return ORL_GUID{0x03612FE7u, 0xAE31u, 0x43AAu, {0xB8, 0x87, 0x56, 0x36, 0xB7, 0x17, 0xEB, 0xC3}};
}

const char* CProxyNode::TypeName()
{
    return "Proxy";
}

// False is the whole answer: the output references keep the caller's values, so they mean nothing
// unless the caller set them first.
bool CProxyNode::ComputeAnchorPoint(float /*fPercent*/, float /*fAnglePercent*/, int /*nAnchorIndex*/,
                                    OrlVec3& /*vecPosition*/, OrlMatrix3& /*matOrientation*/,
                                    OrlMatrix3& /*matAttachmentFrame*/, float& /*fStartDistance*/,
                                    float& /*fRadiusLimit*/, SWeldHints* /*pHints*/,
                                    unsigned int /*uiSeedId*/, CGenerator* /*pChildGenerator*/,
                                    bool /*bFlag*/)
{
    return false;
}
