// The sessions in the page (see page_session.h). The slots' texts live in the page
// (VexarPage.slotText, read from IndexedDB before the game starts; VexarPage.keepSlot writes one
// back).
#include "backends/web/page_session.h"

#include <emscripten.h>

#include <cstdio>
#include <cstdlib>

#include "port/menu/standard_pages.h"
#include "port/session/game_image.h"
#include "port/session/save_file.h"
#include "port/session/save_slots.h"

// clang-format off
// Slot N's save text as the page holds it ("" when empty).
EM_JS(char*, vexar_page_slot_text, (int number), {
  const text = VexarPage.slotText(number);
  const size = lengthBytesUTF8(text) + 1;
  const pointer = _malloc(size);
  stringToUTF8(text, pointer, size);
  return pointer;
});
EM_JS(void, vexar_page_keep_slot, (int number, const char* text), {
  VexarPage.keepSlot(number, UTF8ToString(text));
});
// clang-format on

namespace vexar::pc::web {

namespace {

PageSession* pageSession = nullptr;

std::string slotText(int number) {
  char* text = vexar_page_slot_text(number);
  std::string taken = text == nullptr ? std::string() : std::string(text);
  std::free(text);
  return taken;
}

using ParsedSlot = Result<std::shared_ptr<const session::SaveState>>;

// The slot's save state as its text says, checked for form only (a load replays it first): none
// for an empty slot, or a failure saying why its text is no save ("line 3: an empty line").
ParsedSlot parsedSlot(int number) {
  const std::string text = slotText(number);
  if (text.empty()) return std::shared_ptr<const session::SaveState>();
  ParsedSlot state = session::parseSaveFile(text);
  if (!state) return Failure{"line " + state.reason()};
  return state;
}

}  // namespace

void setPageSession(PageSession* session) { pageSession = session; }

PageSession::PageSession(session::Session& session) : keys_(session) {}

port::SlotView PageSession::slotView(int number) const {
  port::SlotView view;
  const ParsedSlot parsed = parsedSlot(number);
  view.problem = parsed.reason();
  if (!parsed || *parsed == nullptr) return view;
  const std::shared_ptr<const session::SaveState>& state = *parsed;
  view.used = true;
  view.time = session::gameTimeText(state->time_ns);
  view.place = session::placeText(state->scene);
  view.picture = session::unpackedPicture(state->picture);
  return view;
}

std::string PageSession::saveToSlot(int number) {
  const std::shared_ptr<const session::SaveState> state = keys_.stateToSave();
  if (!state) return "Nothing to save yet";
  vexar_page_keep_slot(number, session::saveFileText(*state).c_str());
  return "Saved in slot " + std::to_string(number);
}

Result<void> PageSession::loadFromSlot(int number) {
  const ParsedSlot parsed = parsedSlot(number);
  std::string problem = parsed.reason();
  std::shared_ptr<const session::SaveState> state = parsed ? *parsed : nullptr;
  if (parsed && !state) problem = "it is empty";
  if (state) {
    if (const Result<void> replayed = session::checkSaveState(*state); !replayed) {
      problem = replayed.reason();
    }
  }
  if (!problem.empty()) {
    std::fprintf(stderr, "vexar: slot %d: %s\n", number, problem.c_str());
    return Failure{"Slot " + std::to_string(number) + " cannot be loaded: " + problem};
  }
  keys_.load(std::move(state), "Loaded slot " + std::to_string(number));
  return {};
}

port::SavesPageHooks pageSavesHooks() {
  port::SavesPageHooks hooks;
  hooks.slots = PageSession::kSlots;
  hooks.view = [](int number) {
    return pageSession ? pageSession->slotView(number) : port::SlotView{};
  };
  hooks.save = [](int number) {
    return pageSession ? pageSession->saveToSlot(number) : std::string("Nothing to save yet");
  };
  hooks.load = [](int number) {
    return pageSession ? pageSession->loadFromSlot(number)
                       : Result<void>(Failure{"No game to load into"});
  };
  hooks.quickSave = [] {
    return pageSession ? pageSession->keys().quickSaveNow() : std::string("Nothing to save yet");
  };
  hooks.quickLoad = [] {
    return pageSession ? pageSession->keys().quickLoadNow()
                       : Result<void>(Failure{"No quick save yet"});
  };
  return hooks;
}

}  // namespace vexar::pc::web
