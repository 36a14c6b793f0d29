// The wind object's smaller services: wind and gusting switches, the gust values, the weather
// conditions, copying and pasting its settings through the shared copy buffer, and the developer
// command that writes the current effects settings as text.

#include "scene/CFan.h"

#include "scene/FanCurves.h"

#include "framework/CSplineProperty.h"
#include "framework/OrlBezierSpline.h"
#include "framework/OrlConsole.h"
#include "framework/OrlProperty.h"
#include "framework/OrlSaveFile.h"
#include "framework/OrlSysApp.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

#include <cstdio>
#include <string>

// Small entry points that the wind object offers its menus and tool bars, each changing properties
// directly or handing the work to the host. The gust setters and weather presets write the same
// gust properties that the getters read, so a preset shows up at once in the getters. Copy and
// CanPaste pass this name to the host's shared buffer, so both must use the same text. The text
// export at the end only reads the effects properties, turning each curve or scalar into
// assignment lines before one file is written.
const char* const CFan::c_strFanBufferName = "Fan object";

namespace
{
using namespace fancurves;

// Does nothing without an application object, so the switches also work when no user interface is
// running.
void RedrawAndUpdateToolBar()
{
    if (OrlSysApp* pApp = OrlSysApp::m_pOrlSysApp)
    {
        pApp->RedrawActiveDisplaySystem();
        pApp->UpdateActiveToolBar();
    }
}

std::string Format(const char* szFormat, double a, double b, double c, double d, double e)
{
    // The fixed text of a control point line takes 56 characters, which leaves about 20 for each
    // of the five numbers. snprintf cuts off anything longer and still ends the string.
    char szLine[160];
    std::snprintf(szLine, sizeof(szLine), szFormat, a, b, c, d, e);
    return szLine;
}

// "<array>[<entry>].<field>" lines of a curve: its control points, its assignment and a Value of 1.
std::string CurveLines(const char* szArray, int nEntry, const char* szField, const CSplineProperty* pCurve)
{
    // Entry 2 of "m_asVfxBranches" with field "m_pBend" gives "m_asVfxBranches[2].m_pBend". The
    // braces around each block let every curve declare its own cCurve in the same scope.
    const std::string strTarget = std::string(szArray) + "[" + std::to_string(nEntry) + "]." + szField;
    std::string strLines = "{\n    OrlBezierSpline cCurve;\n";
    // A curve without a profile still gets its block, with no control points between the
    // declaration and the assignment.
    if (const OrlBezierSpline* pProfile = pCurve->GetProfileSpline())
    {
        for (const OrlBezierSpline::SControlPoint& sPoint : pProfile->GetControlPoints())
        {
            strLines +=
                Format("    cCurve.AddControlPoint(OrlVec2(%.4f, %.4f), OrlVec2(%.4f, %.4f), %.4f);\n",
                       sPoint.m_vecPos.x, sPoint.m_vecPos.y, sPoint.m_vecTangent.x, sPoint.m_vecTangent.y,
                       sPoint.m_fLength);
        }
    }
    strLines += "    *" + strTarget + "->AllocateProfileSpline() = cCurve;\n";
    strLines += "    " + strTarget + "->m_fValue = 1.0f;\n}\n";
    return strLines;
}

// Unlike CurveLines, this writes the property's current value, rounded to four decimals.
std::string ValueLine(const char* szArray, int nEntry, const char* szField, OrlProperty* pValue)
{
    char szValue[64];
    std::snprintf(szValue, sizeof(szValue), "%.4f", pValue->GetAsDouble());
    return std::string(szArray) + "[" + std::to_string(nEntry) + "]." + szField + "->SetAsDouble(" + szValue +
           ");\n";
}
} // namespace

void CFan::ToggleWind()
{
    // Any non-zero value counts as on and becomes false; only 0 becomes true.
    m_pEnabled->SetAsBool(m_pEnabled->GetAsInt() == 0);
    if (OrlSysApp* pApp = OrlSysApp::m_pOrlSysApp)
    {
        pApp->RedrawActiveDisplaySystem();
        pApp->RedrawGenerationEditor(false);
        pApp->UpdateActiveToolBar();
    }
}

bool CFan::IsGustingEnabled() const
{
    // Algorithm 3 reports no gusting even while the switch is on. ToggleGusting works on the
    // stored switch alone, so under algorithm 3 it changes the property but not this answer.
    return GetWindAlgorithm() != 3 && m_pGustEnabled->GetAsInt() != 0;
}

void CFan::ToggleGusting()
{
    m_pGustEnabled->SetAsBool(m_pGustEnabled->GetAsInt() == 0);
    RedrawAndUpdateToolBar();
}

