/*
 * Converts colours between RGB and HSV, picks a contrasting colour and formats vectors as text.
 * MakeBestColor uses both conversions: it reduces the given colours to hues, works on the hue
 * circle in degrees, then turns the chosen hue back into RGB. The conversions write into a
 * caller's array of four floats and pass alpha through unchanged.
 */
#include "framework/OrlVector.h"

#include "framework/OrlRandom.h"

#include <algorithm>
#include <charconv>
#include <cstdlib>
#include <ostream>

namespace
{
// printf's %g with precision 6, independent of the locale's decimal separator.
void AppendGeneral6(std::string& str, float f)
{
    char acBuffer[32];
    // to_chars writes no terminating zero, so the append ends at result.ptr. Six digits with sign,
    // point and exponent fit easily in the buffer.
    const std::to_chars_result result =
        std::to_chars(acBuffer, acBuffer + sizeof(acBuffer), f, std::chars_format::general, 6);
    str.append(acBuffer, result.ptr);
}

float HueOf(const OrlVec4& vecColor)
{
    float afHsva[4];
    vecColor.ConvertRgbToHsv(afHsva);
    return afHsva[0];
}
} // namespace

std::string OrlVec3::String() const
{
    std::string str = "(X:";
    AppendGeneral6(str, x);
    str += ", Y:";
    AppendGeneral6(str, y);
    str += ", Z:";
    AppendGeneral6(str, z);
    str += ")";
    return str;
}

// An infinite or NaN hue counts as 0, because fmod would return NaN for it and the sector could
// not be computed.
void OrlVec4::ConvertHsvToRgb(float* afRgba) const
{
    afRgba[3] = w;

    // Into [0, 360). fmod is exact, so this equals repeated subtraction of 360 without its endless
    // loop for huge hues; a tiny negative hue rounds up to 360 itself, which is hue 0.
    float fHue = std::isfinite(x) ? std::fmod(x, 360.0f) : 0.0f;
    if (fHue < 0.0f)
    {
        fHue += 360.0f;
    }
    if (fHue >= 360.0f)
    {
        fHue = 0.0f;
    }

    const float fSaturation = y;
    const float fValue = z;
    if (fSaturation == 0.0f)
    {
        afRgba[0] = afRgba[1] = afRgba[2] = fValue;
        return;
    }

    // Hue 90 with saturation and value 1 gives sector 1 and fraction 0.5, so p is 0, q is 0.5 and
    // the result is (0.5, 1, 0).
    const float fSector = fHue / 60.0f;
    const float fFloor = std::floor(fSector);
    const int nSector = static_cast<int>(fFloor);
    const float fFraction = fSector - fFloor;
    const float fP = fValue * (1.0f - fSaturation);
    const float fQ = fValue * (1.0f - fSaturation * fFraction);
    const float fT = fValue * (1.0f - fSaturation * (1.0f - fFraction));
    // Red, green and blue per sector, as indices into (v, p, q, t).
    static const int kSectorPicks[6][3] = {{0, 3, 1}, {2, 0, 1}, {1, 0, 3}, {1, 2, 0}, {3, 1, 0}, {0, 1, 2}};
    const float afChoices[4] = {fValue, fP, fQ, fT};
    // Any sector outside 0 to 4 takes the last row, which keeps the index inside the table.
    const int* anPick = kSectorPicks[nSector >= 0 && nSector < 5 ? nSector : 5];
    for (int i = 0; i < 3; ++i)
    {
        afRgba[i] = afChoices[anPick[i]];
    }
}

