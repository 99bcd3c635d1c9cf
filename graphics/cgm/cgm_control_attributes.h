// What the control elements AUXILIARY COLOUR and TRANSPARENCY mean to the fill and text
// attributes of a picture being read: the background colour index and whether it is painted.
#pragma once

#include "graphics/fill_attributes.h"
#include "graphics/graphic_attributes.h"
#include "graphics/text_attributes.h"

struct CgmReaderState;

// For control element id (3 auxiliary colour, only while colours are indexed; 4 transparency,
// on meaning not opaque) as the reader has just decoded it into state; other ids change nothing.
void ApplyControlToFillAndText(const CgmReaderState& state, int id, CurrentAttributes<CFillAttributes>& fill,
    CurrentAttributes<CTextAttributes>& text);
