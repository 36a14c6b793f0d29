#pragma once
// Orl3dCamera: the framework's abstract camera, the display object through which a viewport looks. It
// carries the camera's projection type, the program-wide navigation inversion flags, and the camera
// interface that the program's cameras implement: filling the view's camera record before it is drawn,
// turning mouse input into motion, framing a box, and the settings that the display system shows.
//
// A thin public class over an owned implementation object (Orl3dCameraDef): every virtual camera
// operation here calls the Def's virtual of the same name, whose default is neutral. SetupCamera has no
// default: every concrete camera implements it.
//
// Threading: GUI thread only. The inversion flags are shared by every camera and every view without a
// lock.

#include "framework/OrlDisplayObject.h"

#include <memory>
#include <vector>

class Orl3dCameraDef;
class OrlCameraDescription;
class OrlMouseState;
class OrlProperty;
struct OrlBox3;

class Orl3dCamera : public OrlDisplayObject
{
public:
    enum EProjectionType : int
    {
        PROJECTION_PERSPECTIVE = 0,
        PROJECTION_ORTHOGRAPHIC = 1
    };

    // Projection type perspective.
    Orl3dCamera();
    ~Orl3dCamera() override;
    Orl3dCamera(const Orl3dCamera&) = delete;
    Orl3dCamera& operator=(const Orl3dCamera&) = delete;

    // The program-wide inversion flags of panning (translate), orbiting (rotate) and dolly or zoom. The
    // main window sets them from its preferences; every camera and 2D view reads them on each event.
    static void GetReverseStates(bool& bTranslate, bool& bRotate, bool& bZoom);
    static void SetReverseStates(bool bTranslate, bool bRotate, bool bZoom);

    // The icon colour: yellow while selected, pale violet otherwise.
    void DrawSandboxIcon() override;

    // Fills the camera's part of the view's record (its transform and field of view).
    virtual void SetupCamera(OrlCameraDescription* pCamera) = 0;
    // 0 normal; cameras tell what blocks their motion (1 frozen, 2 locked).
    virtual int GetCameraState();
    virtual void DuplicateFrom(Orl3dCamera* pOther);
    virtual void DrawHud(const OrlCameraDescription* pCamera);
    virtual bool OrientsBasedOnPosition() const;
    virtual EProjectionType GetProjectionType() const;
    virtual void SetProjectionType(EProjectionType eType);
    virtual void MouseButtonPress(const OrlMouseState& cMouse);
    virtual void MouseButtonDoublePress(const OrlMouseState& cMouse);
    virtual void MouseButtonRelease(const OrlMouseState& cMouse);
    virtual void MouseWheelMotion(const OrlMouseState& cMouse, short nDelta);
    // vecMotion in pixels, y upward; bMoved is set when the camera moved and left alone otherwise.
    virtual void MouseMotion(const OrlMouseState& cMouse, const OrlVec2& vecMotion, bool& bMoved);
    // Frames the box; the right and up directions give the framed view to cameras that use them.
    virtual void Zoom(const OrlBox3& cBox, const OrlVec3& vecRight, const OrlVec3& vecUp, float fScale);
    // Appends the settings the display system shows for the camera.
    virtual void GetDisplaySystemControlledProperties(std::vector<OrlProperty*>& vProperties);
    virtual void SelectFocus();
    virtual void LookAtFocus();
    virtual OrlProperty* GetGuiProperty() const;
    // The outer limit of the 3D grid; 10 by default.
    virtual float GetGridSize() const;

private:
    std::unique_ptr<Orl3dCameraDef> m_pDef;
};
