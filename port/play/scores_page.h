#pragma once

// The menu's High scores page, as every host shows it: the verified lists of the runs played
// (Fast, then Slow, then their assisted lists apart) and the runs that do not stand.

#include <string_view>

#include "port/menu/port_menu.h"
#include "port/session/scores.h"

namespace vexar::play {

inline constexpr std::string_view kScoresPage = "scores";

// Adds the page, empty, and its link on the main page after Save / Load.
void addScoresPage(port::PortMenu& menu);

// Fills the page with `checked`: every list with its place, score, sector and date ("none yet"
// for an empty one), then, under `unverifiedHeading`, the runs whose capsules are gone or prove
// another end.
void listScores(port::MenuPage& page, const session::CheckedScores& checked,
                std::string_view unverifiedHeading);

}  // namespace vexar::play
