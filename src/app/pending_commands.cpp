#include "app/pending_commands.h"

#include <set>

#include "platform/application.h"

bool CommandPending(const std::string& Name) {
  static const std::set<std::string> pending = {
      "PasteQuote1", "PasteQuote2", "ReformatQuotedText1", "ReformatBtn", "UUDecode1",
      "CapitaliseWords1", "FlowText1", "FlowText2", "FlowTextBtn", "InsertDateTime1", "ReplaceNext"};
  return pending.count(Name) != 0;
}

void RunPendingCommand(const std::string&) { Application().MessageBeep(); }
