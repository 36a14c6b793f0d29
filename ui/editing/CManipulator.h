#pragma once
// CManipulator: the transform gizmo of a 3D view. Three arrows with plane markers (translate), three
// rings with a view-facing tumble disc (rotate) or three axes with box tips and plane markers (scale),
// drawn at the pivot of the selected objects. The pointer hovers and grabs the handles; a drag moves,
// turns or resizes every target that has the matching transform properties, with optional snapping, one
// undo record per object at the press, and a text overlay of the step and the resulting value.
//
// The 3D display system owns one and drives it: it hands over the selection (UpdateManipulatorList),
// projects the handles for the view under the pointer (PrepareHandles), tests hover (CheckHandles),
// starts a drag on a left press (InitManipulating; false sends the press to navigation), steps it on each
// motion (AdvanceManipulators), ends it on release (EndManipulation), and draws it once per view (Draw,
// in CManipulatorDraw.cpp) with the analog line over the window (DrawAnalogOverlay). The tree window sets
// the mode mask, coordinate system, text, smooth lines and size scale from its "Manipulator:" settings.
//
// Every drag step applies the whole offset since the press to the start values captured in the targets
// (the tumble and control-point handle scaling accumulate per motion event instead). Pointer positions
// are window pixels with the origin at the bottom left. Computation without a context: projections go
// through GLU's plain functions with the camera record's matrices.
//
// Threading: GUI thread only; Draw and DrawAnalogOverlay need the view's OpenGL context.

#include "framework/OrlCameraDescription.h"
#include "framework/OrlInput.h"
#include "framework/OrlInputState.h"
#include "framework/OrlMatrix.h"
#include "framework/OrlPrimitives.h"
#include "framework/OrlVector.h"

#include <string>
#include <vector>

class OrlDisplayObject;
class OrlTextureText;

class CManipulator : public OrlManipulator
{
public:
    // The handle modes; 18 and 19 are names only.
    enum EModes : int
    {
        MODE_NONE = 0,
        MODE_TRANSLATE_X = 1,
        MODE_TRANSLATE_Y = 2,
        MODE_TRANSLATE_Z = 3,
        MODE_TRANSLATE_XY = 4,
        MODE_TRANSLATE_YZ = 5,
        MODE_TRANSLATE_XZ = 6,
        MODE_ROTATE_X = 7,
        MODE_ROTATE_Y = 8,
        MODE_ROTATE_Z = 9,
        MODE_ROTATE_TUMBLE = 10,
        MODE_SCALE_X = 11,
        MODE_SCALE_Y = 12,
        MODE_SCALE_Z = 13,
        MODE_SCALE_XY = 14,
        MODE_SCALE_YZ = 15,
        MODE_SCALE_XZ = 16,
        MODE_SCALE_XYZ = 17,
        MODE_UNDO = 18,
        MODE_REDO = 19,
        MODE_TRANSLATE_FIRST = MODE_TRANSLATE_X,
        MODE_TRANSLATE_LAST = MODE_TRANSLATE_XZ,
        MODE_ROTATE_FIRST = MODE_ROTATE_X,
        MODE_ROTATE_LAST = MODE_ROTATE_TUMBLE,
        MODE_SCALE_FIRST = MODE_SCALE_X,
        MODE_SCALE_LAST = MODE_SCALE_XYZ
    };
    // The 20 mode names and the 3 coordinate-system names the overlay shows.
    static const char* const apszModes[20];
    static const char* const apszCoordinates[3];

    // Mode masks: which family of handles exists (0: no gizmo).
    static constexpr unsigned int c_uiTranslationParts = 0x7u;
    static constexpr unsigned int c_uiRotationParts = 0x38u;
    static constexpr unsigned int c_uiScaleParts = 0x2C0u;

    // The axes the handles follow.
    enum ECoordinateSystem : int
    {
        COORDINATES_GLOBAL = 0,
        COORDINATES_PARENT = 1,
        COORDINATES_LOCAL = 2
    };

    // One pickable screen element, in window pixels; the tumble handle has both ends at the pivot.
    struct SHandle
    {
        OrlVec2 m_vecStart;
        OrlVec2 m_vecEnd;
        EModes m_eMode = MODE_NONE;
    };
    // One manipulated object with its values at the time the list was built.
    struct STarget
    {
        OrlDisplayObject* m_pObject = nullptr;
        OrlVec3 m_vecTranslation;
        OrlVec3 m_vecScale{1.0f, 1.0f, 1.0f};
        // Axis and angle in degrees.
        OrlVec4 m_vecRotation{1.0f, 0.0f, 0.0f, 0.0f};
    };
    // The view's snapping: on flag and unit of translation, rotation (degrees) and scale. A unit that is
    // not above 0 turns its family's snapping off.
    struct SSnapSettings
    {
        bool m_bTransOn = false;
        float m_fTransUnits = 1.0f;
        bool m_bRotOn = false;
        float m_fRotUnits = 1.0f;
        bool m_bScaleOn = false;
        float m_fScaleUnits = 1.0f;
    };

