#pragma once
// The render modes as every list of them shows them: the ".fx" files of a render-mode folder and its
// sub-folders, walked in the installation's one listing order (framework/OrlFolderListing), with the
// labels the interface gives them. The tree window's render-mode menu builds its entries and sub-menus
// from ListRenderModeEntries and the labels; the image dialog's combo boxes list ListRenderModes, which
// walks the same entries in the menu's order (a folder's modes, then its sub-folders) and names each
// mode by its folders' labels and its own, joined by " / " ("_Material/____Opacity.fx" is shown as
// "Material / Opacity").
//
// A name that the loader could not open again under it never becomes an entry: one that does not survive
// the trip through UTF-8 text, or that ModelShaders::IsSafeRenderModeName refuses as reaching outside the
// folder, is left out, and so is a folder of such a name.
//
// Threading: any thread; no OpenGL.

#include <QString>

#include <string>
#include <vector>

// A listed entry that a mode name can be made of: its name as the listing gives it, the same as text,
// and whether it is a folder.
struct SRenderModeEntry
{
    std::string m_strName;
    QString m_strText;
    bool m_bFolder = false;
};

// A mode of a walk: its path relative to the walked root ("_Material/____Opacity.fx") and its display name.
struct SRenderModeItem
{
    std::string m_strPath;
    QString m_strDisplay;
};

namespace RenderModeListing
{
// Whether the file name is a mode's: its extension is "fx" in any letter case.
bool IsRenderModeFile(const QString& strFileName);
// The label of a mode's file name (leading underscores dropped, the others blanks, no extension) and of a
// folder's name (leading underscores dropped); a name of underscores alone keeps them.
QString ModeLabel(const QString& strFileName);
QString FolderLabel(const QString& strFolderName);
// The root without its trailing "/" (not cleaned: "bin/.." is left to the file system, as the loader
// leaves it).
QString Root(const QString& strFolder);
// The modes and folders of strFolder whose names can name a mode, in listing order; strPrefix is the
// folder's path relative to the root with a trailing "/" (empty at the top level).
std::vector<SRenderModeEntry> ListEntries(const QString& strFolder, const std::string& strPrefix);
// Every mode under the root, in the menu's order (above); empty for a missing or empty root.
std::vector<SRenderModeItem> ListModes(const QString& strRoot);
} // namespace RenderModeListing
