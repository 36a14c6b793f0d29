// The FBX reader: the record readers of the binary and text forms, and whole scenes.

#include "fuzz/FuzzTargets.h"

#include "platform/fbx/FbxAsciiReader.h"
#include "platform/fbx/FbxBinaryReader.h"
#include "platform/fbx/FbxBinaryWriter.h"
#include "platform/fbx/FbxExporter.h"
#include "platform/fbx/FbxImporter.h"
#include "platform/fbx/FbxManager.h"
#include "platform/fbx/FbxRecord.h"
#include "platform/fbx/FbxScene.h"

#include <string>

using namespace fbxsdk;

namespace
{
// The version the round trips write: the widest layout.
constexpr std::uint32_t c_nWrittenVersion = 7500;

bool ReadRecords(const std::string& strBytes, CFbxRecordTree& rTree, std::string& strError)
{
    const auto* pBytes = reinterpret_cast<const std::uint8_t*>(strBytes.data());
    return CFbxBinaryReader::IsBinary(pBytes, strBytes.size())
               ? CFbxBinaryReader::Read(pBytes, strBytes.size(), rTree, strError)
               : CFbxAsciiReader::Read(strBytes.data(), strBytes.size(), rTree, strError);
}

// A manager with one scene, destroyed with the object.
class CSceneHolder
{
public:
    CSceneHolder() : m_pManager(FbxManager::Create()), m_pScene(FbxScene::Create(m_pManager, "Fuzz")) {}
    ~CSceneHolder() { m_pManager->Destroy(); }
    CSceneHolder(const CSceneHolder&) = delete;
    CSceneHolder& operator=(const CSceneHolder&) = delete;

    FbxScene& Scene() const { return *m_pScene; }

    // Imports bytes of either form; the message on failure, empty on success.
    std::string Import(const std::string& strBytes)
    {
        FbxImporter* pImporter = FbxImporter::Create(m_pManager, "");
        const bool bImported = pImporter->ImportFromMemory(strBytes.data(), strBytes.size(), m_pScene);
        std::string strError =
            bImported ? std::string() : std::string(pImporter->GetStatus().GetErrorString());
        pImporter->Destroy();
        return strError;
    }

private:
    FbxManager* m_pManager;
    FbxScene* m_pScene;
};

// The number of children of a top-level section; 0 when the section is missing.
std::size_t SectionSize(const CFbxRecordTree& cTree, const char* szSection)
{
    const CFbxRecord* pSection = cTree.GetRoot().FindChild(szSection);
    return pSection ? pSection->GetChildren().size() : 0;
}
} // namespace

void FuzzFbxRecords(const std::uint8_t* pData, std::size_t nSize)
{
    const std::string strInput(reinterpret_cast<const char*>(pData), nSize);
    CFbxRecordTree cTree;
    std::string strError;
    if (!ReadRecords(strInput, cTree, strError))
    {
        FuzzCheck(!strError.empty(), "fbx records: a refused file without a message");
        return;
    }
    // A tree the writer cannot hold (a name too long for the binary form) has no round trip.
    std::string strWritten;
    if (!CFbxBinaryWriter::Write(cTree, c_nWrittenVersion, strWritten, strError))
        return;
    CFbxRecordTree cBack;
    FuzzCheck(CFbxBinaryReader::Read(reinterpret_cast<const std::uint8_t*>(strWritten.data()),
                                     strWritten.size(), cBack, strError),
              "fbx records: the written file is refused: " + strError);
    std::string strAgain;
    FuzzCheck(CFbxBinaryWriter::Write(cBack, c_nWrittenVersion, strAgain, strError),
              "fbx records: the read-back tree cannot be written: " + strError);
    FuzzCheck(strAgain == strWritten, "fbx records: the written file reads differently");
}

void FuzzFbxScene(const std::uint8_t* pData, std::size_t nSize)
{
    CSceneHolder cFirst;
    if (!cFirst.Import(std::string(reinterpret_cast<const char*>(pData), nSize)).empty())
        return;
    const std::string strWritten = FbxExporter::ExportToMemory(cFirst.Scene(), c_nWrittenVersion);
    FuzzCheck(!strWritten.empty(), "fbx scene: an imported scene cannot be written");
    CSceneHolder cSecond;
    const std::string strError = cSecond.Import(strWritten);
    FuzzCheck(strError.empty(), "fbx scene: the written file is refused: " + strError);
    // The read-back scene writes the same objects and connections.
    const std::string strAgain = FbxExporter::ExportToMemory(cSecond.Scene(), c_nWrittenVersion);
    CFbxRecordTree cA;
    CFbxRecordTree cB;
    std::string strReadError;
    FuzzCheck(ReadRecords(strWritten, cA, strReadError) && ReadRecords(strAgain, cB, strReadError),
              "fbx scene: a written file does not read as records: " + strReadError);
    for (const char* szSection : {"Objects", "Connections"})
        FuzzCheck(SectionSize(cA, szSection) == SectionSize(cB, szSection),
                  std::string("fbx scene: the written file reads with other ") + szSection);
}
