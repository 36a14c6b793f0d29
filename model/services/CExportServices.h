#pragma once
// CExportServices: what the export steps need of the drawing layer and the windows. The higher layers
// implement it and install it with the model's other services (SModelServices::m_pExport); the model
// reaches it through ExportServices(), which answers a neutral object while none is installed: that one
// keeps the transparency style and the texture save format it is handed and does nothing else.
//
// Threading: GUI thread.

#include "framework/CInterface.h"

#include <string>
#include <vector>

class CNode;
class CTreeModel;
class CTreeWindow;

class CExportServices : public CInterface
{
public:
    // True while an export runs.
    virtual bool IsExporting() { return false; }
    // The transparency style of a tree window; nKept is the model's current style.
    virtual int GetTransparencyStyle(CTreeWindow* /*pWindow*/, int nKept) { return nKept; }
    virtual void LoadShaders(CTreeModel* /*pModel*/) {}
    // Sets the flag bits on each of the 12 texture maps of every material asset of the model.
    virtual void SetMaterialMapFlags(CTreeModel* /*pModel*/, unsigned int /*uiFlags*/) {}
    // The texture save format of the export manager's current options ("PNG", "TGA", ...), which a
    // document written for an engine export carries; strKept is the document's current one.
    virtual std::string GetTextureSaveFormat(const std::string& strKept) { return strKept; }
    // Draws the tile texture of a mesh converter's node into maps of nWidth x nHeight pixels, saved to
    // *pPath or, when pPath is null, to a file the user chooses; answers the colour map's file, empty when
    // nothing was written (cancelled, or no image). The neutral object writes nothing.
    virtual std::string ExportTileTexture(CNode* /*pNode*/, int /*nWidth*/, int /*nHeight*/,
                                          const std::string* /*pPath*/)
    {
        return std::string();
    }

    // The outcome of a blend-map bake.
    enum class EBlendBake
    {
        SAVED,
        CANCELLED,
        // No bake is installed (the command line, tests, or before the exporter provides one).
        UNAVAILABLE,
        FAILED
    };
    // Renders the blended material of the nodes (a mesh and its stitched children, which draw their blend
    // skins meanwhile) into a map of nWidth x nHeight pixels and saves it to a file the user chooses;
    // strFile receives the saved file's path, empty unless the outcome is SAVED. The neutral object bakes
    // nothing.
    virtual EBlendBake ExportBlendedMaterial(const std::vector<CNode*>& /*vNodes*/, int /*nWidth*/,
                                             int /*nHeight*/, std::string& strFile)
    {
        strFile.clear();
        return EBlendBake::UNAVAILABLE;
    }
    // Renders a stitch node's band blend texture (its background and blend skins, which the node exports
    // while it bakes) into a map of nWidth x nHeight pixels and saves it to a file the user chooses;
    // strFile receives the saved file's path, empty unless the outcome is SAVED. The neutral object bakes
    // nothing.
    virtual EBlendBake ExportBlendTexture(CNode* /*pNode*/, int /*nWidth*/, int /*nHeight*/,
                                          std::string& strFile)
    {
        strFile.clear();
        return EBlendBake::UNAVAILABLE;
    }
};

// The installed export services; the neutral object while none is installed.
CExportServices& ExportServices();

// Whether the renderer of unwrapped maps prints each layer's name and its streaking step to the console:
// on while a branch mesh bakes its blend maps (CBranchMeshNode::ExportBlendMaps), off otherwise. GUI
// thread.
extern bool g_bPrintUnwrapProgress;
