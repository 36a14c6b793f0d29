#pragma once
// C3dCamera: the program's interactive camera, the viewpoint of a perspective view (type and object name
// "Camera"). It is a display object with typed settings (projection and navigation type, user scales,
// grid size, frozen state, field of view, how the wheel zooms) and the transform properties, owns exactly
// one navigation (CNavigation: standard, trackball or traveler) that turns mouse input into camera motion,
// and before every draw writes its transform and field of view into the view's camera record.
//
// The field of view stays drawable: the wheel and the field-of-view drag stop at 179 degrees, and a larger
// stored value is drawn as 179. A document's bad values (not finite, out of range, a navigation type
// outside 0 to 2, a singular transform) take their defaults or keep the current transform, each with a
// warning naming the element, so the view can always be moved again.
//
// Threading: GUI thread only.

#include "framework/Orl3dCamera.h"

#include <memory>
#include <string>
#include <vector>

class CNavigation;
class OrlTexture;
class OrlXMLInterface;

class C3dCamera : public Orl3dCamera
{
public:
    // "Handle zooming by" choices.
    enum EZoomHandling : int
    {
        ZOOM_BY_MOVING = 0,
        ZOOM_BY_FIELD_OF_VIEW = 1
    };

    // The largest field of view drawn and reached by the wheel or the drag, in degrees.
    static constexpr float c_fLargestFieldOfView = 179.0f;

    // The settings at their defaults, the transform properties, empty extents, a standard navigation.
    C3dCamera();
    ~C3dCamera() override;

    ORL_GUID GetClassID() const override;
    std::string GetType() const override;
    void InitOpenGL() override;
    void DestroyOpenGL() override;
    // The navigation type's icon (types 0 to 2), else null.
    OrlTexture* GetSandboxIconTexture() const override;
    const OrlVec4& GetIconColor() const override;
    bool Advance() override;
    // The navigation's values into the current element.
    void Save(OrlXMLInterface* pXml) override;
    void Load(OrlXMLInterface* pXml) override;
    void Calculate() override;
    // "Look at focal point" looks at the focus; the transform's buttons as usual.
    void ButtonPressed(OrlProperty* pProperty) override;
    std::string GetPropertyDescription(const OrlProperty* pProperty) const override;
    bool IsPropertyButton(OrlProperty* pProperty) const override;
    void ObjectTransformed(bool bFromParent) override;
    bool ContributesToSceneExtents() const override;
    bool CanDraw3D() const override;
    void Draw3D(unsigned int nLimit, bool bSkip, const OrlCameraDescription* pCamera,
                bool bTranslucent) override;
    void Draw3DSelected(unsigned int nLimit, bool bSkip, const OrlCameraDescription* pCamera) override;
    bool AllowHighPerformancePicking() override;
    void OnObjectDeletion(OrlBase* pDeleted) override;

    // Writes the composite transform into the record's m_matView and its inverse into m_matCameraToWorld,
    // the field of view (at most 179 degrees), and gives the navigation the parent's transform.
    void SetupCamera(OrlCameraDescription* pCamera) override;
    // "Frozen": 0 normal, 1 frozen, 2 locked.
    int GetCameraState() override;
    // Takes another program camera's navigation kind and state and its type and user scales; unfrozen.
    void DuplicateFrom(Orl3dCamera* pOther) override;
    void DrawHud(const OrlCameraDescription* pCamera) override;
    bool OrientsBasedOnPosition() const override;
    void MouseButtonPress(const OrlMouseState& cMouse) override;
    void MouseButtonDoublePress(const OrlMouseState& cMouse) override;
    void MouseButtonRelease(const OrlMouseState& cMouse) override;
    // Moves the camera, or with "Handle zooming by" 1 changes the field of view (4.8 degrees a notch at
    // translation scale 1; x4 with Alt alone, x0.25 with Ctrl alone).
    void MouseWheelMotion(const OrlMouseState& cMouse, short nDelta) override;
    // With "Handle zooming by" 1 a drag with the left and middle buttons changes the field of view by the
    // vertical motion; otherwise the navigation moves the camera.
    void MouseMotion(const OrlMouseState& cMouse, const OrlVec2& vecMotion, bool& bMoved) override;
    // Frames the box scaled by fScale around its centre (or the parent's extents' centre).
    void Zoom(const OrlBox3& cBox, const OrlVec3& vecRight, const OrlVec3& vecUp, float fScale) override;
    // "Navigation type", "Translation scale", "Rotation scale", "Grid size", "Field of view".
    void GetDisplaySystemControlledProperties(std::vector<OrlProperty*>& vProperties) override;
    void SelectFocus() override;
    // With a parent, the pivot goes to the centre of the parent's extents and the navigation re-orients.
    void LookAtFocus() override;
    // "Navigation type".
    OrlProperty* GetGuiProperty() const override;
    // Half of "Grid size".
    float GetGridSize() const override;

    // The element "Special_Camera_Attributes": navigation type, user scales and the local transform.
    virtual void SaveSpecial(OrlXMLInterface* pXml);
    // Reads "Special_Camera_Attributes", replacing the navigation before the transform is read.
    virtual void LoadSpecial(OrlXMLInterface* pXml);
    // Scales the pivot and the camera's position.
    virtual void GlobalScale(float fFactor);
    // Never null.
    virtual CNavigation* GetNavigation() const;

    // A working box centred on the origin that contains the box as seen from vecPoint, when the point is
    // not the box's centre: the cube of side r, r the largest distance from the point to a corner.
    static void AdjustZoomData(const OrlVec3& vecPoint, OrlBox3& cBox);

private:
    // Makes the navigation for a type; null for a value outside 0 to 2.
    std::unique_ptr<CNavigation> MakeNavigation(int nType);
    void PushUserScales();
    // +1, or -1 with the program-wide zoom inversion; and 4 with Alt alone, 0.25 with Ctrl alone.
    static float FieldOfViewStep();
    void SetFieldOfView(float fDegrees);
    OrlVec3 ParentExtentsCentre() const;

    OrlProperty* m_pProjectionType = nullptr;
    OrlProperty* m_pNavigationType = nullptr;
    OrlProperty* m_pTranslationScale = nullptr;
    OrlProperty* m_pRotationScale = nullptr;
    OrlProperty* m_pGridSize = nullptr;
    OrlProperty* m_pFrozen = nullptr;
    OrlProperty* m_pColor = nullptr;
    OrlProperty* m_pFieldOfView = nullptr;
    OrlProperty* m_pIconSizeScale = nullptr;
    OrlProperty* m_pTarget = nullptr;
    OrlProperty* m_pLookAtFocalPoint = nullptr;
    OrlProperty* m_pZoomHandling = nullptr;

    std::unique_ptr<CNavigation> m_pNavigation;
    int m_nLastNavigationType = 0;
    unsigned int m_uiDisplayList = 0;
};
