#include "platform/resource/ui_resources.h"

#include <map>
#include <mutex>
#include <utility>

namespace platform::resource {
namespace {

struct Registry {
  std::mutex mutex;
  std::map<std::pair<HMODULE, unsigned>, CursorShape> cursors;
  std::map<std::pair<HMODULE, unsigned>, std::vector<AcceleratorEntry>> accelerators;
};

Registry& GetRegistry() {
  static Registry registry;
  return registry;
}

}  // namespace

void RegisterCursor(HMODULE module, unsigned id, CursorShape shape) {
  Registry& r = GetRegistry();
  std::lock_guard lock(r.mutex);
  r.cursors[{module, id}] = shape;
}

bool FindCursor(HMODULE module, unsigned id, CursorShape* shape) {
  Registry& r = GetRegistry();
  std::lock_guard lock(r.mutex);
  auto it = r.cursors.find({module, id});
  if (it == r.cursors.end()) return false;
  if (shape != nullptr) *shape = it->second;
  return true;
}

void RegisterAccelerators(HMODULE module, unsigned id, std::vector<AcceleratorEntry> table) {
  Registry& r = GetRegistry();
  std::lock_guard lock(r.mutex);
  r.accelerators[{module, id}] = std::move(table);
}

bool FindAccelerators(HMODULE module, unsigned id, std::vector<AcceleratorEntry>* table) {
  Registry& r = GetRegistry();
  std::lock_guard lock(r.mutex);
  auto it = r.accelerators.find({module, id});
  if (it == r.accelerators.end()) return false;
  if (table != nullptr) *table = it->second;
  return true;
}

}  // namespace platform::resource
