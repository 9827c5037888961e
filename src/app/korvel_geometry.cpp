// The main window's size: the default window holds 80 by 25 characters of the editor's font with the
// menus, speed buttons and status bar around them, and is never narrower than the status bar's panels;
// the smallest window keeps the menu bar, one text line and the status bar.
#include <QFontMetrics>
#include <QLabel>
#include <QMenuBar>
#include <QStatusBar>
#include <QStyle>
#include <QToolBar>
#include <algorithm>

#include "app/korvel_window.h"
#include "appcore/command_state.h"
#include "platform/qt/qt_canvas.h"
#include "platform/qt/qt_control_host.h"

namespace {

// The editor font as the Qt canvas draws it.
QFontMetrics EditorFontMetrics(const TFont& Font) { return QFontMetrics(QtFontOf(Font)); }

// The height of a text line in the editor font, at least 1.
int LineHeightOf(const QFontMetrics& Metrics) { return std::max(1, Metrics.height() + std::max(0, Metrics.leading())); }

// A label's width for Text in its own font, its margins and frame included.
int LabelWidthFor(const QLabel& Label, const QString& Text) {
  const QMargins margins = Label.contentsMargins();
  return Label.fontMetrics().horizontalAdvance(Text) + margins.left() + margins.right() + 2 * Label.frameWidth();
}

}  // namespace

QSize TKorvel::ChromeSize() const {
  const int scrollBar = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this);
  const int frame = 2 * style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, this);
  const int height = menuBar()->sizeHint().height() + (FSpeedBar != nullptr ? FSpeedBar->sizeHint().height() : 0) +
                     statusBar()->sizeHint().height() + scrollBar + frame;
  return QSize(2 * ScreenMargin + scrollBar + frame, height);
}

QSize TKorvel::TextWindowSize(int Columns, int Rows) const {
  const QFontMetrics metrics = EditorFontMetrics(FEditor->Font());
  const QSize chrome = ChromeSize();
  const int lineHeight = LineHeightOf(metrics);
  const int width = Columns * std::max(1, metrics.averageCharWidth()) + chrome.width();
  // The status bar: every permanent panel at its widest usual text, and the hints' panel wide enough
  // for "ESC to Cancel"; the spacing between panels and the size grip beside them.
  int status = LabelWidthFor(*FStatusPanel, QString::fromLatin1(BusyPanelText));
  for (const QLabel* panel : {FPositionPanel, FModifiedPanel, FInsertPanel, FWrapInfoPanel, FLineEndsPanel, FEncodingPanel}) {
    status += std::max(panel->minimumWidth(), panel->sizeHint().width()) + 2 * style()->pixelMetric(QStyle::PM_LayoutHorizontalSpacing);
  }
  status += style()->pixelMetric(QStyle::PM_SizeGripSize) + 16;
  return QSize(std::max(width, status), Rows * lineHeight + chrome.height());
}

void TKorvel::UpdateMinimumSize() {
  const QFontMetrics metrics = EditorFontMetrics(FEditor->Font());
  const QSize chrome = ChromeSize();
  const int lineHeight = LineHeightOf(metrics);
  // Narrow enough for a window beside another, wide enough that the menu bar's first menus and the
  // status bar's caret panel stay whole.
  const int width = std::max(menuBar()->minimumSizeHint().width(), FPositionPanel->minimumWidth() + chrome.width());
  setMinimumSize(width, lineHeight + chrome.height());
}
