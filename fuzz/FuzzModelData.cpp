// Node records of model documents (their binary blocks, hand-drawn and free-hand data) and skins in
// their document and binary file forms.

#include "fuzz/FuzzTargets.h"

#include "generators/base/CBaseNode.h"
#include "model/generator/CGenerator.h"
#include "model/node/CNodeDocumentData.h"
#include "model/tree/CTreeModel.h"

#include "geometry/CSkin.h"

#include "framework/OrlMatrix.h"
#include "framework/OrlVector.h"
#include "framework/OrlXMLInterface.h"

#include <cstring>
#include <string>
#include <vector>

namespace
{
// The largest block read by size alone; node blocks of real documents are far smaller.
constexpr std::size_t c_nMaxBlock = std::size_t(1) << 20;

// A node of the base kind on a generator of its own model, as a document's nodes are read.
class CNodeHolder
{
public:
    CNodeHolder()
    {
        m_cNode.SetGenerator(&m_cGenerator);
        m_cNode.BuildPropertyRecMap();
    }

    CBaseNode& Node() { return m_cNode; }

    // The node's element as a document of its own.
    std::string Saved()
    {
        OrlMasterXMLInterface cXml;
        cXml.NewData("Node", "");
        m_cNode.Save(&cXml);
        return cXml.SaveDataToString();
    }

private:
    CTreeModel m_cModel;
    CBaseNode m_cTemplate;
    CGenerator m_cGenerator{&m_cModel, &m_cTemplate};
    CBaseNode m_cNode;
};

// Every child element of the root read as a block of the size its text holds, as a vector and as a
// matrix; what reads is written and must read back the same.
void CheckBlocks(OrlMasterXMLInterface& rXml)
{
    rXml.MoveToRootNode();
    if (!rXml.MoveToFirstChildNode())
        return;
    std::vector<std::string> vNames;
    do
    {
        if (!rXml.GetNodeName().empty() && vNames.size() < 64)
            vNames.push_back(rXml.GetNodeName());
    } while (rXml.MoveToNextSibling());
    rXml.MoveToParent();

    for (const std::string& strName : vNames)
    {
        std::size_t nBytes = 0;
        if (DecodedDataSize(rXml.ReadString(strName, ""), nBytes) && nBytes <= c_nMaxBlock)
        {
            std::vector<char> vBlock(nBytes);
            if (ReadNodeData(&rXml, strName, vBlock.data(), nBytes) == EDataRead::OK)
            {
                OrlMasterXMLInterface cCopy;
                cCopy.NewData("Node", "");
                WriteNodeData(&cCopy, strName, vBlock.data(), nBytes);
                std::vector<char> vBack(nBytes);
                FuzzCheck(ReadNodeData(&cCopy, strName, vBack.data(), nBytes) == EDataRead::OK &&
                              vBack == vBlock,
                          "node data: a written block does not read back");
            }
        }
        OrlVec3 vec;
        if (ReadNodeVector(&rXml, strName, vec) == EDataRead::OK)
        {
            OrlMasterXMLInterface cCopy;
            cCopy.NewData("Node", "");
            WriteNodeVector(&cCopy, strName, vec);
            OrlVec3 vecBack;
            FuzzCheck(ReadNodeVector(&cCopy, strName, vecBack) == EDataRead::OK &&
                          std::memcmp(&vec.x, &vecBack.x, sizeof(float)) == 0 &&
                          std::memcmp(&vec.y, &vecBack.y, sizeof(float)) == 0 &&
                          std::memcmp(&vec.z, &vecBack.z, sizeof(float)) == 0,
                      "node data: a written vector does not read back");
        }
        OrlMatrix3 mat;
        if (ReadNodeMatrix(&rXml, strName, mat) == EDataRead::OK)
        {
            OrlMasterXMLInterface cCopy;
            cCopy.NewData("Node", "");
            WriteNodeMatrix(&cCopy, strName, mat);
            OrlMatrix3 matBack;
            FuzzCheck(ReadNodeMatrix(&cCopy, strName, matBack) == EDataRead::OK &&
                          std::memcmp(mat.Data(), matBack.Data(), 9 * sizeof(float)) == 0,
                      "node data: a written matrix does not read back");
        }
    }
}

// The skin's full document form as a document of its own.
std::string SavedSkin(const CSkin& cSkin)
{
    OrlMasterXMLInterface cXml;
    cXml.NewData("Object", "");
    cSkin.Save(true, &cXml, "", 0, true, false);
    return cXml.SaveDataToString();
}
} // namespace

void FuzzNodeData(const std::uint8_t* pData, std::size_t nSize)
{
    OrlMasterXMLInterface cXml;
    if (!cXml.LoadDataFromString(std::string(reinterpret_cast<const char*>(pData), nSize)))
        return;
    CheckBlocks(cXml);

    cXml.MoveToRootNode();
    CNodeHolder cRead;
    cRead.Node().Load(&cXml);
    const std::string strSaved = cRead.Saved();
    OrlMasterXMLInterface cAgain;
    FuzzCheck(cAgain.LoadDataFromString(strSaved), "node data: the saved node does not load");
    CNodeHolder cCopy;
    cCopy.Node().Load(&cAgain);
    FuzzCheck(cCopy.Saved() == strSaved, "node data: the saved node reads differently");
}

void FuzzSkinXml(const std::uint8_t* pData, std::size_t nSize)
{
    OrlMasterXMLInterface cXml;
    if (!cXml.LoadDataFromString(std::string(reinterpret_cast<const char*>(pData), nSize)))
        return;
    CSkin cSkin;
    if (!cSkin.Load(&cXml, "", "Branch", true))
        return;
    const std::string strSaved = SavedSkin(cSkin);
    OrlMasterXMLInterface cAgain;
    FuzzCheck(cAgain.LoadDataFromString(strSaved), "skin: the saved skin does not load");
    CSkin cCopy;
    FuzzCheck(cCopy.Load(&cAgain, "", "", true), "skin: the saved skin is refused");
    FuzzCheck(cCopy.GetNumVertices() == cSkin.GetNumVertices() &&
                  cCopy.GetNumIndices() == cSkin.GetNumIndices(),
              "skin: the saved skin has other counts");
    FuzzCheck(SavedSkin(cCopy) == strSaved, "skin: the saved skin reads differently");
}

void FuzzSkinBinary(const std::uint8_t* pData, std::size_t nSize)
{
    const std::string strPath = FuzzInputFile("input.skd", pData, nSize);
    CSkin cSkin;
    if (!cSkin.LoadBinarySkin(strPath))
        return;
    const std::string strCopy = FuzzTempPath("copy.skd");
    FuzzCheck(cSkin.SaveBinarySkin(strCopy), "binary skin: a loaded skin cannot be saved");
    CSkin cCopy;
    FuzzCheck(cCopy.LoadBinarySkin(strCopy), "binary skin: the saved file is refused");
    FuzzCheck(cCopy.GetNumVertices() == cSkin.GetNumVertices() &&
                  cCopy.GetNumIndices() == cSkin.GetNumIndices(),
              "binary skin: the saved file has other counts");
    const std::string strAgain = FuzzTempPath("again.skd");
    FuzzCheck(cCopy.SaveBinarySkin(strAgain), "binary skin: a read-back skin cannot be saved");
    FuzzCheck(FuzzReadFile(strAgain) == FuzzReadFile(strCopy),
              "binary skin: the saved file reads differently");
}
