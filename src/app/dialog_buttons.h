#pragma once
// The buttons every Korvel dialog has on its right: OK (the default, taken by Enter), Cancel (Esc)
// and Help, which asks for the dialog's help context number.
#include <QDialog>
#include <functional>
#include <initializer_list>

class QPushButton;
class QVBoxLayout;

struct TDialogButtons {
  QPushButton* OKBtn = nullptr;
  QPushButton* CancelBtn = nullptr;
  QPushButton* HelpBtn = nullptr;
  QVBoxLayout* Column = nullptr;  // the three buttons from the top, then a stretch
};

// Makes the three buttons of Dialog: OK accepts (through Dialog's done(), where checks run), Cancel
// rejects, Help calls ShowHelp(HelpContext) when it is set.
TDialogButtons MakeDialogButtons(QDialog& Dialog, int HelpContext, const std::function<void(int)>* ShowHelp);

// Runs Action and shows the message of an exception it raises in an error box, as the main window's
// commands do: a dialog's button handlers must not let one into Qt's event loop. True when Action ran
// through.
bool ReportingErrors(const std::function<void()>& Action);

class QButtonGroup;
class QGroupBox;

// A group box Caption holding one radio button per item (captions with their accelerators), their ids
// 0, 1, ... in Group, which is made with Parent as its owner.
QGroupBox* MakeRadioGroup(QWidget* Parent, const QString& Caption, std::initializer_list<const char*> Items,
                          QButtonGroup*& Group);
