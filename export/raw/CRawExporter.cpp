/*
 * Writes a tree's geometry as one XML document: materials, then the meshes that leaf references
 * use, then one Object per batch, then the bones. The plain exporter at the end drives this order,
 * and the inner exporter does the writing through one shared XML writer. Meshes come before
 * Objects because writing them fills the ID maps that leaf references look up. Long per-vertex
 * lists are formatted in blocks on several threads and written in order, while short lists borrow
 * reusable text buffers from the inner exporter. Cancelling is checked between batches and
 * materials, and the output is committed only after a complete walk.
 */
#include "export/raw/CRawExporter.h"

#include "export/core/CExportManager.h"
#include "export/core/CExportTransaction.h"
#include "export/core/ExportMaterials.h"
#include "export/core/GameWindValues.h"
#include "export/core/LeafReferenceMeshes.h"
#include "export/core/NumberText.h"
#include "geometry/CSkin.h"
#include "geometry/CTreeGeometry.h"
#include "geometry/SkinParallel.h"
#include "model/document/CTreeDocument.h"
#include "model/generator/CGenerator.h"
#include "model/node/CNode.h"
#include "model/tree/CTreeModel.h"

#include "assets/CAssets.h"
#include "framework/OrlSaveFile.h"
#include "framework/OrlSysApp.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <deque>
#include <vector>

#include <omp.h>

namespace
{
constexpr const char* c_pszGenerated = "Generated using Dravolith tools";
constexpr const char* c_pszExportingGeometry = "Exporting geometry";

// Indexed by a mesh record's m_nOrient, so the order of the names decides what is written for a
// stored number: 3 gives "YZX". ExportLeafRefMeshes checks the range 0 to 9 before reading.
const char* const c_apszOrient[] = {"XYZ", "XZY", "YXZ", "YZX", "ZXY", "ZYX", "RHZ", "RHY", "LHZ", "LHY"};
// Indexed by a mesh record's m_nFlip in the same way, with valid values 0 to 7; 4 gives "XY".
const char* const c_apszFlip[] = {"None", "X", "Y", "Z", "XY", "XZ", "YZ", "XYZ"};

// A direction in export axes, renormalised; a vector of length 0 stays as it is.
OrlVec3 Direction(const OrlMatrix3& mtx, const OrlVec3& vec)
{
    // The matrix can carry a scale, which would change the length of a normal or tangent, so the
    // length is restored after the multiplication.
    OrlVec3 vecOut = mtx * vec;
    vecOut.Normalize();
    return vecOut;
}

// The list elements of one element, in order; the texts are complete before they are written. Their
// storage is the exporter's, taken in turn and given back when the element is done, so that the room of
// one element's lists serves the next (no new pages and no growth for every Object).
struct SLists
{
    // Remembers how many pooled lists were already taken, so that the destructor returns just the
    // ones taken since. Objects of this type must therefore end in the reverse order of their
    // creation, as nested scopes do.
    explicit SLists(CRawExporterInner& cInner) : m_cInner(cInner), m_uiFirst(cInner.m_uiListsInUse) {}
    // A copy would give the same lists back a second time when it is destroyed, so copying is
    // ruled out.
    SLists(const SLists&) = delete;
    SLists& operator=(const SLists&) = delete;
    ~SLists() { m_cInner.m_uiListsInUse = m_uiFirst; }

    CRawListText& Add(const std::string& strName)
    {
        std::deque<CRawListText>& dqLists = m_cInner.m_dqLists;
        if (m_cInner.m_uiListsInUse == dqLists.size())
        {
            // The pool is a deque because growing it at the end leaves references to its existing
            // elements valid. Callers hold the references from earlier Add calls while they make
            // further ones; a vector could move the lists under them.
            dqLists.emplace_back();
        }
        CRawListText& cList = dqLists[m_cInner.m_uiListsInUse++];
        // A pooled list may still hold the text of the element that used it before, so it is
        // emptied on being taken.
        cList.Clear();
        m_vLists.emplace_back(strName, &cList);
        return cList;
    }
    // Three lists named after a stem and its axes ("Normal" gives "NormalX", "NormalY", "NormalZ").
    std::array<CRawListText*, 3> AddAxes(const std::string& strStem)
    {
        // Braced initialisers are evaluated from left to right, so X, Y and Z are added, and later
        // written, in that order.
        return {&Add(strStem + "X"), &Add(strStem + "Y"), &Add(strStem + "Z")};
    }
    void Write(OrlFastXMLWriter& cWriter)
    {
        // The elements appear in the order of the Add calls, so reordering those calls in a caller
        // changes the file's layout.
        for (auto& [strName, pList] : m_vLists)
        {
            cWriter.WritePlainValueInTag(strName, pList->Text());
        }
    }

