#pragma once
// CIconLoader: the worker thread that makes the directory view's thumbnails. The view queues a request
// (a path) for every exposed item that still needs one; the loader takes the requests in batches of up
// to five, loads each batch in parallel on the OpenMP worker pool and hands the results back through
// IconLoaded, where the view collects them with CheckLoaded.
//
// A result carries a 32-bit bitmap of at most 512 x 512 pixels, flipped so that its first row in memory
// is the top one: from an image file (read through OrlImageFile, which refuses damaged files and
// pictures beyond its pixel budget before decoding them), from the JPEG embedded in a model document or
// a "Thumb_" image beside it (a declared size above 16 MiB or above what the element holds is refused
// before any buffer is made), or, for a mesh file of at most 32 MiB, the loaded mesh, which the view
// renders with RenderMeshPreview on the GUI thread. Model documents also give their tree information.
// Whatever fails gives a result without bitmap and mesh and with the reason in m_strMessage.
//
// Threading: Load, ClearWaiting, CheckLoaded and Clear are the GUI thread's; run is the loader thread's;
// ActualLoad runs on OpenMP workers, each on its own record. The request queue, the batch set and the
// running flag are guarded by the request mutex, the results by the result mutex, FBX loads by the
// mesh mutex (the scene reader loads one file at a time); no code holds two of them. The thread
// decides to end under the request mutex, so a request queued meanwhile starts it again.

#include "assets/SMeshInfo.h"

#include <QMutex>
#include <QString>
#include <QThread>

#include <atomic>
#include <deque>
#include <map>
#include <memory>
#include <set>
#include <string>

struct FIBITMAP;
class QOpenGLFramebufferObject;

// A FreeImage bitmap shared by the loader's result, the view's cache and its items; unloaded with the
// last holder.
using TSharedBitmap = std::shared_ptr<FIBITMAP>;
// Takes ownership of a loaded bitmap (null stays null).
TSharedBitmap ShareBitmap(FIBITMAP* pBitmap);

// One request and later its result.
struct SIconLoad
{
    QString m_strPath;
    std::map<std::string, std::string> m_mapTreeInfo;
    TSharedBitmap m_pBitmap;
    std::unique_ptr<SMeshInfo::SLod> m_pMesh;
    // Why no thumbnail came; empty when one did.
    std::string m_strMessage;
};

class CIconLoader : public QThread
{
    Q_OBJECT

public:
    // The side of every thumbnail and of the mesh preview.
    static constexpr int c_nThumbnailSide = 512;
    // Mesh files above this many bytes are not loaded.
    static constexpr long long c_nMaxMeshBytes = 32LL << 20;
    // The most bytes a document's embedded thumbnail may declare.
    static constexpr long long c_nMaxEmbeddedBytes = 16LL << 20;
    // The most requests loaded at once.
    static constexpr int c_nBatchSize = 5;

    explicit CIconLoader(QObject* pParent = nullptr);
    // Clear().
    ~CIconLoader() override;

    // Queues a request for the path unless the path is in the batch being loaded; starts the thread
    // when it is not running.
    void Load(const QString& strPath);
    // Drops every waiting request.
    void ClearWaiting();
    // Moves the oldest finished result into sResult; false when there is none.
    bool CheckLoaded(SIconLoad& sResult);
    // Drops the waiting requests, lets the batch being loaded end, waits for the thread and discards
    // every uncollected result.
    void Clear();

    // Loads one thumbnail into the record (its path set): the bitmap, the tree information, or the mesh.
    void ActualLoad(SIconLoad* pLoad);
    // The thumbnail of an image file as the loader makes it; null with the reason.
    static TSharedBitmap LoadImageThumbnail(const std::string& strPath, std::string& strReason);
    // A decoded picture made into a thumbnail (the picture is consumed): of the standard pixel type,
    // scaled by 512 / its larger side unless it is 512 x 512, 32 bits, flipped. Null with the reason.
    static FIBITMAP* NormaliseThumbnail(FIBITMAP* pPicture, std::string& strReason);
    // The embedded thumbnail and the tree information of a model document's XML; false with the reason
    // when it carries no usable thumbnail (the tree information read is kept).
    static bool ReadDocument(const std::string& strPath, SIconLoad& sLoad);

    // Renders the mesh shaded and wired into the framebuffer (made on first use: 512 x 512, depth and
    // stencil) with the context current, and reads it back as a 32-bit BGRA bitmap, bottom row first.
    // Triangles with a corner outside the vertex list are skipped. Null when the framebuffer cannot be
    // made. GUI thread only.
    static TSharedBitmap RenderMeshPreview(const SMeshInfo::SLod& sLod,
                                           std::unique_ptr<QOpenGLFramebufferObject>& pTarget);

    // Set to end the loop after the batch being loaded.
    std::atomic<bool> m_bStop{false};

signals:
    // Results are ready to be collected.
    void IconLoaded();

protected:
    void run() override;

private:
    QMutex m_cRequestMutex;
    QMutex m_cResultMutex;
    QMutex m_cMeshMutex;
    std::deque<QString> m_vRequests;
    std::set<QString> m_setBatch;
    // Whether run still takes requests; set by Load and cleared by run, both under the request mutex.
    bool m_bRunning = false;
    std::deque<SIconLoad> m_vResults;
};
