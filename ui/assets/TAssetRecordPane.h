#pragma once
// TAssetRecordPane: the record hooks of CAssetImagePane for one kind of record of the asset library
// (masks, roughness records), with the kind's copy buffer. The buffer starts as a new record with id -1
// and keeps its content when the pane is bound to another model; it never holds an image.
//
// Threading: GUI thread only.

#include "ui/assets/AssetPaneTools.h"
#include "ui/assets/CAssetImagePane.h"

#include "assets/CAssets.h"

template <class TRecord>
class TAssetRecordPane : public CAssetImagePane
{
public:
    // How the pane reaches the kind's records in the library.
    struct SRecords
    {
        std::vector<TRecord>& (CAssets::*m_fnList)();
        unsigned int (CAssets::*m_fnMake)(std::string, int);
        bool (CAssets::*m_fnLoad)(TRecord*);
        int (CAssets::*m_fnPosition)(int) const;
        int (*m_fnApply)(CAssets&, std::vector<SAssetInfo>&);
    };

    const TRecord& GetCopy() const { return m_sCopy; }

protected:
    TAssetRecordPane(const QString& strObjectName, const QString& strTitle, const SKind& sKind,
                     const SRecords& sRecords, QWidget* pParent)
        : CAssetImagePane(strObjectName, strTitle, sKind, pParent), m_sRecords(sRecords)
    {
    }

    std::vector<TRecord>& List() const { return (Assets()->*m_sRecords.m_fnList)(); }
    TRecord& At(int nIndex) const { return List()[static_cast<size_t>(nIndex)]; }
    // The shown record when the index still names one of the bound library's records, else null.
    TRecord* Current() const { return HasCurrent() ? &At(m_nCurrent) : nullptr; }

    int RecordCount() const override { return Assets() != nullptr ? static_cast<int>(List().size()) : 0; }
    std::vector<std::string> RecordNames() const override
    {
        std::vector<std::string> vNames;
        if (Assets() != nullptr)
        {
            for (const TRecord& sRecord : List())
                vNames.push_back(sRecord.m_strName);
        }
        return vNames;
    }
    int RecordId(int nIndex) const override { return At(nIndex).m_nId; }
    std::string& RecordFilename(int nIndex) override { return At(nIndex).m_strFilename; }
    int MakeRecord(const std::string& strName) override
    {
        return static_cast<int>((Assets()->*m_sRecords.m_fnMake)(strName, -1));
    }
    void TakeFile(int nIndex, const std::string& strPath) override { At(nIndex).m_strFilename = strPath; }
    void LoadRecord(int nIndex) override { (Assets()->*m_sRecords.m_fnLoad)(&At(nIndex)); }
    void CopyToBuffer(int nIndex) override { m_sCopy = dvassets::WithoutImage(At(nIndex)); }
    std::string BufferName() const override { return m_sCopy.m_strName; }
    void TakeSettingsOf(int nIndex, int nSource) override
    {
        const TRecord sSource = nSource < 0 ? m_sCopy : At(nSource);
        dvassets::TakeSettings(At(nIndex), sSource);
    }
    int ApplyList(std::vector<SAssetInfo>& vEntries) override
    {
        return m_sRecords.m_fnApply(*Assets(), vEntries);
    }
    int PositionOf(int nId) const override { return (Assets()->*m_sRecords.m_fnPosition)(nId); }

    TRecord m_sCopy;

private:
    SRecords m_sRecords;
};
