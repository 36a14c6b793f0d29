/*
 * Binds icon textures out of a process-wide map keyed by the file string, loading a texture
 * whenever it is not valid at bind time. Releasing leaves the entries in the map.
 */
#include "generators/kind/KindIcon.h"

#include "framework/OrlSysApp.h"
#include "framework/OrlTexture.h"

#include <map>

namespace dvkind
{
namespace
{
std::map<std::string, OrlTexture*>& Icons()
{
    // Never deleted, so the map outlives static destruction at exit.
    static auto* s_pIcons = new std::map<std::string, OrlTexture*>();
    return *s_pIcons;
}
} // namespace

void ReleaseKindIcons()
{
    for (auto& sEntry : Icons())
    {
        if (sEntry.second != nullptr)
            sEntry.second->Release();
    }
}

bool BindKindIcon(const std::string& strFile, bool bWarn)
{
    // A new file inserts a null entry; the reference lets the new texture be stored straight into
    // the map.
    OrlTexture*& pIcon = Icons()[strFile];
    if (pIcon == nullptr)
    {
        pIcon = new OrlTexture();
    }
    if (!pIcon->IsValid())
    {
        const std::string strExePath =
            OrlSysApp::m_pOrlSysApp != nullptr ? OrlSysApp::m_pOrlSysApp->GetExePath() : std::string();
        pIcon->LoadFromFile(strExePath + strFile, bWarn);
    }
    return pIcon->IsValid() && pIcon->Bind();
}
} // namespace dvkind
