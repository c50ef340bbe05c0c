#include "app/program.h"

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

#include "app/command_line.h"
#include "backends/headless/headless_backend.h"
#include "backends/headless/tone_output.h"
#include "game/pc/backend.h"
#include "game/pc/platform_error.h"
#include "game/whole_game.h"
#include "port/display/palette.h"
#include "port/files/file_writer.h"
#include "port/files/printable.h"
#include "port/files/watched_output.h"
#include "port/play/practice.h"
#include "port/play/saves_and_scores.h"
#include "port/script/capsule_check.h"
#include "port/script/capsule_splits.h"
#include "port/script/ghost.h"
#include "port/script/output_file.h"
#include "port/script/recorder.h"
#include "port/script/run_scores.h"
#include "port/script/script.h"
#include "port/script/script_runner.h"
#include "port/script/tokens.h"
#include "port/session/best_splits.h"
#include "port/session/run_timer.h"
#include "port/session/scores.h"
#include "port/session/session.h"
#include "port/settings/paths.h"
#include "port/settings/settings.h"
#include "port/settings/settings_file.h"
#include "port/settings/settings_saver.h"
#include "port/settings/shown_settings.h"
#ifdef VEXAR_HAVE_WINDOW
#include "app/window_module_loader.h"
#endif

namespace vexar::app {

namespace {

// How a run ends. exitStatus() is the one place that makes an exit status of it.
enum class Ending {
  Ok,         // the script ran to its end, or the game was left with ESC in the menu
  Failed,     // an expectation, `until` or `frames` failed
  NoWindow,   // no window could be opened: no display, or no window module
  BadInput,   // a bad command line, script line or file; a file that cannot be read or written
  Internal,   // a programming error: a PlatformError, or any other exception that escaped
  Signalled,  // a headless run stopped by SIGTERM, SIGINT or SIGHUP, its outputs complete
};

int exitStatus(Ending ending, int signal) {
  switch (ending) {
    case Ending::Signalled:
      return 128 + signal;  // as a shell reports a run a signal ended
    case Ending::Ok:
      return 0;
    case Ending::Failed:
    case Ending::NoWindow:
      return 1;
    case Ending::BadInput:
      return 2;
    case Ending::Internal:
      return 3;
  }
  return 3;
}

// What a run came to, carried up to runProgram: the first failure is what the run is about;
// a later one only adds its line.
class Verdict {
 public:
  void fail(Ending ending, std::string line = {}) {
    if (ending_ == Ending::Ok) ending_ = ending;
    if (!line.empty()) lines_.push_back(std::move(line));
  }
  // The end of the game itself: by itself, stopped by the window or the script, or an error.
  void ended(const pc::RunEnd& end) {
    using How = pc::RunEnd::How;
    if (end.how == How::InternalError)
      fail(Ending::Internal, "vexar: internal error: " + end.error);
    if (end.how != How::Stopped) return;
    switch (end.stopReason) {
      case pc::StopReason::Finished:
        break;
      case pc::StopReason::CheckFailed:
        fail(Ending::Failed);  // the runner has said which check, at its line
        break;
      case pc::StopReason::BadOutput:
        fail(Ending::BadInput);  // likewise, which file
        break;
    }
  }
  bool failed() const { return ending_ != Ending::Ok; }
  Ending ending() const { return ending_; }
  const std::vector<std::string>& lines() const { return lines_; }

