#pragma once
// CTestCage: a sub-division cage for tests and benchmarks of the kinds that grow below a cage. It places
// its children on its Z axis at 10 x their start percent, with the identity frame turned about Z by their
// angle and the radius limit m_fLimit, and counts how often its frame is marked dirty.

#include "model/node/TNodeKind.h"

namespace dvtest
{
class CTestCage : public TNodeKind<CTestCage>
{
public:
    static ORL_GUID ClassId()
    {
        return ORL_GUID{0x5B0D1E2Fu, 0x3C4Du, 0x5E6Fu, {0x70, 0x81, 0x92, 0xA3, 0xB4, 0xC5, 0xD6, 0xE7}};
    }
    static ORL_GUID GeneratorGuid() { return ClassId(); }
    static const char* TypeName() { return "Test cage"; }

    bool IsSubDivCage() const override { return true; }
    CNode* GetReturnCageNode() override { return this; }
    float GetSize() override { return 10.0f; }
    void ComputeFrame() override { m_bValidPosition.store(true); }
    void ComputeSkin() override { m_bHasSkin.store(true); }
    void MarkFrameAsDirty() override
    {
        ++m_nFrameMarks;
        CNode::MarkFrameAsDirty();
    }
    bool ComputeAnchorPoint(float fPercent, float fAnglePercent, int, OrlVec3& vecPosition,
                            OrlMatrix3& matOrientation, OrlMatrix3& matAttachment, float& fStartDistance,
                            float& fRadiusLimit, SWeldHints*, unsigned int, CGenerator*, bool) override
    {
        vecPosition = OrlVec3(0.0f, 0.0f, 10.0f * fPercent);
        matOrientation = OrlMatrix3(true);
        matOrientation.RotateZ(fAnglePercent * 360.0f);
        matAttachment = matOrientation;
        fStartDistance = 10.0f * fPercent;
        fRadiusLimit = m_fLimit;
        return true;
    }

    float m_fLimit = 2.0f;
    int m_nFrameMarks = 0;
};

} // namespace dvtest
