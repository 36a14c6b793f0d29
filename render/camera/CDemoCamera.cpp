#include "render/camera/CDemoCamera.h"

#include "framework/OrlCameraDescription.h"
#include "framework/OrlFinite.h"
#include "framework/OrlGuidBytes.h"
#include "framework/OrlMatrix.h"
#include "framework/OrlPrimitives.h"

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <ctime>

namespace
{
constexpr float c_fTwoPi = 6.28318530717958647692f;

// Extents a flight can be drawn from: every bound finite and none the empty box's sentinel. The order of
// the bounds is not asked for, so that a model below the ground (whose floor is raised above its top)
// still flies.
bool HoldsSomething(const OrlBox3& cBox)
{
    for (int i = 0; i < 3; ++i)
    {
        const float fMin = cBox.m_vecMin[i];
        const float fMax = cBox.m_vecMax[i];
        if (!std::isfinite(fMin) || !std::isfinite(fMax) || fMin == FLT_MAX || fMax == -FLT_MAX)
        {
            return false;
        }
    }
    return true;
}

float Cube(float f)
{
    return f * f * f;
}
} // namespace

CDemoCamera::CDemoCamera() : m_cRandom(static_cast<std::uint32_t>(std::time(nullptr)))
{
    SetName("Demo camera");
    AddTransformProperties(true, true, true);
    SetExtents(OrlBox3(OrlVec3::kZero, OrlVec3::kZero));
}

CDemoCamera::~CDemoCamera() = default;

ORL_GUID CDemoCamera::GetClassID() const
{
    static const std::uint8_t c_auiBytes[16] = {0xDE, 0x12, 0x6F, 0x17, 0x31, 0x92, 0x7A, 0x40,
                                                0xAE, 0xCD, 0x6B, 0xA4, 0x86, 0xCA, 0x9B, 0x9C};
    return GuidFromBytes(c_auiBytes);
}

std::string CDemoCamera::GetType() const
{
    return "Demo camera";
}

bool CDemoCamera::CanDraw3D() const
{
    return true;
}

void CDemoCamera::Draw3D(unsigned int /*nLimit*/, bool /*bSkip*/, const OrlCameraDescription* /*pCamera*/,
                         bool /*bTranslucent*/)
{
}

void CDemoCamera::Draw3DSelected(unsigned int /*nLimit*/, bool /*bSkip*/,
                                 const OrlCameraDescription* /*pCamera*/)
{
}

bool CDemoCamera::AllowHighPerformancePicking()
{
    return false;
}

bool CDemoCamera::Advance()
{
    return true;
}

void CDemoCamera::SetupCamera(OrlCameraDescription* pCamera)
{
    if (pCamera == nullptr)
    {
        return;
    }
    const OrlMatrix4 matComposite = GetCompositeTransform();
    pCamera->m_matView = matComposite;
    pCamera->m_matCameraToWorld = matComposite;
    pCamera->m_matCameraToWorld.Invert();
    pCamera->m_fFieldOfView = c_fFieldOfView;
}

void CDemoCamera::MouseButtonPress(const OrlMouseState& /*cMouse*/)
{
    m_fNextPickTime = 0.0f;
}

bool CDemoCamera::Advance(float fTime, OrlBox3 cExtents)
{
    if (!HoldsSomething(cExtents))
    {
        return true;
    }
    if (cExtents.m_vecMin.z < 0.0f)
    {
        cExtents.m_vecMin.z = 0.0f;
    }
    if (fTime > m_fNextPickTime)
    {
        PickNewCamera(fTime, cExtents);
    }
    ComputeCamera(fTime);

    OrlMatrix4 matTransform;
    matTransform.LookAt(m_vecViewpoint, m_vecTarget, OrlVec3::kUnitZ);
    // A view without a direction, or along the up axis, has no frame: the camera stays where it was.
    if (matTransform.Invert() && IsFinite(matTransform))
    {
        SetTransform(matTransform);
        SetCompositeTransform(matTransform);
    }
    return true;
}

