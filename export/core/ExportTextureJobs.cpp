// An export's texture files, several at once.

#include "export/core/ExportTextures.h"
#include "export/core/TextureHelpers.h"
#include "framework/OrlImageFile.h"
#include "platform/threads/RegionErrors.h"

#include <omp.h>

#include <algorithm>
#include <condition_variable>
#include <memory>
#include <mutex>

namespace
{
using SMap = CAssets::SMaterial::SMap;

// About 1.5 GB of images, at some 24 bytes a pixel for a source bitmap, its floating-point image, the
// written bitmap and the encoded file: sixteen maps of 2048 x 2048 at once, or one of 8192 x 8192.
constexpr std::size_t c_uiPixelBudget = std::size_t(64) << 20;
std::size_t NextPowerOfTwo(std::size_t n)
{
    std::size_t uiPower = 1;
    while (uiPower < n)
        uiPower <<= 1;
    return uiPower;
}

// Grants pixels of the budget: a job waits until its pixels fit beside the running ones, and a job
// larger than the whole budget waits until it runs alone.
class CPixelBudget
{
public:
    void Acquire(std::size_t uiPixels)
    {
        std::unique_lock<std::mutex> cLock(m_cMutex);
        m_cFreed.wait(cLock, [&] { return m_uiUsed == 0 || m_uiUsed + uiPixels <= c_uiPixelBudget; });
        m_uiUsed += uiPixels;
    }
    void Release(std::size_t uiPixels)
    {
        {
            std::lock_guard<std::mutex> cLock(m_cMutex);
            m_uiUsed -= uiPixels;
        }
        m_cFreed.notify_all();
    }

private:
    std::mutex m_cMutex;
    std::condition_variable m_cFreed;
    std::size_t m_uiUsed = 0;
};

void RunJob(const CTreeGeometry& cGeometry, STextureJob& sJob, CExportTransaction* pFiles)
{
    STextureData sTexture;
    sJob.m_bLoaded = LoadTexture(cGeometry, sJob.m_sMaterial, sJob.m_eLayer, false, sTexture);
    sJob.m_bSaved = sJob.m_bLoaded && SaveTexture(sJob.m_strFile, sJob.m_bGrayscale, sTexture, sJob.m_bToSrgb,
                                                  &sJob.m_sSummary, sJob.m_eMipHandling, pFiles);
}
} // namespace

std::size_t EstimateTexturePixels(const CTreeGeometry& cGeometry, const STextureJob& sJob)
{
    if (sJob.m_eLayer < 0 || sJob.m_eLayer >= MAP_COUNT)
    {
        return 0;
    }
    const SMap& sMap = sJob.m_sMaterial.m_aMaps[sJob.m_eLayer];
    std::size_t uiWidth = 4;
    std::size_t uiHeight = 4;
    if (sMap.m_sGenerate.m_nType != SGenerateMap::TYPE_FILE)
    {
        uiWidth = c_nGeneratedTextureSide;
        uiHeight = c_nGeneratedTextureSide;
    }
    else if (!sMap.m_strTexFilename.empty())
    {
        OrlImageFile::SHeader sHeader;
        std::string strReason;
        if (!OrlImageFile::ReadHeader(sMap.m_strTexFilename, sHeader, strReason))
        {
            // Loading refuses it as well: it holds no pixels.
            return uiWidth * uiHeight;
        }
        // Sides past the largest texture are refused when loading.
        uiWidth = std::max<std::size_t>(4, std::min<std::size_t>(sHeader.m_uiWidth, c_nMaxTextureSide));
        uiHeight = std::max<std::size_t>(4, std::min<std::size_t>(sHeader.m_uiHeight, c_nMaxTextureSide));
    }
    // The loaded size as loading works it out (limited, raised to powers of two in game exports); a
    // resampled image is held beside its source.
    const SExportOptions& sOptions = cGeometry.m_sOptions;
    std::size_t uiOutWidth = uiWidth;
    std::size_t uiOutHeight = uiHeight;
    const std::size_t uiLonger = std::max(uiWidth, uiHeight);
    if (sOptions.TextureMaxResolution > 0 &&
        uiLonger > static_cast<std::size_t>(sOptions.TextureMaxResolution))
    {
        const std::size_t uiLimit = static_cast<std::size_t>(sOptions.TextureMaxResolution);
        uiOutWidth = std::max<std::size_t>(1, uiWidth * uiLimit / uiLonger);
        uiOutHeight = std::max<std::size_t>(1, uiHeight * uiLimit / uiLonger);
    }
    if (sOptions.GameMode)
    {
        uiOutWidth = NextPowerOfTwo(uiOutWidth);
        uiOutHeight = NextPowerOfTwo(uiOutHeight);
    }
    const std::size_t uiSource = uiWidth * uiHeight;
    const std::size_t uiOut = uiOutWidth * uiOutHeight;
    return uiOut == uiSource ? uiSource : uiSource + std::max(uiOut, uiSource);
}

void RunTextureJobs(const CTreeGeometry& cGeometry, std::vector<STextureJob>& vJobs,
                    CExportTransaction* pFiles)
{
    const int nJobs = static_cast<int>(vJobs.size());
    const int nThreads = omp_in_parallel() ? 1 : std::max(1, omp_get_max_threads());
    const int nOuter = std::min(nJobs, nThreads);
    if (nOuter <= 1)
    {
        for (STextureJob& sJob : vJobs)
            RunJob(cGeometry, sJob, pFiles);
        return;
    }
    std::vector<std::size_t> vPixels(vJobs.size());
    for (std::size_t i = 0; i < vJobs.size(); ++i)
        vPixels[i] = EstimateTexturePixels(cGeometry, vJobs[i]);

    // Each map's own pixel loops share the threads the maps leave.
    const int nInner = std::max(1, nThreads / nOuter);
    const int nLevels = omp_get_max_active_levels();
    omp_set_max_active_levels(std::max(nLevels, 2));
    CPixelBudget cBudget;
    dvthreads::CRegionErrors cErrors;
#pragma omp parallel for schedule(dynamic, 1) num_threads(nOuter)
    for (int nJob = 0; nJob < nJobs; ++nJob)
    {
        omp_set_num_threads(nInner);
        const std::size_t i = static_cast<std::size_t>(nJob);
        // The pixels go back to the budget even when the job fails, or the jobs waiting for them would
        // wait for ever.
        cBudget.Acquire(vPixels[i]);
        cErrors.Run([&] { RunJob(cGeometry, vJobs[i], pFiles); });
        cBudget.Release(vPixels[i]);
    }
    omp_set_max_active_levels(nLevels);
    cErrors.Rethrow();
}
