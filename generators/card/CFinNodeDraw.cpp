// What a selected fin draws beside its skin: the skin's vertex frames when the model's hint flags ask for
// them, and its points as the node's indicator. GUI thread, with a current OpenGL context.
#include "generators/card/CFinNode.h"

#include "generators/kind/KindLevels.h"

#include "model/node/CNodeHost.h"

#include <GL/gl.h>

#include <algorithm>

namespace
{
// The model's hint flag of the skins' vertex frames.
constexpr int c_nHintSkinVectors = 0x100;
} // namespace

void CFinNode::DrawImmediateModeExtras(bool bDrawBase, int nLod, EHintFlags eHints,
                                       const OrlCameraDescription* pCamera)
{
    const bool bLive = !m_bCulled.load() && !m_bPruned.load() && !m_bDeleted.load();
    const bool bHidden = IsHidden() || (m_pGenerator != nullptr && GetHost()->IsHidden());
    const bool bSelected = dvkind::SelectedWithGenerator(*this);
    const CNodeModelHost* pModel = GetModelHost();
    SLod* pLod = GetLod(nLod);
    if (bLive && !bHidden && bSelected && pModel != nullptr &&
        (pModel->GetHintFlags() & c_nHintSkinVectors) != 0 && pLod != nullptr)
    {
        const OrlBox3& cBox = GetExtents();
        const OrlVec3 d = cBox.Dimensions();
        const float fLength = cBox.IsValid() ? 0.1f * std::max(d.x, std::max(d.y, d.z)) : 0.0f;
        pLod->m_cSkin.DrawExtras(0.0f, false, nullptr, false, fLength);
    }
    if (bDrawBase)
    {
        CNode::DrawImmediateModeExtras(true, nLod, eHints, pCamera);
    }
}

void CFinNode::DrawImmediateModeIndicator(int nLod)
{
    glPointSize(10.0f);
    if (SLod* pLod = GetLod(nLod))
    {
        pLod->m_cSkin.DrawPoints();
    }
}
