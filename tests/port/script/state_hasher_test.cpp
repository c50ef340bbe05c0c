// `until hash = ...` asks the runner's StateHasher at every checkpoint: in a whole game played by
// a script it must give, at every one of them, the state hash worked out from nothing.
#include <gtest/gtest.h>

#include <cstdint>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "game/pc/pc.h"
#include "port/script/script.h"
#include "port/script/script_runner.h"
#include "port/session/state_hash.h"
#include "tests/kit/watching_backend.h"

namespace vexar::script {
namespace {

TEST(StateHasherInAGame, GivesTheStateHashAtEveryCheckpoint) {
  // The credits' animation, the menu, a game walked, jumped and turned in, set back to a
  // snapshot twice (the whole picture put back at once), a life lost in a gap, the menu again.
  const std::string text =
      "wait 12\nkey ENTER\nuntil scene = menu within 120\nwait 1\nkey p\nframes 5\nkey p\n"
      "frames 10\nsnapshot walking\nkey SPACE\nframes 50\nkey o\nframes 40\nrestore walking\n"
      "key q\nframes 20\nrestore walking\nkey o\nframes 40\nkey SPACE\nframes 80\nkey ESC\n"
      "until scene = menu within 30\nwait 2\n";
  std::vector<ScriptError> parseErrors;
  const Script script = parseScript(text, "t.vxs", parseErrors);
  ASSERT_TRUE(parseErrors.empty()) << parseErrors.at(0).message;

  pc::Pc pc;
  Game game(pc);
  session::StateHasher hasher;
  int64_t checkpoints = 0;
  std::set<uint64_t> hashes;
  std::vector<std::string> wrong;
  testing::WatchingBackend watching(game, [&](const Game& g) {
    const uint64_t plain = session::stateHash(g);
    const uint64_t followed = hasher.hash(g);
    ++checkpoints;
    hashes.insert(plain);
    if (followed != plain && wrong.size() < 5) {
      wrong.push_back("at " + std::to_string(g.pc.clock.now_ns()) + " ns: " +
                      session::hashText(followed) + " for " + session::hashText(plain));
    }
  });
  std::ostringstream errors;
  playScript(script, game, watching, errors);
  EXPECT_EQ(errors.str(), "");
  EXPECT_EQ(wrong, std::vector<std::string>{});
  EXPECT_GT(checkpoints, 10'000);
  EXPECT_GT(hashes.size(), 2'000u);
}

}  // namespace
}  // namespace vexar::script
