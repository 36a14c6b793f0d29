#pragma once
// SSceneIcon: a lit icon model of the data folder's "Scene Objects" (a Wavefront OBJ mesh and its
// ambient-occlusion picture) shared by every object of one kind: its display lists, a normal and a
// selected material, and the picture. The lists are made on the first draw, with the drawing view's
// context current, and kept for the program's life (the picture is never destroyed after the context).
//
// Threading: GUI thread only, with a context current.

#include <string>

class OrlTexture;

struct SSceneIcon
{
    unsigned int m_uiModelDL = 0;
    unsigned int m_uiMaterialDL = 0;
    unsigned int m_uiSelectedMaterialDL = 0;
    OrlTexture* m_pLightmap = nullptr;
    // Whether the model was tried and whether its picture's failure was told.
    bool m_bTried = false;
    bool m_bLightmapTold = false;
};

// The folder of the icon files, with its trailing separator.
std::string SceneObjectsFolder();
// Forgets lists of a context that is gone (a view closed without sharing), so that they are tried and
// made again.
void ForgetLostSceneIcon(SSceneIcon& sIcon);
// Reads the model file of the folder into the icon's lists, scaled to a bounding-box diagonal of 1 about
// its own origin, with the two materials (grey, and yellow when selected); false, with no lists, when
// the file cannot be opened.
bool LoadSceneIconModel(SSceneIcon& sIcon, const std::string& strModelFile);
// Draws the icon at the current matrix scaled by fScale, lit and textured with the picture of the folder
// (loaded on first use); nothing without a model. The caller keeps the GL state it needs.
void DrawSceneIcon(SSceneIcon& sIcon, const std::string& strPictureFile, bool bSelected, float fScale);
