/*
 * Defines the constant GUIDs and type name of the "Spine" kind, along with an anchor computation
 * that reports failure for any input.
 */
#include "generators/CSpineNode.h"

ORL_GUID CSpineNode::ClassId()
{
    return ORL_GUID{0xF9E5F5B6u, 0x3756u, 0x4D2Fu, {0x8A, 0x46, 0x83, 0x59, 0x0B, 0xA7, 0x10, 0x4B}};
}

ORL_GUID CSpineNode::GeneratorGuid()
{
    return ORL_GUID{0x2D6A1F3Eu, 0x8B47u, 0x4C19u, {0x9E, 0x52, 0x7A, 0x0C, 0x3B, 0x6D, 0x41, 0xF8}};
}

const char* CSpineNode::TypeName()
{
    return "Spine";
}

// The result does not depend on percent, angle, index or seed, and the position, matrices and
// limits passed by reference stay as they were.
bool CSpineNode::ComputeAnchorPoint(float /*fPercent*/, float /*fAnglePercent*/, int /*nAnchorIndex*/,
                                    OrlVec3& /*vecPosition*/, OrlMatrix3& /*matOrientation*/,
                                    OrlMatrix3& /*matAttachmentFrame*/, float& /*fStartDistance*/,
                                    float& /*fRadiusLimit*/, SWeldHints* /*pHints*/,
                                    unsigned int /*uiSeedId*/, CGenerator* /*pChildGenerator*/,
                                    bool /*bFlag*/)
{
    return false;
}
