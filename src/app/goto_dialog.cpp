#include "app/goto_dialog.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/dialog_parts.h"
#include "platform/qt/qt_ansi_text.h"

TGotoDialog::TGotoDialog(TTextViewer& Editor, const TAddBookmarkLogic& Bookmarks, QWidget* Parent)
    : QDialog(Parent, Qt::Dialog | Qt::WindowStaysOnTopHint), FEditor(Editor), FBookmarks(Bookmarks) {
  setObjectName(QStringLiteral("GotoDialog"));
  setWindowTitle(QStringLiteral("Goto"));
  setModal(false);
  FEdit = new QLineEdit(this);
  FEdit->setObjectName(QStringLiteral("GotoBookmarkList"));
  FList = new QListWidget(this);
  FList->setObjectName(QStringLiteral("GotoBookmarkListItems"));
  FList->setMinimumHeight(90);
  FOptions = new TRadioGroup(QStringLiteral("Go&to"),
                             {QStringLiteral("&Page Number"), QStringLiteral("&Line Number"), QStringLiteral("&Bookmark")}, this);
  FOptions->setObjectName(QStringLiteral("Options"));

  QVBoxLayout* left = EditOverList(QStringLiteral("&Destination"), FEdit, FList, this);
  auto* buttons = new QVBoxLayout;
  const TDialogButtons standard = AddDialogButtons(*this, *buttons, [this] {
    if (OnHelp) OnHelp();
  });
  FOK = standard.OK;
  FGoto = new QPushButton(QStringLiteral("&Goto"), this);
  FGoto->setObjectName(QStringLiteral("GotoBtn"));
  buttons->insertWidget(1, FGoto);
  buttons->addStretch();
  auto* layout = new QGridLayout(this);
  layout->addLayout(left, 0, 0);
  layout->addWidget(FOptions, 0, 1, Qt::AlignTop);
  layout->addLayout(buttons, 0, 2);
  layout->setColumnStretch(0, 1);
  SetTabOrder({FEdit, FList, FOptions, FOK, FGoto, standard.Cancel, standard.Help});

  connect(FEdit, &QLineEdit::textEdited, this, [this](const QString& Text) {
    FLogic.TextChanged(QStringToText(Text, FEditor.TextEncoding()));
    ShowState();
  });
  const auto picked = [this](int Row) {
    if (Row < 0) return;
    FLogic.ListClicked(Row);
    ShowState();
  };
  connect(FList, &QListWidget::itemClicked, this, [this, picked](QListWidgetItem* Item) { picked(FList->row(Item)); });
  connect(FList, &QListWidget::currentRowChanged, this, picked);
  connect(FList, &QListWidget::itemDoubleClicked, this, [this](QListWidgetItem* Item) {
    FLogic.ListClicked(FList->row(Item));
    if (TryGoto()) QDialog::done(Rejected);
  });
  FOptions->OnClick = [this](int Index) {
    FLogic.SetOption(static_cast<TGotoLogic::TOption>(Index));
    Activate();
  };
  connect(FGoto, &QPushButton::clicked, this, [this] {
    TryGoto();
    FEdit->setFocus();
  });
  connect(FOK, &QPushButton::clicked, this, [this] { done(Accepted); });
  // Each return from the text shows the caret's page or line (or the bookmarks) anew.
  OnReturnFromParent(*this, [this] { Activate(); });
  connect(this, &QDialog::finished, this, [this] {
    if (OnClosed) OnClosed();
  });
}

void TGotoDialog::Open() {
  // Only a hidden dialog starts afresh; calling Open on a visible one refreshes it and brings it
  // to the front.
  if (!isVisible()) FLogic.Show();
  Activate();
  show();
  raise();
  activateWindow();
  FEdit->setFocus();
}

// Every way of closing passes through here, but only Accepted runs the logic's OK. If that fails,
// the base done is not called, so the window stays open and finished is not emitted.
void TGotoDialog::done(int Result) {
  if (Result == Accepted && !ShowingErrors([this] { FLogic.OK(FEditor); })) {
    ShowState();
    return;
  }
  QDialog::done(Result);
}

bool TGotoDialog::TryGoto() {
  if (!ShowingErrors([this] { FLogic.Goto(FEditor); })) return false;
  ShowState();
  return true;
}

void TGotoDialog::Activate() {
  FLogic.Activate(FBookmarks, FEditor);
  ShowState();
  // Selected, so that the next key typed replaces the proposed destination.
  FEdit->selectAll();
}

void TGotoDialog::ShowState() {
  std::vector<std::string> names;
  for (const TBookmarkItem& item : FLogic.Items()) names.push_back(item.Name);
  ShowListItems(*FList, names, FLogic.Selected(), FEditor.TextEncoding());
  ShowEditText(*FEdit, TextToQString(FLogic.Text(), FEditor.TextEncoding()));
  FOptions->SetItemIndex(FLogic.Option());
  FOK->setText(FLogic.OKIsClose() ? QStringLiteral("Close") : QStringLiteral("OK"));
}