    CRawExporterInner& m_cInner;
    const std::size_t m_uiFirst;
    std::vector<std::pair<std::string, CRawListText*>> m_vLists;
};

// Three lists of the vectors' components, each in export axes (relative to vecPivot for positions).
void AppendVector(CRawListText& cX, CRawListText& cY, CRawListText& cZ, const OrlVec3& vec)
{
    cX.Add(vec.x);
    cY.Add(vec.y);
    cZ.Add(vec.z);
}

// The first vertex a leaf-reference chunk's mesh names; null without a skin or index.
const CSkinVertex* FirstVertex(const STreeGeometryChunk& sChunk, std::uint32_t* pBone)
{
    // Several things can be absent here: the skin, its indices, an index at the chunk's start, or
    // a vertex for that index. In each of these cases the result is null and *pBone is left as the
    // caller set it, so callers give it a starting value.
    const CSkin* pSkin = sChunk.m_pSkin;
    if (pSkin == nullptr || pSkin->GetIndices() == nullptr)
    {
        return nullptr;
    }
    // A negative first index is taken as 0, because converting it straight to unsigned would give
    // a huge number and fail the range test below.
    const unsigned int uiFirst =
        sChunk.m_nFirstTriangleIndex < 0 ? 0u : static_cast<unsigned int>(sChunk.m_nFirstTriangleIndex);
    if (uiFirst >= pSkin->GetNumIndices())
    {
        return nullptr;
    }
    const unsigned int uiVertex = pSkin->GetIndices()[uiFirst];
    if (uiVertex >= pSkin->GetNumVertices())
    {
        return nullptr;
    }
    if (pBone != nullptr)
    {
        *pBone = pSkin->GetExtras() != nullptr ? pSkin->GetExtras()[uiVertex].m_uiBoneID : 0u;
    }
    return &pSkin->GetVertices()[uiVertex];
}

// The names of the game layout's wind lists: in the games mode the two branch levels (position,
// direction, weight) and the ripple weight; in the legacy modes the anchor and the packed branch and leaf
// or frond values of the sixteen wind words.
const std::vector<const char*> c_vSdkWindNames = {
    "WindBranch1PosX", "WindBranch1PosY",   "WindBranch1PosZ", "WindBranch1DirX",   "WindBranch1DirY",
    "WindBranch1DirZ", "WindBranch1Weight", "WindBranch2PosX", "WindBranch2PosY",   "WindBranch2PosZ",
    "WindBranch2DirX", "WindBranch2DirY",   "WindBranch2DirZ", "WindBranch2Weight", "WindRippleWeight"};
// The position of a name is the uiList that PutWindValue receives, so names and values must be
// changed together. "WindLeaf2" must stay at index 8, which is handled there as a special case.
const std::vector<const char*> c_vLegacyWindNames = {"WindAnchorX",    "WindAnchorY",    "WindAnchorZ",
                                                     "WindBranchX",    "WindBranchY",    "WindNonBranchX",
                                                     "WindNonBranchY", "WindNonBranchZ", "WindLeaf2"};

// The value of one vertex's wind list uiList (in the order of the names above), laid out so by the
// batching.
void PutWindValue(CRawListText& cText, std::size_t uiList, const SExportVertex& sVertex, int nWindMode,
                  const OrlMatrix3& mtx, const OrlVec3& vecPivot)
{
    // The whole row of values for the vertex is laid out and then one of them is picked by uiList.
    // This repeats work for each list, but it lets every list be written on its own, entry by
    // entry, without storing the rows.
    const float* w = sVertex.m_afWind;
    std::array<float, 15> afValues = {};
    std::size_t uiValue = 0;
    const auto fnPut = [&](float f) { afValues[uiValue++] = f; };
    const auto fnPutVector = [&](const OrlVec3& vec)
    {
        fnPut(vec.x);
        fnPut(vec.y);
        fnPut(vec.z);
    };
    if (nWindMode == Dravolith::SDK)
    {
        // Each level takes seven floats: position, direction and weight. The second level starts
        // at w[7], so list 7, "WindBranch2PosX", is the X of the transformed w[7] to w[9]. The
        // ripple weight follows at w[14] and fills the last of the fifteen places.
        for (int nLevel = 0; nLevel < 2; ++nLevel)
        {
            const float* pLevel = w + 7 * nLevel;
            fnPutVector(mtx * OrlVec3(pLevel[0], pLevel[1], pLevel[2]));
            fnPutVector(Direction(mtx, OrlVec3(pLevel[3], pLevel[4], pLevel[5])));
            fnPut(pLevel[6]);
        }
        fnPut(w[14]);
        cText.Add(afValues[uiList]);
        return;
    }
    // The leaf flag is a whole number and does not come from the wind words, so it is written
    // before the float row is built. The row itself fills only places 0 to 7 in this mode.
    if (uiList == 8)
    {
        cText.Add(static_cast<std::int64_t>(sVertex.m_bWindLeaf2 != 0 ? 1 : 0));
        return;
    }
    fnPutVector(mtx * (sVertex.m_vecAnchor - vecPivot));
    // Only the whole part of the word is used, scaled by a thousandth: 250.75 becomes 250 and then
    // about 0.25.
    fnPut(std::floor(w[0]) * 0.001f);
    fnPut(LegacyWindBranchDirection(w[1], mtx));
    fnPutVector(LegacyWindNonBranch(w, sVertex.m_eChunkGeometryType, mtx));
    cText.Add(afValues[uiList]);
}

// Component k (0 to 2) of the vector.
float Axis(const OrlVec3& vec, int k)
{
    return k == 0 ? vec.x : k == 1 ? vec.y : vec.z;
}

const char* const c_apszAxes[] = {"X", "Y", "Z"};

// The list element strName of uiCount entries, entry i's values put by fnPut(i, cText) (none, one or
// more). The text is made a round of blocks at a time, the blocks on all cores, and handed to the writer
// in order as each round is done, so that a long list never exists whole in memory; the bytes are those
// of one text made entry after entry.
template <class TPut>
void WriteList(CRawExporterInner& cInner, const std::string& strName, std::size_t uiCount, const TPut& fnPut)
{
    // Entries in one block are formatted by one thread into one text. Block borders have no effect
    // on the output, since each value ends with its own space.
    constexpr std::size_t c_uiBlock = 4096;
    OrlFastXMLWriter& cWriter = cInner.m_cWriter;
    cWriter.StartPlainValue(strName);
    // Rounds up so that a partly filled last block is counted: 10000 entries give 14095 / 4096,
    // which is 3 blocks. With no entries there are no blocks, and the element is written without
    // values.
    const std::size_t uiBlocks = (uiCount + c_uiBlock - 1) / c_uiBlock;
    const int nThreads = omp_get_max_threads();
    // Four blocks per thread give the threads some room to even out uneven work, while the round
    // still limits how much text is held. With one thread a round is a single block. With 8
    // threads and 3 blocks the round is 3.
    const std::size_t uiRound = std::min(uiBlocks, nThreads > 1 ? 4 * static_cast<std::size_t>(nThreads) : 1);
    std::vector<CRawListText>& vBlocks = cInner.m_vListBlocks;
    // The block texts are grown before the parallel part starts, so the vector cannot move while
    // threads write into it. It never shrinks here, and later lists reuse its storage.
    if (vBlocks.size() < uiRound)
    {
        vBlocks.resize(uiRound);
    }
    for (std::size_t uiStart = 0; uiStart < uiBlocks; uiStart += uiRound)
    {
        const std::size_t uiNow = std::min(uiRound, uiBlocks - uiStart);
        const auto fnBlock = [&](std::size_t k)
        {
            CRawListText& cText = vBlocks[k];
            cText.Clear();
            // k counts within the round, so the round's start is added first. For 10000 entries,
            // block 2 covers 8192 up to but not including 10000.
            const std::size_t uiFirst = (uiStart + k) * c_uiBlock;
            const std::size_t uiEnd = std::min(uiCount, uiFirst + c_uiBlock);
            for (std::size_t i = uiFirst; i < uiEnd; ++i)
            {
                // This runs on several threads at once, so a callback may read shared geometry but
                // must write only to the cText it is given. It may add nothing for an entry, as
                // the polygon lists do.
                fnPut(i, cText);
            }
        };
        dvskin::ParallelForEach(uiNow, fnBlock);
        // Writing waits until the whole round is formatted and then goes by block number, so the
        // order does not depend on which thread finished first.
        for (std::size_t k = 0; k < uiNow; ++k)
        {
            const std::string& strText = vBlocks[k].Text();
            cWriter.WritePlainText(strText.data(), strText.size());
        }
    }
    cWriter.EndTag();
}

const std::string& NoName()
{
    // The static lives until the program ends, so the returned reference stays valid after the
    // call.
    static const std::string s_strEmpty;
    return s_strEmpty;
}
} // namespace

