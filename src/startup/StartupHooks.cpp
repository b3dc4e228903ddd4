/*
 * Keeps the installed hooks in one module-wide object, which each installation replaces whole.
 */
#include "startup/StartupHooks.h"

namespace startup {

namespace {

TStartupHooks Hooks;

}  // namespace

void SetStartupHooks(TStartupHooks hooks) { Hooks = std::move(hooks); }

const TStartupHooks& StartupHooks() { return Hooks; }

}  // namespace startup
