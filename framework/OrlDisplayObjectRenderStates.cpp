// The render-state overrides of a display object: six Integer properties that change GL state around
// its drawing and the saved states that put it back.
#include "framework/OrlDisplayObject.h"

#include "framework/OrlProperty.h"
#include "framework/OrlPropertyContainer.h"
#include "framework/OrlVariant.h"

#include <GL/gl.h>

#include <string>
#include <vector>

namespace
{
using SRenderStateData = OrlDisplayObject::SRenderStateData;

// The position of a name is the property's value, so the order matters: ApplyOnOff enables on 1
// and disables on 2, and 0 must stay the entry that changes nothing.
const std::vector<std::string> c_vOnOffNames = {"No change", "Enable", "Disable"};
// Apply tests these positions directly: 1 turns culling off, 2 culls GL_BACK and 3 culls GL_FRONT.
// An added name takes effect only if the limit passed to Requested grows with it.
const std::vector<std::string> c_vCullingNames = {"No change", "None", "Back", "Front"};
const std::vector<std::string> c_vPolygonModeNames = {"No change", "Point", "Line", "Fill"};

// The property's value when it names a change (1 up to the last named value), else 0: no change.
int Requested(OrlProperty* pProperty, int nLast)
{
    if (!pProperty)
    {
        return 0;
    }
    const int nValue = pProperty->GetAsInt();
    // An out-of-range integer counts as no change, which also keeps the table index in Apply
    // within bounds: with nLast 3, a value of 3 passes, while 4 or -1 gives 0.
    return nValue >= 1 && nValue <= nLast ? nValue : 0;
}

// An on/off state: 1 enables, 2 disables; the saved field says what it was.
unsigned char ApplyOnOff(OrlProperty* pProperty, GLenum eCapability)
{
    const int nValue = Requested(pProperty, 2);
    if (nValue == 0)
    {
        return SRenderStateData::SAVED_NONE;
    }
    GLboolean bWas = GL_FALSE;
    // Read before the switch below; afterwards the override itself would be recorded as the state
    // to restore.
    glGetBooleanv(eCapability, &bWas);
    if (nValue == 1)
    {
        glEnable(eCapability);
    }
    else
    {
        glDisable(eCapability);
    }
    return bWas ? SRenderStateData::SAVED_ENABLED : SRenderStateData::SAVED_DISABLED;
}

// SAVED_NONE matches neither branch, so a capability that Apply left alone is left alone here too.
void ResetOnOff(unsigned char uiSaved, GLenum eCapability)
{
    if (uiSaved == SRenderStateData::SAVED_ENABLED)
    {
        glEnable(eCapability);
    }
    else if (uiSaved == SRenderStateData::SAVED_DISABLED)
    {
        glDisable(eCapability);
    }
}

OrlProperty* CreateState(OrlPropertyContainer* pContainer, const char* szName,
                         const std::vector<std::string>& vNames)
{
    OrlProperty* pProperty = pContainer->CreateProperty(szName, ORL_INTEGER, true);
    if (pProperty)
    {
        std::vector<int> vValues;
        for (size_t i = 0; i < vNames.size(); ++i)
        {
            // Values count up from 0 beside the names, so "Back" in the culling list is stored as
            // 2.
            vValues.push_back(static_cast<int>(i));
        }
        pProperty->SetEnumerationNames(vNames, vValues);
    }
    return pProperty;
}

// Takes the pointer by reference so that the member itself ends up null; a later Apply then finds
// no override instead of a deleted property. Without a container nothing is deleted, but the
// pointer is still cleared.
void DestroyState(OrlPropertyContainer* pContainer, OrlProperty*& pProperty)
{
    if (pContainer && pProperty)
    {
        pContainer->DeleteProperty(pProperty);
    }
    pProperty = nullptr;
}
} // namespace

// With nothing saved, a Reset that comes before the first Apply changes no GL state.
OrlDisplayObject::SRenderStateData::SRenderStateData()
    : m_uiSavedLighting(SAVED_NONE), m_uiSavedTexturing(SAVED_NONE), m_uiSavedCulling(SAVED_NONE),
      m_uiSavedPolygonMode(SAVED_NONE), m_uiSavedBlending(SAVED_NONE), m_uiSavedFog(SAVED_NONE)
{
}

