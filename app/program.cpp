#include "app/program.h"

#include <chrono>
#include <cstdio>
#include <ctime>
#include <exception>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/command_line.h"
#include "app/output_file.h"
#include "app/recorder.h"
#include "app/script.h"
#include "app/script_runner.h"
#include "app/tokens.h"
#include "game/pc/backend.h"
#include "backends/headless/headless_backend.h"
#include "backends/headless/tone_output.h"
#include "game/pc/platform_error.h"
#include "game/whole_game.h"
#ifdef VEXAR_HAVE_WINDOW
#include "app/window_module_loader.h"
#endif

namespace vexar::app {

namespace {

// Exit statuses.
constexpr int kExitOk = 0;
constexpr int kExitFailed = 1;
constexpr int kExitBadInput = 2;
constexpr int kExitInternal = 3;

// Reads and parses a script; reports every bad line. Nothing when the script cannot run.
std::optional<Script> loadScript(const std::string& path, std::ostream& err) {
  std::string reason;
  const std::optional<std::string> text = readWholeFile(path, reason);
  if (!text) {
    err << "vexar: cannot read " << path << ": " << reason << std::endl;
    return std::nullopt;
  }
  std::vector<ScriptError> errors;
  Script script = parseScript(*text, path, errors);
  for (const ScriptError& error : errors) {
    err << path << ":" << error.line << ": " << error.message << std::endl;
  }
  if (!errors.empty()) return std::nullopt;
  return script;
}

// Runs the game until it ends or is stopped; returns the exit status of that.
int playGame(Game& game, platform::Backend& backend, std::ostream& err) {
  try {
    runGame(game);
    backend.finish();
    return kExitOk;
  } catch (const platform::RunStopped& stopped) {
    return stopped.exitCode;
  } catch (const platform::PlatformError& error) {
    err << "vexar: internal error: " << error.what() << std::endl;
    return kExitInternal;
  }
}

// A script that was cut short by the game's own end passes, but says what it did not run.
void noteUnfinishedScript(const ScriptRunner& runner, const Script& script, std::ostream& err) {
  if (runner.commandsLeft() == 0) return;
  err << "vexar: the game ended before " << script.fileName << ":" << runner.nextLine() << "; "
      << runner.commandsLeft() << " script line(s) not run" << std::endl;
}

// The later status wins only over success: the first failure is what the run is about.
void mergeStatus(int& status, int later) {
  if (status == kExitOk) status = later;
}

void writeSoundOutputs(const Options& options, const platform::Machine& machine, int& status,
                       std::ostream& err) {
  const auto& timeline = machine.speaker.timeline();
  std::string reason;
  if (!options.tonesPath.empty() && !platform::writeToneList(options.tonesPath, timeline, reason)) {
    err << "vexar: cannot write " << options.tonesPath << ": " << reason << std::endl;
    mergeStatus(status, kExitBadInput);
  }
  if (!options.wavPath.empty()) {
    // Up to the end of the last tone, so a tone still sounding at the end is heard whole.
    int64_t end_ns = machine.clock.now_ns();
    for (const platform::ToneSegment& segment : timeline) end_ns = std::max(end_ns, segment.end_ns);
    if (!platform::writeWav(options.wavPath, timeline, end_ns, reason)) {
      err << "vexar: cannot write " << options.wavPath << ": " << reason << std::endl;
      mergeStatus(status, kExitBadInput);
    }
  }
}

// --stats: what the run cost, measured from the program's start.
class RunStats {
 public:
  RunStats() : wallStart_(std::chrono::steady_clock::now()), cpuStart_(std::clock()) {}

  void print(std::ostream& out, const platform::Machine& machine,
             const platform::WindowStats& backend) const {
    const auto wall_ns = std::chrono::duration_cast<std::chrono::nanoseconds>(
                             std::chrono::steady_clock::now() - wallStart_)
                             .count();
    const double cpu_s = static_cast<double>(std::clock() - cpuStart_) / CLOCKS_PER_SEC;
    char cpu[32];
    std::snprintf(cpu, sizeof cpu, "%.3f", cpu_s);
    out << "wall time:           " << formatSeconds(wall_ns, 3) << " s\n"
        << "game time:           " << formatSeconds(machine.clock.now_ns(), 3) << " s\n"
        << "frames presented:    " << backend.framesPresented << "\n"
        << "longest present gap: " << formatSeconds(backend.longestPresentGap_ns, 3) << " s\n"
        << "audio underruns:     " << backend.audioUnderruns << "\n"
        << "CPU time:            " << cpu << " s" << std::endl;
  }

