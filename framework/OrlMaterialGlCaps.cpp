/*
 * Reads the capabilities of the current context and does the texture-unit work that depends on
 * them. Query parses the version string first and falls back on extension names below 1.3; its
 * result then tells how many layers fit and which texture targets may be touched.
 */
#include "framework/OrlMaterialGlCaps.h"

#include "framework/OrlConsole.h"

#include <GL/gl.h>

#include <cstring>

bool GlExtensionListHas(const char* szList, const char* szName)
{
    if (szList == nullptr)
        return false;
    const std::size_t uiLength = std::strlen(szName);
    // A hit inside a longer name is passed over and the search goes on one character later:
    // GL_ARB_texture_cube_map_array does not count as GL_ARB_texture_cube_map.
    for (const char* p = std::strstr(szList, szName); p != nullptr; p = std::strstr(p + 1, szName))
    {
        const bool bStart = p == szList || p[-1] == ' ';
        const bool bEnd = p[uiLength] == ' ' || p[uiLength] == '\0';
        if (bStart && bEnd)
            return true;
    }
    return false;
}

SMaterialGlCaps SMaterialGlCaps::Query()
{
    SMaterialGlCaps sCaps;
    int nMajor = 0;
    int nMinor = 0;
    if (const auto* szVersion = reinterpret_cast<const char*>(glGetString(GL_VERSION)))
    {
        // "<major>.<minor>" first, then anything the vendor adds.
        const char* p = szVersion;
        // The parts are read as whole numbers, so 1.10 would rank above 1.3, and 4.6 passes on its
        // major part alone; a null string leaves both at 0.
        while (*p >= '0' && *p <= '9')
            nMajor = nMajor * 10 + (*p++ - '0');
        if (*p == '.')
            for (++p; *p >= '0' && *p <= '9'; ++p)
                nMinor = nMinor * 10 + (*p - '0');
    }
    sCaps.m_bVersion12 = nMajor > 1 || (nMajor == 1 && nMinor >= 2);
    const bool bVersion13 = nMajor > 1 || (nMajor == 1 && nMinor >= 3);
    sCaps.m_bMultitexture = bVersion13;
    sCaps.m_bCubeMap = bVersion13;
    sCaps.m_bEdgeClamp = sCaps.m_bVersion12;
    if (!bVersion13)
    {
        // The long extension list is searched only for contexts older than every one here.
        const auto* szExtensions = reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS));
        sCaps.m_bMultitexture = GlExtensionListHas(szExtensions, "GL_ARB_multitexture");
        sCaps.m_bCubeMap = GlExtensionListHas(szExtensions, "GL_ARB_texture_cube_map");
        sCaps.m_bEdgeClamp =
            sCaps.m_bEdgeClamp || GlExtensionListHas(szExtensions, "GL_EXT_texture_edge_clamp");
    }
    if (sCaps.m_bVersion12)
    {
        GLint nUnits = 0;
        // A 1.2 context without multitexturing does not know this enumerant and leaves nUnits at
        // 0, which becomes one unit.
        glGetIntegerv(GL_MAX_TEXTURE_UNITS, &nUnits);
        sCaps.m_uiTextureUnits = nUnits > 1 ? static_cast<unsigned int>(nUnits) : 1u;
    }
    return sCaps;
}

unsigned int MaterialLayersToApply(unsigned int uiLayers, unsigned int uiUnits, unsigned int& uiReported,
                                   const char* szClass)
{
    if (uiLayers <= uiUnits)
    {
        uiReported = 0;
        return uiLayers;
    }
    // With 6 layers and 4 units this reports layers 4 to 5 once and returns 4; a change to 7
    // layers reports again.
    if (uiReported != uiLayers)
    {
        uiReported = uiLayers;
        if (uiLayers - uiUnits == 1)
            OrlWarning(" %s - Texture layer %u is left out: the context has %u texture units\n", szClass,
                       uiUnits, uiUnits);
        else
            OrlWarning(" %s - Texture layers %u to %u are left out: the context has %u texture units\n",
                       szClass, uiUnits, uiLayers - 1, uiUnits);
    }
    return uiUnits;
}

void ResetMaterialTextureUnit(const SMaterialGlCaps& sCaps)
{
    glBindTexture(GL_TEXTURE_2D, 0);
    // Naming the cube-map target in a context that lacks it would raise a GL error.
    if (sCaps.m_bCubeMap)
        glBindTexture(GL_TEXTURE_CUBE_MAP, 0);
    glDisable(GL_TEXTURE_2D);
    if (sCaps.m_bCubeMap)
        glDisable(GL_TEXTURE_CUBE_MAP);
    glDisable(GL_TEXTURE_GEN_S);
    glDisable(GL_TEXTURE_GEN_T);
    glDisable(GL_TEXTURE_GEN_R);
    glMatrixMode(GL_TEXTURE);
    glLoadIdentity();
    glMatrixMode(GL_MODELVIEW);
}
