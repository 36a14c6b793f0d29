#include "assets/CTextureStreamer.h"

#include "framework/OrlImage.h"
#include "framework/OrlTexture.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <iterator>
#include <vector>

namespace
{
// The largest side a prepared texture may have, whatever the request's limit says.
constexpr unsigned int c_uiLargestSide = 8192;
constexpr unsigned int c_uiSmallestSide = 16;

int FileCount(const STextureLoad& sLoad)
{
    return (sLoad.m_strFilename.empty() ? 0 : 1) + (sLoad.m_strFilename2.empty() ? 0 : 1);
}

unsigned int PowerOfTwoAtLeast(unsigned int uiValue)
{
    unsigned int uiPower = c_uiSmallestSide;
    while (uiPower < uiValue && uiPower < c_uiLargestSide)
        uiPower *= 2;
    return uiPower;
}

// One value of a picture's pixel (bytes blue, green, red, alpha) by channel choice: 1 red, 2 green,
// 3 blue, 4 alpha, anything else the luminance.
std::uint8_t Channel(const std::uint8_t* pPixel, int nChannel)
{
    switch (nChannel)
    {
        case 1:
            return pPixel[2];
        case 2:
            return pPixel[1];
        case 3:
            return pPixel[0];
        case 4:
            return pPixel[3];
        default:
            return static_cast<std::uint8_t>(0.299f * pPixel[2] + 0.587f * pPixel[1] + 0.114f * pPixel[0]);
    }
}

// The pixel of the image nearest to (x, y) of a uiWidth x uiHeight target.
const std::uint8_t* Nearest(const OrlImage& cImage, unsigned int x, unsigned int y, unsigned int uiWidth,
                            unsigned int uiHeight)
{
    const std::size_t uiX = std::size_t(x) * cImage.GetWidth() / uiWidth;
    const std::size_t uiY = std::size_t(y) * cImage.GetHeight() / uiHeight;
    return cImage.GetRawData() + (uiY * cImage.GetWidth() + uiX) * 4;
}

// Reads a map's file; false (and the failed flag) when it names one that cannot be read.
bool ReadMap(const std::string& strFilename, OrlImage& cImage, bool& bFailed, float& fWidth, float& fHeight)
{
    if (strFilename.empty())
        return false;
    bFailed = !cImage.LoadFromFile(strFilename);
    if (bFailed)
        return false;
    fWidth = static_cast<float>(cImage.GetWidth());
    fHeight = static_cast<float>(cImage.GetHeight());
    return true;
}

// Appends every level after the first (uiWidth x uiHeight words at the start) while both halved sides
// stay at least 1.
void AppendSmallerLevels(std::vector<std::uint32_t>& vWords, unsigned int uiWidth, unsigned int uiHeight)
{
    std::size_t uiOffset = 0;
    while (uiWidth / 2 >= 1 && uiHeight / 2 >= 1)
    {
        const std::size_t uiNext = vWords.size();
        vWords.resize(uiNext + std::size_t(uiWidth / 2) * (uiHeight / 2));
        OrlTexture::HalveImage(reinterpret_cast<const std::uint8_t*>(vWords.data() + uiOffset), uiWidth,
                               uiHeight, 4, reinterpret_cast<std::uint8_t*>(vWords.data() + uiNext));
        uiOffset = uiNext;
        uiWidth /= 2;
        uiHeight /= 2;
    }
}
} // namespace

bool STextureLoad::operator<(const STextureLoad& sOther) const
{
    if (m_eTextures != sOther.m_eTextures)
        return m_eTextures < sOther.m_eTextures;
    return FileCount(*this) < FileCount(sOther);
}

CTextureStreamer::~CTextureStreamer() = default;

std::uint32_t CTextureStreamer::NeutralColor(EGlTextures eTextures)
{
    switch (eTextures)
    {
        case GL_TEXTURES_NORMAL_GLOSS:
            return 0xFF8080FFu;
        case GL_TEXTURES_CUSTOM2_HEIGHT:
            return 0x80FFFFFFu;
        default:
            return 0xFFFFFFFFu;
    }
}

void CTextureStreamer::FillPlaceholder(STextureLoad& sLoad)
{
    sLoad.m_fTextureWidth = static_cast<float>(c_uiSmallestSide);
    sLoad.m_fTextureHeight = static_cast<float>(c_uiSmallestSide);
    sLoad.m_vPixels.assign(c_uiPlaceholderWords, NeutralColor(sLoad.m_eTextures));
}

void CTextureStreamer::Load(STextureLoad& sLoad, bool bSynchronous)
{
    if (bSynchronous)
    {
        ActualLoad(sLoad);
        return;
    }
    if (sLoad.NamesSomething())
    {
        STextureLoad sQueued = sLoad;
        sQueued.m_vPixels.clear();
        {
            std::lock_guard<std::mutex> cLock(m_cPendingMutex);
            m_listPending.push_back(std::move(sQueued));
        }
        if (!sLoad.m_vPixels.empty())
            return;
    }
    FillPlaceholder(sLoad);
}

bool CTextureStreamer::PrepareNext()
{
    STextureLoad sLoad;
    {
        std::lock_guard<std::mutex> cLock(m_cPendingMutex);
        if (m_listPending.empty())
            return false;
        m_listPending.sort();
        sLoad = std::move(m_listPending.front());
        m_listPending.pop_front();
    }
    ActualLoad(sLoad);
    std::lock_guard<std::mutex> cLock(m_cFinishedMutex);
    m_listFinished.push_back(std::move(sLoad));
    return true;
}