// --- The channel ---------------------------------------------------------------------------------------

bool CRawExportChannel::IsCancelled() const
{
    // Without an export manager nothing can have been cancelled, so the answer is false and the
    // walk goes on.
    CExportManager* pManager = CExportManager::Get();
    return pManager != nullptr && pManager->WasCancelled();
}

void CRawExportChannel::ReportProgress(const char* pszMessage, float fFraction) const
{
    if (CExportManager* pManager = CExportManager::Get())
    {
        pManager->SetProgress(pszMessage, fFraction);
    }
}

// --- Shared pieces -------------------------------------------------------------------------------------

void CRawExporterInner::WriteBounds(OrlFastXMLWriter& cWriter, const OrlMatrix3& mtx, const OrlBox3& cBox)
{
    // A matrix that flips an axis swaps the two corners along it, so minimum and maximum are
    // chosen again per component. With X negated, corners at -1 and 3 become 1 and -3, and the
    // bounds are written as -3 and 1.
    const OrlVec3 vecA = mtx * cBox.m_vecMin;
    const OrlVec3 vecB = mtx * cBox.m_vecMax;
    const OrlVec3 vecMin(std::min(vecA.x, vecB.x), std::min(vecA.y, vecB.y), std::min(vecA.z, vecB.z));
    const OrlVec3 vecMax(std::max(vecA.x, vecB.x), std::max(vecA.y, vecB.y), std::max(vecA.z, vecB.z));
    WriteAxisAttributes(cWriter, "BoundsMin", vecMin);
    WriteAxisAttributes(cWriter, "BoundsMax", vecMax);
}

void CRawExporterInner::WriteAxisAttributes(OrlFastXMLWriter& cWriter, const std::string& strStem,
                                            const OrlVec3& vec)
{
    cWriter.WriteAttribute(strStem + "X", vec.x);
    cWriter.WriteAttribute(strStem + "Y", vec.y);
    cWriter.WriteAttribute(strStem + "Z", vec.z);
}

OrlVec4 CRawExporterInner::LeafRotation(const OrlMatrix3& mtx, const OrlVec4& vecRotation)
{
    // The export transform is a turn and flips followed by a scale of each export axis: each row of the
    // matrix carries its axis's scale, so a row of unit length leaves the turn alone. A row of length 0
    // (a scale of 0) stays as it is.
    OrlMatrix3 mtxUnit = mtx;
    for (int r = 0; r < 3; ++r)
    {
        const double dLength = std::sqrt(static_cast<double>(mtx(r, 0)) * mtx(r, 0) +
                                         static_cast<double>(mtx(r, 1)) * mtx(r, 1) +
                                         static_cast<double>(mtx(r, 2)) * mtx(r, 2));
        // The test also prevents a division by zero. Without removing the scale, the matrix built
        // below would not be a pure turn, and an axis and angle could not describe it; the size of
        // a leaf is written separately in the "Scale" list.
        if (dLength > 0.0)
        {
            for (int c = 0; c < 3; ++c)
            {
                mtxUnit(r, c) = static_cast<float>(static_cast<double>(mtx(r, c)) / dLength);
            }
        }
    }
    // Rows are the images of the axes; each is taken into export axes.
    OrlVec3 avecRows[3];
    LeafRotationRows(vecRotation, avecRows);
    OrlMatrix3 matRotation(true);
    for (int r = 0; r < 3; ++r)
    {
        // The rotated axes arrive as rows but are stored as columns of the matrix that is then
        // turned into an axis and angle.
        matRotation.SetColumn(r, mtxUnit * avecRows[r]);
    }
    return matRotation.ConvertToAxisAngle();
}

bool CRawExporterInner::SourceName(const CTreeModel* pModel, std::string& strName)
{
    OrlSysApp* pApp = OrlSysApp::m_pOrlSysApp;
    // A name is given only for a model that is shown in a tree window and has a document.
    // Otherwise the result is false and strName is left untouched, so the caller can omit the
    // attribute.
    if (pModel == nullptr || pApp == nullptr || pApp->GetTreeWindowForModel(pModel) == nullptr ||
        pModel->GetDocument() == nullptr)
    {
        return false;
    }
    const std::string& strFile = pModel->GetDocument()->GetCurrentFilename();
    const std::size_t uiSlash = strFile.find_last_of("/\\");
    strName = uiSlash == std::string::npos ? strFile : strFile.substr(uiSlash + 1);
    return true;
}

// --- Lists ---------------------------------------------------------------------------------------------

namespace
{
// The decimal text of a value below 2^32, as std::to_chars writes it: its digits counted first, then
// written from the last, two at a time.
char* PutDecimal(char* p, std::uint32_t uiValue)
{
    int nDigits = 1;
    // The digit test comes first and stops the loop at ten digits. By then uiLimit has been
    // multiplied past what 32 bits can hold, and it must not be compared again.
    for (std::uint32_t uiLimit = 10; nDigits < 10 && uiValue >= uiLimit; uiLimit *= 10)
    {
        ++nDigits;
    }
    char* pEnd = p + nDigits;
    char* q = pEnd;
    while (uiValue >= 100)
    {
        // For 12345, five places are reserved; the loop writes "45" and then "23", and the
        // remaining 1 is placed in front as a single digit.
        const std::uint32_t uiPair = uiValue % 100;
        uiValue /= 100;
        q -= 2;
        q[0] = c_acDigitPairs[2 * uiPair];
        q[1] = c_acDigitPairs[2 * uiPair + 1];
    }
    if (uiValue >= 10)
    {
        q[-2] = c_acDigitPairs[2 * uiValue];
        q[-1] = c_acDigitPairs[2 * uiValue + 1];
    }
    else
    {
        q[-1] = static_cast<char>('0' + uiValue);
    }
    return pEnd;
}
} // namespace

