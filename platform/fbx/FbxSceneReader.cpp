// CFbxSceneReader's helpers for the objects' ReadContent: messages, and the values of child records.
#include "platform/fbx/FbxSceneReader.h"

#include "platform/fbx/FbxRecord.h"

#include <utility>

namespace fbxsdk
{
// Both arguments are kept as references, so the tree and the scene must outlive the reader.
// Nothing is read until Read is called.
CFbxSceneReader::CFbxSceneReader(const CFbxRecordTree& cTree, FbxScene& rScene)
    : m_cTree(cTree), m_rScene(rScene)
{
}

bool CFbxSceneReader::Fail(const CFbxRecord& cRecord, const std::string& strWhat)
{
    // The first message wins, so a caller that fails again while unwinding cannot replace the
    // precise cause with a vaguer one.
    if (m_strError.empty())
    {
        // For a missing required array the text runs: FBX: "Vertices" is missing (record
        // "Geometry" at ...).
        m_strError = "FBX: " + strWhat + " (record \"" + cRecord.GetName() + "\" at " +
                     m_cTree.DescribePosition(cRecord) + ")";
    }
    return false;
}

bool CFbxSceneReader::IsText() const
{
    return m_cTree.IsText();
}

namespace
{
// One body serves the three public ReadArray overloads, which differ only in element type. It
// stands outside the class and so reports through the public Fail.
template <class T>
bool ReadChildArray(CFbxSceneReader& rReader, const CFbxRecord& cParent, const char* pChild,
                    std::vector<T>& vOut, bool bRequired)
{
    // Clearing first means that an optional child that is missing yields true with an empty
    // vector, never the caller's old numbers.
    vOut.clear();
    const CFbxRecord* pRecord = cParent.FindChild(pChild);
    if (!pRecord)
        return !bRequired || rReader.Fail(cParent, std::string("\"") + pChild + "\" is missing");
    const CFbxValue& cValue = pRecord->GetValue(0);
    if (!cValue.IsArray())
    {
        // A few writers store a lone number rather than an array of one.
        if (cValue.IsNumber() && pRecord->GetValueCount() == 1)
        {
            std::vector<T> vOne;
            // The lone number is wrapped in an array of one and converted by the same GetArray as
            // real arrays, so it meets the same range check: 2.5 read as double gives {2.5}.
            if (CFbxValue::DoubleArray({cValue.GetDouble()}).GetArray(vOne))
            {
                vOut = std::move(vOne);
                return true;
            }
        }
        return rReader.Fail(*pRecord, std::string("\"") + pChild + "\" is not an array of numbers");
    }
    if (!cValue.GetArray(vOut))
        return rReader.Fail(*pRecord,
                            std::string("\"") + pChild + "\" holds a value outside the range of its kind");
    return true;
}
} // namespace

bool CFbxSceneReader::ReadArray(const CFbxRecord& cParent, const char* pChild, std::vector<double>& vOut,
                                bool bRequired)
{
    return ReadChildArray(*this, cParent, pChild, vOut, bRequired);
}

bool CFbxSceneReader::ReadArray(const CFbxRecord& cParent, const char* pChild, std::vector<int>& vOut,
                                bool bRequired)
{
    return ReadChildArray(*this, cParent, pChild, vOut, bRequired);
}

bool CFbxSceneReader::ReadArray(const CFbxRecord& cParent, const char* pChild,
                                std::vector<std::int64_t>& vOut, bool bRequired)
{
    return ReadChildArray(*this, cParent, pChild, vOut, bRequired);
}

std::string CFbxSceneReader::ChildText(const CFbxRecord& cParent, const char* pChild,
                                       const std::string& strDefault) const
{
    const CFbxRecord* pRecord = cParent.FindChild(pChild);
    // A child of the wrong kind is treated like a missing one and does not stop the reading;
    // callers that must tell the two apart have to look at the record themselves.
    return pRecord && pRecord->GetValue(0).IsText() ? pRecord->GetValue(0).GetString() : strDefault;
}

double CFbxSceneReader::ChildNumber(const CFbxRecord& cParent, const char* pChild, double dDefault) const
{
    const CFbxRecord* pRecord = cParent.FindChild(pChild);
    return pRecord && pRecord->GetValue(0).IsNumber() ? pRecord->GetValue(0).GetDouble() : dDefault;
}

std::int64_t CFbxSceneReader::ChildInt64(const CFbxRecord& cParent, const char* pChild,
                                         std::int64_t nDefault) const
{
    const CFbxRecord* pRecord = cParent.FindChild(pChild);
    // The value is not taken through ChildNumber, because a double cannot hold every integer above
    // 2^53 and large ids or times would change.
    return pRecord && pRecord->GetValue(0).IsNumber() ? pRecord->GetValue(0).GetInt64() : nDefault;
}
} // namespace fbxsdk
