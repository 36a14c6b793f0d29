/*
 * Supplies the fixed identity of the "Knot" kind, two GUID constants and a type name, and turns
 * down each request for an anchor point.
 */
#include "generators/CKnotNode.h"

ORL_GUID CKnotNode::ClassId()
{
    return ORL_GUID{0x027197DAu, 0x9B77u, 0x4D71u, {0xBD, 0x30, 0x4E, 0xEF, 0xE1, 0xDB, 0x11, 0x3F}};
}

ORL_GUID CKnotNode::GeneratorGuid()
{
    return ORL_GUID{0xECD0E107u, 0xA51Eu, 0x4CCDu, {0xBA, 0x06, 0x58, 0xBE, 0x5D, 0xE9, 0x48, 0x67}};
}

const char* CKnotNode::TypeName()
{
    return "Knot";
}

// The reference parameters are left unwritten, so a caller has to test the result before it uses a
// position or frame.
bool CKnotNode::ComputeAnchorPoint(float /*fPercent*/, float /*fAnglePercent*/, int /*nAnchorIndex*/,
                                   OrlVec3& /*vecPosition*/, OrlMatrix3& /*matOrientation*/,
                                   OrlMatrix3& /*matAttachmentFrame*/, float& /*fStartDistance*/,
                                   float& /*fRadiusLimit*/, SWeldHints* /*pHints*/, unsigned int /*uiSeedId*/,
                                   CGenerator* /*pChildGenerator*/, bool /*bFlag*/)
{
    return false;
}
