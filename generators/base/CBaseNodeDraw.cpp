// What a Base node draws: the marker point of a selected node and the generator icon from the texture
// cache. Drawing needs a current OpenGL context and runs on the GUI thread.

#include "generators/base/CBaseNode.h"
#include "generators/kind/KindIcon.h"

#include "model/node/CNodeHost.h"
#include "model/services/AppServices.h"

#include "framework/OrlConsole.h"

#include <GL/gl.h>

#include <string>

namespace
{
const char* const c_strIconFile = "/../app_data/generator_base_node.tga";

using dvmodel::App;
} // namespace

void CBaseNode::DrawImmediateModeExtras(bool bRecurse, int nLevel, EHintFlags eHints,
                                        const OrlCameraDescription* pCamera)
{
    if (m_bCulled.load() || m_bPruned.load() || m_bDeleted.load())
    {
        return;
    }
    const bool bGeneratorHidden = m_pGenerator != nullptr && GetHost()->IsHidden();
    if (!IsHidden() && !bGeneratorHidden && IsSelected())
    {
        glColor4f(1.0f, 0.5f, 0.0f, 1.0f);
        glPointSize(8.0f);
        glBegin(GL_POINTS);
        glVertex3fv(&m_vecStartPosition.x);
        glEnd();
    }
    if (bRecurse)
    {
        CNode::DrawImmediateModeExtras(true, nLevel, eHints, pCamera);
    }
}

void CBaseNode::BindGeneratorIconTexture(const PropertyList& /*vProperties*/)
{
    BindIconTexture();
}

bool CBaseNode::BindIconTexture()
{
    // One texture for every Base node.
    static bool s_bWarned = false;
    if (!dvkind::BindKindIcon(c_strIconFile, false))
    {
        if (!s_bWarned)
        {
            const std::string strPath =
                (App() != nullptr ? App()->GetExePath() : std::string()) + c_strIconFile;
            OrlWarning("The generator icon %s could not be loaded.\n", strPath.c_str());
        }
        s_bWarned = true;
        CNode::BindGeneratorIconTexture({});
        return false;
    }
    return true;
}
