#pragma once
// CCollisionObject: a sphere or capsule that the user places in a model's scene (or that collision
// generation places around the tree), owned by the model's collision-object list. Collision objects do
// not shape the tree; they describe it to the consumers of exported models. The object is placed with the
// translation and rotation transform properties: the first centre is the transform's translation, and a
// capsule runs from it along the transform's Z axis for its height.
//
// The object keeps its extents (its bounding box in its own frame) from its type, radius and height, and
// draws itself as a wireframe in the normal pass and as a lit, translucent solid in the translucent pass
// (CCollisionObjectDraw.cpp).
//
// Threading: GUI thread only.

#include "framework/OrlDisplayObject.h"
#include "framework/OrlGuid.h"
#include "framework/OrlMatrix.h"
#include "framework/OrlVector.h"

#include <string>

class OrlProperty;
struct GLUquadric;

class CCollisionObject : public OrlDisplayObject
{
public:
    // The values of "Collision object:Type".
    enum EType
    {
        TYPE_SPHERE = 0,
        TYPE_CAPSULE = 1
    };

    // A sphere of radius 5 (height 10 for when it becomes a capsule), no user data, at the origin.
    CCollisionObject();
    ~CCollisionObject() override;
    CCollisionObject(const CCollisionObject&) = delete;
    CCollisionObject& operator=(const CCollisionObject&) = delete;

    ORL_GUID GetClassID() const override;
    // "Collision" (documents name the element after the class, "CollisionObject").
    std::string GetType() const override { return "Collision"; }

    // Places the object: the radius, then for a capsule the type, the height |vecPosition2 - vecPosition|
    // and a frame whose Z axis runs from the first centre to the second, translated to the first centre;
    // for a sphere the type and a pure translation (the height is kept).
    void SetInfo(const OrlVec3& vecPosition, float fRadius, bool bCapsule, const OrlVec3& vecPosition2);
    // Selecting shows a hidden object.
    void Select(bool bSelect) override;
    // The extents follow the type, radius and height; the height is editable only for a capsule.
    void Calculate() override;
    bool CanDraw3D() const override { return true; }
    // Nothing when hidden, during screenshots or beauty renders; the translucent pass draws the lit solid,
    // the normal pass the wireframe (white while picking).
    void Draw3D(unsigned int nLimit, bool bSkip, const OrlCameraDescription* pCamera,
                bool bTranslucent) override;
    void Draw3DSelected(unsigned int /*nLimit*/, bool /*bSkip*/,
                        const OrlCameraDescription* /*pCamera*/) override
    {
    }
    void DestroyOpenGL() override;
    // The number of stacks of a capsule's cylinder: about three per radius of length, from 1 to 256.
    static int CapsuleStacks(float fHeight, float fRadius);
    // The capsule frame of SetInfo for a first and second centre: Z along the axis (+Z for a zero-length
    // axis), X and Y completing a right-handed frame; translation the first centre.
    static OrlMatrix4 CapsuleFrame(const OrlVec3& vecPosition, const OrlVec3& vecPosition2);

    // "Collision object:Type" is Capsule.
    bool IsCapsule() const;
    // The capsule height as every read sees it: clamped to 0.1 and above (not a number reads as 0.1).
    float GetHeight() const;
    // Moves the object with the scene's scale and scales its radius and height.
    void GlobalScale(float fFactor);

    // The object's geometry for exports: vecPosition the transform's translation, fRadius the radius,
    // bCapsule the type and strUserData the user data; for a capsule only, vecPosition2 the translation
    // plus the height times the transform's Z axis. vecPosition2 is left untouched for a sphere.
    void GetInfo(OrlVec3& vecPosition, float& fRadius, bool& bCapsule, OrlVec3& vecPosition2,
                 std::string& strUserData);

    OrlProperty* GetTypeProperty() const { return m_pType; }
    OrlProperty* GetRadiusProperty() const { return m_pRadius; }
    OrlProperty* GetHeightProperty() const { return m_pHeight; }
    OrlProperty* GetUserDataProperty() const { return m_pUserData; }

private:
    // The shape in the object's frame: a sphere, or a cylinder with two clipped half spheres.
    void DrawObject();
    void TranslucentDraw();
    float Radius() const;

    GLUquadric* m_pQuadric = nullptr;
    OrlProperty* m_pType = nullptr;
    OrlProperty* m_pRadius = nullptr;
    OrlProperty* m_pHeight = nullptr;
    OrlProperty* m_pUserData = nullptr;
};
