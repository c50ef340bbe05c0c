// The four small drawings the credits screen turns into sprites: each is nine rows of eight
// pixels, top row first, the leftmost pixel in bit 7.
#include "game/images/tables.h"

namespace vexar {

const std::array<int, 36> spriteBitmaps = {
    254, 158, 252, 238, 198, 254, 238, 254, 0,    // the disk code
    24,  126, 114, 243, 239, 112, 126, 24,  231,  // the hero facing right
    24,  126, 79,  207, 247, 14,  126, 24,  231,  // the hero facing left
    102, 36,  126, 153, 189, 255, 195, 189, 126,  // the bug
};

}  // namespace vexar
