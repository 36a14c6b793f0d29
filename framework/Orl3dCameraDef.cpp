/*
 * Supplies the behaviour a camera has when its class overrides nothing: input, framing, focus and
 * HUD calls do nothing, and queries return fixed neutral values. Only the projection type is
 * stored per camera. The inversion flags are one set for the whole program, and changing them here
 * does not notify anyone; readers see the new values at their next query.
 */
#include "framework/Orl3dCameraDef.h"

#include "framework/OrlVector.h"

bool Orl3dCameraDef::m_bReverseTranslate = false;
bool Orl3dCameraDef::m_bReverseRotate = false;
bool Orl3dCameraDef::m_bReverseZoom = false;

Orl3dCameraDef::Orl3dCameraDef(Orl3dCamera* pCamera) : m_pCamera(pCamera) {}

Orl3dCameraDef::~Orl3dCameraDef() = default;

void Orl3dCameraDef::GetReverseStates(bool& bTranslate, bool& bRotate, bool& bZoom)
{
    bTranslate = m_bReverseTranslate;
    bRotate = m_bReverseRotate;
    bZoom = m_bReverseZoom;
}

// Replaces all three flags at once. To change one, read the set with GetReverseStates first and
// pass the other two back.
void Orl3dCameraDef::SetReverseStates(bool bTranslate, bool bRotate, bool bZoom)
{
    m_bReverseTranslate = bTranslate;
    m_bReverseRotate = bRotate;
    m_bReverseZoom = bZoom;
}

// Selection comes in as an argument because this static function has no camera to ask;
// DrawSandboxIcon supplies it.
OrlVec4 Orl3dCameraDef::GetSandboxIconColor(bool bSelected)
{
    return bSelected ? OrlVec4(1.0f, 1.0f, 0.0f, 1.0f) : OrlVec4(0.9f, 0.8f, 1.0f, 1.0f);
}

int Orl3dCameraDef::GetCameraState()
{
    return 0;
}

// Copies nothing, not even the projection type.
void Orl3dCameraDef::DuplicateFrom(Orl3dCamera* /*pOther*/) {}

void Orl3dCameraDef::DrawHud(const OrlCameraDescription* /*pCamera*/) {}

bool Orl3dCameraDef::OrientsBasedOnPosition() const
{
    return false;
}

Orl3dCamera::EProjectionType Orl3dCameraDef::GetProjectionType() const
{
    return m_eProjectionType;
}

void Orl3dCameraDef::SetProjectionType(Orl3dCamera::EProjectionType eType)
{
    m_eProjectionType = eType;
}

void Orl3dCameraDef::MouseButtonPress(const OrlMouseState& /*cMouse*/) {}

void Orl3dCameraDef::MouseButtonDoublePress(const OrlMouseState& /*cMouse*/) {}

void Orl3dCameraDef::MouseButtonRelease(const OrlMouseState& /*cMouse*/) {}

void Orl3dCameraDef::MouseWheelMotion(const OrlMouseState& /*cMouse*/, short /*nDelta*/) {}

// Leaves bMoved as the caller set it, so a flag that starts false still reports no motion.
void Orl3dCameraDef::MouseMotion(const OrlMouseState& /*cMouse*/, const OrlVec2& /*vecMotion*/,
                                 bool& /*bMoved*/)
{
}

void Orl3dCameraDef::Zoom(const OrlBox3& /*cBox*/, const OrlVec3& /*vecRight*/, const OrlVec3& /*vecUp*/,
                          float /*fScale*/)
{
}

void Orl3dCameraDef::GetDisplaySystemControlledProperties(std::vector<OrlProperty*>& /*vProperties*/) {}

void Orl3dCameraDef::SelectFocus() {}

void Orl3dCameraDef::LookAtFocus() {}

OrlProperty* Orl3dCameraDef::GetGuiProperty() const
{
    return nullptr;
}

float Orl3dCameraDef::GetGridSize() const
{
    return 10.0f;
}
