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

#include "editor/compress_runner.h"
#include "editor/file_editor.h"
#include "uucodec/uu_decoder.h"

class TMailEditor : public TFileEditor {
 public:
  // MailQuote is ">".
  TMailEditor();
  ~TMailEditor() override;

  // The prefix put in front of quoted lines (its first 255 bytes are used), in UTF-8 as the settings
  // keep it, so that it holds any character.
  std::string MailQuote = ">";
  // MailQuote as the text's bytes: itself in a UTF-8 text, Windows-1252 in another (a character that
  // lacks becomes '?').
  std::string QuotePrefix() const;
  // Paste Quote leaves out the signature: from the first line that is "-- " (with the empty lines
  // before it) to the end of the pasted text.
  bool LeaveOutSignature = true;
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
  // mode, width). The caret goes after the inserted text; a selection is cleared, not replaced. The
  // cancel key stops it after a whole quoted line.
  void InsertQuoted(TLinesBuffer& Source);
  // Paste Quote: the clipboard's plain text, quoted at the start of the caret's line, replacing a
  // selection, without its signature when LeaveOutSignature. Nothing without plain text on the
  // clipboard; a beep, and the selection stays, when the text (without the signature) is empty.
  void PasteQuoted();
  // The quote prefix of the line that holds the selection's start (or the caret): empty when the line
  // starts with a blank or a TAB; otherwise its leading characters up to the first character that is
  // no punctuation after at least one that is, then any further quote marks with the blanks between
  // them and one blank after them ("> text" gives "> ", "> > text" "> > ", "ab> text" "ab> ", a line
  // without punctuation the whole line), at most 255 of them.
  void GetQuotePrefix(std::string& Prefix);
  // Re-formats the quoted paragraphs of the selection, or of the paragraph at the caret and the quote
  // that follows it up to the first of the writer's own lines, as one undo step. A paragraph is a run
  // of lines that carry OldQuote (or OldQuote without its trailing blanks) followed by the same nested
  // quote marks ("> >" and ">>" alike); an empty quote line, a change of marks, a line without
  // OldQuote, a page break and a "-- " signature end it. Its lines are joined (a line ending in a
  // hyphen that joins a word without a blank, else with one) and broken again, at blanks only, at the
  // width the view wraps to; every line begins with NewQuote and the paragraph's nested marks, so the
  // depth stays, and keeps no trailing blank. A word wider than the wrap width stays whole on a line
  // of its own. Empty quote lines become NewQuote and their marks without trailing blanks; the lines
  // of a quoted signature keep their text under NewQuote; every line without OldQuote (attribution,
  // answer, blank lines, page breaks) stays byte for byte. With a selection the re-formatted text is
  // selected afterwards; the caret goes to the end of the range. The cancel key stops it after a whole
  // paragraph. An empty OldQuote raises EUserError "Old Quote String cannot be empty" before anything
  // changes.
  void ReformatQuoted(const std::string& OldQuote, const std::string& NewQuote);
  // Shows a format=flowed text (RFC 3676, as saving with smFlowed writes it) as its paragraphs: each
  // line ending in a blank is joined with the next line of the same quote depth (that line's '>' and
  // stuffed blank removed), and an unquoted line's stuffed blank goes. The file is not changed: the
  // text stays unmodified and there is nothing to undo; saved flowed again at the same width it gives
  // the same bytes (mail_flowed.cpp).
  void JoinFlowedLines();
  // Decodes every uuencoded file in the text (from its start) in busy mode; the cancel key stops it.
  // The text's own lines are decoded, whatever the wrap mode. When the start handler leaves a file its
  // name from the text (no directory: no Save dialog confirmed it) and a file of that name exists in
  // DecodeDirectory, the user is asked "NAME already exists.\nDo you want to replace it?" (Yes, No);
  // No skips that file.
  void UUDecode();

  // ---- Merging files (mail_editor_merge.cpp). Each merge is one undo step; a merge cancelled with the
  // cancel key, or ended by a read error, leaves the text as it was. A file that cannot be read (gone,
  // a directory, no permission) raises EFOpenError or EReadError naming it, before anything changes.
  // The results of the uuencoded and compressed merges:
  static constexpr int imDone = 0, imEmpty = 1, imCancelled = 2, imCompressFailed = 3;
  // Inserts the file's bytes at the caret (the selection stays in the text), read in blocks of 8192
  // bytes, each converted from OEM (code page 437) to ANSI when OemToAnsi; in busy mode with the file's
  // size as total. The caret goes after the inserted text.
  void InsertFile(const std::string& FileName, bool OemToAnsi);
  // Deletes the selection, then inserts the file's lines as a quotation (InsertQuoted), laid out as this
  // text lays its lines out; a cancel brings the selection back.
  void InsertQuotedFile(const std::string& FileName);
  // Deletes the selection, then uuencodes Source into the text at the start of the caret's line with
  // HeaderName in its header, in busy mode; the caret goes after it. imEmpty, and nothing else
  // changes, for an empty or missing file; imCancelled when the user cancelled (nothing stays).
  int InsertUUEncodedFile(const std::string& Source, const std::string& HeaderName);
  // Has CompressRunner make an archive of FileName with the command-line template (its "&Z" the archive,
  // "&F" the file) and inserts the archive uuencoded under FileName's name with its extension replaced
  // by Ext, as InsertUUEncodedFile. imCompressFailed when the template lacks a placeholder, there is no
  // runner, or the program fails. The archive is deleted on every way out.
  int InsertCompressedFile(const std::string& Template, const std::string& Ext, const std::string& FileName);
  // Runs the compressors of InsertCompressedFile; not owned. None: every compressed merge fails.
  TCompressRunner* CompressRunner = nullptr;

 protected:
  // Saving with line breaks repeats a quoted line's marks ("> > ") on the lines its soft breaks begin.
  std::string ContinuationPrefix(Longint LineStart) override;
  bool HasContinuationPrefixes() const override { return true; }

 private:
  // False, after the store's write protection ran, when the text is read-only.
  bool CanChange();
  // InsertQuoted; with Cancellable (a merged file) a cancel or a read error takes all the quoted lines
  // back. False when it was cancelled so.
  bool QuoteLines(TLinesBuffer& Source, bool Cancellable);
  // Deletes a signature from Text (see LeaveOutSignature).
  static void CutSignature(TEditStream& Text);
  // Deletes what a merge inserted at Start since the text had SizeBefore bytes (mail_editor_merge.cpp).
  void DiscardMerged(Longint Start, Longint SizeBefore);
  // True when nothing is at Path (called Name for the user), or the user agrees to replace it.
  static bool MayReplace(const std::string& Path, const std::string& Name);
};
