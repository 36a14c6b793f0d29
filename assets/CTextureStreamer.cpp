// The texture streamer's queue: submission, the worker loop, collection, progress and shutdown. The
// preparation of one request is in CTextureStreamerPrepare.cpp.

#include "assets/CTextureStreamer.h"

#include "framework/OrlSysApp.h"

#include <QMutexLocker>

#include <algorithm>
#include <cstdint>

bool STextureLoad::operator<(const STextureLoad& sOther) const
{
    if (m_eTextures != sOther.m_eTextures)
        return m_eTextures < sOther.m_eTextures;
    const int nFiles = (m_strFilename.empty() ? 0 : 1) + (m_strFilename2.empty() ? 0 : 1);
    const int nOtherFiles = (sOther.m_strFilename.empty() ? 0 : 1) + (sOther.m_strFilename2.empty() ? 0 : 1);
    return nFiles < nOtherFiles;
}

bool STextureLoad::NamesSomething() const
{
    return m_sGenerate.m_nType != SGenerateMap::TYPE_FILE || !m_strFilename.empty() ||
           m_sGenerate2.m_nType != SGenerateMap::TYPE_FILE || !m_strFilename2.empty();
}

std::uint64_t STextureLoad::LevelChainWords(std::uint64_t uiWidth, std::uint64_t uiHeight)
{
    return 4u * uiWidth * uiHeight / 3u;
}

CTextureStreamer::CTextureStreamer() : QThread(nullptr)
{
    connect(this, &CTextureStreamer::TextureLoaded, this, &CTextureStreamer::TextureDone, Qt::AutoConnection);
}

CTextureStreamer::~CTextureStreamer()
{
    {
        QMutexLocker cLock(&m_cPendingMutex);
        m_listPending.clear();
    }
    // The worker ends right after the request it is preparing, if any.
    wait();
    QMutexLocker cLock(&m_cFinishedMutex);
    for (STextureLoad& sFinished : m_listFinished)
    {
        delete[] sFinished.m_pPixels;
        sFinished.m_pPixels = nullptr;
    }
    m_listFinished.clear();
}

void CTextureStreamer::SetPreparation(std::function<void(STextureLoad&)> fnPrepare)
{
    m_fnPrepare = std::move(fnPrepare);
}

void CTextureStreamer::MakePlaceholder(STextureLoad& sRequest)
{
    sRequest.m_fTextureWidth = static_cast<float>(c_nPlaceholderSide);
    sRequest.m_fTextureHeight = static_cast<float>(c_nPlaceholderSide);
    std::uint32_t uiNeutral = c_uiNeutralWhite;
    if (sRequest.m_eTextures == GLT_NORMAL_GLOSS)
        uiNeutral = c_uiNeutralNormal;
    else if (sRequest.m_eTextures == GLT_CUSTOM2_HEIGHT)
        uiNeutral = c_uiNeutralHeight;
    std::uint32_t* pPixels = new std::uint32_t[c_nPlaceholderWords];
#pragma omp parallel for schedule(static)
    for (int i = 0; i < c_nPlaceholderWords; ++i)
        pPixels[i] = uiNeutral;
    sRequest.m_pPixels = pPixels;
}

void CTextureStreamer::Load(STextureLoad& sRequest, bool bSynchronous)
{
    if (bSynchronous)
    {
        ActualLoad(sRequest);
        return;
    }
    if (sRequest.NamesSomething())
    {
        bool bStart = false;
        {
            QMutexLocker cLock(&m_cPendingMutex);
            m_listPending.push_back(sRequest);
            // The queued copy never frees or reads a buffer the caller already holds.
            if (!m_bWorkerActive)
            {
                m_bWorkerActive = true;
                bStart = true;
            }
        }
        if (bStart)
        {
            // A worker that has just decided to end may not have returned yet; starting it again would
            // then do nothing and leave the new request behind. It holds no lock and ends at once.
            wait();
            start(QThread::InheritPriority);
        }
        if (sRequest.m_pPixels != nullptr)
            return;
    }
    else
    {
        delete[] sRequest.m_pPixels;
        sRequest.m_pPixels = nullptr;
    }
    MakePlaceholder(sRequest);
}

void CTextureStreamer::run()
{
    QThread::usleep(10);
    for (;;)
    {
        STextureLoad sRequest;
        {
            QMutexLocker cLock(&m_cPendingMutex);
            if (m_listPending.empty())
            {
                m_bWorkerActive = false;
                return;
            }
            // std::list::sort is stable: equal priorities keep their arrival order.
            m_listPending.sort();
            sRequest = m_listPending.front();
            m_listPending.pop_front();
        }
        // The copy taken from the queue owns no pixels; preparation gives it a buffer of its own.
        sRequest.m_pPixels = nullptr;
        if (m_fnPrepare)
            m_fnPrepare(sRequest);
        else
            ActualLoad(sRequest);
        {
            QMutexLocker cLock(&m_cFinishedMutex);
            m_listFinished.push_back(sRequest);
        }
        emit TextureLoaded();
    }
}

bool CTextureStreamer::CheckLoad(STextureLoad& sRequest)
{
    QMutexLocker cLock(&m_cFinishedMutex);
    if (m_listFinished.empty())
        return false;
    sRequest = m_listFinished.front();
    m_listFinished.pop_front();
    return true;
}

int CTextureStreamer::PendingCount()
{
    QMutexLocker cLock(&m_cPendingMutex);
    return static_cast<int>(m_listPending.size());
}

bool CTextureStreamer::IsLoading(float* pfFraction)
{
    const bool bRunning = isRunning();
    if (pfFraction != nullptr)
    {
        const float n = static_cast<float>(PendingCount());
        *pfFraction = n == 0.0f ? 1.0f : std::min(1.0f, std::max(0.0f, 1.0f - 2.0f * n / (n + 100.0f)));
    }
    return bRunning;
}

void CTextureStreamer::TextureDone()
{
    if (OrlSysApp::m_pOrlSysApp == nullptr)
        return;
    OrlSysApp::m_pOrlSysApp->RedrawActiveDisplaySystem();
    OrlSysApp::m_pOrlSysApp->RedrawMaterialPreview();
}
