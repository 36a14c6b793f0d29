#include "ui/editing/CNodeManipulator.h"

bool CNodeManipulator::Advance(float /*fTime*/)
{
    return false;
}

void CNodeManipulator::Draw(const OrlCameraDescription* /*pCamera*/, bool /*bActiveView*/,
                            bool /*bTransformManipulating*/)
{
    m_bRefreshHandles = false;
}

void CNodeManipulator::Clear()
{
    m_bFreehand = false;
    m_bRefreshHandles = false;
    ++m_nClears;
}
