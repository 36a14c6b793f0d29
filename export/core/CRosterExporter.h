#pragma once
// The identities of the built-in export formats and the exporter base that takes its identity from them.
// Every format is known by its class name; its identity fixes the display name (whose leading blanks
// order the file-type lists), the extension, the registry, the wind algorithm it wants, whether game
// exports group by wind geometry type, and the export options the dialog shows for it. An identity is
// only a description: a format is offered once its exporter is registered, which happens only where its
// writer exists (RegisterExporters).

#include "export/core/CTreeGeometryExporter.h"

#include <set>
#include <string>
#include <utility>
#include <vector>

struct SExporterIdentity
{
    const char* m_pszClass;
    const char* m_pszName;
    const char* m_pszExtension;
    bool m_bGame;
    int m_nWindAlgorithm;
    bool m_bGroupByWindGeometryType;
    // Inclusive ranges of SExportOptions::EExportProperties values.
    std::vector<std::pair<int, int>> m_vOptionRanges;
};

// Every built-in format's identity, in a fixed order.
const std::vector<SExporterIdentity>& GetExporterRoster();
// The identity of the class; null for an unknown class.
const SExporterIdentity* FindExporterIdentity(const std::string& strClass);

// An exporter whose identity comes from the roster; derived classes write the format.
class CRosterExporter : public CTreeGeometryExporter
{
public:
    explicit CRosterExporter(const SExporterIdentity& sIdentity) : m_sIdentity(sIdentity) {}

    bool IsGameExporter() const override { return m_sIdentity.m_bGame; }
    std::string GetExtension() const override { return m_sIdentity.m_pszExtension; }
    std::string GetName() const override { return m_sIdentity.m_pszName; }
    int GetWantedWindAlgorithm() const override { return m_sIdentity.m_nWindAlgorithm; }
    bool GameExportGroupByWindGeometryType() const override { return m_sIdentity.m_bGroupByWindGeometryType; }
    void SetupCombinedDialog(std::set<SExportOptions::EExportProperties>& setShown) override;

private:
    const SExporterIdentity& m_sIdentity;
};
