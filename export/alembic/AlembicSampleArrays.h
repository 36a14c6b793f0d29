#pragma once
// What the Alembic exporter's team makes of a sample's arrays besides their values: the bounds of the
// points, made piece by piece and joined in order, and the keys of whole arrays, one array per iteration,
// so that the archive neither walks nor hashes them again on the calling thread. Both are the same on any
// number of threads.
#include "framework/OrlVector.h"
#include "platform/alembic/AbcGeom.h"

#include <cfloat>
#include <cstddef>
#include <thread>
#include <vector>

namespace dvabcexport
{
// The points that the team takes as one piece, each with its own box.
constexpr std::size_t c_nBoxPoints = 16384;
// Loops over fewer elements than this, and keys of fewer bytes in all than c_nTeamKeyBytes, run on the
// calling thread: waking the team (and waiting for its slowest thread on a busy machine) costs more than
// it saves. Every element is the same either way.
constexpr long long c_nTeamFrom = 16384;
constexpr std::size_t c_nTeamKeyBytes = std::size_t{1} << 20;

// min x, y, z, max x, y, z as the archive's own bounds keep them: of equal values the first.
struct SBox
{
    double m_adBox[6] = {DBL_MAX, DBL_MAX, DBL_MAX, -DBL_MAX, -DBL_MAX, -DBL_MAX};
    void Add(const OrlVec3& vecPoint);
    // The box of the points of this one's, then of sLater's, in that order.
    void Add(const SBox& sLater);
};

// The boxes of consecutive pieces, joined in their order.
SBox Join(const std::vector<SBox>& vPieces);

// An array whose key the team makes, and where the key goes.
struct SKeyJob
{
    const void* m_pData = nullptr;
    std::size_t m_nBytes = 0;
    dvabc::SSampleKey* m_pKey = nullptr;
};

// The keys of the arrays, each array hashed once, all of them at the same time.
void MakeKeys(const std::vector<SKeyJob>& vJobs);

// The keys of the arrays made on a thread of its own while the caller goes on (the archive writes other
// arrays meanwhile); Wait returns once every key is set. Without such a thread (arrays of less than
// c_nTeamKeyBytes, or no thread could be started) Wait makes them itself. The keys are the same either
// way.
class CKeysBehind
{
public:
    explicit CKeysBehind(std::vector<SKeyJob> vJobs);
    ~CKeysBehind();
    CKeysBehind(const CKeysBehind&) = delete;
    CKeysBehind& operator=(const CKeysBehind&) = delete;
    void Wait();

private:
    std::vector<SKeyJob> m_vJobs;
    std::thread m_cThread;
    bool m_bDone = false;
};
} // namespace dvabcexport
