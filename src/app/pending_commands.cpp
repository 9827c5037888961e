/*
 * Lookups in a constant, empty set give false; running any command just beeps.
 */
#include "app/pending_commands.h"

#include <set>

#include "platform/application.h"

bool CommandPending(const std::string& Name) {
  static const std::set<std::string> pending;
  return pending.count(Name) != 0;
}

void RunPendingCommand(const std::string&) { Application().MessageBeep(); }
