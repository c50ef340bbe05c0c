#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "game/flow/game.h"
#include "game/pc/clock.h"
#include "game/pc/keyboard.h"
#include "port/session/game_image.h"

namespace vexar::session {

// One key of the run: it entered the type-ahead buffer during the run's n-th checkpoint, at that
// game time.
struct LoggedKey {
  uint64_t checkpoint = 0;
  int64_t time_ns = 0;
  pc::PcKey key;
};

using ImageRing = std::deque<std::shared_ptr<const GameImage>>;

// What helped a run. A run nothing helped is played straight; any of these marks it assisted
// (its capsule's header names them, the scores list it apart).
struct Assists {
  bool saveStates = false;    // it went back to a save state (a quick load, a slot)
  bool rewind = false;        // it was rewound
  bool slowMotion = false;    // it was played slower than real time
  bool frameAdvance = false;  // it was advanced a frame at a time

  bool any() const { return saveStates || rewind || slowMotion || frameAdvance; }
  Assists& operator|=(const Assists& other);
  bool operator==(const Assists&) const = default;
};
// What was used, in a player's words and in this order: "save states, slow motion" ("" for
// nothing).
std::string assistsText(const Assists& assists);

// A save state: the whole game at one checkpoint of the run. It is kept as the nearest earlier
// safe-point image and the keys from there on: a restore puts the image back and replays the
// keys, headless, up to that checkpoint. It also keeps what the run was then (every key from
// the start, the rewind history, the timeline of sound), so that a restore picks up that run
// whole, whatever happened in between.
struct SaveState {
  uint64_t checkpoint = 0;  // the checkpoint it was taken in
  int64_t time_ns = 0;
  int64_t frame = 0;
  Scene scene = Scene::StartUp;
  uint64_t hash = 0;                                        // the state hash there (state_hash.h)
  std::array<uint8_t, GameImage::kPackedPixels> picture{};  // the screen there, for thumbnails
  std::shared_ptr<const GameImage> base;
  std::vector<LoggedKey> keys;
  ImageRing images;
  std::vector<pc::ToneSegment> timeline;
  std::size_t timelineStart = 0;  // where `timeline` starts in the run's (Speaker::timelineStart)
  Assists assists;  // what had helped the run when it was saved
};

// Told what becomes of the run.
class SessionObserver {
 public:
  virtual ~SessionObserver() = default;
  // A key entered the buffer (not one the session put back while replaying).
  virtual void keyLogged(const LoggedKey& /*key*/) {}
  // The run was helped without going back: slow motion was on, or a frame advance (told at
  // every checkpoint while slow motion is on); `used` says which.
  virtual void assisted(const Assists& /*used*/) {}
  // The run went back to a save state or was rewound: the game now stands at the first
  // checkpoint after it (its listener is told of that checkpoint next), and Session::keys() is
  // the run's line of keys from the start. The speaker's synth, if any, heard none of the
  // replay; whatever plays the sound starts again from the speaker's timeline at this time.
  virtual void restored() {}
};

struct SessionOptions {
  // Safe-point images, for save states and rewind. Without them the session only keeps the
  // keys (a recording).
  bool keepImages = true;
  // The state at the first checkpoint of each game time (firstAtTime()), for a recording's
  // closing lines.
  bool keepFirstAtTime = false;
  // A play-loop pass takes an image when the last is this old; a scene's entry always does.
  int64_t imageSpacing_ns = 1'000'000'000;
  // The rewind history: the newest images kept (10 minutes at one a second; about 20 KB each).
  std::size_t imagesKept = 600;
};

// Save states, rewind and the run's keys, around a running game.
//
// The session is the clock's listener, in front of the one that drives the run (the script
// runner or a backend), and the keyboard's observer. It counts checkpoints, logs every key with
// its checkpoint and game time, and takes an image (game_image.h) at safe points: at every
// scene's entry, and at the start of a play-loop pass when the last image is a second old.
//
// A restore throws from the checkpoint where it is asked for, which unwinds the game to run(),
// the trampoline. There the image is put back, its scene routine is entered afresh, and the
// session replays the logged keys at their checkpoints, without telling its listener, until
// the save state's checkpoint (or, for a rewind, the first checkpoint at the time asked for).
// From there the run goes on with the listener told of every checkpoint again. Images are a
// second apart at most in play, so a restore replays a second of play at most (less than a
// millisecond); a long stay in the menu or on an information page has no safe point but its
// entry, and is replayed from there.
//
// Save states, rewind and snapshots may only be asked for from inside a checkpoint, by the
// listener behind the session (they throw PlatformError otherwise).
class Session : public pc::ClockListener, private pc::KeyObserver {
 public:
  explicit Session(Game& game, SessionOptions options = {});
  ~Session() override;
  Session(const Session&) = delete;
  Session& operator=(const Session&) = delete;

