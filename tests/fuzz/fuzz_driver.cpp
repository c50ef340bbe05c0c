// A randomized driver: whole games on random key streams, with the game's invariants checked at
// the start of every play-loop pass.
//
//   vexar_fuzz [--seed N] [--runs N] [--seconds S] [--game-seconds S] [--routes DIR] [--out DIR]
//
// Keys arrive at checkpoints, alone or in typed-ahead bursts: every key the game knows (ENTER ESC
// SPACE o O p P q Q w W e E s S i I 8 2 and the cursor keys) and many it ignores. ESC in the menu
// ends the program; the driver then starts a fresh machine and game. Some games follow one of the
// winning routes (one key per pass, from DIR/*.route) up to a random pass and go on at random from
// there, so that sectors 2 and 3 and the ending see random keys too.
//
// A broken invariant or a PlatformError stops the run with exit 1 and writes the keys of the game
// that broke it, with their game times, as a script (fuzz-failure.vxs in --out) that replays it.
// --runs is the number of game runs (the cases: the same seed and count always play the same
// games), --seconds a wall-clock budget, --game-seconds a budget of game time (over all games);
// the first one reached ends the run.
// --fail-at-frame N makes up a failure at the N-th play frame of a game run, to show that the
// written script reproduces the run (the test fuzz.reproduction).
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <memory>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "game/pc/key_names.h"
#include "game/pc/pc.h"
#include "game/pc/platform_error.h"
#include "game/whole_game.h"

namespace {

using vexar::Game;
using vexar::Scene;
namespace keys = vexar::pc::keys;
namespace pc = vexar::pc;

struct Options {
  uint64_t seed = 1;
  int64_t runs = INT64_MAX;
  double wall_s = 60;
  double game_s = 1e9;  // about 30 years: no limit
  std::string routesDir;
  std::string outDir = ".";
  int64_t failAtFrame =
      0;  // a made-up failure at that play frame of a game run, to test the reproduction
};

// A winning route: the speed it is timed for and one key a pass ('.' none, '_' SPACE).
struct Route {
  std::string name;
  int gameSpeed = 1;
  std::string keysByPass;
};

// A broken invariant: what and where.
struct Finding {
  std::string message;
  std::vector<std::string> checks;  // `expect` lines of the state at the failure
};

struct StopFuzzing {};

// A `type` line's text for any key: printable characters as they are, the rest as \xHH.
std::string quotedKey(const std::string& key) {
  std::string text = "\"";
  for (const char c : key) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte >= 0x20 && byte < 0x7f && c != '"' && c != '\\' && c != '#') {
      text += c;
    } else {
      char hex[8];
      std::snprintf(hex, sizeof hex, "\\x%02X", byte);
      text += hex;
    }
  }
  return text + "\"";
}

bool inRange(int64_t value, int64_t low, int64_t high) { return value >= low && value <= high; }

class Fuzzer : public vexar::pc::ClockListener {
 public:
  Fuzzer(Game& game, std::mt19937_64& random, const std::vector<Route>& routes, int64_t failAtFrame)
      : game_(game), random_(random), routes_(routes), failAtFrame_(failAtFrame) {}

