#pragma once
// The X primary selection: what is selected is offered to other programs without copying it. The
// text is asked for (as Windows-1252 bytes) only when another program pastes it, so selecting a
// gigabyte costs nothing until then. Does nothing where the platform has no primary selection.
#include <functional>
#include <string>

bool PrimarySelectionSupported();
// Makes Text (called on each request) the primary selection's contents, until someone else takes it.
// Utf8: Text gives UTF-8 bytes, else Windows-1252.
void OfferPrimarySelection(std::function<std::string()> Text, bool Utf8 = false);
// The primary selection's plain text, as UTF-8 or Windows-1252 bytes ("" when there is none).
std::string PrimarySelectionText(bool Utf8 = false);
