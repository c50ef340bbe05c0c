#include "backends/web/page.h"

#include <emscripten.h>

// The JavaScript side of these lives in browser/page.js (the `VexarPage` object), which is bundled
// in front of the compiled game.

// clang-format off
EM_JS(double, vexar_page_now_ms, (), { return performance.now(); });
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
// clang-format on

namespace vexar::pc::web {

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

}  // namespace vexar::pc::web
