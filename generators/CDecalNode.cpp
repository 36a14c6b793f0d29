/*
 * Holds the constants that identify the "Decal" kind, none of which depends on a node's state, and
 * declines to anchor children.
 */
#include "generators/CDecalNode.h"

ORL_GUID CDecalNode::ClassId()
{
    return ORL_GUID{0xA350DF68u, 0xA863u, 0x46DBu, {0x80, 0x25, 0x26, 0x25, 0x98, 0x5F, 0x24, 0x49}};
}

ORL_GUID CDecalNode::GeneratorGuid()
{
    return ORL_GUID{0xC699EC58u, 0xE911u, 0x4EE5u, {0xB7, 0x00, 0xA0, 0x0F, 0x0B, 0x34, 0x29, 0xE8}};
}

const char* CDecalNode::TypeName()
{
    return "Decal";
}

// False is the whole answer: the hints are not consulted, and the start distance and radius limit
// stay as the caller set them.
bool CDecalNode::ComputeAnchorPoint(float /*fPercent*/, float /*fAnglePercent*/, int /*nAnchorIndex*/,
                                    OrlVec3& /*vecPosition*/, OrlMatrix3& /*matOrientation*/,
                                    OrlMatrix3& /*matAttachmentFrame*/, float& /*fStartDistance*/,
                                    float& /*fRadiusLimit*/, SWeldHints* /*pHints*/,
                                    unsigned int /*uiSeedId*/, CGenerator* /*pChildGenerator*/,
                                    bool /*bFlag*/)
{
    return false;
}
