/*
 * Turns dragged bytes into an asset record by trying the formats in table order. The first format
 * present decides the result: when its record fails a check, the later ones are not tried.
 */
#include "ui/widgets/AssetDragData.h"

#include <QByteArray>
#include <QMimeData>
#include <QString>

#include <cstring>

const SAssetDragFormat c_asAssetDragFormats[4] = {
    {"DV_Material", 1}, {"DV_Mesh", 2}, {"DV_Roughness", 3}, {"DV_Mask", 4}};

bool ReadAssetDragDrop(const QMimeData& cData, CTreeModel::SAssetDragDrop& sDrop)
{
    static_assert(sizeof(CTreeModel::SAssetDragDrop) == 12, "an asset record is 12 bytes");
    for (const SAssetDragFormat& sFormat : c_asAssetDragFormats)
    {
        const QString strFormat = QString::fromLatin1(sFormat.m_pszFormat);
        if (!cData.hasFormat(strFormat))
            continue;
        const QByteArray aBytes = cData.data(strFormat);
        if (static_cast<std::size_t>(aBytes.size()) != sizeof(CTreeModel::SAssetDragDrop))
            return false;
        // Read into a local first, so a mismatch, such as kind 2 under "DV_Material", leaves the
        // caller's record as it was.
        CTreeModel::SAssetDragDrop sRead;
        std::memcpy(&sRead, aBytes.constData(), sizeof(sRead));
        if (sRead.m_eAssetType != sFormat.m_nKind)
            return false;
        sDrop = sRead;
        return true;
    }
    return false;
}
