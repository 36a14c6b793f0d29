#pragma once
// TRecordKind<Kind, N>: the record layer between TNodeKind and a generator kind with behaviour. It holds
// the node's offset properties, one per record of the kind (wired to the node base), reads their values
// by record type, and walks the records whose per-node property changed for the kind's Calculate.
//
// A kind derives as
//
//     class CSpineNode : public TRecordKind<CSpineNode, 196>
//
// and supplies, besides what TNodeKind asks for, its rows in record order:
//     static const dvkind::SKindRecordRow* RecordRows();
//
// The readers refuse a read of the wrong type: a record declared real read as an integer (its float bits
// taken for a count), an integer read as a real, a Boolean read as a number. Such a read is a fault of the
// program; it is reported once per record (an internal error naming the kind and the record) and answers
// the value converted from the record's declared type. A record whose wholeness a style of the kind
// chooses (row flag STYLED) is read only through RecordNumber, told by the caller whether the style makes
// it whole; every other reader reports it.
//
// Threading: the readers are const, read only the node's own copied values (offset properties and edit
// list; the profile reader also the generator's curve of the record, whose shape the user-interface thread
// alone changes) and may run on any thread. ReactToChangedRecords belongs to the user-interface thread.

#include "generators/kind/SKindRecordRow.h"

#include "model/node/COffsetProperty.h"
#include "model/node/TNodeKind.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cstddef>
#include <vector>

class CGenerator;
class OrlBezierSpline;

namespace dvkind
{
// How a record is read.
enum ERecordRead : std::uint8_t
{
    READ_BOOLEAN,
    READ_INT,
    READ_REAL,
    // Whole or real as a style says: RecordNumber only.
    READ_STYLED
};

ERecordRead ReadOf(const SKindRecordRow& sRow);

// True when a record declared eDeclared may be read as eAsked. Otherwise reports the read as an internal
// error of szKind naming the record (once, with bReported as the record's mark) and answers false.
bool CheckRead(ERecordRead eDeclared, ERecordRead eAsked, const char* szKind, int nRecord,
               const SKindRecordRow& sRow, std::atomic<bool>& bReported);

// The generator's profile curve of record nRecord; null without a generator (or host).
OrlBezierSpline* GeneratorProfileCurve(CGenerator* pGenerator, int nRecord);
OrlBezierSpline* GeneratorProfileCurve(CNodeHost* pHost, int nRecord);

// The records among the node's first uiCount whose per-node property changed, in record order.
std::vector<int> ChangedRecords(const CNode& cNode, std::size_t uiCount);

// What the changed records ask for after all of them were handled.
struct SRecordChanges
{
    bool m_bUpdateGui = false;
    bool m_bRefreshBars = false;
};
} // namespace dvkind

template <class Kind, int N>
class TRecordKind : public TNodeKind<Kind>
{
public:
    static constexpr int c_nRecords = N;

