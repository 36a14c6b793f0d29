#include "framework/CSplineProperty.h"

#include "framework/CNoise.h"
#include "framework/CRandom.h"
#include "framework/OrlPropertyContainer.h"
#include "framework/OrlSysApp.h"
#include "framework/OrlXMLInterface.h"

#include <algorithm>
#include <array>
#include <cfloat>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstring>
#include <limits>
#include <string_view>
#include <system_error>

bool CSplineProperty::m_bCopiesAreForConversion = false;

namespace
{
constexpr int c_nTableSize = OrlBezierSpline::c_nTableSize;

float Clamp01(float fValue)
{
    if (fValue < 0.0f)
        fValue = 0.0f;
    if (fValue > 1.0f)
        fValue = 1.0f;
    return fValue;
}

// The profile curve's value at x, read plainly or tiled by pfnEvaluate and clamped to [0, 1] when
// bClamp; 0 without a curve.
inline float ProfileValue(OrlBezierSpline* pProfile,
                          float (OrlBezierSpline::*pfnEvaluate)(float, OrlBezierSpline*), float x,
                          OrlBezierSpline* pOffset, bool bClamp)
{
    if (!pProfile)
        return 0.0f;
    const float fResult = (pProfile->*pfnEvaluate)(x, pOffset);
    return bClamp ? Clamp01(fResult) : fResult;
}

// A number for a curve: the default when it is not finite, else limited to +-c_fCurveLimit. Counts
// every value it had to replace or limit.
float LimitCurveNumber(double dValue, float fDefault, int& nRepaired)
{
    constexpr double dLimit = CSplineProperty::c_fCurveLimit;
    if (!std::isfinite(dValue))
    {
        ++nRepaired;
        return fDefault;
    }
    if (std::fabs(dValue) > dLimit)
    {
        ++nRepaired;
        return static_cast<float>(std::copysign(dLimit, dValue));
    }
    return static_cast<float>(dValue);
}

// Whether an element's text is one number (in any form the XML interface reads, blanks around it
// allowed): blank text or words would read as 0 and be saved back as 0.
bool IsNumberText(std::string_view strText)
{
    const std::size_t uiFirst = strText.find_first_not_of(" \t\n\v\f\r");
    if (uiFirst == std::string_view::npos)
        return false;
    const std::size_t uiLast = strText.find_last_not_of(" \t\n\v\f\r");
    const char* p = strText.data() + uiFirst;
    const char* pEnd = strText.data() + uiLast + 1;
    if (*p == '-' || *p == '+')
        ++p;
    const bool bHex = pEnd - p > 2 && p[0] == '0' && (p[1] == 'x' || p[1] == 'X');
    if (bHex)
        p += 2;
    double dValue = 0.0;
    const auto result =
        std::from_chars(p, pEnd, dValue, bHex ? std::chars_format::hex : std::chars_format::general);
    return result.ptr == pEnd && (result.ec == std::errc() || result.ec == std::errc::result_out_of_range);
}

bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

// The name of a curve's owner for warnings. A property's full name is built only when a warning is
// printed: loads read many curves and warn about few.
class CCurveOwner
{
public:
    explicit CCurveOwner(const std::string& strName) : m_pName(&strName) {}
    explicit CCurveOwner(const OrlProperty& cProperty) : m_pProperty(&cProperty) {}

