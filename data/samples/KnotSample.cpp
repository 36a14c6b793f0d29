// The knot sample: the first sample's tree (read from its document) with a knot generator ("Knots") on
// the trunk and a proxy generator ("Proxies") on the branches, seeded with 1, computed once and written.
// Usage: make_sample --knot <sample_tree.dvm> <knot_tree.dvm>.

#include "generation/GenerationModes.h"
#include "generators/GeneratorKinds.h"
#include "model/document/CObjectManager.h"
#include "model/document/CTreeDocument.h"
#include "model/generator/CGenerator.h"
#include "model/tree/CTreeModel.h"

#include "framework/OrlSysApp.h"

#include <QCoreApplication>

#include <cstdio>
#include <string>
#include <utility>
#include <vector>

// Turns one tree document into another from the command line and returns the process exit code: 0
// once the output is saved, 1 on any failure it detects, with a message on stderr. Services and
// kinds are set up first, then the document is loaded, extended, computed and saved. The output
// path is not used until the final save, so an earlier failure returns without writing there.
int WriteKnotSample(int argc, char** argv)
{
    // The count includes the program name and the switch: argv[2] is the input and argv[3] the
    // output.
    if (argc != 4)
    {
        std::fprintf(stderr, "usage: %s --knot <sample_tree.dvm> <knot_tree.dvm>\n", argv[0]);
        return 1;
    }
    QCoreApplication cApplication(argc, argv);
    OrlSysApp cServices;
    OrlSysApp::m_pOrlSysApp = &cServices;
    RegisterGenerationModes();
    RegisterGeneratorKinds();

    // Declared after cServices, so it is destroyed first, while m_pOrlSysApp still points to a
    // live object.
    CTreeDocument cDocument;
    if (!cDocument.LoadFile(argv[2], false, nullptr, false))
    {
        std::fprintf(stderr, "make_sample: %s cannot be read\n", argv[2]);
        return 1;
    }
    CTreeModel& cModel = cDocument.GetModel();
    const std::vector<std::pair<const char*, const char*>> vKinds = {{"Trunk", "Knot"},
                                                                     {"Branches", "Proxy"}};
    // Runs parallel to vKinds by index: i = 0 puts a "Knot" named "Knots" under "Trunk". A new
    // pair needs a name here too.
    const char* const aszNames[] = {"Knots", "Proxies"};
    for (std::size_t i = 0; i < vKinds.size(); ++i)
    {
        CGenerator* pParent = cModel.FindGeneratorNamed(vKinds[i].first);
        // A missing parent also gives null, so the single check below covers it.
        CGenerator* pNew =
            pParent != nullptr
                ? CObjectManager::NewGenerator(&cModel, cModel.GetNodeTemplate(vKinds[i].second))
                : nullptr;
        if (pNew == nullptr || CObjectManager::NewLink(&cModel, pParent, pNew) == nullptr)
        {
            std::fprintf(stderr, "make_sample: the %s generator cannot be made\n", vKinds[i].second);
            return 1;
        }
        // The edits below find the generators by these names.
        pNew->SetName(aszNames[i]);
    }
    // Six knots up the trunk's middle; two short proxies on each branch.
    if (!cModel.EditProperty("Knots", "Generation:Frequency", "6") ||
        !cModel.EditProperty("Knots", "Outer:Size", "0.5") ||
        !cModel.EditProperty("Proxies", "Generation:Frequency", "2") ||
        !cModel.EditProperty("Proxies", "Geometry:Spike height", "2"))
    {
        std::fprintf(stderr, "make_sample: the knot and proxy values cannot be set\n");
        return 1;
    }
    cModel.RandomizeWithSeed(1);
    bool bChanged = false;
    cModel.ComputeNormal(bChanged);
    cModel.UpdateStats();
    std::fputs(cModel.GetGeneratorReportTest().c_str(), stdout);
    if (!cDocument.SaveFile(argv[3], false, false))
    {
        std::fprintf(stderr, "make_sample: %s cannot be written\n", argv[3]);
        return 1;
    }
    return 0;
}
