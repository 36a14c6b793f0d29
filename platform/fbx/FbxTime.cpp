/*
 * Converts between tick counts and seconds, frames or clock times. Frame conversions go through
 * one whole-tick frame length derived from the mode's rate, so SetFrame and GetFrameCount agree
 * exactly for the same mode.
 */
#include "platform/fbx/FbxTime.h"

#include <cmath>

namespace fbxsdk
{
namespace
{
// Ticks of one frame, rounded to whole ticks for the rates that do not divide a second evenly.
std::int64_t TicksPerFrame(FbxTime::EMode eMode)
{
    const double dRate = FbxTime::GetFrameRate(eMode);
    // A rate of 0 marks an unknown mode; the 0 returned here makes SetFrame store 0 and must be
    // caught before dividing by it.
    if (dRate <= 0.0)
        return 0;
    // At 30000/1001 frames a second, 1541078138.6 ticks become 1541078139.
    return static_cast<std::int64_t>(std::llround(static_cast<double>(FbxTime::c_nTicksPerSecond) / dRate));
}
} // namespace

double FbxTime::GetSecondDouble() const
{
    return static_cast<double>(m_nTicks) / static_cast<double>(c_nTicksPerSecond);
}

void FbxTime::SetSecondDouble(double dSeconds)
{
    m_nTicks = static_cast<std::int64_t>(std::llround(dSeconds * static_cast<double>(c_nTicksPerSecond)));
}

double FbxTime::GetFrameRate(EMode eMode)
{
    switch (eMode)
    {
        case eDefaultMode:
        case eCustom:
        case eFrames30:
        case eFrames30Drop:
            return 30.0;
        case eFrames120:
            return 120.0;
        case eFrames100:
            return 100.0;
        case eFrames60:
            return 60.0;
        case eFrames50:
            return 50.0;
        case eFrames48:
            return 48.0;
        case eNTSCDropFrame:
        case eNTSCFullFrame:
            return 30000.0 / 1001.0;
        case ePAL:
            return 25.0;
        case eFrames24:
            return 24.0;
        case eFrames1000:
            return 1000.0;
        case eFilmFullFrame:
            return 24000.0 / 1001.0;
        case eFrames96:
            return 96.0;
        case eFrames72:
            return 72.0;
        case eFrames59dot94:
            return 60000.0 / 1001.0;
        case eFrames119dot88:
            return 120000.0 / 1001.0;
        case eModesCount:
            break;
    }
    return 0.0;
}

FbxTime::EMode FbxTime::ConvertFrameRateToTimeMode(double dRate)
{
    // Starts past eDefaultMode, so 30.0 yields eFrames30. The comparison is exact: 30000.0 /
    // 1001.0 finds eNTSCFullFrame, but 29.97 gives eCustom.
    for (int i = eFrames120; i < eModesCount; ++i)
    {
        const EMode eMode = static_cast<EMode>(i);
        // Without this skip, eNTSCDropFrame would be found before eNTSCFullFrame, which has the
        // same rate.
        if (eMode != eCustom && eMode != eFrames30Drop && eMode != eNTSCDropFrame &&
            GetFrameRate(eMode) == dRate)
            return eMode;
    }
    return eCustom;
}

void FbxTime::SetTime(int iHour, int iMinute, int iSecond, int iFrame, int iField, EMode eMode)
{
    // Widened before multiplying, so large hour counts don't overflow int.
    const std::int64_t nSeconds = std::int64_t(iHour) * 3600 + std::int64_t(iMinute) * 60 + iSecond;
    const std::int64_t nFrame = TicksPerFrame(eMode);
    // The mode scales only frames and fields: 1 second 12 frames at eFrames24 is 46186158000 + 12
    // * 1924423250 ticks.
    m_nTicks =
        nSeconds * c_nTicksPerSecond + std::int64_t(iFrame) * nFrame + std::int64_t(iField) * (nFrame / 2);
}

void FbxTime::SetFrame(std::int64_t nFrame, EMode eMode)
{
    m_nTicks = nFrame * TicksPerFrame(eMode);
}

std::int64_t FbxTime::GetFrameCount(EMode eMode) const
{
    const std::int64_t nFrame = TicksPerFrame(eMode);
    if (nFrame == 0)
        return 0;
    std::int64_t nCount = m_nTicks / nFrame;
    // Integer division truncates towards zero, so negative times inside a frame step down: -1 tick
    // gives frame -1, not 0.
    if (m_nTicks % nFrame != 0 && m_nTicks < 0)
        --nCount;
    return nCount;
}
} // namespace fbxsdk
