/*
 * Parses the binary FBX form into a record tree, checking each length against the bytes that
 * enclose it before using it. Read tests the header, takes the version from it and hands the rest
 * to a parser, where ReadList and ReadRecord call each other to follow the nesting, and ReadValue
 * and ReadArray decode what a record holds. Positions are offsets from the start of the file, and
 * each level passes down the limit its children may not cross. The first failure writes the
 * message and false travels straight up, so a partly built tree is dropped. Values are copied out
 * of the input buffer.
 */
#include "platform/fbx/FbxBinaryReader.h"

#include "platform/fbx/FbxRecord.h"
#include "platform/fbx/FbxZlib.h"

#include <algorithm>
#include <cstring>

namespace fbxsdk
{
namespace
{
// The array's closing zero byte is part of the comparison in IsBinary, so a file has to match 21
// bytes, the 20 characters and a zero.
const char c_acMagic[] = "Kaydara FBX Binary  ";

// Looks at the first byte in memory of the number 1: it is 1 where the low byte comes first and 0
// otherwise.
bool HostIsLittleEndian()
{
    const std::uint16_t nProbe = 1;
    std::uint8_t cFirst = 0;
    std::memcpy(&cFirst, &nProbe, 1);
    return cFirst == 1;
}

// Puts the value together from single bytes, so neither the host's byte order nor the alignment of
// p matters. The bytes 01 02 00 00 give 513 as a 32-bit integer.
template <class T>
T LoadLittle(const std::uint8_t* p)
{
    std::uint64_t nBits = 0;
    for (std::size_t i = 0; i < sizeof(T); ++i)
        nBits |= std::uint64_t(p[i]) << (8 * i);
    T value;
    if constexpr (sizeof(T) == 8)
    {
        std::memcpy(&value, &nBits, 8);
    }
    else if constexpr (sizeof(T) == 4)
    {
        // Narrowed before copying, because on a big-endian host the first four bytes of nBits
        // would be its high half. The copy keeps the bit pattern, which a cast to float would not.
        const auto n = static_cast<std::uint32_t>(nBits);
        std::memcpy(&value, &n, 4);
    }
    else if constexpr (sizeof(T) == 2)
    {
        const auto n = static_cast<std::uint16_t>(nBits);
        std::memcpy(&value, &n, 2);
    }
    else
    {
        const auto n = static_cast<std::uint8_t>(nBits);
        std::memcpy(&value, &n, 1);
    }
    return value;
}

// Copies little-endian elements into a typed array.
template <class T>
void StoreElements(const std::uint8_t* p, std::size_t nCount, std::vector<T>& vOut)
{
    vOut.resize(nCount);
    // An empty vector's data() may be null, which memcpy must not be given even for zero bytes.
    if (nCount == 0)
        return;
    if (HostIsLittleEndian())
    {
        std::memcpy(vOut.data(), p, nCount * sizeof(T));
        return;
    }
    for (std::size_t i = 0; i < nCount; ++i)
        vOut[i] = LoadLittle<T>(p + i * sizeof(T));
}

// Turns elements read as little-endian bytes into the host's order, in place.
template <class T>
void ToHostOrder(std::vector<T>& vElements)
{
    // Used for inflated arrays, whose bytes land straight in the vector; StoreElements already
    // converts the ones stored plainly.
    if (HostIsLittleEndian())
        return;
    for (T& rElement : vElements)
    {
        std::uint8_t acBytes[sizeof(T)];
        std::memcpy(acBytes, &rElement, sizeof(T));
        rElement = LoadLittle<T>(acBytes);
    }
}

// Parses one file. It owns neither the data nor the error text, so both must outlive it, and it
// keeps no read position: that is passed from call to call. What it does keep is the count of
// inflated bytes, shared by all arrays of the file.
class CBinaryParser
{
public:
    CBinaryParser(const std::uint8_t* pData, std::size_t nSize, bool bWide, std::string& strError)
        : m_pData(pData), m_bWide(bWide), m_strError(strError),
          m_nInflateBudget(c_nInflateBudgetFloor + std::uint64_t(nSize) * c_nInflateBudgetRatio)
    {
    }