  void onCheckpoint() override {
    const int64_t now_ns = game_.pc.clock.now_ns();
    const Scene scene = game_.scene;
    if (scene != lastScene_) {
      lastScene_ = scene;
      if (scene == Scene::Ending) ++endings_;
      if (scene == Scene::GameOver) ++gameOvers_;
      if (scene == Scene::Menu) chooseRoute();
    }
    if (scene == Scene::Menu || scene == Scene::NewGame || scene == Scene::StartUp ||
        scene == Scene::GameInfo) {
      bestScore_ = 0;
      inGame_ = false;
    }
    if (game_.frame != lastFrame_) {
      lastFrame_ = game_.frame;
      ++framesChecked_;
      ++framesByScene_[std::string(vexar::sceneName(scene, game_.state.sector))];
      if (!inGame_) {
        inGame_ = true;
        gameFirstFrame_ = game_.frame;
      }
      checkInvariants();
      if (framesChecked_ == failAtFrame_) fail("the frame asked for by --fail-at-frame");
      if (followingRoute()) {
        playRouteKey();
        return;
      }
    }
    if (route_ != nullptr && scene == Scene::Menu && !followingRoute() && !routeGameStarted_) {
      startRouteGame();
      return;
    }
    if (followingRoute()) return;
    if (route_ != nullptr && routeGameStarted_ && !inGame_ && !leftRoute_) {
      // Waiting for the route's game to begin; keys typed earlier may have led elsewhere.
      if (now_ns - routeStart_ns_ < 30'000'000'000) return;
      leftRoute_ = true;
    }
    if (now_ns >= nextKey_ns_) {
      typeRandomKeys(scene);
      nextKey_ns_ = now_ns + nextGap_ns();
    }
  }

  int64_t framesChecked() const { return framesChecked_; }
  int64_t endings() const { return endings_; }
  int64_t gameOvers() const { return gameOvers_; }
  const std::map<std::string, int64_t>& framesByScene() const { return framesByScene_; }
  const std::vector<std::pair<int64_t, std::string>>& keyLog() const { return keyLog_; }

 private:
  bool chance(double p) { return std::uniform_real_distribution<double>(0, 1)(random_) < p; }
  std::size_t pick(std::size_t n) {
    return std::uniform_int_distribution<std::size_t>(0, n - 1)(random_);
  }

  void press(const pc::PcKey& key) {
    keyLog_.emplace_back(game_.pc.clock.now_ns(), key.text());
    game_.pc.keyboard.press(key);
  }

  // Every other game from the menu follows a route (when there are routes) up to a random pass,
  // or now and then through the whole route into lap 2, and goes on at random from there.
  void chooseRoute() {
    route_ = nullptr;
    routeGameStarted_ = false;
    leftRoute_ = false;
    if (routes_.empty() || !chance(0.5)) return;
    route_ = &routes_[pick(routes_.size())];
    routeStop_ = chance(0.3) ? static_cast<int64_t>(route_->keysByPass.size()) + 400
                             : 1 + static_cast<int64_t>(pick(route_->keysByPass.size()));
  }

  // A route game: the right speed, sound at random, then Play; its passes then take the route's
  // keys until routeStop_.
  void startRouteGame() {
    if (game_.state.gameSpeed != route_->gameSpeed) press("s");
    if (chance(0.5)) press("e");
    press("p");
    routeGameStarted_ = true;
    routeStart_ns_ = game_.pc.clock.now_ns();
  }

  bool followingRoute() const {
    return route_ != nullptr && routeGameStarted_ && inGame_ &&
           game_.frame - gameFirstFrame_ < routeStop_ && !leftRoute_;
  }

  void playRouteKey() {
    const int64_t pass = game_.frame - gameFirstFrame_;
    if (pass >= static_cast<int64_t>(route_->keysByPass.size())) return;  // the ending and lap 2
    const char key = route_->keysByPass[static_cast<std::size_t>(pass)];
    if (key == '_')
      press(keys::kSpace);
    else if (key != '.')
      press(pc::PcKey::of(std::string(1, key)));
    if (pass + 1 >= routeStop_) leftRoute_ = true;
  }

  int64_t nextGap_ns() {
    // Mostly a key every few frames, sometimes a long pause (the bugs and POWER do their work).
    if (chance(0.02))
      return std::uniform_int_distribution<int64_t>(1'000'000'000, 15'000'000'000)(random_);
    return std::uniform_int_distribution<int64_t>(1'000'000, 200'000'000)(random_);
  }

  pc::PcKey randomKey(Scene scene) {
    static const std::vector<pc::PcKey> known = {keys::kEnter,
                                                 keys::kSpace,
                                                 "o",
                                                 "O",
                                                 "p",
                                                 "P",
                                                 "q",
                                                 "Q",
                                                 "w",
                                                 "W",
                                                 "e",
                                                 "E",
                                                 "s",
                                                 "S",
                                                 "i",
                                                 "I",
                                                 "8",
                                                 "2",
                                                 keys::kCursorUp,
                                                 keys::kCursorDown,
                                                 keys::kCursorLeft,
                                                 keys::kCursorRight};
    const double roll = std::uniform_real_distribution<double>(0, 1)(random_);
    if (roll < 0.01 || (roll < 0.03 && scene != Scene::Menu)) return keys::kEscape;
    if (roll < 0.75) return known[pick(known.size())];
    if (roll < 0.85) {
      // Any other printable or control character.
      return *pc::PcKey::typing(
          static_cast<char>(std::uniform_int_distribution<int>(1, 126)(random_)));
    }
    if (roll < 0.93) {
      // Code 0 and any scan code: function keys, Home, Delete...
      return pc::PcKey::of(std::string(1, '\0') +
                           static_cast<char>(std::uniform_int_distribution<int>(0, 255)(random_)));
    }
    // A byte of the upper half of the PC character set.
    return *pc::PcKey::typing(
        static_cast<char>(std::uniform_int_distribution<int>(128, 255)(random_)));
  }

  void typeRandomKeys(Scene scene) {
    // ESC in the menu ends the program: only now and then.
    std::size_t count = 1;
    if (chance(0.1)) count = 2 + pick(24);  // a typed-ahead burst, past the 15-key buffer too
    for (std::size_t i = 0; i < count; ++i) {
      const pc::PcKey key = randomKey(scene);
      if (key == keys::kEscape && scene == Scene::Menu && !chance(0.05)) continue;
      press(key);
    }
  }

  void fail(const std::string& what) {
    const auto& s = game_.state;
    std::ostringstream message;
    message << what << " at frame " << game_.frame << ", game time "
            << static_cast<double>(game_.pc.clock.now_ns()) * 1e-9 << " s (sector "
            << static_cast<int>(s.sector) << ", room " << s.room << ", heroX " << s.heroX
            << ", heroY " << s.heroY << ")";
    std::vector<std::string> checks = {"until frame >= " + std::to_string(game_.frame) +
                                       " within 86400"};
    for (const auto& [name, value] :
         {std::pair<const char*, int64_t>{"sector", static_cast<int64_t>(s.sector)},
          {"room", static_cast<int64_t>(s.room)},
          {"heroX", static_cast<int64_t>(s.heroX)},
          {"heroY", static_cast<int64_t>(s.heroY)},
          {"lives", s.lives},
          {"diskCodes", s.diskCodes},
          {"power", static_cast<int64_t>(s.power)},
          {"score", s.score}}) {
      checks.push_back("expect " + std::string(name) + " = " + std::to_string(value));
    }
    throw Finding{message.str(), checks};
  }

  void checkInvariants() {
    const auto& s = game_.state;
    const auto x = static_cast<int64_t>(s.heroX);
    const auto y = static_cast<int64_t>(s.heroY);
    // The play area is x 67-319, y 43-199; the hero's box is 8 x 9.
    if (!inRange(x, 67, 319 - 7) || !inRange(y, 43, 199 - 8)) fail("the hero left the play area");
    if (!inRange(s.lives, 0, 2)) fail("lives out of range: " + std::to_string(s.lives));
    if (!inRange(s.diskCodes, 0, 4)) fail("diskCodes out of range: " + std::to_string(s.diskCodes));
    if (!inRange(static_cast<int64_t>(s.power), -216, 5000))
      fail("power out of range: " + std::to_string(s.power));
    const int sector = static_cast<int>(s.sector);
    if (!inRange(sector, 1, 3)) fail("sector out of range: " + std::to_string(sector));
    const int room = static_cast<int>(s.room);
    const bool roomFits = (s.sector == vexar::Sector::One && inRange(room, 1, 3)) ||
                          (s.sector == vexar::Sector::Two && inRange(room, 21, 24)) ||
                          (s.sector == vexar::Sector::Three && inRange(room, 31, 33));
    if (!roomFits) fail("room " + std::to_string(room) + " in sector " + std::to_string(sector));
    if (s.outcome != vexar::Outcome::Playing)
      fail("a pass began with outcome " + std::to_string(static_cast<int>(s.outcome)));
    if (s.score < bestScore_) {
      fail("the score fell from " + std::to_string(bestScore_) + " to " + std::to_string(s.score));
    }
    bestScore_ = s.score;
  }

  Game& game_;
  std::mt19937_64& random_;
  const std::vector<Route>& routes_;
  int64_t failAtFrame_ = 0;
  const Route* route_ = nullptr;
  int64_t routeStop_ = 0;
  bool routeGameStarted_ = false;
  bool leftRoute_ = false;
  int64_t routeStart_ns_ = 0;
  bool inGame_ = false;
  int64_t gameFirstFrame_ = 0;
  int64_t lastFrame_ = 0;
  int64_t bestScore_ = 0;
  int64_t nextKey_ns_ = 0;
  int64_t framesChecked_ = 0;
  Scene lastScene_ = Scene::StartUp;
  int64_t endings_ = 0;
  int64_t gameOvers_ = 0;
  std::map<std::string, int64_t> framesByScene_;
  std::vector<std::pair<int64_t, std::string>> keyLog_;
};

// Stops a game run when a budget is spent; sits in front of the fuzzer.
class Budget : public vexar::pc::ClockListener {
 public:
  Budget(Fuzzer& fuzzer, const Game& game, std::chrono::steady_clock::time_point wallEnd,
         int64_t gameEnd_ns)
      : fuzzer_(fuzzer), game_(game), wallEnd_(wallEnd), gameEnd_ns_(gameEnd_ns) {}
  void onCheckpoint() override {
    if (++calls_ % 4096 == 0 && std::chrono::steady_clock::now() >= wallEnd_) throw StopFuzzing{};
    if (game_.pc.clock.now_ns() >= gameEnd_ns_) throw StopFuzzing{};
    fuzzer_.onCheckpoint();
  }

