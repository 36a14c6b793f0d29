#pragma once
// The texture streamer of a model's asset library: a worker thread that prepares the packed textures of
// materials (reading or generating both maps, packing, resizing and building the smaller levels) while
// drawing goes on. The GUI thread submits requests with Load, collects prepared ones with CheckLoad on
// every draw and makes every OpenGL call itself; the streamer never touches OpenGL.
//
// Threading: the worker runs only while requests are pending and ends when it finds none; the next
// Load starts it again. Pending and finished requests sit in two lists behind two mutexes that are never
// held together. Preparation runs without a lock on a request that only the preparing thread sees.

#include "assets/SGenerateMap.h"
#include "framework/OrlVector.h"

#include <QMutex>
#include <QThread>

#include <cstdint>
#include <functional>
#include <list>
#include <string>

// The six packed textures of a material; each combines a first map (colour) and a second map (alpha).
enum EGlTextures : int
{
    GLT_COLOR_OPACITY = 0,
    GLT_NORMAL_GLOSS,
    GLT_SPECULAR_METALLIC,
    GLT_SUBSURFACE,
    GLT_CUSTOM_AO,
    GLT_CUSTOM2_HEIGHT,
    GLT_COUNT
};

// One texture request and, once prepared, its result. Copies share the pixel pointer, never the pixels'
// ownership: the one owner is named where the request is handed on (see CTextureStreamer).
struct STextureLoad
{
    std::uint32_t m_uiMaterialId = 0;
    EGlTextures m_eTextures = GLT_COLOR_OPACITY;
    // Limit in pixels for the larger side of the prepared texture, before rounding up to powers of two.
    int m_nMaxResolution = 0;
    OrlVec2 m_vecMaterialSize{0.0f, 0.0f};

    EMapLayer m_eLayer = static_cast<EMapLayer>(-1);
    std::string m_strFilename;
    float m_fWidth = 0.0f;
    float m_fHeight = 0.0f;
    bool m_bFailed = false;
    SGenerateMap m_sGenerate;

    EMapLayer m_eLayer2 = static_cast<EMapLayer>(-1);
    std::string m_strFilename2;
    // Channel of the second image that becomes alpha: 1 red, 2 green, 3 blue, 4 alpha, else luminance.
    int m_nChannel2 = 1;
    float m_fWidth2 = 0.0f;
    float m_fHeight2 = 0.0f;
    // Statistics of the packed alpha (0..1) over the largest level.
    float m_fMin = 0.0f;
    float m_fMax = 0.0f;
    float m_fAverage = 0.0f;
    bool m_bFailed2 = false;
    SGenerateMap m_sGenerate2;

    // Size of the largest level in m_pPixels.
    float m_fTextureWidth = 0.0f;
    float m_fTextureHeight = 0.0f;
    // Every level in one new[] array of 32-bit words (bytes blue, green, red, alpha), largest first,
    // rows bottom up; each level follows the one before it with both sides halved.
    std::uint32_t* m_pPixels = nullptr;
    // Set when preparation starts; a placeholder leaves it false.
    bool m_bLoaded = false;

    // Priority: the lower kind first; with equal kinds, the request naming fewer files.
    bool operator<(const STextureLoad& sOther) const;
    // True when either map names a file or a generated picture.
    bool NamesSomething() const;
    // Words needed for all levels of a W x H texture: floor(4 W H / 3).
    static std::uint64_t LevelChainWords(std::uint64_t uiWidth, std::uint64_t uiHeight);
};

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
    // Otherwise a request that names something is queued (the caller keeps any pixels it already holds);
    // a request that names nothing, or one queued without pixels, receives the 16 x 16 placeholder.
    void Load(STextureLoad& sRequest, bool bSynchronous);
    // Hands over the oldest finished request (with its pixels); false, and the record untouched, when
    // none is finished.
    bool CheckLoad(STextureLoad& sRequest);
    // Whether the worker runs; pfFraction (may be null) receives the progress 0..1 from the pending count.
    bool IsLoading(float* pfFraction);
    // Number of requests waiting for the worker.
    int PendingCount();

    // Prepares a request in place on the calling thread: both maps, packing, sizes, statistics and every
    // level. The buffer the request named before is not freed and stays the caller's.
    static void ActualLoad(STextureLoad& sRequest);
    // Fills a request with the 16 x 16 placeholder of its kind (freeing nothing).
    static void MakePlaceholder(STextureLoad& sRequest);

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
    std::function<void(STextureLoad&)> m_fnPrepare;
};
