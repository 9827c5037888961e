#pragma once
// The Reformat Quoted Text dialog ("Reformat Quoted Text") and the question Flow Text and Reformat
// Quoted Text ask when there is no selection.
#include <string>

#include "editor/mail_quote_line.h"

extern const char* const ReformatFromHereQuestion;  // "Reformat text from this point onwards?"

struct TReformatFields {
  std::string OldQuote;  // "Existing Mail Quotes": the prefix found at the caret or selection
  std::string NewQuote;  // "Replace with": the editor's mail quote, followed by the found prefix's
                         // nested marks (so that accepting both keeps the quotes' depth)
};

class TReformatLogic {
 public:
  static TReformatFields Fill(const std::string& FoundPrefix, const std::string& MailQuote) {
    return {FoundPrefix, ProposedNewQuote(FoundPrefix, MailQuote)};
  }
  // Whether the command goes on: at once with a selection, else unless ReformatFromHereQuestion
  // (confirmation, Yes and No) is answered No.
  static bool ConfirmFromHere(bool HasSelection);
};
