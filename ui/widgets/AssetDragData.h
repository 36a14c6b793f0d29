#pragma once
// The one reader of assets dragged from the asset panes. A pane puts a CTreeModel::SAssetDragDrop record
// (12 bytes, native byte order) under the format of its kind: "DV_Material" (kind 1), "DV_Mesh" (2),
// "DV_Roughness" (3, displacement) or "DV_Mask" (4). Every drop target reads the drag through this one
// function, so that data of any other application (a text, a file list, a record of another size or
// one whose kind does not match its format) is never taken for an asset.
//
// Threading: GUI thread only.

#include "model/tree/CTreeModel.h"

class QMimeData;

// The asset formats with their kinds, in the order they are tried.
struct SAssetDragFormat
{
    const char* m_pszFormat;
    int m_nKind;
};
extern const SAssetDragFormat c_asAssetDragFormats[4];

// True, with the record, when the data holds exactly one asset record under one of the four formats
// whose kind matches the format; false (the record untouched) for anything else.
bool ReadAssetDragDrop(const QMimeData& cData, CTreeModel::SAssetDragDrop& sDrop);