    const char* Name() const
    {
        if (!m_pName)
        {
            m_strBuilt = m_pProperty->GetFullName();
            m_pName = &m_strBuilt;
        }
        return m_pName->c_str();
    }

private:
    const OrlProperty* m_pProperty = nullptr;
    mutable const std::string* m_pName = nullptr;
    mutable std::string m_strBuilt;
};

// The number of a text of plain decimal form, an optional minus sign and digits or a point first, that
// it holds whole and that is in the double range, in dOut; such a text reads so in the XML interface
// too. False for any other text.
bool PlainNumber(const char* p, std::size_t uiSize, double& dOut)
{
    const char* pEnd = p + uiSize;
    const char* pDigits = p < pEnd && *p == '-' ? p + 1 : p;
    const bool bHex = pEnd - pDigits > 1 && pDigits[0] == '0' && (pDigits[1] == 'x' || pDigits[1] == 'X');
    if (pDigits < pEnd && (IsDigit(*pDigits) || *pDigits == '.') && !bHex)
    {
        const auto result = std::from_chars(p, pEnd, dOut);
        return result.ec == std::errc() && result.ptr == pEnd;
    }
    return false;
}

// The number in a control point element's text, as the XML interface reads it; false when the text
// holds no number. Plain decimal text, the form documents are written in, is read here in one pass; any
// other form is left to the interface's own reading of the element.
bool CurveNumberFromText(const OrlXMLInterface* pXml, const char* szName, std::string_view strText,
                         double& dOut)
{
    if (PlainNumber(strText.data(), strText.size(), dOut))
        return true;
    if (!IsNumberText(strText))
        return false;
    dOut = pXml->ReadDouble(szName, 0.0);
    return true;
}

// The numbers of a control point in the order they are stored, with the defaults of missing ones.
constexpr int c_nPointNumbers = 5;
constexpr const char* c_aszPointNumbers[c_nPointNumbers] = {"X", "Y", "TangentX", "TangentY", "Length"};
constexpr float c_afPointDefaults[c_nPointNumbers] = {0.0f, 0.0f, 1.0f, 0.0f, 0.001f};

// The numbers of the control point under the cursor, each from the first element of its name, in one
// walk over the point's children: the default for a missing element and for one that holds no number
// (counted in nNotNumbers), else the number limited as every curve number is.
std::array<float, c_nPointNumbers> ReadControlPoint(OrlXMLInterface* pXml, int& nRepaired, int& nNotNumbers)
{
    std::array<const char*, c_nPointNumbers> apText{};
    pXml->FindChildTexts(c_aszPointNumbers, apText.size(), apText.data());
    std::array<float, c_nPointNumbers> afNumbers{};
    for (size_t i = 0; i < afNumbers.size(); ++i)
    {
        const float fDefault = c_afPointDefaults[i];
        double dValue = 0.0;
        if (apText[i] == nullptr)
            afNumbers[i] = fDefault;
        else if (!CurveNumberFromText(pXml, c_aszPointNumbers[i], apText[i], dValue))
        {
            ++nNotNumbers;
            afNumbers[i] = fDefault;
        }
        else
            afNumbers[i] = LimitCurveNumber(dValue, fDefault, nRepaired);
    }
    return afNumbers;
}

// Positions of a distribution from a value already rounded up by 0.5: truncated, 0 for anything below 1
// or not a number, at most c_uiMaxDistributionCount.
unsigned int DistributionCount(float fValue)
{
    if (!(fValue >= 1.0f))
        return 0;
    if (fValue >= static_cast<float>(CSplineProperty::c_uiMaxDistributionCount))
        return CSplineProperty::c_uiMaxDistributionCount;
    return static_cast<unsigned int>(fValue);
}

// The application services for warnings; null when none is published.
const OrlSysApp* Console()
{
    return OrlSysApp::m_pOrlSysApp;
}

// One number of a drawn curve at p: an optional sign, digits, an optional fraction and an optional
// exponent, read as the nearest float (so that the seven digits a drawing is written with read back to
// a value that is written with the same digits again). Magnitudes beyond the float range give infinity,
// below it zero. False, with p unchanged, when no number begins there.
bool ParseDrawnNumber(const char*& p, float& fOut)
{
    const char* q = p;
    const bool bNegative = *q == '-';
    if (*q == '-' || *q == '+')
        ++q;
    const char* pNumber = q;
    bool bDigits = false;
    for (; IsDigit(*q); ++q)
        bDigits = true;
    if (*q == '.')
        for (++q; IsDigit(*q); ++q)
            bDigits = true;
    if (!bDigits)
        return false;
    bool bNegativeExponent = false;
    if (*q == 'e' || *q == 'E')
    {
        ++q;
        bNegativeExponent = *q == '-';
        if (*q == '-' || *q == '+')
            ++q;
        while (IsDigit(*q))
            ++q;
    }
    float fValue = 0.0f;
    if (std::from_chars(pNumber, q, fValue).ec == std::errc::result_out_of_range)
    {
        // Too large or too small for a float: which one, the double reading (or the exponent's sign,
        // beyond the double range) tells.
        double dValue = 0.0;
        const bool bLarge = std::from_chars(pNumber, q, dValue).ec == std::errc() ? std::fabs(dValue) > 1.0
                                                                                  : !bNegativeExponent;
        fValue = bLarge ? std::numeric_limits<float>::infinity() : 0.0f;
    }
    fOut = bNegative ? -fValue : fValue;
    p = q;
    return true;
}

// The numbers of a drawn curve, separated by spaces, tabs and line breaks: the first c_nTableSize go to
// afValues, later ones are only counted. Reading ends at a character that begins no number. Clears
// bFinite at a number that is not finite; limits the others like every curve number.
int ParseDrawnCurve(const std::string& strText, std::array<float, c_nTableSize>& afValues, bool& bFinite,
                    int& nRepaired)
{
    const char* p = strText.c_str();
    int nCount = 0;
    for (;;)
    {
        while (*p == ' ' || *p == '\t' || *p == '\n' || *p == '\r')
            ++p;
        float fValue = 0.0f;
        if (!*p || !ParseDrawnNumber(p, fValue))
            break;
        if (!std::isfinite(fValue))
            bFinite = false;
        else if (nCount < c_nTableSize)
            afValues[static_cast<size_t>(nCount)] = LimitCurveNumber(fValue, 0.0f, nRepaired);
        if (nCount < INT_MAX)
            ++nCount;
    }
    return nCount;
}

// The y values of a drawing as the system library's "%.7g" writes them, each followed by a space.
std::string DrawnCurveText(const std::vector<OrlVec2>& vTable)
{
    std::string strText;
    strText.reserve(vTable.size() * 14);
    char acNumber[32];
    for (const OrlVec2& vecEntry : vTable)
    {
        const auto result =
            std::to_chars(acNumber, acNumber + sizeof(acNumber), vecEntry.y, std::chars_format::general, 7);
        strText.append(acNumber, result.ptr);
        strText += ' ';
    }
    return strText;
}

// The members of a curve property's element, each the first child of its name, with their texts found
// in one walk over the element's children. A number or flag is read from its text here when the text
// is in the plain form documents are written in (decimal digits, "true", "false"); any other text is
// left to the XML interface's own reader of the member, so every text reads as ReadDouble, ReadInt and
// ReadBool read it.
class CCurveMembers
{
public:
    enum EMember
    {
        VALUE,
        VARIANCE,
        ENABLED,
        COHESION,
        COHESION_SCALE,
        COHESION_OFFSET,
        DISTRIBUTION,
        FORCE_BEHAVIOR,
        OUTLIERS,
        PARENT_LEVEL,
        PARENT_CASCADE,
        ENABLED_COMBO,
        PARENT_SPLINE,
        COMPOUND_PARENT_SPLINE,
        PROFILE_SPLINE,
        MEMBER_COUNT
    };

