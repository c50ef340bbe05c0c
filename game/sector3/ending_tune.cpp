// The ending's dance: the notes of the title tune without its tempo, one step each, and the
// hero's hop offsets. Five hops follow the player's jump profile (up 3, 3, 2, 2, 1, four steps
// level, down 1, 2, 2, 3, 3), the sixth goes up 4, 4, 3 and down 3, 4, 4; the offsets add up to
// 0, so the hero ends where he started. Steps that only set the octave or the length sound
// nothing and take no time, so their move merges with the next step's. The tempo 130 comes from
// the title tune, which the speaker keeps between tunes.
#include "game/sector3/sector3.h"

namespace vexar::sector3 {

// Five steps a line, ten to a comment, as the table is read.
// clang-format off
const std::array<TuneStep, 103> endingTune = {{
    // 1-10
    {"o4", 0}, {"l16", -3}, {"d", -3}, {"e", -2}, {"d", -2},
    {"l12", -1}, {"g", 0}, {"l16", 0}, {"d", 0}, {"l12", 0},
    // 11-20
    {"e", 1}, {"l16", 2}, {"d", 2}, {"l12", 3}, {"g", 3},
    {"l16", 0}, {"d", 0}, {"l12", 0}, {"e", 0}, {"l16", -3},
    // 21-30
    {"d", -3}, {"l12", -2}, {"g", -2}, {"l16", -1}, {"d", 0},
    {"l12", 0}, {"e", 0}, {"f", 0}, {"n0", 1}, {"o3", 2},
    // 31-40
    {"l16", 2}, {"g", 3}, {"a", 3}, {"g", 0}, {"o3", 0},
    {"l12", 0}, {"b-", 0}, {"o3", -3}, {"l16", -3}, {"g", -2},
    // 41-50
    {"l12", -2}, {"a", -1}, {"l16", 0}, {"g", 0}, {"o3", 0},
    {"l12", 0}, {"b-", 1}, {"o3", 2}, {"l16", 2}, {"g", 3},
    // 51-60
    {"l12", 3}, {"a", 0}, {"l16", 0}, {"g", 0}, {"o3", 0},
    {"l12", 0}, {"b-", -3}, {"o3", -3}, {"l16", -2}, {"g", -2},
    // 61-70
    {"l12", -1}, {"a", 0}, {"b-", 0}, {"n0", 0}, {"o3", 0},
    {"l16", 1}, {"g", 2}, {"a", 2}, {"g", 3}, {"l24", 3},
    // 71-80
    {"a+", 0}, {"l12", 0}, {"b", 0}, {"o4", 0}, {"d", -3},
    {"n0", -3}, {"o3", -2}, {"l24", -2}, {"a+", -1}, {"l12", 0},
    // 81-90
    {"b", 0}, {"d", 0}, {"n0", 0}, {"l10", 1}, {"e", 2},
    {"l16", 2}, {"d", 3}, {"l24", 3}, {"e", 0}, {"l12", 0},
    // 91-100
    {"f", 0}, {"l16", 0}, {"d", -4}, {"l12", -4}, {"f+", -3},
    {"n0", 0}, {"l8", 0}, {"g", 0}, {"o0", 0}, {"n0", 3},
    // 101-103
    {"n0", 4}, {"l12", 4}, {"g", 0},
}};
// clang-format on

}  // namespace vexar::sector3
