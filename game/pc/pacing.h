#pragma once

#include <cstdint>

namespace vexar::pc {

// The one place where game time is decided.
//
// The original had no frame timer: it ran as fast as its drawing allowed. The port keeps that
// literally. There is one virtual clock, and every platform operation advances it by a fixed cost
// from this table (per operation, plus per pixel or per character where it matters). Nothing else
// in the program paces anything: no game routine sleeps or reads wall time.
//
// The figures are chosen so that the targets of the game's feel hold together (a walking play
// frame about 55 ms, a standing one 40 ms, a jump 0.55 s, a curtain wipe 1 s, ...). The model:
//   - a key poll costs 5 ms (the play frame reads one key; the game-over pause polls 600 times);
//   - a play-loop pass costs a fixed 20 ms of logic (its tests and arithmetic);
//   - a small block put or capture costs about 5 ms (the 81-pixel hero block: 4.5 + 81 x 0.006);
//   - a line costs 1.7 ms plus 8 us per pixel drawn (a full play-area row, 253 pixels: 3.7 ms;
//     a POWER stripe, 41 pixels: 2.0 ms). The base is what makes the POWER refill (54 short
//     stripes and 26 key polls) last about a quarter of a second; the per-pixel part is what
//     makes the long rows of a curtain wipe about 0.8 s (play area) to 1.2 s (with the status
//     column), and a menu pass with its six chevron lines about 40 ms;
//   - one iteration of a counted idle loop costs 0.8 ms.
struct CostTable {
  int64_t keyPoll_ns = 5'000'000;
  int64_t loopLogic_ns = 20'000'000;
  int64_t blockBase_ns = 4'500'000;
  int64_t blockPerPixel_ns = 6'000;
  int64_t lineBase_ns = 1'700'000;
  int64_t linePerPixel_ns = 8'000;
  int64_t pointBase_ns = 500'000;
  int64_t fillBase_ns = 1'000'000;
  int64_t fillPerPixel_ns = 10'000;
  int64_t ellipseBase_ns = 1'000'000;
  int64_t ellipsePerPixel_ns = 10'000;
  int64_t textPerCharacter_ns = 1'000'000;
  int64_t locateText_ns = 100'000;
  int64_t setTextColour_ns = 100'000;
  int64_t clearScreen_ns = 5'000'000;
  int64_t idleIteration_ns = 800'000;
  int64_t toneCall_ns = 200'000;
  int64_t random_ns = 0;
};

// The table the game runs with.
const CostTable& gameCosts();

}  // namespace vexar::pc
