#include "export/alembic/CAlembicExporter.h"

#include "export/core/CExportManager.h"
#include "export/core/CExportTransaction.h"
#include "export/core/CTreeGeometryAnimation.h"
#include "export/core/ExportMaterials.h"
#include "framework/OrlConsole.h"
#include "framework/OrlDisplayObject.h"
#include "framework/OrlSaveFile.h"
#include "framework/OrlString.h"
#include "geometry/CTreeGeometry.h"
#include "model/tree/CTreeModel.h"
#include "platform/alembic/AbcArchive.h"
#include "platform/alembic/AbcGeom.h"
#include "platform/alembic/OgawaWriter.h"

#include <omp.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <system_error>
#include <thread>

namespace
{
// The archive written straight into the export's save file; the header's root offset and frozen byte,
// known only at the close, are written over the first bytes. The bytes gather in blocks that a thread of
// the output's own hands to the file in order, while the archive goes on making the next ones: the
// file's writes no longer wait for the archive, nor the archive for them. A write that failed there
// fails every later one; a write over earlier bytes, and the error, wait for every block before. An
// export on one thread writes its blocks itself (a second thread would only add the copy).
class COgawaSaveFileOutput : public dvabc::COgawaOutput
{
public:
    COgawaSaveFileOutput(OrlSaveFile& cFile, bool bThread) : m_cFile(cFile)
    {
        try
        {
            if (bThread)
                m_cThread = std::thread([this]() { WriteBlocks(); });
        }
        catch (const std::system_error&)
        {
            // Without a thread of its own the output writes each block itself.
        }
    }
    ~COgawaSaveFileOutput() override
    {
        Drain();
        {
            std::lock_guard<std::mutex> cLock(m_cMutex);
            m_bStop = true;
        }
        m_cWake.notify_all();
        if (m_cThread.joinable())
            m_cThread.join();
    }
    COgawaSaveFileOutput(const COgawaSaveFileOutput&) = delete;
    COgawaSaveFileOutput& operator=(const COgawaSaveFileOutput&) = delete;

    bool Write(const void* pData, std::size_t nSize) override
    {
        if (m_bFailed.load(std::memory_order_acquire))
            return false;
        const char* pBytes = static_cast<const char*>(pData);
        if (!m_cThread.joinable() && nSize >= c_nDirect)
        {
            // Without a thread of its own a large write goes to the file as it is, after the bytes
            // before it, instead of through the block.
            if (!Hand())
                return false;
            const bool bWritten = m_cFile.Write(pBytes, nSize);
            if (!bWritten)
                m_bFailed.store(true, std::memory_order_release);
            return bWritten;
        }
        while (nSize > 0)
        {
            if (m_vCurrent.capacity() < c_nBlock)
                m_vCurrent.reserve(c_nBlock);
            const std::size_t nPart = std::min(nSize, c_nBlock - m_vCurrent.size());
            m_vCurrent.insert(m_vCurrent.end(), pBytes, pBytes + nPart);
            pBytes += nPart;
            nSize -= nPart;
            if (m_vCurrent.size() == c_nBlock && !Hand())
                return false;
        }
        return true;
    }
    bool WriteAt(std::uint64_t uiPosition, const void* pData, std::size_t nSize) override
    {
        if (!Drain())
            return false;
        return m_cFile.WriteAt(uiPosition, static_cast<const char*>(pData), nSize);
    }
    std::string GetError() const override
    {
        const_cast<COgawaSaveFileOutput*>(this)->Drain();
        return m_cFile.GetError();
    }

private:
    static constexpr std::size_t c_nBlock = std::size_t{1} << 20;
    // A write of this many bytes or more skips the block when the output writes its blocks itself.
    static constexpr std::size_t c_nDirect = std::size_t{1} << 16;
    // Blocks handed on and not yet written, at most: the arrays of a point cloud of a million points
    // (some 20 MB) are handed on without waiting for the file, which writes them while the next cloud's
    // points are made.
    static constexpr std::size_t c_nQueued = 24;

