/*
 * Offers text as the clipboard's selection without building it up front: the mime object holds a
 * function and calls it only when its data is requested. Where the clipboard has no selection
 * mode, offering does nothing and reading gives an empty string.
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
  explicit TLazyTextMime(std::function<std::string()> Text) : FText(std::move(Text)) {}
  QStringList formats() const override { return {QStringLiteral("text/plain")}; }
  bool hasFormat(const QString& MimeType) const override { return MimeType == QLatin1String("text/plain"); }

 protected:
  QVariant retrieveData(const QString& MimeType, QMetaType Type) const override {
    // Calling an empty function would throw, so that case, like any other format, goes to the base
    // class.
    if (MimeType != QLatin1String("text/plain") || !FText) return QMimeData::retrieveData(MimeType, Type);
    return QVariant(AnsiToQString(FText()));
  }

 private:
  std::function<std::string()> FText;
};

}  // namespace

bool PrimarySelectionSupported() { return QGuiApplication::clipboard()->supportsSelection(); }

void OfferPrimarySelection(std::function<std::string()> Text) {
  if (!PrimarySelectionSupported()) return;
  // The clipboard takes ownership of the mime object.
  QGuiApplication::clipboard()->setMimeData(new TLazyTextMime(std::move(Text)), QClipboard::Selection);
}

std::string PrimarySelectionText() {
  if (!PrimarySelectionSupported()) return std::string();
  return QStringToAnsi(QGuiApplication::clipboard()->text(QClipboard::Selection));
}
