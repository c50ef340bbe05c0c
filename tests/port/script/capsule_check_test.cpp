// Verifying a capsule from its text, as the page and the core do: a recorded run verifies with
// its score, sector and time; a changed closing line fails as a check; what is no capsule (a
// line that would write a file or go back in time, another version, no closing lines) is
// refused before anything is replayed.
#include "port/script/capsule_check.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/flow/game.h"
#include "game/pc/pc.h"
#include "game/pc/platform_error.h"
#include "port/script/recorder.h"
#include "port/session/session.h"

namespace vexar::script {
namespace {

// A run that leaves the credits with ENTER at 1 s and is stopped at 3 s, as its capsule.
std::string recordedCapsule() {
  struct Host : pc::ClockListener {
    pc::Pc* pc = nullptr;
    void onCheckpoint() override {
      const int64_t now_ns = pc->clock.now_ns();
      if (now_ns >= 3'000'000'000) throw pc::RunStopped{};
      if (now_ns >= 1'000'000'000 && !pressed) {
        pc->keyboard.press("\r");
        pressed = true;
      }
    }
    bool pressed = false;
  };
  pc::Pc pc;
  Game game(pc);
  session::Session session(game, session::SessionOptions{.keepFirstAtTime = true});
  Host host;
  host.pc = &pc;
  session.setListener(&host);
  try {
    session.run();
  } catch (const pc::RunStopped&) {
  }
  return capsuleText(capsuleEndOf(game, session, false), session.keys(), "2027-01-01T00:00:00Z");
}

std::string replaced(std::string text, const std::string& from, const std::string& to) {
  const std::size_t at = text.find(from);
  EXPECT_NE(at, std::string::npos) << from;
  if (at != std::string::npos) text.replace(at, from.size(), to);
  return text;
}

TEST(CapsuleCheck, ARecordedRunVerifiesWithItsScoreSectorAndTime) {
  const CapsuleVerdict verdict = verifyCapsuleText(recordedCapsule(), "run.vxs");
  EXPECT_EQ(verdict.outcome, CapsuleVerdict::Outcome::Verified) << verdict.reason;
  EXPECT_TRUE(verdict.verified());
  EXPECT_EQ(verdict.score, 0);
  EXPECT_EQ(verdict.reason, "");
  // Stopped at 3 s: the replay ends at the first checkpoint of that time.
  EXPECT_GE(verdict.play_ns, 3'000'000'000);
  EXPECT_LT(verdict.play_ns, 3'100'000'000);
}

TEST(CapsuleCheck, AClosingLineThatDoesNotHoldFailsAsACheck) {
  const std::string capsule = recordedCapsule();
  const CapsuleVerdict verdict =
      verifyCapsuleText(replaced(capsule, "expect score = 0", "expect score = 1200"), "run.vxs");
  EXPECT_EQ(verdict.outcome, CapsuleVerdict::Outcome::CheckFailed);
  EXPECT_FALSE(verdict.verified());
  EXPECT_NE(verdict.reason.find(": expected score = 1200, got 0"), std::string::npos)
      << verdict.reason;
  EXPECT_EQ(verdict.reason.rfind("run.vxs:", 0), 0u) << verdict.reason;
}

TEST(CapsuleCheck, WhatIsNoCapsuleIsRefusedWithItsLine) {
  const std::string capsule = recordedCapsule();
  const std::string keyLine = "key ENTER\n";
  struct Case {
    std::string text;
    std::string reason;
  };
  const std::vector<Case> cases = {
      {replaced(capsule, keyLine, "screenshot /tmp/x.png\n"),
       "a capsule holds keys, waits and checks only, not \"screenshot /tmp/x.png\""},
      {replaced(capsule, keyLine, "dump x.json\n"), "not \"dump x.json\""},
      {replaced(capsule, keyLine, "snapshot a\n"), "not \"snapshot a\""},
      {replaced(capsule, keyLine, "quit\n"), "not \"quit\""},
      {replaced(capsule, "# vexar capsule 1", "# vexar capsule 2"),
       "run.vxs:1: unknown capsule version \"2\""},
      {"key ENTER\n", "run.vxs:1: not a vexar capsule"},
      {capsule.substr(0, capsule.find("# The end of the run")),
       "incomplete capsule: it ends without its closing expect lines"},
      {replaced(capsule, "expect frame", "# expect frame"),
       "incomplete capsule: its closing lines lack expect frame"},
      {replaced(capsule, keyLine, "key ENTERR\n"), "run.vxs:"},
  };
  for (const Case& c : cases) {
    const CapsuleVerdict verdict = verifyCapsuleText(c.text, "run.vxs");
    EXPECT_EQ(verdict.outcome, CapsuleVerdict::Outcome::NotACapsule) << c.reason;
    EXPECT_NE(verdict.reason.find(c.reason), std::string::npos) << verdict.reason;
    EXPECT_EQ(verdict.reason.back(), '\n');
  }
}

TEST(CapsuleCheck, AFileThatCannotBeReadSaysWhy) {
  const CapsuleVerdict verdict = verifyCapsuleFile("/nonexistent/run.vxs");
  EXPECT_EQ(verdict.outcome, CapsuleVerdict::Outcome::NotACapsule);
  EXPECT_EQ(verdict.reason, "vexar: cannot read /nonexistent/run.vxs: No such file or directory\n");
}

}  // namespace
}  // namespace vexar::script