    explicit CCurveMembers(OrlXMLInterface* pXml) : m_pXml(pXml)
    {
        m_pXml->FindChildTexts(c_aszNames, m_apText.size(), m_apText.data());
    }

    static const char* Name(EMember eMember) { return c_aszNames[eMember]; }
    bool Has(EMember eMember) const { return m_apText[eMember] != nullptr; }

    double Double(EMember eMember, double dDefault) const
    {
        const char* pText = m_apText[eMember];
        if (pText == nullptr)
            return dDefault;
        double dValue = 0.0;
        if (PlainNumber(pText, std::strlen(pText), dValue))
            return dValue;
        return m_pXml->ReadDouble(Name(eMember), dDefault);
    }

    int Int(EMember eMember, int nDefault) const
    {
        const char* pText = m_apText[eMember];
        if (pText == nullptr)
            return nDefault;
        // One to nine digits after an optional minus sign always fit; longer texts go to the reader.
        const char* p = *pText == '-' ? pText + 1 : pText;
        int nValue = 0;
        int nDigits = 0;
        for (; nDigits < 9 && IsDigit(*p); ++p, ++nDigits)
            nValue = nValue * 10 + (*p - '0');
        if (*p == '\0' && nDigits > 0)
            return *pText == '-' ? -nValue : nValue;
        return m_pXml->ReadInt(Name(eMember), nDefault);
    }

    bool Bool(EMember eMember, bool bDefault) const
    {
        const char* pText = m_apText[eMember];
        if (pText == nullptr)
            return bDefault;
        if (std::strcmp(pText, "true") == 0)
            return true;
        if (std::strcmp(pText, "false") == 0)
            return false;
        return m_pXml->ReadBool(Name(eMember), bDefault);
    }

private:
    static constexpr const char* c_aszNames[MEMBER_COUNT] = {"Value",         "Variance",
                                                             "Enabled",       "Cohesion",
                                                             "CohesionScale", "CohesionOffset",
                                                             "Distribution",  "ForceBehaviorID",
                                                             "Outliers",      "ParentLevel",
                                                             "ParentCascade", "EnabledCombo",
                                                             "ParentSpline",  "CompoundParentSpline",
                                                             "ProfileSpline"};

