// The page's records in localStorage (see page_storage.h).
#include "backends/web/page_storage.h"

#include <emscripten.h>

#include <cstdlib>

// clang-format off
// The text under "vexar." + name, or null (none, or no storage at all).
EM_JS(char*, vexar_page_stored_text, (const char* name), {
  let text = null;
  try {
    text = localStorage.getItem('vexar.' + UTF8ToString(name));
  } catch (error) {
    return 0;
  }
  if (text === null) return 0;
  const size = lengthBytesUTF8(text) + 1;
  const pointer = _malloc(size);
  stringToUTF8(text, pointer, size);
  return pointer;
});
// Keeps the text; the browser's reason when it cannot, as a string the caller frees.
EM_JS(char*, vexar_page_keep_stored_text, (const char* name, const char* text), {
  try {
    localStorage.setItem('vexar.' + UTF8ToString(name), UTF8ToString(text));
    return 0;
  } catch (error) {
    const reason = 'the browser keeps nothing more (' + (error && error.name || error) + ')';
    const size = lengthBytesUTF8(reason) + 1;
    const pointer = _malloc(size);
    stringToUTF8(reason, pointer, size);
    return pointer;
  }
});
EM_JS(void, vexar_page_forget_stored_text, (const char* name), {
  try {
    localStorage.removeItem('vexar.' + UTF8ToString(name));
  } catch (error) {
  }
});
// clang-format on

namespace vexar::pc::web {

namespace {

std::string taken(char* text) {
  std::string copy(text);
  std::free(text);
  return copy;
}

}  // namespace

std::optional<std::string> storedText(const std::string& name) {
  char* text = vexar_page_stored_text(name.c_str());
  if (text == nullptr) return std::nullopt;
  return taken(text);
}

Result<void> keepStoredText(const std::string& name, const std::string& text) {
  char* reason = vexar_page_keep_stored_text(name.c_str(), text.c_str());
  if (reason == nullptr) return {};
  return Failure{"cannot keep " + name + ": " + taken(reason)};
}

void forgetStoredText(const std::string& name) { vexar_page_forget_stored_text(name.c_str()); }

PageStore& pageStore() {
  static PageStore store;
  return store;
}

}  // namespace vexar::pc::web
