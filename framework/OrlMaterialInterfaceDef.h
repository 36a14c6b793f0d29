#pragma once
// OrlMaterialInterfaceDef: the state behind OrlMaterialInterface, owned by it. Only the interface's own
// sources include it.

#include "framework/OrlMaterialInterface.h"
#include "framework/OrlTexture.h"

#include <vector>

class OrlMaterialInterfaceDef
{
public:
    explicit OrlMaterialInterfaceDef(OrlMaterialInterface* owner) : m_pOwner(owner) {}
    OrlMaterialInterfaceDef(const OrlMaterialInterfaceDef&) = delete;
    OrlMaterialInterfaceDef& operator=(const OrlMaterialInterfaceDef&) = delete;

    // Gives the row's Coordinates child its choices: "TexCoord <row>" = 0, then the cube-map modes or the
    // flat ones. With resetInvalid a value that is not among them becomes 0 first.
    void SetCoordinateEnumeration(unsigned int row, bool cubeMap, bool resetInvalid);
    // Loads the textures of the rows marked to load (from the Filename child or a standard texture).
    // Needs the context.
    void CheckTextures();
    // The layer-texture list and the load marks resized to the table, every row marked.
    void ResizeToTable();
    // Whether layer texture r holds a cube map (false when there is none).
    bool IsLayerCubeMap(unsigned int row) const;

    OrlMaterialInterface* m_pOwner;
    bool m_bStandardTextureMode = false;
    float m_fUScaleFactor = 1.0f;
    float m_fVScaleFactor = 1.0f;
    bool m_bWatch = true;
    std::vector<OrlTexture> m_vStandardTextures;
    std::vector<OrlTexture> m_vLayerTextures;
    std::vector<bool> m_vRowsToLoad;
    // The row count whose rows beyond the texture units were last reported (0: none reported).
    unsigned int m_uiReportedRows = 0;
};
