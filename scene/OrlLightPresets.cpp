// The lighting presets of the installation: reading the presets file and parsing its colours.
#include "scene/OrlLight.h"

#include "framework/OrlConsole.h"
#include "framework/OrlSysApp.h"
#include "framework/OrlXMLInterface.h"

#include <QColor>
#include <QString>

#include <cmath>
#include <cstdlib>
#include <mutex>
#include <set>

namespace
{
// The presets file below the executable's folder.
const char* const c_szPresetsFile = "/../app_data/light_presets/light_presets.xml";

// Tells a problem of a presets file once per process and file, since every new model reads the file.
void WarnOnce(const std::string& strPath, const std::string& strText)
{
    // The lock covers both the lookup and the output, so threads that report the same problem
    // together still print it once.
    static std::mutex s_cMutex;
    static std::set<std::string> s_setTold;
    std::lock_guard<std::mutex> cLock(s_cMutex);
    // insert() reports true in second only for a new key. The path is part of the key, so the same
    // text about another file is told again.
    if (s_setTold.insert(strPath + '\n' + strText).second)
    {
        OrlWarning("OrlLight - %s\n", strText.c_str());
    }
}
} // namespace

// Goes through Qt's colour parser, which takes names and hex forms, and scales each channel to
// 0..1: "#ff8000" gives about (1.0, 0.502, 0.0). Text that Qt rejects gives black, and alpha is
// dropped.
OrlVec3 OrlLight::ParseColor(const std::string& strText)
{
    QColor cColor;
    cColor.setNamedColor(QString::fromStdString(strText));
    if (!cColor.isValid())
    {
        return OrlVec3(0.0f, 0.0f, 0.0f);
    }
    return OrlVec3(static_cast<float>(cColor.redF()), static_cast<float>(cColor.greenF()),
                   static_cast<float>(cColor.blueF()));
}

// Clears the list before anything can fail, so each early return leaves it empty rather than
// holding the presets of an earlier file.
void OrlLight::BuildLightingPresets(const std::string& strPath)
{
    m_vPresets.clear();
    std::string strFile = strPath;
    if (strFile.empty())
    {
        const std::string strExe =
            OrlSysApp::m_pOrlSysApp != nullptr ? OrlSysApp::m_pOrlSysApp->GetExePath() : std::string();
        if (strExe.empty())
        {
            return;
        }
        strFile = strExe + c_szPresetsFile;
    }
    OrlMasterXMLInterface cXml;
    if (!cXml.LoadDataFromFile(strFile))
    {
        WarnOnce(strFile, "The lighting presets \"" + strFile + "\" cannot be read: " + cXml.GetLastError());
        return;
    }
    // A document without a root or without child nodes is no error here: the list stays empty and
    // no warning is told.
    if (!cXml.MoveToRootNode() || !cXml.MoveToFirstChildNode())
    {
        return;
    }
    do
    {
        if (cXml.GetNodeName() != "Preset")
        {
            // In a do-while loop, continue jumps to the condition, so MoveToNextSibling() still
            // runs and the walk goes on past foreign nodes.
            continue;
        }
        SPreset sPreset;
        sPreset.m_strName = cXml.ReadStringAttribute("Name", "Unknown");
        // A value that is no finite number keeps its default, with one line for the preset.
        bool bBadValue = false;
        auto Real = [&](const char* szName, float fDefault)
        {
            const std::string strText = cXml.ReadStringAttribute(szName, std::string());
            // An absent or empty attribute takes the default without marking the preset as bad.
            if (strText.empty())
            {
                return fDefault;
            }
            char* pEnd = nullptr;
            const float fValue = std::strtof(strText.c_str(), &pEnd);
            // The whole text must be one finite number: "0.5" passes, while "abc" (nothing read),
            // "0.5x" (text left over) and "1e50" (overflows to infinity) are refused.
            if (pEnd == strText.c_str() || *pEnd != '\0' || !std::isfinite(fValue))
            {
                bBadValue = true;
                return fDefault;
            }
            return fValue;
        };
        // A missing colour falls back to white, but one that is present and cannot be parsed turns
        // black through ParseColor, without touching bBadValue.
        sPreset.m_vecDirectionalColor = ParseColor(cXml.ReadStringAttribute("DirectionalColor", "#ffffff"));
        sPreset.m_fDirectionalIntensity = Real("DirectionalIntensity", 1.0f);
        sPreset.m_fDirectionalAzimuth = Real("DirectionalAzimuth", 0.0f);
        sPreset.m_fDirectionalAltitude = Real("DirectionalAltitude", 0.5f);
        sPreset.m_vecSky = ParseColor(cXml.ReadStringAttribute("AmbientSky", "#ffffff"));
        sPreset.m_vecHorizon = ParseColor(cXml.ReadStringAttribute("AmbientHorizon", "#ffffff"));
        sPreset.m_vecGround = ParseColor(cXml.ReadStringAttribute("AmbientGround", "#ffffff"));
        sPreset.m_fAmbientIntensity = Real("AmbientIntensity", 0.25f);
        sPreset.m_strAmbientHdri = cXml.ReadStringAttribute("AmbientHDRI", std::string());
        sPreset.m_fAmbientDirectionalTint = Real("AmbientDirectionalTint", 0.25f);
        sPreset.m_fAmbientSpecularScale = Real("AmbientSpecularScale", 1.0f);
        sPreset.m_fAmbientSubsurfaceScale = Real("AmbientSubsurfaceScale", 1.0f);
        if (bBadValue)
        {
            WarnOnce(strFile, "The lighting preset \"" + sPreset.m_strName + "\" of \"" + strFile +
                                  "\" has values that are no numbers; they keep their defaults");
        }
        // A preset with bad values is still added. File order is kept, and presets that share a
        // name are not merged.
        m_vPresets.push_back(sPreset);
    } while (cXml.MoveToNextSibling());
}