bool CTextureStreamer::CheckLoad(STextureLoad& sLoad)
{
    {
        std::lock_guard<std::mutex> cLock(m_cFinishedMutex);
        if (!m_listFinished.empty())
        {
            sLoad = std::move(m_listFinished.front());
            m_listFinished.pop_front();
            return true;
        }
    }
    if (!PrepareNext())
        return false;
    return CheckLoad(sLoad);
}

bool CTextureStreamer::IsLoading(float* pfFraction) const
{
    if (pfFraction != nullptr)
    {
        const float n = static_cast<float>(PendingCount());
        *pfFraction = n == 0.0f ? 1.0f : std::clamp(1.0f - 2.0f * n / (n + 100.0f), 0.0f, 1.0f);
    }
    return false;
}

std::size_t CTextureStreamer::PendingCount() const
{
    std::lock_guard<std::mutex> cLock(m_cPendingMutex);
    return m_listPending.size();
}

void CTextureStreamer::ActualLoad(STextureLoad& sLoad)
{
    sLoad.m_bLoaded = true;
    sLoad.m_bFailed = false;
    sLoad.m_bFailed2 = false;
    OrlImage cColour;
    OrlImage cAlpha;
    const bool bColour =
        ReadMap(sLoad.m_strFilename, cColour, sLoad.m_bFailed, sLoad.m_fWidth, sLoad.m_fHeight);
    const bool bAlpha =
        ReadMap(sLoad.m_strFilename2, cAlpha, sLoad.m_bFailed2, sLoad.m_fWidth2, sLoad.m_fHeight2);

    // The size of the larger source, limited and raised to powers of two.
    unsigned int uiWidth = c_uiSmallestSide;
    unsigned int uiHeight = c_uiSmallestSide;
    if (bColour || bAlpha)
    {
        const OrlImage& cSource = bColour ? cColour : cAlpha;
        double dWidth = cSource.GetWidth();
        double dHeight = cSource.GetHeight();
        if (bColour && bAlpha)
        {
            dWidth = std::max<double>(dWidth, cAlpha.GetWidth());
            dHeight = std::max<double>(dHeight, cAlpha.GetHeight());
        }
        const double dLimit = sLoad.m_nMaxResolution > 0 ? sLoad.m_nMaxResolution : double(c_uiLargestSide);
        const double dLarger = std::max(dWidth, dHeight);
        if (dLarger > dLimit)
        {
            dWidth = std::max(1.0, std::floor(dWidth * dLimit / dLarger));
            dHeight = std::max(1.0, std::floor(dHeight * dLimit / dLarger));
        }
        uiWidth = PowerOfTwoAtLeast(static_cast<unsigned int>(dWidth));
        uiHeight = PowerOfTwoAtLeast(static_cast<unsigned int>(dHeight));
    }

    const std::uint32_t uiNeutral = NeutralColor(sLoad.m_eTextures);
    std::vector<std::uint32_t>& vWords = sLoad.m_vPixels;
    vWords.assign(std::size_t(uiWidth) * uiHeight, uiNeutral);
    const int nRows = static_cast<int>(uiHeight);
#pragma omp parallel for schedule(static)
    for (int y = 0; y < nRows; ++y)
    {
        for (unsigned int x = 0; x < uiWidth; ++x)
        {
            std::uint8_t aPixel[4];
            std::memcpy(aPixel, &vWords[std::size_t(y) * uiWidth + x], 4);
            if (bColour)
                std::memcpy(aPixel, Nearest(cColour, x, static_cast<unsigned int>(y), uiWidth, uiHeight), 3);
            if (bAlpha)
                aPixel[3] = Channel(Nearest(cAlpha, x, static_cast<unsigned int>(y), uiWidth, uiHeight),
                                    sLoad.m_nChannel2);
            std::memcpy(&vWords[std::size_t(y) * uiWidth + x], aPixel, 4);
        }
    }

    // Alpha statistics of the largest level; whole-number sums, so the result does not depend on the
    // number of threads.
    unsigned int uiLowest = 255;
    unsigned int uiHighest = 0;
    std::uint64_t uiSum = 0;
    const auto nWords = static_cast<std::int64_t>(vWords.size());
#pragma omp parallel for schedule(static) reduction(min : uiLowest) reduction(max : uiHighest) reduction(+ : uiSum)
    for (std::int64_t i = 0; i < nWords; ++i)
    {
        const unsigned int uiAlpha = vWords[static_cast<std::size_t>(i)] >> 24;
        uiLowest = std::min(uiLowest, uiAlpha);
        uiHighest = std::max(uiHighest, uiAlpha);
        uiSum += uiAlpha;
    }
    sLoad.m_fMin = static_cast<float>(uiLowest) / 255.0f;
    sLoad.m_fMax = static_cast<float>(uiHighest) / 255.0f;
    sLoad.m_fAverage = static_cast<float>(static_cast<double>(uiSum) / (255.0 * static_cast<double>(nWords)));

    AppendSmallerLevels(vWords, uiWidth, uiHeight);
    sLoad.m_fTextureWidth = static_cast<float>(uiWidth);
    sLoad.m_fTextureHeight = static_cast<float>(uiHeight);
}