    OrlXMLInterface* m_pXml;
    std::array<const char*, MEMBER_COUNT> m_apText{};
};

// A float member read from a document: the default, with a warning, when the text is not a finite
// number in the float range.
float ReadFiniteFloat(const CCurveMembers& cMembers, CCurveMembers::EMember eMember, float fDefault,
                      const CCurveOwner& cOwner)
{
    const char* szName = CCurveMembers::Name(eMember);
    const double dValue = cMembers.Double(eMember, fDefault);
    if (std::isfinite(dValue) && std::fabs(dValue) <= FLT_MAX)
        return static_cast<float>(dValue);
    if (const OrlSysApp* pConsole = Console())
        pConsole->PrintToConsole("<warning> Curve property [%s]: \"%s\" is not a finite number; %g is used\n",
                                 cOwner.Name(), szName, static_cast<double>(fDefault));
    return fDefault;
}

// Writes a number with the text WriteDouble (nPrecision 17) or WriteFloat (9) gives it. A whole number
// below 10^nPrecision, as most curve numbers are, is written as its digits, which is the text the
// general conversion gives it and costs far less; every other number goes to the conversion.
void WriteNumber(OrlXMLInterface* pXml, const char* szName, double dValue, int nPrecision)
{
    const double dLimit = nPrecision >= 17 ? 1e17 : 1e9;
    if (std::isfinite(dValue) && std::trunc(dValue) == dValue && std::fabs(dValue) < dLimit)
    {
        char acText[24];
        char* pEnd = acText;
        if (dValue == 0.0)
        {
            if (std::signbit(dValue))
                *pEnd++ = '-';
            *pEnd++ = '0';
        }
        else
            pEnd = std::to_chars(acText, acText + sizeof(acText), static_cast<long long>(dValue)).ptr;
        pXml->WriteString(szName, std::string(acText, pEnd));
    }
    else if (nPrecision >= 17)
        pXml->WriteDouble(szName, dValue);
    else
        pXml->WriteFloat(szName, static_cast<float>(dValue));
}

// Writes a curve into a new child element; the cursor stays where it was.
void SaveSplineAs(OrlXMLInterface* pXml, const char* szElement, const OrlBezierSpline* pSpline)
{
    pXml->PushPosition();
    if (pXml->AddAndMoveToChildNode(szElement))
        CSplineProperty::SaveSpline(pXml, pSpline);
    pXml->PopPosition();
}

// Replaces the curve by the one under the cursor's element (see CSplineProperty::LoadSpline).
void LoadCurve(OrlXMLInterface* pXml, OrlBezierSpline* pSpline, const CCurveOwner& cOwner)
{
    if (!pXml || !pSpline)
        return;
    pSpline->Clear();
    int nPoints = 0;
    int nIgnored = 0;
    int nRepaired = 0;
    int nNotNumbers = 0;
    pXml->PushPosition();
    if (pXml->MoveToFirstChildNode())
    {
        do
        {
            if (!pXml->IsNodeNamed("ControlPoint"))
                continue;
            if (nPoints >= CSplineProperty::c_nMaxControlPoints)
            {
                ++nIgnored;
                continue;
            }
            const std::array<float, c_nPointNumbers> afNumbers =
                ReadControlPoint(pXml, nRepaired, nNotNumbers);
            pSpline->AddControlPoint(OrlVec2(afNumbers[0], afNumbers[1]), OrlVec2(afNumbers[2], afNumbers[3]),
                                     afNumbers[4]);
            ++nPoints;
        } while (pXml->MoveToNextSibling());
    }
    pXml->PopPosition();
    const OrlSysApp* pConsole = Console();
    if (pConsole && nIgnored > 0)
        pConsole->PrintToConsole("<warning> Curve [%s]: more than %d control points; %d were ignored\n",
                                 cOwner.Name(), CSplineProperty::c_nMaxControlPoints, nIgnored);
    if (nPoints < 2)
    {
        if (pConsole)
            pConsole->PrintToConsole("<warning> Curve [%s]: %d control points; the Max shape is used\n",
                                     cOwner.Name(), nPoints);
        pSpline->SelectPreset(OrlBezierSpline::PRESET_MAX);
    }

    if (pXml->ReadBoolAttribute("DrawMode", false))
    {
        std::array<float, c_nTableSize> afValues{};
        bool bFinite = true;
        const int nCount = ParseDrawnCurve(pXml->ReadString("DrawnCurve", ""), afValues, bFinite, nRepaired);
        if (nCount == c_nTableSize && bFinite)
        {
            pSpline->SetDrawingMode(true);
            for (int i = 0; i < c_nTableSize; ++i)
                pSpline->SetDrawnPoint(
                    i, OrlVec2(static_cast<float>(i) / 1000.0f, afValues[static_cast<size_t>(i)]));
        }
        else if (pConsole)
        {
            pConsole->PrintToConsole(
                "<warning> Curve [%s]: \"DrawnCurve\" does not hold %d finite numbers (%d read); the "
                "drawing is ignored and the control points kept\n",
                cOwner.Name(), c_nTableSize, nCount);
        }
    }
    if (pConsole && nRepaired > 0)
        pConsole->PrintToConsole("<warning> Curve [%s]: %d numbers were not finite or too large and were "
                                 "replaced or limited\n",
                                 cOwner.Name(), nRepaired);
    if (pConsole && nNotNumbers > 0)
        pConsole->PrintToConsole("<warning> Curve [%s]: %d control point values hold no number; their "
                                 "defaults are used\n",
                                 cOwner.Name(), nNotNumbers);
}

// Reads a curve from the first child element of that name; the cursor stays where it was.
void LoadCurveFrom(OrlXMLInterface* pXml, const char* szElement, OrlBezierSpline* pSpline,
                   const CCurveOwner& cOwner)
{
    pXml->PushPosition();
    if (pXml->MoveToChildNode(szElement))
        LoadCurve(pXml, pSpline, cOwner);
    pXml->PopPosition();
}

// Rebuilds a parent level from the last one: flattened toward 1 by the cascade, and mirrored left to right
// when asked. Results stay within the curve limits.
void CascadeLevel(OrlBezierSpline& cLevel, const OrlBezierSpline& cSource, float fCascade, bool bMirror)
{
    cLevel.Clear();
    const std::vector<OrlBezierSpline::SControlPoint>& vPoints = cSource.GetControlPoints();
    const float fFlatten = bMirror ? -fCascade : fCascade;
    int nRepaired = 0;
    for (size_t i = 0; i < vPoints.size(); ++i)
    {
        const OrlBezierSpline::SControlPoint& sPoint = vPoints[bMirror ? vPoints.size() - 1 - i : i];
        const float x = bMirror ? 1.0f - sPoint.m_vecPos.x : sPoint.m_vecPos.x;
        const float y = std::max(0.0f, (sPoint.m_vecPos.y - 1.0f) * fFlatten + 1.0f);
        const OrlVec2 vecTangent(sPoint.m_vecTangent.x,
                                 LimitCurveNumber(sPoint.m_vecTangent.y * fCascade, 0.0f, nRepaired));
        cLevel.AddControlPoint(OrlVec2(x, LimitCurveNumber(y, 1.0f, nRepaired)), vecTangent,
                               sPoint.m_fLength);
    }
}
} // namespace

