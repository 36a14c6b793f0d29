/*
 * Returns the constant GUIDs and the name under which the "Zone" kind is known, and reports that
 * no anchor point can be computed.
 */
#include "generators/CZoneNode.h"

ORL_GUID CZoneNode::ClassId()
{
    return ORL_GUID{0x0DB7EBC2u, 0x321Fu, 0x4A0Fu, {0x9B, 0xF7, 0xB1, 0xD4, 0x97, 0xC1, 0xD1, 0x6F}};
}

ORL_GUID CZoneNode::GeneratorGuid()
{
    return ORL_GUID{0x03612FE7u, 0xAE31u, 0x43AAu, {0xB8, 0x87, 0x56, 0x36, 0xB7, 0x17, 0xEB, 0xC3}};
}

const char* CZoneNode::TypeName()
{
    return "Zone";
}

// Fails without touching its outputs, so a caller that goes on after false still has its own
// earlier values in them.
bool CZoneNode::ComputeAnchorPoint(float /*fPercent*/, float /*fAnglePercent*/, int /*nAnchorIndex*/,
                                   OrlVec3& /*vecPosition*/, OrlMatrix3& /*matOrientation*/,
                                   OrlMatrix3& /*matAttachmentFrame*/, float& /*fStartDistance*/,
                                   float& /*fRadiusLimit*/, SWeldHints* /*pHints*/, unsigned int /*uiSeedId*/,
                                   CGenerator* /*pChildGenerator*/, bool /*bFlag*/)
{
    return false;
}
