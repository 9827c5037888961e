/*
 * Connects the program's clipboard to the system one by translating between its formats and MIME
 * data. Publish writes a set of contents out, while Fetch, FetchCounting and Has read what is
 * there now. While a TSubstituteText exists, reads are answered from its text and the system
 * clipboard is not consulted. A flag held during Publish keeps the program's own change from being
 * reported as a foreign one.
 */
#include "platform/qt/qt_clipboard.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <cstring>
#include <memory>


namespace {

// This program's own UTF-8 copies as their exact bytes, invalid ones included; other programs read
// the text/plain beside it.
const QString kUtf8BytesType = QStringLiteral("application/x-korvel-utf8-bytes");

// The MIME type of a registered format: its registered name.
QString MimeTypeOf(TClipboardFormat Format) {
  return QString::fromLatin1(GetClipboardFormatName(Format));
}

// The bytes of a block's data before its first NUL.
std::string UpToNul(const std::string& Data) {
  // The search is bounded by the size, so data without a NUL is kept whole; "ab", NUL, "cd" gives
  // "ab".
  return std::string(Data.data(), strnlen(Data.data(), Data.size()));
}

}  // namespace

// The lambda captures this, so the connection is kept for the destructor to cut.
TQtClipboard::TQtClipboard() {
  FChangedConnection =
      QObject::connect(&System(), &QClipboard::dataChanged, [this] { SystemChanged(); });
  SetClipboard(this);
}

TQtClipboard::~TQtClipboard() {
  QObject::disconnect(FChangedConnection);
  // Another clipboard may have been installed since; only this one is removed.
  if (&Clipboard() == this) SetClipboard(nullptr);
}

QClipboard& TQtClipboard::System() const { return *QGuiApplication::clipboard(); }

void TQtClipboard::SystemChanged() {
  if (!FPublishing) NotifyChange();
}

void TQtClipboard::Publish(const TContents& Contents) {
  auto mime = std::make_unique<QMimeData>();
  for (const auto& [format, data] : Contents) {
    if (format == CF_TEXT) {
      mime->setText(AnsiToQString(data));
    } else if (format == CF_UTF8TEXT) {
      const std::string bytes = UpToNul(data);
      const QByteArray raw(bytes.data(), static_cast<qsizetype>(bytes.size()));
      mime->setText(QString::fromUtf8(raw));
      mime->setData(kUtf8BytesType, raw);
    } else {
      const QString type = MimeTypeOf(format);
      // A format without a registered name has no MIME type to go under and is left out.
      if (type.isEmpty()) continue;
      const std::string bytes = UpToNul(data);
      mime->setData(type, QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size())));
    }
  }
  // Set only around the system calls, so that SystemChanged ignores a dataChanged signal sent from
  // within them.
  FPublishing = true;
  if (Contents.empty()) {
    System().clear();
  } else {
    // The clipboard takes ownership of the data here; in the empty case the unused object is freed
    // by its pointer.
    System().setMimeData(mime.release());
  }
  FPublishing = false;
}

// Saves the substitute in force before setting its own, so these objects can nest, provided they
// end in reverse order.
TQtClipboard::TSubstituteText::TSubstituteText(TQtClipboard& Clipboard, std::string Text, TClipboardFormat Format)
    : FClipboard(Clipboard), FPrevious(std::move(Clipboard.FSubstitute)), FPreviousFormat(Clipboard.FSubstituteFormat) {
  FClipboard.FSubstitute = std::move(Text);
  FClipboard.FSubstituteFormat = Format;
}

TQtClipboard::TSubstituteText::~TSubstituteText() {
  FClipboard.FSubstitute = std::move(FPrevious);
  FClipboard.FSubstituteFormat = FPreviousFormat;
}

bool TQtClipboard::Fetch(TClipboardFormat Format, std::string& Data) {
  Longint unconvertible = 0;
  return FetchCounting(Format, Data, unconvertible);
}

bool TQtClipboard::FetchCounting(TClipboardFormat Format, std::string& Data, Longint& Unconvertible) {
  // Cleared first, so the count can be non-zero only after system text was converted for CF_TEXT.
  Unconvertible = 0;
  if (FSubstitute) {
    // A substitute hides the system clipboard entirely: other formats count as absent even if the
    // system has them.
    if (Format != FSubstituteFormat) return false;
    Data = *FSubstitute;
    return true;
  }
  const QMimeData* mime = System().mimeData();
  if (mime == nullptr) return false;
  if (Format == CF_TEXT) {
    if (!mime->hasText()) return false;
    Data = QStringToAnsi(mime->text(), &Unconvertible);
    return true;
  }
  if (Format == CF_UTF8TEXT) {
    // The exact bytes come first because the plain text has passed through QString, where invalid
    // UTF-8 is replaced.
    if (mime->hasFormat(kUtf8BytesType)) {
      Data = UpToNul(mime->data(kUtf8BytesType).toStdString());
      return true;
    }
    if (!mime->hasText()) return false;
    Data = UpToNul(mime->text().toUtf8().toStdString());
    return true;
  }
  const QString type = MimeTypeOf(Format);
  if (type.isEmpty() || !mime->hasFormat(type)) return false;
  const QByteArray bytes = mime->data(type);
  Data = UpToNul(std::string(bytes.constData(), static_cast<size_t>(bytes.size())));
  return true;
}

bool TQtClipboard::Has(TClipboardFormat Format) {
  if (FSubstitute) return Format == FSubstituteFormat;
  const QMimeData* mime = System().mimeData();
  if (mime == nullptr) return false;
  // Plain text is enough for both formats, since Publish sets it beside the exact bytes too.
  if (Format == CF_TEXT || Format == CF_UTF8TEXT) return mime->hasText();
  const QString type = MimeTypeOf(Format);
  return !type.isEmpty() && mime->hasFormat(type);
}
