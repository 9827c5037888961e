/*
 * Shows a directory of HTML help pages in a window with a contents list, a word search and a
 * browser pane. The page list is read once in the constructor, and the contents rows, the page
 * vector and the cached search texts share one index, so their order must stay the same. A choice
 * in either list, a context number or a menu command ends in ShowPage, which loads the file and
 * brings the window to the front. SetOwner separately ties the window to a dialog, and the event
 * filter unties it when that dialog hides.
 */
#include "app/help_window.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSplitter>
#include <QTabWidget>
#include <QTextBrowser>
#include <QTextDocument>
#include <QUrl>
#include <QVBoxLayout>
#include <QWindow>
#include <fstream>
#include <sstream>

#include "appcore/program_paths.h"
#include "platform/qt/qt_file_name.h"

// Looks for contents.txt itself, not just the directory. The fallback is returned unchecked; if it
// has no list either, the window opens with no pages and ShowContents says so.
std::string DefaultHelpDirectory() {
  const std::string beside = ProgramDirectory() + "/help";
  if (QFileInfo(FileNameToQString(beside + "/contents.txt")).isFile()) return beside;
  return ProgramDirectory() + "/../share/korvel/help";
}

// Reads one page a line: "print.html|Printing|7,12" gives File "print.html", Title "Printing" and
// Contexts {7, 12}. A stream that did not open fails the first getline, so the result is empty.
std::vector<THelpPage> ReadHelpContents(const std::string& Directory) {
  std::vector<THelpPage> pages;
  std::ifstream in(Directory + "/contents.txt");
  std::string line;
  while (std::getline(in, line)) {
    // getline leaves the '\r' of a CRLF file on the line, where it would end up in the title.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    const size_t first = line.find('|');
    if (line.empty() || line[0] == '#' || first == std::string::npos || first == 0) continue;
    const size_t second = line.find('|', first + 1);
    THelpPage page;
    page.File = line.substr(0, first);
    // A page is a plain file of the help directory.
    if (page.File.find('/') != std::string::npos) continue;
    // The length excludes both bars: in "a.html|Intro|3" they stand at 6 and 12, so 12 - 6 - 1 = 5
    // characters are taken. Without a second bar the title runs to the end of the line.
    page.Title = line.substr(first + 1, second == std::string::npos ? std::string::npos : second - first - 1);
    if (second != std::string::npos) {
      std::stringstream contexts(line.substr(second + 1));
      std::string number;
      while (std::getline(contexts, number, ',')) {
        // stoi throws on text that is no number or does not fit an int; just that entry is
        // dropped, and the page and its other numbers stay.
        try {
          page.Contexts.push_back(std::stoi(number));
        } catch (const std::exception&) {
        }
      }
    }
    pages.push_back(page);
  }
  return pages;
}

THelpWindow::THelpWindow(const std::string& Directory, QWidget* Parent)
    : QWidget(Parent, Qt::Window), FDirectory(Directory), FPages(ReadHelpContents(Directory)) {
  setObjectName(QStringLiteral("HelpWindow"));
  setWindowTitle(QStringLiteral("Korvel Help"));
  FTabs = new QTabWidget(this);
  FContents = new QListWidget(FTabs);
  // Rows are added in page order, so a row number is also an index into FPages.
  for (const THelpPage& page : FPages) FContents->addItem(QString::fromUtf8(page.Title.c_str()));
  FTabs->addTab(FContents, QStringLiteral("&Contents"));
  auto* searchPage = new QWidget(FTabs);
  FSearchEdit = new QLineEdit(searchPage);
  FSearchEdit->setPlaceholderText(QStringLiteral("Words to find"));
  auto* searchButton = new QPushButton(QStringLiteral("&Search"), searchPage);
  FResults = new QListWidget(searchPage);
  auto* searchRow = new QHBoxLayout;
  searchRow->addWidget(FSearchEdit);
  searchRow->addWidget(searchButton);
  auto* searchLayout = new QVBoxLayout(searchPage);
  searchLayout->addLayout(searchRow);
  searchLayout->addWidget(FResults);
  FTabs->addTab(searchPage, QStringLiteral("S&earch"));
  FBrowser = new QTextBrowser(this);
  FBrowser->setSearchPaths({FileNameToQString(FDirectory)});
  FBrowser->setOpenExternalLinks(true);
  auto* splitter = new QSplitter(this);
  splitter->addWidget(FTabs);
  splitter->addWidget(FBrowser);
  splitter->setStretchFactor(1, 1);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(4, 4, 4, 4);
  layout->addWidget(splitter);
  resize(820, 560);
  splitter->setSizes({220, 600});

  connect(FContents, &QListWidget::currentRowChanged, this, [this](int Row) {
    // Qt reports row -1 when no row is current.
    if (Row >= 0 && Row < static_cast<int>(FPages.size())) ShowPage(FPages[Row].File);
  });
  // Choosing the search page means typing words next, wherever the choice came from.
  connect(FTabs, &QTabWidget::currentChanged, this, [this, searchPage](int) {
    if (FTabs->currentWidget() == searchPage) FSearchEdit->setFocus();
  });
  const auto runSearch = [this] { Search(FSearchEdit->text()); };
  connect(searchButton, &QPushButton::clicked, this, runSearch);
  connect(FSearchEdit, &QLineEdit::returnPressed, this, runSearch);
  connect(FResults, &QListWidget::itemActivated, this, [this](QListWidgetItem* Item) {
    ShowPage(Item->data(Qt::UserRole).toString().toStdString());
  });
  connect(FResults, &QListWidget::itemClicked, this, [this](QListWidgetItem* Item) {
    ShowPage(Item->data(Qt::UserRole).toString().toStdString());
  });
}

