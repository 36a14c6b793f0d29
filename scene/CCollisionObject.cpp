/*
 * Holds a sphere or capsule as a few properties plus the object's transform, and derives the rest
 * from them. SetInfo writes position, size and type, and GetInfo reads them back, taking the
 * transform's Z axis as the capsule's axis. Calculate turns type, radius and height into the local
 * box once one of them has changed. Property pointers are tested before use, and the reading
 * methods have a fallback for a null one.
 */
#include "scene/CCollisionObject.h"

#include "scene/SceneClassId.h"
#include "scene/SceneScale.h"

#include "framework/OrlMatrix.h"
#include "framework/OrlProperty.h"
#include "framework/OrlSysApp.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <vector>

namespace
{
constexpr float c_fMinHeight = 0.1f;
} // namespace

CCollisionObject::CCollisionObject()
{
    m_pType = CreateProperty("Collision object:Type", ORL_INTEGER, true);
    m_pRadius = CreateProperty("Collision object:Radius", ORL_REAL, true);
    m_pHeight = CreateProperty("Collision object:Height", ORL_REAL, true);
    m_pUserData = CreateProperty("Collision object:User data", ORL_STRING, true);
    AddTransformProperties(true, true, false);

    if (m_pType != nullptr)
    {
        m_pType->SetEnumerationNames({"Sphere", "Capsule"}, {TYPE_SPHERE, TYPE_CAPSULE});
        m_pType->SetAsInt(TYPE_SPHERE);
    }
    if (m_pRadius != nullptr)
    {
        m_pRadius->SetAsDouble(5.0);
    }
    if (m_pHeight != nullptr)
    {
        m_pHeight->SetClamp(c_fMinHeight, FLT_MAX);
        m_pHeight->SetAsDouble(10.0);
    }
    // The box of the default sphere of radius 5; the height of 10 has no part in it until the type
    // is Capsule.
    SetExtents(OrlBox3(OrlVec3(-5.0f, -5.0f, -5.0f), OrlVec3(5.0f, 5.0f, 5.0f)));
}

ORL_GUID CCollisionObject::GetClassID() const
{
    return MakeSceneClassId(0x4fb3642f46fd4ed5ull, 0x66d4be960f394484ull);
}

// Gives the extents and the drawing a finite number: NaN or infinity reads as 0, a missing
// property as the default 5.
float CCollisionObject::Radius() const
{
    const float fRadius = m_pRadius != nullptr ? static_cast<float>(m_pRadius->GetAsDouble()) : 5.0f;
    return std::isfinite(fRadius) ? fRadius : 0.0f;
}

OrlMatrix4 CCollisionObject::CapsuleFrame(const OrlVec3& vecPosition, const OrlVec3& vecPosition2)
{
    OrlVec3 vecAxis = vecPosition2 - vecPosition;
    // Coinciding centres give 0 here, and a huge or NaN distance gives a value that is not finite.
    // Both take +Z below, because scaling by the inverse length would spread infinities or NaN
    // through the frame.
    const float fLengthSquared = vecAxis.LengthSquared();
    if (fLengthSquared != 0.0f && std::isfinite(fLengthSquared))
        vecAxis = vecAxis * (1.0f / std::sqrt(fLengthSquared));
    else
        vecAxis = OrlVec3(0.0f, 0.0f, 1.0f);
    // For the axis +Z this gives X = (0, 1, 0), and the second cross product gives Y = (-1, 0, 0),
    // so X cross Y is +Z again.
    OrlVec3 vecX = vecAxis.Cross(OrlVec3(1.0f, 0.0f, 0.0f));
    // An axis along X has no cross product with X: the frame is built on Y instead, still right-handed
    // with the axis as Z.
    if (vecX.LengthSquared() < 1e-12f)
        vecX = vecAxis.Cross(OrlVec3(0.0f, 1.0f, 0.0f)) * -1.0f;
    OrlVec3 vecY = vecAxis.Cross(vecX);
    OrlMatrix4 matFrame(true);
    for (int i = 0; i < 3; ++i)
    {
        matFrame(i, 0) = vecX[i];
        matFrame(i, 1) = vecY[i];
        matFrame(i, 2) = vecAxis[i];
    }
    // Both cross products are only as long as the sine of the angle between the axis and the
    // helper axis, so the first two columns need normalising. The translation is filled in
    // afterwards, which keeps this step to the rotation.
    matFrame.OrthoNormalize();
    for (int i = 0; i < 3; ++i)
        matFrame(i, 3) = vecPosition[i];
    return matFrame;
}

