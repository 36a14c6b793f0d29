#pragma once
// CCollisionObject: a sphere or capsule that the user places in a model's scene (or that collision
// generation places around the tree), owned by the model's collision-object list. Collision objects do
// not shape the tree; they describe it to the consumers of exported models. The object is placed with the
// translation and rotation transform properties: the first centre is the transform's translation, and a
// capsule runs from it along the transform's Z axis for its height.
//
// This share is the object's identity, its four properties and the geometry query that exports use.
//
// Threading: GUI thread only.

#include "framework/OrlDisplayObject.h"
#include "framework/OrlGuid.h"
#include "framework/OrlVector.h"

#include <string>

class OrlProperty;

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

    ORL_GUID GetClassID() const override { return ORL_GUID{}; }
    std::string GetType() const override { return "Collision Object"; }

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
    OrlProperty* m_pType = nullptr;
    OrlProperty* m_pRadius = nullptr;
    OrlProperty* m_pHeight = nullptr;
    OrlProperty* m_pUserData = nullptr;
};