char* CRawExporterInner::PutListValue(char* p, float fValue)
{
    // Whole numbers below ten million (most colours, weights and types) print as integers.
    const std::int32_t nWhole = std::fabs(fValue) < 1e7f ? static_cast<std::int32_t>(fValue) : 0;
    // The conversion cuts off the fraction, so comparing back tells whether the value was whole:
    // 12.0 matches and 12.5 does not. Zero takes the general path, as do values between -1 and 1
    // and those outside the range, for which nWhole is also 0.
    if (nWhole != 0 && static_cast<float>(nWhole) == fValue)
    {
        if (nWhole < 0)
        {
            *p++ = '-';
        }
        // The sign has already been written, so only the magnitude is passed on. Negating cannot
        // overflow, because nWhole stays below ten million in size.
        p = PutDecimal(p, static_cast<std::uint32_t>(nWhole < 0 ? -nWhole : nWhole));
    }
    else
    {
        p = PutGeneralNumber(p, fValue, 7);
    }
    *p++ = ' ';
    return p;
}

char* CRawExporterInner::PutListValue(char* p, std::int64_t nValue)
{
    // Values that fit in 32 unsigned bits take the faster digit-pair routine. Negative values,
    // such as the -1 written for a missing bone, and larger ones go through std::to_chars.
    if (nValue >= 0 && nValue <= 0xFFFFFFFFll)
    {
        p = PutDecimal(p, static_cast<std::uint32_t>(nValue));
    }
    else
    {
        // A 64-bit integer needs at most 20 characters with its sign, so the 40 offered here
        // always suffice. The caller's buffer must hold that range and the space after it.
        p = std::to_chars(p, p + 40, nValue).ptr;
    }
    *p++ = ' ';
    return p;
}

void CRawExporterInner::AppendListValue(std::string& strList, float fValue)
{
    // The value is formatted on the stack first, and the distance to the returned end pointer
    // gives the length to append, trailing space included.
    char acText[48];
    strList.append(acText, static_cast<std::size_t>(PutListValue(acText, fValue) - acText));
}

void CRawExporterInner::AppendListValue(std::string& strList, std::int64_t nValue)
{
    char acText[48];
    strList.append(acText, static_cast<std::size_t>(PutListValue(acText, nValue) - acText));
}

void CRawListText::Add(float fValue)
{
    m_uiSize = static_cast<std::size_t>(CRawExporterInner::PutListValue(Room(), fValue) - m_strText.data());
}

void CRawListText::Add(std::int64_t nValue)
{
    m_uiSize = static_cast<std::size_t>(CRawExporterInner::PutListValue(Room(), nValue) - m_strText.data());
}

void CRawListText::Clear()
{
    // The storage keeps its capacity: growing again within it takes no new memory.
    m_uiSize = 0;
    m_strText.clear();
}

const std::string& CRawListText::Text()
{
    // While values are being added the string's size is its room and m_uiSize is the part in use.
    // Cutting it to m_uiSize removes the unused tail. The returned reference shows this list's own
    // storage, so it must be used before the list is changed again.
    m_strText.resize(m_uiSize);
    return m_strText;
}

void CRawListText::Grow()
{
    // Doubling keeps the number of reallocations low for long lists. An empty list starts at 4096
    // characters and then goes to 8192, 16384 and so on.
    m_strText.resize(std::max<std::size_t>(2 * m_strText.size(), 4096));
}

// --- Objects -------------------------------------------------------------------------------------------