 private:
  Fuzzer& fuzzer_;
  const Game& game_;
  std::chrono::steady_clock::time_point wallEnd_;
  int64_t gameEnd_ns_;
  int64_t calls_ = 0;
};

void writeReproduction(const std::string& path, const Fuzzer& fuzzer, uint64_t seed, int64_t run,
                       const Finding& finding) {
  const std::string& what = finding.message;
  std::ofstream out(path);
  out << "# vexar_fuzz --seed " << seed << ", game run " << run << ": " << what << "\n";
  out << "# The keys of that run with their game times; play it with vexar --headless --script.\n";
  for (const auto& [time_ns, key] : fuzzer.keyLog()) {
    char when[64];
    std::snprintf(when, sizeof when, "%.9f", static_cast<double>(time_ns) * 1e-9);
    out << "until time >= " << when << " within 86400\n";
    const std::string name(vexar::pc::nameOfKey(vexar::pc::PcKey::of(key)));
    if (!name.empty())
      out << "key " << name << "\n";
    else
      out << "type " << quotedKey(key) << "\n";
  }
  out << "# The state where it happened:\n";
  for (const std::string& check : finding.checks) out << check << "\n";
}

std::vector<Route> loadRoutes(const std::string& dir) {
  std::vector<Route> routes;
  if (dir.empty()) return routes;
  for (const auto& entry : std::filesystem::directory_iterator(dir)) {
    if (entry.path().extension() != ".route") continue;
    std::ifstream in(entry.path());
    Route route;
    route.name = entry.path().stem().string();
    std::string line;
    while (std::getline(in, line)) {
      if (line.empty() || line[0] == '#') continue;
      if (line.rfind("speed ", 0) == 0)
        route.gameSpeed = std::stoi(line.substr(6));
      else
        route.keysByPass += line;
    }
    routes.push_back(route);
  }
  return routes;
}

[[noreturn]] void usage(const std::string& why) {
  std::cerr << "vexar_fuzz: " << why << "\n"
            << "usage: vexar_fuzz [--seed N] [--runs N] [--seconds S] [--game-seconds S] [--routes "
               "DIR] [--out DIR]"
               " [--fail-at-frame N]\n";
  std::exit(2);
}

Options parseOptions(int argc, char** argv) {
  Options options;
  for (int i = 1; i < argc; ++i) {
    const std::string name = argv[i];
    if (i + 1 >= argc) usage("missing value after " + name);
    const std::string value = argv[++i];
    try {
      std::size_t used = 0;
      if (name == "--seed")
        options.seed = std::stoull(value, &used);
      else if (name == "--runs")
        options.runs = std::stoll(value, &used);
      else if (name == "--seconds")
        options.wall_s = std::stod(value, &used);
      else if (name == "--game-seconds")
        options.game_s = std::stod(value, &used);
      else if (name == "--routes") {
        options.routesDir = value;
        used = value.size();
      } else if (name == "--out") {
        options.outDir = value;
        used = value.size();
      } else if (name == "--fail-at-frame")
        options.failAtFrame = std::stoll(value, &used);
      else
        usage("unknown option " + name);
      if (used != value.size() || options.wall_s < 0 || options.runs < 1 ||
          !(options.game_s > 0 && options.game_s <= 1e9))
        usage("bad value for " + name + ": " + value);
    } catch (const std::logic_error&) {
      usage("bad value for " + name + ": " + value);
    }
  }
  return options;
}

}  // namespace