    // Hands the current block to the file's thread (or writes it, without one); false once a write
    // failed.
    bool Hand()
    {
        if (m_vCurrent.empty())
            return !m_bFailed.load(std::memory_order_acquire);
        if (!m_cThread.joinable())
        {
            const bool bWritten = m_cFile.Write(m_vCurrent.data(), m_vCurrent.size());
            m_vCurrent.clear();
            if (!bWritten)
                m_bFailed.store(true, std::memory_order_release);
            return bWritten;
        }
        std::vector<char> vNext;
        {
            std::unique_lock<std::mutex> cLock(m_cMutex);
            m_cDone.wait(cLock, [this]() { return m_dqQueue.size() < c_nQueued; });
            m_dqQueue.push_back(std::move(m_vCurrent));
            if (!m_vFree.empty())
            {
                vNext = std::move(m_vFree.back());
                m_vFree.pop_back();
            }
        }
        m_cWake.notify_one();
        m_vCurrent = std::move(vNext);
        m_vCurrent.clear();
        return !m_bFailed.load(std::memory_order_acquire);
    }
    // Hands the current block on and waits until every block is in the file; false once a write failed.
    bool Drain()
    {
        Hand();
        std::unique_lock<std::mutex> cLock(m_cMutex);
        m_cDone.wait(cLock, [this]() { return m_dqQueue.empty() && !m_bWriting; });
        return !m_bFailed.load(std::memory_order_acquire);
    }
    // The file's thread: the blocks in the order they came; after a failure they are dropped.
    void WriteBlocks()
    {
        std::unique_lock<std::mutex> cLock(m_cMutex);
        for (;;)
        {
            m_cWake.wait(cLock, [this]() { return m_bStop || !m_dqQueue.empty(); });
            if (m_dqQueue.empty())
                return;
            std::vector<char> vBlock = std::move(m_dqQueue.front());
            m_dqQueue.pop_front();
            m_bWriting = true;
            cLock.unlock();
            if (!m_bFailed.load(std::memory_order_acquire) && !m_cFile.Write(vBlock.data(), vBlock.size()))
                m_bFailed.store(true, std::memory_order_release);
            vBlock.clear();
            cLock.lock();
            m_vFree.push_back(std::move(vBlock));
            m_bWriting = false;
            m_cDone.notify_all();
        }
    }

    OrlSaveFile& m_cFile;
    std::vector<char> m_vCurrent;
    std::mutex m_cMutex;
    std::condition_variable m_cWake;
    std::condition_variable m_cDone;
    std::deque<std::vector<char>> m_dqQueue;
    std::vector<std::vector<char>> m_vFree;
    bool m_bWriting = false;
    bool m_bStop = false;
    std::atomic<bool> m_bFailed{false};
    std::thread m_cThread;
};

// Whether the user's value is a usable rate of frames per second.
bool IsUsableRate(float fRate)
{
    return std::isfinite(fRate) && fRate > 0.0f;
}
} // namespace

const std::vector<std::string>& CTreeGeometryAlembicExporter::GeometryTypeNames()
{
    return CExportHierarchy::GeometryTypeNames();
}

void CTreeGeometryAlembicExporter::SetupCombinedDialog(std::set<SExportOptions::EExportProperties>& setShown)
{
    AddTransformOptions(setShown);
    AddAnimatedSceneOptions(setShown);
    using E = SExportOptions::EExportProperties;
    for (E e : {E::AnimationGrowth, E::CacheExtraAttributes, E::CacheVelocities, E::CacheAlembicLeafRefs})
        setShown.insert(e);
}

std::string CTreeGeometryAlembicExporter::RefusedOptions(const SExportOptions& sOptions)
{
    // The archive's time sampling is one sample every 1 / AnimationFPS seconds, also without animation.
    if (!IsUsableRate(sOptions.AnimationFPS))
        return "AnimationFPS must be a positive number of frames per second.";
    return std::string();
}

std::string CTreeGeometryAlembicExporter::ObjectName(const std::string& strName)
{
    if (strName.empty())
        return "_";
    std::string strObject = strName;
    for (char& ch : strObject)
    {
        if (ch == '/')
            ch = '_';
    }
    return strObject;
}