bool CRawExporterInner::ExportBatchRecursive(const STreeGeometryBatch& sBatch,
                                             const STreeGeometryBatch* pParent,
                                             const CTreeGeometry& cGeometry, bool bGame, bool bBones)
{
    if (m_cChannel.IsCancelled())
    {
        return false;
    }
    if (m_bReportProgress)
    {
        // The counter can be 0, and the maximum keeps the division valid. The fraction is reported
        // before the object is counted, so four batches show 0, 0.25, 0.5 and 0.75.
        const int nBatches = std::max(cGeometry.m_nBatchCounter, 1);
        m_cChannel.ReportProgress(c_pszExportingGeometry,
                                  static_cast<float>(m_nObjectsWritten) / static_cast<float>(nBatches));
        ++m_nObjectsWritten;
    }
    const OrlMatrix3& mtx = cGeometry.m_mtxAxisConversion;
    const SExportOptions& sOptions = cGeometry.m_sOptions;
    const OrlVec3 vecPivot = sBatch.m_vecPivot;
    m_cWriter.StartTag("Object");
    m_cWriter.WriteAttribute("ID", sBatch.m_nIndex);
    // The root is passed without a parent and gets no "ParentID". The other Objects carry their
    // parent's index, which is the only record of the tree, since the elements are not nested.
    if (pParent != nullptr)
    {
        m_cWriter.WriteAttribute("ParentID", pParent->m_nIndex);
    }
    m_cWriter.WriteAttribute("Name", sBatch.m_strName);
    const OrlVec3 vecAbs = mtx * vecPivot;
    const OrlVec3 vecRel = mtx * sBatch.m_vecPivotRelative;
    WriteAxisAttributes(m_cWriter, "Abs", vecAbs);
    WriteAxisAttributes(m_cWriter, "Rel", vecRel);

    const std::size_t uiVertices = sBatch.m_vecVertices.size();
    if (sOptions.Include3dGeometry && uiVertices > 0)
    {
        WriteBounds(m_cWriter, mtx, sBatch.m_boxTotalExtents);

        // Points: the position of each point's vertex.
        const SExportVertex sNone;
        const auto fnPoint = [&](std::size_t i) -> const SExportVertex&
        {
            const std::uint32_t uiVertex = sBatch.m_vecPoints[i];
            // A point whose vertex index is out of range reads a default vertex, so each list
            // still has one value per point and agrees with "Count".
            return uiVertex < uiVertices ? sBatch.m_vecVertices[uiVertex] : sNone;
        };
        const std::size_t uiPoints = sBatch.m_vecPoints.size();
        m_cWriter.StartTag("Points");
        m_cWriter.WriteAttribute("Count", static_cast<int>(uiPoints));
        // X, Y and Z are separate elements, so the points are walked once per axis and the
        // transform is repeated each time. Positions are relative to the batch's pivot, which the
        // "Abs" attributes give in the same axes.
        for (int k = 0; k < 3; ++k)
        {
            WriteList(*this, c_apszAxes[k], uiPoints,
                      [&](std::size_t i, CRawListText& cText)
                      { cText.Add(Axis(mtx * (fnPoint(i).Position() - vecPivot), k)); });
        }
        for (int k = 0; bGame && k < 3; ++k)
        {
            WriteList(*this, std::string("Lod") + c_apszAxes[k], uiPoints,
                      [&](std::size_t i, CRawListText& cText)
                      {
                          const SExportVertex& sVertex = fnPoint(i);
                          // The pivot is subtracted here too, so the Lod position can be compared
                          // directly with the point's X, Y and Z.
                          cText.Add(Axis(mtx * (sVertex.m_vecAnchor + sVertex.m_vecLodOffset - vecPivot), k));
                      });
        }
        m_cWriter.EndTag();

        // Vertices: every attribute, one value per vertex.
        const std::vector<SExportVertex>& vVertices = sBatch.m_vecVertices;
        m_cWriter.StartTag("Vertices");
        m_cWriter.WriteAttribute("Count", static_cast<int>(uiVertices));
        const auto fnFloats = [&](const std::string& strName, const auto& fnValue)
        {
            // Both captured references are used only until WriteList returns, which is after its
            // threads have finished, so local lambdas may be passed in.
            WriteList(*this, strName, uiVertices,
                      [&](std::size_t i, CRawListText& cText) { cText.Add(fnValue(vVertices[i])); });
        };
        const auto fnDirection = [&](const std::string& strStem, OrlVec3 SExportVertex::*pMember)
        {
            for (int k = 0; k < 3; ++k)
            {
                // Directions are transformed and renormalised without subtracting the pivot,
                // because they have no position.
                fnFloats(strStem + c_apszAxes[k], [&](const SExportVertex& sVertex)
                         { return Axis(Direction(mtx, sVertex.*pMember), k); });
            }
        };
        fnDirection("Normal", &SExportVertex::m_vecNormal);
        if (bGame)
        {
            fnDirection("Binormal", &SExportVertex::m_vecBinormal);
            fnDirection("Tangent", &SExportVertex::m_vecTangent);
        }
        fnFloats("TexcoordU", [](const SExportVertex& sVertex) { return sVertex.m_vecTexCoord.x; });
        fnFloats("TexcoordV", [](const SExportVertex& sVertex) { return sVertex.m_vecTexCoord.y; });
        if (bGame)
        {
            fnFloats("LightmapU",
                     [](const SExportVertex& sVertex) { return sVertex.m_vecLightmapTexCoord.x; });
            fnFloats("LightmapV",
                     [](const SExportVertex& sVertex) { return sVertex.m_vecLightmapTexCoord.y; });
        }
        fnFloats("AO", [](const SExportVertex& sVertex) { return sVertex.m_fAmbientOcclusion; });
        fnFloats("Blend", [](const SExportVertex& sVertex) { return sVertex.m_fVertexAlpha; });
        fnFloats("VertexColorR", [](const SExportVertex& sVertex) { return sVertex.m_vecVertexColor.x; });
        fnFloats("VertexColorG", [](const SExportVertex& sVertex) { return sVertex.m_vecVertexColor.y; });
        fnFloats("VertexColorB", [](const SExportVertex& sVertex) { return sVertex.m_vecVertexColor.z; });
        fnFloats("VertexColorA", [](const SExportVertex& sVertex) { return sVertex.m_fVertexColorAlpha; });
        WriteList(*this, "GeometryType", uiVertices,
                  [&](std::size_t i, CRawListText& cText)
                  {
                      const int nType = vVertices[i].m_eChunkGeometryType;
                      // Types after GEOMETRY_MESHES in the enumeration are all written as 7.
                      cText.Add(static_cast<std::int64_t>(nType <= GEOMETRY_MESHES ? nType : 7));
                  });
        // The game layout's wind values, by the wind mode the vertices were laid out in.
        const int nWindMode = static_cast<int>(cGeometry.GetLayoutWindMode());
        // Stays null when there are no wind lists to write: in a plain export, or when the
        // vertices were laid out in the VFX mode. The loop below then does nothing.
        const std::vector<const char*>* pWindNames = nullptr;
        if (bGame && nWindMode == Dravolith::SDK)
        {
            pWindNames = &c_vSdkWindNames;
        }
        else if (bGame && nWindMode != Dravolith::VFX)
        {
            pWindNames = &c_vLegacyWindNames;
        }
        for (std::size_t k = 0; pWindNames != nullptr && k < pWindNames->size(); ++k)
        {
            WriteList(*this, (*pWindNames)[k], uiVertices,
                      [&](std::size_t i, CRawListText& cText)
                      { PutWindValue(cText, k, vVertices[i], nWindMode, mtx, vecPivot); });
        }
        if (bBones)
        {
            WriteList(*this, "BoneID", uiVertices,
                      [&](std::size_t i, CRawListText& cText)
                      { cText.Add(static_cast<std::int64_t>(vVertices[i].m_nBoneId) - 1); });
        }
        m_cWriter.EndTag();

        // Triangles, then quads, of each material.
        for (const auto& cMaterialPolygons : sBatch.m_mapPolygons)
        {
            // Named as references, not a structured binding: the lists' lambda below reads them.
            const auto& uiMaterial = cMaterialPolygons.first;
            const auto& vPolygons = cMaterialPolygons.second;
            // One polygon list holds both kinds mixed together, so it is passed over twice, first
            // for triangles and then for quads.
            for (const bool bQuads : {false, true})
            {
                int nCount = 0;
                for (const STreeGeometryBatch::SPolygon& sPolygon : vPolygons)
                {
                    // Counts a polygon when its kind fits the pass: a triangle while bQuads is
                    // false, anything else while it is true. Five triangles and two quads give
                    // counts of 5 and then 2.
                    nCount += sPolygon.IsTriangle() == bQuads ? 0 : 1;
                }
                if (m_cChannel.IsCancelled())
                {
                    return false;
                }
                // An element is written only for a kind that occurs in this material. The count
                // must be known at this point, because it goes into the attributes ahead of the
                // lists.
                if (nCount == 0)
                {
                    continue;
                }
                m_cWriter.StartTag(bQuads ? "Quads" : "Triangles");
                m_cWriter.WriteAttribute("Material", static_cast<int>(uiMaterial));
                m_cWriter.WriteAttribute("Count", nCount);
                for (const bool bVertices : {false, true})
                {
                    // The list runs over all polygons of the material, and those of the other kind
                    // add nothing. With five triangles and two quads, seven entries are visited,
                    // and 15 indices are written for the triangles and 8 for the quads.
                    WriteList(*this, bVertices ? "VertexIndices" : "PointIndices", vPolygons.size(),
                              [&](std::size_t i, CRawListText& cText)
                              {
                                  const STreeGeometryBatch::SPolygon& sPolygon = vPolygons[i];
                                  if (sPolygon.IsTriangle() == bQuads)
                                  {
                                      return;
                                  }
                                  // Point and vertex indices come from the same polygons in the
                                  // same corner order, so the two lists can be read side by side.
                                  // Both count from 0 within this Object.
                                  const std::uint32_t* pCorners =
                                      bVertices ? sPolygon.m_auiVertices : sPolygon.m_auiPoints;
                                  for (int c = 0; c < (bQuads ? 4 : 3); ++c)
                                  {
                                      cText.Add(static_cast<std::int64_t>(pCorners[c]));
                                  }
                              });
                }
                m_cWriter.EndTag();
            }
        }
    }

    if (sOptions.IncludeLeafReferences)
    {
        for (const auto& [uiMaterial, vChunks] : sBatch.m_mapLeafReferences)
        {
            // Declared inside the loop so that the lists return to the pool after each material
            // and the next material reuses them.
            SLists sLists(*this);
            CRawListText& cX = sLists.Add("X");
            CRawListText& cY = sLists.Add("Y");
            CRawListText& cZ = sLists.Add("Z");
            CRawListText& cScale = sLists.Add("Scale");
            CRawListText& cAxisX = sLists.Add("RotAxisX");
            CRawListText& cAxisY = sLists.Add("RotAxisY");
            CRawListText& cAxisZ = sLists.Add("RotAxisZ");
            CRawListText& cAngle = sLists.Add("RotAngle");
            CRawListText& cMesh = sLists.Add("MeshID");
            CRawListText& cMeshLod = sLists.Add("MeshLOD");
            CRawListText& cR = sLists.Add("VertexColorR");
            CRawListText& cG = sLists.Add("VertexColorG");
            CRawListText& cB = sLists.Add("VertexColorB");
            // The bone list exists only on request. The pointer doubles as the flag for the loop
            // below, and the list comes last in the element.
            CRawListText* pBone = bBones ? &sLists.Add("BoneID") : nullptr;
            for (const STreeGeometryChunk* pChunk : vChunks)
            {
                AppendVector(cX, cY, cZ, mtx * (pChunk->m_vecLeafPosition - vecPivot));
                // The rotation leaves out the matrix's scale, so the export scale is multiplied
                // into each leaf's own scale here.
                cScale.Add(pChunk->m_fLeafScale * sOptions.TransformScale);
                const OrlVec4 vecRotation = LeafRotation(mtx, pChunk->m_vecLeafRotation);
                AppendVector(cAxisX, cAxisY, cAxisZ, OrlVec3(vecRotation.x, vecRotation.y, vecRotation.z));
                cAngle.Add(vecRotation.w);
                // A pair no "Mesh" was written for, and a level its mesh does not have, are numbered 0.
                const auto itMesh = m_mapMeshIDs.find(std::make_pair(pChunk->m_nMeshId, pChunk->m_nMaterial));
                const auto itLevels = m_mapMeshLevels.find(pChunk->m_nMeshId);
                const bool bLevel = itLevels != m_mapMeshLevels.end() && pChunk->m_nMeshLod >= 0 &&
                                    static_cast<std::size_t>(pChunk->m_nMeshLod) < itLevels->second;
                // Mesh IDs start at 1, so 0 can stand for no mesh. A chunk asking for level 3 of a
                // mesh with 3 levels gets 0, since only levels 0 to 2 exist. Its "MeshLOD" is
                // still written as 3.
                cMesh.Add(
                    static_cast<std::int64_t>(itMesh != m_mapMeshIDs.end() && bLevel ? itMesh->second : 0));
                cMeshLod.Add(static_cast<std::int64_t>(pChunk->m_nMeshLod));
                std::uint32_t uiBone = 0;
                const CSkinVertex* pVertex = FirstVertex(*pChunk, &uiBone);
                const float fByte = 0.003921569f;
                // Colour bytes are brought into the range 0 to 1: 255 gives 1 and 128 gives about
                // 0.502. A leaf without a vertex adds 0, so that all lists stay equally long.
                cR.Add(pVertex != nullptr ? static_cast<float>(pVertex->m_aucColor[0]) * fByte : 0.0f);
                cG.Add(pVertex != nullptr ? static_cast<float>(pVertex->m_aucColor[1]) * fByte : 0.0f);
                cB.Add(pVertex != nullptr ? static_cast<float>(pVertex->m_aucColor[2]) * fByte : 0.0f);
                if (pBone != nullptr)
                {
                    // A vertex from a skin without extras has bone 0 and is written as -1, the
                    // same as a leaf that has no vertex.
                    pBone->Add(pVertex != nullptr ? static_cast<std::int64_t>(uiBone) - 1 : -1);
                }
            }
            m_cWriter.StartTag("LeafReferences");
            m_cWriter.WriteAttribute("Material", static_cast<int>(uiMaterial));
            m_cWriter.WriteAttribute("Count", static_cast<int>(vChunks.size()));
            sLists.Write(m_cWriter);
            m_cWriter.EndTag();
        }
    }

    if (sOptions.IncludeBranchSpines && !sBatch.m_vecSpine.empty())
    {
        SLists sLists(*this);
        CRawListText& cX = sLists.Add("X");
        CRawListText& cY = sLists.Add("Y");
        CRawListText& cZ = sLists.Add("Z");
        CRawListText& cRadius = sLists.Add("Radius");
        for (const SExportSpineVertex& sSample : sBatch.m_vecSpine)
        {
            const OrlVec3 vecPosition(sSample.m_afValues[0], sSample.m_afValues[1], sSample.m_afValues[2]);
            AppendVector(cX, cY, cZ, mtx * (vecPosition - vecPivot));
            cRadius.Add(sSample.m_afValues[6]);
        }
        m_cWriter.StartTag("Spine");
        m_cWriter.WriteAttribute("Count", static_cast<int>(sBatch.m_vecSpine.size()));
        sLists.Write(m_cWriter);
        m_cWriter.EndTag();
    }
    // The Object is closed before its children are visited, so all Objects follow one another at
    // the same level of the document, each parent ahead of its children.
    m_cWriter.EndTag();

    for (const STreeGeometryBatch* pChild : sBatch.m_vecChildren)
    {
        // A false result from any depth ends the whole walk, and the caller must not commit what
        // has been written so far.
        if (m_cChannel.IsCancelled() || !ExportBatchRecursive(*pChild, &sBatch, cGeometry, bGame, bBones))
        {
            return false;
        }
    }
    return true;
}

