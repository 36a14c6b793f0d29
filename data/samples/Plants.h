#pragma once
// The shipped plants (Plants.cpp): each kind of plant as a builder that fills a model in its Games or its
// VFX form, with the textures of a folder in its materials.

#include <string>
#include <vector>

class CTreeModel;

struct SPlantKind
{
    // The template's file name in tree_templates/Games/ and VFX/ ("Broadleaf"), and the samples' stem
    // ("broadleaf").
    const char* m_szTitle;
    const char* m_szFile;
    // Fills the empty model; an empty answer when it was built, otherwise what failed.
    std::string (*m_fnBuild)(CTreeModel& cModel, const std::string& strTextures, bool bGames);
};

// Every plant, in the order the templates are listed.
const std::vector<SPlantKind>& PlantKinds();

// A generator template of templates/ (the generation editor's template menu) taken from a shipped plant:
// the named generators of the plant's form, with the links among them.
struct SGeneratorTemplate
{
    const char* m_szFile;
    const char* m_szPlant;
    bool m_bGames;
    std::vector<std::string> m_vGenerators;
};

// Every generator template.
const std::vector<SGeneratorTemplate>& GeneratorTemplates();
