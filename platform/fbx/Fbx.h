#pragma once
// Everything of the FBX layer: the scene objects, the importer and the exporter.

#include "platform/fbx/FbxAnimation.h"
#include "platform/fbx/FbxCamera.h"
#include "platform/fbx/FbxDeformer.h"
#include "platform/fbx/FbxExporter.h"
#include "platform/fbx/FbxGeometry.h"
#include "platform/fbx/FbxGlobalSettings.h"
#include "platform/fbx/FbxIO.h"
#include "platform/fbx/FbxImporter.h"
#include "platform/fbx/FbxManager.h"
#include "platform/fbx/FbxMaterial.h"
#include "platform/fbx/FbxMath.h"
#include "platform/fbx/FbxNode.h"
#include "platform/fbx/FbxNodeAttribute.h"
#include "platform/fbx/FbxNurbsCurve.h"
#include "platform/fbx/FbxPose.h"
#include "platform/fbx/FbxScene.h"