void CCollisionObject::SetInfo(const OrlVec3& vecPosition, float fRadius, bool bCapsule,
                               const OrlVec3& vecPosition2)
{
    if (m_pRadius != nullptr)
        m_pRadius->SetAsDouble(fRadius);
    if (bCapsule)
    {
        if (m_pType != nullptr)
            m_pType->SetAsInt(TYPE_CAPSULE);
        // Centres closer than 0.1 still read back as a height of 0.1: for (0, 0, 0) and (0, 0,
        // 0.05), GetInfo answers a second centre of (0, 0, 0.1).
        if (m_pHeight != nullptr)
            m_pHeight->SetAsDouble((vecPosition2 - vecPosition).Length());
        SetTransform(CapsuleFrame(vecPosition, vecPosition2));
        // The translation exactly as given (the matrix split may round it).
        SetTranslation(vecPosition);
    }
    else
    {
        if (m_pType != nullptr)
            m_pType->SetAsInt(TYPE_SPHERE);
        SetTransform(vecPosition, OrlVec4(0.0f, 0.0f, 1.0f, 0.0f), OrlVec3(1.0f, 1.0f, 1.0f));
    }
}

void CCollisionObject::Select(bool bSelect)
{
    OrlDisplayObject::Select(bSelect);
    if (bSelect)
        Hide(false);
}

void CCollisionObject::Calculate()
{
    OrlDisplayObject::Calculate();
    const bool bCapsule = IsCapsule();
    if ((m_pType != nullptr && m_pType->HasChanged()) || (m_pRadius != nullptr && m_pRadius->HasChanged()) ||
        (m_pHeight != nullptr && m_pHeight->HasChanged()))
    {
        // The origin is the first centre, so a capsule reaches one radius below it and height plus
        // radius above. Radius 5 and height 10 give Z from -5 to 15, a sphere of radius 5 gives -5
        // to 5.
        const float fRadius = Radius();
        const float fTop = bCapsule ? GetHeight() + fRadius : fRadius;
        SetExtents(OrlBox3(OrlVec3(-fRadius, -fRadius, std::min(-fRadius, fTop)),
                           OrlVec3(fRadius, fRadius, std::max(-fRadius, fTop))));
    }
    if (m_pHeight != nullptr)
        m_pHeight->SetGuiEditable(bCapsule);
    if (OrlSysApp::m_pOrlSysApp != nullptr)
        OrlSysApp::m_pOrlSysApp->RedrawActiveDisplaySystem();
}

int CCollisionObject::CapsuleStacks(float fHeight, float fRadius)
{
    // In float, so that a radius of 0 or a tiny one cannot overflow the conversion.
    const float fStacks = fRadius > 0.0f ? fHeight * 12.0f / fRadius * 0.25f : 1.0f;
    // Written as a negation so that NaN also ends up as one stack. The default height 10 and
    // radius 5 give 10 * 12 / 5 * 0.25 = 6 stacks.
    if (!(fStacks >= 1.0f))
        return 1;
    return static_cast<int>(std::min(std::trunc(fStacks), 256.0f));
}

bool CCollisionObject::IsCapsule() const
{
    return m_pType != nullptr && m_pType->GetAsInt() == TYPE_CAPSULE;
}

float CCollisionObject::GetHeight() const
{
    const float fHeight = m_pHeight != nullptr ? static_cast<float>(m_pHeight->GetAsDouble()) : 10.0f;
    return std::isnan(fHeight) ? c_fMinHeight : std::fmin(std::fmax(fHeight, c_fMinHeight), FLT_MAX);
}

void CCollisionObject::GetInfo(OrlVec3& vecPosition, float& fRadius, bool& bCapsule, OrlVec3& vecPosition2,
                               std::string& strUserData)
{
    OrlMatrix4 matTransform;
    GetTransform(matTransform);
    vecPosition = matTransform.Column(3);
    // The property's own value, without the replacement of non-finite numbers that Radius() makes.
    fRadius = m_pRadius != nullptr ? static_cast<float>(m_pRadius->GetAsDouble()) : 0.0f;
    bCapsule = IsCapsule();
    strUserData = m_pUserData != nullptr ? m_pUserData->GetAsString() : std::string();
    if (bCapsule)
    {
        // CapsuleFrame gives the Z column unit length, so the two centres then lie exactly the
        // height apart.
        vecPosition2 = vecPosition + matTransform.Column(2) * GetHeight();
    }
}

void CCollisionObject::GlobalScale(float fFactor)
{
    ScaleSceneObject(*this, fFactor);
    // The height is scaled for a sphere too, so its proportion to the radius survives a later
    // change to Capsule. A factor of 2 turns radius 5 and height 10 into 10 and 20.
    for (OrlProperty* pSize : {m_pRadius, m_pHeight})
    {
        if (pSize != nullptr)
        {
            pSize->SetAsDouble(pSize->GetAsDouble() * static_cast<double>(fFactor));
        }
    }
}
