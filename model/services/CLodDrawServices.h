#pragma once
// CLodDrawServices: what the model's level-of-detail build needs of the drawing layer; the export steps use
// the same entries for the visibility lookup, vertex buffers and ambient occlusion. The drawing layer
// implements it and installs it with the model's other services (SModelServices::m_pLodDraw); the model
// reaches it through LodDrawServices(), which answers a neutral object while none is installed. Every
// entry does nothing by default, so that without a visibility source every summary is the default one.
//
// Threading: GUI thread, with the model's drawing context current.

#include "framework/CInterface.h"

#include <vector>

class CSkin;
class CTreeModel;
struct SVisibilityInfo;

class CLodDrawServices : public CInterface
{
public:
    // Renders the offscreen visibility lookup (type 0 for levels of detail; the export steps pass the
    // light's ambient-occlusion quality).
    virtual void RenderVisibilityLookup(CTreeModel* /*pModel*/, int /*eType*/) {}
    // Fills sInfo for the skins from the last lookup; sInfo is left as it is by default.
    virtual void ComputeVisibilityInfo(CTreeModel* /*pModel*/, std::vector<CSkin*>& /*vSkins*/,
                                       bool /*bFlag*/, SVisibilityInfo& /*sInfo*/)
    {
    }
    virtual void ComputeAmbientOcclusion(CTreeModel* /*pModel*/) {}
    // Sets the ambient occlusion of every render buffer of the model back to 1 (unoccluded).
    virtual void ClearAmbientOcclusion(CTreeModel* /*pModel*/) {}
};

// The installed level-of-detail drawing; a neutral object that does nothing while none is installed.
CLodDrawServices& LodDrawServices();
