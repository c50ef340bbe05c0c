#pragma once

#include <string>

#include "game/pc/screen.h"

namespace vexar::script {

// Reading text back off the screen, for `expect text`: a cell shows a glyph when its 8 x 8
// pixels are set exactly where the glyph's are, any non-black colour counting as set, so text
// in any colour on black matches.

// Does the cell at text row `row`, column `column` (1-based) show glyph `code`?
bool cellShowsGlyph(const pc::Screen& screen, int row, int column, unsigned char code);

// The glyph codes the cells from (row, column) on show, `count` of them, for messages: a cell
// that shows no glyph reads as '?'. Where glyphs look the same (the blanks), the printable
// character wins.
std::string readCells(const pc::Screen& screen, int row, int column, int count);

}  // namespace vexar::script