void CFan::DisableGusting()
{
    m_pGustEnabled->SetAsBool(false);
    RedrawAndUpdateToolBar();
}

float CFan::GetMaxGust() const
{
    // Strength and its variance are two fields of one curve property, while the gust frequency is
    // a plain scalar property.
    return m_pGustStrength->m_fValue;
}

void CFan::SetMaxGust(float fValue)
{
    SetValue(m_pGustStrength, fValue);
}

float CFan::GetGustVariance() const
{
    return m_pGustStrength->m_fVariance;
}

void CFan::SetGustVariance(float fVariance)
{
    SetVariance(m_pGustStrength, fVariance);
}

float CFan::GetGustFrequency() const
{
    return static_cast<float>(m_pGustFrequency->GetAsDouble());
}

void CFan::SetGustFrequency(float fFrequency)
{
    m_pGustFrequency->SetAsDouble(fFrequency);
}

// Applies one row of presets and then makes sure the wind is on, so choosing any condition also
// starts the wind.
void CFan::SetConditions(EConditions eConditions)
{
    struct SCondition
    {
        bool m_bGusting;
        double m_dFrequency;
        float m_fStrength, m_fStrengthVariance;
        float m_fDuration, m_fDurationVariance;
        double m_dRise, m_dFall;
        double m_dWindStrength;
    };
    // The enum value is the row index, so the rows must stay in the order of EConditions. The
    // first row, for example, sets frequency 1.0, gust strength 0.2 with variance 0.25, and wind
    // strength 0.25.
    static const SCondition s_asConditions[] = {
        {true, 1.0, 0.2f, 0.25f, 0.25f, 0.25f, 1.0, 0.5, 0.25},
        {true, 0.35, 0.4f, 0.15f, 0.0f, 0.25f, 0.75, 0.5, 0.15},
        {true, 0.35, 0.15f, 0.075f, 0.0f, 0.25f, 1.0, 0.5, 0.15},
        {false, 0.0, 0.0f, 0.0f, 0.0f, 0.0f, 0.0, 0.0, 0.15},
        {true, 1.0, 0.25f, 0.25f, 0.0f, 0.25f, 0.75, 0.5, 0.65},
    };
    const int nIndex = static_cast<int>(eConditions);
    // A value outside the range changes no setting, but the wind is still switched on below.
    if (nIndex >= 0 && nIndex <= CONDITIONS_STORMY)
    {
        const SCondition& s = s_asConditions[nIndex];
        m_pGustEnabled->SetAsBool(s.m_bGusting);
        // Calm writes only the gust switch and the wind strength. The earlier gust values stay, so
        // they are there again when gusting is switched back on by hand.
        if (eConditions != CONDITIONS_CALM)
        {
            m_pGustFrequency->SetAsDouble(s.m_dFrequency);
            SetValue(m_pGustStrength, s.m_fStrength);
            SetVariance(m_pGustStrength, s.m_fStrengthVariance);
            SetValue(m_pGustDuration, s.m_fDuration);
            SetVariance(m_pGustDuration, s.m_fDurationVariance);
            m_pGustRise->SetAsDouble(s.m_dRise);
            m_pGustFall->SetAsDouble(s.m_dFall);
        }
        m_pStrength->SetAsDouble(s.m_dWindStrength);
    }
    // The host's answer counts when there is a model and a callback; otherwise the object's own
    // switch decides.
    const bool bWindOn = m_pModel != nullptr && GetHost().m_pIsWindEnabled != nullptr
                             ? GetHost().m_pIsWindEnabled(m_pModel)
                             : m_pEnabled->GetAsInt() != 0;
    // ToggleWind flips the switch, so calling it while the wind is on would turn the wind off.
    if (!bWindOn)
        ToggleWind();
}

void CFan::Copy()
{
    // Without a model or a host callback nothing is copied, but the property bars are still
    // redrawn.
    if (m_pModel != nullptr && GetHost().m_pCopyToBuffer != nullptr)
        GetHost().m_pCopyToBuffer(m_pModel, c_strFanBufferName, *this);
    if (OrlSysApp* pApp = OrlSysApp::m_pOrlSysApp)
        pApp->RedrawPropertyBars(true, false);
}

void CFan::Paste()
{
    // The flag has to cover both the host's paste and the read of m_pStrength after it. Cleared
    // any earlier, the pending reaction would run as if no paste were under way.
    m_bPasteInProgress = true;
    if (OrlSysApp* pApp = OrlSysApp::m_pOrlSysApp)
        pApp->AddToUndoBuffer(this, "wind object paste", false);
    if (m_pModel != nullptr && GetHost().m_pPasteFromBuffer != nullptr)
        GetHost().m_pPasteFromBuffer(m_pModel, *this);
    // Runs the pending reaction while the paste still holds the commands back.
    m_pStrength->GetAsDouble();
    m_bPasteInProgress = false;
    if (OrlSysApp* pApp = OrlSysApp::m_pOrlSysApp)
        pApp->RedrawPropertyBars(true, false);
}

