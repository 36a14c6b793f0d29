/*
 * Serves the asset panes: it takes paths apart, tests dropped files, sets up menus and controls,
 * and sends an asset record out as a drag. Its largest part applies an edited list of entries to
 * the library's records. ApplyMaskList and ApplyRoughnessList each fill an SKind with member
 * pointers, so that one template, ApplyList, works for both kinds. That template writes new ids
 * into the caller's entries, and its own later steps rely on them.
 */
#include "ui/assets/AssetPaneTools.h"

#include "model/tree/CTreeModel.h"

#include "assets/CAssets.h"
#include "framework/OrlString.h"
#include "framework/OrlSysApp.h"

#include <QAction>
#include <QCoreApplication>
#include <QDrag>
#include <QMimeData>
#include <QPixmap>
#include <QToolButton>
#include <QUrl>
#include <QWidget>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <set>

namespace dvassets
{
namespace
{
std::string FileNameOf(const std::string& strPath)
{
    return OrlNoPath(strPath, "/\\");
}

// How the list application reaches one kind's records.
template <class TRecord>
struct SKind
{
    // Making a record returns its index and deleting takes an index, while m_fnPosition turns an
    // id into an index; the two kinds of number must not be mixed.
    std::vector<TRecord>& (CAssets::*m_fnRecords)();
    unsigned int (CAssets::*m_fnMake)(std::string, int);
    void (CAssets::*m_fnDelete)(unsigned int);
    bool (CAssets::*m_fnLoad)(TRecord*);
    int (CAssets::*m_fnPosition)(int) const;
    // The name of a new record whose entry has none.
    const char* m_pszDefaultName;
};

// Works in three passes: make, delete, reorder. With records 1, 2, 3 and the entries 3, new
// duplicate of 2, 1, the first pass makes, say, record 4 from 2, the second deletes 2, and the
// third leaves 3, 4, 1. The result is then 4.
template <class TRecord>
int ApplyList(CAssets& cAssets, std::vector<SAssetInfo>& vEntries, const SKind<TRecord>& sKind)
{
    std::vector<TRecord>& vRecords = (cAssets.*sKind.m_fnRecords)();
    cAssets.ComputeMapping();
    int nFirstNew = -1;
    // New records first, so that a duplicate finds its source even when the dialog removed it.
    for (SAssetInfo& sEntry : vEntries)
    {
        if (sEntry.m_nId != -1)
            continue;
        const int nSource =
            sEntry.m_nDuplicateOf != -1 ? (cAssets.*sKind.m_fnPosition)(sEntry.m_nDuplicateOf) : -1;
        const bool bCopy = nSource >= 0 && nSource < static_cast<int>(vRecords.size());
        // A copy, not a reference: making the new record can grow the vector and move its
        // elements, which would leave a reference dangling.
        const TRecord sSource = bCopy ? vRecords[static_cast<size_t>(nSource)] : TRecord();
        const unsigned int uiIndex = (cAssets.*sKind.m_fnMake)(
            sEntry.m_strName.empty() ? std::string(sKind.m_pszDefaultName) : sEntry.m_strName, -1);
        TRecord& sNew = vRecords[uiIndex];
        // Without the id written back, the next pass would find no entry for the new record and
        // delete it.
        sEntry.m_nId = sNew.m_nId;
        if (nFirstNew == -1)
            nFirstNew = sNew.m_nId;
        if (bCopy)
        {
            // TakeSettings drops the image along with the copied settings, so the new record has
            // to load its own afterwards.
            TakeSettings(sNew, sSource);
            (cAssets.*sKind.m_fnLoad)(&sNew);
        }
        // The next entry's source is looked up by position, so the mapping must include the record
        // just made.
        cAssets.ComputeMapping();
    }

    std::set<int> setKept;
    for (const SAssetInfo& sEntry : vEntries)
        setKept.insert(sEntry.m_nId);
    for (unsigned int i = 0; i < vRecords.size();)
    {
        // After a deletion the next record moves into index i, so i advances only when a record is
        // kept.
        if (setKept.count(vRecords[i].m_nId) == 0)
            (cAssets.*sKind.m_fnDelete)(i);
        else
            ++i;
    }

    // The entries' order and names; a record is placed once, by the first entry of its id.
    std::vector<TRecord> vOrdered;
    vOrdered.reserve(vRecords.size());
    std::vector<bool> vPlaced(vRecords.size(), false);
    for (const SAssetInfo& sEntry : vEntries)
    {
        for (size_t i = 0; i < vRecords.size(); ++i)
        {
            if (vPlaced[i] || vRecords[i].m_nId != sEntry.m_nId)
                continue;
            vPlaced[i] = true;
            vOrdered.push_back(vRecords[i]);
            if (!sEntry.m_strName.empty())
                vOrdered.back().m_strName = sEntry.m_strName;
            break;
        }
    }
    // Two records sharing an id both survive the deletion, but a single entry places only the
    // first; the other is appended here instead of being lost.
    for (size_t i = 0; i < vRecords.size(); ++i)
    {
        if (!vPlaced[i])
            vOrdered.push_back(vRecords[i]);
    }
    vRecords.swap(vOrdered);
    // The new order changed the positions, so the mapping has to be built again before anyone
    // looks up an id.
    cAssets.ComputeMapping();
    cAssets.SetChanged();
    return nFirstNew;
}
} // namespace

std::string AssetNameOf(const std::string& strPath)
{
    const std::string strFile = FileNameOf(strPath);
    const size_t uiDot = strFile.rfind('.');
    // Only the last '.' cuts: "a.b.png" gives "a.b", and ".png" gives an empty name.
    return uiDot == std::string::npos ? strFile : strFile.substr(0, uiDot);
}

std::string ExtensionOf(const std::string& strPath)
{
    const std::string strFile = FileNameOf(strPath);
    const size_t uiDot = strFile.rfind('.');
    std::string strExtension = uiDot == std::string::npos ? std::string() : strFile.substr(uiDot + 1);
    // The unsigned char matters: tolower is undefined for negative values, which the bytes of
    // non-ASCII UTF-8 names can be as plain char.
    std::transform(strExtension.begin(), strExtension.end(), strExtension.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return strExtension;
}

std::string FolderOf(const std::string& strPath)
{
    const size_t uiSeparator = strPath.find_last_of("/\\");
    return uiSeparator == std::string::npos ? std::string() : strPath.substr(0, uiSeparator + 1);
}

bool AcceptsImageFiles(const QMimeData* pData)
{
    if (pData == nullptr || !pData->hasUrls() || pData->urls().isEmpty())
        return false;
    const std::string& strFilters = CAssets::GetImageFilters();
    for (const QUrl& cUrl : pData->urls())
    {
        const std::string strPattern = "*." + ExtensionOf(cUrl.toLocalFile().toStdString());
        if (strFilters.find(strPattern) == std::string::npos)
            return false;
    }
    return true;
}

std::vector<std::string> DroppedPaths(const QMimeData* pData)
{
    std::vector<std::string> vPaths;
    if (pData == nullptr || !pData->hasUrls())
        return vPaths;
    for (const QUrl& cUrl : pData->urls())
    {
        // toLocalFile is empty for a URL that is not a local file, such as a web address.
        std::string strPath = cUrl.toLocalFile().toStdString();
        if (!strPath.empty())
            vPaths.push_back(std::move(strPath));
    }
    return vPaths;
}

std::string AssetBarPath(const char* pszFile)
{
    OrlSysApp* pApp = OrlSysApp::m_pOrlSysApp;
    return (pApp != nullptr ? pApp->GetExePath() : std::string()) + "/../app_data/Asset Bars/" + pszFile;
}

std::array<QAction*, 4> MakeCopyPasteMenu(QToolButton* pwButton, QObject* pOwner)
{
    const char* const apszTexts[4] = {"Copy", "Paste", "Paste new", "Duplicate"};
    std::array<QAction*, 4> apActions{};
    for (int i = 0; i < 4; ++i)
    {
        QAction* pAction = new QAction(QObject::tr(apszTexts[i]), pOwner);
        // The data equals the entry's place in the array, the same order by which
        // EnableCopyPasteMenu picks the entries.
        pAction->setData(i);
        pwButton->addAction(pAction);
        apActions[static_cast<size_t>(i)] = pAction;
    }
    pwButton->setPopupMode(QToolButton::InstantPopup);
    return apActions;
}

void EnableCopyPasteMenu(const std::array<QAction*, 4>& apActions, bool bRecords, bool bCopy)
{
    apActions[0]->setEnabled(bRecords);
    apActions[1]->setEnabled(bRecords && bCopy);
    apActions[2]->setEnabled(bCopy);
    apActions[3]->setEnabled(bRecords);
}

void EnableRecordControls(QWidget* pContents, bool bRecords, std::initializer_list<QWidget*> lAlways)
{
    for (QWidget* pWidget : pContents->findChildren<QWidget*>())
        pWidget->setEnabled(bRecords);
    // A widget stays disabled while its parent is, so a button inside a disabled container needs
    // that container in the list as well.
    for (QWidget* pWidget : lAlways)
        pWidget->setEnabled(true);
}

std::vector<char> AssetDragBytes(int nKind, int nIndex, int nId)
{
    CTreeModel::SAssetDragDrop sDrop;
    sDrop.m_eAssetType = nKind;
    sDrop.m_nIndex = nIndex;
    sDrop.m_nID = nId;
    std::vector<char> vBytes(sizeof(sDrop));
    // The struct is copied byte for byte, so a receiver has to read it with the same layout.
    std::memcpy(vBytes.data(), &sDrop, sizeof(sDrop));
    return vBytes;
}

QMimeData* NewAssetDragData(const char* pszFormat, const std::vector<char>& vBytes)
{
    auto* pData = new QMimeData;
    // QByteArray copies the bytes, so the drag data does not depend on vBytes afterwards.
    pData->setData(QString::fromLatin1(pszFormat),
                   QByteArray(vBytes.data(), static_cast<int>(vBytes.size())));
    return pData;
}

void StartAssetDrag(QWidget* pSource, const char* pszFormat, const std::vector<char>& vBytes)
{
    RunAssetDrag(pSource, NewAssetDragData(pszFormat, vBytes));
}

void RunAssetDrag(QWidget* pSource, QMimeData* pData)
{
    // Qt deletes the QDrag once the drag is over, and the mime data with it, so neither is deleted
    // here.
    auto* pDrag = new QDrag(pSource);
    pDrag->setMimeData(pData);
    OrlSysApp* pApp = OrlSysApp::m_pOrlSysApp;
    const std::string strCursor =
        (pApp != nullptr ? pApp->GetExePath() : std::string()) + "/../app_data/Cursors/dragdrop_true.png";
    const QPixmap cCursor(QString::fromStdString(strCursor));
    // If the image cannot be loaded, the drag goes on with the system's cursor.
    if (!cCursor.isNull())
        pDrag->setDragCursor(cCursor, Qt::CopyAction);
    pDrag->exec(Qt::CopyAction);
}

void LetEventsThrough(bool& bUpdating)
{
    const bool bWasUpdating = bUpdating;
    bUpdating = true;
    QCoreApplication::processEvents();
    // The earlier value is put back rather than false, so that a call made during an update does
    // not end that update's guard.
    bUpdating = bWasUpdating;
}

int ApplyMaskList(CAssets& cAssets, std::vector<SAssetInfo>& vEntries)
{
    const SKind<CAssets::SMask> sKind{&CAssets::Masks,    &CAssets::MakeNewMask,  &CAssets::DeleteMask,
                                      &CAssets::LoadMask, &CAssets::MaskPosition, "Mask"};
    return ApplyList(cAssets, vEntries, sKind);
}

int ApplyRoughnessList(CAssets& cAssets, std::vector<SAssetInfo>& vEntries)
{
    // A roughness record whose entry has no name is called "Displacement".
    const SKind<CAssets::SRoughness> sKind{&CAssets::RoughnessAssets,   &CAssets::MakeNewRoughness,
                                           &CAssets::DeleteRoughness,   &CAssets::LoadRoughness,
                                           &CAssets::RoughnessPosition, "Displacement"};
    return ApplyList(cAssets, vEntries, sKind);
}
} // namespace dvassets
