/*
 * Checks the hold rules as a table of pure values: a state and an event give the next state, and a
 * state alone answers what the clock, the sound, the title and the keyboard do. Small builders
 * make the states and events, so a row reads as one rule. The first test feeds each row's starting
 * state and event to nextHold; the second puts states straight to the query functions and to
 * holdMessage. Rows share no state and run no pacer or clock, so their order does not matter.
 */
#include "port/realtime/hold.h"

#include <gtest/gtest.h>

namespace vexar::port::testing {
namespace {

using Kind = HoldEvent::Kind;

// Sets the reason for the pause and leaves the other fields at their defaults. It is apart from
// with() because that one can only set bool fields.
HoldState paused(Pause why) {
  HoldState state;
  state.pause = why;
  return state;
}

// Takes the state by value and returns the changed copy, so calls nest to set several flags and a
// shared state such as playing is never altered. The pointer to member lets one helper serve every
// bool field; it can set a flag but not clear one.
HoldState with(HoldState state, bool HoldState::*field) {
  state.*field = true;
  return state;
}

// The count is of pads still connected after the removal: from play, 0 leads to PadGone and 1 to
// PadBack. With inPlay false the same removal changes nothing.
HoldEvent padRemoved(int padsLeft, bool inPlay = true) {
  HoldEvent event{Kind::PadRemoved};
  event.padsLeft = padsLeft;
  event.inPlay = inPlay;
  return event;
}

HoldEvent setting(bool on) {
  HoldEvent event{Kind::PauseWhenUnfocused};
  event.on = on;
  return event;
}

TEST(Hold, EachEventGivesTheNextState) {
  // The default state is the one in which nothing holds the game. Being const without an
  // initializer, it compiles only while HoldState gives its fields defaults.
  const HoldState playing;
  // A step is a flag on top of the player's pause, not a state in place of it. That is why a
  // present can end the step by dropping the flag and find the pause still there.
  const HoldState stepping = with(paused(Pause::Player), &HoldState::stepping);
  // Both flags are set so that the focus coming back can be seen to clear unfocused alone and keep
  // the setting.
  const HoldState unfocusedSetting =
      with(with(playing, &HoldState::unfocused), &HoldState::pauseWhenUnfocused);
  struct Case {
    const char* rule;
    HoldState before;
    HoldEvent event;
    // A complete state, so a row also says which flags must survive the event, such as menuOpen
    // when Pause is pressed under the menu.
    HoldState after;
  };
  // An unplugged pad takes two events to get over: PadGone, then PadAdded gives PadBack, then
  // PadButton gives play. Losing the last pad while in PadBack falls back to PadGone. The player's
  // own pause outranks these: a pad removed, a pad button or the page left does not alter it.
  const Case cases[] = {
      {"Pause pauses", playing, {Kind::PauseKey}, paused(Pause::Player)},
      {"Pause again goes on", paused(Pause::Player), {Kind::PauseKey}, playing},
      {"Pause goes on from a pad's wait", paused(Pause::PadGone), {Kind::PauseKey}, playing},
      {"Pause over the menu pauses under it",
       with(playing, &HoldState::menuOpen),
       {Kind::PauseKey},
       with(paused(Pause::Player), &HoldState::menuOpen)},
      {"Pause during a frame advance goes on", stepping, {Kind::PauseKey}, playing},
      {"a gesture goes on from a pause", paused(Pause::Player), {Kind::Resume}, playing},
      {"a gesture goes on from a pad's wait", paused(Pause::PadBack), {Kind::Resume}, playing},
      {"a gesture while playing changes nothing", playing, {Kind::Resume}, playing},
      {"the menu opens", playing, {Kind::MenuOpened}, with(playing, &HoldState::menuOpen)},
      {"the menu closes, a pause under it stays",
       with(paused(Pause::Player), &HoldState::menuOpen),
       {Kind::MenuClosed},
       paused(Pause::Player)},
      {"the page hidden", playing, {Kind::Hidden}, with(playing, &HoldState::hidden)},
      {"the page shown", with(playing, &HoldState::hidden), {Kind::Shown}, playing},
      {"the focus lost is noted", playing, {Kind::FocusLost}, with(playing, &HoldState::unfocused)},
      {"the focus back",
       unfocusedSetting,
       {Kind::FocusGained},
       with(playing, &HoldState::pauseWhenUnfocused)},
      {"the setting on", playing, setting(true), with(playing, &HoldState::pauseWhenUnfocused)},
      {"the setting off", with(playing, &HoldState::pauseWhenUnfocused), setting(false), playing},
      {"the last pad pulled out in play waits for a pad", playing, padRemoved(0),
       paused(Pause::PadGone)},
      {"a pad pulled out with another left waits for a button", playing, padRemoved(1),
       paused(Pause::PadBack)},
      {"a pad pulled out in the front end changes nothing", playing, padRemoved(0, false), playing},
      {"a pad pulled out while paused changes nothing", paused(Pause::Player), padRemoved(0),
       paused(Pause::Player)},
      {"a pad pulled out in the menu changes nothing", with(playing, &HoldState::menuOpen),
       padRemoved(0), with(playing, &HoldState::menuOpen)},
      {"the last pad gone while waiting for a button waits for a pad", paused(Pause::PadBack),
       padRemoved(0), paused(Pause::PadGone)},
      {"another pad gone while one is left still waits for a button", paused(Pause::PadBack),
       padRemoved(1), paused(Pause::PadBack)},
      {"a pad back waits for its button",
       paused(Pause::PadGone),
       {Kind::PadAdded},
       paused(Pause::PadBack)},
      {"a pad added while playing changes nothing", playing, {Kind::PadAdded}, playing},
      {"the first button after a pad came back goes on",
       paused(Pause::PadBack),
       {Kind::PadButton},
       playing},
      {"a button does not end the player's pause",
       paused(Pause::Player),
       {Kind::PadButton},
       paused(Pause::Player)},
      {"a frame advance while paused runs a step",
       paused(Pause::Player),
       {Kind::FrameAdvance},
       stepping},
      {"a frame advance while playing changes nothing", playing, {Kind::FrameAdvance}, playing},
      {"a present ends the step, paused again", stepping, {Kind::Presented}, paused(Pause::Player)},
      {"a present while playing changes nothing", playing, {Kind::Presented}, playing},
      {"the page left waits for the player", playing, {Kind::Left}, paused(Pause::Away)},
      {"a gesture goes on after the page was left", paused(Pause::Away), {Kind::Resume}, playing},
      {"Pause goes on after the page was left", paused(Pause::Away), {Kind::PauseKey}, playing},
      {"the page left while paused keeps the player's pause", paused(Pause::Player),
       {Kind::Left}, paused(Pause::Player)},
      {"the page left with the menu open: the menu waits", with(playing, &HoldState::menuOpen),
       {Kind::Left}, with(playing, &HoldState::menuOpen)},
  };
  for (const Case& c : cases) EXPECT_EQ(nextHold(c.before, c.event), c.after) << c.rule;
}

TEST(Hold, WhatFollowsFromAState) {
  const HoldState playing;
  const HoldState stepping = with(paused(Pause::Player), &HoldState::stepping);
  struct Case {
    const char* rule;
    HoldState state;
    // Differs from soundSilent only for a step, where the clock runs but nothing is heard.
    bool clockStands;
    bool soundSilent;
    // Follows the pause reason alone: the menu, a hidden page or lost focus stop the clock without
    // showing a pause.
    bool showsPaused;
    // False only for a pause that is not being stepped. It does not follow clockStands: with just
    // the menu open the clock stands and this is still true.
    bool typesKeys;
  };
  const Case cases[] = {
      {"playing: everything goes", playing, false, false, false, true},
      {"paused: the clock stands, told, no key typed", paused(Pause::Player), true, true, true,
       false},
      {"a pad's wait is a pause", paused(Pause::PadGone), true, true, true, false},
      {"the menu holds without a pause to tell", with(playing, &HoldState::menuOpen), true, true,
       false, true},
      {"a hidden page holds", with(playing, &HoldState::hidden), true, true, false, true},
      {"the focus lost alone holds nothing", with(playing, &HoldState::unfocused), false, false,
       false, true},
      {"the focus lost with the setting holds",
       with(with(playing, &HoldState::unfocused), &HoldState::pauseWhenUnfocused), true, true,
       false, true},
      {"a step runs the clock, silent, keys typed", stepping, false, true, true, true},
      {"a step does not lift the menu's hold", with(stepping, &HoldState::menuOpen), true, true,
       true, true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(clockStands(c.state), c.clockStands) << c.rule;
    EXPECT_EQ(soundSilent(c.state), c.soundSilent) << c.rule;
    EXPECT_EQ(showsPaused(c.state), c.showsPaused) << c.rule;
    EXPECT_EQ(typesKeys(c.state), c.typesKeys) << c.rule;
  }
  EXPECT_EQ(holdMessage(paused(Pause::PadGone)), "Gamepad unplugged: plug it in again");
  EXPECT_EQ(holdMessage(paused(Pause::PadBack)), "Gamepad ready: press a button to play on");
  // The player's pause has no message of its own, though showsPaused is true for it.
  EXPECT_EQ(holdMessage(paused(Pause::Player)), "");
}

}  // namespace
}  // namespace vexar::port::testing
