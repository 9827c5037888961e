// Desktop conventions in the main window: the two key sets, block selection, line ends, the window's
// default and smallest sizes, and files and text dropped from other programs.
#include <QDropEvent>
#include <QMimeData>
#include <QStatusBar>
#include <QUrl>

#include "main_window_fixture.h"

namespace {

// Drives the main window with synthetic keys, menu commands and drag events, then reads the
// outcome back from the editor's text and selection, the commands' state and the widgets'
// geometry. UseCommonKeys chooses the key set through a settings file, so it has to run before the
// keys that depend on it. Drop plays a drag from another program as an enter event followed by a
// drop. Within a test, text, undo steps, zoom and selection carry over from one step to the next,
// so the order of the steps matters.
class KorvelDesktopTest : public KorvelMainWindowTest {
 protected:
  // Replaces the window's settings file with one that holds just this key. Loading it and applying
  // it to the editor are two separate steps, and the second uses what the first has read.
  void UseCommonKeys(bool On) {
    const std::string ini = temp.Path("korvel.ini");
    TTempDir::Put(ini, std::string("[Editor]\r\nCommonKeys=") + (On ? "1" : "0") + "\r\n");
    window.SettingsFile = ini;
    window.LoadSettingsFile();
    // The editor's share of the settings follows the shown window.
    ApplySettings(window.Settings(), window.Editor());
  }
  // At is in the window's coordinates, because both events go to the window itself; callers map
  // their point from the text area first. Data must live until the call returns, since the events
  // keep a pointer to it.
  void Drop(QMimeData& Data, QPoint At) {
    QDropEvent drop(QPointF(At), Qt::CopyAction, &Data, Qt::LeftButton, Qt::NoModifier);
    QDragEnterEvent enter(At, Qt::CopyAction, &Data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&window, &enter);
    // A failed ASSERT leaves this helper but not the test that called it, so the caller's own
    // checks still run.
    ASSERT_TRUE(enter.isAccepted());
    QApplication::sendEvent(&window, &drop);
    Idle();
  }
};

TEST_F(KorvelDesktopTest, CommonKeysUndoRedoSelectAllAndTheClassicKeysStayWithoutThem) {
  UseCommonKeys(true);
  Open("line one\nline two\n");
  QTest::keyClicks(&Host(), "abc");
  Key(Qt::Key_Z, Qt::ControlModifier);
  // One undo takes back all three typed letters: the run of typing is a single step.
  EXPECT_EQ(Text(), "line one\nline two\n");
  Key(Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
  EXPECT_EQ(Text(), "abcline one\nline two\n");
  // Undoes again so that Ctrl+Y has something to redo.
  Key(Qt::Key_Z, Qt::ControlModifier);
  Key(Qt::Key_Y, Qt::ControlModifier);  // redo too, no longer Delete Line
  EXPECT_EQ(Text(), "abcline one\nline two\n");
  Key(Qt::Key_A, Qt::ControlModifier);
  EXPECT_EQ(window.Editor().GetSelLength(), static_cast<Longint>(Text().size()));
  // Drops the selection of the whole text and puts the caret in the first line, so the next key
  // removes that line alone.
  Key(Qt::Key_Home, Qt::ControlModifier);
  Key(Qt::Key_Y, Qt::ControlModifier | Qt::ShiftModifier);  // Delete Line's own key in this set
  EXPECT_EQ(Text(), "line two\n");
  EXPECT_EQ(window.Command("Undo1")->shortcut().toString().toStdString(), "Ctrl+Z");
  const int zoom = window.Editor().GetZoom();
  Key(Qt::Key_Minus, Qt::ControlModifier);
  EXPECT_EQ(window.Editor().GetZoom(), zoom - 1);

  // The set changes in the running window; text, undo steps and zoom stay, which is why the zoom
  // below ends two under the starting value, one for each set's key.
  UseCommonKeys(false);
  EXPECT_EQ(window.Command("Undo1")->shortcut().toString().toStdString(), "Alt+Backspace");
  Key(Qt::Key_Z, Qt::ControlModifier);  // zooms out again
  EXPECT_EQ(window.Editor().GetZoom(), zoom - 2);
  EXPECT_EQ(Text(), "line two\n");
  Key(Qt::Key_Y, Qt::ControlModifier);  // deletes the line
  EXPECT_EQ(Text(), "");
  // Both line deletions at the same place are one run of deletions, undone together.
  Key(Qt::Key_Backspace, Qt::AltModifier);
  // "abc" is still there because typing it was an earlier step of its own.
  EXPECT_EQ(Text(), "abcline one\nline two\n");
}

TEST_F(KorvelDesktopTest, CtrlShiftBTogglesBlockSelectionForShiftArrows) {
  Open("0123456789\n0123456789\n0123456789\n");
  Key(Qt::Key_B, Qt::ControlModifier | Qt::ShiftModifier);
  EXPECT_TRUE(window.Command("BlockSelection1")->isChecked());
  Key(Qt::Key_Right);
  Key(Qt::Key_Right, Qt::ShiftModifier);
  Key(Qt::Key_Down, Qt::ShiftModifier);
  EXPECT_EQ(window.Editor().GetSelMode(), slColumn);
  EXPECT_EQ(window.Editor().GetSelStart(), (TTextPos{1, 0}));
  EXPECT_EQ(window.Editor().GetSelEnd(), (TTextPos{2, 1}));
  Key(Qt::Key_B, Qt::ControlModifier | Qt::ShiftModifier);
  Key(Qt::Key_Right, Qt::ShiftModifier);
  EXPECT_EQ(window.Editor().GetSelMode(), slStream);
}

TEST_F(KorvelDesktopTest, LineEndsShowInTheStatusBarAndConvertInOneUndoStep) {
  // The form feed and the last line without a line end must both come through the conversion
  // unchanged.
  Open("Dear Jo,\n\fnext page\nlast");
  EXPECT_EQ(window.LineEndsText().toStdString(), "LF");
  EXPECT_TRUE(window.Command("LineEndsLF1")->isChecked());
  window.Command("LineEndsCRLF1")->trigger();
  EXPECT_EQ(Text(), "Dear Jo,\r\n\fnext page\r\nlast");
  EXPECT_EQ(window.LineEndsText().toStdString(), "CR LF");
  Key(Qt::Key_End);
  Key(Qt::Key_Return);
  // Return now puts in CR LF, following the converted text. The first undo below removes this line
  // end, the second restores both converted ones at once.
  EXPECT_EQ(Text(), "Dear Jo,\r\n\r\n\fnext page\r\nlast");
  window.Command("Undo1")->trigger();
  window.Command("Undo1")->trigger();
  EXPECT_EQ(Text(), "Dear Jo,\n\fnext page\nlast");
  EXPECT_EQ(window.LineEndsText().toStdString(), "LF");
}

TEST_F(KorvelDesktopTest, TheDefaultWindowHolds80By25CharactersAndTheSmallestOneTextLine) {
  for (int size : {10, 16}) {
    // The font is set before TextWindowSize is asked, since the size has to fit this font's rows
    // and columns.
    TFont font = window.Editor().Font();
    font.SetSize(size);
    window.Editor().Font().Assign(font);
    window.showNormal();
    window.resize(window.TextWindowSize(80, 25));
    Open("x\n");
    QCoreApplication::processEvents();
    const std::string context = "font size " + std::to_string(size);
    EXPECT_GE(window.Editor().GetVisibleRows(), 25) << context;
    const int textWidth = window.ViewerHost().width() - 2 * TKorvel::ScreenMargin;
    EXPECT_GE(textWidth, 80 * window.Editor().GetCharWidth()) << context;
    // Every panel's text whole, with "ESC to Cancel" in the hints' panel and a 4 GiB text's numbers.
    auto* position = window.findChild<QLabel*>("PositionPanel");
    ASSERT_NE(position, nullptr);
    position->setText(QString::fromLatin1(TKorvel::WidestPositionText));
    auto* hints = window.findChild<QLabel*>("StatusPanel");
    ASSERT_NE(hints, nullptr);
    hints->setText(QStringLiteral("ESC to Cancel"));
    QCoreApplication::processEvents();
    for (const char* name : {"StatusPanel", "PositionPanel", "ModifiedPanel", "InsertPanel", "WrapInfoPanel", "LineEndsPanel"}) {
      auto* panel = window.findChild<QLabel*>(name);
      ASSERT_NE(panel, nullptr) << name;
      // The margins count on both sides of the comparison: a text 60 pixels wide with margins of 4
      // and 4 needs 68, so the contents must be at least 60 wide.
      const int needed = panel->fontMetrics().horizontalAdvance(panel->text()) + panel->contentsMargins().left() +
                         panel->contentsMargins().right();
      EXPECT_GE(panel->contentsRect().width() + panel->contentsMargins().left() + panel->contentsMargins().right(), needed)
          << context << " " << name;
      // A panel wide enough for its text could still be pushed out past the end of the status bar.
      EXPECT_LE(panel->geometry().right(), window.statusBar()->width()) << context << " " << name;
    }
    Screenshot(window, size == 10 ? "default_window_10.png" : "default_window_16.png");
    // The smallest window keeps the menu bar, a text line and the status bar.
    window.resize(1, 1);
    QCoreApplication::processEvents();
    // Qt raises a requested size to the window's minimum, so asking for 1 by 1 gives the smallest
    // window.
    EXPECT_EQ(window.size(), window.minimumSize()) << context;
    EXPECT_GE(window.Editor().GetVisibleRows(), 1) << context;
    EXPECT_TRUE(window.menuBar()->isVisible()) << context;
    EXPECT_TRUE(window.statusBar()->isVisible()) << context;
  }
}

TEST_F(KorvelDesktopTest, ADroppedFileOpensAndDroppedTextGoesInAtTheDropPoint) {
  Open("first text\n");
  const std::string other = temp.Path("dropped notes.txt");
  TTempDir::Put(other, "dropped\nsecond line\n");
  QMimeData files;
  files.setUrls({QUrl::fromLocalFile(QString::fromStdString(other))});
  Drop(files, window.ViewerHost().mapTo(&window, QPoint(30, 10)));
  EXPECT_EQ(window.FileName(), other);
  EXPECT_EQ(Text(), "dropped\nsecond line\n");

  // Text from another program: at the character under the drop point (line 2, column 0).
  QMimeData text;
  text.setText(QStringLiteral("see https://example.org/a-b "));
  const int lineHeight = window.Editor().GetLineHeight();
  // One and a half line heights down is the middle of the second row: with a height of 16 that is
  // 24, within 16 to 31.
  Drop(text, window.ViewerHost().mapTo(&window, QPoint(TKorvel::ScreenMargin + 1, lineHeight + lineHeight / 2)));
  EXPECT_EQ(Text(), "dropped\nsee https://example.org/a-b second line\n");
  window.Command("Undo1")->trigger();
  EXPECT_EQ(Text(), "dropped\nsecond line\n");
}

}  // namespace
