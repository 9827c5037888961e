#pragma once
// The QApplication of the Qt tests, created on first use on the offscreen platform (unless the
// environment chose another), with the Qt application backend installed.
#include <QApplication>
#include <QImage>

class QWidget;

QApplication& TestApplication();

// What Widget shows, one pixel per logical pixel whatever the screen's density.
QImage GrabLogical(QWidget& Widget);
