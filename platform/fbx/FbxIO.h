#pragma once
// Settings, status and format registry of the importer and the exporter. The formats are the binary
// and the text FBX forms; both are read, the binary form is written.

#include "platform/fbx/FbxObject.h"

#include <map>
#include <string>

namespace fbxsdk
{
class FbxIOSettings : public FbxObject
{
public:
    using FbxObject::FbxObject;
    static FbxIOSettings* Create(FbxManager* pManager, const char* pName);

    void SetBoolProp(const char* pName, bool bValue) { m_mapBool[pName ? pName : ""] = bValue; }
    bool GetBoolProp(const char* pName, bool bDefault) const;

private:
    std::map<std::string, bool> m_mapBool;
};

class FbxStatus
{
public:
    enum EStatusCode
    {
        eSuccess = 0,
        eFailure,
        eInvalidParameter,
        eInvalidFile,
        eInvalidFileVersion,
        eInsufficientMemory
    };

    EStatusCode GetCode() const { return m_eCode; }
    const char* GetErrorString() const { return m_strError.c_str(); }
    bool Error() const { return m_eCode != eSuccess; }
    void SetCode(EStatusCode eCode, const std::string& strError = {})
    {
        m_eCode = eCode;
        m_strError = strError;
    }
    void Clear() { SetCode(eSuccess); }

private:
    EStatusCode m_eCode = eSuccess;
    std::string m_strError;
};

class FbxIOPluginRegistry
{
public:
    // Reader formats: 0 the binary form, 1 the text form; writer format 0 the binary form.
    static constexpr int c_iBinary = 0;
    static constexpr int c_iText = 1;

    int GetReaderFormatCount() const { return 2; }
    int GetWriterFormatCount() const { return 1; }
    // "FBX binary (*.fbx)" and "FBX ascii (*.fbx)"; null for other ids.
    const char* GetReaderFormatDescription(int iFormat) const;
    const char* GetWriterFormatDescription(int iFormat) const;
    // The id of a description, or -1.
    int FindReaderIDByDescription(const char* pDescription) const;
    int FindWriterIDByDescription(const char* pDescription) const;
    int GetNativeReaderFormat() const { return c_iBinary; }
    int GetNativeWriterFormat() const { return c_iBinary; }
    // Looks at the start of the file: the binary form's header or text that starts like the text
    // form. False when the file cannot be read or is neither.
    bool DetectReaderFileFormat(const char* pFileName, int& iFormat) const;
};
} // namespace fbxsdk
