/*
 * Shows FLogic, which holds the bookmark names, the selection and the state of the buttons, in an
 * edit, a list and a column of buttons. A user's action changes FLogic first, and ShowState then
 * redraws the widgets from it. Adding and deleting go through ShowingErrors and then Changed,
 * which also tells the owner. Open starts a hidden dialog afresh, and done decides whether closing
 * also adds the proposed name.
 */
#include "app/bookmark_dialog.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/dialog_parts.h"
#include "platform/qt/qt_ansi_text.h"

TAddBookmarkDlg::TAddBookmarkDlg(TTextViewer& Editor, QWidget* Parent)
    : QDialog(Parent, Qt::Dialog | Qt::WindowStaysOnTopHint), FEditor(Editor) {
  setObjectName(QStringLiteral("AddBookmarkDlg"));
  setWindowTitle(QStringLiteral("Add Bookmark"));
  setModal(false);
  FEdit = new QLineEdit(this);
  FEdit->setObjectName(QStringLiteral("BookmarkList"));
  FEdit->setMaxLength(255);
  FList = new QListWidget(this);
  FList->setObjectName(QStringLiteral("BookmarkListItems"));
  FList->setMinimumHeight(110);

  QVBoxLayout* left = EditOverList(QStringLiteral("&Bookmarks"), FEdit, FList, this);
  auto* buttons = new QVBoxLayout;
  const TDialogButtons standard = AddDialogButtons(*this, *buttons, [this] {
    if (OnHelp) OnHelp();
  });
  FOK = standard.OK;
  FClose = standard.Cancel;
  FClose->setObjectName(QStringLiteral("CloseBtn"));
  FAdd = new QPushButton(QStringLiteral("&Add"), this);
  FAdd->setObjectName(QStringLiteral("AddBtn"));
  FDelete = new QPushButton(QStringLiteral("&Delete"), this);
  FDelete->setObjectName(QStringLiteral("DeleteBtn"));
  // Index 2 puts Add below the first two items and 3 puts Delete under it; whatever stood at 2
  // moves below both.
  buttons->insertWidget(2, FAdd);
  buttons->insertWidget(3, FDelete);
  buttons->addStretch();
  auto* layout = new QHBoxLayout(this);
  layout->addLayout(left, 1);
  layout->addLayout(buttons);
  SetTabOrder({FEdit, FList, FOK, FClose, FAdd, FDelete, standard.Help});

  // textEdited reports typing only, not setText, so text written by the program does not come back
  // here as input.
  connect(FEdit, &QLineEdit::textEdited, this, [this](const QString& Text) {
    FLogic.ListChanged(QStringToText(Text, FEditor.TextEncoding()), FLogic.Selected());
    ShowState();
  });
  const auto picked = [this](int Row) {
    // The row is -1 when the list has no current row.
    if (Row < 0 || Row >= static_cast<int>(FLogic.Items().size())) return;
    FLogic.ListChanged(FLogic.Items()[static_cast<size_t>(Row)].Name, Row);
    ShowState();
  };
  // Clicking the row that is already current emits no currentRowChanged, so itemClicked is needed
  // to bring its name back after other text was typed.
  connect(FList, &QListWidget::itemClicked, this, [this, picked](QListWidgetItem* Item) { picked(FList->row(Item)); });
  connect(FList, &QListWidget::currentRowChanged, this, picked);
  connect(FAdd, &QPushButton::clicked, this, [this] {
    ShowingErrors([this] { FLogic.Add(FEditor); });
    Changed();
    FEdit->setFocus();
  });
  connect(FDelete, &QPushButton::clicked, this, [this] {
    ShowingErrors([this] { FLogic.Delete(FEditor); });
    Changed();
    FEdit->setFocus();
  });
  connect(FOK, &QPushButton::clicked, this, [this] { done(Accepted); });
  OnReturnFromParent(*this, [this] { Activate(); });
  connect(this, &QDialog::finished, this, [this] {
    if (OnClosed) OnClosed();
  });
  ShowState();
}

void TAddBookmarkDlg::Open() {
  // A dialog still visible keeps its state and is only reactivated.
  if (!isVisible()) FLogic.Show();
  Activate();
  // A button that had the focus when the dialog was hidden stays the default otherwise, and Enter in
  // the name would close without adding.
  for (QPushButton* button : {FClose, FAdd, FDelete}) button->setDefault(false);
  FOK->setDefault(true);
  FEdit->setFocus();
  show();
  raise();
  activateWindow();
  // Asked for again now that the window has been shown and activated.
  FEdit->setFocus();
}

void TAddBookmarkDlg::ClearBookmarks() {
  FLogic.ClearBookmarks();
  FLogic.Activate();
  ShowState();
}

void TAddBookmarkDlg::done(int Result) {
  // Only OK adds the proposed name; Cancel and Esc close without adding.
  if (Result == Accepted) {
    // Read before OK runs, which may change both answers. Once the button reads Close, adds is
    // false and OK closes without a notice. If OK fails, the return keeps the dialog open.
    const bool adds = FLogic.CloseIsCancel() && FLogic.AddEnabled();
    if (!ShowingErrors([this] { FLogic.OK(FEditor); })) return;
    if (adds) Changed();
  }
  QDialog::done(Result);
}

void TAddBookmarkDlg::Activate() {
  FLogic.Activate();
  ShowState();
  // After ShowState, which may replace the text, so typing overwrites the whole proposed name.
  FEdit->selectAll();
}

void TAddBookmarkDlg::Changed() {
  ShowState();
  if (OnBookmarksChanged) OnBookmarksChanged();
}

void TAddBookmarkDlg::ShowState() {
  std::vector<std::string> names;
  for (const TBookmarkItem& item : FLogic.Items()) names.push_back(item.Name);
  // Rows follow the order of Items(), since a picked row is used as an index into it.
  ShowListItems(*FList, names, FLogic.Selected(), FEditor.TextEncoding());
  ShowEditText(*FEdit, TextToQString(FLogic.Text(), FEditor.TextEncoding()));
  FAdd->setEnabled(FLogic.AddEnabled());
  FDelete->setEnabled(FLogic.DeleteEnabled());
  FClose->setText(FLogic.CloseIsCancel() ? QStringLiteral("Cancel") : QStringLiteral("Close"));
}
