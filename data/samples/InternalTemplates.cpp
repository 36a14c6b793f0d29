// The internal templates that the model's hand-drawing and click-placing tools load from the
// internal_templates folder. Each is a template document of one generator, or of a chain, at its default
// values:
// - hand_drawn_trunk.dvt: a hand-drawn branch generator for strokes that start on the tree;
// - hand_drawn_branch.dvt: a hand-drawn branch generator for strokes on any other node;
// - hand_drawn_subd_branch.dvt: a hand-drawn sub-division generator for strokes on a sub-division node;
// - hand_drawn_target.dvt: a hand-drawn target for strokes on a mesh, with a hand-drawn branch below it
//   that grows from the target's point back against the stroke;
// - click_place.dvt: a branch generator ready to take a click-place id, which places no branch of its own
//   (frequency 0), only the clicked ones;
// - convert_to_trunk.dvt and convert_to_branch.dvt: a branch generator that the mesh converter's actions
//   dress with the converted region's material, length and radius;
// - convert_in_place.dvt: a stitch generator with one branch generator below it, which the mesh
//   converter puts in the place of the converted region.
// The sketch pad's two templates, which app_data/sketch/ keeps, are branch generators with the generation
// modes the sketch sets (Absolute for the trunk, Interval for the branches):
// - trunk.dvt: "Trunk", the generator of the strokes that start on the ground line;
// - branch.dvt: "Branches", the generator of every later level of strokes.
// Usage: make_sample --internal-templates <folder>, make_sample --sketch-templates <folder>.

#include "data/samples/SampleTree.h"

#include "model/document/CObjectManager.h"
#include "model/document/CTreeDocument.h"
#include "model/generator/CGenerator.h"
#include "model/tree/CTreeModel.h"

#include <cstdio>
#include <string>
#include <utility>
#include <vector>

namespace
{
struct STemplateGenerator
{
    const char* m_szKind;
    const char* m_szName;
    bool m_bHandDrawn;
    std::vector<std::pair<const char*, const char*>> m_vValues;
};

// One template: its generators linked in a chain below the tree, the first at level 1, all selected and
// saved as a template file.
bool WriteTemplate(const std::string& strPath, const std::vector<STemplateGenerator>& vGenerators)
{
    CTreeDocument cDocument;
    CTreeModel& cModel = cDocument.GetModel();
    CGenerator* pParent = cModel.GetTreeGenerator();
    for (const STemplateGenerator& sGenerator : vGenerators)
    {
        CGenerator* pGenerator =
            CObjectManager::NewGenerator(&cModel, cModel.GetNodeTemplate(sGenerator.m_szKind));
        if (pGenerator == nullptr || CObjectManager::NewLink(&cModel, pParent, pGenerator) == nullptr)
        {
            std::fprintf(stderr, "make_sample: the generators of %s cannot be made\n", strPath.c_str());
            return false;
        }
        pGenerator->SetName(sGenerator.m_szName);
        pGenerator->SetLevel(pParent->GetLevel() + 1);
        pGenerator->SetHandDrawn(sGenerator.m_bHandDrawn);
        for (const auto& [szProperty, szValue] : sGenerator.m_vValues)
        {
            if (!cModel.EditProperty(sGenerator.m_szName, szProperty, szValue))
            {
                std::fprintf(stderr, "make_sample: %s of %s cannot be set\n", szProperty, strPath.c_str());
                return false;
            }
        }
        pGenerator->Select(true);
        pParent = pGenerator;
    }
    if (!cDocument.SaveTemplateFile(strPath))
    {
        std::fprintf(stderr, "make_sample: %s cannot be written\n", strPath.c_str());
        return false;
    }
    return true;
}
} // namespace

bool WriteInternalTemplates(const std::string& strFolder)
{
    const std::string strPrefix = strFolder + "/";
    return WriteTemplate(strPrefix + "hand_drawn_trunk.dvt", {{"Branch", "Trunk", true, {}}}) &&
           WriteTemplate(strPrefix + "hand_drawn_branch.dvt", {{"Branch", "Branches", true, {}}}) &&
           WriteTemplate(strPrefix + "hand_drawn_subd_branch.dvt",
                         {{"SubDiv", "Sub-division branches", true, {}}}) &&
           WriteTemplate(strPrefix + "hand_drawn_target.dvt",
                         {{"Target", "Target", true, {}}, {"Branch", "Branches", true, {}}}) &&
           WriteTemplate(strPrefix + "click_place.dvt",
                         {{"Branch",
                           "Clicked branches",
                           false,
                           {{"Generation:Shared:Click place", "-3"}, {"Generation:Frequency", "0"}}}}) &&
           WriteTemplate(strPrefix + "convert_to_trunk.dvt", {{"Branch", "Trunk", false, {}}}) &&
           WriteTemplate(strPrefix + "convert_to_branch.dvt", {{"Branch", "Branch", false, {}}}) &&
           WriteTemplate(strPrefix + "convert_in_place.dvt",
                         {{"Stitch", "Stitch", false, {}}, {"Branch", "Branch", false, {}}});
}

bool WriteSketchTemplates(const std::string& strFolder)
{
    const std::string strPrefix = strFolder + "/";
    return WriteTemplate(strPrefix + "trunk.dvt", {{"Branch", "Trunk", false, {{"Generation:Mode", "3"}}}}) &&
           WriteTemplate(strPrefix + "branch.dvt",
                         {{"Branch", "Branches", false, {{"Generation:Mode", "6"}}}});
}
