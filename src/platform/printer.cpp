/*
 * Holds the program-wide printer pointer, null until SetPrinter installs one.
 */
#include "platform/printer.h"

namespace {
TPrinter* gPrinter = nullptr;
}

TPrinter* Printer() { return gPrinter; }
void SetPrinter(TPrinter* Value) { gPrinter = Value; }
