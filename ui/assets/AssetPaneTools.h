#pragma once
// What the asset panes share: the names of assets made from files, the test of files dragged onto a
// pane, the copy/paste menu, the drag of the shown asset and the application of the add/remove dialog's
// accepted list to a kind's records.
//
// Threading: GUI thread only.

#include <array>
#include <initializer_list>
#include <string>
#include <vector>

class CAssets;
class QAction;
class QMimeData;
class QObject;
class QToolButton;
class QWidget;
struct SAssetInfo;

namespace dvassets
{
// The name of an asset made from a file: the file's name without its folder, cut at its last '.'
// ("a.v2/height" gives "height", "rocks.png" gives "rocks").
std::string AssetNameOf(const std::string& strPath);
// The file name's extension in lower case, without the '.'; empty when the file name has none (a '.' in
// a folder name does not count).
std::string ExtensionOf(const std::string& strPath);
// The folder part of a path up to and including its last '/' or '\\'; empty without one.
std::string FolderOf(const std::string& strPath);

// True when the data carries files and each one's extension is among the library's image filters ("*."
// and the extension occur in the filter text).
bool AcceptsImageFiles(const QMimeData* pData);
// The local paths of the data's files (UTF-8), empty ones left out.
std::vector<std::string> DroppedPaths(const QMimeData* pData);

// An image of the "Asset Bars" data folder below the executable's folder.
std::string AssetBarPath(const char* pszFile);

// The four entries "Copy", "Paste", "Paste new" and "Duplicate" (data 0 to 3), owned by pOwner, added in
// that order to the button, which opens them as an instant popup.
std::array<QAction*, 4> MakeCopyPasteMenu(QToolButton* pwButton, QObject* pOwner);
// Enables the entries as the panes do: Copy and Duplicate with records, Paste with records and a copy,
// Paste new with a copy.
void EnableCopyPasteMenu(const std::array<QAction*, 4>& apActions, bool bRecords, bool bCopy);
// Enables every control below the pane's contents when there are records to show and disables them
// otherwise; the buttons that bring the first record (add/remove, add from file, copy and paste) are then
// enabled whatever there is, in the order given.
void EnableRecordControls(QWidget* pContents, bool bRecords, std::initializer_list<QWidget*> lAlways);

// Drags the asset record (AssetDragBytes) from the source widget under the format, copy only, with the
// program's drag cursor; returns when the drag has ended.
void StartAssetDrag(QWidget* pSource, const char* pszFormat, const std::vector<char>& vBytes);
// The same drag of data made by NewAssetDragData, which the drag takes over.
void RunAssetDrag(QWidget* pSource, QMimeData* pData);
// The 12 bytes of one asset record in native byte order.
std::vector<char> AssetDragBytes(int nKind, int nIndex, int nId);
// New drag data holding the record's bytes under the format; the caller owns it.
QMimeData* NewAssetDragData(const char* pszFormat, const std::vector<char>& vBytes);

// Copies a record's settings into another that keeps its own ID and name.
template <class TRecord>
void CopyKeepingIdentity(TRecord& sTarget, const TRecord& sSource)
{
    const int nId = sTarget.m_nId;
    const std::string strName = sTarget.m_strName;
    sTarget = sSource;
    sTarget.m_nId = nId;
    sTarget.m_strName = strName;
}

// The accepted list of the add/remove dialog applied to the masks (bMasks) or the roughness records:
// entries with id -1 become new records (a duplicate takes its source's settings and loads an image of its
// own), records no entry names are deleted, the rest take the entries' order and names. Entries whose id
// the library lacks, and a second entry of one id, are skipped; a record that no entry places (an id held
// twice in a document) keeps its place after the placed ones. New ids are written into the entries; the
// first new id is returned (-1 when none was made).
int ApplyMaskList(CAssets& cAssets, std::vector<SAssetInfo>& vEntries);
int ApplyRoughnessList(CAssets& cAssets, std::vector<SAssetInfo>& vEntries);

// The target takes every setting of the source but keeps its own name and id, and has no image until it
// is loaded again (masks and roughness records).
template <class TRecord>
void TakeSettings(TRecord& sTarget, const TRecord& sSource)
{
    const std::string strName = sTarget.m_strName;
    const int nId = sTarget.m_nId;
    sTarget = sSource;
    sTarget.m_strName = strName;
    sTarget.m_nId = nId;
    sTarget.m_pImage.reset();
    sTarget.m_nImageWidth = 0;
    sTarget.m_nImageHeight = 0;
}
// The record without its image, as the copy buffers keep it.
template <class TRecord>
TRecord WithoutImage(const TRecord& sRecord)
{
    TRecord sCopy = sRecord;
    sCopy.m_pImage.reset();
    sCopy.m_nImageWidth = 0;
    sCopy.m_nImageHeight = 0;
    return sCopy;
}
// Lets the toolkit handle its pending events once, with the pane's updating flag set so that the pane's
// own slots return at once meanwhile.
void LetEventsThrough(bool& bUpdating);
} // namespace dvassets
