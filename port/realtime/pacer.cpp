#include "port/realtime/pacer.h"

#include <algorithm>
#include <cmath>

namespace vexar::port {

namespace {

// While the game stands still (Pause, the menu, a hidden page), the host's events are awaited this
// long at a time: only a key or a lost picture can change anything.
constexpr int64_t kHoldWait_ns = 100'000'000;
// A wait that ends this much later than asked is counted (PacerStats::lateWakes).
constexpr int64_t kLateWake_ns = 5'000'000;

}  // namespace

PacerOptions aheadOfPulledSound(PacerOptions options) {
  options.runsPastPictures = true;
  // A busy machine wakes the game's thread 15-30 ms late now and then (every core kept busy
  // at normal priority, the thread at a high one); the window's sound needs what it plays no
  // sooner than 4 ms after the host's clock (14 ms behind it, blocks of 10 ms). So the game
  // wakes with 20 ms in hand; at a read that waits for the host's keys, with 10 (the keys are
  // then 10 ms old, where the player would feel more).
  options.limits.waitLead_ns = 20'000'000;
  options.limits.keyWaitLead_ns = 10'000'000;
  // A play frame (55 ms) and the lead: the game wakes once a frame, at its picture's time, and
  // is then 25-40 ms ahead.
  options.limits.runAhead_ns = 80'000'000;
  return options;
}

Pacer::Pacer(pc::Pc& pc, HostClock& clock, PacerOutput& output, PacerOptions options)
    : pc_(pc), clock_(clock), output_(output), options_(std::move(options)) {
  if (!std::isfinite(options_.speed) || options_.speed <= 0.0) options_.speed = 1.0;
  speed_ = options_.speed;
}

int64_t Pacer::hostSpan_ns(int64_t game_ns) const { return hostSpanAt(game_ns, speed_); }

int64_t Pacer::hostTimeOf(int64_t game_ns) const { return origin_ns_ + hostSpan_ns(game_ns); }

int64_t Pacer::gameTimeAt(int64_t now_ns) const { return gameSpanAt(now_ns - origin_ns_, speed_); }

void Pacer::start(int64_t game_ns, int64_t now_ns) {
  // Game time starts with the game's first operation: what came before (opening the window,
  // setting up) is no lag to catch up on, and the sound begins here.
  started_ = true;
  origin_ns_ = now_ns - hostSpan_ns(game_ns);
  lastWait_ns_ = now_ns;
}

void Pacer::service() {
  const int64_t game_ns = pc_.clock.now_ns();
  const uint64_t reads = pc_.keyboard.reads();
  const bool keyRead = reads != seenReads_;
  seenReads_ = reads;
  int64_t now_ns = clock_.now_ns();
  if (!started_) start(game_ns, now_ns);

  while (std::optional<pc::PcKey> repeat = typematic_.nextRepeat(game_ns)) type(*repeat);

  // A game that is behind never waits: its events are taken all the same.
  if (now_ns - lastWait_ns_ >= options_.limits.pumpEvery_ns) {
    wait(0);
    holdIfStopped();
    now_ns = clock_.now_ns();
  }

  if (decidePacing(hostTimeOf(game_ns) - now_ns, options_.limits) == PacingAction::Rebase) {
    origin_ns_ = now_ns - hostSpan_ns(game_ns);
    ++stats_.rebases;
  }
  // A kept picture a refresh past its time (the game is behind: it neither waits nor draws the
  // next one), and a lost one.
  if (kept_ && now_ns >= hostTimeOf(kept_->at_ns) + output_.refreshPeriod_ns()) {
    presentKeptIfDue(now_ns);
    now_ns = clock_.now_ns();
  }
  if (redrawWanted_ && options_.runsPastPictures && everPresented_) {
    redrawLost();
    now_ns = clock_.now_ns();
  }
  notePicture(game_ns);
  // The host's clock is read again only after a wait or a present: most checkpoints do neither,
  // and a reading costs the page a call out of its wasm.
  if (const std::optional<int64_t> at_ns = presentTime(game_ns, now_ns, keyRead)) {
    presentAt(*at_ns);
    // A frame advance ends with its present: the game stands here again.
    holdIfStopped();
    now_ns = clock_.now_ns();
  }
  const int64_t lead_ns = hostTimeOf(game_ns) - now_ns;
  const int64_t waitLead_ns = options_.limits.waitLead_ns;
  if (decidePacing(lead_ns, options_.limits) == PacingAction::Sync) {
    // The picture the game last woke for is presented now that it has run ahead again: a present
    // the display holds up (its server busy) holds up the game with a whole run-ahead in hand.
    presentKeptIfDue(now_ns);
    // Until the host's clock is within the lead; or until the kept picture's time, if that
    // comes first: the game goes on from there, ahead by less than its run-ahead, so that it
    // wakes once a picture.
    if (kept_ && hostTimeOf(kept_->at_ns) < hostTimeOf(game_ns) - waitLead_ns) {
      syncTo(kept_->at_ns);
    } else {
      syncTo(game_ns, waitLead_ns);
    }
    now_ns = clock_.now_ns();
  } else if (const int64_t keyLead_ns = std::min(options_.limits.keyWaitLead_ns, waitLead_ns);
             keyRead && options_.typeHostKeys && lead_ns > keyLead_ns &&
             hostTimeOf(game_ns) - lastWait_ns_ > options_.limits.keyLag_ns) {
    // The game reads the keyboard: the keys the host saw up to this game time (less the lead)
    // go in first.
    syncTo(game_ns, keyLead_ns);
    now_ns = clock_.now_ns();
  }
  followSound(now_ns);
}

void Pacer::syncTo(int64_t game_ns, int64_t lead_ns) {
  ++stats_.syncs;
  for (;;) {
    const int64_t now_ns = clock_.now_ns();
    int64_t wait_ns = hostTimeOf(game_ns) - lead_ns - now_ns;
    if (wait_ns <= 0) return;
    // The kept picture's time may come first: the wait is cut there and presents it.
    if (kept_ && now_ns >= hostTimeOf(kept_->at_ns)) {
      presentKeptIfDue(now_ns);
      continue;
    }
    if (kept_) wait_ns = std::min(wait_ns, hostTimeOf(kept_->at_ns) - now_ns);
    // A long wait is cut into pieces where the host asks for it (the page feeds its sound in
    // between).
    followSound(now_ns);
    wait(waitMilliseconds(wait_ns, options_.limits));
    holdIfStopped();
    if (redrawWanted_) redrawLost();
  }
}

void Pacer::wait(int timeout_ms) {
  if (timeout_ms <= 0) {
    clock_.waitForEvents(0);
    lastWait_ns_ = clock_.now_ns();
    return;
  }
  ++stats_.waits;
  const int64_t asked_ns = clock_.now_ns() + int64_t{timeout_ms} * 1'000'000;
  clock_.waitForEvents(timeout_ms);
  lastWait_ns_ = clock_.now_ns();
  const int64_t late_ns = lastWait_ns_ - asked_ns;
  stats_.latestWake_ns = std::max(stats_.latestWake_ns, late_ns);
  if (late_ns > kLateWake_ns) ++stats_.lateWakes;
}

void Pacer::holdIfStopped() {
  if (!clockStands(hold_)) return;
  // The game stands still inside this checkpoint: its clock, and so its sound, do not move.
  const int64_t heldAt_ns = clock_.now_ns();
  typematic_.releaseAll();
  followSound(heldAt_ns);
  while (clockStands(hold_)) {
    if (redrawWanted_) redrawLost();
    wait(static_cast<int>(kHoldWait_ns / 1'000'000));
  }
  // Game time goes on from where it stopped: the origin moves by the length of the hold, so
  // game time and the host's clock stand as they did when it began, and the sound goes on
  // where it stopped.
  const int64_t now_ns = clock_.now_ns();
  origin_ns_ += now_ns - heldAt_ns;
  gate_.reset();
  followSound(now_ns);
}

void Pacer::followSound(int64_t now_ns) {
  SoundTimeline timeline;
  timeline.now_ns = now_ns;
  timeline.origin_ns = origin_ns_;
  timeline.reached_ns = pc_.clock.now_ns();
  timeline.speed = speed_;
  timeline.silent = soundSilent(hold_) || !soundHeardAt(speed_);
  output_.followSound(timeline);
}

// --- Keys ---

void Pacer::type(const pc::PcKey& key) {
  // A 16th waiting key is dropped by the keyboard, as on the PC; it is still told, since a
  // replay drops it the same way.
  pc_.keyboard.press(key);
  if (options_.onKeyTyped) options_.onKeyTyped(key, pc_.clock.now_ns());
}

void Pacer::keyDown(PhysicalKey physical, const pc::PcKey& key) {
  if (!typesKeys(hold_) || !options_.typeHostKeys) return;
  type(key);
  typematic_.keyDown(physical, key, pc_.clock.now_ns());
}

void Pacer::keyTyped(const pc::PcKey& key) {
  if (!typesKeys(hold_) || !options_.typeHostKeys) return;
  type(key);
}

void Pacer::setSpeed(double speed) {
  const double wanted = std::isfinite(speed) && speed > 0.0 ? speed : 1.0;
  if (wanted == speed_) return;
  speed_ = wanted;
  if (!started_) return;
  // From the game time it stands at, as after a jump: no catching up on the lead it had at
  // the old speed, no wait for it.
  takeUpFromHere(clock_.now_ns());
}

void Pacer::takeUpFromHere(int64_t now_ns) {
  origin_ns_ = now_ns - hostSpan_ns(pc_.clock.now_ns());
  lastWait_ns_ = now_ns;
  gate_.reset();
  followSound(now_ns);
}

void Pacer::hold(const HoldEvent& event) {
  const HoldState before = hold_;
  hold_ = nextHold(hold_, event);
  if (clockStands(hold_) && !clockStands(before)) typematic_.releaseAll();
  if (hold_ != before) output_.holdChanged(hold_);
}

void Pacer::timeJumped() {
  const int64_t now_ns = clock_.now_ns();
  if (!started_) start(pc_.clock.now_ns(), now_ns);
  typematic_.releaseAll();
  drawn_.reset();
  kept_.reset();  // a picture of the game time left behind
  takeUpFromHere(now_ns);
}

// --- The picture ---

void Pacer::notePicture(int64_t game_ns) {
  const uint64_t version = pc_.screen.version();
  if (version == seenVersion_) return;
  seenVersion_ = version;
  if (drawn_) {
    drawn_->last_ns = game_ns;
  } else {
    drawn_ = DrawnSince{game_ns, game_ns};
  }
}

std::optional<int64_t> Pacer::presentTime(int64_t game_ns, int64_t now_ns, bool atKeyRead) {
  // The first picture and a lost one are shown at once.
  if (!everPresented_ || redrawWanted_) return std::min(game_ns, gameTimeAt(now_ns));
  if (!drawn_) return std::nullopt;
  // A refresh after the picture last presented, or after the one kept to be presented next.
  const int64_t lastAt_ns = kept_ ? hostTimeOf(kept_->at_ns) : lastPresent_ns_;
  const int64_t refreshedAt_ns = gameTimeAt(lastAt_ns + output_.refreshPeriod_ns());
  const std::optional<int64_t> at_ns =
      port::presentTime(*drawn_, game_ns, refreshedAt_ns, options_.limits, atKeyRead);
  if (!at_ns) return std::nullopt;
  // The screen's version moves with every drawing operation, also one that draws what was
  // there (the menu redraws its chevron in the same colours every pass): only a picture that
  // differs from the one shown (or kept to be) is presented.
  const pc::Screen::Pixels& before = kept_ ? kept_->pixels : shown_;
  if (pc::samePixels(pc_.screen.pixels(), before, 0, before.size())) {
    drawn_.reset();
    return std::nullopt;
  }
  return at_ns;
}

void Pacer::presentNow() {
  kept_.reset();  // older than the picture as it stands
  redrawWanted_ = true;
  present();
}

void Pacer::presentAt(int64_t at_ns) {
  // A frame advance shows where the game stands, and the very first picture is shown at once.
  if (!options_.runsPastPictures || hold_.stepping || !everPresented_) {
    kept_.reset();
    syncTo(at_ns);
    // Unless a lost picture was shown meanwhile, which showed this one.
    if (drawn_ || redrawWanted_ || !everPresented_) present();
    return;
  }
  // One picture is kept at a time: the game waits for the one kept before to be presented.
  if (kept_) {
    syncTo(kept_->at_ns);
    presentKeptIfDue(clock_.now_ns());
  }
  if (hostTimeOf(at_ns) <= clock_.now_ns()) {
    present();
    return;
  }
  // The screen as it stands is the picture of its time: the game has drawn nothing since.
  if (!kept_) kept_.emplace();
  kept_->pixels = pc_.screen.pixels();
  kept_->at_ns = at_ns;
  kept_->drawn = *drawn_;
  drawn_.reset();
  seenVersion_ = pc_.screen.version();
}

void Pacer::presentKeptIfDue(int64_t now_ns) {
  if (!kept_ || now_ns < hostTimeOf(kept_->at_ns)) return;
  // A frame advance shows the picture the game stands at, not one it ran past before the pause.
  if (hold_.stepping) {
    kept_.reset();
    return;
  }
  show(kept_->pixels, kept_->drawn);
  kept_.reset();
}

void Pacer::redrawLost() {
  // Running past its pictures, the game's screen may be ahead of its time: the picture shown
  // is shown again. Otherwise the screen as the game has it, which shows the next one too.
  if (!options_.runsPastPictures || !everPresented_) {
    present();
    return;
  }
  redrawWanted_ = false;
  show(shown_, std::nullopt);
}

void Pacer::present() {
  const std::optional<DrawnSince> drawn = drawn_;
  drawn_.reset();
  seenVersion_ = pc_.screen.version();
  redrawWanted_ = false;
  show(pc_.screen.pixels(), drawn);
}

void Pacer::show(const pc::Screen::Pixels& pixels, const std::optional<DrawnSince>& drawn) {
  const int64_t before_ns = clock_.now_ns();
  output_.present(pixels);
  if (&pixels != &shown_) shown_ = pixels;
  const int64_t presented_ns = clock_.now_ns();
  stats_.longestPresent_ns = std::max(stats_.longestPresent_ns, presented_ns - before_ns);
  if (drawn) {
    const int64_t drawn_ns = hostTimeOf(drawn->first_ns);
    if (everPresented_ && drawn_ns - lastPresent_ns_ <= 2 * output_.refreshPeriod_ns()) {
      stats_.longestPresentGap_ns =
          std::max(stats_.longestPresentGap_ns, presented_ns - lastPresent_ns_);
    }
    stats_.longestPresentWait_ns = std::max(stats_.longestPresentWait_ns, presented_ns - drawn_ns);
  }
  everPresented_ = true;
  lastPresent_ns_ = presented_ns;
  ++stats_.presents;
  if (hold_.stepping) {
    hold(HoldEvent::Kind::Presented);
    ++stats_.framesAdvanced;
  }
}

}  // namespace vexar::port
