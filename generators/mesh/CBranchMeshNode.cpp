/*
 * Answers the node's identity, material and level-group questions, and builds skins for callers.
 * The small getters read the node's records and fields at each call, or hand out tables built
 * once. The two skin builders are static and touch no node state: one writes a placeholder box
 * from a constant face table, the other copies vectors handed in by the caller. Both set the
 * counts of the target skin first and only then fetch the arrays they fill.
 */
#include "generators/mesh/CBranchMeshNode.h"

#include "geometry/CSkin.h"
#include "geometry/CSkinVertex.h"

#include "framework/OrlConsole.h"

#include <cfloat>

namespace
{
const dvkind::SLightmapReset c_aLightmapResets[] = {{CBranchMeshNode::REC_LIGHTMAP_WEIGHT, 1.0f}};
} // namespace

// --- Identity ------------------------------------------------------------------------------------------

ORL_GUID CBranchMeshNode::ClassId()
{
    return ORL_GUID{0x1BF46C60u, 0xD296u, 0x4275u, {0x96, 0xE4, 0xAB, 0x9E, 0xE2, 0x83, 0x06, 0x65}};
}

ORL_GUID CBranchMeshNode::GeneratorGuid()
{
    return ORL_GUID{0xECD0E107u, 0xA51Eu, 0x4CCDu, {0xBA, 0x06, 0x58, 0xBE, 0x5D, 0xE9, 0x48, 0x67}};
}

const char* CBranchMeshNode::TypeName()
{
    return "BranchMesh";
}

std::string CBranchMeshNode::GetGeneratorName() const
{
    return "Mesh";
}

const dvkind::SMeshKindTraits& CBranchMeshNode::MeshTraits()
{
    // Built on the first call and shared by all nodes, so the returned reference stays valid. The
    // values are matched to the members by position alone, so their order has to follow
    // SMeshKindTraits.
    static const dvkind::SMeshKindTraits s_sTraits = {{148.0f / 255.0f, 84.0f / 255.0f, 31.0f / 255.0f, 1.0f},
                                                      "/../app_data/generator_branch_mesh_node.tga",
                                                      1,
                                                      "Mesh:Material",
                                                      c_aLightmapResets,
                                                      1,
                                                      true,
                                                      true};
    return s_sTraits;
}

// --- Construction --------------------------------------------------------------------------------------

CBranchMeshNode::CBranchMeshNode() = default;

CBranchMeshNode::~CBranchMeshNode() = default;

// --- Level records -------------------------------------------------------------------------------------

void CBranchMeshNode::Clear(SLod& sLod)
{
    sLod.m_cMeshSkin.Clear();
    sLod.m_cBlendSkin.Clear();
    sLod.m_cThirdSkin.Clear();
    // The rays belong to the node and not to a level, so clearing any one level drops them for
    // all. m_bDead is left as it was.
    m_vFailedWeldRays.clear();
}

// --- Simple answers ------------------------------------------------------------------------------------

bool CBranchMeshNode::InheritMaterialId(int /*nIndex*/, int& nMaterialId)
{
    // A render material of 0 or below falls back to m_nMaterialId, which may itself still be -1.
    // The answer is true even then, so true does not promise a usable id.
    nMaterialId = m_nRenderMaterialId > 0 ? m_nRenderMaterialId : m_nMaterialId;
    return true;
}

float CBranchMeshNode::GetLodWeight()
{
    return RecordFloat(REC_LOD_WEIGHT);
}

const std::vector<std::string>& CBranchMeshNode::GetUnscaledLengthProperties() const
{
    // Static because the caller receives a reference, which has to outlive the call.
    static const std::vector<std::string> s_vNames{"Deformation:Start:Absolute"};
    return s_vNames;
}

// The group numbers do not follow the list order, so a list position can't be used as a group: 1
// gives 2, 3 gives 1, 4 gives 8, while 5 gives 4 and -1 gives 0.
int CBranchMeshNode::LodGroupOf(int nTreatAs)
{
    switch (nTreatAs)
    {
        case 0:
            return 0;
        case 1:
            return 2;
        case 2:
            return 3;
        case 3:
            return 1;
        case 4:
            return 8;
        default:
            // A value past the list (an edited or damaged document) treats the mesh as a fourth group; one
            // below it counts as a branch.
            return nTreatAs > 4 ? 4 : 0;
    }
}