CSplineProperty::CSplineProperty(const std::string& strName, OrlPropertyContainer* pContainer,
                                 OrlDataType eType)
    : OrlProperty(strName, pContainer, eType, true), m_fValueMin(-FLT_MAX), m_fValueMax(FLT_MAX),
      m_fVarianceMin(-FLT_MAX), m_fVarianceMax(FLT_MAX)
{
}

CSplineProperty::CSplineProperty(const CSplineProperty& other)
    : CSplineProperty(other.GetName(), other.GetContainer(), other.GetDataType())
{
    *this = other;
}

CSplineProperty& CSplineProperty::operator=(const CSplineProperty& other)
{
    if (this == &other)
        return *this;
    m_vParentSplines = other.m_vParentSplines;
    if (const OrlBezierSpline* pSource = other.GetProfileSpline())
        *AllocateProfileSpline() = *pSource;
    m_fValue = other.m_fValue;
    m_fVariance = other.m_fVariance;
    if (!m_bCopiesAreForConversion)
    {
        m_fValueMin = other.m_fValueMin;
        m_fValueMax = other.m_fValueMax;
        m_fVarianceMin = other.m_fVarianceMin;
        m_fVarianceMax = other.m_fVarianceMax;
        m_bHasValue = other.m_bHasValue;
        m_bHasVariance = other.m_bHasVariance;
        m_bParentCurve = other.m_bParentCurve;
        m_bProfileCurve = other.m_bProfileCurve;
        m_bDistributionCurve = other.m_bDistributionCurve;
        m_bClampParentCurve = other.m_bClampParentCurve;
        m_bClampProfileCurve = other.m_bClampProfileCurve;
        m_bHasEnabled = other.m_bHasEnabled;
        m_bInteger = other.m_bInteger;
        m_bCompoundParentSplines = other.m_bCompoundParentSplines;
        m_bPruneCurve = other.m_bPruneCurve;
        m_bLodCurve = other.m_bLodCurve;
        m_bAltGeneratorValue = other.m_bAltGeneratorValue;
        m_bEnabledRebuildsBar = other.m_bEnabledRebuildsBar;
        m_bHasEnabledCombo = other.m_bHasEnabledCombo;
        m_bResolutionCurve = other.m_bResolutionCurve;
        m_bLockFirstProfilePoint = other.m_bLockFirstProfilePoint;
        m_bFromCascade = other.m_bFromCascade;
        m_fCohesion = other.m_fCohesion;
        m_fCohesionScale = other.m_fCohesionScale;
        m_fCohesionOffset = other.m_fCohesionOffset;
        m_fOutliers = other.m_fOutliers;
    }
    m_nEnabledCombo = other.m_nEnabledCombo;
    m_bEnabled = other.m_bEnabled;
    return *this;
}

CSplineProperty::~CSplineProperty()
{
    delete m_pProfileSpline.load(std::memory_order_acquire);
}

bool CSplineProperty::IsSplineProperty() const
{
    return true;
}

// Evaluation

float CSplineProperty::EvaluateParentValue(float fParent, float fX, float fY, float fOffset, CRandom* pRandom,
                                           CNoise* pNoise) const
{
    if (m_bClampParentCurve)
        fParent = Clamp01(fParent);
    float fResult = m_fValue * fParent;
    if (m_bHasVariance && pRandom && !m_bAltGeneratorValue)
    {
        // Exactly one draw (or none for another distribution), whatever follows: the order of draws
        // decides the trees.
        float fDeviation = 0.0f;
        if (m_nDistribution == 0)
            fDeviation = pRandom->GetRange(-m_fVariance, m_fVariance);
        else if (m_nDistribution == 1)
            fDeviation = pRandom->GetGaussian() * m_fVariance;
        if (m_fCohesion != 0.0f && pNoise)
        {
            const float x = fX * m_fCohesionScale + fOffset;
            const float y = (fOffset + m_fCohesionOffset) + fY * m_fCohesionScale;
            const float fNoise = pNoise->m_fAmplitude * pNoise->m_cFastNoise.GetNoise(x, y);
            fDeviation = fDeviation * (1.0f - m_fCohesion) + ((fNoise / 0.6f) * m_fVariance) * m_fCohesion;
        }
        if (m_fOutliers != 0.0f)
        {
            const float fTarget = fDeviation >= 0.0f ? m_fVariance : -m_fVariance;
            fDeviation = fDeviation + (fTarget - fDeviation) * m_fOutliers;
        }
        fResult = fResult + fDeviation;
    }
    if (m_bInteger)
        fResult = fResult + 0.5f;
    return fResult;
}

