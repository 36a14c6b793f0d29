/*
 * Constructs the axis object with an inverted, empty box and a text object of its own, and
 * supplies its class identifier.
 */
#include "scene/CAxis.h"

#include "scene/SceneClassId.h"

#include "framework/OrlTextureText.h"

CAxis::CAxis(CTreeModel* pModel) : m_pModel(pModel), m_pText(std::make_unique<OrlTextureText>())
{
    SetName("Axis");
    // Minimum above maximum: the box holds nothing.
    SetExtents(OrlBox3(OrlVec3(1.0f, 1.0f, 1.0f), OrlVec3(-1.0f, -1.0f, -1.0f)));
}

// Defined here because the unique_ptr needs the complete OrlTextureText to delete it.
CAxis::~CAxis() = default;

ORL_GUID CAxis::GetClassID() const
{
    return MakeSceneClassId(0x47269a458f4a48d1ull, 0xc32210143cedd6afull);
}
