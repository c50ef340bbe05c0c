#include "app/window_module_loader.h"

#include <dlfcn.h>

#include <filesystem>
#include <system_error>
#include <vector>

#include "backends/sdl/window_module.h"

namespace vexar::app {

namespace {

// Where the module may be: beside the program (a build tree), or in the program's library
// folder, relative to where the program itself is installed. Only these two places are looked
// at: what gets loaded never depends on the environment.
std::vector<std::filesystem::path> moduleCandidates() {
  std::error_code failure;
  const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", failure);
  if (failure) return {};
  const std::filesystem::path folder = program.parent_path();
  return {folder / kWindowModuleName, folder / VEXAR_MODULE_RELATIVE_DIR / kWindowModuleName};
}

// The module's entry, or why there is none.
Result<VexarMakeWindowBackend> loadFactory() {
  // Loaded once, and never unloaded: the backend's code lives there for the rest of the run.
  static VexarMakeWindowBackend factory = nullptr;
  if (factory != nullptr) return factory;

  std::string tried;
  for (const std::filesystem::path& candidate : moduleCandidates()) {
    std::error_code failure;
    if (!std::filesystem::exists(candidate, failure)) {
      tried += (tried.empty() ? "" : ", ") + candidate.string();
      continue;
    }
    void* module = dlopen(candidate.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (module == nullptr) {
      return Failure{"cannot load the window module: " + std::string(dlerror())};
    }
    void* entry = dlsym(module, kWindowModuleEntry);
    if (entry == nullptr) {
      return Failure{"the window module " + candidate.string() + " is not this game's"};
    }
    factory = reinterpret_cast<VexarMakeWindowBackend>(entry);
    return factory;
  }
  return Failure{"the window module is not installed (looked for " + tried +
                 "); --headless --script FILE runs without it"};
}

}  // namespace

Result<std::unique_ptr<pc::Backend>> loadWindowBackend(const pc::WindowOptions& options) {
  const Result<VexarMakeWindowBackend> make = loadFactory();
  if (!make) return Failure{make.reason()};
  // The module's entry is a C function: its reason comes back through a pointer.
  std::string error;
  std::unique_ptr<pc::Backend> backend((*make)(&options, &error));
  if (!backend) return Failure{error.empty() ? "the window could not be opened" : error};
  return backend;
}

}  // namespace vexar::app
