// Geometry forces: 10,000 obstructed segments crawling into a closed mesh on one core (target: at most
// 50 ms for all of them), each with its own obstruction record and combined scene as a branch spine has.
#include "scene/CForceObject.h"

#include "assets/SMeshInfo.h"
#include "framework/OrlMultiProperty.h"
#include "framework/OrlProperty.h"

#include <benchmark/benchmark.h>
#include <omp.h>

#include <cmath>
#include <vector>

namespace
{
// Builds a box mesh once, hands it to one geometry force through the static host, and times that
// force deflecting segments that start just outside the box. Each iteration makes 100 obstruction
// records, and each record serves 100 segments between BuildSuperScene and EndSuperScene. Building
// and ending the records is therefore part of the measured time. The mesh is shared by every run,
// while the host is set at the start of a run and cleared at its end.
SMeshInfo g_sBox;

// A closed box from -1 to 1, wound outward.
void MakeBox()
{
    // The library may call the benchmark function several times to settle its iteration count;
    // without this return each call would append the corners and triangles again.
    if (!g_sBox.m_vLods.empty())
        return;
    g_sBox.m_vLods.resize(1);
    SMeshInfo::SLod& sLod = g_sBox.m_vLods[0];
    for (int i = 0; i < 8; ++i)
    {
        SMeshAssetVertex v;
        // The three low bits of i choose the signs of x, y and z: i = 5 is binary 101 and gives
        // (1, -1, 1). The quads below rely on this numbering.
        v.m_vecPosition = OrlVec3((i & 1) ? 1.0f : -1.0f, (i & 2) ? 1.0f : -1.0f, (i & 4) ? 1.0f : -1.0f);
        v.m_vecNormal = v.m_vecPosition;
        sLod.m_vVertices.push_back(v);
    }
    const int aiQuads[6][4] = {{0, 2, 3, 1}, {4, 5, 7, 6}, {0, 1, 5, 4},
                               {2, 6, 7, 3}, {0, 4, 6, 2}, {1, 3, 7, 5}};
    for (const auto& q : aiQuads)
    {
        const int t[2][3] = {{q[0], q[1], q[2]}, {q[0], q[2], q[3]}};
        for (const auto& c : t)
        {
            const OrlVec3 a = sLod.m_vVertices[c[0]].m_vecPosition;
            const OrlVec3 b = sLod.m_vVertices[c[1]].m_vecPosition;
            const OrlVec3 d = sLod.m_vVertices[c[2]].m_vecPosition;
            // The face normal is compared with a + b + d, which points away from the centre
            // because the box surrounds the origin. For corners 0, 2, 3 the normal is (0, 0, -4)
            // and the sum (-1, 1, -3), so the product is 12 and the order stays; a negative
            // product swaps the last two corners.
            const bool bOut = (b - a).Cross(d - a).Dot(a + b + d) > 0.0f;
            sLod.m_vTriangles.insert(sLod.m_vTriangles.end(), {c[0], bOut ? c[1] : c[2], bOut ? c[2] : c[1]});
        }
    }
}

void BM_ObstructedSegmentsIntoAClosedMesh(benchmark::State& state)
{
    MakeBox();
    CForceObject::SHost sHost;
    sHost.m_pMesh = [](const CTreeModel*, int) -> const SMeshInfo* { return &g_sBox; };
    CForceObject::SetHost(sHost);
    int nModel = 0;
    // nModel only lends its address; the mesh callback ignores both of its arguments and returns
    // the box for any model and index.
    CForceObject cForce(reinterpret_cast<CTreeModel*>(&nModel));
    cForce.GetTypeProperty()->SetAsInt(CForceObject::FORCE_GEOMETRY);
    cForce.GetMeshProperty()->SetAsInt(1);
    cForce.InitForCompute();
    constexpr int c_nSegments = 10000;
    // One spine of 100 segments per record, as a branch obstructs its path.
    constexpr int c_nPerSpine = 100;
    for (auto _ : state)
    {
        int nDeflected = 0;
        for (int s = 0; s < c_nSegments / c_nPerSpine; ++s)
        {
            CForceObject::SObstruct sRecord;
            sRecord.m_nMaxIterations = 10;
            sRecord.m_fDeflectionLimit = 170.0f;
            sRecord.m_bEnabled = true;
            // The force has to be in the list before BuildSuperScene, which combines the listed
            // forces.
            sRecord.m_vObstructingForces.push_back(&cForce);
            sRecord.BuildSuperScene();
            // Both numbers depend on s alone, so every iteration repeats the same spines with the
            // same values.
            sRecord.Init(static_cast<unsigned int>(s), static_cast<unsigned int>(s) + 44u);
            for (int i = 0; i < c_nPerSpine; ++i)
            {
                // The angle runs on across the spines, from 0 to 99.99 radians. The direction
                // keeps a constant tilt of about 16.7 degrees from x and only turns around it, so
                // from x = -1.5 the face at x = -1 lies about 0.52 units ahead.
                const float fAngle = 0.01f * static_cast<float>(s * c_nPerSpine + i);
                OrlVec3 d(1.0f, 0.3f * std::sin(fAngle), 0.3f * std::cos(fAngle));
                d.Normalize();
                // A separate copy, so the first argument keeps the starting direction whatever the
                // call does with d.
                const OrlVec3 a = d;
                bool bDeflected = false;
                bool bTooBent = false;
                nDeflected +=
                    cForce.MaCollideObstruct(a, OrlVec3(-1.5f, 0.1f * std::sin(fAngle), 0.0f), d, 0.8f, 0.05f,
                                             0.05f, 0.0f, &sRecord, bDeflected, bTooBent,
                                             nullptr) == CForceObject::COLLISION_DIRECTION_CHANGED;
            }
            sRecord.EndSuperScene();
        }
        benchmark::DoNotOptimize(nDeflected);
    }
    state.counters["segments/s"] =
        benchmark::Counter(static_cast<double>(c_nSegments) * static_cast<double>(state.iterations()),
                           benchmark::Counter::kIsRate);
    // The host is static and would otherwise outlast this benchmark, so an empty one is put back.
    CForceObject::SetHost(CForceObject::SHost());
}
BENCHMARK(BM_ObstructedSegmentsIntoAClosedMesh)->Unit(benchmark::kMillisecond);
} // namespace