 private:
  Ending ending_ = Ending::Ok;
  std::vector<std::string> lines_;
};

// --verify and --scores say what they found themselves, and how it went as an exit status.
// A command that printed what it found: its failure is bad input (no data folder, a file that
// cannot be written) and its one line.
void failOn(const Result<void>& done, Verdict& verdict) {
  if (!done) verdict.fail(Ending::BadInput, "vexar: " + done.reason());
}

// What a capsule's check came to, as the run's ending: --verify's and --splits-of's.
Ending endingOf(const script::CapsuleVerdict& verdict) {
  using Outcome = script::CapsuleVerdict::Outcome;
  switch (verdict.outcome) {
    case Outcome::Verified:
      return Ending::Ok;
    case Outcome::CheckFailed:
      return Ending::Failed;
    case Outcome::NotACapsule:
      return Ending::BadInput;
    case Outcome::InternalError:
      break;
  }
  return Ending::Internal;
}

// `vexar --verify FILE`: what the check found, printed, and its status.
Ending verifyEnding(const std::string& path, std::ostream& out, std::ostream& err) {
  const script::CapsuleVerdict verdict = script::verifyCapsuleFile(path);
  err << verdict.reason << std::flush;
  if (verdict.verified()) {
    out << "verified: score " << verdict.score << ", sector " << verdict.sector << ", "
        << script::formatSeconds(verdict.play_ns, 1) << " s of play" << std::endl;
  }
  return endingOf(verdict);
}

using port::files::cannot;

// Reads and parses a script; nothing when it cannot run, and then the verdict says why.
std::optional<script::Script> loadScript(const std::string& path, Verdict& verdict) {
  Result<script::Script, script::ScriptRefused> loaded = script::loadScriptFile(path);
  if (loaded) return std::move(*loaded);
  for (const std::string& line : loaded.failure().lines) verdict.fail(Ending::BadInput, line);
  return std::nullopt;
}

// --record: the capsule is opened before the game starts, so that a file that cannot be
// written stops the run before it has begun.
bool openRecorder(const Options& options, script::CapsuleRecorder& recorder, Verdict& verdict,
                  std::ostream& err) {
  if (options.recordPath.empty()) return true;
  if (const Result<void> opened = recorder.open(options.recordPath, &err); !opened) {
    verdict.fail(Ending::BadInput, cannot("write", options.recordPath, opened.reason()));
    return false;
  }
  return true;
}

// --- Signals: SIGTERM, SIGINT and SIGHUP end a run as the player would, its outputs complete ---

#ifndef _WIN32
extern "C" void noteStopSignal(int signal) { script::requestStop(signal); }

// The window's SDL turns SIGTERM and SIGINT into a quit event, which ends the game like a
// closed window; a hang-up (the terminal closed) is made to go the same way.
extern "C" void hangUpAsTerminate(int) { std::raise(SIGTERM); }

void handle(int signal, void (*handler)(int)) {
  struct sigaction action {};
  action.sa_handler = handler;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  sigaction(signal, &action, nullptr);
}
#endif

// Headless: the runner stops at its next checkpoint, as at the script's end.
void catchStopSignals() {
#ifndef _WIN32
  for (const int signal : {SIGTERM, SIGINT, SIGHUP}) handle(signal, noteStopSignal);
#endif
}

// In the window, once it is open (SDL has its handlers then).
void hangUpEndsLikeAClose() {
#ifndef _WIN32
  struct sigaction terminate {};
  sigaction(SIGTERM, nullptr, &terminate);
  if (terminate.sa_handler != SIG_DFL && terminate.sa_handler != SIG_IGN) {
    handle(SIGHUP, hangUpAsTerminate);
  }
#endif
}

const char* signalName(int signal) {
#ifndef _WIN32
  if (signal == SIGHUP) return "SIGHUP";
#endif
  return signal == SIGINT ? "SIGINT" : signal == SIGTERM ? "SIGTERM" : "a signal";
}

// --- A window run that a library ends with exit() ---

// Xlib exits the program when the display is lost (the X server died): the recording is then
// completed from the state the game was in, as for a closed window.
struct RunInWindow {
  script::CapsuleRecorder* recorder = nullptr;
  const Game* game = nullptr;
  const session::Session* session = nullptr;
};
RunInWindow runInWindow;

void finishRecordingAtExit() {
  const RunInWindow run = std::exchange(runInWindow, RunInWindow{});
  if (run.recorder == nullptr || run.recorder->ended()) return;
  if (const Result<void> finished = run.recorder->finish(*run.game, *run.session, false);
      !finished) {
    std::fprintf(stderr, "%s\n", cannot("write", run.recorder->path(), finished.reason()).c_str());
  } else {
    std::fprintf(stderr, "vexar: the window was lost; recorded the run to %s\n",
                 port::files::printable(run.recorder->path()).c_str());
  }
}

// A run that could not finish its recording (an internal error) still leaves its keys.
void keptKeys(const script::CapsuleRecorder& recorder, std::ostream& err) {
  if (recorder.ended() || recorder.partPath().empty()) return;
  err << "vexar: the keys so far are in " << recorder.partPath() << std::endl;
}

// The settings of a run, and the file they came from.
struct RunSettings {
  port::Settings settings;
  std::optional<std::filesystem::path> file;  // none with --no-config, or without a home folder
  std::optional<port::SaveBlocked> saveBlocked;
};

// The settings of this run: the settings file's (none for a headless run, unless --config
// names one), then the command line's over them, for this run only.
RunSettings runSettings(const Options& options, bool readsUsualFile, std::ostream& err) {
  RunSettings run;
  port::Settings& settings = run.settings;
  if (!options.noConfig && (readsUsualFile || !options.configPath.empty())) {
    std::optional<std::filesystem::path> configFile;
    if (!options.configPath.empty()) configFile = options.configPath;
    run.file = port::settingsFilePath(port::processEnvironment(), configFile);
    if (run.file) {
      port::LoadedSettings loaded = port::loadSettings(*run.file);
      // A bad settings file never stops the game: its warnings, and the defaults where it is bad.
      for (const std::string& warning : loaded.warnings) err << "vexar: " << warning << "\n";
      settings = std::move(loaded.settings);
      run.saveBlocked = std::move(loaded.saveBlocked);
    }
  }
  std::vector<std::pair<std::string_view, std::string>> given;
  if (options.fullscreen) given.emplace_back("display.fullscreen", "true");
  if (options.scaling) given.emplace_back("display.scaling", port::scalingName(*options.scaling));
  if (options.windowScale)
    given.emplace_back("display.window_scale", std::to_string(*options.windowScale));
  if (options.palette) given.emplace_back("display.palette", *options.palette);
  if (options.scanlines) given.emplace_back("display.scanlines", "true");
  if (options.mute) given.emplace_back("sound.mute", "true");
  if (options.volume_percent)
    given.emplace_back("sound.volume", std::to_string(*options.volume_percent));
  if (options.voice) given.emplace_back("sound.voice", port::voiceName(*options.voice));
  for (const auto& [name, value] : given) {
    // The command line has checked each value already: one refused here is this program's fault.
    if (const Result<void> set = settings.set(name, value, port::Source::CommandLine); !set) {
      throw pc::PlatformError("the command line's " + std::string(name) + ": " + set.reason());
    }
  }
  return run;
}

// The ghost of this run: --ghost FILE (as an absolute path, so that the menu can save it), else
// [play] ghost, a leading ~/ the home folder.
std::string ghostSetting(const Options& options, const port::Settings& settings) {
  std::error_code ignored;
  if (!options.ghostPath.empty()) {
    return std::filesystem::absolute(options.ghostPath, ignored).string();
  }
  const std::string& ghost = settings.play.ghost;
  if (ghost.starts_with("~/")) {
    if (const std::optional<std::string> home = port::processEnvironment()("HOME")) {
      return *home + ghost.substr(1);
    }
  }
  return ghost;
}

port::PaletteRgb paletteOf(const port::Settings& settings) {
  return port::findPalette(settings.display.palette).value_or(pc::kPaletteRgb);
}

// The sound files of a headless run, opened before it starts: a path that cannot be written, or
// a script whose waits alone run past what a WAV file holds, stops the run before it has begun.
struct SoundOutputs {
  std::optional<port::files::FileWriter> tones, wav;
  // The tone list written as the run goes: for every run but one that goes back to a save
  // state (it changes its past, and its list is written whole at the end).
  std::optional<pc::ToneListStream> toneStream;
};

// An output opened for `path` (a file writer, the tone list's stream): false, with the verdict
// saying why, when it cannot be written.
template <typename Output>
bool opened(const Output& output, const std::string& path, Verdict& verdict) {
  if (output.ok()) return true;
  verdict.fail(Ending::BadInput, cannot("write", path, output.reason()));
  return false;
}

// An output finished at the run's end: the verdict says why when it could not be written.
void checkWritten(const Result<void>& written, const std::string& path, Verdict& verdict) {
  if (!written) verdict.fail(Ending::BadInput, cannot("write", path, written.reason()));
}

bool openSoundOutputs(const Options& options, const script::Script& script, SoundOutputs& outputs,
                      Verdict& verdict) {
  if (!options.tonesPath.empty() && !script.usesSaveStates()) {
    if (!opened(outputs.toneStream.emplace(options.tonesPath), options.tonesPath, verdict)) {
      return false;
    }
  } else if (!options.tonesPath.empty()) {
    if (!opened(outputs.tones.emplace(options.tonesPath), options.tonesPath, verdict)) return false;
  }
  if (!options.wavPath.empty()) {
    int64_t waits_ns = 0;
    for (const script::Command& command : script.commands) {
      if (command.kind == script::Command::Kind::Wait) waits_ns += command.duration_ns;
    }
    if (!pc::wavHolds(waits_ns)) {
      verdict.fail(Ending::BadInput,
                   cannot("write", options.wavPath,
                          "the script's waits alone run " + script::formatSeconds(waits_ns, 0) +
                              " s, longer than a WAV file holds"));
      return false;
    }
    if (!opened(outputs.wav.emplace(options.wavPath), options.wavPath, verdict)) return false;
  }
  return true;
}

void writeSoundOutputs(const Options& options, const port::Settings& settings, const pc::Pc& pc,
                       SoundOutputs& outputs, Verdict& verdict) {
  const auto& timeline = pc.speaker.timeline();
  if (outputs.toneStream) {
    checkWritten(outputs.toneStream->finish(pc.speaker), options.tonesPath, verdict);
  }
  if (outputs.tones) {
    checkWritten(pc::writeToneList(*outputs.tones, timeline), options.tonesPath, verdict);
  }
  if (outputs.wav) {
    // Up to the end of the last tone, so a tone still sounding at the end is heard whole.
    int64_t end_ns = pc.clock.now_ns();
    for (const pc::ToneSegment& segment : timeline) end_ns = std::max(end_ns, segment.end_ns);
    const pc::WavSound sound{.voice = settings.sound.voice,
                             .volume_percent = settings.sound.volume};
    checkWritten(pc::writeWav(*outputs.wav, timeline, end_ns, sound), options.wavPath, verdict);
  }
}

// --stats: what the run cost, measured from the program's start.
class RunStats {
 public:
  RunStats() : wallStart_(std::chrono::steady_clock::now()), cpuStart_(std::clock()) {}