float CSplineProperty::EvaluateProfile(float x, CRandom*, OrlBezierSpline* pOffset) const
{
    return ProfileValue(GetProfileSpline(), &OrlBezierSpline::Evaluate, x, pOffset, m_bClampProfileCurve);
}

float CSplineProperty::EvaluateProfileTiled(float x, CRandom*, OrlBezierSpline* pOffset) const
{
    return ProfileValue(GetProfileSpline(), &OrlBezierSpline::EvaluateTiled, x, pOffset,
                        m_bClampProfileCurve);
}

void CSplineProperty::ComputeDistribution(float x, std::vector<float>& vOut)
{
    OrlBezierSpline* pProfile = GetProfileSpline();
    if (m_vParentSplines.empty() || !pProfile)
        return;
    const unsigned int uiCount = DistributionCount(m_vParentSplines.front().Evaluate(x) * m_fValue + 0.5f);
    pProfile->ComputeDistribution(uiCount, vOut, nullptr, false);
}

void CSplineProperty::ComputeRawDistribution(std::vector<float>& vOut) const
{
    if (OrlBezierSpline* pProfile = GetProfileSpline())
        pProfile->ComputeDistribution(DistributionCount(m_fValue + 0.5f), vOut, nullptr, false);
}

void CSplineProperty::ComputeAdjustedDistribution(unsigned int uiCount, std::vector<float>& vOut,
                                                  OrlBezierSpline* pOther, bool bInvert) const
{
    if (OrlBezierSpline* pProfile = GetProfileSpline())
        pProfile->ComputeDistribution(uiCount, vOut, pOther, bInvert);
}

float CSplineProperty::ComputeDistributionImmediate(float x, OrlBezierSpline* pOther) const
{
    OrlBezierSpline* pProfile = GetProfileSpline();
    return pProfile ? pProfile->ComputeDistributionImmediate(x, pOther) : 0.0f;
}

bool CSplineProperty::ComputeRandomPointBelowCurve(CRandom& cRandom, OrlVec2& vecOut,
                                                   OrlBezierSpline* pOther) const
{
    OrlBezierSpline* pProfile = GetProfileSpline();
    return pProfile && pProfile->ComputeRandomPointBelowCurve(cRandom, vecOut, pOther);
}

int CSplineProperty::GetValueClamp(float& fMin, float& fMax) const
{
    fMin = std::min(std::max(m_fValueMin, -FLT_MAX), FLT_MAX);
    fMax = std::min(std::max(m_fValueMax, -FLT_MAX), FLT_MAX);
    int nBounded = 0;
    if (m_fValueMin > -FLT_MAX)
        nBounded |= 1;
    if (m_fValueMax < FLT_MAX)
        nBounded |= 2;
    return nBounded;
}

// Curves

OrlBezierSpline* CSplineProperty::AllocateProfileSpline()
{
    OrlBezierSpline* pProfile = m_pProfileSpline.load(std::memory_order_acquire);
    if (pProfile)
        return pProfile;
#pragma omp critical(AllocateSpline)
    {
        pProfile = m_pProfileSpline.load(std::memory_order_acquire);
        if (!pProfile)
        {
            // Complete before it is published: readers that see the pointer see the Max shape.
            pProfile = new OrlBezierSpline();
            pProfile->SelectPreset(OrlBezierSpline::PRESET_MAX);
            m_pProfileSpline.store(pProfile, std::memory_order_release);
        }
    }
    return pProfile;
}

OrlBezierSpline* CSplineProperty::GetParentSpline(int nLevel)
{
    if (nLevel < 0 || nLevel >= GetNumParentSplines())
        return nullptr;
    return &m_vParentSplines[static_cast<size_t>(nLevel)];
}

void CSplineProperty::AllocateParentSpline()
{
    if (!m_vParentSplines.empty())
        return;
    m_vParentSplines.emplace_back();
    m_vParentSplines.back().SelectPreset(OrlBezierSpline::PRESET_LINEAR_GROWTH);
}

void CSplineProperty::AllocateParentLevels(int nLevels)
{
    nLevels = std::min(nLevels, c_nMaxParentLevels);
    while (GetNumParentSplines() < nLevels)
    {
        m_vParentSplines.emplace_back();
        m_vParentSplines.back().SelectPreset(OrlBezierSpline::PRESET_MAX);
    }
}

void CSplineProperty::ResetParentCurves()
{
    m_vParentSplines.clear();
    AllocateParentLevels(1);
}

