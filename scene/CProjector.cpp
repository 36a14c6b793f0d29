#include "scene/CProjector.h"

#include "framework/OrlProperty.h"

#include <vector>

CProjector::CProjector(CTreeModel* pModel) : m_pModel(pModel)
{
    m_pShapeType = CreateProperty("Shape:Type", ORL_INTEGER, true);
    if (m_pShapeType != nullptr)
    {
        m_pShapeType->SetEnumerationNames({"Disk", "Rectangle", "Sphere", "Cylinder", "Capsule", "Spot"}, {});
        m_pShapeType->SetAsInt(PROJECTOR_DISK);
    }
}
