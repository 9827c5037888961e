// Dragging selected text in a real window, as a user does it: the mouse events of Qt, with Ctrl at
// the release for a copy, move the block through the editor.
#include <QtTest/QTest>
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "editor/stream_editor.h"
#include "platform/memory_stream.h"
#include "platform/qt/qt_control_host.h"
#include "qt_test_application.h"

namespace {

class QtBlockDragTest : public ::testing::Test {
 protected:
  QtBlockDragTest() {
    TestApplication();
    host = std::make_unique<TQtControlHost>(editor);
    host->resize(400, 200);
    host->show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(host.get()));
  }
  void Load(const std::string& Text) {
    auto stream = std::make_unique<TMemoryStream>();
    stream->Write(Text.data(), static_cast<Longint>(Text.size()));
    editor.LoadFromStream(std::move(stream));
  }
  std::string Text() {
    TEditStream& store = *editor.EditStore();
    std::string text(static_cast<std::size_t>(store.Size()), '\0');
    store.ReadText(text.data(), 0, store.Size());
    return text;
  }
  // The middle of the gap before column Col of the first line, in window pixels.
  QPoint At(Longint Col) {
    editor.MoveCaretToOffset(Col, false);
    return QPoint(static_cast<int>(editor.GetLeftMargin() + editor.GetCaretX() - editor.GetLeftPixel()) + 1,
                  editor.GetLineHeight() / 2);
  }
  void SelectFirst(Longint From, Longint To) {
    editor.SetSelection(editor.OffsetToTextPos(From), editor.OffsetToTextPos(To), slStream);
  }
  void Drag(QPoint From, QPoint To, Qt::KeyboardModifiers AtRelease = {}) {
    QTest::mouseMove(host.get(), From);
    QTest::mousePress(host.get(), Qt::LeftButton, {}, From);
    QTest::mouseMove(host.get(), To);
    QTest::mouseRelease(host.get(), Qt::LeftButton, AtRelease, To);
  }

  TStreamEditor editor;
  std::unique_ptr<TQtControlHost> host;
};

TEST_F(QtBlockDragTest, APressOnTheSelectionDragsItAfterTheDropPoint) {
  Load("abc def ghi");
  const QPoint press = At(1);
  const QPoint drop = At(9);
  SelectFirst(0, 3);
  Drag(press, drop);
  EXPECT_EQ(Text(), " def gabchi");
  EXPECT_EQ(editor.GetSelText(), "abc");
  EXPECT_EQ(editor.GetCaretOffset(), 9);
}

TEST_F(QtBlockDragTest, CtrlAtTheReleaseCopies) {
  Load("abc def");
  const QPoint press = At(1);
  const QPoint drop = At(7);
  SelectFirst(0, 3);
  Drag(press, drop, Qt::ControlModifier);
  EXPECT_EQ(Text(), "abc defabc");
  EXPECT_EQ(editor.GetSelText(), "abc");
}

}  // namespace
