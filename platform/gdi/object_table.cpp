#include "platform/gdi/object_table.h"

#include <cstdint>
#include <unordered_map>

namespace telvane::gdi {
namespace {

// High bits that make GDI handles easy to tell from window handles in a debugger.
constexpr std::uintptr_t kHandleTag = std::uintptr_t{0x6D} << 40;

struct Table {
  std::unordered_map<std::uintptr_t, std::unique_ptr<GdiObject>> objects;
  std::uintptr_t nextSerial = 1;

  // At exit, DCs still open go first: they release the objects selected into them.
  ~Table() {
    std::erase_if(objects, [](const auto& entry) { return entry.second->kind() == ObjectKind::DeviceContext; });
  }
};

Table& TheTable() {
  static Table table;
  return table;
}

}  // namespace

void* RegisterObject(std::unique_ptr<GdiObject> object) {
  Table& table = TheTable();
  std::uintptr_t key = kHandleTag | table.nextSerial++;
  void* handle = reinterpret_cast<void*>(key);
  object->handle_ = handle;
  table.objects.emplace(key, std::move(object));
  return handle;
}

GdiObject* FindObject(const void* handle) {
  if (handle == nullptr) return nullptr;
  Table& table = TheTable();
  auto it = table.objects.find(reinterpret_cast<std::uintptr_t>(handle));
  return it == table.objects.end() ? nullptr : it->second.get();
}

bool DestroyObject(const void* handle) {
  Table& table = TheTable();
  auto it = table.objects.find(reinterpret_cast<std::uintptr_t>(handle));
  if (it == table.objects.end()) return false;
  // Move the object out first: its destructor may release other objects of the table.
  std::unique_ptr<GdiObject> object = std::move(it->second);
  table.objects.erase(it);
  object.reset();
  return true;
}

}  // namespace telvane::gdi