    // --- Record values -------------------------------------------------------------------------------
    // Base plus edit of a record declared real.
    float RecordFloat(int nRecord) const
    {
        const COffsetProperty& cProperty = m_acOffsetProperties[nRecord];
        if (!Check(nRecord, dvkind::READ_REAL))
        {
            return Declared(nRecord) == dvkind::READ_INT
                       ? static_cast<float>(cProperty.GetAsInt(this->m_vEdits))
                       : cProperty.GetAsFloat(this->m_vEdits);
        }
        // Most records of most nodes carry no edit: their base is the value, read here without a call.
        return cProperty.IsGenerated() ? cProperty.GetBaseValueAsFloat()
                                       : cProperty.GetAsFloat(this->m_vEdits);
    }
    // Base plus edit of a record declared whole.
    int RecordInt(int nRecord) const
    {
        const COffsetProperty& cProperty = m_acOffsetProperties[nRecord];
        if (!Check(nRecord, dvkind::READ_INT) && Declared(nRecord) == dvkind::READ_REAL)
        {
            return WholePart(cProperty.GetAsFloat(this->m_vEdits));
        }
        return cProperty.IsGenerated() ? cProperty.GetBaseValueAsInt() : cProperty.GetAsInt(this->m_vEdits);
    }
    // The node's choice of a Boolean record, else the base.
    bool RecordBool(int nRecord) const
    {
        Check(nRecord, dvkind::READ_BOOLEAN);
        const COffsetProperty& cProperty = m_acOffsetProperties[nRecord];
        return cProperty.IsGenerated() ? cProperty.GetBaseValue().GetBool()
                                       : cProperty.GetAsBool(this->m_vEdits);
    }
    // The chosen value of an enumerated (whole) record: stored as the explicit value where the record
    // lists values, else as the position behind "Generated".
    int RecordEnumeration(int nRecord) const
    {
        Check(nRecord, dvkind::READ_INT);
        const COffsetProperty& cProperty = m_acOffsetProperties[nRecord];
        if (cProperty.IsGenerated())
        {
            return cProperty.GetBaseValueAsInt();
        }
        const bool bRaw = !this->KindTables()
                               .m_vPropertyRecs[static_cast<std::size_t>(nRecord)]
                               .m_vEnumerationValues.empty();
        return cProperty.GetAsEnumeration(this->m_vEdits, bRaw);
    }
    // A record whose wholeness a style chooses, read whole (bWhole, as the generator writes it while the
    // style makes its curve whole) or real. Exact in double either way.
    double RecordNumber(int nRecord, bool bWhole) const
    {
        Check(nRecord, dvkind::READ_STYLED);
        const COffsetProperty& cProperty = m_acOffsetProperties[nRecord];
        return bWhole ? static_cast<double>(cProperty.GetAsInt(this->m_vEdits))
                      : static_cast<double>(cProperty.GetAsFloat(this->m_vEdits));
    }
    // The record's profile at x: the node's edited curve plus the generator's, else the generator's.
    float RecordProfile(int nRecord, float fX) const
    {
        return m_acOffsetProperties[nRecord].EvaluateProfile(
            fX, dvkind::GeneratorProfileCurve(this->GetHost(), nRecord), this->m_vEdits);
    }
    // A seed record: the base value plus the node's raw edit, as an integer.
    int RecordSeed(int nRecord) const
    {
        Check(nRecord, dvkind::READ_INT);
        const COffsetProperty& cProperty = m_acOffsetProperties[nRecord];
        return cProperty.GetBaseValueAsInt() + cProperty.GetRawPropertyValueAsInt(this->m_vEdits);
    }

protected:
    TRecordKind() { this->m_pOffsetProperties = m_acOffsetProperties; }

    // The loop of a kind's Calculate: fReact(nRecord, sRec) for every record whose per-node property
    // changed, in record order; the answer tells whether any of them asks for an interface update or a
    // property-bar refresh. The kind keeps its reaction and what it does with the answer.
    template <class React>
    dvkind::SRecordChanges ReactToChangedRecords(React&& fReact)
    {
        dvkind::SRecordChanges sChanges;
        const std::vector<SPropertyRec>& vRecs = this->KindTables().m_vPropertyRecs;
        for (int nRecord : dvkind::ChangedRecords(*this, std::min<std::size_t>(vRecs.size(), N)))
        {
            const SPropertyRec& sRec = vRecs[static_cast<std::size_t>(nRecord)];
            fReact(nRecord, sRec);
            sChanges.m_bUpdateGui = sChanges.m_bUpdateGui || sRec.m_bUpdatesGui;
            sChanges.m_bRefreshBars = sChanges.m_bRefreshBars || sRec.m_bRefreshesPropertyBars;
        }
        return sChanges;
    }

public:
    // The node's state of each record (the node base reads it through its offset-property pointer).
    COffsetProperty m_acOffsetProperties[N];

private:
    static const std::array<dvkind::ERecordRead, N>& Reads()
    {
        static const std::array<dvkind::ERecordRead, N> s_aReads = MakeReads();
        return s_aReads;
    }
    static std::array<dvkind::ERecordRead, N> MakeReads()
    {
        std::array<dvkind::ERecordRead, N> aReads{};
        const dvkind::SKindRecordRow* pRows = Kind::RecordRows();
        for (int i = 0; i < N; ++i)
        {
            aReads[static_cast<std::size_t>(i)] = dvkind::ReadOf(pRows[i]);
        }
        return aReads;
    }
    static dvkind::ERecordRead Declared(int nRecord) { return Reads()[static_cast<std::size_t>(nRecord)]; }
    // True when record nRecord may be read as eAsked; reports the read otherwise.
    static bool Check(int nRecord, dvkind::ERecordRead eAsked)
    {
        const dvkind::ERecordRead eDeclared = Declared(nRecord);
        if (eDeclared == eAsked)
        {
            return true;
        }
        static std::atomic<bool> s_abReported[N];
        return dvkind::CheckRead(eDeclared, eAsked, Kind::TypeName(), nRecord, Kind::RecordRows()[nRecord],
                                 s_abReported[nRecord]);
    }
    // The whole part of a real, within the range of int.
    static int WholePart(float fValue)
    {
        if (!(fValue > -2147483648.0f))
        {
            return fValue != fValue ? 0 : -2147483647 - 1;
        }
        return fValue < 2147483648.0f ? static_cast<int>(fValue) : 2147483647;
    }
};
