#pragma once
// What every export chunk of a node on a record kind starts from, written once for the kinds that export
// their skins chunk by chunk.
//
// Threading: read where the node gathers its export data.

#include "model/node/CNodeHost.h"

#include "geometry/CTreeGeometry.h"

namespace dvkind
{
// A chunk of cNode's export geometry with the node, its generator and the lightmap unwrap filled in: the
// kind's REC_LIGHTMAP_WEIGHT value, its offset property and (with a generator) the generator's profile
// curve for it. The kind sets the rest chunk by chunk.
template <class Kind>
STreeGeometryChunk NodeExportChunk(Kind& cNode)
{
    STreeGeometryChunk sChunk;
    sChunk.m_pNode = &cNode;
    sChunk.m_pGenerator = cNode.m_pGenerator;
    sChunk.m_fUnwrapValue = cNode.RecordFloat(Kind::REC_LIGHTMAP_WEIGHT);
    sChunk.m_pUnwrapProperty = &cNode.m_acOffsetProperties[Kind::REC_LIGHTMAP_WEIGHT];
    sChunk.m_pUnwrapCurve =
        cNode.m_pGenerator != nullptr
            ? cNode.GetHost()->GetProfileCurveForDerivedProperty(Kind::REC_LIGHTMAP_WEIGHT)
            : nullptr;
    return sChunk;
}
} // namespace dvkind