std::string CTreeGeometryAlembicExporter::UniqueName(const std::string& strName,
                                                     std::set<std::string>& setTaken)
{
    std::string strUnique = strName;
    for (int n = 2; setTaken.count(strUnique) != 0; ++n)
        strUnique = strName + "_" + std::to_string(n);
    setTaken.insert(strUnique);
    return strUnique;
}

bool CTreeGeometryAlembicExporter::StepAnimation(CTreeGeometryAnimation& cAnimation)
{
    // The first frame is the animation's time 0 (and the growth's first frame).
    return m_nFrame == 0 ? cAnimation.StepToFirstFrame() : cAnimation.StepAnimation();
}

bool CTreeGeometryAlembicExporter::ExportFile()
{
    if (m_pGeometry == nullptr)
        return false;
    const SExportOptions& sOptions = m_pGeometry->m_sOptions;
    std::string strRefusal = RefusedOptions(sOptions);
    const CTreeModel* pModel = m_pGeometry->GetModel();
    if (strRefusal.empty() && !CTreeGeometryAnimation::CheckModelOptions(sOptions, pModel, strRefusal) &&
        strRefusal.empty())
        strRefusal = "the animation options cannot run.";
    if (!strRefusal.empty())
    {
        OrlError("Alembic export: %s Nothing was written.\n", strRefusal.c_str());
        return false;
    }
    // The file itself first: a target that cannot be written fails before anything else is made.
    CExportTransaction cFiles;
    OrlSaveFile* pFile = cFiles.Open(m_strOutputPath, false);
    if (pFile == nullptr)
        return false;
    // The material side file and the textures; the side file takes its place with the archive, or not
    // at all.
    if (IsCancelled() ||
        !::ExportMaterials(*m_pGeometry, cFiles, MaterialFilePath(m_strOutputPath), m_strOutputPath, false))
        return false;
    CExportManager* pManager = CExportManager::Get();
    if (pManager != nullptr)
        pManager->SetProgress("Exporting geometry", 0.0f);

    m_strError.clear();
    ClearRecords();
    // Every export names its own reference meshes.
    m_sLeafMeshes = SLeafReferenceMeshes();
    m_vRefNames.clear();
    bool bWritten = false;
    {
        COgawaSaveFileOutput cOutput(*pFile, omp_get_max_threads() > 1);
        dvabc::OArchive cArchive;
        if (!cArchive.open(cOutput))
        {
            m_strError = "the archive could not be started: " + cArchive.getError();
        }
        else
        {
            m_uiTimeSampling =
                cArchive.addTimeSampling({1.0 / static_cast<double>(sOptions.AnimationFPS), 0.0});
            const bool bGrowth = sOptions.AnimationGrowth;
            m_vKindNames = GeometryTypeNames();
            if (sOptions.CacheExtraAttributes && !bGrowth)
                CalculateHierarchy();
            m_cKeys.Clear();
            // The frame loop: a still export is one frame; an animation steps before every frame and ends
            // when a step answers false after at least one frame.
            CTreeGeometryAnimation cAnimation(*m_pGeometry);
            m_pAnimation = &cAnimation;
            cAnimation.StartAnimation(0.0f, 10.0f, nullptr, nullptr, WindSource());
            dvabc::OObject cTop = cArchive.getTop();
            std::set<std::string> setTop;
            bool bWalked = !cAnimation.IsRefused();
            if (!bWalked)
                m_strError = "the animation could not be started.";
            // The leaf meshes are static and come before the first frame.
            if (bWalked && sOptions.IncludeLeafReferences)
                bWalked = ExportLeafRefMeshes(cTop, setTop);
            const bool bAnimated = sOptions.AnimationWind || bGrowth;
            const float fFrames = static_cast<float>(std::max(1, m_pGeometry->m_nFrameCount));
            for (m_nFrame = 0; bWalked; ++m_nFrame)
            {
                const bool bMore = StepAnimation(cAnimation);
                if (!bMore && m_nFrame > 0)
                    break;
                if (IsCancelled())
                {
                    bWalked = false;
                    break;
                }
                if (pManager != nullptr)
                    pManager->SetProgress(m_nFrame == 0 ? "Exporting geometry" : "Exporting animation",
                                          static_cast<float>(m_nFrame) / fFrames);
                // A growth step built the batch tree and its chunks again: so are the tables that name
                // their nodes (the earlier build's node addresses mean nothing now).
                if (bGrowth)
                {
                    m_vKindNames = GeometryTypeNames();
                    m_cHierarchy.Clear();
                    m_nDefaultEntry = -1;
                    if (sOptions.CacheExtraAttributes)
                        CalculateHierarchy();
                }
                m_cKeys.StartFrame();
                bWalked = ExportBatchRecursive(m_pGeometry->m_sRootBatch, cTop, setTop, std::string());
                if (bWalked && bGrowth)
                    bWalked = FillUnvisited();
                if (!bAnimated)
                    break;
            }
            m_nFrame = 0;
            m_vKindNames.clear();
            m_cHierarchy.Clear();
            m_nDefaultEntry = -1;
            m_cKeys.Clear();
            ClearRecords();
            m_pAnimation = nullptr;
            // The archive is closed only after a whole walk; the save file takes the target's place
            // only when it closed (an unclosed or cancelled archive's file is dropped).
            if (bWalked)
            {
                bWritten = cArchive.close();
                if (!bWritten)
                    m_strError = "the archive could not be written: " + cArchive.getError();
            }
        }
    }
    // The save file's last bytes may still wait in its buffer: written out now, so that a failure there
    // is told as the archive's, whatever size the archive ends at.
    if (bWritten && !pFile->Finish())
    {
        bWritten = false;
        m_strError = "the archive could not be written: " + pFile->GetError();
    }
    if (!m_strError.empty())
        OrlError("Alembic export of [%s]: %s\n", m_strOutputPath.c_str(), m_strError.c_str());
    return bWritten && !IsCancelled() && cFiles.Commit();
}

