#include "backends/web/web_backend.h"

#include <emscripten.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <utility>

#include "backends/web/page.h"
#include "backends/web/page_menu.h"
#include "game/pc/platform_error.h"
#include "port/realtime/synth_restart.h"

namespace vexar::pc::web {

namespace {

port::PacerOptions pageLimits() {
  port::PacerOptions options;
  // A game that keeps falling behind never sleeps: it gives the page its thread back this
  // often all the same, or the page would neither paint nor hear a key.
  options.limits.pumpEvery_ns = 50'000'000;
  return options;
}

}  // namespace

WebBackend* WebBackend::active_ = nullptr;

WebBackend::WebBackend() : audioRate_hz_(audioRate_hz()) {
  if (audioRate_hz_ > 0.0) {
    synth_.emplace(audioRate_hz_, kAmplitude);
    voiceFilter_.emplace(pageVoice(), audioRate_hz_);
    port::chooseVoice(pageVoice(), *synth_, *voiceFilter_);
  } else {
    std::fprintf(stderr, "vexar: no sound output in this page; playing without sound\n");
  }
}

WebBackend::~WebBackend() {
  if (active_ == this) active_ = nullptr;
}

void WebBackend::setSpeedPercent(int percent) {
  speedPercent_ = percent;
  // A shared run watched goes at its own speed, slowed as the player chose.
  if (pacer_) pacer_->setSpeed(speed_ * percent / 100.0);
}

void WebBackend::attach(Pc& pc) {
  pc_ = &pc;
  active_ = this;
  port::PacerOptions options = pageLimits();
  options.speed = speed_;
  options.typeHostKeys = typeHostKeys_;
  pacer_.emplace(pc, *this, *this, options);
  setSpeedPercent(pageSpeedPercent());
  pc.clock.setListener(this);
  if (synth_) pc.speaker.setSynth(&*synth_);
  if (sessionControls_ != nullptr) sessionControls_->attach(*this);
}

void WebBackend::finish() {
  if (pc_ == nullptr) return;
  pc_->speaker.setSynth(nullptr);
  // The last picture (the cleared screen of endProgram) stays on the canvas.
  pacer_->presentNow();
}

int64_t WebBackend::now_ns() { return pageNow_ns(); }

void WebBackend::waitForEvents(int timeout_ms) {
  // The sound queue is fed between sleeps, so while the output plays a sleep ends in time for
  // the next feed, and the pacer sleeps again for the rest. Asleep on silence (the options menu)
  // the output needs nothing, and the game sleeps as long as the pacer asks: in the menu one
  // sleep a pass instead of two. Each sleep costs the page's thread more than the game's own
  // work between two (Asyncify's unwinding and rewinding, a timer, all of it run cold).
  if (timeout_ms > kFeedEvery_ms && synth_ && !soundSilent_ && audioAwake()) {
    timeout_ms = kFeedEvery_ms;
  }
  // Unwinds the game to the browser (Asyncify) and comes back after the timer: the page paints,
  // runs its handlers and plays on meanwhile. The handlers' events wait for the sleep's end,
  // which costs them nothing: the game stands at its checkpoint until then.
  ++sleeps_;
  emscripten_sleep(static_cast<unsigned>(timeout_ms));
  takeEvents();
}

void WebBackend::takeEvents() {
  if (quitWanted_) throw RunStopped{};
  if (releaseWanted_) {
    pacer_->releaseKeys();
    if (sessionControls_ != nullptr) sessionControls_->releaseKeys();
    releaseWanted_ = false;
  }
  for (const SessionEvent& event : sessionEvents_) {
    if (sessionControls_ == nullptr) break;
    if (event.down) {
      sessionControls_->keyDown(event.key);
    } else {
      sessionControls_->keyUp(event.key);
    }
  }
  sessionEvents_.clear();
  followPageHold();
  if (std::exchange(frameAdvanceWanted_, false) && port::showsPaused(pacer_->holdState())) {
    pacer_->hold(port::HoldEvent::Kind::FrameAdvance);
    if (sessionControls_ != nullptr) sessionControls_->practiceUsed({.frameAdvance = true});
  }
  for (const PageEvent& event : events_) {
    if (event.key) {
      pacer_->keyDown(event.physical, *event.key);
    } else {
      pacer_->keyUp(event.physical);
    }
  }
  events_.clear();
}

void WebBackend::standAtRead() {
  // The page's events are taken meanwhile: a key typed now is the one this read takes. Game time
  // stands; the pacer finds the game behind afterwards and starts its clock again from there.
  standing_ = true;
  const uint64_t read = standAtRead_;
  while (standAtRead_ == read) waitForEvents(kStandWait_ms);
  standing_ = false;
}

void WebBackend::followPageHold() {
  // The page's hold decides (page_hooks.cpp); the pacer's hold is told what changed.
  using Kind = port::HoldEvent::Kind;
  const port::HoldState& state = pacer_->holdState();
  const bool paused = port::showsPaused(pageHold_);
  if (paused != port::showsPaused(state)) pacer_->hold(paused ? Kind::PauseKey : Kind::Resume);
  if (pageHold_.menuOpen != state.menuOpen) {
    pacer_->hold(pageHold_.menuOpen ? Kind::MenuOpened : Kind::MenuClosed);
  }
  if (pageHold_.hidden != state.hidden) pacer_->hold(pageHold_.hidden ? Kind::Hidden : Kind::Shown);
}

void WebBackend::present(const Screen::Pixels& pixels) { presentPicture(pixels); }

// --- Save states: the session keys' host ---

void WebBackend::presentNow() { pacer_->presentNow(); }

void WebBackend::timeJumped(bool silent) {
  soundHeld_ = silent;
  pacer_->timeJumped();
  // The synthesiser only goes forward: the sound starts again a latency behind the game's time,
  // from the speaker's timeline the restore has put back.
  if (synth_) {
    port::restartSynthAt(*synth_, pc_->speaker.timeline(), pc_->clock.now_ns() - kAudioLatency_ns);
    resetAudio();
  }
}

void WebBackend::showMessage(const std::string& text, int64_t shownFor_ns) {
  showPageMessage(text, shownFor_ns);
  pacer_->presentNow();
}

void WebBackend::followSound(const port::SoundTimeline& timeline) {
  if (!synth_) return;
  if (pageVoice() != voiceFilter_->voice()) port::chooseVoice(pageVoice(), *synth_, *voiceFilter_);
  const bool silent = timeline.silent || soundHeld_;
  if (silent != soundSilent_) {
    // Paused or hidden: the queued sound would play out into the pause, so it goes; after it,
    // the queue fills again before it plays, and the sound goes on where it stopped.
    soundSilent_ = silent;
    resetAudio();
  }
  if (silent) return;
  // The sound output plays what it is given at the page's pace, a latency's worth queued. So
  // render up to the game time of now on the page's clock, never past the game itself (tones
  // it has yet to queue), and the queue stays at its latency.
  // Slow motion: game time runs at `speed` x the page's clock, and the synthesiser draws each
  // tone at its pitch over that much longer.
  const double speed = timeline.speed > 0.0 && timeline.speed < 1.0 ? timeline.speed : 1.0;
  synth_->setSpeed(speed);
  const int64_t span_ns = timeline.now_ns - timeline.origin_ns;
  const int64_t target_ns =
      std::min(port::gameSpanAt(span_ns, speed), timeline.reached_ns);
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
  // Asleep on silence, the output drops silent blocks and wakes at the first that sounds: such
  // blocks need not reach it at all.
  bool awake = audioAwake();
  for (;;) {
    const int64_t ahead_ns = target_ns - synth_->position_ns();
    const auto wanted = static_cast<std::size_t>(std::max<int64_t>(
        0, static_cast<int64_t>(static_cast<double>(ahead_ns) / synth_->sampleSpan_ns())));
    if (wanted < kMinAudioBlock) return;
    const std::size_t count = std::min(wanted, kMaxAudioBlock);
    synth_->render(audioBlock_.data(), count);
    voiceFilter_->process(audioBlock_.data(), count);
    const float* block = audioBlock_.data();
    if (!awake &&
        std::all_of(block, block + count, [](float x) { return std::abs(x) <= kSilence; })) {
      continue;
    }
    pushAudio(audioBlock_.data(), count);
    awake = true;
  }
}

WindowStats WebBackend::stats() const {
  WindowStats stats;
  if (pacer_) {
    stats.framesPresented = pacer_->stats().presents;
    stats.longestPresentGap_ns = pacer_->stats().longestPresentGap_ns;
  }
  return stats;
}

}  // namespace vexar::pc::web
