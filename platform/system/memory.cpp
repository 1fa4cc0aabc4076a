// Movable global memory: blocks in a table, named by handles that are never reused.
#include <cstring>
#include <map>
#include <memory>
#include <new>

#include "platform/system/system.h"

namespace telvane::system {
namespace {

struct Block {
  std::unique_ptr<std::byte[]> data;
  DWORD size = 0;
  int locks = 0;
};

struct GlobalHeap {
  std::map<std::uintptr_t, Block> blocks;
  std::uintptr_t nextHandle = 0x10000;   // small numbers look like mistakes; start above them
  int failuresPending = 0;
};

GlobalHeap& Heap() {
  static GlobalHeap heap;
  return heap;
}

Block* Find(HGLOBAL handle) {
  auto it = Heap().blocks.find(reinterpret_cast<std::uintptr_t>(handle));
  return it == Heap().blocks.end() ? nullptr : &it->second;
}

// Storage of `size` bytes (at least one, so that a lock of an empty block has an address), or
// nothing when memory is short or the test seam says so.
std::unique_ptr<std::byte[]> Allocate(DWORD size) {
  GlobalHeap& heap = Heap();
  if (heap.failuresPending > 0) {
    --heap.failuresPending;
    return nullptr;
  }
  return std::unique_ptr<std::byte[]>(new (std::nothrow) std::byte[size ? size : 1]);
}

}  // namespace

void FailNextGlobalAllocs(int count) { Heap().failuresPending = count > 0 ? count : 0; }

std::size_t LiveGlobalBlocks() { return Heap().blocks.size(); }

}  // namespace telvane::system

using namespace telvane::system;

HGLOBAL GlobalAlloc(UINT flags, DWORD size) {
  auto data = Allocate(size);
  if (!data) return nullptr;
  std::memset(data.get(), 0, (flags & GMEM_ZEROINIT) ? size : 0);
  GlobalHeap& heap = Heap();
  const std::uintptr_t handle = heap.nextHandle;
  heap.nextHandle += 0x10;
  heap.blocks.emplace(handle, Block{std::move(data), size, 0});
  return reinterpret_cast<HGLOBAL>(handle);
}

LPVOID GlobalLock(HGLOBAL handle) {
  Block* block = Find(handle);
  if (!block) return nullptr;
  ++block->locks;
  return block->data.get();
}

BOOL GlobalUnlock(HGLOBAL handle) {
  Block* block = Find(handle);
  if (!block || block->locks == 0) return FALSE;
  return --block->locks > 0;
}

HGLOBAL GlobalFree(HGLOBAL handle) {
  return Heap().blocks.erase(reinterpret_cast<std::uintptr_t>(handle)) ? nullptr : handle;
}

DWORD GlobalSize(HGLOBAL handle) {
  const Block* block = Find(handle);
  return block ? block->size : 0;
}

HGLOBAL GlobalReAlloc(HGLOBAL handle, DWORD size, UINT flags) {
  Block* block = Find(handle);
  if (!block) return nullptr;
  if (size <= block->size) {   // shrinking stays in place
    block->size = size;
    return handle;
  }
  if (block->locks > 0 && !(flags & GMEM_MOVEABLE)) return nullptr;
  auto data = Allocate(size);
  if (!data) return nullptr;
  std::memcpy(data.get(), block->data.get(), block->size);
  std::memset(data.get() + block->size, 0, (flags & GMEM_ZEROINIT) ? size - block->size : 0);
  block->data = std::move(data);
  block->size = size;
  return handle;
}
