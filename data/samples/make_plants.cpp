// Writes the shipped plants: the new-tree templates of tree_templates/Games/ and tree_templates/VFX/ and the
// same documents as samples (samples/<plant>_games.dvm, samples/<plant>_vfx.dvm). Each is built from the
// generator kinds as an artist builds a tree, with the textures of textures/plants/ (drawn by
// scripts/make_plant_textures.cpp) in its materials, seeded with 1 and computed once; the generators'
// report of each is printed. The Games form keeps to real-time budgets (four levels of detail that step
// down by about half, fewer segments, leaf meshes of coarse cards whose levels follow the levels of detail,
// the games wind); the VFX form has more rings and segments, leaf meshes of fine cards and the effects wind.
// Usage: make_plants <data folder> (data/ of the source tree); run it again after a change of the
// generators' defaults or of the textures and commit the new documents. Each run gives the documents' nodes
// new identifiers, so a form whose builder did not change need not be committed again.

#include "data/samples/Plants.h"
#include "data/samples/SampleTree.h"

#include "generation/GenerationModes.h"
#include "generators/GeneratorKinds.h"
#include "model/document/CTreeDocument.h"
#include "model/generator/CGenerator.h"
#include "model/tree/CTreeModel.h"

#include "framework/OrlSysApp.h"

#include <QCoreApplication>
#include <QDir>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

namespace
{
// Saves the named generators of the document, with the links among them, as a generator template.
bool WriteGeneratorTemplate(CTreeDocument& cDocument, const std::vector<std::string>& vNames,
                            const std::string& strPath)
{
    int nFound = 0;
    for (CGenerator* pGenerator : cDocument.GetModel().GetGenerators())
    {
        const bool bTaken = std::find(vNames.begin(), vNames.end(), pGenerator->GetName()) != vNames.end();
        pGenerator->Select(bTaken);
        nFound += bTaken ? 1 : 0;
    }
    if (nFound != static_cast<int>(vNames.size()) || !cDocument.SaveTemplateFile(strPath))
    {
        std::fprintf(stderr, "make_plants: %s cannot be written\n", strPath.c_str());
        return false;
    }
    return true;
}
} // namespace

int main(int argc, char** argv)
{
    if (argc != 2)
    {
        std::fprintf(stderr, "usage: %s <data folder>\n", argc > 0 ? argv[0] : "make_plants");
        return 1;
    }
    QCoreApplication cApplication(argc, argv);
    OrlSysApp cServices;
    OrlSysApp::m_pOrlSysApp = &cServices;
    RegisterGenerationModes();
    RegisterGeneratorKinds();
    // Material tables get their rows and columns as in the program.
    const CScopedTableServices cTableServices;
    const std::string strData = QDir(QString::fromLocal8Bit(argv[1])).absolutePath().toStdString();
    const std::string strTextures = strData + "/textures/plants";
    for (const SPlantKind& sKind : PlantKinds())
    {
        for (const bool bGames : {true, false})
        {
            CTreeDocument cDocument;
            const std::string strError = sKind.m_fnBuild(cDocument.GetModel(), strTextures, bGames);
            if (!strError.empty())
            {
                std::fprintf(stderr, "make_plants: %s: %s\n", sKind.m_szFile, strError.c_str());
                return 1;
            }
            const std::string strTemplate =
                strData + "/tree_templates/" + (bGames ? "Games/" : "VFX/") + sKind.m_szTitle + ".dvm";
            const std::string strSample =
                strData + "/samples/" + sKind.m_szFile + (bGames ? "_games.dvm" : "_vfx.dvm");
            std::printf("%s\n", strTemplate.c_str());
            if (!ComputeAndSave(cDocument, strTemplate) || !cDocument.SaveFile(strSample, false, false))
            {
                std::fprintf(stderr, "make_plants: %s cannot be written\n", strSample.c_str());
                return 1;
            }
            for (const SGeneratorTemplate& sTemplate : GeneratorTemplates())
            {
                if (sTemplate.m_szPlant != std::string(sKind.m_szFile) || sTemplate.m_bGames != bGames)
                    continue;
                const std::string strPath = strData + "/templates/" + sTemplate.m_szFile;
                std::printf("%s\n", strPath.c_str());
                if (!WriteGeneratorTemplate(cDocument, sTemplate.m_vGenerators, strPath))
                    return 1;
            }
        }
    }
    return 0;
}