    CManipulator();
    ~CManipulator() override;

    ORL_GUID GetClassID() const override;
    std::string GetType() const override { return "Transform Manipulator"; }

    // --- Driving ---
    // Rebuilds the targets from the selected objects and ends with PrepareHandles. During a drag the
    // start values of objects already listed are kept.
    void UpdateManipulatorList(const OrlCameraDescription* pCamera,
                               const std::vector<OrlDisplayObject*>& vSelection);
    // Forgets a target that is about to be deleted.
    void RemoveTarget(const OrlDisplayObject* pObject);
    // Projects the handles for the view.
    void PrepareHandles(const OrlCameraDescription* pCamera);
    // The hover test at a window position: the first handle within reach wins. With bRecord the grabbed
    // segment's screen direction is kept for rotation.
    EModes CheckHandles(int nX, int nY, bool bRecord);
    // Starts a drag at a view position (offset by the view's origin first); false when no handle was
    // grabbed or, for a translation, the drag plane is missed.
    bool InitManipulating(const OrlCameraDescription* pCamera, const OrlMouseState& cMouse, int nX, int nY);
    // Does nothing; called before each drag step.
    void UpdateProjectionInfo(const OrlCameraDescription* pCamera, const OrlMouseState& cMouse, int nX,
                              int nY);
    // One drag step.
    void AdvanceManipulators(const OrlCameraDescription* pCamera, const OrlMouseState& cMouse,
                             OrlVec2& vecMotion, const SSnapSettings* pSnap);
    // Ends a drag: no active mode, no analog drag, no offset.
    void EndManipulation();
    // One frame of an analog drag; true while it runs.
    bool Advance() override;
    // Turns every target so that vecFrom points along vecTo.
    void OrientVectorToVector(const OrlVec3& vecFrom, const OrlVec3& vecTo);
    // Records every target that keeps its transform in the undo buffer, as a drag does at its press.
    void RecordUndo() const;
    // Moves every target to a clicked point (anchors of nodes only hear of it).
    void MoveToPoint(const OrlVec3& vecPoint, const OrlVec3& vecLook, OrlDisplayObject* pObject,
                     OrlLine& cLine);

    // --- Drawing (CManipulatorDraw.cpp) ---
    void Draw(const OrlCameraDescription* pCamera, bool bShowInfo, bool bDimmed);
    void DrawAnalogOverlay(unsigned int uiWidth, unsigned int uiHeight);
    bool HighlightXAxis() const;
    bool HighlightYAxis() const;
    bool HighlightZAxis() const;

    // --- Queries ---
    bool HasTargets() const { return !m_vTargets.empty(); }
    std::vector<OrlDisplayObject*> GetTargets() const;
    bool IsManipulating() const { return m_eActiveMode != MODE_NONE; }
    bool IsAnalogManipulating() const { return m_bAnalog; }
    EModes GetCurrentMode() const { return m_eActiveMode; }
    EModes GetHoverMode() const { return m_eHoverMode; }
    unsigned int GetPartMask() const { return m_uiModeMask; }
    // A new family forgets the handle under the pointer, which belonged to the old one.
    void SetPartMask(unsigned int uiMask)
    {
        if (uiMask != m_uiModeMask)
            m_eHoverMode = MODE_NONE;
        m_uiModeMask = uiMask;
    }
    void SetCoordinateSystem(ECoordinateSystem eSystem) { m_eCoordinateSystem = eSystem; }
    ECoordinateSystem GetCoordinateSystem() const { return m_eCoordinateSystem; }
    // Size scale := 0.75 x the value.
    void SetSizeScale(float fValue) { m_fSizeScale = 0.75f * fValue; }
    float GetSizeScale() const { return m_fSizeScale; }
    bool Translating() const { return (m_uiModeMask & c_uiTranslationParts) != 0; }
    bool Rotating() const { return (m_uiModeMask & c_uiRotationParts) != 0; }
    bool Scaling() const { return (m_uiModeMask & c_uiScaleParts) != 0; }
    bool ShowX() const { return (m_uiModeMask & 0x49u) != 0; }
    bool ShowY() const { return (m_uiModeMask & 0x92u) != 0; }
    bool ShowZ() const { return (m_uiModeMask & 0x224u) != 0; }
    // Exactly one target, and it is the scene light or the wind object.
    bool IsSpecialObjectSelect() const;
    // The world transform of the object's parent as the object sees it.
    static OrlMatrix4 GetTransformOfParent(const OrlDisplayObject* pObject);
    const std::vector<SHandle>& GetHandles() const { return m_vHandles; }
    const std::vector<STarget>& GetTargetRecords() const { return m_vTargets; }
    const OrlVec3& GetPivot() const { return m_vecPivot; }
    float GetSize() const { return m_fSize; }
    const std::string& GetRelativeText() const { return m_strRelativeText; }
    const std::string& GetAbsoluteText() const { return m_strAbsoluteText; }
    const OrlMatrix4& GetDisplayFrame() const { return m_matDisplayFrame; }

