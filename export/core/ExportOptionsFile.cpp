#include "export/core/ExportOptionsFile.h"

#include "export/core/ExportOptionFields.h"
#include "platform/file/OrlReadFile.h"

#include <QByteArray>
#include <QDir>
#include <QList>
#include <QSettings>
#include <QString>
#include <QTemporaryFile>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <iterator>
#include <set>
#include <system_error>
#include <utility>

namespace
{
using EP = SExportOptions::EExportProperties;

// What stores hold besides the options and the channels: the mode and file type the dialog writes with
// them, and a preset's description. An export reads none of them, but files saved by the dialog have them.
const char* const c_apOtherKeys[] = {"Type", "Filetype", "Description"};

// A piece of a file's text fit for a message: at most 40 bytes, bytes other than printable ASCII as \xNN.
std::string Printable(const QByteArray& aText)
{
    std::string strOut;
    for (int i = 0; i < aText.size() && i < 40; ++i)
    {
        const unsigned char c = static_cast<unsigned char>(aText[i]);
        if (c >= 0x20 && c < 0x7f)
            strOut += static_cast<char>(c);
        else
        {
            const char* const pDigits = "0123456789ABCDEF";
            strOut += "\\x";
            strOut += pDigits[c >> 4];
            strOut += pDigits[c & 15];
        }
    }
    return aText.size() > 40 ? strOut + "..." : strOut;
}

// Why a stored text is no value of the option's type; empty when it is one. nOption is -1 for a
// vertex-colour channel.
std::string ValueFault(const QString& strValue, const SOptionField& sField, int nOption,
                       const IExportOptionLists* pLists)
{
    bool bOk = false;
    if (sField.m_pBool != nullptr)
    {
        const QString strLower = strValue.trimmed().toLower();
        return strLower == "true" || strLower == "false" || strLower == "1" || strLower == "0"
                   ? std::string()
                   : "which is neither true nor false";
    }
    if (sField.m_pInt != nullptr)
    {
        const bool bList = nOption >= 0 && pLists != nullptr && pLists->IsList(nOption);
        int nValue = 0;
        if (bList && pLists->EntryValue(nOption, strValue.toStdString(), nValue))
            return std::string();
        strValue.toInt(&bOk);
        return bOk     ? std::string()
               : bList ? "which is not one of its choices"
                       : "which is not a whole number";
    }
    if (sField.m_pFloat != nullptr)
    {
        const double dValue = strValue.toDouble(&bOk);
        if (!bOk)
            return "which is not a number";
        return std::isfinite(static_cast<float>(dValue)) ? std::string() : "which is not a finite number";
    }
    return std::string();
}

// One entry of the file: its line, its key (with the section), and its value's text as written.
struct SEntry
{
    unsigned m_uLine = 0;
    std::string m_strKey;
    QByteArray m_aValue;
};

// A fault with the line it concerns.
using SLineFault = std::pair<unsigned, std::string>;

// The entries of the file's lines; the lines that are no "key=value" entry go to vFaults.
std::vector<SEntry> SplitEntries(const QByteArray& aText, std::vector<SLineFault>& vFaults)
{
    std::vector<SEntry> vEntries;
    std::string strSection;
    // The settings store ends a line at a carriage return too: so must the check, or an entry after one
    // would reach the store unchecked.
    QByteArray aLines = aText;
    aLines.replace("\r\n", "\n").replace('\r', '\n');
    const QList<QByteArray> vLines = aLines.split('\n');
    for (int n = 0; n < vLines.size(); ++n)
    {
        const unsigned uLine = static_cast<unsigned>(n + 1);
        QByteArray aLine = vLines[n];
        if (n == 0 && aLine.startsWith("\xEF\xBB\xBF"))
        {
            // The settings store takes the mark for a part of the first line's key or section.
            vFaults.emplace_back(uLine, "line 1: the file starts with a byte order mark, which the settings "
                                        "store cannot read; save it without the mark.");
            aLine.remove(0, 3);
        }
        aLine = aLine.trimmed();
        if (aLine.isEmpty() || aLine.startsWith(';') || aLine.startsWith('#'))
            continue;
        if (aLine.startsWith('[') && aLine.endsWith(']'))
        {
            // Keys of [General] have no section; those of a section without a name stand under "/", as
            // the settings store files them.
            strSection = aLine.mid(1, aLine.size() - 2).trimmed().toStdString() + "/";
            if (strSection == "General/")
                strSection.clear();
            continue;
        }
        const int nEquals = aLine.indexOf('=');
        if (nEquals <= 0)
        {
            vFaults.emplace_back(uLine, "line " + std::to_string(uLine) + ": \"" + Printable(aLine) +
                                            "\" is no option (key=value).");
            continue;
        }
        SEntry sEntry;
        sEntry.m_uLine = uLine;
        sEntry.m_strKey = strSection + aLine.left(nEquals).trimmed().toStdString();
        sEntry.m_aValue = aLine.mid(nEquals + 1).trimmed();
        vEntries.push_back(std::move(sEntry));
    }
    return vEntries;
}

// The faults of the file's lines, each with its line, in the order of the lines: lines that are no
// "key=value" entry, keys that no store holds, keys given twice, and values that cannot be read as their
// option's type. mapLines gets the line of every key's value (the last of a key given twice, which the
// store holds).
std::vector<std::string> CheckLines(const QByteArray& aText, const QSettings& cStore,
                                    const IExportOptionLists* pLists,
                                    std::map<std::string, unsigned>& mapLines)
{
    std::map<std::string, int> mapOptions;
    for (int i = 0; i < c_nOptionCount; ++i)
    {
        if (HasExportOptionKey(i))
            mapOptions[SExportOptions::GetPropertyKey(static_cast<EP>(i))] = i;
    }
    std::set<std::string> setOthers(std::begin(c_apOtherKeys), std::end(c_apOtherKeys));
    setOthers.insert(std::begin(c_apExportChannelKeys), std::end(c_apExportChannelKeys));

    std::vector<SLineFault> vFaults;
    const std::vector<SEntry> vEntries = SplitEntries(aText, vFaults);
    std::map<std::string, unsigned> mapFirst;
    for (const SEntry& sEntry : vEntries)
    {
        if (mapFirst.count(sEntry.m_strKey) == 0)
            mapFirst[sEntry.m_strKey] = sEntry.m_uLine;
        mapLines[sEntry.m_strKey] = sEntry.m_uLine;
    }
    for (const SEntry& sEntry : vEntries)
    {
        const std::string& strKey = sEntry.m_strKey;
        const std::string strWhere = "line " + std::to_string(sEntry.m_uLine) + ": ";
        const auto Add = [&](const std::string& strFault)
        { vFaults.emplace_back(sEntry.m_uLine, strWhere + strFault); };
        const auto itOption = mapOptions.find(strKey);
        if (itOption == mapOptions.end() && setOthers.count(strKey) == 0)
        {
            Add("the option \"" + Printable(QByteArray::fromStdString(strKey)) + "\" is unknown.");
            continue;
        }
        if (mapFirst[strKey] != sEntry.m_uLine)
            Add("the option " + strKey + " is given again (first on line " +
                std::to_string(mapFirst[strKey]) + ").");
        // The store holds the last value of a key; an earlier one is only the repetition's fault.
        if (mapLines[strKey] != sEntry.m_uLine)
            continue;
        if (!cStore.contains(QString::fromStdString(strKey)))
        {
            Add("the option " + strKey +
                " is no entry of its own: a quote left open or a line ending in \"\\\" "
                "before it joins it to an earlier line.");
            continue;
        }
        const QString strValue = cStore.value(QString::fromStdString(strKey)).toString();
        std::string strFault;
        if (itOption != mapOptions.end())
            strFault = ValueFault(strValue, OptionField(itOption->second), itOption->second, pLists);
        else if (std::find(std::begin(c_apExportChannelKeys), std::end(c_apExportChannelKeys), strKey) !=
                 std::end(c_apExportChannelKeys))
        {
            // A channel is a whole number (clamped when it is read).
            SOptionField sChannel;
            sChannel.m_pInt = &SExportOptions::VertexColorRed;
            strFault = ValueFault(strValue, sChannel, -1, nullptr);
        }
        if (!strFault.empty())
            Add("the option " + strKey + " holds \"" + Printable(sEntry.m_aValue) + "\", " + strFault + ".");
    }
    std::stable_sort(vFaults.begin(), vFaults.end(),
                     [](const SLineFault& a, const SLineFault& b) { return a.first < b.first; });
    std::vector<std::string> vOut;
    for (auto& sFault : vFaults)
        vOut.push_back(std::move(sFault.second));
    return vOut;
}

// " (line N)" when the key's line is known.
std::string LineOf(const std::map<std::string, unsigned>& mapLines, const std::string& strKey)
{
    const auto it = mapLines.find(strKey);
    return it == mapLines.end() ? std::string() : " (line " + std::to_string(it->second) + ")";
}
} // namespace

