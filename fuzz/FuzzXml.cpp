// The XML interface: documents as text, as files (plain or gzip) and as snapshots, and Base64 blocks.

#include "fuzz/FuzzTargets.h"

#include "framework/OrlXMLInterface.h"

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace
{
// Enough nodes to see every node of a small document; larger inputs are only partly listed.
constexpr int c_nMaxListedNodes = 20000;

// The names and texts of the document's nodes in document order, as the interface's cursor reads them,
// with each value element's text also read as a number and a Boolean.
std::string ListDocument(OrlXMLInterface& rXml)
{
    std::string strList;
    if (!rXml.MoveToRootNode())
        return strList;
    const auto Record = [&](int nDepth)
    {
        const std::string strName = rXml.GetNodeName();
        strList += std::to_string(nDepth) + " <" + strName + "> " + rXml.GetNodeContent() + "\n";
        // The element's text read as each kind of value, from its parent as readers read values.
        if (strName.empty() || !rXml.PushPosition())
            return;
        if (rXml.MoveToParent())
        {
            const float fValue = rXml.ReadFloat(strName, -1.0f);
            const double dValue = rXml.ReadDouble(strName, -1.0);
            std::uint32_t nFloatBits = 0;
            std::uint64_t nDoubleBits = 0;
            std::memcpy(&nFloatBits, &fValue, sizeof(fValue));
            std::memcpy(&nDoubleBits, &dValue, sizeof(dValue));
            strList += "  " + std::to_string(rXml.ReadInt(strName, -1)) + " " + std::to_string(nFloatBits) +
                       " " + std::to_string(nDoubleBits) + " " +
                       (rXml.ReadBool(strName, false) ? "true " : "false ") +
                       std::to_string(static_cast<int>(rXml.ReadChar(strName, '?'))) + "\n";
        }
        rXml.PopPosition();
    };
    int nDepth = 0;
    Record(nDepth);
    for (int nListed = 1; nListed < c_nMaxListedNodes; ++nListed)
    {
        if (rXml.MoveToFirstChildNode())
        {
            ++nDepth;
            Record(nDepth);
            continue;
        }
        bool bDone = false;
        while (!rXml.MoveToNextSibling())
        {
            if (nDepth == 0 || !rXml.MoveToParent())
            {
                bDone = true;
                break;
            }
            --nDepth;
        }
        if (bDone || nDepth == 0)
            break;
        Record(nDepth);
    }
    rXml.MoveToRootNode();
    return strList;
}

// Reads the saved text of a loaded document back and checks that it lists the same and saves to the
// same text again.
void CheckTextRoundTrip(OrlMasterXMLInterface& rLoaded, const std::string& strWhat)
{
    const std::string strList = ListDocument(rLoaded);
    const std::string strSaved = rLoaded.SaveDataToString();
    FuzzCheck(!strSaved.empty(), strWhat + ": a loaded document saved as nothing");
    OrlMasterXMLInterface cAgain;
    FuzzCheck(cAgain.LoadDataFromString(strSaved),
              strWhat + ": the saved text does not load: " + cAgain.GetLastError());
    FuzzCheck(ListDocument(cAgain) == strList, strWhat + ": the saved text reads differently");
    FuzzCheck(cAgain.SaveDataToString() == strSaved, strWhat + ": the saved text saves differently");
}
} // namespace

void FuzzXmlText(const std::uint8_t* pData, std::size_t nSize)
{
    OrlMasterXMLInterface cXml;
    if (cXml.LoadDataFromString(std::string(reinterpret_cast<const char*>(pData), nSize)))
        CheckTextRoundTrip(cXml, "text");
}

void FuzzXmlFile(const std::uint8_t* pData, std::size_t nSize)
{
    const std::string strPath = FuzzInputFile("document.xml", pData, nSize);
    OrlMasterXMLInterface cXml;
    if (!cXml.LoadDataFromFile(strPath))
        return;
    CheckTextRoundTrip(cXml, "file");
    // Both file forms read back as the document that was written.
    const std::string strText = cXml.SaveDataToString();
    for (const bool bGzip : {false, true})
    {
        const std::string strCopy = FuzzTempPath(bGzip ? "copy.xml.gz" : "copy.xml");
        FuzzCheck(cXml.SaveDataToFile(strCopy, bGzip), "file: cannot save: " + cXml.GetLastError());
        OrlMasterXMLInterface cCopy;
        FuzzCheck(cCopy.LoadDataFromFile(strCopy),
                  "file: the saved file does not load: " + cCopy.GetLastError());
        FuzzCheck(cCopy.SaveDataToString() == strText, "file: the saved file reads differently");
    }
}

