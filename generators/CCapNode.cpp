/*
 * Supplies the fixed identity of the "Cap" kind, its two ids and its type name, and turns down
 * every request for an anchor point.
 */
#include "generators/CCapNode.h"

ORL_GUID CCapNode::ClassId()
{
    return ORL_GUID{0x67671B24u, 0x3809u, 0x485Eu, {0x96, 0x15, 0x36, 0xC8, 0x23, 0xC1, 0x15, 0x2B}};
}

ORL_GUID CCapNode::GeneratorGuid()
{
    return ORL_GUID{0xECD0E107u, 0xA51Eu, 0x4CCDu, {0xBA, 0x06, 0x58, 0xBE, 0x5D, 0xE9, 0x48, 0x67}};
}

const char* CCapNode::TypeName()
{
    return "Cap";
}

// Leaves all the output references unwritten, so a caller must not read a position or frame from
// them after the false.
bool CCapNode::ComputeAnchorPoint(float /*fPercent*/, float /*fAnglePercent*/, int /*nAnchorIndex*/,
                                  OrlVec3& /*vecPosition*/, OrlMatrix3& /*matOrientation*/,
                                  OrlMatrix3& /*matAttachmentFrame*/, float& /*fStartDistance*/,
                                  float& /*fRadiusLimit*/, SWeldHints* /*pHints*/, unsigned int /*uiSeedId*/,
                                  CGenerator* /*pChildGenerator*/, bool /*bFlag*/)
{
    return false;
}
