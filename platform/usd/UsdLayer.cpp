/*
 * Builds a tree of prims in memory and writes it out as USD text in one pass over the tree.
 * Callers define prims and attributes and may move sample values into the layer's temporary file,
 * of which an attribute keeps just offset and size. CUsdLayer::Write then puts a CUsdTextOut in
 * front of the caller's sink, writes the layer metadata and lets each prim write itself and its
 * children. Spooled texts are read back at that point, so the layer's single file position and its
 * array writer are shared between spooling and writing, and the two must not overlap. Failures are
 * sticky: a refused piece ends the calls to the sink for that writing, and a spool error makes
 * later spooling and writing fail.
 */
#include "platform/usd/UsdLayer.h"

#include "platform/usd/UsdValue.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace dvusd
{
// The text of a layer on its way to the sink: small pieces gather in a buffer of about a megabyte, large
// values go to the sink as they are, so that no value is copied once more.
class CUsdTextOut
{
public:
    // Keeps references to the sink and the array writer and a plain pointer to the spool, so all
    // of them must outlive this object. A null spool is fine as long as no spooled value is asked
    // for.
    CUsdTextOut(const CUsdLayer::Sink& fnSink, std::FILE* pSpool, CUsdArrayWriter& cArrays)
        : m_fnSink(fnSink), m_pSpool(pSpool), m_cArrays(cArrays)
    {
        m_strBuffer.reserve(c_uiBuffer);
    }

    CUsdTextOut& operator+=(const std::string& str)
    {
        if (str.size() >= c_uiDirect)
        {
            // The gathered small pieces come before this one in the text, so they must reach the
            // sink first.
            Flush();
            m_bOk = m_bOk && m_fnSink(str.data(), str.size());
            return *this;
        }
        m_strBuffer += str;
        return Check();
    }
    CUsdTextOut& operator+=(const char* psz)
    {
        m_strBuffer += psz;
        return Check();
    }
    CUsdTextOut& operator+=(char ch)
    {
        m_strBuffer += ch;
        return Check();
    }
    // Does not test the buffer's size; the next += does that, so an indentation is followed by
    // text.
    void append(std::size_t uiCount, char ch) { m_strBuffer.append(uiCount, ch); }
    // A piece of text: a large one goes to the sink as it is.
    bool AppendPiece(const char* pData, std::size_t uiSize)
    {
        if (uiSize >= c_uiDirect)
        {
            Flush();
            m_bOk = m_bOk && m_fnSink(pData, uiSize);
            return m_bOk;
        }
        m_strBuffer.append(pData, uiSize);
        Check();
        return m_bOk;
    }
    // The array text of the numbers, formatted a block at a time.
    bool AppendNumbers(const SUsdNumbers& sNumbers)
    {
        return m_cArrays.Write(sNumbers, [this](const char* pData, std::size_t uiSize)
                               { return AppendPiece(pData, uiSize); });
    }
    // Copies a spooled value text to the sink, in pieces of the buffer's size; false once the spool cannot
    // be read or the sink refused a piece.
    bool AppendSpooled(std::uint64_t uiOffset, std::uint64_t uiSize)
    {
        // The buffer still holds the text in front of the value, such as its time code, and has to
        // go out before the value's bytes.
        if (!Flush())
            return false;
        // The spool was last written to, and a C stream open for both needs a flush or a seek
        // before it is read. The flush can also be the first place where a full disk shows, since
        // fwrite may only have filled the stream's own buffer.
        if (m_pSpool == nullptr || std::fflush(m_pSpool) != 0 ||
            std::fseek(m_pSpool, static_cast<long>(uiOffset), SEEK_SET) != 0)
            return m_bSpoolFailed = true, m_bOk = false;
        // A value of 2.5 MiB passes through this storage as pieces of 1, 1 and 0.5 MiB; a short
        // value takes only its own size, and an empty one skips the loop.
        std::string strPiece(static_cast<std::size_t>(std::min<std::uint64_t>(uiSize, c_uiBuffer)), '\0');
        while (uiSize > 0 && m_bOk)
        {
            const auto uiNow = static_cast<std::size_t>(std::min<std::uint64_t>(uiSize, strPiece.size()));
            // A short read counts as a failure of the spool, not of the sink, so that
            // CUsdLayer::Write can set the spool's error text.
            if (std::fread(strPiece.data(), 1, uiNow, m_pSpool) != uiNow)
                return m_bSpoolFailed = true, m_bOk = false;
            m_bOk = m_fnSink(strPiece.data(), uiNow);
            uiSize -= uiNow;
        }
        // Later spooling appends at the end.
        m_bOk = m_bOk && std::fseek(m_pSpool, 0, SEEK_END) == 0;
        return m_bOk;
    }
    // Whether reading the spool failed (rather than the sink).
    bool SpoolFailed() const { return m_bSpoolFailed; }
    // Hands the buffer to the sink; false once the sink refused a piece.
    bool Flush()
    {
        // Because m_bOk is tested first, the sink is not called again once it has refused a piece.
        // The buffer is cleared even then, so the rest of the tree can run through without piling
        // up text.
        if (!m_strBuffer.empty())
            m_bOk = m_bOk && m_fnSink(m_strBuffer.data(), m_strBuffer.size());
        m_strBuffer.clear();
        return m_bOk;
    }

private:
    static constexpr std::size_t c_uiBuffer = 1u << 20;
    static constexpr std::size_t c_uiDirect = 1u << 16;

    // Runs after the text has been added, so a piece handed to the sink can be somewhat larger
    // than c_uiBuffer.
    CUsdTextOut& Check()
    {
        if (m_strBuffer.size() >= c_uiBuffer)
            Flush();
        return *this;
    }

    const CUsdLayer::Sink& m_fnSink;
    std::FILE* m_pSpool;
    CUsdArrayWriter& m_cArrays;
    std::string m_strBuffer;
    bool m_bOk = true;
    bool m_bSpoolFailed = false;
};

namespace
{
// Compares plain ranges instead of asking the C library, so the locale has no influence and the
// bytes of non-ASCII characters are refused whether char is signed or not.
bool IsIdentifierStart(char ch)
{
    return (ch >= 'A' && ch <= 'Z') || (ch >= 'a' && ch <= 'z') || ch == '_';
}

bool IsIdentifierChar(char ch)
{
    return IsIdentifierStart(ch) || (ch >= '0' && ch <= '9');
}

// Four spaces per level. The depth must not be negative, since the product is cast to an unsigned
// size.
void Indent(CUsdTextOut& strOut, int nDepth)
{
    strOut.append(static_cast<std::size_t>(4 * nDepth), ' ');
}

// Replaces the value of a known key in place or appends a new entry, so the entries are written in
// the order in which their keys were first set. The search is linear.
void SetEntry(std::vector<std::pair<std::string, std::string>>& vEntries, const std::string& strKey,
              const std::string& strValue)
{
    for (auto& entry : vEntries)
    {
        if (entry.first == strKey)
        {
            entry.second = strValue;
            return;
        }
    }
    vEntries.emplace_back(strKey, strValue);
}

void WriteTimeCode(CUsdTextOut& strOut, double dTime)
{
    strOut += Double(dTime);
}

void WriteAttribute(CUsdTextOut& strOut, const SUsdAttribute& sAttribute, int nDepth)
{
    // The head is repeated in front of each statement: type float and name x give "float x = 1",
    // then "float x.timeSamples = {" and "float x.connect = <...>".
    std::string strHead;
    if (sAttribute.m_bCustom)
        strHead += "custom ";
    if (sAttribute.m_bUniform)
        strHead += "uniform ";
    strHead += sAttribute.m_strType;
    strHead += ' ';
    strHead += sAttribute.m_strName;

    // The declaration carries the default and the metadata; samples and the connection follow as
    // statements of their own.
    Indent(strOut, nDepth);
    strOut += strHead;
    if (sAttribute.m_bHasDefault)
    {
        strOut += " = ";
        if (sAttribute.m_pDefaultNumbers != nullptr)
            strOut.AppendNumbers(*sAttribute.m_pDefaultNumbers);
        else
            strOut += sAttribute.m_strDefault;
    }
    if (!sAttribute.m_vMetadata.empty())
    {
        strOut += " (\n";
        for (const auto& [strKey, strValue] : sAttribute.m_vMetadata)
        {
            Indent(strOut, nDepth + 1);
            strOut += strKey;
            strOut += " = ";
            strOut += strValue;
            strOut += '\n';
        }
        Indent(strOut, nDepth);
        strOut += ')';
    }
    strOut += '\n';
    if (sAttribute.HasSamples())
    {
        Indent(strOut, nDepth);
        strOut += strHead;
        strOut += ".timeSamples = {\n";
        // The samples in memory and the spooled ones in one time order; at an equal time the spooled
        // value, set later, wins.
        auto itMemory = sAttribute.m_mapSamples.begin();
        auto itSpooled = sAttribute.m_mapSpooled.begin();
        while (itMemory != sAttribute.m_mapSamples.end() || itSpooled != sAttribute.m_mapSpooled.end())
        {
            // With samples at 1 and 3 in memory and at 2 and 3 in the spool, this writes 1 from
            // memory, then 2 and 3 from the spool. The memory's 3 is stepped over below, as the
            // time would otherwise appear twice in the dictionary.
            const bool bSpooled =
                itSpooled != sAttribute.m_mapSpooled.end() &&
                (itMemory == sAttribute.m_mapSamples.end() || itSpooled->first <= itMemory->first);
            const double dTime = bSpooled ? itSpooled->first : itMemory->first;
            Indent(strOut, nDepth + 1);
            WriteTimeCode(strOut, dTime);
            strOut += ": ";
            if (bSpooled)
            {
                strOut.AppendSpooled(itSpooled->second.first, itSpooled->second.second);
                if (itMemory != sAttribute.m_mapSamples.end() && itMemory->first == dTime)
                    ++itMemory;
                ++itSpooled;
            }
            else
            {
                strOut += itMemory->second;
                ++itMemory;
            }
            strOut += ",\n";
        }
        Indent(strOut, nDepth);
        strOut += "}\n";
    }
    if (!sAttribute.m_strConnection.empty())
    {
        Indent(strOut, nDepth);
        strOut += strHead;
        strOut += ".connect = <";
        strOut += sAttribute.m_strConnection;
        strOut += ">\n";
    }
}
} // namespace

// Different names can give the same result ("a b" and "a.b" both give "a_b"), so callers that need
// distinct names must separate them afterwards, as DefineChild does.
std::string MakeValidIdentifier(const std::string& strName)
{
    std::string str;
    str.reserve(strName.size() + 1);
    for (std::size_t i = 0; i < strName.size(); ++i)
    {
        const char ch = strName[i];
        if (IsIdentifierChar(ch))
        {
            str += ch;
            continue;
        }
        str += '_';
        // The continuation bytes of a UTF-8 sequence belong to the character already replaced.
        if ((static_cast<unsigned char>(ch) & 0xC0) == 0xC0)
        {
            while (i + 1 < strName.size() && (static_cast<unsigned char>(strName[i + 1]) & 0xC0) == 0x80)
                ++i;
        }
    }
    // Runs after the replacement, so a name that begins with a replaced character already starts
    // with "_" and gets no second one.
    if (str.empty() || !IsIdentifierStart(str[0]))
        str.insert(str.begin(), '_');
    return str;
}

bool IsValidIdentifier(const std::string& strName)
{
    return !strName.empty() && MakeValidIdentifier(strName) == strName;
}

void SUsdAttribute::SetMetadata(const std::string& strKey, const std::string& strValue)
{
    SetEntry(m_vMetadata, strKey, strValue);
}

// Metadata values are stored as the text they are written with, so the quotes are added here.
void SUsdAttribute::SetInterpolation(const std::string& strToken)
{
    SetMetadata("interpolation", Quote(strToken));
}

// The path is built once from the parent's. The root's path is empty, so its child A gets "/A" and
// a child B of that gets "/A/B". The body reads the member m_strName because the parameter has
// been moved from.
CUsdPrim::CUsdPrim(CUsdPrim* pParent, std::string strName, std::string strType)
    : m_pParent(pParent), m_strName(std::move(strName)), m_strType(std::move(strType))
{
    if (m_pParent != nullptr)
        m_strPath = m_pParent->m_strPath + "/" + m_strName;
}

CUsdPrim& CUsdPrim::DefineChild(const std::string& strWanted, const std::string& strType)
{
    const std::string strBase = MakeValidIdentifier(strWanted);
    std::string strName = strBase;
    // Tests the names really in use: after two children wanted as "Bark", a third becomes
    // "Bark_3", and if "Bark_2" was already defined by that name, the second "Bark" skips it as
    // well.
    for (int n = 2; m_mapChildren.count(strName) != 0; ++n)
        strName = strBase + "_" + std::to_string(n);
    // The size before the push is the new child's index. Children are not removed or reordered
    // here, which keeps the stored indices right.
    m_mapChildren[strName] = m_vChildren.size();
    // Each child lives in its own allocation, so references to it and its children's parent
    // pointers stay valid when the vector grows.
    m_vChildren.push_back(std::make_unique<CUsdPrim>(this, strName, strType));
    return *m_vChildren.back();
}

CUsdPrim* CUsdPrim::FindChild(const std::string& strName) const
{
    const auto it = m_mapChildren.find(strName);
    return it != m_mapChildren.end() ? m_vChildren[it->second].get() : nullptr;
}

SUsdAttribute& CUsdPrim::Attribute(const std::string& strName, const std::string& strType, bool bUniform,
                                   bool bCustom)
{
    const auto it = m_mapAttributes.find(strName);
    // For a known name the type and both flags passed in are ignored; the attribute keeps those of
    // its first creation.
    if (it != m_mapAttributes.end())
        return m_vAttributes[it->second];
    m_mapAttributes[strName] = m_vAttributes.size();
    m_vAttributes.emplace_back();
    SUsdAttribute& sAttribute = m_vAttributes.back();
    sAttribute.m_strName = strName;
    sAttribute.m_strType = strType;
    sAttribute.m_bUniform = bUniform;
    sAttribute.m_bCustom = bCustom;
    return sAttribute;
}

// The pointer goes into the attribute vector, so it too holds only until the prim gets another new
// attribute.
const SUsdAttribute* CUsdPrim::FindAttribute(const std::string& strName) const
{
    const auto it = m_mapAttributes.find(strName);
    return it != m_mapAttributes.end() ? &m_vAttributes[it->second] : nullptr;
}

// Shares its entries with SetRelationshipTargets, so the later call for a name replaces the
// earlier one. The target must not begin with "[", by which Write recognises a finished list.
void CUsdPrim::SetRelationship(const std::string& strName, const std::string& strTarget)
{
    SetEntry(m_vRelationships, strName, strTarget);
}

void CUsdPrim::SetRelationshipTargets(const std::string& strName, const std::vector<std::string>& vTargets)
{
    // Targets /A and /B give "[</A>, </B>]", and an empty vector gives "[]".
    std::string strList = "[";
    for (std::size_t i = 0; i < vTargets.size(); ++i)
        strList += (i == 0 ? "<" : ", <") + vTargets[i] + ">";
    SetEntry(m_vRelationships, strName, strList + "]");
}

void CUsdPrim::SetMetadata(const std::string& strKey, const std::string& strValue)
{
    SetEntry(m_vMetadata, strKey, strValue);
}

void CUsdPrim::ApplySchema(const std::string& strSchema)
{
    for (const std::string& str : m_vSchemas)
    {
        if (str == strSchema)
            return;
    }
    m_vSchemas.push_back(strSchema);
}

// Writes depth first: the header line with its metadata, then attributes, relationships and
// children between the braces. It returns nothing, as failures stay in the output object until
// CUsdLayer::Write asks for them.
void CUsdPrim::Write(CUsdTextOut& strOut, int nDepth) const
{
    Indent(strOut, nDepth);
    strOut += "def ";
    if (!m_strType.empty())
    {
        strOut += m_strType;
        strOut += ' ';
    }
    strOut += Quote(m_strName);
    if (!m_vMetadata.empty() || !m_vSchemas.empty())
    {
        strOut += " (\n";
        if (!m_vSchemas.empty())
        {
            Indent(strOut, nDepth + 1);
            std::vector<std::string> vQuoted;
            for (const std::string& str : m_vSchemas)
                vQuoted.push_back(Quote(str));
            // In USD, prepend is a list edit that puts these schemas in front of those from weaker
            // layers instead of replacing them.
            strOut += "prepend apiSchemas = " + Array(vQuoted) + "\n";
        }
        for (const auto& [strKey, strValue] : m_vMetadata)
        {
            Indent(strOut, nDepth + 1);
            strOut += strKey + " = " + strValue + "\n";
        }
        Indent(strOut, nDepth);
        strOut += ")";
    }
    strOut += '\n';
    Indent(strOut, nDepth);
    strOut += "{\n";
    for (const SUsdAttribute& sAttribute : m_vAttributes)
        WriteAttribute(strOut, sAttribute, nDepth + 1);
    for (const auto& [strName, strTarget] : m_vRelationships)
    {
        Indent(strOut, nDepth + 1);
        // A target list is kept as its text.
        if (!strTarget.empty() && strTarget.front() == '[')
            strOut += "rel " + strName + " = " + strTarget + "\n";
        else
            strOut += "rel " + strName + " = <" + strTarget + ">\n";
    }
    // A blank line between a prim's own properties and each child.
    bool bAfter = !m_vAttributes.empty() || !m_vRelationships.empty();
    for (const auto& pChild : m_vChildren)
    {
        if (bAfter)
            strOut += '\n';
        bAfter = true;
        pChild->Write(strOut, nDepth + 1);
    }
    Indent(strOut, nDepth);
    strOut += "}\n";
}

// The root has no name, type or parent and is not written itself; Write starts with its children
// at depth 0.
CUsdLayer::CUsdLayer()
    : m_pRoot(std::make_unique<CUsdPrim>(nullptr, std::string(), std::string())),
      m_pArrays(std::make_unique<CUsdArrayWriter>())
{
}

// Defined here because the header only forward-declares CUsdArrayWriter, whose full type is needed
// to destroy the member. Closing the spool also removes the temporary file.
CUsdLayer::~CUsdLayer()
{
    if (m_pSpool != nullptr)
        std::fclose(m_pSpool);
}

bool CUsdLayer::OpenSpool()
{
    // After an error the file may hold part of a value, so its end no longer has to match
    // m_uiSpooled, and offsets recorded from then on would point to the wrong bytes.
    if (!m_strSpoolError.empty())
        return false;
    if (m_pSpool == nullptr)
    {
        // An anonymous temporary file, removed when it is closed or the process ends.
        m_pSpool = std::tmpfile();
        if (m_pSpool == nullptr)
        {
            m_strSpoolError = std::string("the temporary file of the animation could not be made (") +
                              std::strerror(errno) + ").";
            return false;
        }
    }
    return true;
}

// Needs an open spool positioned at its end. Writing here leaves it there, and
// CUsdTextOut::AppendSpooled seeks back to the end after reading.
bool CUsdLayer::AppendToSpool(const char* pData, std::size_t uiSize)
{
    if (uiSize != 0 && std::fwrite(pData, 1, uiSize, m_pSpool) != uiSize)
    {
        m_strSpoolError = std::string("the temporary file of the animation could not be written (") +
                          std::strerror(errno) + ").";
        return false;
    }
    return true;
}

bool CUsdLayer::SpoolSample(SUsdAttribute& sAttribute, double dTime, const std::string& strValue)
{
    if (!OpenSpool() || !AppendToSpool(strValue.data(), strValue.size()))
        return false;
    // Texts of 120 and 80 bytes get the places {0, 120} and {120, 80} and bring m_uiSpooled to
    // 200. Setting a time again only replaces its place; the old bytes stay in the file and in the
    // count. The offsets mean something only in this layer's spool, so the attribute must belong
    // to this layer.
    sAttribute.m_mapSpooled[dTime] = {m_uiSpooled, strValue.size()};
    m_uiSpooled += strValue.size();
    return true;
}

bool CUsdLayer::SpoolSample(SUsdAttribute& sAttribute, double dTime, const SUsdNumbers& sNumbers)
{
    if (!OpenSpool())
        return false;
    // The length of the text is known only after formatting, so it is summed from the pieces.
    // Place and total are recorded only after the whole array has succeeded.
    std::uint64_t uiSize = 0;
    if (!m_pArrays->Write(sNumbers,
                          [this, &uiSize](const char* pData, std::size_t uiPiece)
                          {
                              uiSize += uiPiece;
                              return AppendToSpool(pData, uiPiece);
                          }))
        return false;
    sAttribute.m_mapSpooled[dTime] = {m_uiSpooled, uiSize};
    m_uiSpooled += uiSize;
    return true;
}

CUsdPrim* CUsdLayer::FindPrim(const std::string& strPath) const
{
    if (strPath.empty() || strPath[0] != '/')
        return nullptr;
    CUsdPrim* pPrim = m_pRoot.get();
    std::size_t uiStart = 1;
    // For "/A/B" uiStart goes 1, 3, 5: the first step takes A up to the slash, the second takes B
    // up to the end, and 5 is past the size of 4. A path of "/" alone or one with a trailing slash
    // looks up an empty name, which no child has, and gives null.
    while (pPrim != nullptr && uiStart <= strPath.size())
    {
        const std::size_t uiEnd = std::min(strPath.find('/', uiStart), strPath.size());
        pPrim = pPrim->FindChild(strPath.substr(uiStart, uiEnd - uiStart));
        uiStart = uiEnd + 1;
    }
    return pPrim;
}

void CUsdLayer::SetTimeCodes(double dStart, double dEnd, double dPerSecond)
{
    m_bTimeCodes = true;
    m_dStartTime = dStart;
    m_dEndTime = dEnd;
    m_dTimeCodesPerSecond = dPerSecond;
}

void CUsdLayer::SetCustomLayerData(const std::string& strKey, const std::string& strValue)
{
    // Keys that turn into the same identifier share one entry, and the last value set stays.
    SetEntry(m_vCustomLayerData, MakeValidIdentifier(strKey), strValue);
}

bool CUsdLayer::Write(const Sink& fnSink) const
{
    // An earlier spool error ends the writing before the sink has received anything.
    if (!m_strSpoolError.empty())
        return false;
    // Although this method is const, it moves the spool's file position and uses the shared array
    // writer, so two calls on one layer must not run at the same time.
    CUsdTextOut strOut(fnSink, m_pSpool, *m_pArrays);
    strOut += "#usda 1.0\n(\n";
    if (!m_vCustomLayerData.empty())
    {
        strOut += "    customLayerData = {\n";
        for (const auto& [strKey, strValue] : m_vCustomLayerData)
            strOut += "        string " + strKey + " = " + Quote(strValue) + "\n";
        strOut += "    }\n";
    }
    if (!m_strDefaultPrim.empty())
        strOut += "    defaultPrim = " + Quote(m_strDefaultPrim) + "\n";
    // The metadata is written in alphabetical order of its keys, which is why the time codes are
    // split around metersPerUnit.
    if (m_bTimeCodes)
        strOut += "    endTimeCode = " + Double(m_dEndTime) + "\n";
    // Zero, the initial value, means that no unit was set, and the entry is left out.
    if (m_dMetersPerUnit > 0.0)
        strOut += "    metersPerUnit = " + Double(m_dMetersPerUnit) + "\n";
    if (m_bTimeCodes)
    {
        strOut += "    startTimeCode = " + Double(m_dStartTime) + "\n";
        strOut += "    timeCodesPerSecond = " + Double(m_dTimeCodesPerSecond) + "\n";
    }
    if (!m_strUpAxis.empty())
        strOut += "    upAxis = " + Quote(m_strUpAxis) + "\n";
    strOut += ")\n";

    for (const auto& pChild : m_pRoot->GetChildren())
    {
        strOut += '\n';
        pChild->Write(strOut, 0);
    }
    // Sends what is left in the buffer. The result also covers every earlier piece, since a
    // refusal is remembered until here.
    const bool bWritten = strOut.Flush();
    if (strOut.SpoolFailed())
        m_strSpoolError =
            std::string("the temporary file of the animation could not be written or read back (") +
            std::strerror(errno) + ").";
    return bWritten;
}

std::string CUsdLayer::ToString() const
{
    std::string str;
    if (!Write(
            [&str](const char* pData, std::size_t uiSize)
            {
                str.append(pData, uiSize);
                return true;
            }))
        str.clear();
    // Write may have delivered the beginning of the text before it failed, so that part is dropped
    // instead of being returned as a layer.
    return str;
}
} // namespace dvusd