OrlBezierSpline* CSplineProperty::GetFirstInterestingParentCurve(int& nLevel, int nMaxLevels)
{
    if (m_vParentSplines.empty())
        AllocateParentLevels(1);
    const int nExamined = std::min(nMaxLevels, GetNumParentSplines());
    for (int i = 0; i < nExamined; ++i)
    {
        if (!m_vParentSplines[static_cast<size_t>(i)].IsMaxCurve())
        {
            nLevel = i;
            return &m_vParentSplines[static_cast<size_t>(i)];
        }
    }
    nLevel = 0;
    return &m_vParentSplines.front();
}

// Changing

void CSplineProperty::MarkAsDirty()
{
    OrlSysApp* pServices = OrlSysApp::m_pOrlSysApp;
    if (!pServices || !pServices->IsLoading())
    {
        if (pServices)
            pServices->UpdateHintFlags(GetName());
        m_fValue = std::min(std::max(m_fValue, m_fValueMin), m_fValueMax);
        m_fVariance = std::min(std::max(m_fVariance, m_fVarianceMin), m_fVarianceMax);
    }
    SetChanged(true);
    if (OrlPropertyContainer* pContainer = GetContainer())
        pContainer->PropagateDirtyBit(OrlPropertyContainer::DIRTY_VALUE, this);
    if (pServices)
        pServices->RedrawActiveDisplaySystem();
}

void CSplineProperty::SetEnabledComboValue(int nValue)
{
    if (nValue == m_nEnabledCombo)
        return;
    m_nEnabledCombo = nValue;
    MarkAsDirty();
}

void CSplineProperty::SetProfileSpline(const OrlBezierSpline& cSpline)
{
    *AllocateProfileSpline() = cSpline;
    MarkAsDirty();
}

void CSplineProperty::SetParentSpline(const OrlBezierSpline& cSpline)
{
    AllocateParentSpline();
    m_vParentSplines.front() = cSpline;
    MarkAsDirty();
}

void CSplineProperty::FakeCascade(float fCascade, bool bGeneration)
{
    if (fCascade == 0.0f || !std::isfinite(fCascade))
        return;
    m_bFromCascade = true;
    if (m_vParentSplines.size() < 2)
        return;
    const OrlBezierSpline& cSource = m_vParentSplines.back();
    const bool bMirror = !bGeneration && fCascade < 0.0f;
    for (size_t i = 0; i + 1 < m_vParentSplines.size(); ++i)
        CascadeLevel(m_vParentSplines[i], cSource, fCascade, bMirror);
}

// Persistence

void CSplineProperty::Save(OrlXMLInterface* pXml) const
{
    if (!pXml)
        return;
    if (m_bHasValue)
        WriteNumber(pXml, "Value", m_fValue, 17);
    if (m_bHasVariance)
        WriteNumber(pXml, "Variance", m_fVariance, 17);
    if (m_bHasEnabled)
        pXml->WriteBool("Enabled", m_bEnabled);
    if (m_fCohesion > 0.0f)
        WriteNumber(pXml, "Cohesion", m_fCohesion, 9);
    if (m_fOutliers > 0.0f)
        WriteNumber(pXml, "Outliers", m_fOutliers, 9);
    WriteNumber(pXml, "CohesionScale", m_fCohesionScale, 9);
    WriteNumber(pXml, "CohesionOffset", m_fCohesionOffset, 9);
    pXml->WriteInt("Distribution", m_nDistribution);
    pXml->WriteInt("ForceBehaviorID", m_nForceBehaviorID);
    if (m_bHasEnabledCombo)
        pXml->WriteInt("EnabledCombo", m_nEnabledCombo);
    if (m_bCompoundParentSplines)
    {
        pXml->PushPosition();
        if (pXml->AddAndMoveToChildNode("CompoundParentSpline"))
        {
            // Load reads parent levels only for a curve that has them, and so they are written only then:
            // a document read and written again must stay the same.
            pXml->WriteIntAttribute("Count", m_bParentCurve ? GetNumParentSplines() : 0);
            if (m_bParentCurve)
            {
                for (const OrlBezierSpline& cLevel : m_vParentSplines)
                    SaveSplineAs(pXml, "Spline", &cLevel);
            }
        }
        pXml->PopPosition();
    }
    const OrlBezierSpline* pProfile = GetProfileSpline();
    if (m_bProfileCurve && pProfile)
        SaveSplineAs(pXml, "ProfileSpline", pProfile);
}