    // Reads the records of one list from nPos up to nLimit, ending with a null record; nNext is the
    // offset after that null record. bMustFill: the null record must end exactly at nLimit.
    bool ReadList(std::size_t nPos, std::size_t nLimit, bool bMustFill, CFbxRecord& rParent, int iDepth,
                  std::size_t& nNext)
    {
        for (;;)
        {
            // Relies on nPos never passing nLimit, which holds because ReadRecord returns no end
            // beyond the limit it was given. That end also lies after nPos, so the loop moves
            // forward on every turn.
            if (nPos == nLimit)
            {
                return Fail(nPos, bMustFill
                                      ? "nested record list ends without its null record"
                                      : "file ends before the null record that closes the top-level list");
            }
            bool bNull = false;
            std::size_t nEnd = 0;
            CFbxRecord cRecord;
            if (!ReadRecord(nPos, nLimit, iDepth, cRecord, bNull, nEnd))
                return false;
            if (bNull)
            {
                if (bMustFill && nEnd != nLimit)
                    return Fail(nEnd, "data after the null record that closes a nested list");
                nNext = nEnd;
                return true;
            }
            // A record joins its parent only once it has been read completely, nested lists
            // included.
            rParent.GetChildren().push_back(std::move(cRecord));
            nPos = nEnd;
        }
    }

private:
    // Three counts and one byte for the name's length: 3 * 8 + 1 = 25 in the wide form, 3 * 4 + 1
    // = 13 in the narrow one.
    std::size_t HeaderSize() const { return m_bWide ? 25 : 13; }

    // Returns false in every case, so that callers can report and leave in one statement.
    bool Fail(std::size_t nOffset, const std::string& strWhat)
    {
        m_strError = "FBX binary: " + strWhat + " at offset " + std::to_string(nOffset);
        return false;
    }

    // Narrow counts are widened to 64 bits, so the checks that follow are the same for both forms.
    std::uint64_t LoadCount(std::size_t nPos) const
    {
        return m_bWide ? LoadLittle<std::uint64_t>(m_pData + nPos)
                       : LoadLittle<std::uint32_t>(m_pData + nPos);
    }