void OrlDisplayObject::SRenderStateData::CreateProperties(OrlPropertyContainer* pContainer)
{
    if (!pContainer)
    {
        return;
    }
    m_pBlending = CreateState(pContainer, "Render States:Blending", c_vOnOffNames);
    m_pCulling = CreateState(pContainer, "Render States:Culling", c_vCullingNames);
    m_pFog = CreateState(pContainer, "Render States:Fog", c_vOnOffNames);
    m_pLighting = CreateState(pContainer, "Render States:Lighting", c_vOnOffNames);
    m_pPolygonMode = CreateState(pContainer, "Render States:Polygon mode", c_vPolygonModeNames);
    m_pTexturing = CreateState(pContainer, "Render States:Texturing", c_vOnOffNames);
}

// Each call overwrites the saved fields, so Reset has to run before the next Apply; two in a row
// would record the first override as the state to put back.
void OrlDisplayObject::SRenderStateData::Apply()
{
    m_uiSavedLighting = ApplyOnOff(m_pLighting, GL_LIGHTING);
    m_uiSavedTexturing = ApplyOnOff(m_pTexturing, GL_TEXTURE_2D);
    m_uiSavedBlending = ApplyOnOff(m_pBlending, GL_BLEND);
    m_uiSavedFog = ApplyOnOff(m_pFog, GL_FOG);

    const int nCulling = Requested(m_pCulling, 3);
    m_uiSavedCulling = SAVED_NONE;
    if (nCulling != 0)
    {
        GLint nFace = GL_BACK;
        glGetIntegerv(GL_CULL_FACE_MODE, &nFace);
        if (!glIsEnabled(GL_CULL_FACE))
        {
            m_uiSavedCulling = SAVED_CULL_OFF;
        }
        else
        {
            m_uiSavedCulling = nFace == GL_BACK ? SAVED_CULL_BACK : SAVED_CULL_OTHER;
        }
        if (nCulling == 1)
        {
            glDisable(GL_CULL_FACE);
        }
        else
        {
            glEnable(GL_CULL_FACE);
            glCullFace(nCulling == 2 ? GL_BACK : GL_FRONT);
        }
    }

    const int nPolygonMode = Requested(m_pPolygonMode, 3);
    m_uiSavedPolygonMode = SAVED_NONE;
    if (nPolygonMode != 0)
    {
        // Front and back faces.
        GLint anMode[2] = {GL_FILL, GL_FILL};
        // GL writes two integers for this query, so the target has to be an array of two.
        glGetIntegerv(GL_POLYGON_MODE, anMode);
        m_uiSavedPolygonMode = anMode[0] == GL_POINT  ? SAVED_POINT
                               : anMode[0] == GL_LINE ? SAVED_LINE
                                                      : SAVED_OTHER_MODE;
        const GLenum aeModes[3] = {GL_POINT, GL_LINE, GL_FILL};
        // The limit of 3 in Requested and the test for 0 keep the index between 0 and 2: "Line" is
        // 2 and picks aeModes[1], GL_LINE.
        glPolygonMode(GL_FRONT_AND_BACK, aeModes[nPolygonMode - 1]);
    }
}

// Works from the saved fields alone, so a property edited or destroyed since Apply does not alter
// what is restored.
void OrlDisplayObject::SRenderStateData::Reset()
{
    ResetOnOff(m_uiSavedLighting, GL_LIGHTING);
    ResetOnOff(m_uiSavedTexturing, GL_TEXTURE_2D);
    ResetOnOff(m_uiSavedBlending, GL_BLEND);
    ResetOnOff(m_uiSavedFog, GL_FOG);
    if (m_uiSavedCulling == SAVED_CULL_OFF)
    {
        glDisable(GL_CULL_FACE);
    }
    else if (m_uiSavedCulling != SAVED_NONE)
    {
        glEnable(GL_CULL_FACE);
        glCullFace(m_uiSavedCulling == SAVED_CULL_BACK ? GL_BACK : GL_FRONT);
    }
    if (m_uiSavedPolygonMode != SAVED_NONE)
    {
        const GLenum eMode = m_uiSavedPolygonMode == SAVED_POINT  ? GL_POINT
                             : m_uiSavedPolygonMode == SAVED_LINE ? GL_LINE
                                                                  : GL_FILL;
        glPolygonMode(GL_FRONT_AND_BACK, eMode);
    }
}

void OrlDisplayObject::SRenderStateData::DestroyProperties(OrlPropertyContainer* pContainer)
{
    DestroyState(pContainer, m_pBlending);
    DestroyState(pContainer, m_pCulling);
    DestroyState(pContainer, m_pFog);
    DestroyState(pContainer, m_pLighting);
    DestroyState(pContainer, m_pPolygonMode);
    DestroyState(pContainer, m_pTexturing);
}
