#pragma once
// The schedules of the compute's node loops. Each such loop says schedule(runtime) and names its own
// schedule just before its parallel region (UseLoopSchedule), which sets the runtime's schedule of the
// loops that the calling thread starts next: so each loop keeps the schedule it is written for. A test
// may force one schedule on every such loop while a CForcedLoopSchedule lives (dynamic with chunks of one
// shows that no result follows which thread takes which item, or when); the compute's results must not
// change with it.

namespace dvthreads
{
enum class ELoopSchedule
{
    STATIC,
    DYNAMIC,
    GUIDED
};

// The schedule of the loops that the calling thread starts next: eKind with nChunk items a share (0: the
// runtime's default share), or the forced schedule while one is forced.
void UseLoopSchedule(ELoopSchedule eKind, int nChunk);

// Forces one schedule on every loop that names its own through UseLoopSchedule, from construction to
// destruction (not nested; for tests, on the thread that starts the computes).
class CForcedLoopSchedule
{
public:
    CForcedLoopSchedule(ELoopSchedule eKind, int nChunk);
    ~CForcedLoopSchedule();
    CForcedLoopSchedule(const CForcedLoopSchedule&) = delete;
    CForcedLoopSchedule& operator=(const CForcedLoopSchedule&) = delete;
};
} // namespace dvthreads
