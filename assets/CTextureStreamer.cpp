// The texture streamer's queue: submission, the worker loop, collection, progress and shutdown. The
// preparation of one request is in CTextureStreamerPrepare.cpp.

#include "assets/CTextureStreamer.h"

#include "framework/OrlSysApp.h"

#include <QMutexLocker>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <utility>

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
    m_listFinished.clear();
}

void CTextureStreamer::SetStreaming(bool bStreaming)
{
    m_bStreaming.store(bStreaming);
    if (!bStreaming)
    {
        QMutexLocker cLock(&m_cPendingMutex);
        m_listPending.clear();
    }
}

void CTextureStreamer::SetPreparation(std::function<void(STextureLoad&)> fnPrepare)
{
    m_fnPrepare = std::move(fnPrepare);
}

std::uint32_t CTextureStreamer::NeutralColor(EGlTextures eTextures)
{
    if (eTextures == GL_TEXTURES_NORMAL_GLOSS)
        return c_uiNeutralNormal;
    if (eTextures == GL_TEXTURES_CUSTOM2_HEIGHT)
        return c_uiNeutralHeight;
    return c_uiNeutralWhite;
}

void CTextureStreamer::MakePlaceholder(STextureLoad& sRequest)
{
    sRequest.m_fTextureWidth = static_cast<float>(c_nPlaceholderSide);
    sRequest.m_fTextureHeight = static_cast<float>(c_nPlaceholderSide);
    sRequest.m_vPixels.assign(static_cast<std::size_t>(c_nPlaceholderWords),
                              NeutralColor(sRequest.m_eTextures));
}

void CTextureStreamer::Load(STextureLoad& sRequest, bool bSynchronous)
{
    if (bSynchronous)
    {
        ActualLoad(sRequest);
        return;
    }
    if (!m_bStreaming.load())
    {
        if (!sRequest.NamesSomething() || sRequest.m_vPixels.empty())
            MakePlaceholder(sRequest);
        return;
    }
    if (sRequest.NamesSomething())
    {
        bool bStart = false;
        {
            QMutexLocker cLock(&m_cPendingMutex);
            // The queued copy leaves the pixels the caller already holds with the caller.
            STextureLoad sQueued = sRequest;
            sQueued.m_vPixels.clear();
            m_listPending.push_back(std::move(sQueued));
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
            // Where the system gives no thread (its limits reached), neither running nor finished: the
            // queue is prepared here, as the worker would have, rather than left waiting for ever.
            if (!isRunning() && !isFinished())
                run();
        }
        if (!sRequest.m_vPixels.empty())
            return;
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
            sRequest = std::move(m_listPending.front());
            m_listPending.pop_front();
        }
        if (m_fnPrepare)
            m_fnPrepare(sRequest);
        else
            ActualLoad(sRequest);
        {
            QMutexLocker cLock(&m_cFinishedMutex);
            m_listFinished.push_back(std::move(sRequest));
        }
        emit TextureLoaded();
    }
}

bool CTextureStreamer::CheckLoad(STextureLoad& sRequest)
{
    QMutexLocker cLock(&m_cFinishedMutex);
    if (m_listFinished.empty())
        return false;
    sRequest = std::move(m_listFinished.front());
    m_listFinished.pop_front();
    return true;
}

std::size_t CTextureStreamer::PendingCount()
{
    QMutexLocker cLock(&m_cPendingMutex);
    return m_listPending.size();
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
