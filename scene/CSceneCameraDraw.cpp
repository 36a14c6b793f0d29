// Drawing of scene cameras in the 3D views.

#include "scene/CSceneCamera.h"

void CSceneCamera::Draw3D(unsigned int /*nLimit*/, bool /*bSkip*/, const OrlCameraDescription* /*pCamera*/,
                          bool /*bSecondPass*/)
{
}
