// Framework readers: the document form of curve properties and the text scanner of text files.

#include "fuzz/FuzzTargets.h"

#include "framework/CSplineProperty.h"
#include "framework/OrlTextScanner.h"
#include "framework/OrlVariant.h"
#include "framework/OrlXMLInterface.h"

#include <cstring>
#include <memory>
#include <string>

namespace
{
// A property that reads what the flags of the byte ask for (the property's kind decides which parts
// of its element it writes and reads), with the curves its kind has.
std::unique_ptr<CSplineProperty> MakeCurve(std::uint8_t nFlags)
{
    auto pProperty = std::make_unique<CSplineProperty>("Curve", nullptr);
    pProperty->m_bHasVariance = (nFlags & 1) != 0;
    pProperty->m_bProfileCurve = (nFlags & 2) != 0;
    pProperty->m_bParentCurve = (nFlags & 4) != 0;
    pProperty->m_bHasEnabled = (nFlags & 8) != 0;
    pProperty->m_bHasEnabledCombo = (nFlags & 8) != 0;
    pProperty->m_bHasValue = (nFlags & 16) == 0;
    pProperty->m_bInteger = (nFlags & 32) != 0;
    pProperty->m_bClampProfileCurve = (nFlags & 64) != 0;
    pProperty->m_bLockFirstProfilePoint = (nFlags & 128) != 0;
    // As generators make their curve properties: one flat parent level, a profile curve.
    if (pProperty->m_bParentCurve)
        pProperty->ResetParentCurves();
    if (pProperty->m_bProfileCurve)
        pProperty->AllocateProfileSpline();
    return pProperty;
}

// The property's element as a document of its own.
std::string SavedCurve(const CSplineProperty& cProperty)
{
    OrlMasterXMLInterface cXml;
    cXml.NewData("Property", "");
    cProperty.Save(&cXml);
    return cXml.SaveDataToString();
}
} // namespace

void FuzzCurve(const std::uint8_t* pData, std::size_t nSize)
{
    // The first byte chooses the property's kind, the rest is its element.
    if (nSize == 0)
        return;
    OrlMasterXMLInterface cXml;
    if (!cXml.LoadDataFromString(std::string(reinterpret_cast<const char*>(pData + 1), nSize - 1)))
        return;
    const std::unique_ptr<CSplineProperty> pRead = MakeCurve(pData[0]);
    CSplineProperty& cRead = *pRead;
    cRead.Load(&cXml);
    const std::string strSaved = SavedCurve(cRead);

    OrlMasterXMLInterface cAgain;
    FuzzCheck(cAgain.LoadDataFromString(strSaved), "curve: the saved property does not load");
    const std::unique_ptr<CSplineProperty> pCopy = MakeCurve(pData[0]);
    CSplineProperty& cCopy = *pCopy;
    cCopy.Load(&cAgain);
    FuzzCheck(SavedCurve(cCopy) == strSaved, "curve: the saved property reads differently");
    // The curves read are usable: evaluated across and beyond their range.
    for (int i = -2; i <= 12; ++i)
    {
        const float fX = static_cast<float>(i) / 10.0f;
        for (int nLevel = 0; nLevel < cCopy.GetNumParentSplines(); ++nLevel)
        {
            // Compared as bits: a curve that evaluates to NaN must do so after the round trip too.
            const float fRead = cRead.GetParentSpline(nLevel)->Evaluate(fX);
            const float fCopy = cCopy.GetParentSpline(nLevel)->Evaluate(fX);
            FuzzCheck(std::memcmp(&fRead, &fCopy, sizeof(float)) == 0 || (fRead != fRead && fCopy != fCopy),
                      "curve: parent level " + std::to_string(nLevel) +
                          " evaluates differently after a round trip: " + std::to_string(fRead) + " and " +
                          std::to_string(fCopy) + " at " + std::to_string(fX));
        }
    }
}

void FuzzTextScanner(const std::uint8_t* pData, std::size_t nSize)
{
    if (nSize == 0)
        return;
    // The first byte chooses the scanner's options, the rest is the file.
    const std::uint8_t nOptions = pData[0];
    const std::string strPath = FuzzInputFile("scanned.txt", pData + 1, nSize - 1);
    OrlTextScanner cScanner;
    cScanner.SetSpaceDelimiter((nOptions & 1) != 0);
    cScanner.SetQuotesDelimitStrings((nOptions & 2) != 0);
    cScanner.SetReadIntsAsFloats((nOptions & 4) != 0);
    cScanner.SetCommaDelimiter((nOptions & 8) == 0);
    const bool bAcrossLines = (nOptions & 16) != 0;
    const bool bClassify = (nOptions & 32) != 0;
    FuzzCheck(cScanner.Open(strPath.c_str()),
              "text scanner: cannot open a written file: " + cScanner.GetLastError());

    const auto CheckWord = [&](const char* szWord, OrlDataType eType)
    {
        const std::size_t nLength = std::strlen(szWord);
        FuzzCheck(nLength <= static_cast<std::size_t>(OrlTextScanner::MaxWordLength),
                  "text scanner: a word longer than the word limit");
        if (bClassify && eType == ORL_INTEGER)
            FuzzCheck(OrlTextScanner::IsInt(szWord, static_cast<int>(nLength)),
                      "text scanner: an Integer word that is no integer");
    };
    OrlDataType eType = ORL_STRING;
    if (bAcrossLines)
    {
        cScanner.NextLine();
        while (const char* szWord = cScanner.NextWord(eType, true, bClassify))
            CheckWord(szWord, eType);
    }
    else
    {
        while (cScanner.NextLine())
        {
            while (const char* szWord = cScanner.NextWord(eType, false, bClassify))
                CheckWord(szWord, eType);
        }
    }
    FuzzCheck(cScanner.NextLine() == nullptr, "text scanner: a line after the end of the file");
    cScanner.Close();
}