SExportOptionsFile::SExportOptionsFile() = default;
SExportOptionsFile::~SExportOptionsFile() = default;
SExportOptionsFile::SExportOptionsFile(SExportOptionsFile&&) noexcept = default;
SExportOptionsFile& SExportOptionsFile::operator=(SExportOptionsFile&&) noexcept = default;

bool HasExportOptionKey(int nOption)
{
    return nOption >= 0 && nOption < c_nOptionCount && nOption != static_cast<int>(EP::VertexColor) &&
           nOption != static_cast<int>(EP::TransformSceneUnit) &&
           nOption != static_cast<int>(EP::AnimationTotalFrames);
}

bool IsExportOptionNumberInRange(EP eOption, float fValue)
{
    if (!std::isfinite(fValue))
        return false;
    switch (eOption)
    {
        case EP::AnimationFPS:
            return fValue > 0.0f;
        case EP::AnimationLength:
            return fValue >= 0.0f && fValue <= c_dMaxExportAnimationLength;
        case EP::TransformScale:
            return fValue >= c_fMinExportScale && fValue <= c_fMaxExportScale;
        default:
            return true;
    }
}

bool ReadExportOptionsFile(const std::string& strPath, const IExportOptionLists* pLists,
                           SExportOptionsFile& sFile)
{
    sFile = SExportOptionsFile();
    const std::string strFile = "The options file " + strPath;
    std::string strBytes;
    std::string strReason;
    if (!OrlReadRegularFile(strPath, c_nMaxExportOptionsBytes, strBytes, strReason))
    {
        // A missing file needs no words beyond its name.
        if (strReason == std::generic_category().message(ENOENT))
            strReason.clear();
        sFile.m_vFaults.push_back(strFile + " cannot be read" + (strReason.empty() ? "" : ": " + strReason) +
                                  ".");
        return false;
    }
    // The settings store reads a private copy of the bytes that are checked, never the named file again:
    // a file changed or replaced (by a pipe, say) after the check could otherwise give other values than
    // the checked ones, or block the store's read.
    const QByteArray aText(strBytes.data(), static_cast<int>(strBytes.size()));
    QTemporaryFile cCopy(QDir::tempPath() + QStringLiteral("/dravolith-options-XXXXXX.ini"));
    if (!cCopy.open() || cCopy.write(aText) != aText.size() || !cCopy.flush())
    {
        sFile.m_vFaults.push_back(strFile + " cannot be read: no copy of it can be written in " +
                                  QDir::tempPath().toStdString() + ".");
        return false;
    }
    cCopy.close();
    // The store reads its file when it is made, while the copy exists.
    auto pStore = std::make_unique<QSettings>(cCopy.fileName(), QSettings::IniFormat);
    for (const std::string& strFault : CheckLines(aText, *pStore, pLists, sFile.m_mapLines))
        sFile.m_vFaults.push_back(strFile + ", " + strFault);
    if (!sFile.m_vFaults.empty())
        return false;
    if (pStore->status() != QSettings::NoError)
    {
        sFile.m_vFaults.push_back(strFile + " is not a settings file.");
        return false;
    }
    // Every value the store gives was checked above: a key that the store read where the check saw none
    // (a continued line) is refused rather than used unchecked. The store reads a "#" comment as an
    // entry whose key no option bears, and such a key is never read.
    for (const QString& strKey : pStore->allKeys())
    {
        if (!strKey.startsWith('#') && sFile.m_mapLines.count(strKey.toStdString()) == 0)
            sFile.m_vFaults.push_back(strFile + " holds the option \"" + Printable(strKey.toUtf8()) +
                                      "\" in a form other than one key=value line.");
    }
    if (!sFile.m_vFaults.empty())
        return false;
    // Every number of the file in its option's range, also of options that the export's format does not
    // show: a file means what it says for every format.
    for (int i = 0; i < c_nOptionCount; ++i)
    {
        const char* pKey = SExportOptions::GetPropertyKey(static_cast<EP>(i));
        if (!HasExportOptionKey(i) || OptionField(i).m_pFloat == nullptr || !pStore->contains(pKey))
            continue;
        bool bNumber = false;
        const float fValue = pStore->value(pKey).toFloat(&bNumber);
        if (!bNumber || !IsExportOptionNumberInRange(static_cast<EP>(i), fValue))
            sFile.m_vFaults.push_back(
                std::string("The option ") + pKey + LineOf(sFile.m_mapLines, pKey) + " holds " +
                pStore->value(pKey).toString().toStdString() +
                (bNumber ? ", which is out of its range." : ", which is not a number."));
    }
    if (!sFile.m_vFaults.empty())
        return false;
    sFile.m_pStore = std::move(pStore);
    return true;
}
