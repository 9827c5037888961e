#pragma once
// The order of the dialogs' sorted lists (bookmark names, tab stop texts): byte order with ASCII
// letters compared without regard to case.
#include <string>

// True when A sorts before B; a prefix sorts before the longer text.
bool TextLess(const std::string& A, const std::string& B);
