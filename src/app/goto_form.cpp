// The Goto dialog's form.
#include "app/goto_form.h"

#include "app/dialog_buttons.h"

#include <QButtonGroup>
#include <QEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

// Creates the controls, then the layouts, the tab order and the signal handlers. The handlers
// change FLogic and call ShowLogic, which writes the result back into the controls.
TGotoDialog::TGotoDialog(QWidget* Parent, TTextViewer& Editor, const TAddBookmarkLogic& Bookmarks)
    : QDialog(Parent), FEditor(Editor), FBookmarks(Bookmarks) {
  setWindowTitle(tr("Goto"));
  setWindowFlag(Qt::WindowStaysOnTopHint);
  setModal(false);
  GotoBookmarkEdit = new QLineEdit(this);
  GotoBookmarkList = new QListWidget(this);
  auto* label = new QLabel(tr("&Destination"), this);
  label->setBuddy(GotoBookmarkEdit);
  // Options is set by this call and used below through the ids 0, 1 and 2. These have to match the
  // values of TOption, since a clicked id is cast to it.
  QGroupBox* group = MakeRadioGroup(this, tr("Go&to"), {"&Page Number", "&Line Number", "&Bookmark"}, Options);
  OKBtn = new QPushButton(tr("OK"), this);
  OKBtn->setDefault(true);
  GotoBtn = new QPushButton(tr("&Goto"), this);
  BitBtn1 = new QPushButton(tr("Cancel"), this);
  BitBtn2 = new QPushButton(tr("&Help"), this);

  auto* left = new QVBoxLayout;
  left->addWidget(label);
  left->addWidget(GotoBookmarkEdit);
  left->addWidget(GotoBookmarkList, 1);
  auto* middle = new QVBoxLayout;
  middle->addWidget(group);
  middle->addStretch(1);
  auto* buttons = new QVBoxLayout;
  for (QPushButton* button : {OKBtn, GotoBtn, BitBtn1, BitBtn2}) buttons->addWidget(button);
  buttons->addStretch(1);
  auto* row = new QHBoxLayout(this);
  row->addLayout(left, 1);
  row->addLayout(middle);
  row->addLayout(buttons);

  // Each call only places its second widget after its first, so the chain has to be built from
  // front to back.
  QWidget::setTabOrder(GotoBookmarkEdit, GotoBookmarkList);
  QWidget::setTabOrder(GotoBookmarkList, Options->button(0));
  QWidget::setTabOrder(Options->button(0), Options->button(1));
  QWidget::setTabOrder(Options->button(1), Options->button(2));
  QWidget::setTabOrder(Options->button(2), OKBtn);
  QWidget::setTabOrder(OKBtn, GotoBtn);
  QWidget::setTabOrder(GotoBtn, BitBtn1);
  QWidget::setTabOrder(BitBtn1, BitBtn2);

  connect(OKBtn, &QPushButton::clicked, this, &TGotoDialog::OKBtnClick);
  connect(GotoBtn, &QPushButton::clicked, this, &TGotoDialog::GotoBtnClick);
  connect(BitBtn1, &QPushButton::clicked, this, &QDialog::reject);
  connect(BitBtn2, &QPushButton::clicked, this, [this] {
    if (OnHelp) OnHelp(HelpContext);
  });
  connect(Options, &QButtonGroup::idClicked, this, [this](int Id) {
    // The option clicked holds; with bookmarks listed, Page and Line keep the typed text.
    FLogic.SetOption(static_cast<TGotoLogic::TOption>(Id));
    // Activate may choose an option of its own, which is why the clicked one is set again after it
    // for Page and Line. With bookmarks listed, a click on Line Number skips Activate; with an
    // empty list it runs and the option is then restored.
    if (FBookmarks.Items().empty() || Id == TGotoLogic::goBookmark) FLogic.Activate(FBookmarks, FEditor);
    if (Id != TGotoLogic::goBookmark) FLogic.SetOption(static_cast<TGotoLogic::TOption>(Id));
    ShowLogic();
  });
  connect(GotoBookmarkEdit, &QLineEdit::textChanged, this, [this](const QString& Text) {
    // textChanged also fires for setText, so without this test the text written by ShowLogic would
    // come back as if the user had typed it.
    if (FShowing) return;
    FLogic.TextChanged(Text.toStdString());
    ShowLogic();
  });
  connect(GotoBookmarkList, &QListWidget::itemClicked, this, [this] {
    FLogic.ListClicked(GotoBookmarkList->currentRow());
    ShowLogic();
  });
  connect(GotoBookmarkList, &QListWidget::itemDoubleClicked, this, [this] {
    FLogic.ListClicked(GotoBookmarkList->currentRow());
    GotoBtnClick();
    hide();
  });
}

void TGotoDialog::Open() {
  FLogic.Show();
  show();
  raise();
  activateWindow();
  // Called directly because a window that is already active gets no WindowActivate event from
  // activateWindow, and its contents would stay old.
  FormActivate();
}

// Brings the logic up to date with the bookmarks and the editor before showing it, then selects
// the text so that typing replaces it.
void TGotoDialog::FormActivate() {
  FLogic.Activate(FBookmarks, FEditor);
  ShowLogic();
  GotoBookmarkEdit->setFocus();
  GotoBookmarkEdit->selectAll();
}

void TGotoDialog::GotoBtnClick() {
  // An error (no number, no such page) is shown by the application's handler; the dialog stays.
  ReportingErrors([this] { FLogic.Goto(FEditor); });
  ShowLogic();
}

void TGotoDialog::OKBtnClick() {
  // The window is hidden before the jump runs; the ShowLogic call at the end still updates the
  // controls, the OK button's caption included, for the next time.
  hide();
  ReportingErrors([this] { FLogic.OK(FEditor); });
  ShowLogic();
}

bool TGotoDialog::event(QEvent* Event) {
  // Coming back to the window refreshes it, since the caret or the bookmarks may have changed
  // meanwhile. FShowing keeps a refresh from starting inside another one.
  if (Event->type() == QEvent::WindowActivate && isVisible() && !FShowing) FormActivate();
  return QDialog::event(Event);
}

void TGotoDialog::ShowLogic() {
  FShowing = true;
  // setText would move the caret to the end, so a text that is already right is left alone while
  // the user types in its middle.
  if (GotoBookmarkEdit->text().toStdString() != FLogic.Text()) {
    GotoBookmarkEdit->setText(QString::fromStdString(FLogic.Text()));
  }
  GotoBookmarkList->clear();
  for (const TBookmarkItem& item : FLogic.Items()) GotoBookmarkList->addItem(QString::fromStdString(item.Name));
  // clear has removed the current row, so with Selected at -1 the list simply stays without one.
  if (FLogic.Selected() >= 0) GotoBookmarkList->setCurrentRow(FLogic.Selected());
  Options->button(FLogic.Option())->setChecked(true);
  OKBtn->setText(FLogic.OKIsClose() ? tr("Close") : tr("OK"));
  FShowing = false;
}
