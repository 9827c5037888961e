// The Qt clipboard: plain text converted between Windows-1252 and Unicode, the column format as its own
// MIME type with its bytes unchanged, and changes made by other programs reported.
#include "platform/qt/qt_clipboard.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <gtest/gtest.h>

#include <cstring>

#include "platform/memory_stream.h"
#include "qt_test_application.h"
#include "support/test_host.h"
#include "textstore/text_stream.h"
#include "view/text_viewer.h"

namespace {

TGlobalBlock TextBlock(const std::string& Text) {
  TGlobalBlock block(static_cast<Longint>(Text.size()) + 1);
  TGlobalBlockLock lock(block);
  std::memcpy(lock.Data(), Text.data(), Text.size());
  return block;
}

// The application must exist before the clipboard is made.
struct WithApplication {
  WithApplication() {
    TestApplication();
    QGuiApplication::clipboard()->clear();
  }
};

class QtClipboardTest : public ::testing::Test, private WithApplication {
 protected:

  QClipboard& System() { return *QGuiApplication::clipboard(); }
  // Whether the system clipboard holds MIME type Type (an emptied one may hold no data at all).
  bool SystemHas(const char* Type) {
    const QMimeData* mime = System().mimeData();
    return mime != nullptr && mime->hasFormat(Type);
  }

  TQtClipboard clip;
  const TClipboardFormat column = RegisterClipboardFormat("KORVEL_COLUMN_TEXT");
};

TEST_F(QtClipboardTest, InstallsItselfAsTheProgramsClipboardWhileItLives) {
  EXPECT_EQ(&Clipboard(), &clip);
  {
    TQtClipboard second;
    EXPECT_EQ(&Clipboard(), &second);
  }
  EXPECT_NE(&Clipboard(), &clip);  // the last one removed itself
  SetClipboard(&clip);
}

TEST_F(QtClipboardTest, ACopyPutsUnicodeTextAndTheColumnBytesOnTheSystemClipboard) {
  // "caf\xE9 \x80" is "café €" in Windows-1252.
  const std::string text = "caf\xE9 \x80\r\nxy\r\n";
  {
    TClipboardOpening opening(clip);
    clip.Clear();
    clip.SetAsHandle(CF_TEXT, TextBlock(text));
    clip.SetAsHandle(column, TextBlock(text));
    // Nothing reaches the system before the clipboard is closed.
    EXPECT_FALSE(SystemHas("KORVEL_COLUMN_TEXT"));
  }
  const QMimeData* mime = System().mimeData();
  ASSERT_NE(mime, nullptr);
  EXPECT_EQ(mime->text(), QString::fromUtf8("caf\u00E9 \u20AC\r\nxy\r\n"));
  ASSERT_TRUE(mime->hasFormat("KORVEL_COLUMN_TEXT"));
  EXPECT_EQ(mime->data("KORVEL_COLUMN_TEXT"), QByteArray(text.data(), static_cast<qsizetype>(text.size())));
  // And back, as this program reads it.
  EXPECT_EQ(clip.GetAsText(), text);
  EXPECT_TRUE(clip.HasFormat(column));
  TGlobalBlock block = clip.GetAsHandle(column);
  TGlobalBlockLock lock(block);
  EXPECT_EQ(std::string(lock.Data()), text);
}

TEST_F(QtClipboardTest, APlainCopyReplacesAnEarlierColumnBlock) {
  {
    TClipboardOpening opening(clip);
    clip.SetAsHandle(CF_TEXT, TextBlock("a\r\n"));
    clip.SetAsHandle(column, TextBlock("a\r\n"));
  }
  clip.SetAsHandle(CF_TEXT, TextBlock("stream"));
  EXPECT_FALSE(SystemHas("KORVEL_COLUMN_TEXT"));
  EXPECT_FALSE(clip.HasFormat(column));
  EXPECT_EQ(System().text(), "stream");
}

TEST_F(QtClipboardTest, TextFromAnotherProgramArrivesInWindows1252AndIsReported) {
  int changes = 0;
  clip.AddChangeHandler([&] { ++changes; });
  // U+00E9 and U+20AC have bytes, U+4E2D (a CJK character) has none.
  System().setText(QString::fromUtf8("\u00E9\u20AC\u4E2D!"));
  EXPECT_GE(changes, 1);
  EXPECT_TRUE(clip.HasFormat(CF_TEXT));
  EXPECT_EQ(clip.GetAsText(), "\xE9\x80?!");
  EXPECT_FALSE(clip.HasFormat(column));
  EXPECT_TRUE(clip.GetAsHandle(column).IsEmpty());
}

TEST_F(QtClipboardTest, EveryWindows1252ByteSurvivesTheTripThroughUnicode) {
  std::string all;
  for (int b = 1; b < 256; ++b) all.push_back(static_cast<char>(b));
  EXPECT_EQ(QStringToAnsi(AnsiToQString(all)), all);
  EXPECT_EQ(AnsiToQString(std::string("ab\0cd", 5)), "ab");
}

TEST_F(QtClipboardTest, ClearingEmptiesTheSystemClipboard) {
  clip.SetAsText("x");
  clip.Clear();
  EXPECT_FALSE(clip.HasFormat(CF_TEXT));
  EXPECT_TRUE(System().text().isEmpty());
}

TEST_F(QtClipboardTest, TheViewersColumnCopyReachesOtherProgramsInBothFormats) {
  TTextViewer viewer;
  viewer.Font().SetSize(12);
  TTestHost host(viewer, 640, 200);
  const std::string text = "na\xEFve \x80 5\nxy\n";
  auto memory = std::make_unique<TMemoryStream>();
  memory->WriteBuffer(text.data(), static_cast<Longint>(text.size()));
  auto store = std::make_unique<TTextStream>();
  store->AttachStream(std::move(memory));
  viewer.SetWrapMode(opNone);
  viewer.SetTextStore(std::move(store));
  viewer.SetSelection(TTextPos{2, 0}, TTextPos{7, 1}, slColumn);
  viewer.CopyToClipboard();

  const QMimeData* mime = System().mimeData();
  ASSERT_NE(mime, nullptr);
  // The rows end as the text's lines do: LF.
  EXPECT_EQ(mime->text(), QString::fromUtf8("\u00EFve \u20AC\n\n"));
  EXPECT_EQ(mime->data("KORVEL_COLUMN_TEXT"), QByteArray("\xEFve \x80\n\n"));
}

}  // namespace
