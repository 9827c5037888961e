// The Add Bookmark dialog's form.
#include "app/bookmark_form.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/dialog_buttons.h"

// Handlers hand the user's input to FLogic, and ShowLogic then copies FLogic's state back into the
// widgets; no handler sets a button's state itself.
TAddBookmarkDlg::TAddBookmarkDlg(QWidget* Parent, TTextViewer& Editor) : QDialog(Parent), FEditor(Editor) {
  setWindowTitle(tr("Add Bookmark"));
  setWindowFlag(Qt::WindowStaysOnTopHint);
  setModal(false);
  BookmarkEdit = new QLineEdit(this);
  BookmarkList = new QListWidget(this);
  auto* label = new QLabel(tr("&Bookmarks"), this);
  label->setBuddy(BookmarkEdit);
  OKBtn = new QPushButton(tr("OK"), this);
  OKBtn->setDefault(true);
  CloseBtn = new QPushButton(tr("Cancel"), this);
  AddBtn = new QPushButton(tr("&Add"), this);
  DeleteBtn = new QPushButton(tr("&Delete"), this);
  BitBtn1 = new QPushButton(tr("&Help"), this);
  AddBtn->setEnabled(false);
  DeleteBtn->setEnabled(false);

  auto* left = new QVBoxLayout;
  left->addWidget(label);
  left->addWidget(BookmarkEdit);
  left->addWidget(BookmarkList, 1);
  auto* buttons = new QVBoxLayout;
  for (QPushButton* button : {OKBtn, CloseBtn, AddBtn, DeleteBtn, BitBtn1}) buttons->addWidget(button);
  buttons->addStretch(1);
  auto* row = new QHBoxLayout(this);
  row->addLayout(left, 1);
  row->addLayout(buttons);
  // Each call puts its second widget right after its first, so the pairs have to follow one
  // another to form a single chain from the edit to Help.
  QWidget::setTabOrder(BookmarkEdit, BookmarkList);
  QWidget::setTabOrder(BookmarkList, OKBtn);
  QWidget::setTabOrder(OKBtn, CloseBtn);
  QWidget::setTabOrder(CloseBtn, AddBtn);
  QWidget::setTabOrder(AddBtn, DeleteBtn);
  QWidget::setTabOrder(DeleteBtn, BitBtn1);

  connect(OKBtn, &QPushButton::clicked, this, &TAddBookmarkDlg::OKBtnClick);
  // Cancel adds nothing; as Close it only closes what was done.
  connect(CloseBtn, &QPushButton::clicked, this, &QWidget::hide);
  connect(AddBtn, &QPushButton::clicked, this, &TAddBookmarkDlg::AddBtnClick);
  connect(DeleteBtn, &QPushButton::clicked, this, &TAddBookmarkDlg::DeleteBtnClick);
  connect(BitBtn1, &QPushButton::clicked, this, [this] {
    if (OnHelp) OnHelp(HelpContext);
  });
  connect(BookmarkEdit, &QLineEdit::textChanged, this, [this](const QString& Text) {
    // textChanged also fires for setText, so without this test ShowLogic's own writing would come
    // back as if the user had typed it.
    if (FShowing) return;
    FLogic.ListChanged(Text.toStdString(), FLogic.Selected());
    ShowLogic();
  });
  connect(BookmarkList, &QListWidget::itemClicked, this, [this](QListWidgetItem* Item) {
    // Item is read before ShowLogic runs, because that clears the list and deletes the item.
    FLogic.ListChanged(Item->text().toStdString(), BookmarkList->row(Item));
    ShowLogic();
  });
}

void TAddBookmarkDlg::Open() {
  FLogic.Show();
  show();
  raise();
  activateWindow();
  // Called directly because a window that is already active gets no WindowActivate event, and then
  // event() would not refresh it.
  FormActivate();
}

void TAddBookmarkDlg::ClearBookmarks() {
  FLogic.ClearBookmarks();
  ShowLogic();
}

void TAddBookmarkDlg::FormActivate() {
  FLogic.Activate();
  ShowLogic();
  BookmarkEdit->setFocus();
  BookmarkEdit->selectAll();
}

void TAddBookmarkDlg::AddBtnClick() {
  // This method is public and can be called while the button is disabled, hence the test.
  if (!FLogic.AddEnabled()) return;
  ReportingErrors([this] { FLogic.Add(FEditor); });
  // Follows a reported error too, so the form shows what FLogic holds after the attempt.
  Changed();
}

void TAddBookmarkDlg::DeleteBtnClick() {
  ReportingErrors([this] { FLogic.Delete(FEditor); });
  Changed();
}

void TAddBookmarkDlg::OKBtnClick() {
  // A bookmark without a name could never be chosen: OK then only closes.
  const bool adds = FLogic.CloseIsCancel() && FLogic.AddEnabled();
  // Once the button reads Close, CloseIsCancel is false, so adds is false even when the edit holds
  // a name that could be added.
  if (!adds) {
    hide();
    return;
  }
  ReportingErrors([this] { FLogic.OK(FEditor); });
  Changed();
  hide();
}

bool TAddBookmarkDlg::event(QEvent* Event) {
  // Refreshes the form when the user returns to this modeless window. FShowing keeps an activation
  // from starting a second ShowLogic inside a running one.
  if (Event->type() == QEvent::WindowActivate && isVisible() && !FShowing) FormActivate();
  return QDialog::event(Event);
}

void TAddBookmarkDlg::Changed() {
  ShowLogic();
  if (OnBookmarksChanged) OnBookmarksChanged();
}

void TAddBookmarkDlg::ShowLogic() {
  FShowing = true;
  // setText moves the cursor to the end, so equal text is left alone; otherwise typing in the
  // middle of a name would lose its place after each letter.
  if (BookmarkEdit->text().toStdString() != FLogic.Text()) BookmarkEdit->setText(QString::fromStdString(FLogic.Text()));
  BookmarkList->clear();
  for (const TBookmarkItem& item : FLogic.Items()) BookmarkList->addItem(QString::fromStdString(item.Name));
  // clear has already dropped the old selection, so a Selected of -1 needs no call.
  if (FLogic.Selected() >= 0) BookmarkList->setCurrentRow(FLogic.Selected());
  AddBtn->setEnabled(FLogic.AddEnabled());
  DeleteBtn->setEnabled(FLogic.DeleteEnabled());
  CloseBtn->setText(FLogic.CloseIsCancel() ? tr("Cancel") : tr("Close"));
  FShowing = false;
}
