// A generator's share of the wind weights: resetting its wind weights (its share of the model
// statistics is counted with its render buffers and its batch node).

#include "model/generator/CGenerator.h"

#include "model/node/CNode.h"

void CGenerator::ResetWindWeights()
{
    if (m_pTemplateNode == nullptr)
    {
        return;
    }
    m_pTemplateNode->ResetWindWeightsForGenerator(m_vDerivedProperties);
    MarkNodesAsDirty();
}
