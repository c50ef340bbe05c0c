#pragma once

// The table of GameState fields lives with the record (game/flow/state_fields.h); scripts,
// conditions and dumps name it from here.
#include "game/flow/state_fields.h"

namespace vexar::script {

using vexar::findStateField;
using vexar::StateField;
using vexar::stateFields;

}  // namespace vexar::script
