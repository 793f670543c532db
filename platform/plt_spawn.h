// Process start without a shell (posix_spawn) and the state of a started process.
#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

// Options of plt_spawn.
constexpr unsigned PLT_SPAWN_QUIETERR = 1;  // the program's standard error goes to /dev/null

// plt_spawn: starts argv[0] with the argument vector argv, the caller's environment and current
// directory; only descriptors 0, 1 and 2 are inherited (2 replaced by /dev/null with
// PLT_SPAWN_QUIETERR), no signal is blocked or ignored. argv[0] without "/" is searched in PATH.
// Returns 0 and the process id in *pid, or -1 (errno set) when the program could not be started
// (a missing or non-executable program file included).
int plt_spawn(const std::vector<std::string> &argv, pid_t *pid, unsigned options = 0);

// plt_childstatus: the state of a started process: 1 and its exit code in *code when it has ended
// (a process killed by a signal gives 128 + signal), 0 while it runs (only when wait is false;
// with wait true the call blocks until the end), -1 on error (not our child, already reaped).
int plt_childstatus(pid_t pid, bool wait, int *code);

// plt_spawndetached: starts a program that nobody waits for (plt_spawn's rules). Its process id
// is kept, and every later plt_spawndetached or plt_reapdetached collects the ended ones, so
// that started programs never stay behind as zombies. 0, or -1 (errno set).
int plt_spawndetached(const std::vector<std::string> &argv);

// plt_reapdetached: collects the ended programs of plt_spawndetached; returns how many still run.
int plt_reapdetached();
