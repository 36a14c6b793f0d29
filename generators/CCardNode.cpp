/*
 * Gives the "Card" kind its constant ids and type name, and answers each anchor request with a
 * refusal.
 */
#include "generators/CCardNode.h"

ORL_GUID CCardNode::ClassId()
{
    return ORL_GUID{0xA094D086u, 0xEF8Eu, 0x4916u, {0x93, 0x03, 0x28, 0xD2, 0x39, 0x13, 0xA5, 0x49}};
}

ORL_GUID CCardNode::GeneratorGuid()
{
    return ORL_GUID{0x53228FDAu, 0x22EFu, 0x4931u, {0x84, 0xFC, 0x6F, 0x2D, 0xF1, 0x7A, 0x15, 0xBA}};
}

const char* CCardNode::TypeName()
{
    return "Card";
}

// The answer depends on no argument, whatever the percentages or anchor index; positions and
// matrices passed in keep the values the caller gave them.
bool CCardNode::ComputeAnchorPoint(float /*fPercent*/, float /*fAnglePercent*/, int /*nAnchorIndex*/,
                                   OrlVec3& /*vecPosition*/, OrlMatrix3& /*matOrientation*/,
                                   OrlMatrix3& /*matAttachmentFrame*/, float& /*fStartDistance*/,
                                   float& /*fRadiusLimit*/, SWeldHints* /*pHints*/, unsigned int /*uiSeedId*/,
                                   CGenerator* /*pChildGenerator*/, bool /*bFlag*/)
{
    return false;
}
