#pragma once

// The page around the game: the few calls the web backend makes into the browser (canvas, Web
// Audio, the clock, the page's text), written in JavaScript in page.cpp with Emscripten's EM_JS.
// Nothing else in the port talks to the browser from C++.

#include <cstddef>
#include <cstdint>
#include <string>

namespace vexar::pc::web {

// The page's monotonic clock (performance.now) in nanoseconds.
int64_t pageNow_ns();

// A rectangle of the 320 x 200 picture; 0 x 0 is none.
struct PictureRect {
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
};

// Draws the rectangle `rect` of 320 x 200 RGBA pixels (four bytes each, in the wasm heap) into
// the canvas; the rest of the canvas stays as it is. An empty rectangle draws nothing.
void presentPixels(const uint8_t* rgba, const PictureRect& rect);

// The sample rate of the page's sound output, or 0 when there is none (no Web Audio, or the
// player asked for silence).
double audioRate_hz();
// Hands `count` samples to the sound output's queue.
void pushAudio(const float* samples, std::size_t count);
// Empties the sound output's queue; it waits for a full latency of sound before it plays again.
void resetAudio();
// Whether the sound output plays what it is given (false while it sleeps on silence): it must
// then be fed before its queue runs dry.
bool audioAwake();

// What a file the player chooses (or drops onto the page) is for.
enum class ChosenFile : int {
  Settings = 0,  // a vexar.toml to replace the settings with
  Recording = 1,  // a capsule to check, chosen on the end's veil or the menu
  Dropped = 2,    // a capsule dropped onto the page
};
// The browser's file input: the player chooses a file, which the page reads as text, up to
// `maxBytes` (a larger one is not read), and hands to vexar_file_chosen.
void chooseFile(ChosenFile kind, std::size_t maxBytes);
// The browser downloads `text` as the file `name`, of the MIME type `type`.
void downloadText(const std::string& name, const std::string& text, const std::string& type);
// `text` over the page under `title`, until the player closes it.
void showText(const std::string& title, const std::string& text);
// A line at the foot of the page for a few seconds.
void showNotice(const std::string& text);

// Shows `title` as the tab's title.
void setPageTitle(const std::string& title);
// The game is over: the page shows `message` over the canvas and stops its sound.
void showEnd(const std::string& message);

}  // namespace vexar::pc::web