    // A record is laid out as end offset, value count, byte length of the value list, name length,
    // name, values and, if bytes remain, a nested list. For a null record bNull is set and rRecord
    // stays untouched; bNull is never cleared here, so the caller must pass it as false.
    bool ReadRecord(std::size_t nPos, std::size_t nLimit, int iDepth, CFbxRecord& rRecord, bool& bNull,
                    std::size_t& nEnd)
    {
        const std::size_t nHeader = HeaderSize();
        if (nLimit - nPos < nHeader)
            return Fail(nPos, "record header runs past the end of its list (" + std::to_string(nLimit) + ")");
        const std::size_t nStep = m_bWide ? 8 : 4;
        const std::uint64_t nEndOffset = LoadCount(nPos);
        const std::uint64_t nValueCount = LoadCount(nPos + nStep);
        const std::uint64_t nListLength = LoadCount(nPos + 2 * nStep);
        const std::size_t nNameLength = m_pData[nPos + 3 * nStep];
        // All four fields must be zero. A record with a zero end offset and anything else set goes
        // on and fails the end offset check. The depth test comes later, so a list just past the
        // depth limit may still consist of its null record alone.
        if (nEndOffset == 0 && nValueCount == 0 && nListLength == 0 && nNameLength == 0)
        {
            bNull = true;
            nEnd = nPos + nHeader;
            return true;
        }
        // Each level of nesting costs a ReadList and a ReadRecord call on the stack, and this
        // bounds them.
        if (iDepth > CFbxBinaryReader::c_nMaxDepth)
            return Fail(nPos, "records nested deeper than " + std::to_string(CFbxBinaryReader::c_nMaxDepth));
        if (nEndOffset <= nPos || nEndOffset > nLimit)
        {
            return Fail(nPos, "record end offset " + std::to_string(nEndOffset) + " outside its list (" +
                                  std::to_string(nPos) + " to " + std::to_string(nLimit) + ")");
        }
        // The check above makes sure that this subtraction cannot wrap. For a narrow record at
        // offset 100 an end of 110 is refused, and 113 is the smallest accepted, leaving no room
        // for a name or values.
        if (nEndOffset - nPos < nHeader)
            return Fail(nPos,
                        "record end offset " + std::to_string(nEndOffset) + " lies inside its own header");
        // The offset is at most nLimit by now, so the cast loses nothing even where size_t has 32
        // bits.
        nEnd = static_cast<std::size_t>(nEndOffset);
        const std::size_t nNameStart = nPos + nHeader;
        if (nNameLength > nEnd - nNameStart)
            return Fail(nPos, "record name runs past the record's end");
        rRecord.SetName(std::string(reinterpret_cast<const char*>(m_pData + nNameStart), nNameLength));
        rRecord.SetPosition(nPos);
        const std::size_t nValuesStart = nNameStart + nNameLength;
        // Compared with the bytes that are left instead of being added to the start, since a
        // length near the 64-bit maximum would wrap the sum and seem to fit.
        if (nListLength > nEnd - nValuesStart)
            return Fail(nPos,
                        "value list length " + std::to_string(nListLength) + " runs past the record's end");
        const std::size_t nValuesEnd = nValuesStart + static_cast<std::size_t>(nListLength);
        // Every value takes at least its type byte.
        if (nValueCount > nListLength)
        {
            return Fail(nPos, std::to_string(nValueCount) + " values cannot fit in a value list of " +
                                  std::to_string(nListLength) + " bytes");
        }
        std::size_t nCursor = nValuesStart;
        // Must follow the count check, which ties the reservation to bytes the file really has
        // rather than to a number in its header.
        rRecord.GetValues().reserve(static_cast<std::size_t>(nValueCount));
        for (std::uint64_t i = 0; i < nValueCount; ++i)
        {
            CFbxValue cValue;
            if (!ReadValue(nCursor, nValuesEnd, cValue))
                return false;
            rRecord.AddValue(std::move(cValue));
        }
        // The values must use up their list exactly. If the list claims 10 bytes and holds a
        // single 'I' value of 1 + 4 bytes, the record is refused, as the nested list would
        // otherwise start at a doubtful place.
        if (nCursor != nValuesEnd)
        {
            return Fail(nCursor, "value list of record \"" + rRecord.GetName() + "\" is " +
                                     std::to_string(nListLength) + " bytes but its values end after " +
                                     std::to_string(nCursor - nValuesStart));
        }
        if (nValuesEnd < nEnd)
        {
            // Set before the list is read, so a list holding nothing but its null record is still
            // told apart from no list at all. nNext is not needed afterwards, because ReadList has
            // checked that it equals nEnd.
            rRecord.SetNestedList(true);
            std::size_t nNext = 0;
            if (!ReadList(nValuesEnd, nEnd, true, rRecord, iDepth + 1, nNext))
                return false;
        }
        return true;
    }