// --- Meshes and bones ----------------------------------------------------------------------------------

OrlVec2 CRawExporterInner::MeshTexCoord(const SChunkGroup* pGroup, const STreeGeometryChunk& sChunk,
                                        const OrlVec2& vecUv)
{
    // A mesh's coordinates take the chunk's wrap shift only: the U offset of branch rings is not theirs.
    return pGroup != nullptr ? PlaceTexCoord(*pGroup, vecUv + sChunk.m_vecTexCoordOffset) : vecUv;
}

void CRawExporterInner::ExportLeafRefMeshes(CTreeGeometry& cGeometry, bool bTangents)
{
    // The maps are emptied first, so that IDs from an earlier export cannot be matched.
    // ExportBatchRecursive reads them, so this method must run before the walk.
    m_mapMeshIDs.clear();
    m_mapMeshLevels.clear();
    // The pairs whose mesh the library holds, in the order they first occur; a reference to a mesh the
    // library no longer has gets no "Mesh" and is numbered 0.
    CAssets* pAssets = cGeometry.GetModel() != nullptr ? cGeometry.GetModel()->GetAssets() : nullptr;
    std::vector<std::pair<const STreeGeometryChunk*, const SMeshInfo*>> vWritten;
    // The unwrap group of the chunk each "Mesh" is written for, when it has one: it places the texture
    // coordinates of the whole Mesh.
    std::vector<SChunkGroup> vGroups;
    std::vector<bool> vGrouped;
    for (STreeGeometryChunk& sChunk : cGeometry.m_vecChunks)
    {
        // The key holds the material as well as the mesh, so one mesh used with two materials is
        // written twice. If mesh 7 occurs with materials 2 and 3, it gets IDs 1 and 2, and later
        // chunks with either pair reuse them.
        const std::pair<int, int> pairMesh(sChunk.m_nMeshId, sChunk.m_nMaterial);
        if (!IsLeafReferenceChunk(sChunk) || m_mapMeshIDs.count(pairMesh) != 0)
        {
            continue;
        }
        const SMeshInfo* pMesh = pAssets != nullptr && pAssets->FindMesh(sChunk.m_nMeshId) != nullptr
                                     ? pAssets->GetMesh(static_cast<unsigned int>(sChunk.m_nMeshId))
                                     : nullptr;
        if (pMesh == nullptr)
        {
            // The missing pair is remembered as 0, so later chunks that use it are skipped without
            // another search of the library.
            m_mapMeshIDs.emplace(pairMesh, 0);
            continue;
        }
        m_mapMeshIDs.emplace(pairMesh, static_cast<int>(vWritten.size()) + 1);
        // Keyed by the mesh alone, because the number of levels is the same whatever the material.
        m_mapMeshLevels[sChunk.m_nMeshId] = pMesh->m_vLods.size();
        vWritten.emplace_back(&sChunk, pMesh);
        vGroups.emplace_back();
        // vGroups and vGrouped grow together with vWritten, so one index serves all three.
        // Pointers into vGroups are taken only in the writing loop, when it no longer grows.
        vGrouped.push_back(FindLeafUnwrapGroup(cGeometry, sChunk, vGroups.back()));
    }
    // No "Meshes" element is written when nothing was collected. Past this point pAssets cannot be
    // null, since an entry is added only after the library was searched.
    if (vWritten.empty())
    {
        return;
    }
    m_cWriter.StartTag("Meshes");
    m_cWriter.WriteAttribute("Count", static_cast<int>(vWritten.size()));
    for (std::size_t uiWritten = 0; uiWritten < vWritten.size(); ++uiWritten)
    {
        const STreeGeometryChunk& sChunk = *vWritten[uiWritten].first;
        const SMeshInfo* pMesh = vWritten[uiWritten].second;
        const SChunkGroup* pGroup = vGrouped[uiWritten] ? &vGroups[uiWritten] : nullptr;
        // Must give the same number that was stored in m_mapMeshIDs during collection: entry 0 is
        // mesh 1.
        const int nNumber = static_cast<int>(uiWritten) + 1;
        const CAssets::SMesh& sRecord = *pAssets->FindMesh(sChunk.m_nMeshId);
        m_cWriter.StartTag("Mesh");
        m_cWriter.WriteAttribute("ID", nNumber);
        m_cWriter.WriteAttribute("Name", sRecord.m_strName);
        const int nOrient = sRecord.m_nOrient;
        const int nFlip = sRecord.m_nFlip;
        m_cWriter.WriteAttribute("Orient",
                                 std::string(nOrient >= 0 && nOrient < 10 ? c_apszOrient[nOrient] : ""));
        m_cWriter.WriteAttribute("Flip", std::string(nFlip >= 0 && nFlip < 8 ? c_apszFlip[nFlip] : ""));
        m_cWriter.WriteAttribute("FlipNormals", sRecord.m_bFlipNormals ? 1 : 0);
        m_cWriter.WriteAttribute("FixWinding", sRecord.m_bFixWinding ? 1 : 0);
        const bool bEmbedded = sRecord.m_bEmbedded;
        for (std::size_t i = 0; i < pMesh->m_vLods.size(); ++i)
        {
            const SMeshInfo::SLod& sLod = pMesh->m_vLods[i];
            m_cWriter.StartTag("LOD");
            m_cWriter.WriteAttribute("Level", static_cast<int>(i));
            // A level that is neither embedded nor linked to a file is written with its "Level"
            // alone, without scale, name or geometry.
            const bool bScale = bEmbedded || !sLod.m_strFilename.empty();
            if (bScale)
            {
                m_cWriter.WriteAttribute("OriginalScale", sLod.m_fOrigScale);
            }
            // The file name is given only for a mesh that is not embedded, even when an embedded
            // one still has a name stored.
            if (!bEmbedded && !sLod.m_strFilename.empty())
            {
                m_cWriter.WriteAttribute("Filename", sLod.m_strFilename);
            }
            if (bScale && !sLod.m_vVertices.empty())
            {
                SLists sLists(*this);
                const std::array<CRawListText*, 3> apPosition = sLists.AddAxes("");
                const std::array<CRawListText*, 3> apNormal = sLists.AddAxes("Normal");
                std::array<CRawListText*, 3> apBinormal = {};
                std::array<CRawListText*, 3> apTangent = {};
                if (bTangents)
                {
                    apBinormal = sLists.AddAxes("Binormal");
                    apTangent = sLists.AddAxes("Tangent");
                }
                CRawListText& cU = sLists.Add("TexcoordU");
                CRawListText& cV = sLists.Add("TexcoordV");
                // Each color list is taken from the pool from left to right, which fixes the order
                // R, G, B in the file.
                CRawListText* apColor[3] = {&sLists.Add("VertexColorR"), &sLists.Add("VertexColorG"),
                                            &sLists.Add("VertexColorB")};
                for (const SMeshAssetVertex& sVertex : sLod.m_vVertices)
                {
                    // Positions and normals are written in the mesh's own space, without the
                    // export matrix. The place, turn and size of each leaf come from its entry in
                    // "LeafReferences".
                    AppendVector(*apPosition[0], *apPosition[1], *apPosition[2], sVertex.m_vecPosition);
                    AppendVector(*apNormal[0], *apNormal[1], *apNormal[2], sVertex.m_vecNormal);
                    if (bTangents)
                    {
                        AppendVector(*apBinormal[0], *apBinormal[1], *apBinormal[2], sVertex.m_vecBinormal);
                        AppendVector(*apTangent[0], *apTangent[1], *apTangent[2], sVertex.m_vecTangent);
                    }
                    const OrlVec2 vecUv = MeshTexCoord(pGroup, sChunk, sVertex.m_vecTexCoords);
                    cU.Add(vecUv.x);
                    cV.Add(vecUv.y);
                    AppendVector(*apColor[0], *apColor[1], *apColor[2], sVertex.m_vecColor);
                }
                m_cWriter.StartTag("Vertices");
                m_cWriter.WriteAttribute("Count", static_cast<int>(sLod.m_vVertices.size()));
                sLists.Write(m_cWriter);
                m_cWriter.EndTag();
                CRawListText cTriangles;
                for (const int nIndex : sLod.m_vTriangles)
                {
                    cTriangles.Add(static_cast<std::int64_t>(nIndex));
                }
                m_cWriter.WritePlainValueInTag("TriangleIndices", cTriangles.Text());
                CRawListText cQuads;
                for (const int nIndex : sLod.m_vQuads)
                {
                    cQuads.Add(static_cast<std::int64_t>(nIndex));
                }
                m_cWriter.WritePlainValueInTag("QuadIndices", cQuads.Text());
            }
            m_cWriter.EndTag();
        }
        m_cWriter.EndTag();
    }
    m_cWriter.EndTag();
}