void CSplineProperty::Load(OrlXMLInterface* pXml)
{
    if (!pXml)
        return;
    const CCurveOwner cOwner(*this);
    using M = CCurveMembers;
    const CCurveMembers cMembers(pXml);
    if (m_bHasValue)
        m_fValue = ReadFiniteFloat(cMembers, M::VALUE, 1.0f, cOwner);
    if (m_bHasVariance)
        m_fVariance = ReadFiniteFloat(cMembers, M::VARIANCE, 0.0f, cOwner);
    if (m_bHasEnabled)
        m_bEnabled = cMembers.Bool(M::ENABLED, false);
    m_fCohesion = ReadFiniteFloat(cMembers, M::COHESION, 0.0f, cOwner);
    m_fCohesionScale = ReadFiniteFloat(cMembers, M::COHESION_SCALE, 1.0f, cOwner);
    m_fCohesionOffset = ReadFiniteFloat(cMembers, M::COHESION_OFFSET, 0.0f, cOwner);
    m_nDistribution = cMembers.Int(M::DISTRIBUTION, 0);
    m_nForceBehaviorID = cMembers.Int(M::FORCE_BEHAVIOR, -1);
    m_fOutliers = ReadFiniteFloat(cMembers, M::OUTLIERS, 0.0f, cOwner);

    int nLevel = 0;
    float fCascade = 0.0f;
    if (m_bCompoundParentSplines)
    {
        nLevel = cMembers.Int(M::PARENT_LEVEL, 0);
        fCascade = ReadFiniteFloat(cMembers, M::PARENT_CASCADE, 0.0f, cOwner);
    }
    if (nLevel < 0 || nLevel >= c_nMaxParentLevels)
    {
        if (const OrlSysApp* pConsole = Console())
            pConsole->PrintToConsole("<warning> Curve property [%s]: \"ParentLevel\" %d is outside 0..%d; "
                                     "the nearest level is used\n",
                                     cOwner.Name(), nLevel, c_nMaxParentLevels - 1);
        nLevel = std::min(std::max(nLevel, 0), c_nMaxParentLevels - 1);
    }
    if (m_bHasEnabledCombo)
        m_nEnabledCombo = cMembers.Int(M::ENABLED_COMBO, 0);

    if (m_bParentCurve)
    {
        if (cMembers.Has(M::PARENT_SPLINE))
        {
            AllocateParentLevels(nLevel + 1);
            LoadCurveFrom(pXml, "ParentSpline", &m_vParentSplines[static_cast<size_t>(nLevel)], cOwner);
        }
        else if (cMembers.Has(M::COMPOUND_PARENT_SPLINE))
        {
            pXml->PushPosition();
            pXml->MoveToChildNode("CompoundParentSpline");
            int nCount = pXml->ReadIntAttribute("Count", 0);
            if (nCount < 0 || nCount > c_nMaxParentLevels)
            {
                if (const OrlSysApp* pConsole = Console())
                    pConsole->PrintToConsole(
                        "<warning> Curve property [%s]: \"Count\" %d is outside 0..%d; at most %d levels "
                        "are loaded\n",
                        cOwner.Name(), nCount, c_nMaxParentLevels, c_nMaxParentLevels);
                nCount = std::min(std::max(nCount, 0), c_nMaxParentLevels);
            }
            AllocateParentLevels(std::max(nCount, 1));
            int nLoaded = 0;
            if (nCount > 0 && pXml->MoveToFirstChildNode())
            {
                do
                {
                    if (pXml->IsNodeNamed("Spline"))
                        LoadCurve(pXml, &m_vParentSplines[static_cast<size_t>(nLoaded++)], cOwner);
                } while (nLoaded < nCount && pXml->MoveToNextSibling());
            }
            pXml->PopPosition();
        }
    }
    if (m_bProfileCurve && cMembers.Has(M::PROFILE_SPLINE))
        LoadCurveFrom(pXml, "ProfileSpline", AllocateProfileSpline(), cOwner);
    if (fCascade != 0.0f)
        FakeCascade(fCascade, GetName().find("Generation:") != std::string::npos);
    MarkAsDirty();
}

void CSplineProperty::SaveSpline(OrlXMLInterface* pXml, const OrlBezierSpline* pSpline)
{
    if (!pXml || !pSpline)
        return;
    for (const OrlBezierSpline::SControlPoint& sPoint : pSpline->GetControlPoints())
    {
        pXml->PushPosition();
        if (pXml->AddAndMoveToChildNode("ControlPoint"))
        {
            WriteNumber(pXml, "X", sPoint.m_vecPos.x, 17);
            WriteNumber(pXml, "Y", sPoint.m_vecPos.y, 17);
            WriteNumber(pXml, "TangentX", sPoint.m_vecTangent.x, 17);
            WriteNumber(pXml, "TangentY", sPoint.m_vecTangent.y, 17);
            WriteNumber(pXml, "Length", sPoint.m_fLength, 17);
        }
        pXml->PopPosition();
    }
    pXml->WriteBoolAttribute("DrawMode", pSpline->IsDrawingMode());
    if (pSpline->IsDrawingMode())
        pXml->WriteString("DrawnCurve", DrawnCurveText(pSpline->GetEvenlySpacedPoints()));
}

void CSplineProperty::LoadSpline(OrlXMLInterface* pXml, OrlBezierSpline* pSpline, const std::string& strOwner)
{
    LoadCurve(pXml, pSpline, CCurveOwner(strOwner));
}