 private:
  std::chrono::steady_clock::time_point wallStart_;
  std::clock_t cpuStart_;
};

int runHeadless(const Options& options, const RunStats& runStats, std::ostream& out,
                std::ostream& err) {
  const std::optional<Script> script = loadScript(options.scriptPath, err);
  if (!script) return kExitBadInput;

  platform::Machine machine;
  Game game(machine);
  platform::HeadlessBackend backend;
  ScriptRunner runner(*script, game, backend, err);
  backend.attach(machine);
  machine.clock.setListener(&runner);
  int status = playGame(game, backend, err);
  machine.clock.setListener(nullptr);
  if (backend.finished()) noteUnfinishedScript(runner, *script, err);

  writeSoundOutputs(options, machine, status, err);
  if (options.stats) runStats.print(out, machine, backend.stats());
  return status;
}

#ifdef VEXAR_HAVE_WINDOW
int runWindow(const Options& options, const RunStats& runStats, std::ostream& out,
              std::ostream& err) {
  std::optional<Script> script;
  if (!options.replayPath.empty()) {
    script = loadScript(options.replayPath, err);
    if (!script) return kExitBadInput;
  }
  KeyRecorder recorder;
  if (!options.recordPath.empty()) {
    if (std::optional<std::string> reason = recorder.open(options.recordPath)) {
      err << "vexar: cannot write " << options.recordPath << ": " << *reason << std::endl;
      return kExitBadInput;
    }
  }

  platform::WindowOptions windowOptions;
  windowOptions.fullscreen = options.fullscreen;
  windowOptions.integerScale = options.integerScale;
  windowOptions.scale = options.scale;
  windowOptions.mute = options.mute;
  windowOptions.volume_percent = options.volume_percent;
  windowOptions.stats = options.stats;
  windowOptions.acceptGameKeys = !script.has_value();
  if (!options.recordPath.empty()) {
    windowOptions.onKeyReceived = [&recorder](const std::string& key, int64_t time_ns) {
      recorder.keyReceived(key, time_ns);
    };
  }

  std::unique_ptr<platform::Backend> backend;
  try {
    backend = loadWindowBackend(windowOptions);
  } catch (const std::exception& error) {
    err << "vexar: " << error.what() << std::endl;
    recorder.discard();
    return kExitFailed;
  }

  platform::Machine machine;
  Game game(machine);
  std::optional<ScriptRunner> runner;
  if (script) runner.emplace(*script, game, *backend, err);
  backend->attach(machine);
  // The runner, when there is one, stands in front of the window and forwards every checkpoint.
  machine.clock.setListener(runner ? static_cast<platform::ClockListener*>(&*runner)
                                   : backend.get());
  int status = playGame(game, *backend, err);
  machine.clock.setListener(nullptr);
  if (runner && machine.ended()) noteUnfinishedScript(*runner, *script, err);

  if (!options.recordPath.empty()) {
    if (std::optional<std::string> reason =
            recorder.finish(machine.clock.now_ns(), machine.ended())) {
      err << "vexar: cannot write " << options.recordPath << ": " << *reason << std::endl;
      mergeStatus(status, kExitBadInput);
    } else {
      err << "vexar: recorded the keys to " << options.recordPath << std::endl;
    }
  }
  if (options.stats) runStats.print(out, machine, backend->stats());
  return status;
}
#endif

int run(std::span<const std::string_view> args, std::ostream& out, std::ostream& err) {
  const RunStats runStats;
  Options options;
  try {
    options = parseCommandLine(args);
  } catch (const UsageError& error) {
    err << "vexar: " << error.message << " (see vexar --help)" << std::endl;
    return kExitBadInput;
  }
  if (options.help) {
    out << helpText();
    return kExitOk;
  }
  if (options.version) {
    out << versionText();
    return kExitOk;
  }
  if (options.headless) return runHeadless(options, runStats, out, err);
#ifdef VEXAR_HAVE_WINDOW
  return runWindow(options, runStats, out, err);
#else
  err << "vexar: this build has no window; use --headless --script FILE" << std::endl;
  return kExitFailed;
#endif
}

}  // namespace

int runProgram(std::span<const std::string_view> args, std::ostream& out, std::ostream& err) {
  try {
    return run(args, out, err);
  } catch (const platform::PlatformError& error) {
    err << "vexar: internal error: " << error.what() << std::endl;
  } catch (const platform::RunStopped& stopped) {
    return stopped.exitCode;
  } catch (const std::exception& error) {
    err << "vexar: internal error: " << error.what() << std::endl;
  } catch (...) {
    err << "vexar: internal error: an unknown exception" << std::endl;
  }
  return kExitInternal;
}

}  // namespace vexar::app
