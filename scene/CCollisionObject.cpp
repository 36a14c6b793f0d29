#include "scene/CCollisionObject.h"

#include "scene/SceneScale.h"

#include "framework/OrlMatrix.h"
#include "framework/OrlProperty.h"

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
    fRadius = m_pRadius != nullptr ? static_cast<float>(m_pRadius->GetAsDouble()) : 0.0f;
    bCapsule = IsCapsule();
    strUserData = m_pUserData != nullptr ? m_pUserData->GetAsString() : std::string();
    if (bCapsule)
    {
        vecPosition2 = vecPosition + matTransform.Column(2) * GetHeight();
    }
}

void CCollisionObject::GlobalScale(float fFactor)
{
    ScaleSceneObject(*this, fFactor);
    for (OrlProperty* pSize : {m_pRadius, m_pHeight})
    {
        if (pSize != nullptr)
        {
            pSize->SetAsDouble(pSize->GetAsDouble() * static_cast<double>(fFactor));
        }
    }
}