void CRawExporterInner::ExportBones(const CTreeGeometry& cGeometry)
{
    m_cWriter.StartTag("Bones");
    m_cWriter.WriteAttribute("Count", static_cast<int>(cGeometry.m_mapBones.size()));
    for (const auto& [uiId, sBone] : cGeometry.m_mapBones)
    {
        m_cWriter.StartTag("Bone");
        // Subtracting 1 turns the stored numbers into the file's count from 0. A stored parent of
        // 0 becomes -1, the same value that marks a vertex without a bone.
        m_cWriter.WriteAttribute("ID", static_cast<int>(sBone.m_uiId) - 1);
        m_cWriter.WriteAttribute("ParentID", static_cast<int>(sBone.m_uiParentId) - 1);
        m_cWriter.WriteAttribute("Radius", sBone.m_fRadius);
        WriteAxisAttributes(m_cWriter, "Start", sBone.m_vecStart);
        WriteAxisAttributes(m_cWriter, "End", sBone.m_vecEnd);
        m_cWriter.WriteAttribute("Mass", sBone.m_fMass);
        // A bone may have no node, and a node may have no generator; the attribute is then written
        // with NoName, so every Bone has the same set of attributes.
        const CGenerator* pGenerator = sBone.m_pNode != nullptr ? sBone.m_pNode->GetGenerator() : nullptr;
        m_cWriter.WriteAttribute("Generator", pGenerator != nullptr ? pGenerator->GetName() : NoName());
        m_cWriter.EndTag();
    }
    m_cWriter.EndTag();
}

