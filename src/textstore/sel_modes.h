#pragma once
// The view's selection modes. The text store records them with each undo step and hands them back
// unchanged; only the view gives them meaning.
#include "platform/types.h"

enum TSelModes : Byte { slNone, slWord, slStream, slColumn };
