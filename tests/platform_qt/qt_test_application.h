#pragma once
// The QApplication of the Qt tests, created on first use on the offscreen platform (unless the
// environment chose another), with the Qt application backend installed.
#include <QApplication>

QApplication& TestApplication();