// --- Hierarchy -----------------------------------------------------------------------------------------

void CTreeGeometryAlembicExporter::CalculateHierarchy()
{
    m_nDefaultEntry = -1;
    m_cHierarchy.Build(*m_pGeometry);

    // Faces whose first vertex's owner has no entry share one entry with an empty path and level 0, made
    // before any table is written; a vertex of no known kind names one more kind.
    std::deque<const STreeGeometryBatch*> dqBatches = {&m_pGeometry->m_sRootBatch};
    bool bDefault = false;
    bool bUnset = false;
    while (!dqBatches.empty())
    {
        const STreeGeometryBatch* pBatch = dqBatches.front();
        dqBatches.pop_front();
        for (const STreeGeometryBatch* pChild : pBatch->m_vecChildren)
        {
            if (pChild != nullptr)
                dqBatches.push_back(pChild);
        }
        for (const auto& [uiMaterial, vPolygons] : pBatch->m_mapPolygons)
        {
            for (const STreeGeometryBatch::SPolygon& sPolygon : vPolygons)
            {
                const std::uint32_t uiVertex = sPolygon.m_auiVertices[0];
                if (uiVertex >= pBatch->m_vecVertices.size())
                    continue;
                const SExportVertex& sVertex = pBatch->m_vecVertices[uiVertex];
                bUnset = bUnset || sVertex.m_eChunkGeometryType >= GeometryTypeNames().size();
                bDefault = bDefault || m_cHierarchy.Find(sVertex.m_sObjectId) < 0;
            }
        }
    }
    if (bDefault)
        m_nDefaultEntry = m_cHierarchy.AddUnnamed(0);
    if (bUnset)
        m_vKindNames.push_back("Unset");
}

std::int32_t CTreeGeometryAlembicExporter::HierarchyIndex(const SChunkIdentity& sKey)
{
    const std::int32_t nEntry = m_cHierarchy.Find(sKey);
    if (nEntry >= 0)
        return nEntry;
    if (m_nDefaultEntry < 0)
        m_nDefaultEntry = m_cHierarchy.AddUnnamed(0);
    return m_nDefaultEntry;
}
