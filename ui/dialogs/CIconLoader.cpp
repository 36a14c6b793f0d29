// The icon loader's thread, its batches on the OpenMP pool and the three thumbnail sources (the mesh
// preview is drawn in its Render file). Each worker works on its own record only; the records are moved into the result list in
// batch order, so which worker loaded what never shows.
#include "ui/dialogs/CIconLoader.h"

#include "assets/CAssets.h"
#include "framework/OrlImageFile.h"
#include "framework/OrlXMLInterface.h"
#include "platform/file/OrlReadFile.h"

#include <FreeImage.h>

#include <QFileInfo>
#include <QMutexLocker>

#include <algorithm>
#include <cmath>
#include <vector>

namespace
{
// The lower-case suffix of a path.
std::string Suffix(const QString& strPath)
{
    // Only the part after the last dot counts: "Oak.v2.FBX" gives "fbx". A name without a dot
    // gives an empty string, which is no mesh suffix and so goes to the image reader.
    return QFileInfo(strPath).suffix().toLower().toStdString();
}

bool IsMeshSuffix(const std::string& strSuffix)
{
    return strSuffix == "dvh" || strSuffix == "obj" || strSuffix == "fbx" || strSuffix == "xml";
}

// The mesh of a mesh file, or null with the reason: only regular files of at most c_nMaxMeshBytes.
std::unique_ptr<SMeshInfo::SLod> LoadMesh(const std::string& strPath, QMutex* pSerialise,
                                          std::string& strReason)
{
    long long nSize = 0;
    // The file is opened only to learn its size and that it is a regular file; the handle is
    // closed at once because the mesh reader opens the path itself.
    const int nFile = OrlOpenRegularFile(strPath, strReason, nSize);
    if (nFile < 0)
    {
        strReason = "the mesh file cannot be opened: " + strReason;
        return nullptr;
    }
    OrlCloseFile(nFile);
    if (nSize > CIconLoader::c_nMaxMeshBytes)
    {
        strReason = "the mesh file holds " + std::to_string(nSize) + " bytes, more than the " +
                    std::to_string(CIconLoader::c_nMaxMeshBytes) + " a preview reads";
        return nullptr;
    }
    auto pLod = std::make_unique<SMeshInfo::SLod>();
    pLod->m_strFilename = strPath;
    bool bLoaded = false;
    // ActualLoad passes a mutex for FBX files alone, so workers take turns on those while the
    // other formats of a batch load side by side.
    if (pSerialise != nullptr)
    {
        QMutexLocker cLock(pSerialise);
        bLoaded = CAssets::LoadMeshSingle(pLod.get());
    }
    else
        bLoaded = CAssets::LoadMeshSingle(pLod.get());
    if (!bLoaded)
    {
        strReason = "the mesh file holds no mesh that can be read";
        return nullptr;
    }
    return pLod;
}
} // namespace

TSharedBitmap ShareBitmap(FIBITMAP* pBitmap)
{
    if (pBitmap == nullptr)
        return TSharedBitmap();
    // The deleter travels with the pointer, so whichever holder lets go last returns the bitmap to
    // FreeImage, which allocated it.
    return TSharedBitmap(pBitmap, [](FIBITMAP* p) { FreeImage_Unload(p); });
}

CIconLoader::CIconLoader(QObject* pParent) : QThread(pParent) {}

CIconLoader::~CIconLoader()
{
    // The thread must have ended before the members are destroyed: run uses the queues and mutexes
    // to its last step, and Qt aborts when a running QThread is destroyed.
    Clear();
}

void CIconLoader::Load(const QString& strPath)
{
    bool bStart = false;
    {
        QMutexLocker cLock(&m_cRequestMutex);
        // Only the batch being loaded is compared; a path that is still waiting is queued a second
        // time.
        if (m_setBatch.count(strPath) != 0)
            return;
        m_vRequests.push_back(strPath);
        // The flag decides, not QThread::isRunning, because the thread still counts as running for
        // a moment after run has chosen to end. A request queued in that gap would otherwise wait
        // with nobody to take it.
        if (!m_bRunning)
        {
            m_bRunning = true;
            bStart = true;
        }
    }
    if (bStart)
    {
        // The previous run has decided to end under the mutex and only returns now.
        wait();
        // Reset only after the old run has returned, so that a stop meant for that run still
        // reaches it.
        m_bStop.store(false);
        start(QThread::HighPriority);
    }
}

void CIconLoader::ClearWaiting()
{
    QMutexLocker cLock(&m_cRequestMutex);
    m_vRequests.clear();
}