bool CFan::CanPaste() const
{
    // The callback pointer is tested before it is called, so a host without paste support simply
    // answers false.
    return m_pModel != nullptr && GetHost().m_pCanPasteBuffer != nullptr &&
           GetHost().m_pCanPasteBuffer(m_pModel, c_strFanBufferName);
}

// Returns the path of the written file, or an empty string when any step of the writing fails.
std::string CFan::InternalUse()
{
    std::string strText = "// Branches\n";
    const char* const apszBranchArray = "m_asVfxBranches";
    for (int k = 0; k < 5; ++k)
    {
        // Entry 0 holds the shared settings and entries 1 to 4 the branch levels, as the defaults
        // fill them.
        const SVfxBranch& sEntry = m_asVfxBranches[k];
        strText += CurveLines(apszBranchArray, k, "m_pBend", sEntry.m_pBend);
        strText += CurveLines(apszBranchArray, k, "m_pFrequency", sEntry.m_pFrequency);
        strText += CurveLines(apszBranchArray, k, "m_pTurbulence", sEntry.m_pTurbulence);
        strText += CurveLines(apszBranchArray, k, "m_pFlexibility", sEntry.m_pFlexibility);
        strText += ValueLine(apszBranchArray, k, "m_pIndependence", sEntry.m_pIndependence);
    }
    // The bend and turbulence lines of a leaf group and of the frond group.
    const auto TurbulenceLines = [](const char* pszArray, int i, const auto& sGroup)
    {
        // The parameter is generic because leaf groups and the frond group are different types
        // with the same field names. The names put into the text are separate from the members
        // read: m_pTurbulenceAmount is written as "m_pTurbulence".
        std::string strLines = CurveLines(pszArray, i, "m_pBend", sGroup.m_pBend);
        strLines += CurveLines(pszArray, i, "m_pTurbulenceFrequency", sGroup.m_pTurbulenceFrequency);
        strLines += CurveLines(pszArray, i, "m_pTurbulence", sGroup.m_pTurbulenceAmount);
        strLines += ValueLine(pszArray, i, "m_pTurbulenceIndependence", sGroup.m_pTurbulenceIndependence);
        return strLines;
    };
    strText += "// Leaves\n";
    const char* const apszLeafArray = "m_asVfxLeafGroups";
    for (int g = 0; g < 2; ++g)
    {
        const SVfxLeafGroup& sGroup = m_asVfxLeafGroups[g];
        strText += TurbulenceLines(apszLeafArray, g, sGroup);
        strText += CurveLines(apszLeafArray, g, "m_pFlutterFrequency", sGroup.m_pFlutterFrequency);
        strText += CurveLines(apszLeafArray, g, "m_pFlutter", sGroup.m_pFlutterAmount);
    }
    strText += "// Fronds\n";
    // There is a single frond group here, written as entry 0 of an array.
    const char* const apszFrondArray = "m_asVfxFrondGroups";
    strText += TurbulenceLines(apszFrondArray, 0, m_sVfxFrond);
    strText += ValueLine(apszFrondArray, 0, "m_pTurbulenceFlexibility", m_sVfxFrond.m_pTurbulenceRipple);

    // A new file in the program's own writable data folder, never one that exists.
    const QString strFolder = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) + "/Wind";
    // The stamp is only exact to the second, so two exports within one second need the numbered
    // suffix below. The first candidate has no suffix, the next ones end in "-1", "-2" and so on.
    const QString strStamp = QDateTime::currentDateTimeUtc().toString("yyyyMMdd-HHmmss");
    QString strPath;
    for (int n = 0; strPath.isEmpty() || QFileInfo::exists(strPath); ++n)
        strPath = strFolder + "/effects-settings-" + strStamp +
                  (n > 0 ? "-" + QString::number(n) : QString()) + ".txt";
    const std::string strTarget = strPath.toStdString();
    OrlSaveFile cFile(strTarget);
    // The order matters: the folder must exist before the file is opened, and Commit runs only
    // after a complete write. mkpath also succeeds when the folder is already there.
    if (!QDir().mkpath(strFolder) || !cFile.Open(true) || !cFile.Write(strText.data(), strText.size()) ||
        !cFile.Commit())
    {
        OrlPrint(std::string("<error>[INTERNAL]Couldn't open CFan::InternalUse( ) file.\n"));
        return std::string();
    }
    OrlPrint("The effects settings are written to \"" + strTarget + "\".\n");
    return strTarget;
}
