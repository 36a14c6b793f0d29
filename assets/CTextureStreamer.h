#pragma once
// The texture streamer of a model's asset library: a worker thread that prepares the packed textures of
// materials (reading or generating both maps, packing, resizing and building the smaller levels) while
// drawing goes on. The GUI thread submits requests with Load, collects prepared ones with CheckLoad on
// every draw and makes every OpenGL call itself; the streamer never touches OpenGL.
//
// Threading: the worker runs only while requests are pending and ends when it finds none; the next
// Load starts it again. Pending and finished requests sit in two lists behind two mutexes that are never
// held together. Preparation runs without a lock on a request that only the preparing thread sees.

#include "assets/STextureLoad.h"

#include <QMutex>
#include <QThread>

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <list>

class CTextureStreamer : public QThread
{
    Q_OBJECT

public:
    // The neutral colours of the placeholder and of a missing first map.
    static constexpr std::uint32_t c_uiNeutralNormal = 0xff8080ffu;
    static constexpr std::uint32_t c_uiNeutralHeight = 0x80ffffffu;
    static constexpr std::uint32_t c_uiNeutralWhite = 0xffffffffu;
    // Side and word count of the placeholder (16 x 16 and every smaller level).
    static constexpr int c_nPlaceholderSide = 16;
    static constexpr int c_nPlaceholderWords = 342;
    // The largest prepared side, whatever the request's limit: keeps the level chain of one request
    // within 16384 x 16384 (about 1.4 GB) even when the limit is the driver's largest.
    static constexpr int c_nLargestSide = 16384;

    // Lives on the creating (GUI) thread; the worker is not started.
    CTextureStreamer();
    // Discards pending requests, waits for the one in progress, frees uncollected results.
    ~CTextureStreamer() override;

    // Submits a request. Synchronous: prepared at once on the calling thread and nothing is queued.
    // Otherwise a request that names something is queued as a copy without pixels (the caller keeps any
    // pixels it already holds, to show until the result arrives); a request that names nothing, or one
    // queued without pixels, receives the 16 x 16 placeholder.
    void Load(STextureLoad& sRequest, bool bSynchronous);
    // Hands over the oldest finished request (with its pixels); false, and the record untouched, when
    // none is finished.
    bool CheckLoad(STextureLoad& sRequest);
    // Whether the worker runs; pfFraction (may be null) receives the progress 0..1 from the pending count.
    bool IsLoading(float* pfFraction);
    // Number of requests waiting for the worker.
    std::size_t PendingCount();

    // Prepares a request in place on the calling thread: both maps, packing, sizes, statistics and every
    // level. Any pixels the request held before are replaced.
    static void ActualLoad(STextureLoad& sRequest);
    // Fills a request with the 16 x 16 placeholder of its kind.
    static void MakePlaceholder(STextureLoad& sRequest);
    // The neutral colour of a kind as a word: the flat normal for normal + gloss, half alpha for
    // custom2 + height, opaque white otherwise.
    static std::uint32_t NeutralColor(EGlTextures eTextures);

    // Whether requests that are not synchronous go to the worker (the default). Off, in a run that never
    // shows the textures (a command-line export), such a request is answered at once as a queued one
    // is, with the pixels the caller holds or the placeholder, and nothing is read or prepared for it;
    // turning it off also discards the requests still pending. Synchronous requests are prepared either
    // way.
    void SetStreaming(bool bStreaming);
    bool IsStreaming() const { return m_bStreaming.load(); }

    // Replaces the worker's preparation (by default ActualLoad); for tools and tests that must control
    // timing. Set it while no request is pending.
    void SetPreparation(std::function<void(STextureLoad&)> fnPrepare);

signals:
    void TextureLoaded();
    void TexturesFinishedStreaming();

public slots:
    void TextureDone();

protected:
    void run() override;

private:
    QMutex m_cPendingMutex;
    QMutex m_cFinishedMutex;
    std::list<STextureLoad> m_listPending;
    std::list<STextureLoad> m_listFinished;
    // Guarded by m_cPendingMutex: true from the start of the worker until it decides to end, so that a
    // request appended after that decision starts a new worker instead of being left behind.
    bool m_bWorkerActive = false;
    std::atomic<bool> m_bStreaming{true};
    std::function<void(STextureLoad&)> m_fnPrepare;
};
