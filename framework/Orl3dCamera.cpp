/*
 * Routes camera calls from the public class to the implementation object that each camera owns.
 * Arguments go unchanged to the Def, and results or reference outputs come back the same way. The
 * projection type lives in the Def, while the inversion flags are statics reached without an
 * instance. A derived camera that overrides a method without calling the version here bypasses the
 * Def for that operation.
 */
#include "framework/Orl3dCamera.h"

#include "framework/Orl3dCameraDef.h"

// The Def receives this while the camera is still being constructed, which works because its
// constructor only stores the pointer.
Orl3dCamera::Orl3dCamera() : m_pDef(std::make_unique<Orl3dCameraDef>(this)) {}

// Defaulted here, where Orl3dCameraDef is a complete type, because unique_ptr needs that to delete
// it.
Orl3dCamera::~Orl3dCamera() = default;

void Orl3dCamera::GetReverseStates(bool& bTranslate, bool& bRotate, bool& bZoom)
{
    Orl3dCameraDef::GetReverseStates(bTranslate, bRotate, bZoom);
}

void Orl3dCamera::SetReverseStates(bool bTranslate, bool bRotate, bool bZoom)
{
    Orl3dCameraDef::SetReverseStates(bTranslate, bRotate, bZoom);
}

void Orl3dCamera::DrawSandboxIcon()
{
    m_pDef->DrawSandboxIcon();
}

int Orl3dCamera::GetCameraState()
{
    return m_pDef->GetCameraState();
}

void Orl3dCamera::DuplicateFrom(Orl3dCamera* pOther)
{
    m_pDef->DuplicateFrom(pOther);
}

void Orl3dCamera::DrawHud(const OrlCameraDescription* pCamera)
{
    m_pDef->DrawHud(pCamera);
}

bool Orl3dCamera::OrientsBasedOnPosition() const
{
    return m_pDef->OrientsBasedOnPosition();
}

Orl3dCamera::EProjectionType Orl3dCamera::GetProjectionType() const
{
    return m_pDef->GetProjectionType();
}

void Orl3dCamera::SetProjectionType(EProjectionType eType)
{
    m_pDef->SetProjectionType(eType);
}

void Orl3dCamera::MouseButtonPress(const OrlMouseState& cMouse)
{
    m_pDef->MouseButtonPress(cMouse);
}

void Orl3dCamera::MouseButtonDoublePress(const OrlMouseState& cMouse)
{
    m_pDef->MouseButtonDoublePress(cMouse);
}

void Orl3dCamera::MouseButtonRelease(const OrlMouseState& cMouse)
{
    m_pDef->MouseButtonRelease(cMouse);
}

void Orl3dCamera::MouseWheelMotion(const OrlMouseState& cMouse, short nDelta)
{
    m_pDef->MouseWheelMotion(cMouse, nDelta);
}

// bMoved reaches the Def by reference and its default never writes it, so the caller must
// initialise it before the call.
void Orl3dCamera::MouseMotion(const OrlMouseState& cMouse, const OrlVec2& vecMotion, bool& bMoved)
{
    m_pDef->MouseMotion(cMouse, vecMotion, bMoved);
}

void Orl3dCamera::Zoom(const OrlBox3& cBox, const OrlVec3& vecRight, const OrlVec3& vecUp, float fScale)
{
    m_pDef->Zoom(cBox, vecRight, vecUp, fScale);
}

void Orl3dCamera::GetDisplaySystemControlledProperties(std::vector<OrlProperty*>& vProperties)
{
    m_pDef->GetDisplaySystemControlledProperties(vProperties);
}

void Orl3dCamera::SelectFocus()
{
    m_pDef->SelectFocus();
}

void Orl3dCamera::LookAtFocus()
{
    m_pDef->LookAtFocus();
}

OrlProperty* Orl3dCamera::GetGuiProperty() const
{
    return m_pDef->GetGuiProperty();
}

float Orl3dCamera::GetGridSize() const
{
    return m_pDef->GetGridSize();
}
