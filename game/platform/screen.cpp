// Skeleton: the screen operations are being written.
#include "game/platform/screen.h"

#include "game/platform/platform_error.h"

namespace vexar::platform {

// Unlike clearScreen, this leaves the text position alone; version_ rises even if the pixels were
// already 0.
void Screen::openScreen() { open_ = true; pixels_.fill(0); ++version_; }
// Text goes back to row 1, column 1, while the text colour and open_ keep their values.
void Screen::clearScreen() { pixels_.fill(0); textRow_ = 1; textColumn_ = 1; ++version_; }
void Screen::drawLine(int, int, int, int, int) { throw PlatformError("drawLine: not yet"); }
void Screen::plotPoint(int, int, int) { throw PlatformError("plotPoint: not yet"); }
void Screen::floodFill(int, int, int, int) { throw PlatformError("floodFill: not yet"); }
void Screen::drawEllipse(int, int, int, int, std::optional<double>) {
  throw PlatformError("drawEllipse: not yet");
}
void Screen::captureBlock(int, int, int, int, ImageBuffer&) {
  throw PlatformError("captureBlock: not yet");
}
void Screen::putBlock(int, int, const ImageBuffer&, PutAction) {
  throw PlatformError("putBlock: not yet");
}
// Moves only the text position; no pixel changes, so version_ stays as it is.
void Screen::locateText(int row, int column) { textRow_ = row; textColumn_ = column; }
void Screen::printText(std::string_view, bool) { throw PlatformError("printText: not yet"); }
// Keeps the low two bits, so the result is 0-3: 5 becomes 1, and -1 becomes 3.
void Screen::setTextColour(int colour) { textColour_ = colour & 3; }
void Screen::drawGlyph(unsigned char) {}

}  // namespace vexar::platform
