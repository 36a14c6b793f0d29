#pragma once
// Writes a scene as a binary FBX file of version 7300, 7400 (the default) or 7500 into the caller's
// output (CFbxOutput), whose file the caller puts in place only when Export succeeded: the layer itself
// makes no file.

#include "platform/fbx/FbxIO.h"
#include "platform/fbx/FbxSceneWriter.h"

#include <cstdint>
#include <string>

namespace fbxsdk
{
class CFbxOutput;
class FbxDocument;

class FbxExporter : public FbxObject
{
public:
    enum ERenamingMode
    {
        eNone
    };

    FbxExporter(FbxManager& rManager, const char* pName);
    ~FbxExporter() override;
    static FbxExporter* Create(FbxManager* pManager, const char* pName);

    // "FBX201300" writes version 7300, "FBX201400" 7400, "FBX201600" and later 7500; false for
    // other names (the version is then unchanged).
    bool SetFileExportVersion(const FbxString& strVersion, ERenamingMode eMode = eNone);
    // The version number itself: 7300, 7400 or 7500.
    bool SetFileVersion(std::uint32_t nVersion);
    std::uint32_t GetFileVersion() const { return m_nVersion; }

    // Prepares one export under the file name, which the file records; iFileFormat -1 or the registry's
    // binary writer id. False when the format cannot be written.
    bool Initialize(const char* pFileName, int iFileFormat = -1, FbxIOSettings* pSettings = nullptr);
    // Writes the scene into the output, once per Initialize; false with a message in the status when
    // anything fails (the output's file is then not to be put in place).
    bool Export(FbxDocument* pDocument, CFbxOutput& rOutput);

    // Writes this creation time into the file instead of the clock's, so that repeated exports of one
    // scene are byte-identical.
    void SetTimeStamp(const SFbxTimeStamp& sTime)
    {
        m_sTime = sTime;
        m_bFixedTime = true;
    }

    // zlib level of large arrays, 1 (fastest) to 9 (smallest); 0 writes every array uncompressed, which
    // gives larger files written many times faster.
    void SetCompressionLevel(int iLevel) { m_iCompressionLevel = iLevel < 0 ? 0 : iLevel > 9 ? 9 : iLevel; }
    int GetCompressionLevel() const { return m_iCompressionLevel; }

    FbxStatus& GetStatus() { return m_cStatus; }
    const char* GetFileName() const { return m_strFileName.c_str(); }

    // The bytes of a scene's file without writing it; with pTime, that creation time instead of the
    // clock's, so that two scenes' bytes can be compared.
    static std::string ExportToMemory(const FbxDocument& cDocument, std::uint32_t nVersion,
                                      const std::string& strFileName = {},
                                      const SFbxTimeStamp* pTime = nullptr);

private:
    std::string m_strFileName;
    std::uint32_t m_nVersion = 7400;
    bool m_bPrepared = false;
    FbxStatus m_cStatus;
    SFbxTimeStamp m_sTime;
    bool m_bFixedTime = false;
    int m_iCompressionLevel = 6;
};
} // namespace fbxsdk
