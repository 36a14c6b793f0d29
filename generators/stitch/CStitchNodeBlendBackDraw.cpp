#define GL_GLEXT_PROTOTYPES
#include "generators/stitch/CStitchNode.h"
#include "model/node/BlendMasks.h"
#include "model/node/CNodeHost.h"

#include <GL/gl.h>
#include <GL/glext.h>

#include <algorithm>

// The live drawing of the Bake style's blend-back skin with the child's material and the blend mask,
// until the parent has its baked material (the immediate-mode pass, CStitchNodeDraw.cpp, draws it).

namespace
{
// The render stage that blends the child's material over the parent.
constexpr int c_nBlendBackStage = 21;
} // namespace

void CStitchNode::DrawBlendBackSkin()
{
    if (m_cBlendBackSkin.GetNumIndices() == 0)
    {
        return;
    }
    CNode* pParent = GetNodeParent();
    if (pParent == nullptr || !pParent->SnapRenderChildBlends())
    {
        return;
    }
    CNodeModelHost* pModel = GetModelHost();
    glPushAttrib(GL_ENABLE_BIT);
    glDisable(GL_ALPHA_TEST);
    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE);
    glUseProgram(0);
    if (pModel != nullptr)
    {
        pModel->ApplyMaterialAsset(static_cast<unsigned int>(std::max(m_nChildMaterialId, 0)), false, false,
                                   false, false);
        dvnode::BindBlendMask(RecordInt(REC_SNAP_BLEND_MASK), true);
        pModel->StartShader(c_nBlendBackStage, false, false, false);
    }
    m_cBlendBackSkin.DrawSolidTrianglesImmediateMode(true);
    if (pModel != nullptr)
    {
        pModel->StopShader(c_nBlendBackStage, false);
    }
    glPopAttrib();
}
