#pragma once
// CNavigation: the base of the navigation modes of a program camera (C3dCamera). A navigation turns mouse
// motion, wheel steps and framing requests into a new local transform of its camera, which it writes
// directly. It keeps the point the camera orbits and looks at (the pivot, in the camera's parent space),
// the scales that turn pixels into world motion, the camera's offset from the pivot and the parent
// transform the pivot is drawn in. The camera owns exactly one navigation; changing the mode makes the new
// one, copies this state into it by assignment and lets it re-orient the camera.
//
// The camera's local transform T holds the rotation in its upper 3 x 3 block (columns: right X, up Y,
// backward Z; the camera looks along -Z) and the position in its translation. A product A x B applies B
// first; Rot(a, x) is the right-handed rotation by x degrees about a; Rot(a, x) x R turns R in the world
// frame and R x Rot(a, x) in the camera's own frame. The world's up axis is +Z.
//
// Bad values never reach the camera: a motion that would give a transform that is not finite leaves the
// camera where it was, and Load replaces a value that is not finite or out of range by its default with a
// warning naming the element.
//
// Threading: GUI thread only.

#include "framework/OrlMatrix.h"
#include "framework/OrlPrimitives.h"
#include "framework/OrlVector.h"

#include <memory>

class OrlDisplayObject;
class OrlMouseState;
class OrlXMLInterface;

class CNavigation
{
public:
    // The navigation types, as the camera's "Navigation type" numbers them.
    enum EType : int
    {
        NAVIGATION_STANDARD = 0,
        NAVIGATION_TRACKBALL = 1,
        NAVIGATION_TRAVELER = 2,
        NAVIGATION_TYPE_COUNT = 3
    };

    // Drives pCamera (not owned): pivot at the origin, empty extents, translation scale 1, rotation scale
    // 0.5, longest extent 1, keyboard and user scales 1, no camera offset, identity parent transform, not
    // targeted.
    explicit CNavigation(OrlDisplayObject* pCamera);
    virtual ~CNavigation();
    CNavigation(const CNavigation&) = delete;
    // Copies the state (pivot, extents, the three scales, keyboard and user scales, camera offset, parent
    // transform, targeted flag); the navigation keeps driving its own camera.
    CNavigation& operator=(const CNavigation& cOther);

    // A new navigation of the same mode for pCamera with this one's state; the caller owns it.
    virtual std::unique_ptr<CNavigation> CloneType(OrlDisplayObject* pCamera) const = 0;
    virtual int GetType() const = 0;
    virtual void MouseButtonPress(const OrlMouseState& cMouse);
    virtual void MouseButtonDoublePress(const OrlMouseState& cMouse);
    virtual void MouseButtonRelease(const OrlMouseState& cMouse);
    virtual void MouseWheelMotion(const OrlMouseState& cMouse, short nDelta) = 0;
    // vecMotion in pixels, y upward; bMoved is set when a drag acted and left alone otherwise.
    virtual void MouseMotion(const OrlMouseState& cMouse, const OrlVec2& vecMotion, bool& bMoved) = 0;
    // Frames the box around the pivot the camera has set; modes decide whether they use the directions.
    virtual void Zoom(const OrlBox3& cBox, const OrlVec3& vecRight, const OrlVec3& vecUp) = 0;
    virtual void SetPivot(const OrlVec3& vecPivot);
    // SetPivot, then ReOrient.
    virtual void SetTargetPivot(const OrlVec3& vecPivot);
    virtual OrlVec3 GetPivot() const;
    virtual void SetParentTransform(const OrlMatrix4& matParent);
    // Nothing here.
    virtual void ReOrient();
    virtual void SetTargeted(bool bTargeted);
    // The fifteen values as child elements of the current element.
    virtual void Save(OrlXMLInterface* pXml);
    // Reads the fifteen values; a missing one takes its load default (pivot 0, extents -1 to 1,
    // translation scale 1, rotation scale 0.5, longest extent 1, camera offset 0), and so does one that
    // is not finite or (the three scales) not above 0, with a warning. The camera is not re-aimed.
    virtual void Load(OrlXMLInterface* pXml);
    // Nothing here.
    virtual void DrawPivot(float fSize);
    // Scales the pivot and the camera's position by fFactor, then ReOrient. A factor that is not finite
    // or not above 0 changes nothing.
    virtual void GlobalScale(float fFactor);
    // False: no mode animates.
    virtual bool Advance();
    virtual void AdvanceCaptureCamera(bool bFlag, float fFirst, const OrlVec3& vecPoint, float fSecond,
                                      float fThird);

