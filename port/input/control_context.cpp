#include "port/input/control_context.h"

namespace vexar::port::input {

ControlContext contextOf(Scene scene) {
  switch (scene) {
    case Scene::StartUp:
    case Scene::GameInfo:
      return ControlContext::WaitsForEnter;
    case Scene::Menu:
    case Scene::Exit:
      return ControlContext::Menu;
    case Scene::NewGame:
    case Scene::SetUpSector1:
    case Scene::Sector1Loop:
    case Scene::RestartAfterLoss:
    case Scene::GameOver:
    case Scene::SetUpSector2:
    case Scene::Sector2Loop:
    case Scene::SetUpSector3:
    case Scene::Sector3Loop:
    case Scene::Ending:
      // The set-ups and the pauses between lives read no key, but a key pressed there waits
      // in the buffer for the next play frame.
      return ControlContext::Play;
  }
  return ControlContext::Menu;
}

bool actsIn(ActionScope scope, ControlContext context) {
  switch (scope) {
    case ActionScope::Both:
      return true;
    case ActionScope::Play:
      return context == ControlContext::Play;
    case ActionScope::FrontEnd:
      return context != ControlContext::Play;
  }
  return false;
}

}  // namespace vexar::port::input
