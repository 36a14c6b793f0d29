/*
 * Decides from a kind's record row how a record may be read, and reports a read of another type
 * once per record. It also finds a record's profile curve through the generator's host and lists
 * the records whose per-node property changed. None of this depends on the kind's type, so the
 * record layer's templates share it.
 */
#include "generators/kind/TRecordKind.h"

#include "model/node/CNodeHost.h"

#include "framework/OrlConsole.h"
#include "framework/OrlProperty.h"

namespace dvkind
{
namespace
{
const char* ReadName(ERecordRead eRead)
{
    switch (eRead)
    {
        case READ_BOOLEAN:
            return "a Boolean";
        case READ_INT:
            return "a whole number";
        case READ_REAL:
            return "a real number";
        case READ_STYLED:
            return "a number whose wholeness its style chooses";
    }
    return "a value";
}
} // namespace

ERecordRead ReadOf(const SKindRecordRow& sRow)
{
    // The style flag is tested before the declared type, so a STYLED row declared INT answers
    // READ_STYLED, not READ_INT.
    if ((sRow.m_uiFlags & STYLED) != 0)
    {
        return READ_STYLED;
    }
    switch (sRow.m_eType)
    {
        case BOOLEAN:
            return READ_BOOLEAN;
        case INT:
            return READ_INT;
        case REAL:
            return READ_REAL;
    }
    return READ_REAL;
}

bool CheckRead(ERecordRead eDeclared, ERecordRead eAsked, const char* szKind, int nRecord,
               const SKindRecordRow& sRow, std::atomic<bool>& bReported)
{
    if (eDeclared == eAsked)
    {
        return true;
    }
    // exchange hands false to one caller only, so threads that misread the same record together
    // still make a single report; later misreads just answer false.
    if (!bReported.exchange(true))
    {
        const std::string strWhat = std::string("record ") + std::to_string(nRecord) + " \"" + sRow.m_szName +
                                    "\" holds " + ReadName(eDeclared) + " but is read as " + ReadName(eAsked);
        OrlSoftCheck(false, __FILE__, __LINE__, (std::string(szKind) + " " + strWhat).c_str());
    }
    return false;
}

OrlBezierSpline* GeneratorProfileCurve(CGenerator* pGenerator, int nRecord)
{
    return GeneratorProfileCurve(CNode::HostOf(pGenerator), nRecord);
}

OrlBezierSpline* GeneratorProfileCurve(CNodeHost* pHost, int nRecord)
{
    return pHost != nullptr ? pHost->GetProfileCurveForDerivedProperty(static_cast<unsigned int>(nRecord))
                            : nullptr;
}

std::vector<int> ChangedRecords(const CNode& cNode, std::size_t uiCount)
{
    // The indices are gathered before the caller reacts to any, so a reaction that alters a change
    // mark does not disturb the walk in progress.
    std::vector<int> vChanged;
    for (std::size_t i = 0; i < uiCount; ++i)
    {
        OrlProperty* pProperty = cNode.GetNodeEditProperty(static_cast<int>(i));
        if (pProperty != nullptr && pProperty->HasChanged())
        {
            vChanged.push_back(static_cast<int>(i));
        }
    }
    return vChanged;
}
} // namespace dvkind