bool CIconLoader::CheckLoaded(SIconLoad& sResult)
{
    QMutexLocker cLock(&m_cResultMutex);
    // One IconLoaded stands for a whole batch, so a receiver calls this until it returns false. On
    // false, sResult keeps what it held.
    if (m_vResults.empty())
        return false;
    sResult = std::move(m_vResults.front());
    m_vResults.pop_front();
    return true;
}

void CIconLoader::Clear()
{
    // The queue is emptied first so that the wait lasts for one batch at most. The results are
    // dropped last, because that batch still adds its own before the thread ends.
    ClearWaiting();
    wait();
    QMutexLocker cLock(&m_cResultMutex);
    m_vResults.clear();
}

void CIconLoader::run()
{
    for (;;)
    {
        std::vector<SIconLoad> vBatch;
        {
            QMutexLocker cLock(&m_cRequestMutex);
            // The paths of the previous batch are released here, once their results are in the
            // result list; from now on they can be requested again.
            m_setBatch.clear();
            while (!m_bStop.load() && !m_vRequests.empty() && static_cast<int>(vBatch.size()) < c_nBatchSize)
            {
                SIconLoad sLoad;
                sLoad.m_strPath = m_vRequests.front();
                m_vRequests.pop_front();
                m_setBatch.insert(sLoad.m_strPath);
                vBatch.push_back(std::move(sLoad));
            }
            // Finding no work and clearing m_bRunning happen under one lock. Load therefore either
            // adds its request before the check, and it is taken, or sees the flag false and
            // starts a new run.
            if (m_bStop.load() || vBatch.empty())
            {
                m_setBatch.clear();
                m_bRunning = false;
                return;
            }
        }
        // One thread is asked for per record: seven waiting requests make a batch of five on five
        // threads, then one of two on two.
        const int nCount = static_cast<int>(vBatch.size());
#pragma omp parallel for schedule(static) num_threads(nCount)
        for (int i = 0; i < nCount; ++i)
            ActualLoad(&vBatch[static_cast<std::size_t>(i)]);
        {
            QMutexLocker cLock(&m_cResultMutex);
            for (SIconLoad& sLoad : vBatch)
                m_vResults.push_back(std::move(sLoad));
        }
        // Sent after the results are stored and the lock is released, so a receiver that calls
        // CheckLoaded at once finds them and does not block.
        emit IconLoaded();
    }
}

void CIconLoader::ActualLoad(SIconLoad* pLoad)
{
    const std::string strSuffix = Suffix(pLoad->m_strPath);
    const std::string strPath = pLoad->m_strPath.toUtf8().toStdString();
    if (IsMeshSuffix(strSuffix))
    {
        pLoad->m_pMesh = LoadMesh(strPath, strSuffix == "fbx" ? &m_cMeshMutex : nullptr, pLoad->m_strMessage);
        return;
    }
    std::string strImage = strPath;
    if (strSuffix == "dvm")
    {
        const QFileInfo cInfo(pLoad->m_strPath);
        // The sources are tried in order: the picture beside the document, the embedded one, then
        // the document read as a picture. The complete base name keeps inner dots, so "oak.v2.dvm"
        // looks for "Thumb_oak.v2.jpg".
        const QString strThumb = cInfo.absolutePath() + QStringLiteral("/Thumb_") + cInfo.completeBaseName() +
                                 QStringLiteral(".jpg");
        if (QFileInfo(strThumb).isFile())
            strImage = strThumb.toUtf8().toStdString();
        else if (ReadDocument(strPath, *pLoad))
            return;
        else
        {
            // No thumbnail of its own: a document that is also a picture is still shown as one.
            std::string strReason;
            // The reason goes into a local string, so that when this attempt fails too the record
            // keeps what ReadDocument said about the document.
            pLoad->m_pBitmap = LoadImageThumbnail(strPath, strReason);
            if (pLoad->m_pBitmap)
                pLoad->m_strMessage.clear();
            return;
        }
    }
    pLoad->m_pBitmap = LoadImageThumbnail(strImage, pLoad->m_strMessage);
}

TSharedBitmap CIconLoader::LoadImageThumbnail(const std::string& strPath, std::string& strReason)
{
    FIBITMAP* pPicture = OrlImageFile::OpenBitmap(strPath, strReason);
    if (pPicture == nullptr)
        return TSharedBitmap();
    return ShareBitmap(NormaliseThumbnail(pPicture, strReason));
}

