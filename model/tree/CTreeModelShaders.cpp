// The model's immediate-mode shader calls: the solid colour and the stage shaders, through the stage
// drawing that the render layer installs, and plain fixed-function state without it.

#include "model/tree/CTreeModel.h"

#include "model/services/CStageDrawServices.h"

#include <GL/gl.h>

void CTreeModel::SetSolidColor(const OrlVec4& vecColour)
{
    glColor4f(vecColour.x, vecColour.y, vecColour.z, vecColour.w);
    const float afColour[4] = {vecColour.x, vecColour.y, vecColour.z, vecColour.w};
    StageDrawServices().SetSolidColour(afColour);
}

void CTreeModel::StartShader(int nStage, bool bDepth, bool bSolid, bool bSecondSolid)
{
    const int eKind = bDepth                   ? SRenderStage::SHADER_DEPTH
                      : bSolid || bSecondSolid ? SRenderStage::SHADER_SOLID
                                               : SRenderStage::SHADER_NORMAL;
    const unsigned int uiShader =
        nStage >= 0 && nStage < c_nNumRenderStages ? m_asRenderStages[nStage].m_auiShaders[eKind] : 0u;
    StageDrawServices().BindShader(this, nStage, eKind, uiShader);
}

void CTreeModel::StopShader(int /*nStage*/, bool /*bFlag*/)
{
    StageDrawServices().UnbindShader();
}