    void GetUserScales(float& fTranslation, float& fRotation) const;
    void SetUserScale(float fTranslation, float fRotation);
    // The keyboard scale is 1 whatever keys are held.
    void SetKeyboardScale(const OrlMouseState& cMouse);

    OrlDisplayObject* GetCamera() const { return m_pCamera; }
    const OrlBox3& GetExtents() const { return m_boxExtents; }
    float GetTranslationScale() const { return m_fTranslationScale; }
    float GetRotationScale() const { return m_fRotationScale; }
    float GetLongestExtent() const { return m_fLongestExtent; }
    float GetKeyboardScale() const { return m_fKeyboardScale; }
    const OrlVec3& GetCameraToPivot() const { return m_vecCameraToPivot; }
    const OrlMatrix4& GetParentTransform() const { return m_matParentTransform; }
    bool IsTargeted() const { return m_bTargeted; }

    // Rot(vecAxis, fDegrees).
    static OrlMatrix4 Rotation(const OrlVec3& vecAxis, float fDegrees);
    // The rotation block of a transform, without its translation.
    static OrlMatrix4 RotationOf(const OrlMatrix4& matTransform);
    // The normalised -Z axis of a rotation (left as it is when of length 0).
    static OrlVec3 LookOf(const OrlMatrix4& matRotation);
    // The rotation that looks from the offset vecFromPivot (camera minus pivot) back along it, with no
    // roll: Rot(Z, yaw) x Rot(Y, pitch) x Rot(X, 90) x Rot(Y, -90), pitch fPitchWhenVertical when the
    // offset has no horizontal part.
    static OrlMatrix4 LevelRotation(const OrlVec3& vecFromPivot, float fPitchWhenVertical);

protected:
    // A new navigation of type TNavigation for pCamera with the state of cFrom (CloneType of the modes).
    template <class TNavigation>
    static std::unique_ptr<CNavigation> CloneOf(const TNavigation& cFrom, OrlDisplayObject* pCamera)
    {
        auto pClone = std::make_unique<TNavigation>(pCamera);
        *pClone = cFrom;
        return pClone;
    }

    // What a drag does. A sequence drag goes by its mark (a left drag orbits, a middle drag pans) whatever
    // buttons and keys are held; any other drag by the application's control scheme (rotating, then
    // zooming, then panning).
    enum EDrag
    {
        DRAG_NONE,
        DRAG_ROTATE,
        DRAG_ZOOM,
        DRAG_PAN
    };
    static EDrag DragOf(const OrlMouseState& cMouse);

    // The camera's local transform.
    OrlMatrix4 ReadTransform() const;
    // T = translation(vecPosition) x matRotation, orthonormalised, written to the camera. A transform
    // that is not finite is not written.
    void WriteTransform(const OrlVec3& vecPosition, const OrlMatrix4& matRotation);
    // The signs of the program-wide inversion flags: -1 when a flag is set, else +1.
    static void ReverseSigns(float& fTranslate, float& fRotate, float& fZoom);
    // Sets the largest side of a valid box as longest extent (1 for an invalid, flat or immeasurably
    // large box) and the
    // translation scale fTranslationPerExtent times it; the rotation scale becomes fRotationScale.
    // Returns twice the largest side, the framing distance (0 for an invalid box).
    float SetFramingScales(const OrlBox3& cBox, float fTranslationPerExtent, float fRotationScale);

    OrlVec3 m_vecPivot{0.0f, 0.0f, 0.0f};
    OrlBox3 m_boxExtents;
    OrlDisplayObject* m_pCamera;
    float m_fTranslationScale = 1.0f;
    float m_fRotationScale = 0.5f;
    float m_fLongestExtent = 1.0f;
    float m_fKeyboardScale = 1.0f;
    float m_fUserTranslationScale = 1.0f;
    float m_fUserRotationScale = 1.0f;
    OrlVec3 m_vecCameraToPivot{0.0f, 0.0f, 0.0f};
    OrlMatrix4 m_matParentTransform;
    bool m_bTargeted = false;
};
