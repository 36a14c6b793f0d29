#pragma once
// One square leaf in each mesh-file format that mesh assets read: the program's own mesh format, OBJ,
// raw XML and an FBX scene (the square as the node "Square" beside a far-away triangle "Other", and a
// camera "Shot" aimed at the square's centre), for the tests of the asset road.

#include "platform/fbx/Fbx.h"

#include <string>
#include <vector>

namespace dvtest
{
// The square (0, 0)-(2, 1) in the x-y plane facing +z, with texture coordinates 0..1.
inline const double (&LeafCorners())[4][2]
{
    static const double c_adCorners[4][2] = {{0, 0}, {2, 0}, {2, 1}, {0, 1}};
    return c_adCorners;
}

inline std::string LeafDvh()
{
    const int aiCorners[6] = {0, 1, 2, 0, 2, 3};
    std::string s = "2\n";
    for (int c : aiCorners)
    {
        const double x = LeafCorners()[c][0], y = LeafCorners()[c][1];
        s += std::to_string(x) + " " + std::to_string(y) + " 0 0 0 1 " + std::to_string(x / 2) + " " +
             std::to_string(y) + " 0 0 1 1 1\n";
    }
    return s;
}

inline std::string LeafObj()
{
    std::string s;
    for (const auto& a : LeafCorners())
        s += "v " + std::to_string(a[0]) + " " + std::to_string(a[1]) + " 0\n";
    for (const auto& a : LeafCorners())
        s += "vt " + std::to_string(a[0] / 2) + " " + std::to_string(a[1]) + "\n";
    return s + "vn 0 0 1\nf 1/1/1 2/2/1 3/3/1\nf 1/1/1 3/3/1 4/4/1\n";
}

inline std::string LeafRaw()
{
    return "<?xml version=\"1.0\"?><DravolithRaw><Objects><Object ID=\"1\" ParentID=\"-1\" Name=\"Square\">"
           "<Points Count=\"4\"><X>0 2 2 0 </X><Y>0 0 1 1 </Y><Z>0 0 0 0 </Z></Points>"
           "<Vertices Count=\"4\"><NormalX>0 0 0 0 </NormalX><NormalY>0 0 0 0 </NormalY><NormalZ>1 1 1 1 "
           "</NormalZ><TexcoordU>0 1 1 0 </TexcoordU><TexcoordV>0 0 1 1 </TexcoordV></Vertices>"
           "<Triangles Count=\"2\" Material=\"1\"><PointIndices>0 1 2 0 2 3 </PointIndices><VertexIndices>0 "
           "1 2 "
           "0 2 3 </VertexIndices></Triangles></Object></Objects></DravolithRaw>";
}

// The camera of the FBX scene: where it stands and the point it is aimed at (Z up).
inline fbxsdk::FbxVector4 LeafCameraPosition()
{
    return fbxsdk::FbxVector4(1, -10, 4);
}
inline fbxsdk::FbxVector4 LeafCameraTarget()
{
    return fbxsdk::FbxVector4(1, 0.5, 0);
}

// A Y-up binary FBX scene (version 7400) with the square as one quad (node "Square"), a far-away
// triangle (node "Other") and a camera node "Shot" whose target node "Aim" stands at the square's centre.
inline std::string LeafFbx()
{
    using namespace fbxsdk;
    FbxManager* pManager = FbxManager::Create();
    FbxScene* pScene = FbxScene::Create(pManager, "scene");
    pScene->GetGlobalSettings().SetAxisSystem(FbxAxisSystem::MayaYUp);
    // Into the file's Y-up axes: z up becomes y, y becomes -z.
    const auto YUp = [](const FbxVector4& v) { return FbxDouble3(v[0], v[2], -v[1]); };
    auto add = [&](const char* pName, const std::vector<FbxVector4>& vPoints)
    {
        FbxNode* pNode = FbxNode::Create(pScene, pName);
        FbxMesh* pMesh = FbxMesh::Create(pScene, pName);
        pNode->SetNodeAttribute(pMesh);
        pScene->GetRootNode()->AddChild(pNode);
        pMesh->InitControlPoints(static_cast<int>(vPoints.size()));
        std::vector<int> vCorners;
        FbxLayerElementNormal* pNormals = pMesh->CreateElementNormal();
        pNormals->SetMappingMode(FbxLayerElement::eByControlPoint);
        FbxLayerElementUV* pUV = pMesh->CreateElementUV("map");
        pUV->SetMappingMode(FbxLayerElement::eByControlPoint);
        for (std::size_t i = 0; i < vPoints.size(); ++i)
        {
            const FbxDouble3 p = YUp(vPoints[i]);
            pMesh->SetControlPointAt(FbxVector4(p[0], p[1], p[2]), static_cast<int>(i));
            pNormals->GetDirectArray().Add(FbxVector4(0, 1, 0, 0));
            pUV->GetDirectArray().Add(FbxVector2(vPoints[i][0] / 2, vPoints[i][1]));
            vCorners.push_back(static_cast<int>(i));
        }
        pMesh->SetPolygons(vCorners, {static_cast<int>(vPoints.size())});
    };
    add("Other", {{50, 50, 50}, {51, 50, 50}, {50, 51, 50}});
    add("Square", {{0, 0, 0}, {2, 0, 0}, {2, 1, 0}, {0, 1, 0}});
    FbxNode* pAim = FbxNode::Create(pScene, "Aim");
    pAim->LclTranslation.Set(YUp(LeafCameraTarget()));
    pScene->GetRootNode()->AddChild(pAim);
    FbxNode* pShot = FbxNode::Create(pScene, "Shot");
    pShot->SetNodeAttribute(FbxCamera::Create(pScene, "ShotCamera"));
    pShot->LclTranslation.Set(YUp(LeafCameraPosition()));
    pShot->SetTarget(pAim);
    pScene->GetRootNode()->AddChild(pShot);
    const std::string strBytes = FbxExporter::ExportToMemory(*pScene, 7400);
    pManager->Destroy();
    return strBytes;
}
} // namespace dvtest