int CBranchMeshNode::GetLodGroup() const
{
    return LodGroupOf(RecordEnumeration(REC_LOD_TREAT_AS));
}

void CBranchMeshNode::ReportStolenPolygons(unsigned int uiCount, unsigned int /*uiUnused*/)
{
    // Replaces the earlier count and does not add to it.
    m_uiStolenPolygons = uiCount;
}

// --- Placeholder services ------------------------------------------------------------------------------

namespace
{
// One corner of the placeholder box: local position in half sizes (x, y) and sizes (z), texture u, v.
struct SBoxCorner
{
    float m_fX, m_fY, m_fZ, m_fU, m_fV;
};
// One face: four corners, then normal, binormal and tangent.
struct SBoxFace
{
    // The corners run counterclockwise seen from outside the box, so the triangles 0-1-2 and 0-2-3
    // both face along the normal. Reordering the corners would turn faces inward.
    SBoxCorner m_asCorners[4];
    OrlVec3 m_vecNormal, m_vecBinormal, m_vecTangent;
};
// clang-format off
const SBoxFace c_asBoxFaces[6] = {
    {{{1, 1, 1, 1, 1}, {-1, 1, 1, 0, 1}, {-1, -1, 1, 0, 0}, {1, -1, 1, 1, 0}}, {0, 0, 1}, {0, 1, 0}, {1, 0, 0}},
    {{{1, 1, 0, 1, 1}, {1, -1, 0, 0, 1}, {-1, -1, 0, 0, 0}, {-1, 1, 0, 1, 0}}, {0, 0, -1}, {0, -1, 0}, {-1, 0, 0}},
    {{{1, 1, 1, 1, 1}, {1, -1, 1, 0, 1}, {1, -1, 0, 0, 0}, {1, 1, 0, 1, 0}}, {1, 0, 0}, {0, -1, 0}, {0, 0, 1}},
    {{{-1, -1, 1, 1, 1}, {-1, 1, 1, 0, 1}, {-1, 1, 0, 0, 0}, {-1, -1, 0, 1, 0}}, {-1, 0, 0}, {0, 1, 0}, {0, 0, 1}},
    {{{-1, 1, 1, 1, 1}, {1, 1, 1, 0, 1}, {1, 1, 0, 0, 0}, {-1, 1, 0, 1, 0}}, {0, 1, 0}, {-1, 0, 0}, {0, 0, 1}},
    {{{1, -1, 1, 1, 1}, {-1, -1, 1, 0, 1}, {-1, -1, 0, 0, 0}, {1, -1, 0, 1, 0}}, {0, -1, 0}, {1, 0, 0}, {0, 0, 1}},
};
// clang-format on
} // namespace