void THelpWindow::ShowPage(const std::string& File) {
  FBrowser->setSource(QUrl::fromLocalFile(FileNameToQString(FDirectory + "/" + File)));
  show();
  raise();
  activateWindow();
}

void THelpWindow::SetOwner(QWidget* Owner) {
  QWidget* owner = Owner != nullptr ? Owner->window() : nullptr;
  // A window cannot be transient for itself; asked for from within the help window, the present
  // owner stays.
  if (owner == this) return;
  // The filter leaves the old owner before FOwner changes, or that window's hiding would still be
  // delivered here. FOwner is a QPointer, so an owner already destroyed reads as null.
  if (FOwner != nullptr) FOwner->removeEventFilter(this);
  FOwner = owner;
  if (owner != nullptr) owner->installEventFilter(this);
  // The native windows carry the relation the window manager stacks by and modality follows.
  winId();
  if (owner != nullptr) owner->winId();
  windowHandle()->setTransientParent(owner != nullptr ? owner->windowHandle() : nullptr);
}

bool THelpWindow::eventFilter(QObject* Watched, QEvent* Event) {
  // Still transient for a hidden dialog, the help window would be blocked by the next dialog of the
  // main window.
  if (Watched == FOwner && Event->type() == QEvent::Hide) SetOwner(nullptr);
  // The event is only observed; the owner still gets it.
  return QWidget::eventFilter(Watched, Event);
}

std::string THelpWindow::CurrentPage() const {
  return QStringToFileName(QFileInfo(FBrowser->source().toLocalFile()).fileName());
}

// Selecting row 0 signals a change only if another row was current, so the page is also shown
// directly.
void THelpWindow::ShowContents() {
  FTabs->setCurrentIndex(0);
  if (!FPages.empty()) {
    FContents->setCurrentRow(0);
    ShowPage(FPages.front().File);
  } else {
    FBrowser->setHtml(QStringLiteral("<p>The help pages are not installed.</p>"));
    show();
    raise();
  }
}

void THelpWindow::ShowSearch() {
  ShowContents();
  FTabs->setCurrentIndex(1);
  FSearchEdit->setFocus();
}

// The first page in contents order that lists the number wins.
void THelpWindow::ShowContext(int Context) {
  for (size_t i = 0; i < FPages.size(); ++i) {
    for (const int c : FPages[i].Contexts) {
      if (c != Context) continue;
      FTabs->setCurrentIndex(0);
      FContents->setCurrentRow(static_cast<int>(i));
      ShowPage(FPages[i].File);
      return;
    }
  }
  ShowContents();
}

QString THelpWindow::PlainTextOf(const THelpPage& Page) {
  QFile file(FileNameToQString(FDirectory + "/" + Page.File));
  // An unreadable page yields an empty text rather than being left out, which keeps FTexts in step
  // with FPages.
  if (!file.open(QIODevice::ReadOnly)) return QString();
  QTextDocument document;
  document.setHtml(QString::fromUtf8(file.readAll()));
  return document.toPlainText();
}

// Words match as parts of longer ones: "print page" finds a text with "Printer" and "pages", but
// not one with "Printer" alone. Blank input empties the list without a message.
std::vector<std::string> THelpWindow::Search(const QString& Words) {
  if (FTexts.empty()) {
    for (const THelpPage& page : FPages) FTexts.push_back(PlainTextOf(page));
  }
  const QStringList words = Words.split(QLatin1Char(' '), Qt::SkipEmptyParts);
  std::vector<std::string> found;
  FResults->clear();
  if (words.isEmpty()) return found;
  for (size_t i = 0; i < FPages.size(); ++i) {
    bool all = true;
    for (const QString& word : words) all = all && FTexts[i].contains(word, Qt::CaseInsensitive);
    if (!all) continue;
    found.push_back(FPages[i].File);
    auto* item = new QListWidgetItem(QString::fromUtf8(FPages[i].Title.c_str()), FResults);
    // The row carries its file name because result rows, unlike contents rows, do not match page
    // indexes.
    item->setData(Qt::UserRole, QString::fromStdString(FPages[i].File));
  }
  if (found.empty()) FResults->addItem(QStringLiteral("No page holds these words."));
  return found;
}
