#pragma once
// CTextureStreamer: prepares the packed material textures that the asset library requests (STextureLoad)
// and hands the results back to the GUI thread, which makes every OpenGL call itself.
//
// A request is either prepared at once on the calling thread (Load with bSynchronous) or queued; a
// queued request that holds no pixels gets a 16 x 16 placeholder of its kind's neutral colour at once,
// so that something can be shown until the result arrives. Queued requests are served in priority order
// (STextureLoad::operator<, stable) and collected with CheckLoad in the order they finished. Until the
// preparation runs on a thread of its own, CheckLoad prepares the next queued request on the collecting
// thread when nothing has finished yet.
//
// Threading: Load, CheckLoad and IsLoading are called on the GUI thread; the two lists are guarded by
// their own locks, so preparation may run on another thread.

#include "assets/STextureLoad.h"

#include <cstddef>
#include <cstdint>
#include <list>
#include <mutex>

class CTextureStreamer
{
public:
    // The words of a placeholder: room for 16 x 16 and every smaller level.
    static constexpr std::size_t c_uiPlaceholderWords = 342;

    CTextureStreamer() = default;
    // Discards the queued requests and the uncollected results.
    virtual ~CTextureStreamer();
    CTextureStreamer(const CTextureStreamer&) = delete;
    CTextureStreamer& operator=(const CTextureStreamer&) = delete;

    // Submits a request. bSynchronous: prepares it on the calling thread before returning. Otherwise a
    // request that names something is queued (a copy, without its pixels); a request that then holds no
    // pixels, or names nothing, gets the placeholder of its kind.
    void Load(STextureLoad& sLoad, bool bSynchronous);
    // Moves the oldest finished request into sLoad (its pixels included); false, sLoad untouched, when
    // none is finished.
    bool CheckLoad(STextureLoad& sLoad);
    // Whether a preparation thread is running; pfFraction (may be null) receives the fraction done:
    // 1 without pending requests, else 1 - 2n / (n + 100) clamped to [0, 1] for n pending.
    bool IsLoading(float* pfFraction) const;
    std::size_t PendingCount() const;

    // Prepares a request in place: reads the two maps' files (a failed read sets the map's failed flag
    // and the texture is built from what remains), packs the colour map's colour and the alpha map's
    // chosen channel into 32-bit words, sized to powers of two of at least 16 within the request's
    // limit, with every smaller level after the first, and sets the sizes and the alpha statistics.
    static void ActualLoad(STextureLoad& sLoad);
    // The neutral colour of a kind as a word (bytes blue, green, red, alpha in memory): flat normal
    // 0xFF8080FF for kind 1, 0x80FFFFFF for kind 5, opaque white otherwise.
    static std::uint32_t NeutralColor(EGlTextures eTextures);
    // Replaces the request's pixels by the 16 x 16 placeholder of its kind.
    static void FillPlaceholder(STextureLoad& sLoad);

protected:
    // Prepares the pending request that comes first in priority order and files its result; false
    // when none is pending.
    bool PrepareNext();

    mutable std::mutex m_cPendingMutex;
    std::mutex m_cFinishedMutex;
    std::list<STextureLoad> m_listPending;
    std::list<STextureLoad> m_listFinished;
};