    // Reads a 12-byte header of element count, encoding and stored byte length, then the elements.
    // On success nCursor stands after the stored bytes; on failure it may have moved, which does
    // no harm because parsing ends there.
    template <class T>
    bool ReadArray(std::size_t& nCursor, std::size_t nLimit, std::vector<T>& vOut)
    {
        if (nLimit - nCursor < 12)
            return Fail(nCursor, "array header runs past its value list");
        const std::uint32_t nCount = LoadLittle<std::uint32_t>(m_pData + nCursor);
        const std::uint32_t nEncoding = LoadLittle<std::uint32_t>(m_pData + nCursor + 4);
        const std::uint32_t nStored = LoadLittle<std::uint32_t>(m_pData + nCursor + 8);
        const std::size_t nArrayStart = nCursor;
        nCursor += 12;
        if (nStored > nLimit - nCursor)
        {
            return Fail(nArrayStart,
                        "array of " + std::to_string(nStored) + " stored bytes runs past its value list");
        }
        // Multiplied in 64 bits: 600000000 doubles take 4800000000 bytes, which a 32-bit product
        // would cut to 505032704.
        const std::uint64_t nBytes = std::uint64_t(nCount) * sizeof(T);
        const std::uint8_t* pStored = m_pData + nCursor;
        if (nEncoding == 0)
        {
            if (nBytes != nStored)
            {
                return Fail(nArrayStart, "array of " + std::to_string(nCount) + " elements of " +
                                             std::to_string(sizeof(T)) + " bytes stored in " +
                                             std::to_string(nStored) + " bytes");
            }
            StoreElements(pStored, nCount, vOut);
        }
        else if (nEncoding == 1)
        {
            // The count is checked against what the stored stream can give before anything is
            // allocated, and a stream that claims to inflate far is tried first without keeping its
            // bytes, so that a stream that ends early holds no more memory than its stored bytes; the
            // elements are then inflated in place.
            if (nBytes > std::uint64_t(nStored) * c_nMaxInflateRatio)
            {
                return Fail(nArrayStart, "compressed array of " + std::to_string(nCount) + " elements of " +
                                             std::to_string(sizeof(T)) + " bytes cannot come from its " +
                                             std::to_string(nStored) + " stored bytes");
            }
            // m_nInflated never exceeds the budget, so the subtraction cannot wrap. With a budget
            // of 1000 bytes and 900 used, an array of 100 bytes passes and one of 101 is refused.
            if (nBytes > m_nInflateBudget - m_nInflated)
            {
                return Fail(nArrayStart, "compressed array of " + std::to_string(nCount) + " elements of " +
                                             std::to_string(sizeof(T)) +
                                             " bytes would take the file's arrays past " +
                                             std::to_string(m_nInflateBudget) +
                                             " inflated bytes, the most a file of its size may give");
            }
            m_nInflated += nBytes;
            std::string strWhy;
            // A modest ratio skips the trial run, since little memory is at stake; a higher one is
            // inflated twice, the first time with no output buffer. If either run fails, strWhy
            // ends up in the message below.
            const bool bChecked =
                nBytes <= std::uint64_t(nStored) * c_nCheckedInflateRatio ||
                FbxInflate(pStored, nStored, nullptr, static_cast<std::size_t>(nBytes), strWhy);
            if (bChecked)
            {
                vOut.resize(nCount);
                if (FbxInflate(pStored, nStored, reinterpret_cast<std::uint8_t*>(vOut.data()),
                               static_cast<std::size_t>(nBytes), strWhy))
                {
                    ToHostOrder(vOut);
                    nCursor += nStored;
                    return true;
                }
                // Assigning a new vector gives the memory back, where clear() would keep the
                // capacity.
                vOut = std::vector<T>();
            }
            return Fail(nArrayStart,
                        "compressed array of " + std::to_string(nCount) + " elements: " + strWhy);
        }
        else
        {
            return Fail(nArrayStart, "unknown array encoding " + std::to_string(nEncoding));
        }
        // Reached by plainly stored arrays; the compressed branch moves the cursor itself before
        // it returns.
        nCursor += nStored;
        return true;
    }

