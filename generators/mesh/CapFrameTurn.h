#pragma once
// The frame turn of the cap's lip: a vertex's normal, binormal and tangent turned by the rotation that
// takes its normal onto a target direction, one vertex at a time or a run of them four at once (with the
// same arithmetic, so that both give the same bits).

class CSkinVertex;
struct OrlVec3;

namespace dvcap
{
// Turns the vertex's frame by the rotation that takes its normal onto vecTarget (about their cross
// product, by the angle between them); no turn for a null vector, parallel directions or an angle of
// 0.001 degrees or less, half a turn for opposite ones. The rotation is built from the cosine and sine of
// the angle directly, without the angle itself.
void TurnFrameOnto(CSkinVertex& cVertex, const OrlVec3& vecTarget);
// TurnFrameOnto(pVertices[i], pTargets[i]) for i < uiCount.
void TurnFramesOnto(CSkinVertex* pVertices, const OrlVec3* pTargets, unsigned int uiCount);
} // namespace dvcap
