#pragma once
// Orl3dCameraDef: the implementation object of an Orl3dCamera, created and deleted with it. It holds the
// camera's projection type, the program-wide inversion flags and the neutral defaults of the camera
// interface, which Orl3dCamera forwards to.
//
// Threading: GUI thread only; the inversion flags are not guarded.

#include "framework/Orl3dCamera.h"

#include <vector>

struct OrlVec4;

class Orl3dCameraDef
{
public:
    // pCamera: the owning camera (not owned).
    explicit Orl3dCameraDef(Orl3dCamera* pCamera);
    virtual ~Orl3dCameraDef();
    Orl3dCameraDef(const Orl3dCameraDef&) = delete;
    Orl3dCameraDef& operator=(const Orl3dCameraDef&) = delete;

    static void GetReverseStates(bool& bTranslate, bool& bRotate, bool& bZoom);
    static void SetReverseStates(bool bTranslate, bool bRotate, bool bZoom);
    // (1, 1, 0, 1) for a selected camera, (0.9, 0.8, 1.0, 1) otherwise.
    static OrlVec4 GetSandboxIconColor(bool bSelected);

    Orl3dCamera* GetCamera() const { return m_pCamera; }

    virtual int GetCameraState();
    virtual void DuplicateFrom(Orl3dCamera* pOther);
    virtual void DrawHud(const OrlCameraDescription* pCamera);
    virtual bool OrientsBasedOnPosition() const;
    virtual Orl3dCamera::EProjectionType GetProjectionType() const;
    virtual void SetProjectionType(Orl3dCamera::EProjectionType eType);
    virtual void MouseButtonPress(const OrlMouseState& cMouse);
    virtual void MouseButtonDoublePress(const OrlMouseState& cMouse);
    virtual void MouseButtonRelease(const OrlMouseState& cMouse);
    virtual void MouseWheelMotion(const OrlMouseState& cMouse, short nDelta);
    virtual void MouseMotion(const OrlMouseState& cMouse, const OrlVec2& vecMotion, bool& bMoved);
    virtual void Zoom(const OrlBox3& cBox, const OrlVec3& vecRight, const OrlVec3& vecUp, float fScale);
    virtual void GetDisplaySystemControlledProperties(std::vector<OrlProperty*>& vProperties);
    // Sets the GL colour of the owning camera's icon (GetSandboxIconColor).
    virtual void DrawSandboxIcon();
    virtual void SelectFocus();
    virtual void LookAtFocus();
    virtual OrlProperty* GetGuiProperty() const;
    virtual float GetGridSize() const;

private:
    static bool m_bReverseTranslate;
    static bool m_bReverseRotate;
    static bool m_bReverseZoom;

    Orl3dCamera* m_pCamera;
    Orl3dCamera::EProjectionType m_eProjectionType = Orl3dCamera::PROJECTION_PERSPECTIVE;
};
