#include "generators/kind/KindIcon.h"

#include "framework/OrlSysApp.h"
#include "framework/OrlTexture.h"

#include <map>

namespace dvkind
{
bool BindKindIcon(const std::string& strFile, bool bWarn)
{
    static auto* s_pIcons = new std::map<std::string, OrlTexture*>();
    OrlTexture*& pIcon = (*s_pIcons)[strFile];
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