void OrlVec4::ConvertRgbToHsv(float* afHsva) const
{
    afHsva[3] = w;
    const float fMax = std::max(x, std::max(y, z));
    const float fMin = std::min(x, std::min(y, z));
    afHsva[2] = fMax;
    // Returns before the division by fMax below.
    if (fMax == 0.0f)
    {
        afHsva[0] = 0.0f;
        afHsva[1] = 1.0f;
        return;
    }

    const float fDelta = fMax - fMin;
    afHsva[1] = fDelta / fMax;
    // A grey has no hue, and the hue formulas would divide by zero; its saturation is already
    // stored as 0.
    if (fDelta == 0.0f)
    {
        afHsva[0] = 0.0f;
        return;
    }

    float fHue;
    // The largest component selects the base hue: red 0, green 2, blue 4, in steps of 60 degrees.
    // For (1, 0, 0.5) the red branch gives -0.5, hence -30, which becomes 330.
    if (x == fMax)
    {
        fHue = (y - z) / fDelta;
    }
    else if (y == fMax)
    {
        fHue = 2.0f + (z - x) / fDelta;
    }
    else
    {
        fHue = 4.0f + (x - y) / fDelta;
    }
    fHue *= 60.0f;
    if (fHue < 0.0f)
    {
        fHue += 360.0f;
    }
    afHsva[0] = fHue;
}

void OrlVec4::MakeBestColor(const std::vector<OrlVec4>& vColors)
{
    float fHue = 0.0f;
    if (vColors.empty())
    {
        fHue = static_cast<float>(OrlRandom::Next()) * (1.0f / 2147483648.0f) * 360.0f;
    }
    else if (vColors.size() == 1)
    {
        // The opposite hue may pass 360; ConvertHsvToRgb folds it, so 240 becomes 420 and then 60.
        fHue = HueOf(vColors[0]) + 180.0f;
    }
    else
    {
        std::vector<float> vHues;
        vHues.reserve(vColors.size());
        for (const OrlVec4& vecColor : vColors)
        {
            vHues.push_back(HueOf(vecColor));
        }
        // Sorting makes neighbours in the list neighbours on the hue circle, so one pass finds
        // every gap.
        std::sort(vHues.begin(), vHues.end());

        // Gap i runs from hue i to hue i + 1; the last one wraps around to the first hue. Ties go to the
        // lowest index.
        const size_t nCount = vHues.size();
        size_t nBest = 0;
        float fBestGap = std::max(vHues[1] - vHues[0], 0.0f);
        for (size_t i = 1; i < nCount; ++i)
        {
            const float fGap = i + 1 < nCount ? vHues[i + 1] - vHues[i] : 360.0f - vHues[i] + vHues[0];
            if (fGap > fBestGap)
            {
                fBestGap = fGap;
                nBest = i;
            }
        }
        // Hues 200 and 300 leave gaps of 100 and 260; the second wins, and 300 + 130 = 430 wraps
        // to 70. Equal hues leave one gap of 360, which gives the opposite hue.
        fHue = vHues[nBest] + fBestGap / 2.0f;
        while (fHue > 360.0f)
        {
            fHue -= 360.0f;
        }
    }

    // This vector is overwritten only after all hues have been read, so it may itself be an
    // element of vColors.
    float afRgba[4];
    OrlVec4(fHue, 1.0f, 1.0f, 1.0f).ConvertHsvToRgb(afRgba);
    *this = OrlVec4(afRgba[0], afRgba[1], afRgba[2], afRgba[3]);
}

namespace
{
// Nine significant digits print every float exactly.
std::ostream& PrintComponents(std::ostream& os, const float* afComponents, int nCount)
{
    // The caller's precision is put back before returning, so later output on the stream is
    // unaffected.
    const std::streamsize nOldPrecision = os.precision(9);
    os << '(';
    for (int i = 0; i < nCount; ++i)
    {
        os << (i ? ", " : "") << afComponents[i];
    }
    os << ')';
    os.precision(nOldPrecision);
    return os;
}
} // namespace

std::ostream& operator<<(std::ostream& os, const OrlVec2& v)
{
    const float af[] = {v.x, v.y};
    return PrintComponents(os, af, 2);
}

std::ostream& operator<<(std::ostream& os, const OrlIVec2& v)
{
    return os << '(' << v.x << ", " << v.y << ')';
}

std::ostream& operator<<(std::ostream& os, const OrlVec3& v)
{
    const float af[] = {v.x, v.y, v.z};
    return PrintComponents(os, af, 3);
}

std::ostream& operator<<(std::ostream& os, const OrlVec4& v)
{
    const float af[] = {v.x, v.y, v.z, v.w};
    return PrintComponents(os, af, 4);
}
