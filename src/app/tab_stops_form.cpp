/*
 * Connects the tab stop form to FLogic, which holds the stops and decides what each button does.
 * Fill loads them from the editor; every button handler changes FLogic and, unless it closes the
 * dialog, calls ShowList to redraw the list. The list widget is therefore only a view and is never
 * edited directly.
 */
#include "app/tab_stops_form.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/dialog_parts.h"
#include "platform/qt/qt_ansi_text.h"

TTabStopDialog::TTabStopDialog(QWidget* Parent) : QDialog(Parent) {
  setObjectName(QStringLiteral("TabStopDialog"));
  // Modal to the main window only, so that the help window it opens stays usable.
  setWindowModality(Qt::WindowModal);
  setWindowTitle(QStringLiteral("Define Tab Stops"));
  FEdit = new QLineEdit(this);
  FEdit->setObjectName(QStringLiteral("TabStopList"));
  FEdit->setMaxLength(32);
  FList = new QListWidget(this);
  FList->setObjectName(QStringLiteral("TabStopListItems"));
  FList->setMinimumHeight(130);
  FList->setMinimumWidth(fontMetrics().horizontalAdvance(QStringLiteral("0000.00cm")) + 40);

  QVBoxLayout* left = EditOverList(QStringLiteral("&Tab Stops"), FEdit, FList, this);
  auto* buttons = new QVBoxLayout;
  const TDialogButtons standard = AddDialogButtons(*this, *buttons, [this] {
    if (OnHelp) OnHelp();
  });
  FOK = standard.OK;
  FSet = new QPushButton(QStringLiteral("&Set"), this);
  FSet->setObjectName(QStringLiteral("SetBtn"));
  FClear = new QPushButton(QStringLiteral("&Clear"), this);
  FClear->setObjectName(QStringLiteral("ClearBtn"));
  FClearAll = new QPushButton(QStringLiteral("Clear &All"), this);
  FClearAll->setObjectName(QStringLiteral("ClearAll"));
  // Inserted at consecutive positions counted from 0, these three follow the first two layout
  // items and push later ones down.
  buttons->insertWidget(2, FSet);
  buttons->insertWidget(3, FClear);
  buttons->insertWidget(4, FClearAll);
  buttons->addStretch();
  auto* layout = new QHBoxLayout(this);
  layout->addLayout(left, 1);
  layout->addLayout(buttons);
  SetTabOrder({FEdit, FList, FOK, standard.Cancel, FSet, FClear, FClearAll, standard.Help});

  // A click on a listed stop takes its text into the field, as in a combo box.
  connect(FList, &QListWidget::currentRowChanged, this, [this](int Row) {
    // Row is -1 when no item is current; the field then keeps its text, and item(-1) is not
    // dereferenced.
    if (Row >= 0) FEdit->setText(FList->item(Row)->text());
  });
  connect(FSet, &QPushButton::clicked, this, [this] {
    FLogic.Set(QStringToAnsi(FEdit->text()));
    ShowList();
    FEdit->setFocus();
    FEdit->selectAll();
  });
  connect(FClear, &QPushButton::clicked, this, [this] {
    // The row is passed even when it is -1, leaving the decision to FLogic; the field is emptied
    // only if it reports success.
    if (FLogic.Clear(FList->currentRow())) FEdit->clear();
    ShowList();
  });
  connect(FClearAll, &QPushButton::clicked, this, [this] {
    FLogic.ClearAll();
    ShowList();
    FList->setFocus();
  });
  connect(FOK, &QPushButton::clicked, this, [this] {
    // The field's text is handed over before accept, so FLogic has dealt with it when the dialog
    // closes.
    FLogic.OK(QStringToAnsi(FEdit->text()));
    accept();
  });
}

void TTabStopDialog::Fill(const TTextViewer& Editor) {
  FLogic.Fill(Editor);
  FEdit->clear();
  ShowList();
  FEdit->setFocus();
}

void TTabStopDialog::ShowList() {
  // Refilling can change the current row, and the handler above would then overwrite what the user
  // typed.
  const QSignalBlocker blocker(FList);
  ShowListItems(*FList, FLogic.Items(), -1);
  // The caption depends on the state of FLogic, so it is refreshed with the list after each
  // change.
  FOK->setText(QString::fromLatin1(FLogic.OKCaption()));
}