void CDemoCamera::PickNewCamera(float fTime, const OrlBox3& cExtents)
{
    m_fLastTime = fTime;
    OrlVec3 s = OrlVec3::kZero;
    OrlVec3 c = OrlVec3::kZero;
    float L = 0.0f;
    if (HoldsSomething(cExtents))
    {
        s = cExtents.m_vecMax - cExtents.m_vecMin;
        c = (cExtents.m_vecMin + cExtents.m_vecMax) * 0.5f;
        L = std::fmax(std::fabs(s.x), std::fmax(std::fabs(s.y), std::fabs(s.z)));
    }
    CRandom& r = m_cRandom;

    const float fAngle = c_fTwoPi * r.GetNext();
    const float d = (r.GetNext() + 0.85f) * L;
    m_vecViewpointCentre.x = c.x + std::cos(fAngle) * d;
    m_vecViewpointCentre.y = c.y + std::sin(fAngle) * d;
    m_vecViewpointCentre.z = cExtents.m_vecMin.z + (cExtents.m_vecMax.z - cExtents.m_vecMin.z) * r.GetNext();

    // Each component takes its own draw, in x, y, z order.
    const auto Drift = [&r](float fScale, float fOffset) { return fScale * r.GetNext() - fOffset; };
    m_vecViewpointVelocity.x = Drift(0.1f * L, 0.05f * L);
    m_vecViewpointVelocity.y = Drift(0.1f * L, 0.05f * L);
    m_vecViewpointVelocity.z = Drift(0.1f * L, 0.05f * L);
    m_vecViewpointRates.x = Cube(Drift(0.4f, 0.2f));
    m_vecViewpointRates.y = Cube(Drift(0.4f, 0.2f));
    m_vecViewpointRates.z = Cube(Drift(0.1f, 0.05f));
    m_fViewpointRadius = (0.1f + 0.15f * r.GetNext()) * L;

    // A point near the middle of the model, slightly below its centre.
    m_vecTargetCentre.x = c.x + 0.05f * s.x * (2.0f * r.GetNext() - 1.0f);
    m_vecTargetCentre.y = c.y + 0.05f * s.y * (2.0f * r.GetNext() - 1.0f);
    m_vecTargetCentre.z = c.z - 0.15f * s.z + 0.075f * s.z * r.GetNext();
    m_vecTargetVelocity.x = Drift(0.02f * L, 0.01f * L);
    m_vecTargetVelocity.y = Drift(0.02f * L, 0.01f * L);
    m_vecTargetVelocity.z = Drift(0.005f * L, 0.0025f * L);
    m_vecTargetRates.x = Drift(0.1f, 0.05f);
    m_vecTargetRates.y = Drift(0.1f, 0.05f);
    m_vecTargetRates.z = Drift(0.1f, 0.05f);
    m_fTargetRadius = 0.05f * L * r.GetNext();

    m_fNextPickTime = fTime + c_fFlightSeconds;
    // One more draw, so that the next flight starts where every flight's draws end.
    r.GetNext();
}

void CDemoCamera::ComputeCamera(float fTime)
{
    const float dt = fTime - m_fLastTime;
    m_vecViewpointCentre += m_vecViewpointVelocity * dt;
    m_vecTargetCentre += m_vecTargetVelocity * dt;

    // The orbits' angles use the absolute time.
    const auto Orbit = [fTime](const OrlVec3& vecCentre, float R, const OrlVec3& w)
    {
        return OrlVec3(vecCentre.x + R * std::cos(fTime * w.x), vecCentre.y + R * std::sin(fTime * w.y),
                       vecCentre.z + 0.5f * R * std::sin(fTime * w.z));
    };
    m_vecViewpoint = Orbit(m_vecViewpointCentre, m_fViewpointRadius, m_vecViewpointRates);
    m_vecTarget = Orbit(m_vecTargetCentre, m_fTargetRadius, m_vecTargetRates);
    m_fLastTime = fTime;
}
