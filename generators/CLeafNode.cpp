/*
 * Supplies the two constant GUIDs and the type name that identify the "Leaf" kind, and answers
 * each anchor request with false.
 */
#include "generators/CLeafNode.h"

ORL_GUID CLeafNode::ClassId()
{
    return ORL_GUID{0x19E97B12u, 0x874Du, 0x4B6Du, {0xBB, 0x26, 0xF6, 0x6D, 0x42, 0x5C, 0x98, 0x30}};
}

ORL_GUID CLeafNode::GeneratorGuid()
{
    return ORL_GUID{0xFF6D32DCu, 0x3D7Cu, 0x4B70u, {0xBD, 0x94, 0xB5, 0xD7, 0x65, 0x31, 0x4A, 0x4A}};
}

const char* CLeafNode::TypeName()
{
    return "Leaf";
}

// No argument is read and no output is set; after the call the caller's position, matrices, start
// distance and radius limit hold what they held before.
bool CLeafNode::ComputeAnchorPoint(float /*fPercent*/, float /*fAnglePercent*/, int /*nAnchorIndex*/,
                                   OrlVec3& /*vecPosition*/, OrlMatrix3& /*matOrientation*/,
                                   OrlMatrix3& /*matAttachmentFrame*/, float& /*fStartDistance*/,
                                   float& /*fRadiusLimit*/, SWeldHints* /*pHints*/, unsigned int /*uiSeedId*/,
                                   CGenerator* /*pChildGenerator*/, bool /*bFlag*/)
{
    return false;
}
