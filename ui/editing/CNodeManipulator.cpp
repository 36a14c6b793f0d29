#include "ui/editing/CNodeManipulator.h"

bool CNodeManipulator::Advance(float /*fTime*/)
{
    return false;
}

void CNodeManipulator::Draw(const OrlCameraDescription* /*pCamera*/, bool /*bActiveView*/,
                            bool /*bTransformManipulating*/)
{
}
