/*
 * Works out which normal lines a light wants and emits their end points; LightingNormalLines must
 * have answered true before its length and stride are used by EmitNormalLines.
 */
#include "generators/kind/LightingNormalsDraw.h"

#include "model/node/SLightingData.h"

#include "geometry/CSkinVertex.h"

#include "framework/OrlSysApp.h"

#include <GL/gl.h>

namespace dvkind
{
bool LightingNormalLines(const SLightingData& sData, bool bLightSelected, SLightingNormalLines& sLines)
{
    if (sData.m_nNormalMode == 0 || (sData.m_nNormalMode == 1 && !bLightSelected))
    {
        return false;
    }
    const OrlSysApp* pApp = OrlSysApp::m_pOrlSysApp;
    // Without an application object the size counts as 1, leaving the light's scale alone as the
    // length.
    sLines.m_fLength = (pApp != nullptr ? pApp->GetNormalSize() : 1.0f) * sData.m_fNormalScale;
    sLines.m_uiStride = sData.m_nNormalStride < 1 ? 1u : static_cast<unsigned int>(sData.m_nNormalStride);
    return true;
}

void EmitNormalLines(const CSkinVertex* pVertices, unsigned int uiCount, const SLightingNormalLines& sLines)
{
    // The stride must be at least 1 for the loop to end; stride 3 over 7 vertices draws 0, 3 and
    // 6.
    for (unsigned int i = 0; pVertices != nullptr && i < uiCount; i += sLines.m_uiStride)
    {
        const OrlVec3& P = pVertices[i].m_vecPosition;
        const OrlVec3 Q = P + pVertices[i].m_vecNormal * sLines.m_fLength;
        glVertex3f(P.x, P.y, P.z);
        glVertex3f(Q.x, Q.y, Q.z);
    }
}
} // namespace dvkind
