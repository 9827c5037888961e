#pragma once
// The About box: the program's name, its issue and where it comes from.
#include <QDialog>

class TAboutBox : public QDialog {
 public:
  explicit TAboutBox(QWidget* Parent);
};