int main(int argc, char** argv) {
  const Options options = parseOptions(argc, argv);
  const std::vector<Route> routes = loadRoutes(options.routesDir);
  std::mt19937_64 random(options.seed);
  const auto wallStart = std::chrono::steady_clock::now();
  const auto wallEnd = wallStart + std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                                       std::chrono::duration<double>(options.wall_s));
  double gameLeft_s = options.game_s;
  int64_t frames = 0;
  int64_t endings = 0;
  int64_t gameOvers = 0;
  int64_t runs = 0;
  std::map<std::string, int64_t> byScene;
  double gameTotal_s = 0;
  bool stop = false;
  while (!stop && gameLeft_s > 0 && runs < options.runs) {
    ++runs;
    vexar::pc::Pc pc;
    Game game(pc);
    Fuzzer fuzzer(game, random, routes, options.failAtFrame);
    Budget budget(fuzzer, game, wallEnd, static_cast<int64_t>(gameLeft_s * 1e9));
    pc.clock.setListener(&budget);
    std::optional<Finding> failure;
    try {
      vexar::runGame(game);
    } catch (const StopFuzzing&) {
      stop = true;
    } catch (const Finding& finding) {
      failure = finding;
    } catch (const vexar::pc::PlatformError& error) {
      failure = Finding{std::string("PlatformError: ") + error.what(), {}};
    }
    pc.clock.setListener(nullptr);
    frames += fuzzer.framesChecked();
    endings += fuzzer.endings();
    gameOvers += fuzzer.gameOvers();
    for (const auto& [scene, count] : fuzzer.framesByScene()) byScene[scene] += count;
    const double used_s = pc.clock.now_s();
    gameTotal_s += used_s;
    gameLeft_s -= used_s;
    if (failure) {
      const std::string path =
          (std::filesystem::path(options.outDir) / "fuzz-failure.vxs").string();
      writeReproduction(path, fuzzer, options.seed, runs, *failure);
      std::cerr << "vexar_fuzz: FAILED in game run " << runs << " (seed " << options.seed
                << "): " << failure->message << "\nvexar_fuzz: its keys are in " << path << "\n";
      return 1;
    }
  }
  const double wall_s =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();
  std::cout << "vexar_fuzz: seed " << options.seed << ", " << runs << " game run(s), " << frames
            << " play frames checked, " << gameTotal_s << " s of game time in " << wall_s
            << " s of wall time; " << gameOvers << " game over(s), " << endings << " ending(s)\n";
  for (const auto& [scene, count] : byScene)
    std::cout << "  frames in " << scene << ": " << count << "\n";
  return 0;
}
