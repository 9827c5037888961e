#pragma once
// The bits of the viewer's 16-bit State word, which the main window reads to enable its commands, and
// of its mouse-cursor state. State changes only through TLinesViewer::SetState, which notifies.
#include "platform/types.h"

// State bits.
constexpr Word stEmpty = 0x0001;          // the text is empty
constexpr Word stSelection = 0x0002;      // a non-empty selection exists
constexpr Word stSearchText = 0x0004;     // a search text is set
constexpr Word stInsertOn = 0x0008;       // insert mode (editor); survives a reset
constexpr Word stMouseSelect = 0x0010;    // a mouse selection is being made (mouse captured)
constexpr Word stDragging = 0x0020;       // a margin or selected text is being dragged
constexpr Word stBusy = 0x0040;           // a long operation runs (busy mode)
constexpr Word stDragMove = 0x0080;       // a dragged block is being moved or copied (editor)
constexpr Word stModified = 0x0100;       // the text is modified (editor)
constexpr Word stUndoPossible = 0x0200;   // editor
constexpr Word stRedoPossible = 0x0400;   // editor
constexpr Word stClipboardText = 0x0800;  // the clipboard holds pasteable text (editor); survives a reset
constexpr Word stPrinting = 0x2000;
constexpr Word stGotoLine = 0x4000;       // a go-to-line runs
constexpr Word stSearching = 0x8000;      // a search runs
// The bits a reset of the view keeps.
constexpr Word stKeptByReset = stInsertOn | stClipboardText;

// Mouse-cursor state bits; the highest set bit chooses the cursor.
constexpr Byte csNormal = 0x01;        // the control's own cursor (I-beam)
constexpr Byte csOverSelection = 0x02; // arrow: pointer over selected text (editor)
constexpr Byte csMarginBand = 0x04;    // arrow: pointer over a margin band
constexpr Byte csMarginLine = 0x08;    // horizontal split: pointer on a draggable margin line
constexpr Byte csDrag = 0x10;          // drag cursor (editor)
constexpr Byte csBusy = 0x20;          // hourglass