  // The listener the session stands in front of; the session makes itself the clock's listener
  // and the keyboard's observer. nullptr: none (a run with nothing behind the session).
  void setListener(pc::ClockListener* listener);
  void addObserver(SessionObserver* observer);

  // Runs the game from game.scene until it ends by itself (ESC in the menu), like runGame, and
  // is where restores land. A RunStopped or PlatformError passes through.
  void run();

  void onCheckpoint() override;

  // --- Save states ---
  std::shared_ptr<const SaveState> save() const;
  [[noreturn]] void restore(std::shared_ptr<const SaveState> state);
  // Goes back `back_ns` of game time, at most to the oldest image kept. False (and nothing
  // happens) when there is no image or nothing to go back over.
  bool rewind(int64_t back_ns);
  // Save states by name (the scripts' snapshot and restore).
  void snapshot(const std::string& name);
  bool hasSnapshot(const std::string& name) const { return snapshots_.contains(name); }
  std::size_t snapshotCount() const { return snapshots_.size(); }
  [[noreturn]] void restore(const std::string& name);
  // The window's F5 and F9: one save state kept in memory, a slot of its own beside the named
  // snapshots. quickLoad goes back to it and does not return (the restore unwinds to run());
  // it returns, false, only when there is no quick save yet, and then nothing happens.
  void quickSave();
  bool quickLoad();
  std::shared_ptr<const SaveState> quickSaved() const { return quickSave_; }

  // --- The run ---
  Game& game() const { return game_; }
  // Every key of the run from its start, in order (a restore cuts what came after it).
  const std::vector<LoggedKey>& keys() const { return keys_; }
  // A save state was restored or the run was rewound, in this run's line, or practice helped it
  // (markAssisted); assists() says what.
  bool assisted() const { return assists_.any(); }
  const Assists& assists() const { return assists_; }
  // Slow motion or a frame advance (`used`) helped the run: assisted from here, and the
  // observers told.
  void markAssisted(const Assists& used);
  uint64_t checkpoints() const { return checkpoints_; }
  bool replaying() const { return replay_.has_value(); }
  const ImageRing& images() const { return images_; }

  // The game as the first checkpoint at the current game time saw it (keepFirstAtTime). A replay
  // that runs `until time >= T` stops there, though the run may have gone on through more
  // checkpoints of the same time (operations that cost nothing, such as a random draw). The
  // framebuffer does not change between them: every drawing operation costs time.
  struct Moment {
    GameState state;
    int64_t frame = 0;
    Scene scene = Scene::StartUp;
  };
  const Moment& firstAtTime() const { return firstAtTime_; }

  // What the last restore cost: the checkpoints and game time it replayed.
  struct RestoreFigures {
    uint64_t checkpointsReplayed = 0;
    int64_t timeReplayed_ns = 0;
    bool rewound = false;  // a rewind, else a save state
  };
  const RestoreFigures& lastRestore() const { return lastRestore_; }

 private:
  struct RestoreRequest {
    std::shared_ptr<const SaveState> state;  // a save state; else a rewind:
    std::shared_ptr<const GameImage> base;
    int64_t until_ns = 0;
  };
  struct Replay {
    bool exact = false;       // to a save state's checkpoint; else to the first at until_ns
    uint64_t checkpoint = 0;  // exact
    int64_t until_ns = 0;
    std::size_t nextKey = 0;  // the next logged key to press again
    std::shared_ptr<const GameImage> base;
  };

  void keyEntered(const pc::PcKey& key) override;
  void requireInCheckpoint(const char* what) const;
  [[noreturn]] void throwRestore(RestoreRequest request);
  void beginRestore(const RestoreRequest& request);
  // During a replay: presses the keys logged at this checkpoint. True once the replay is done.
  bool replayCheckpoint(int64_t now_ns);
  void pressLoggedKeys();
  void finishReplay();
  void takeImage(Scene scene, int64_t frame, uint64_t checkpoints);

  Game& game_;
  SessionOptions options_;
  pc::ClockListener* listener_ = nullptr;
  std::vector<SessionObserver*> observers_;

  uint64_t checkpoints_ = 0;
  int64_t lastFrame_ = 0;
  std::vector<LoggedKey> keys_;
  ImageRing images_;
  std::map<std::string, std::shared_ptr<const SaveState>> snapshots_;
  std::shared_ptr<const SaveState> quickSave_;  // F5's, or none yet
  Assists assists_;

  Moment firstAtTime_;
  int64_t firstAtTime_ns_ = -1;

  bool running_ = false;       // run() is on the stack
  bool inCheckpoint_ = false;  // the listener is being told of a checkpoint
  bool pressingLogged_ = false;
  std::optional<Replay> replay_;
  pc::ToneSynth* detachedSynth_ = nullptr;
  RestoreFigures lastRestore_;
};

}  // namespace vexar::session
