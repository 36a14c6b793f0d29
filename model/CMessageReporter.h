#pragma once
// CMessageReporter: collects model messages (entries of the message catalogue, each with the object
// that reports it) from any number of worker threads without a lock: every OpenMP thread appends to
// its own list. Each generator owns one, and its generated nodes report into it. Consolidation into
// the list of distinct messages happens after the parallel work, on one thread.
//
// Threading: ReportNew may run on any OpenMP thread at once; every other operation belongs to the
// thread that owns the reporter and must not run while threads report.

#include <vector>

// Model-message numbers of the message catalogue; -1 withdraws an object's messages.
enum EMessage : int;
class CDravolithBaseObject;
// The identity of a reporting object: every model object is one through its model-object part.
using SMessageReporterObject = CDravolithBaseObject;

class CMessageReporter
{
public:
    // One raw report.
    struct SNewReport
    {
        EMessage m_eMessage;
        SMessageReporterObject* m_pObject;
    };

    CMessageReporter();

    // Appends (id, object) to the list of the calling OpenMP thread.
    void ReportNew(EMessage eId, SMessageReporterObject* pObject);
    // Every raw report, thread list after thread list, each in the order of reporting.
    std::vector<SNewReport> GetNewReports() const;
    // Forgets every report.
    void Clear();

private:
    std::vector<std::vector<SNewReport>> m_vThreadReports;
    std::vector<SNewReport> m_vOverflowReports;
};