  void print(std::ostream& out, const pc::Pc& pc, const pc::WindowStats& backend) const {
    const auto wall_ns = std::chrono::duration_cast<std::chrono::nanoseconds>(
                             std::chrono::steady_clock::now() - wallStart_)
                             .count();
    const double cpu_s = static_cast<double>(std::clock() - cpuStart_) / CLOCKS_PER_SEC;
    char cpu[32];
    std::snprintf(cpu, sizeof cpu, "%.3f", cpu_s);
    out << "wall time:           " << script::formatSeconds(wall_ns, 3) << " s\n"
        << "game time:           " << script::formatSeconds(pc.clock.now_ns(), 3) << " s\n"
        << "frames presented:    " << backend.framesPresented << "\n"
        << "longest present gap: " << script::formatSeconds(backend.longestPresentGap_ns, 3)
        << " s\n"
        << "audio underruns:     " << backend.audioUnderruns << "\n"
        << "CPU time:            " << cpu << " s" << std::endl;
  }

 private:
  std::chrono::steady_clock::time_point wallStart_;
  std::clock_t cpuStart_;
};

// The headless backend, racing a ghost (if any) at every pass of play.
class GhostFollower final : public pc::HeadlessBackend {
 public:
  GhostFollower(const Game& game, script::GhostRace* race, pc::ToneListStream* tones)
      : game_(game), race_(race), tones_(tones) {}
  void onCheckpoint() override {
    HeadlessBackend::onCheckpoint();
    if (tones_ != nullptr) tones_->follow(game_.pc.speaker, game_.pc.clock.now_ns());
    if (race_ == nullptr) return;
    timer_.observe(game_);
    if (game_.frame == frame_ || !timer_.begun()) return;
    frame_ = game_.frame;
    if (race_->follow(game_, timer_.start_ns())) ++shown_;
  }
  int64_t ghostShown() const { return shown_; }

