// Ghost (ghost.h) for a host with one thread, the page: a ghost there is stepped (GhostTrack),
// so a ghost on a thread of its own is never asked for; asked, it says so.
#include "port/script/ghost.h"

#include "game/pc/platform_error.h"

namespace vexar::script {

Result<std::unique_ptr<Ghost>> Ghost::open(const std::string&, const std::string& name) {
  return Failure{name + ": this build runs a ghost stepped, not on a thread"};
}

Ghost::Ghost(std::string text, std::string name, int64_t playAt_ns)
    : text_(std::move(text)), name_(std::move(name)), playAt_ns_(playAt_ns) {
  throw pc::PlatformError("Ghost: this build has no thread for a ghost (GhostMode::Stepping)");
}

Ghost::~Ghost() = default;

GhostState Ghost::advanceTo(int64_t) { return state_; }

}  // namespace vexar::script
