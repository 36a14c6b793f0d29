#include "model/document/CMessageReporter.h"

#include "model/node/CNode.h"

#include <omp.h>

#include <algorithm>
#include <cstddef>

int CMessageReporter::m_eWindowStyle = 0;
bool CMessageReporter::m_bFullMessage = true;

namespace
{

size_t WantedThreadListCount()
{
    return 2 * static_cast<size_t>(std::max(1, omp_get_max_threads()));
}

// A number without an entry ranks as the message-system error that stands in for it.
int Priority(EMessage eId)
{
    const SMessageData* pData = GetMessageCatalogueEntry(eId);
    return (pData != nullptr ? pData : GetMessageCatalogueEntry(MESSAGE_SYSTEM_ERROR))->m_nPriority;
}

} // namespace

bool CMessageReporter::SNewMessage::operator<(const SNewMessage& sOther) const
{
    const int nPriority = Priority(m_eMessage);
    const int nOtherPriority = Priority(sOther.m_eMessage);
    if (nPriority != nOtherPriority)
    {
        return nPriority < nOtherPriority;
    }
    return m_eMessage < sOther.m_eMessage;
}

CMessageReporter::CMessageReporter() : m_vThreadReports(WantedThreadListCount()) {}

void CMessageReporter::ReportNew(EMessage eId, SMessageReporterObject* pObject)
{
    const size_t nThread = static_cast<size_t>(omp_get_thread_num());
    if (nThread < m_vThreadReports.size())
    {
        m_vThreadReports[nThread].m_vReports.push_back(SNewReport{eId, pObject});
        return;
    }
#pragma omp critical(MessageReporterOverflow)
    m_vOverflowReports.push_back(SNewReport{eId, pObject});
}

void CMessageReporter::Apply(const SNewReport& sReport)
{
    if (sReport.m_eMessage == MESSAGE_WITHDRAW)
    {
        for (SNewMessage& sMessage : m_vNewMessages)
        {
            sMessage.m_setObjects.erase(sReport.m_pObject);
        }
        return;
    }
    const EMessage eId =
        GetMessageCatalogueEntry(sReport.m_eMessage) != nullptr ? sReport.m_eMessage : MESSAGE_SYSTEM_ERROR;
    for (SNewMessage& sMessage : m_vNewMessages)
    {
        if (sMessage.m_eMessage == eId)
        {
            sMessage.m_setObjects.insert(sReport.m_pObject);
            return;
        }
    }
    m_vNewMessages.push_back(SNewMessage{eId, {sReport.m_pObject}});
}

void CMessageReporter::ConsolidateMessages()
{
    for (SThreadReports& sThread : m_vThreadReports)
    {
        for (const SNewReport& sReport : sThread.m_vReports)
        {
            Apply(sReport);
        }
        sThread.m_vReports.clear();
    }
    for (const SNewReport& sReport : m_vOverflowReports)
    {
        Apply(sReport);
    }
    m_vOverflowReports.clear();
    m_vNewMessages.erase(std::remove_if(m_vNewMessages.begin(), m_vNewMessages.end(),
                                        [](const SNewMessage& sMessage)
                                        { return sMessage.m_setObjects.empty(); }),
                         m_vNewMessages.end());
    std::sort(m_vNewMessages.begin(), m_vNewMessages.end());
    FitThreadLists();
}

void CMessageReporter::Clear()
{
    for (SThreadReports& sThread : m_vThreadReports)
    {
        sThread.m_vReports.clear();
    }
    m_vOverflowReports.clear();
    m_vNewMessages.clear();
    FitThreadLists();
}

void CMessageReporter::FitThreadLists()
{
    const size_t nWanted = WantedThreadListCount();
    if (m_vThreadReports.size() < nWanted)
    {
        m_vThreadReports.resize(nWanted);
    }
}

EMessage CMessageReporter::GetFirstNewMessage(int& nCount) const
{
    if (m_vNewMessages.empty())
    {
        return MESSAGE_NONE;
    }
    nCount = static_cast<int>(m_vNewMessages.front().m_setObjects.size());
    return m_vNewMessages.front().m_eMessage;
}

EMessage CMessageReporter::GetFirstNewMessageForNode(CNode* pNode, int& nCount) const
{
    SMessageReporterObject* pObject = pNode;
    for (const SNewMessage& sMessage : m_vNewMessages)
    {
        if (sMessage.m_setObjects.count(pObject) != 0)
        {
            nCount = static_cast<int>(sMessage.m_setObjects.size());
            return sMessage.m_eMessage;
        }
    }
    nCount = 0;
    return MESSAGE_NONE;
}

std::vector<CMessageReporter::SNewReport> CMessageReporter::GetNewReports() const
{
    std::vector<SNewReport> vReports;
    for (const SThreadReports& sThread : m_vThreadReports)
    {
        vReports.insert(vReports.end(), sThread.m_vReports.begin(), sThread.m_vReports.end());
    }
    vReports.insert(vReports.end(), m_vOverflowReports.begin(), m_vOverflowReports.end());
    return vReports;
}

const SMessageData* CMessageReporter::GetMessageData(EMessage eId)
{
    return GetMessageCatalogueEntry(eId);
}
