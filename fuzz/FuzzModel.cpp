// Model documents and templates: read into a model with the registered generator kinds, computed, and
// written again.

#include "fuzz/FuzzTargets.h"

#include "generators/GeneratorKinds.h"
#include "generators/base/CBaseNode.h"
#include "model/document/CTreeDocument.h"
#include "model/tree/CTreeModel.h"

#include "framework/OrlXMLInterface.h"

#include <memory>
#include <string>

namespace
{
// A document whose model makes nodes of every registered kind.
class CFuzzDocument : public CTreeDocument
{
public:
    CFuzzDocument()
    {
        RegisterGeneratorKinds();
        GetModel().AddNodeTemplate(std::make_unique<CBaseNode>());
    }

    std::string SavedGraph()
    {
        OrlMasterXMLInterface cXml;
        InitializeXML(&cXml);
        SaveGeneratorGraph(&cXml);
        return cXml.SaveDataToString();
    }

    bool LoadGraph(const std::string& strText)
    {
        OrlMasterXMLInterface cXml;
        return cXml.LoadDataFromString(strText) && LoadGeneratorGraph(&cXml);
    }

    void Compute()
    {
        bool bChanged = false;
        GetModel().ComputeNormal(bChanged);
    }
};

// A document read and written once is written with the same text every time after, and what it holds
// computes.
void CheckGraphRoundTrip(CFuzzDocument& rRead, const std::string& strWhat)
{
    const std::string strSaved = rRead.SavedGraph();
    rRead.Compute();
    CFuzzDocument cCopy;
    FuzzCheck(cCopy.LoadGraph(strSaved), strWhat + ": the saved document is refused");
    FuzzCheck(cCopy.SavedGraph() == strSaved, strWhat + ": the saved document reads differently");
    FuzzCheck(cCopy.GetModel().GetGenerators().size() == rRead.GetModel().GetGenerators().size() &&
                  cCopy.GetModel().GetLinks().size() == rRead.GetModel().GetLinks().size(),
              strWhat + ": the saved document holds other generators or links");
    cCopy.Compute();
}
} // namespace

void FuzzModelDocument(const std::uint8_t* pData, std::size_t nSize)
{
    OrlMasterXMLInterface cXml;
    if (!cXml.LoadDataFromString(std::string(reinterpret_cast<const char*>(pData), nSize)))
        return;
    CFuzzDocument cDocument;
    if (cDocument.LoadGeneratorGraph(&cXml))
        CheckGraphRoundTrip(cDocument, "model document");
}

void FuzzModelTemplate(const std::uint8_t* pData, std::size_t nSize)
{
    const std::string strPath = FuzzInputFile("template.xml", pData, nSize);
    CFuzzDocument cDocument;
    if (!cDocument.LoadTemplateFile(strPath, true, true))
        return;
    // A template's generators join the model's own (a tree generator of the file among them), so the
    // model after the load is a document of its own: it must save, load and compute like one.
    cDocument.Compute();
    CFuzzDocument cModel;
    FuzzCheck(cModel.LoadGraph(cDocument.SavedGraph()),
              "model template: the model with the template is refused");
    CheckGraphRoundTrip(cModel, "model template");
}

void FuzzModelFile(const std::uint8_t* pData, std::size_t nSize)
{
    // A whole document file, plain or compressed, read the way the program opens one.
    const std::string strPath = FuzzInputFile("document.dvm", pData, nSize);
    CFuzzDocument cDocument;
    if (!cDocument.LoadFile(strPath))
        return;
    cDocument.Compute();
    const std::string strCopy = FuzzTempPath("document-copy.dvm");
    FuzzCheck(cDocument.SaveFile(strCopy, false, false), "model file: a read document cannot be saved");
    CFuzzDocument cCopy;
    FuzzCheck(cCopy.LoadFile(strCopy), "model file: the saved document is refused");
    FuzzCheck(cCopy.SavedGraph() == cDocument.SavedGraph(),
              "model file: the saved document reads differently");
    cCopy.Compute();
}