 private:
  const Game& game_;
  script::GhostRace* race_;
  pc::ToneListStream* tones_;
  session::RunTimer timer_;
  int64_t frame_ = 0;
  int64_t shown_ = 0;
};

// The files of a run that a script's `screenshot` and `dump` may not write over: the script (or
// replay) itself, and every file the command line names.
std::vector<script::Script::OtherFile> otherFilesOf(const Options& options, std::string what,
                                                    const std::string& path) {
  std::vector<script::Script::OtherFile> files = {{std::move(what), path}};
  const std::pair<const char*, const std::string&> named[] = {
      {"--record", options.recordPath},     {"--tones", options.tonesPath},
      {"--wav", options.wavPath},           {"--config", options.configPath},
      {"--ghost", options.ghostPath},       {"--splits-of", options.splitsOfPath},
      {"--export-splits", options.exportSplitsPath},
  };
  for (const auto& [flag, file] : named) {
    if (!file.empty()) files.push_back({flag, file});
  }
  return files;
}

void runHeadless(const Options& options, const RunStats& runStats, std::ostream& out,
                 std::ostream& err, Verdict& verdict) {
  std::optional<script::Script> script = loadScript(options.scriptPath, verdict);
  if (!script) return;
  script->otherFiles = otherFilesOf(options, "the script", options.scriptPath);
  const port::Settings settings = runSettings(options, false, err).settings;
  SoundOutputs sound;
  if (!openSoundOutputs(options, *script, sound, verdict)) return;
  script::CapsuleRecorder recorder;
  if (!openRecorder(options, recorder, verdict, err)) return;

  pc::Pc pc;
  Game game(pc);
  // Hours of play cost no memory: the tones are kept only for a WAV and a tone list written at
  // the end; a streamed list takes each tone as it ends.
  pc.speaker.forgetSettledTones(!sound.tones && !sound.wav);
  // --ghost: raced at every pass of play, as the window does at its presents, though nothing
  // shows it; --stats says how often it stood in the hero's room.
  std::unique_ptr<script::GhostRace> race;
  if (!options.ghostPath.empty()) {
    const Result<std::string> text = script::readWholeFile(options.ghostPath);
    if (!text) {
      verdict.fail(Ending::BadInput, cannot("read", options.ghostPath, text.reason()));
      return;
    }
    Result<std::unique_ptr<script::GhostRace>> opened =
        script::GhostRace::open(*text, options.ghostPath);
    if (!opened) {
      verdict.fail(Ending::BadInput, "vexar: no ghost: " + opened.reason());
      return;
    }
    race = std::move(*opened);
  }
  GhostFollower backend(game, race.get(), sound.toneStream ? &*sound.toneStream : nullptr);
  catchStopSignals();
  verdict.ended(script::playScript(*script, game, backend, err,
                                   options.recordPath.empty() ? nullptr : &recorder, false,
                                   paletteOf(settings)));
  keptKeys(recorder, err);

  writeSoundOutputs(options, settings, pc, sound, verdict);
  if (const int signal = script::stopRequested()) {
    verdict.fail(Ending::Signalled,
                 "vexar: " + std::string(signalName(signal)) + ": the run stopped at " +
                     script::formatSeconds(pc.clock.now_ns(), 3) + " s of game time");
  }
  if (options.stats) {
    runStats.print(out, pc, backend.stats());
    if (race) out << "ghost in the room:   " << backend.ghostShown() << " passes" << std::endl;
  }
}

#ifdef VEXAR_HAVE_WINDOW
void runWindow(const Options& options, const RunStats& runStats, std::ostream& out,
               std::ostream& err, Verdict& verdict) {
  std::optional<script::Script> replay;
  if (!options.replayPath.empty()) {
    replay = loadScript(options.replayPath, verdict);
    if (!replay) return;
    replay->otherFiles = otherFilesOf(options, "the replay", options.replayPath);
  }
  const RunSettings run = runSettings(options, true, err);
  const port::Settings& settings = run.settings;
  script::CapsuleRecorder recorder;
  if (!openRecorder(options, recorder, verdict, err)) return;

  pc::WindowOptions windowOptions;
  windowOptions.fullscreen = settings.display.fullscreen;
  windowOptions.picture.palette = paletteOf(settings);
  windowOptions.picture.scaling = settings.display.scaling;
  windowOptions.picture.scanlines = settings.display.scanlines;
  windowOptions.scale = settings.display.windowScale;
  windowOptions.mute = settings.sound.mute;
  windowOptions.volume_percent = settings.sound.volume;
  windowOptions.voice = settings.sound.voice;
  windowOptions.stats = options.stats;
  windowOptions.acceptGameKeys = !replay.has_value();
  // The controls: the window reads the key names (they are SDL's), and what a key or a button
  // types follows the game's scene.
  windowOptions.bindings = port::bindingEntries(settings);
  windowOptions.pauseWhenUnfocused = settings.play.pauseWhenUnfocused;
  windowOptions.cursorWalk = settings.controls.cursorWalk;
  windowOptions.padDeadZone_percent = settings.controls.deadZone_percent;
  if (run.file) windowOptions.padMappingFile = run.file->parent_path() / "gamecontrollerdb.txt";

  // The port menu shows the run's settings and saves what the player changes, that line alone.
  windowOptions.paletteName = settings.display.palette;
  for (const port::ScalingMode scaling : {port::ScalingMode::Sharp, port::ScalingMode::Integer,
                                          port::ScalingMode::Square, port::ScalingMode::Smooth}) {
    windowOptions.scalingNames.emplace_back(port::scalingName(scaling));
  }
  port::SettingsSaver saver(settings, run.file, run.saveBlocked,
                            options.noConfig ? "--no-config: changes last for this run only"
                                             : "settings cannot be saved: no home folder",
                            err);
  windowOptions.settingsStatus = saver.status().reason();
  windowOptions.saveSetting = [&saver](const std::string& name, const std::string& value) {
    return saver.save(name, value);
  };
  windowOptions.saveBinding = [&saver](const std::string& name,
                                       const std::vector<std::string>& keys) {
    return saver.saveBinding(name, keys);
  };
  // F12: [paths] screenshots, or the pictures folder's VEXAR.
  if (std::optional<std::filesystem::path> folder =
          port::screenshotsFolder(settings.paths.screenshots, port::processEnvironment())) {
    windowOptions.screenshotsFolder = *folder;
  } else {
    windowOptions.screenshotsProblem =
        "no home folder to keep it in (set [paths] screenshots in vexar.toml)";
  }
  pc::Pc pc;
  Game game(pc);
  pc.speaker.forgetSettledTones(true);  // the sound is rendered as it goes
  windowOptions.currentScene = [&game] { return game.scene; };
  windowOptions.speed = options.replaySpeed;
  windowOptions.speedPercent = settings.play.speed_percent;
  // The state at the first checkpoint of each game time: the closing lines of a recording and
  // of every run's capsule for the scores.
  session::SessionOptions sessionOptions;
  sessionOptions.keepFirstAtTime = true;
  session::Session session(game, sessionOptions);
  // Quick save, quick load, rewind, the Save / Load page and the verified scores are the
  // player's: a replay plays a script's keys.
  // The timer with its splits (and the ghost) serve a replay too: they only look at the game.
  play::Practice::Options practiceOptions;
  practiceOptions.timer = settings.play.timer;
  practiceOptions.ghost = ghostSetting(options, settings);
  practiceOptions.warnings = &err;
  play::FolderRecords records(port::dataFolder(port::processEnvironment()));
  practiceOptions.records = &records;
  practiceOptions.save = [&saver](const std::string& name, const std::string& value) {
    return saver.save(name, value);
  };
  play::Practice practice(session, std::move(practiceOptions));
  windowOptions.everyCheckpoint = [&practice] { practice.checkpoint(); };
  windowOptions.practiceView = [&practice](port::PracticeView& view) { practice.fillView(view); };
  windowOptions.addMenuEntries = [&practice](port::PortMenu& menu) {
    practice.addMenuEntries(menu);
  };
  std::optional<play::SavesAndScores> sessions;
  if (!replay) {
    sessions.emplace(session, port::dataFolder(port::processEnvironment()), err);
    windowOptions.sessionControls = &sessions->controls();
    windowOptions.addMenuEntries = [&sessions, &practice](port::PortMenu& menu) {
      sessions->addMenuEntries(menu);
      practice.addMenuEntries(menu);
    };
    windowOptions.drawOverMenu = [&sessions](port::Overlay& overlay) {
      sessions->drawOverMenu(overlay);
    };
  }
  // The first start: no settings file yet. The window says that F1 opens the port menu; once
  // it is open the file is made, and the next start is not the first.
  std::error_code noFile;
  const bool firstStart =
      run.file && !run.saveBlocked && !std::filesystem::exists(*run.file, noFile) && !noFile;
  windowOptions.firstStart = firstStart;
  Result<std::unique_ptr<pc::Backend>> window = loadWindowBackend(windowOptions);
  if (!window) {
    recorder.discard();
    verdict.fail(Ending::NoWindow, "vexar: " + window.reason());
    return;
  }
  if (firstStart) {
    if (const Result<void> created = port::createSettingsFile(*run.file); !created) {
      err << "vexar: " << created.reason() << std::endl;
    }
  }

  hangUpEndsLikeAClose();
  if (!options.recordPath.empty()) {
    static const bool registered = std::atexit(finishRecordingAtExit) == 0;
    if (registered) runInWindow = {&recorder, &game, &session};
  }
  const pc::RunEnd end = script::playInWindow(game, **window, replay ? &*replay : nullptr, session,
                                              options.recordPath.empty() ? nullptr : &recorder, err,
                                              paletteOf(settings));
  runInWindow = {};
  // A replay that reached its end (its last line, or the game's) says so before the window
  // closes; one the player closed has nothing to say.
  const bool replayEnded =
      replay && !(*window)->stats().closedByPlayer &&
      (end.how == pc::RunEnd::How::GameEnded ||
       (end.how == pc::RunEnd::How::Stopped && end.stopReason == pc::StopReason::Finished));
  if (replayEnded) {
    out << "Replay ended" << std::endl;
    (*window)->sayBeforeClosing("Replay ended");
  }
  verdict.ended(end);
  if (!options.recordPath.empty() && recorder.finished()) {
    err << "vexar: recorded the run to " << options.recordPath << std::endl;
  }
  keptKeys(recorder, err);
  if (options.stats) runStats.print(out, pc, (*window)->stats());
}
#endif

void run(std::span<const std::string_view> args, std::ostream& out, std::ostream& err,
         Verdict& verdict) {
  const RunStats runStats;
  Result<Options> parsed = parseCommandLine(args);
  if (!parsed) {
    verdict.fail(Ending::BadInput, "vexar: " + parsed.reason() + " (see vexar --help)");
    return;
  }
  const Options options = std::move(*parsed);
  if (options.help) {
    out << helpText();
  } else if (options.version) {
    out << versionText();
  } else if (options.showSettings) {
    out << port::shownSettings(runSettings(options, true, err).settings);
  } else if (options.headless) {
    runHeadless(options, runStats, out, err, verdict);
  } else if (options.scores) {
    failOn(session::printScores(out, err, script::RunScores::checkEntry), verdict);
  } else if (options.splits) {
    failOn(session::printBests(out, err), verdict);
  } else if (!options.splitsOfPath.empty()) {
    verdict.fail(endingOf(script::printCapsuleSplits(options.splitsOfPath, out, err)));
  } else if (!options.exportSplitsPath.empty()) {
    const Result<void, session::SplitsNotExported> exported =
        session::exportSplits(options.exportSplitsPath, options.exportGameSpeed, out, err);
    // No best yet is a check that failed, as a verify that finds no run; the rest, bad input.
    if (!exported) {
      verdict.fail(exported.failure().noBestYet ? Ending::Failed : Ending::BadInput,
                   "vexar: " + exported.reason());
    }
  } else if (!options.verifyPath.empty()) {
    verdict.fail(verifyEnding(options.verifyPath, out, err));
  } else {
#ifdef VEXAR_HAVE_WINDOW
    runWindow(options, runStats, out, err, verdict);
#else
    verdict.fail(Ending::NoWindow, "vexar: this build has no window; use --headless --script FILE");
#endif
  }
}

}  // namespace

int runProgram(std::span<const std::string_view> args, std::ostream& out, std::ostream& err) {
#ifndef _WIN32
  // A closed pipe on an output is a write error with its reason, never a silent death that
  // would leave a recording without its end.
  std::signal(SIGPIPE, SIG_IGN);
#endif
  port::files::WatchedOutput watched(out.rdbuf());
  std::ostream watchedOut(&watched);
  Verdict verdict;
  try {
    run(args, watchedOut, err, verdict);
  } catch (const std::exception& error) {
    verdict.fail(Ending::Internal, std::string("vexar: internal error: ") + error.what());
  } catch (...) {
    verdict.fail(Ending::Internal, "vexar: internal error: an unknown exception");
  }
  watchedOut.flush();
  if (watched.error() != 0 || !watchedOut) {
    verdict.fail(Ending::BadInput, std::string("vexar: write error: ") +
                                       std::strerror(watched.error() != 0 ? watched.error() : EIO));
  }
  for (const std::string& line : verdict.lines()) err << line << "\n";
  err.flush();
  return exitStatus(verdict.ending(), script::stopRequested());
}

}  // namespace vexar::app
