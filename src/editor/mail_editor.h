#pragma once
// TMailEditor: the file editor with what e-mail work needs: a mail-quote prefix (MailQuote), text
// inserted as a quotation (Paste Quote, merging a quoted file), the quote prefix of the current line,
// re-formatting quoted paragraphs under a new prefix, and uudecoding the text, whose start and end
// events it passes on.
//
// Every line break these operations insert follows the text's own convention (TTextBuffer::LineBreak).
// Each operation that changes the text is one undo step.
#include <memory>
#include <string>

#include "editor/file_editor.h"
#include "uucodec/uu_decoder.h"

class TMailEditor : public TFileEditor {
 public:
  // MailQuote is ">".
  TMailEditor();
  ~TMailEditor() override;

  // The prefix put in front of quoted lines (at most 255 characters are used).
  std::string MailQuote = ">";
  // Passed on from the decoder (the Sender is the decoder): a file found (its name may be changed, or
  // the file skipped), and a file's decoding ended.
  TUUDecodeEvent OnStartDecode;
  TUUEndDecodeEvent OnEndDecode;
  // Where UUDecode creates the files it finds (a name the start handler hands back with a directory
  // of its own goes there instead).
  std::string DecodeDirectory = ".";

  // Inserts the text of Source, display line by display line as Source lays it out, as a quotation at
  // the start of the caret's display line: each line becomes MailQuote + the line + a line break (the
  // last one too), whatever its length. Source's wrap width is first reduced by MailQuote's width, so
  // that quoted lines fit the width this text wraps to; it should measure as this text does (canvas,
  // mode, width). The caret goes after the inserted text; a selection is cleared, not replaced.
  void InsertQuoted(TLinesBuffer& Source);
  // Paste Quote: the clipboard's plain text, quoted at the start of the caret's line, replacing a
  // selection. Nothing without plain text on the clipboard; a beep, and the selection stays, when the
  // text is empty.
  void PasteQuoted();
  // The quote prefix of the line that holds the selection's start (or the caret): empty when the line
  // starts with a blank or a TAB; otherwise its leading characters up to the first character that is
  // no punctuation after at least one that is ("> text" gives ">", "ab> text" "ab>", a line without
  // punctuation the whole line), at most 255 of them.
  void GetQuotePrefix(std::string& Prefix);
  // Re-formats the quoted paragraphs of the selection, or from the caret's line to the end of the text,
  // as one undo step: the lines of each paragraph are joined (OldQuote removed from the lines that begin
  // with it, a blank between the joined lines) and broken again at the width the view wraps to, every
  // line beginning with NewQuote when the paragraph's first line began with OldQuote. Lines that are
  // empty, blank or only OldQuote separate paragraphs and become NewQuote; a page break ends a paragraph
  // and stays. A word wider than the wrap width stays whole on a line of its own. With a selection the
  // re-formatted text is selected afterwards; the caret goes to its end. An empty OldQuote raises
  // EUserError "Old Quote String cannot be empty" before anything changes.
  void ReformatQuoted(const std::string& OldQuote, const std::string& NewQuote);
  // Decodes every uuencoded file in the text (from its start) in busy mode; the cancel key stops it.
  void UUDecode();

 private:
  // The prefix as used: at most 255 characters.
  std::string QuotePrefix() const;
  // False, after the store's write protection ran, when the text is read-only.
  bool CanChange();
};
