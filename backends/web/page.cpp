/*
 * Carries the game's calls out to the browser page: clock, picture, sound, title, file choice,
 * downloads and messages. Each C++ function hands its arguments to an EM_JS function, whose body
 * is JavaScript, and that calls the VexarPage object or the browser itself. Strings cross as UTF-8
 * pointers and are copied into JavaScript strings during the call. No state is kept here.
 */
#include "backends/web/page.h"

#include <emscripten.h>

// The JavaScript side of these lives in browser/page.js (the `VexarPage` object), which is bundled
// in front of the compiled game.

// clang-format off
EM_JS(double, vexar_page_now_ms, (), { return performance.now(); });
// The pointer reaches JavaScript as a plain number, a byte address in the module's memory, not as
// an array.
EM_JS(void, vexar_page_present, (const uint8_t* rgba, int x, int y, int width, int height), {
  VexarPage.present(rgba, x, y, width, height);
});
EM_JS(double, vexar_page_audio_rate, (), { return VexarPage.audioRate(); });
EM_JS(void, vexar_page_push_audio, (const float* samples, int count), {
  VexarPage.pushAudio(samples, count);
});
EM_JS(void, vexar_page_reset_audio, (), { VexarPage.resetAudio(); });
EM_JS(int, vexar_page_audio_awake, (), { return VexarPage.audioAwake() ? 1 : 0; });
EM_JS(void, vexar_page_set_title, (const char* title), { document.title = UTF8ToString(title); });
EM_JS(void, vexar_page_show_end, (const char* message), { VexarPage.end(UTF8ToString(message)); });
EM_JS(void, vexar_page_choose_file, (int kind, double maxBytes), { VexarPage.chooseFile(kind, maxBytes); });
// The text ends at its first zero byte, so this suits text but not binary data.
EM_JS(void, vexar_page_download_text, (const char* name, const char* text, const char* type), {
  VexarPage.download(UTF8ToString(name), new Blob([UTF8ToString(text)], {type: UTF8ToString(type)}));
});
EM_JS(void, vexar_page_show_text, (const char* title, const char* text), {
  VexarPage.showText(UTF8ToString(title), UTF8ToString(text));
});
EM_JS(void, vexar_page_notice, (const char* text), { VexarPage.notice(UTF8ToString(text)); });
// clang-format on

namespace vexar::pc::web {

// The page's clock counts milliseconds with a fraction from the page's start, not from a calendar
// date: 12.5 ms becomes 12,500,000 ns.
int64_t pageNow_ns() { return static_cast<int64_t>(vexar_page_now_ms() * 1e6); }

void presentPixels(const uint8_t* rgba, const PictureRect& rect) {
  vexar_page_present(rgba, rect.x, rect.y, rect.width, rect.height);
}

double audioRate_hz() { return vexar_page_audio_rate(); }

void pushAudio(const float* samples, std::size_t count) {
  vexar_page_push_audio(samples, static_cast<int>(count));
}

void resetAudio() { vexar_page_reset_audio(); }

bool audioAwake() { return vexar_page_audio_awake() != 0; }

void setPageTitle(const std::string& title) { vexar_page_set_title(title.c_str()); }

void showEnd(const std::string& message) { vexar_page_show_end(message.c_str()); }

void chooseFile(ChosenFile kind, std::size_t maxBytes) {
  // The limit crosses as a double because an int would turn 3,000,000,000 bytes negative.
  vexar_page_choose_file(static_cast<int>(kind), static_cast<double>(maxBytes));
}

void downloadText(const std::string& name, const std::string& text, const std::string& type) {
  vexar_page_download_text(name.c_str(), text.c_str(), type.c_str());
}

void showText(const std::string& title, const std::string& text) {
  vexar_page_show_text(title.c_str(), text.c_str());
}

void showNotice(const std::string& text) { vexar_page_notice(text.c_str()); }

}  // namespace vexar::pc::web
