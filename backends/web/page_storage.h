#pragma once

// Texts the page keeps in the browser's localStorage for the port's records: the verified
// scores (`vexar.scores.toml`, scores.toml's text), the bests' splits (`vexar.splits.toml`,
// splits.toml's), and the capsules that prove them (`vexar.capsules/run-….vxs`,
// `vexar.splits/best-fast.vxs`), each under `vexar.` and the name the window's data folder gives
// it. A browser that keeps nothing (storage off, full) has no records; nothing else changes.

#include <optional>
#include <string>

#include "game/pc/result.h"
#include "port/play/stored_records.h"

namespace vexar::pc::web {

// The text kept under `name` ("scores.toml"), or nothing.
std::optional<std::string> storedText(const std::string& name);
// Keeps `text` under `name`; the browser's reason when it cannot (its storage is full).
Result<void> keepStoredText(const std::string& name, const std::string& text);
void forgetStoredText(const std::string& name);

// The same as port/play's store of texts.
class PageStore final : public play::TextStore {
 public:
  std::optional<std::string> text(const std::string& name) override { return storedText(name); }
  Result<void> keep(const std::string& name, const std::string& text) override {
    return keepStoredText(name, text);
  }
  void forget(const std::string& name) override { forgetStoredText(name); }
};

// The page's store (it has one).
PageStore& pageStore();

}  // namespace vexar::pc::web
