// The hooks of the base commands.
#include "sed_basehooks.h"

#include "sql.h"

namespace {

// Fits sqe_exec to the two-argument hook by passing null as its third argument.
int runsql(const char *file, const char *text) { return sqe_exec(file, text, nullptr); }

SedBaseHooks g_hooks = {nullptr, nullptr, nullptr, runsql, nullptr};

}  // namespace

SedBaseHooks &sed_basehooks() { return g_hooks; }

// Entries go by position, in the order of SedBaseHooks.
void sed_basehooksreset() { g_hooks = {nullptr, nullptr, nullptr, runsql, nullptr}; }
