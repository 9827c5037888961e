/*
 * Offers text as the primary selection through a QMimeData that holds a function instead of the
 * text, and reads the selection back as bytes. Both directions check for platform support first
 * and take the same Utf8 switch for the byte encoding.
 */
#include "platform/qt/qt_primary_selection.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QStringList>
#include <QVariant>

#include "platform/qt/qt_ansi_text.h"

namespace {

class TLazyTextMime : public QMimeData {
 public:
  TLazyTextMime(std::function<std::string()> Text, bool Utf8) : FText(std::move(Text)), FUtf8(Utf8) {}
  QStringList formats() const override { return {QStringLiteral("text/plain")}; }
  bool hasFormat(const QString& MimeType) const override { return MimeType == QLatin1String("text/plain"); }

 protected:
  // Text runs anew on each request and nothing is cached, so a paste gets the text as it is at
  // that moment.
  QVariant retrieveData(const QString& MimeType, QMetaType Type) const override {
    if (MimeType != QLatin1String("text/plain") || !FText) return QMimeData::retrieveData(MimeType, Type);
    const std::string text = FText();
    return QVariant(FUtf8 ? QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())) : AnsiToQString(text));
  }

 private:
  std::function<std::string()> FText;
  bool FUtf8;
};

}  // namespace

bool PrimarySelectionSupported() { return QGuiApplication::clipboard()->supportsSelection(); }

void OfferPrimarySelection(std::function<std::string()> Text, bool Utf8) {
  if (!PrimarySelectionSupported()) return;
  // The clipboard takes ownership of the object, so whatever Text captures must stay valid after
  // this call returns.
  QGuiApplication::clipboard()->setMimeData(new TLazyTextMime(std::move(Text), Utf8), QClipboard::Selection);
}

std::string PrimarySelectionText(bool Utf8) {
  if (!PrimarySelectionSupported()) return std::string();
  const QString text = QGuiApplication::clipboard()->text(QClipboard::Selection);
  return Utf8 ? text.toUtf8().toStdString() : QStringToAnsi(text);
}