    // Reads a type byte and the data that belongs to it, leaving nCursor at the next value. A
    // fixed-size value that does not fit breaks out of the switch to the shared message at the
    // end.
    bool ReadValue(std::size_t& nCursor, std::size_t nLimit, CFbxValue& rValue)
    {
        const std::size_t nStart = nCursor;
        if (nCursor >= nLimit)
            return Fail(nCursor, "value runs past its value list");
        const char cType = static_cast<char>(m_pData[nCursor++]);
        // Captures nCursor by reference, so it measures from the current position, after the type
        // byte and any length already read.
        auto need = [&](std::size_t nBytes) { return nLimit - nCursor >= nBytes; };
        switch (cType)
        {
            case 'Y':
                if (!need(2))
                    break;
                rValue = CFbxValue::Int16(LoadLittle<std::int16_t>(m_pData + nCursor));
                nCursor += 2;
                return true;
            case 'C':
                if (!need(1))
                    break;
                rValue = CFbxValue::Bool(m_pData[nCursor] != 0);
                nCursor += 1;
                return true;
            case 'I':
                if (!need(4))
                    break;
                rValue = CFbxValue::Int32(LoadLittle<std::int32_t>(m_pData + nCursor));
                nCursor += 4;
                return true;
            case 'F':
                if (!need(4))
                    break;
                rValue = CFbxValue::Float(LoadLittle<float>(m_pData + nCursor));
                nCursor += 4;
                return true;
            case 'D':
                if (!need(8))
                    break;
                rValue = CFbxValue::Double(LoadLittle<double>(m_pData + nCursor));
                nCursor += 8;
                return true;
            case 'L':
                if (!need(8))
                    break;
                rValue = CFbxValue::Int64(LoadLittle<std::int64_t>(m_pData + nCursor));
                nCursor += 8;
                return true;
            case 'S':
            case 'R':
            {
                if (!need(4))
                    break;
                const std::uint32_t nLength = LoadLittle<std::uint32_t>(m_pData + nCursor);
                nCursor += 4;
                // The cursor now stands after the length, so this tests the text alone. An 'S' of
                // length 3 takes 1 + 4 + 3 = 8 bytes in all. The length is passed on to the
                // string, so zero bytes inside the text are kept.
                if (!need(nLength))
                {
                    return Fail(nStart,
                                "text of " + std::to_string(nLength) + " bytes runs past its value list");
                }
                std::string strBytes(reinterpret_cast<const char*>(m_pData + nCursor), nLength);
                nCursor += nLength;
                rValue = cType == 'S' ? CFbxValue::String(std::move(strBytes))
                                      : CFbxValue::Raw(std::move(strBytes));
                return true;
            }
            case 'f':
            {
                std::vector<float> v;
                if (!ReadArray(nCursor, nLimit, v))
                    return false;
                rValue = CFbxValue::FloatArray(std::move(v));
                return true;
            }
            case 'd':
            {
                std::vector<double> v;
                if (!ReadArray(nCursor, nLimit, v))
                    return false;
                rValue = CFbxValue::DoubleArray(std::move(v));
                return true;
            }
            case 'i':
            {
                std::vector<std::int32_t> v;
                if (!ReadArray(nCursor, nLimit, v))
                    return false;
                rValue = CFbxValue::Int32Array(std::move(v));
                return true;
            }
            case 'l':
            {
                std::vector<std::int64_t> v;
                if (!ReadArray(nCursor, nLimit, v))
                    return false;
                rValue = CFbxValue::Int64Array(std::move(v));
                return true;
            }
            case 'b':
            {
                // One byte per element, handed on as stored; the test against zero that 'C' makes
                // is not applied here.
                std::vector<std::uint8_t> v;
                if (!ReadArray(nCursor, nLimit, v))
                    return false;
                rValue = CFbxValue::BoolArray(std::move(v));
                return true;
            }
            default:
                // An unknown type has an unknown size, so the next value cannot be found and
                // reading has to stop. The cast keeps codes above 127 positive in the message, 200
                // instead of -56.
                return Fail(nStart,
                            "unknown value type code " + std::to_string(static_cast<unsigned char>(cType)));
        }
        return Fail(nStart, std::string("value of type '") + cType + "' runs past its value list");
    }

    const std::uint8_t* m_pData;
    bool m_bWide;
    std::string& m_strError;
    // What the file's compressed arrays may inflate to together, and what they have so far.
    std::uint64_t m_nInflateBudget;
    std::uint64_t m_nInflated = 0;
};
} // namespace

bool CFbxBinaryReader::IsBinary(const std::uint8_t* pData, std::size_t nSize)
{
    // The size is tested first, so shorter input is refused without reading pData.
    return nSize >= sizeof(c_acMagic) && std::memcmp(pData, c_acMagic, sizeof(c_acMagic)) == 0;
}

bool CFbxBinaryReader::Read(const std::uint8_t* pData, std::size_t nSize, CFbxRecordTree& rTree,
                            std::string& strError)
{
    // Emptied at the start and filled only at the very end, so every failure leaves the caller
    // with an empty tree.
    rTree = CFbxRecordTree();
    if (!IsBinary(pData, nSize))
    {
        strError = "FBX binary: the file does not start with the binary FBX header";
        return false;
    }
    // Matching the magic proves just 21 bytes, while the version occupies bytes 23 to 26, so this
    // test has to come before the load.
    if (nSize < c_nHeaderSize)
    {
        strError = "FBX binary: the file ends inside its header at offset " + std::to_string(nSize);
        return false;
    }
    const std::uint32_t nVersion = LoadLittle<std::uint32_t>(pData + 23);
    CFbxRecordTree cTree;
    cTree.SetVersion(nVersion);
    cTree.SetText(false);
    // From version 7500 on the counts in record headers have 64 bits: a 7400 file is read with
    // 13-byte headers, a 7500 file with 25-byte ones.
    CBinaryParser cParser(pData, nSize, nVersion >= 7500, strError);
    std::size_t nNext = 0;
    // bMustFill is false because a file may carry more bytes after the null record that closes the
    // top level; they are not read.
    if (!cParser.ReadList(c_nHeaderSize, nSize, false, cTree.GetRoot(), 0, nNext))
        return false;
    rTree = std::move(cTree);
    return true;
}
} // namespace fbxsdk
