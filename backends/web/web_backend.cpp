#include "backends/web/web_backend.h"

#include <emscripten.h>

#include <algorithm>
#include <cstdio>

#include "backends/web/page.h"

namespace vexar::platform::web {

namespace {

constexpr const char* kTitle = "VEXAR";
constexpr const char* kPausedTitle = "VEXAR (paused: press Pause)";

}  // namespace

WebBackend* WebBackend::active_ = nullptr;

WebBackend::WebBackend() : audioRate_hz_(audioRate_hz()) {
  if (audioRate_hz_ > 0.0) {
    synth_.emplace(audioRate_hz_, kAmplitude);
  } else {
    std::fprintf(stderr, "vexar: no sound output in this page; playing without sound\n");
  }
}

WebBackend::~WebBackend() {
  if (active_ == this) active_ = nullptr;
}

void WebBackend::attach(Machine& machine) {
  machine_ = &machine;
  active_ = this;
  machine.clock.setListener(this);
  if (synth_) machine.speaker.setSynth(&*synth_);
  origin_ns_ = pageNow_ns() - machine.clock.now_ns();
  lastYield_ns_ = pageNow_ns();
  gate_.reset();
}

void WebBackend::finish() {
  if (machine_ == nullptr) return;
  machine_->speaker.setSynth(nullptr);
  // The last picture (the cleared screen of endProgram) stays on the canvas.
  presentedVersion_ = UINT64_MAX;
  maybePresent(INT64_MAX / 2);
}

void WebBackend::service() {
  const int64_t game_ns = machine_->clock.now_ns();
  takeEvents();
  while (auto repeat = typematic_.nextRepeat(game_ns)) typeKey(*repeat);
  if (paused_ || hidden_) holdWhileStopped();

  const int64_t wall_ns = pageNow_ns();
  switch (decidePacing(game_ns, wall_ns - origin_ns_, limits_)) {
    case PacingAction::Sleep:
      sleepUntilDue(game_ns);
      return;
    case PacingAction::Rebase:
      rebase(game_ns);
      break;
    case PacingAction::Run:
      break;
  }
  maybePresent(wall_ns);
  feedAudio(wall_ns);
  // A game that keeps falling behind never sleeps: give the page its thread back now and then,
  // or it would neither paint nor hear a key.
  if (wall_ns - lastYield_ns_ > kMaxBusy_ns) yieldToPage(0);
}

void WebBackend::sleepUntilDue(int64_t game_ns) {
  for (;;) {
    const int64_t wall_ns = pageNow_ns();
    const int64_t lead_ns = game_ns - (wall_ns - origin_ns_);
    if (lead_ns <= limits_.slack_ns) return;
    maybePresent(wall_ns);
    feedAudio(wall_ns);
    yieldToPage(sleepMilliseconds(lead_ns, presentWaiting(), untilPresentAllowed_ns(pageNow_ns()),
                                  limits_));
    takeEvents();
    if (paused_ || hidden_) holdWhileStopped();
  }
}

void WebBackend::yieldToPage(int milliseconds) {
  // Unwinds the game to the browser (Asyncify) and comes back after the timer: the page paints,
  // runs its handlers and plays on meanwhile.
  emscripten_sleep(static_cast<unsigned>(milliseconds));
  lastYield_ns_ = pageNow_ns();
}

void WebBackend::takeEvents() {
  if (releaseWanted_) {
    typematic_.releaseAll();
    releaseWanted_ = false;
  }
  if (pauseToggles_ % 2 != 0) {
    paused_ = !paused_;
    if (paused_) setPageTitle(kPausedTitle);
  }
  pauseToggles_ = 0;
  for (const PageEvent& event : events_) {
    if (!event.down) {
      typematic_.keyUp(event.hostKey);
    } else if (!paused_) {
      typeKey(event.key);
      typematic_.keyDown(event.hostKey, event.key, machine_->clock.now_ns());
    }
  }
  events_.clear();
}

void WebBackend::typeKey(const std::string& key) {
  // A 16th waiting key is dropped by the keyboard, as on the PC.
  machine_->keyboard.press(key);
}

void WebBackend::holdWhileStopped() {
  // Paused, or the tab is hidden: the game stands still inside this checkpoint, so its clock
  // and its sound do not move. The page's timers still run (slowly, in a hidden tab).
  const int64_t game_ns = machine_->clock.now_ns();
  typematic_.releaseAll();
  if (synth_) resetAudio();
  while (paused_ || hidden_) {
    maybePresent(pageNow_ns());
    yieldToPage(100);
    takeEvents();
    typematic_.releaseAll();
  }
  setPageTitle(kTitle);
  // Game time goes on from where it stopped, not racing to make up the pause: the origin
  // moves by it. The sound continues from where it was; its queue fills again before it plays.
  origin_ns_ = pageNow_ns() - game_ns;
  if (synth_) resetAudio();
  gate_.reset();
}

void WebBackend::rebase(int64_t game_ns) {
  origin_ns_ = pageNow_ns() - game_ns;
  ++rebases_;
}

bool WebBackend::presentWaiting() const { return machine_->screen.version() != presentedVersion_; }

int64_t WebBackend::untilPresentAllowed_ns(int64_t wall_ns) const {
  return std::max<int64_t>(0, lastPresent_ns_ + kPresentPeriod_ns - wall_ns);
}

void WebBackend::maybePresent(int64_t wall_ns) {
  if (!presentWaiting() || untilPresentAllowed_ns(wall_ns) > 0) return;
  presentedVersion_ = machine_->screen.version();
  const Screen::Pixels& pixels = machine_->screen.pixels();
  for (std::size_t i = 0; i < pixels.size(); ++i) {
    const uint32_t rgb = kPaletteRgb[pixels[i] & 3];
    rgba_[4 * i + 0] = static_cast<uint8_t>(rgb >> 16);
    rgba_[4 * i + 1] = static_cast<uint8_t>(rgb >> 8);
    rgba_[4 * i + 2] = static_cast<uint8_t>(rgb);
    rgba_[4 * i + 3] = 0xFF;
  }
  presentPixels(rgba_.data());
  const int64_t now_ns = pageNow_ns();
  if (presents_ > 0)
    longestPresentGap_ns_ = std::max(longestPresentGap_ns_, now_ns - lastPresent_ns_);
  lastPresent_ns_ = now_ns;
  ++presents_;
}

void WebBackend::feedAudio(int64_t wall_ns) {
  if (!synth_) return;
  // The sound output plays what it is given at the page's pace, a latency's worth queued. So
  // render up to the game time of now on the page's clock, never past the game itself (tones
  // it has yet to queue), and the queue stays at its latency.
  const int64_t target_ns = std::min(wall_ns - origin_ns_, machine_->clock.now_ns());
  if (!audioStarted_) {
    synth_->seek(target_ns);
    resetAudio();
    audioStarted_ = true;
    return;
  }
  // Far behind (the thread was held up for long): skip to a latency before the target rather
  // than queue stale sound.
  if (target_ns - synth_->position_ns() > 4 * kAudioLatency_ns) {
    synth_->seek(target_ns - kAudioLatency_ns);
  }
  for (;;) {
    const int64_t ahead_ns = target_ns - synth_->position_ns();
    const auto wanted = static_cast<std::size_t>(std::max<int64_t>(
        0, static_cast<int64_t>(static_cast<double>(ahead_ns) * audioRate_hz_ * 1e-9)));
    if (wanted < kMinAudioBlock) return;
    const std::size_t count = std::min(wanted, kMaxAudioBlock);
    synth_->render(audioBlock_.data(), count);
    pushAudio(audioBlock_.data(), count);
  }
}

WindowStats WebBackend::stats() const {
  WindowStats stats;
  stats.framesPresented = presents_;
  stats.longestPresentGap_ns = longestPresentGap_ns_;
  return stats;
}

}  // namespace vexar::platform::web