void CBranchMeshNode::ComputeStandInMesh(CSkin& cSkin, float fSize, const OrlVec3& vecPosition,
                                         const OrlMatrix3& matOrientation, OrlBox3& cBox)
{
    // Six faces of four corners each: neighbouring faces share no vertices because their normals
    // and texture coordinates differ. Two triangles for each face make the 36 indices.
    cSkin.SetNumVertices(24);
    cSkin.SetNumIndices(36);
    cSkin.SetNumQuadIndices(0);
    // The box starts inside out, so the first corner added sets both its minimum and its maximum.
    cBox.m_vecMin = OrlVec3(FLT_MAX, FLT_MAX, FLT_MAX);
    cBox.m_vecMax = OrlVec3(-FLT_MAX, -FLT_MAX, -FLT_MAX);
    const float fHalf = fSize * 0.5f;
    CSkinVertex* pVertices = cSkin.GetVertices();
    CSkinVertexExtra* pExtras = cSkin.GetExtras();
    unsigned int* pIndices = cSkin.GetIndices();
    for (int nFace = 0; nFace < 6; ++nFace)
    {
        const SBoxFace& sFace = c_asBoxFaces[nFace];
        for (int nCorner = 0; nCorner < 4; ++nCorner)
        {
            const SBoxCorner& sCorner = sFace.m_asCorners[nCorner];
            CSkinVertex& sVertex = pVertices[4 * nFace + nCorner];
            // The defaults go in before the fields below, which they would otherwise overwrite.
            CSkinVertex::SetDefaultValues(&sVertex);
            CSkinVertexExtra::SetDefaultValues(&pExtras[4 * nFace + nCorner]);
            // x and y run from -1 to 1 but z only from 0 to 1, which puts the base at the origin.
            // With fSize 2 the corner (1, -1, 1) becomes (1, -1, 2).
            const OrlVec3 vecLocal(sCorner.m_fX * fHalf, sCorner.m_fY * fHalf, sCorner.m_fZ * fSize);
            sVertex.m_vecPosition = matOrientation * vecLocal + vecPosition;
            // The three directions are only turned, never moved by vecPosition.
            sVertex.m_vecNormal = matOrientation * sFace.m_vecNormal;
            sVertex.m_vecBinormal = matOrientation * sFace.m_vecBinormal;
            sVertex.m_vecTangent = matOrientation * sFace.m_vecTangent;
            sVertex.m_fU = sCorner.m_fU;
            sVertex.m_fV = sCorner.m_fV;
            sVertex.m_vecLodPosition = sVertex.m_vecPosition;
            cBox.ExpandAround(sVertex.m_vecPosition);
        }
        const unsigned int uiBase = static_cast<unsigned int>(4 * nFace);
        // Face 2 starts at vertex 8 and gives 8, 9, 10, 8, 10, 11, stored from index position 12.
        const unsigned int auiFace[6] = {uiBase, uiBase + 1, uiBase + 2, uiBase, uiBase + 2, uiBase + 3};
        for (int i = 0; i < 6; ++i)
        {
            pIndices[6 * nFace + i] = auiFace[i];
        }
    }
}

bool CBranchMeshNode::GenerateSkinFromVectors(CSkin& cSkin, const std::vector<CSkinVertex>& vVertices,
                                              const std::vector<unsigned int>& vIndices,
                                              const std::vector<CSkinVertexExtra>* pExtras,
                                              const std::vector<float>* pFloats)
{
    // Emptied before the checks, so a refused call leaves no old geometry behind.
    cSkin.Clear();
    if ((pExtras != nullptr && pExtras->size() != vVertices.size()) ||
        (pFloats != nullptr && pFloats->size() != vVertices.size()))
    {
        OrlSoftCheck(false, __FILE__, __LINE__, "skin vectors of different lengths are refused");
        return false;
    }
    // All indices are checked before anything is copied. With 3 vertices the index 3 is refused,
    // and without vertices any index is. Two empty lists pass and give an empty skin with the
    // answer true.
    for (unsigned int uiIndex : vIndices)
    {
        if (uiIndex >= vVertices.size())
        {
            OrlSoftCheck(false, __FILE__, __LINE__, "a skin index names no vertex");
            return false;
        }
    }
    cSkin.SetNumVertices(static_cast<unsigned int>(vVertices.size()));
    CSkinVertex* pVertices = cSkin.GetVertices();
    CSkinVertexExtra* pSkinExtras = cSkin.GetExtras();
    for (std::size_t i = 0; i < vVertices.size(); ++i)
    {
        if (pExtras != nullptr)
        {
            pSkinExtras[i] = (*pExtras)[i];
        }
        else
        {
            CSkinVertexExtra::SetDefaultValues(&pSkinExtras[i]);
        }
        // Comes after the extra record is written, so the float replaces slot 0 even when the
        // caller supplied extras.
        if (pFloats != nullptr)
        {
            pSkinExtras[i].m_afMoreGeneratorValues[0] = (*pFloats)[i];
        }
        pVertices[i] = vVertices[i];
        // Set after the copy, so whatever w the caller's vertex carried is overridden.
        pVertices[i].m_fPositionW = 1.0f;
    }
    cSkin.SetNumIndices(static_cast<unsigned int>(vIndices.size()));
    unsigned int* pIndices = cSkin.GetIndices();
    for (std::size_t i = 0; i < vIndices.size(); ++i)
    {
        // The indices need no offset because the vertices kept their order.
        pIndices[i] = vIndices[i];
    }
    return true;
}
