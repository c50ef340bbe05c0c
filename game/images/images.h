#pragma once

#include "game/pc/image_block.h"

namespace vexar {

// The fourteen image buffers, with their capacities in 16-bit words.
struct Images {
  using Buffer = pc::ImageBuffer;

  // Built-in pictures, made at start-up.
  Buffer logoImage{"logoImage", 2318};
  Buffer logoMagentaImage{"logoMagentaImage", 2318};
  Buffer logoCyanImage{"logoCyanImage", 2318};
  Buffer promptImage{"promptImage", 201};
  Buffer heroRightImage{"heroRightImage", 201};
  Buffer heroLeftImage{"heroLeftImage", 201};
  Buffer bugImage{"bugImage", 201};
  Buffer diskImage{"diskImage", 201};

  // Scratch copies of the screen.
  Buffer heroBackground{"heroBackground", 201};
  Buffer bugBackground{"bugBackground", 201};
  Buffer secondBugBackground{"secondBugBackground", 201};
  Buffer heroSnapshot{"heroSnapshot", 201};
  Buffer flashBackup{"flashBackup", 201};
  Buffer pixelScratch{"pixelScratch", 51};
};

}  // namespace vexar
