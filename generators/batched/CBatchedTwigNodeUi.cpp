// What a batched twig offers the property bar and the generation editor: its filter tabs, which rows show,
// its icon, and a material dropped on the generator.
#include "generators/batched/CBatchedTwigNode.h"
#include "generators/kind/FilterGroups.h"

#include "generators/kind/KindIcon.h"

#include "model/node/CNodeHost.h"

#include "framework/OrlMultiProperty.h"
#include "framework/OrlProperty.h"

namespace
{
constexpr unsigned int c_uiMaterialColumn = 0;
} // namespace

OrlVec4 CBatchedTwigNode::GetDefaultBackgroundIconColor(const PropertyList& /*vProperties*/)
{
    return OrlVec4(0.6784314f, 0.6784314f, 0.6784314f, 1.0f);
}

void CBatchedTwigNode::BindGeneratorIconTexture(const PropertyList& /*vProperties*/)
{
    dvkind::BindKindIcon("/../app_data/generator_twig_batch.tga", true);
}

bool CBatchedTwigNode::IsGeneratorPropertyVisible(OrlProperty* pProperty, const PropertyList& /*vProperties*/)
{
    // The search matches the text anywhere in the name, not only at its start; a null property
    // counts as hidden.
    return pProperty != nullptr && pProperty->GetName().find("Vertex Color:") == std::string::npos;
}

void CBatchedTwigNode::GetFilterGroups(std::vector<SFilterGroup>& vGroups,
                                       const std::vector<OrlProperty*>* /*pProperties*/)
{
    const dvkind::CFilterGroupAdder Add(vGroups);
    Add("Gen", "Generation:");
    Add("Spine", "Spine:");
    Add("Skin", "Skin:|Materials:|Segments:");
}

// Gives the whole batch one material: each group of the generator's materials property that has a
// first column gets the id there. With three groups holding 4, 7 and 9, dropping 5 leaves 5, 5 and
// 5.
void CBatchedTwigNode::DropMaterialOnBatch(int nMaterialId)
{
    auto* pGroups = m_pGenerator != nullptr
                        ? dynamic_cast<OrlMultiProperty*>(GetHost()->GetDerivedProperty(REC_MATERIALS))
                        : nullptr;
    // Without a generator, or when the property is no OrlMultiProperty, pGroups is null; testing
    // it first keeps GetNumGroups from being called, and the loop makes no pass.
    for (unsigned int g = 0; pGroups != nullptr && g < pGroups->GetNumGroups(); ++g)
    {
        if (OrlProperty* pMaterial = pGroups->GetProperty(g, c_uiMaterialColumn))
        {
            pMaterial->SetAsInt(nMaterialId);
        }
    }
}