FIBITMAP* CIconLoader::NormaliseThumbnail(FIBITMAP* pPicture, std::string& strReason)
{
    // Each failure path unloads the picture itself, since the caller has given it up and gets only
    // null back.
    if (FreeImage_GetImageType(pPicture) != FIT_BITMAP)
    {
        FreeImage_Unload(pPicture);
        strReason = "the image's pixel type is not shown as a thumbnail";
        return nullptr;
    }
    const unsigned uiWidth = FreeImage_GetWidth(pPicture);
    const unsigned uiHeight = FreeImage_GetHeight(pPicture);
    if (uiWidth != static_cast<unsigned>(c_nThumbnailSide) ||
        uiHeight != static_cast<unsigned>(c_nThumbnailSide))
    {
        // The larger side becomes 512 and the other follows, smaller pictures being enlarged: 1024
        // x 256 gives 512 x 128. The lower limit of 1 matters for thin pictures: 4096 x 4 would
        // give a height of 0.5, cut to 0, which cannot be scaled to.
        const double dFactor = double(c_nThumbnailSide) / double(std::max(uiWidth, uiHeight));
        const int nWidth = std::max(1, static_cast<int>(uiWidth * dFactor));
        const int nHeight = std::max(1, static_cast<int>(uiHeight * dFactor));
        FIBITMAP* pScaled = FreeImage_Rescale(pPicture, nWidth, nHeight, FILTER_CATMULLROM);
        // The source goes whether or not scaling worked; a null result skips the conversion and
        // ends in the shared out-of-memory branch below.
        FreeImage_Unload(pPicture);
        pPicture = pScaled;
    }
    if (pPicture != nullptr && FreeImage_GetBPP(pPicture) != 32)
    {
        FIBITMAP* pConverted = FreeImage_ConvertTo32Bits(pPicture);
        FreeImage_Unload(pPicture);
        pPicture = pConverted;
    }
    if (pPicture == nullptr || !FreeImage_FlipVertical(pPicture))
    {
        if (pPicture != nullptr)
            FreeImage_Unload(pPicture);
        strReason = "there is no memory for the thumbnail";
        return nullptr;
    }
    return pPicture;
}

bool CIconLoader::ReadDocument(const std::string& strPath, SIconLoad& sLoad)
{
    OrlMasterXMLInterface cXml;
    if (!cXml.LoadDataFromFile(strPath))
    {
        sLoad.m_strMessage = "the document cannot be read";
        return false;
    }
    if (cXml.MoveToChildNode("TreeInfo"))
    {
        if (cXml.MoveToFirstChildNode())
        {
            do
            {
                // In a do-while loop, continue still evaluates the condition, so other elements
                // are stepped over and the loop moves on.
                if (cXml.GetNodeName() != "Item")
                    continue;
                const std::string strKey = cXml.ReadStringAttribute("Key", std::string());
                const std::string strValue = cXml.ReadStringAttribute("Value", std::string());
                if (!strKey.empty() && !strValue.empty())
                    sLoad.m_mapTreeInfo[strKey] = strValue;
            } while (cXml.MoveToNextSibling());
            cXml.MoveToParent();
        }
        // Every successful step down is undone, because the thumbnail elements are read from the
        // level where the search for TreeInfo began.
        cXml.MoveToParent();
    }
    const long long nDeclared = cXml.ReadInt("ThumbnailSize", 0);
    if (nDeclared < 1)
    {
        sLoad.m_strMessage = "the document carries no thumbnail";
        return false;
    }
    if (nDeclared > c_nMaxEmbeddedBytes)
    {
        sLoad.m_strMessage = "the document declares a thumbnail of " + std::to_string(nDeclared) +
                             " bytes, more than the " + std::to_string(c_nMaxEmbeddedBytes) + " allowed";
        return false;
    }
    // Eight characters admit at most six bytes, so a declared 7 is refused below, while 5 passes
    // because padding may account for the rest.
    const std::string strText = cXml.ReadString("Thumbnail", std::string());
    // Four characters of Base64 hold three bytes: the buffer is never larger than the element holds.
    if (static_cast<long long>(strText.size() / 4 * 3) < nDeclared)
    {
        sLoad.m_strMessage = "the document's thumbnail holds fewer bytes than it declares";
        return false;
    }
    std::string strJpeg(static_cast<std::size_t>(nDeclared), '\0');
    if (!OrlXMLInterface::Base64Decode(strText, strJpeg.data(), static_cast<unsigned>(nDeclared)))
    {
        sLoad.m_strMessage = "the document's thumbnail is damaged";
        return false;
    }
    std::string strReason;
    FIBITMAP* pPicture = OrlImageFile::OpenJpegFromMemory(strJpeg, strReason);
    if (pPicture != nullptr)
        sLoad.m_pBitmap = ShareBitmap(NormaliseThumbnail(pPicture, strReason));
    if (!sLoad.m_pBitmap)
    {
        sLoad.m_strMessage = "the document's thumbnail cannot be shown: " + strReason;
        return false;
    }
    sLoad.m_strMessage.clear();
    return true;
}
