#pragma once
// How many threads the compute's default team gets: the cores that other processes leave free. A team
// larger than the free cores makes its threads wait for cores at every barrier and hand-over, so on a
// busy machine the default team ends slower than a small one; a team that follows the free cores keeps
// the speed of a quiet machine where the cores are there and the speed of a small team where they are
// not. The free cores come from the machine's busy time (the kernel's "cpu" line of /proc/stat) less this
// process's own CPU time over the same window, so the compute's own threads, spinning or working, never
// count as other work. The team never goes below four threads (or the cores there are, when fewer): where
// other work takes nearly every core, four threads still get their share of the time slices, and fewer
// would get less of it.
//
// The team size only says how many threads share the work; the compute gives the same bytes on any
// number, so a team that changes between computes changes nothing but the time.

#include <cstdint>

namespace dvthreads
{
// The smallest default team (or the cores there are, when fewer).
constexpr int c_nLeastDefaultTeam = 4;
// The shortest window of a measurement of the machine's busy time, in seconds: between two measurements
// the team stays as measured last.
constexpr double c_dLeastWindowSeconds = 0.2;

// The busy and total times of the "cpu" line of a /proc/stat text, in clock ticks (busy: user, nice,
// system, irq, softirq and steal; total: busy plus idle and iowait). False when the text has no such line.
bool ReadMachineTicks(const char* szProcStat, std::uint64_t& uiBusy, std::uint64_t& uiTotal);

// The team for a compute of at most nCores threads while other work keeps dOtherBusyCores cores busy
// (a mean over a window): the free cores, rounded to the nearest, at least the least default team and at
// most nCores. A value that is not a finite number counts as a quiet machine.
int TeamForLoad(int nCores, double dOtherBusyCores);

// The default team of at most nCores threads, measured over the time since the previous measurement once
// that is at least the least window, and nCores where the machine's times cannot be read. Safe on any
// thread; a call that finds another measuring takes the team measured last.
int DefaultTeamSize(int nCores);
} // namespace dvthreads
