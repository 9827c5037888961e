#pragma once
// The help window: Korvel's HTML help pages in a browser of our own, with the contents, a search over
// the pages, and the page of each help context number the program uses. The pages and their list are
// files of a help directory: "contents.txt" names each page, one a line, as "FILE|TITLE|CONTEXTS"
// (CONTEXTS: numbers separated by commas, possibly none), in the order of the contents.
#include <QPointer>
#include <QWidget>
#include <string>
#include <vector>

class QLineEdit;
class QListWidget;
class QTabWidget;
class QTextBrowser;

// The help pages beside the program ("help"), or in the installed data directory ("../share/korvel/help").
std::string DefaultHelpDirectory();

struct THelpPage {
  std::string File;
  std::string Title;
  std::vector<int> Contexts;
};

// The pages listed in Directory's contents.txt (none when it cannot be read); malformed lines are skipped.
std::vector<THelpPage> ReadHelpContents(const std::string& Directory);

class THelpWindow : public QWidget {
 public:
  THelpWindow(const std::string& Directory, QWidget* Parent);

  // The window the help is shown for (a dialog whose Help was pressed): the help window is its
  // transient window, so it stays in front of it and takes input while that dialog is modal; when the
  // owner hides, the help window stands on its own again. nullptr: on its own (the Help menu), so that
  // no dialog opened later blocks it.
  void SetOwner(QWidget* Owner);
  QWidget* Owner() const { return FOwner; }

  void ShowContents();
  // The search tab, its field focused.
  void ShowSearch();
  // The page of Context; an unknown number shows the contents.
  void ShowContext(int Context);
  // The pages whose text holds every word of Words (case ignored), in contents order; shown in the list.
  std::vector<std::string> Search(const QString& Words);

  const std::vector<THelpPage>& Pages() const { return FPages; }
  // The file of the page shown ("" for none).
  std::string CurrentPage() const;
  QTextBrowser& Browser() { return *FBrowser; }

 protected:
  bool eventFilter(QObject* Watched, QEvent* Event) override;

 private:
  void ShowPage(const std::string& File);
  QString PlainTextOf(const THelpPage& Page);

  std::string FDirectory;
  std::vector<THelpPage> FPages;
  std::vector<QString> FTexts;  // plain text of each page, read on the first search
  QTabWidget* FTabs;
  QListWidget* FContents;
  QLineEdit* FSearchEdit;
  QListWidget* FResults;
  QTextBrowser* FBrowser;
  QPointer<QWidget> FOwner;
};
