#pragma once
// How long an idle thread of the OpenMP runtime spins before it sleeps. The runtime's own default spins
// for a long time (hundreds of thousands of rounds) at every barrier and at the end of every parallel
// region, which is cheap on a quiet machine but ruinous on a busy one: the waiting threads hold cores
// that the threads with work need, so a team larger than the free cores ends slower than a small one. A
// bounded spin keeps the quick hand-overs of the node loops on a quiet machine and lets the waiting
// threads give their cores up soon under load. Of the counts the load benchmark tried
// (bench/generators/LoadBench.cpp: the runtime's 300000, 100000, 10000, 1000 and none), ten thousand kept
// most of the quiet machine's speed-up (a thousand lost a quarter of it) while the default team, which
// follows the free cores (CoreBudget.h), stayed no slower than four threads under load; the runtime's
// default, with a team of every core, made the compute several times slower than four threads there.
//
// The runtime reads its wait settings from the environment once, in its constructor, before main, and
// nothing changes them afterwards. The C library takes its environment from the process's start only
// after the executable's start-up array has run, so a variable set there would be lost: the start-up
// entry (ThreadWait.cpp) instead starts the program again at once (execve of /proc/self/exe, same
// arguments) with the bounded spin count added to its environment; the second start finds it and goes
// on. The platform library's link interface keeps that entry in every executable that uses it (the
// program, the tests, the benchmarks). Settings that the environment already holds win, so that a user
// or a measurement can still choose another; where the new start fails, the program goes on with the
// runtime's default.
//
// The same start-up entry limits the C library's allocation arenas. By default the library gives a
// process up to eight arenas per core, each reserving 64 MB of address space as soon as a thread first
// allocates in it: on 16 cores the program reserved over 4 GB at some 150 MB in use, and a user's limit
// on address space (ulimit -v) then failed the start of the thread pools. The limit is one arena per
// core, at least two and at most sixteen (1 GB of reserve at most, whatever the machine): the compute's
// threads allocate at once, and threads that share an arena wait for it. In the branch generation
// benchmark on 16 threads (bench/generators, BM_BranchTreeGenerationWithMeshes/16, medians of five
// alternated runs on a machine loaded 6 to 10) 16 arenas took 2.93 ms against 2.87 ms unlimited, 12 took
// 3.15 ms, 8 took 3.51 ms and 4 about 5 ms; with 16 a command-line export of the sample with a display
// runs under a 2 GB limit of address space. A limit that the environment already sets
// (MALLOC_ARENA_MAX, or glibc.malloc.arena_max in GLIBC_TUNABLES) wins.

namespace dvthreads
{
// The environment variable of the runtime's spin count and the one of its wait policy.
constexpr const char* c_szSpinCountVariable = "GOMP_SPINCOUNT";
constexpr const char* c_szWaitPolicyVariable = "OMP_WAIT_POLICY";
// The spin count given when the environment names neither, and its entry of the environment.
constexpr const char* c_szBoundedSpinCount = "10000";
constexpr const char* c_szBoundedSpinEntry = "GOMP_SPINCOUNT=10000";

// The value of szName in a null-terminated environment of "name=value" entries; nullptr when absent.
const char* FindVariable(const char* const* ppEnvironment, const char* szName);
// Whether a program with this environment must add the bounded spin count: it names neither the spin
// count nor the wait policy.
bool NeedsBoundedSpin(const char* const* ppEnvironment);

// The environment variable of the C library's arena limit, and the tunable of the same limit.
constexpr const char* c_szArenaMaxVariable = "MALLOC_ARENA_MAX";
constexpr const char* c_szTunablesVariable = "GLIBC_TUNABLES";
constexpr const char* c_szArenaMaxTunable = "glibc.malloc.arena_max";
// The arena limit for a machine of nCores cores: one per core, at least 2 and at most 16.
int MallocArenaLimit(long nCores);
// Whether a program with this environment must set the arena limit itself: it sets none.
bool NeedsArenaLimit(const char* const* ppEnvironment);

// Ends the OpenMP runtime's idle threads of the calling thread's team and waits until they are gone, so
// that their thread-local state (the generators' per-thread working records and the C library's records of
// what each thread destroys when it ends) is destroyed now. Without it those threads wait, idle, until the
// process ends, and what they hold is never freed: the exit's leak check then has to find it through the
// threads' own storage. The programs call it as they end, after the last compute; a parallel region after
// it starts the threads again.
void EndIdleThreads();
} // namespace dvthreads
