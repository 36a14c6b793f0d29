#pragma once
// Time values of FBX scenes: a signed count of ticks, 46186158000 to the second, and the frame-rate
// modes that files name by number (TimeMode of the global settings). The default mode counts 30
// frames a second.

#include <cstdint>

namespace fbxsdk
{
class FbxTime
{
public:
    // The numbers are those stored in files.
    enum EMode
    {
        eDefaultMode = 0,
        eFrames120 = 1,
        eFrames100 = 2,
        eFrames60 = 3,
        eFrames50 = 4,
        eFrames48 = 5,
        eFrames30 = 6,
        eFrames30Drop = 7,
        eNTSCDropFrame = 8,
        eNTSCFullFrame = 9,
        ePAL = 10,
        eFrames24 = 11,
        eFrames1000 = 12,
        eFilmFullFrame = 13,
        eCustom = 14,
        eFrames96 = 15,
        eFrames72 = 16,
        eFrames59dot94 = 17,
        eFrames119dot88 = 18,
        eModesCount = 19
    };

    static constexpr std::int64_t c_nTicksPerSecond = 46186158000;

    FbxTime() = default;
    FbxTime(std::int64_t nTicks) : m_nTicks(nTicks) {}

    std::int64_t Get() const { return m_nTicks; }
    void Set(std::int64_t nTicks) { m_nTicks = nTicks; }
    double GetSecondDouble() const;
    void SetSecondDouble(double dSeconds);

    // Frames per second of a mode; the default and custom modes count 30, an unknown mode 0.
    static double GetFrameRate(EMode eMode);
    // The mode of a rate when one mode has exactly that rate, else eCustom.
    static EMode ConvertFrameRateToTimeMode(double dRate);

    // Sets the time to hours, minutes, seconds, frames and fields (two per frame) in a mode.
    void SetTime(int iHour, int iMinute, int iSecond, int iFrame = 0, int iField = 0,
                 EMode eMode = eDefaultMode);
    void SetFrame(std::int64_t nFrame, EMode eMode = eDefaultMode);
    // The whole frames from zero to the time in a mode, rounded towards negative infinity.
    std::int64_t GetFrameCount(EMode eMode = eDefaultMode) const;

    bool operator==(const FbxTime& o) const { return m_nTicks == o.m_nTicks; }
    bool operator!=(const FbxTime& o) const { return m_nTicks != o.m_nTicks; }
    bool operator<(const FbxTime& o) const { return m_nTicks < o.m_nTicks; }
    bool operator>(const FbxTime& o) const { return m_nTicks > o.m_nTicks; }
    bool operator<=(const FbxTime& o) const { return m_nTicks <= o.m_nTicks; }
    bool operator>=(const FbxTime& o) const { return m_nTicks >= o.m_nTicks; }
    FbxTime operator+(const FbxTime& o) const { return FbxTime(m_nTicks + o.m_nTicks); }
    FbxTime operator-(const FbxTime& o) const { return FbxTime(m_nTicks - o.m_nTicks); }

private:
    std::int64_t m_nTicks = 0;
};

class FbxTimeSpan
{
public:
    FbxTimeSpan() = default;
    FbxTimeSpan(FbxTime cStart, FbxTime cStop) : m_cStart(cStart), m_cStop(cStop) {}

    void Set(FbxTime cStart, FbxTime cStop)
    {
        m_cStart = cStart;
        m_cStop = cStop;
    }
    void SetStart(FbxTime cStart) { m_cStart = cStart; }
    void SetStop(FbxTime cStop) { m_cStop = cStop; }
    FbxTime GetStart() const { return m_cStart; }
    FbxTime GetStop() const { return m_cStop; }
    FbxTime GetDuration() const { return m_cStop - m_cStart; }
    bool operator==(const FbxTimeSpan& o) const { return m_cStart == o.m_cStart && m_cStop == o.m_cStop; }

private:
    FbxTime m_cStart;
    FbxTime m_cStop;
};
} // namespace fbxsdk