// --- The plain exporter --------------------------------------------------------------------------------

CTreeGeometryRawExporter::CTreeGeometryRawExporter()
    : CRosterExporter(*FindExporterIdentity("CTreeGeometryRawExporter"))
{
}

bool CTreeGeometryRawExporter::ExportFile()
{
    CTreeGeometry& cGeometry = *m_pGeometry;
    // The inner exporter outlives a single export, so the counter is reset, or progress would
    // continue from the previous run.
    m_cInner.m_bReportProgress = true;
    m_cInner.m_nObjectsWritten = 0;
    CExportTransaction cFiles;
    OrlSaveFile* pFile = cFiles.Open(m_strOutputPath, true);
    if (pFile == nullptr)
    {
        return false;
    }
    // The materials, meshes, objects and bones all go through this one writer, so the order of the
    // calls below is the order in the file.
    OrlFastXMLWriter& cWriter = m_cInner.m_cWriter;
    cWriter.Open(*pFile, c_pszGenerated, false);
    cWriter.StartTag("DravolithRaw");
    cWriter.WriteAttribute("VersionMajor", 9);
    cWriter.WriteAttribute("VersionMinor", 5);
    CTreeModel* pModel = cGeometry.GetModel();
    cWriter.WriteAttribute("UserData", pModel != nullptr ? pModel->GetUserData() : NoName());
    // The document of the tree window that shows the exported model: its file name without the folder.
    std::string strSource;
    if (CRawExporterInner::SourceName(pModel, strSource))
    {
        cWriter.WriteAttribute("Source", strSource);
    }
    if (!ExportMaterials(cGeometry, CutFileExtension(m_strOutputPath) + ".dvmat", m_strOutputPath, &cWriter,
                         false, &cFiles) ||
        IsCancelled())
    {
        // The writer is closed before returning because it still refers to pFile, which belongs to
        // the transaction that ends with this method.
        cWriter.Close();
        return false;
    }
    // The same option guards the leaf references in ExportBatchRecursive, so whenever they are
    // written the ID maps have been filled here first.
    if (cGeometry.m_sOptions.IncludeLeafReferences)
    {
        m_cInner.ExportLeafRefMeshes(cGeometry, true);
    }
    if (IsCancelled())
    {
        cWriter.Close();
        return false;
    }
    ReportProgress(c_pszExportingGeometry, 0.0f);
    cWriter.StartTag("Objects");
    cWriter.WriteAttribute("Count", cGeometry.m_nBatchCounter);
    CRawExporterInner::WriteBounds(cWriter, cGeometry.m_mtxAxisConversion,
                                   cGeometry.m_sRootBatch.m_boxExtents);
    const bool bBones = cGeometry.m_sOptions.IncludeBones;
    // The root has no parent, and the false turns off the lists of the game layout: Lod positions,
    // binormals, tangents, lightmap coordinates and wind.
    const bool bWalked =
        m_cInner.ExportBatchRecursive(cGeometry.m_sRootBatch, nullptr, cGeometry, false, bBones);
    cWriter.EndTag();
    // Bones are written after "Objects" has been closed, and only when the walk was complete.
    // Their IDs match the "BoneID" lists, which depend on the same option.
    if (bWalked && bBones)
    {
        m_cInner.ExportBones(cGeometry);
    }
    // The writer hands its last bytes to the export's file; a cancelled export puts nothing in place,
    // and a file that could not be written is reported by the commit.
    cWriter.Close();
    // The commit is tried only after a complete walk, and its result decides whether the export
    // succeeded.
    return bWalked && cFiles.Commit();
}