    // Rounds to the nearest whole number, halves away from zero.
    static float Round(float fValue);
    // The 16 floats of a matrix as doubles.
    static void MakeArray(const OrlMatrix4& mat, double* pdOut);

    // Fields the owners read or set directly.
    bool m_bShowText = true;
    bool m_bSmoothLines = true;

private:
    void ComputeStandardSize(const OrlCameraDescription* pCamera);
    void ProjectHandles(const OrlCameraDescription* pCamera);
    void ProjectAxisHandles(const double* pdModelView, const OrlCameraDescription& cCamera);
    void ProjectRingHandles(const double* pdModelView, const OrlCameraDescription& cCamera);
    EModes AdjustManipulationMode(EModes eMode) const;
    bool DetermineMode(const OrlCameraDescription* pCamera, int nX, int nY);
    bool ComputeManipulatorRay(const OrlCameraDescription& cCamera, float fX, float fY, OrlRay& cRay) const;
    void PlaceOverlay(const OrlCameraDescription* pCamera);
    void Translate(const SSnapSettings* pSnap);
    void Rotate(const OrlVec2& vecMotion, const SSnapSettings* pSnap);
    void Scale(const OrlVec2& vecMotion, const SSnapSettings* pSnap);
    // Whether an ancestor of the object is selected (with bTranslation: one with translation properties).
    static bool HasSelectedAncestor(const OrlDisplayObject* pObject, bool bTranslation);
    // Drawing parts (CManipulatorDraw.cpp).
    void DrawAxes(const OrlVec3& vecX, const OrlVec3& vecY, const OrlVec3& vecZ, float fAlpha);
    void DrawRings(const OrlVec3& vecX, const OrlVec3& vecY, const OrlVec3& vecZ);
    void DrawInfoOverlay(const OrlCameraDescription* pCamera);
    void DrawTextBox(OrlTextureText& cText, const OrlVec2& vecPosition, const std::string& strText);
    EModes HighlightMode() const { return m_eActiveMode != MODE_NONE ? m_eActiveMode : m_eHoverMode; }
    // The axes a translate or scale mode moves along, as bits (x 1, y 2, z 4); 0 for the other modes.
    static unsigned int ModeAxes(EModes eMode);

    std::vector<SHandle> m_vHandles;
    std::vector<STarget> m_vTargets;
    EModes m_eActiveMode = MODE_NONE;
    EModes m_eHoverMode = MODE_NONE;
    unsigned int m_uiModeMask = c_uiTranslationParts;
    ECoordinateSystem m_eCoordinateSystem = COORDINATES_GLOBAL;
    float m_fSizeScale = 1.0f;
    bool m_bAnalog = false;
    OrlRay m_cRay;
    OrlPlane m_cPlane;
    OrlVec2 m_vecHandleDirection;
    OrlVec3 m_vecStartPoint;
    OrlVec3 m_vecPivot;
    OrlVec3 m_vecTranslationOffset;
    OrlVec2 m_vecPressPosition;
    OrlVec2 m_vecCurrentPosition;
    OrlMatrix4 m_matFrame;
    OrlMatrix4 m_matDisplayFrame;
    OrlMatrix4 m_matTumble;
    OrlCameraDescription m_cPressCamera;
    OrlCameraDescription m_cLatestCamera;
    OrlMouseState m_cPressMouse;
    OrlMouseState m_cLatestMouse;
    float m_fSize = 0.0f;
    float m_fArrowLength = 0.0f;
    float m_fMarkerLength = 0.0f;
    float m_fAxisStart = 0.0f;
    float m_fArrowRadius = 0.0f;
    OrlVec2 m_avecUnitCircle[12];
    std::string m_strRelativeText;
    std::string m_strAbsoluteText;
    float m_fDrawAlpha = 1.0f;
};