void FuzzXmlSnapshot(const std::uint8_t* pData, std::size_t nSize)
{
    if (nSize > 0xffffffffu)
        return;
    OrlMasterXMLInterface cXml;
    if (!cXml.LoadDataFromMemory(reinterpret_cast<const char*>(pData), static_cast<unsigned>(nSize)))
        return;
    CheckTextRoundTrip(cXml, "snapshot");
    unsigned nBlock = 0;
    const std::unique_ptr<char[]> pBlock(cXml.SaveDataToMemory(nBlock, true));
    FuzzCheck(pBlock != nullptr && nBlock > 0, "snapshot: a loaded document makes no snapshot");
    OrlMasterXMLInterface cAgain;
    FuzzCheck(cAgain.LoadDataFromMemory(pBlock.get(), nBlock),
              "snapshot: the saved snapshot does not load: " + cAgain.GetLastError());
    FuzzCheck(cAgain.SaveDataToString() == cXml.SaveDataToString(),
              "snapshot: the saved snapshot reads differently");
}

void FuzzBase64(const std::uint8_t* pData, std::size_t nSize)
{
    if (nSize > (1u << 20))
        return;
    const std::string strText(reinterpret_cast<const char*>(pData), nSize);
    const unsigned nLength = static_cast<unsigned>(nSize);

    // The input as a stored block: the size that a text of this length holds, and one size either side.
    unsigned nPadding = 0;
    for (std::size_t i = nSize; i > 0 && nPadding < 2 && strText[i - 1] == '='; --i)
        ++nPadding;
    const unsigned nHeld = nLength / 4 * 3 >= nPadding ? nLength / 4 * 3 - nPadding : 0;
    for (const unsigned nBytes : {nHeld, nHeld + 1, nHeld > 0 ? nHeld - 1 : 0u})
    {
        // Guard bytes after the buffer catch a decoder writing beyond the size it was given.
        std::vector<char> vBuffer(nBytes + 8, '\x5a');
        OrlXMLInterface::Base64Decode(strText, vBuffer.data(), nBytes);
        for (unsigned i = 0; i < 8; ++i)
            FuzzCheck(vBuffer[nBytes + i] == '\x5a', "base64: decoding wrote beyond the buffer");
        if (OrlXMLInterface::Base64DecodeExact(strText, vBuffer.data(), nBytes))
        {
            std::string strEncoded;
            OrlXMLInterface::Base64Encode(vBuffer.data(), nBytes, strEncoded);
            FuzzCheck(strEncoded == strText, "base64: a block read exactly encodes to another text");
        }
        for (unsigned i = 0; i < 8; ++i)
            FuzzCheck(vBuffer[nBytes + i] == '\x5a', "base64: exact decoding wrote beyond the buffer");
    }

    // The input as data: encoded and read back, through the interface's data elements too.
    std::string strEncoded;
    OrlXMLInterface::Base64Encode(strText.data(), nLength, strEncoded);
    std::vector<char> vBack(nLength + 1);
    FuzzCheck(OrlXMLInterface::Base64DecodeExact(strEncoded, vBack.data(), nLength) &&
                  std::memcmp(vBack.data(), strText.data(), nLength) == 0,
              "base64: encoded data does not read back exactly");
    OrlMasterXMLInterface cXml;
    cXml.NewData("Block", "");
    FuzzCheck(cXml.WriteData("Data", strText.data(), nLength), "base64: cannot write a data element");
    OrlMasterXMLInterface cAgain;
    FuzzCheck(cAgain.LoadDataFromString(cXml.SaveDataToString()), "base64: a data document does not load");
    std::fill(vBack.begin(), vBack.end(), '\0');
    FuzzCheck(nLength == 0 || (cAgain.ReadData("Data", vBack.data(), nLength) &&
                               std::memcmp(vBack.data(), strText.data(), nLength) == 0),
              "base64: a data element does not read back");
}
