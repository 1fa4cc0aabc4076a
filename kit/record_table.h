// A table of fixed-size records in one block of movable global memory.
//
// The setup program keeps its user list, its message type list and the ids of deleted users in
// such tables, the client the user ids of its To list. The block grows by one zero-filled record for every addition and shrinks by one
// for every removal; it is locked only while a record is read or written. Growing can fail when
// memory is short, and then nothing changes, so the caller can report it and go on. A failed
// shrink keeps the larger block in use.
#pragma once

#include <algorithm>
#include <cstring>
#include <type_traits>

#include "platform/api.h"

namespace telvane::kit {

template <class Record>
class RecordTable {
  static_assert(std::is_trivially_copyable_v<Record>);

 public:
  RecordTable() = default;
  RecordTable(const RecordTable&) = delete;
  RecordTable& operator=(const RecordTable&) = delete;

  // Whether a block exists (a table that never held a record has none).
  bool exists() const { return block_ != nullptr; }
  WORD count() const { return count_; }
  bool full() const { return count_ == 0xFFFF; }

  // Replaces the table by `count` zero-filled records. False when memory is short; the table is
  // then empty. A count of 0 leaves no block.
  bool allocate(WORD count) {
    release();
    if (count == 0) return true;
    block_ = GlobalAlloc(GHND, static_cast<DWORD>(count) * sizeof(Record));
    if (block_ == nullptr) return false;
    count_ = count;
    return true;
  }

  // Makes room for one zero-filled record at `position` (0 to count), moving the later records
  // down one place. False when memory is short or the table is full; nothing changes then.
  bool insert(WORD position) {
    if (full() || position > count_) return false;
    const DWORD needed = (static_cast<DWORD>(count_) + 1) * sizeof(Record);
    if (block_ == nullptr) {
      block_ = GlobalAlloc(GHND, needed);
      if (block_ == nullptr) return false;
    } else if (GlobalSize(block_) < needed) {
      HGLOBAL grown = GlobalReAlloc(block_, needed, GHND);
      if (grown == nullptr) return false;
      block_ = grown;
    }
    Locked records(block_);
    std::memmove(records.at(position + 1), records.at(position),
                 (count_ - position) * sizeof(Record));
    std::memset(static_cast<void*>(records.at(position)), 0, sizeof(Record));
    ++count_;
    return true;
  }

  // Takes record `position` out; the later records move up one place.
  void erase(WORD position) {
    if (position >= count_) return;
    {
      Locked records(block_);
      std::memmove(records.at(position), records.at(position + 1),
                   (count_ - position - 1) * sizeof(Record));
    }
    --count_;
    if (count_ == 0) {
      release();
      return;
    }
    HGLOBAL shrunk = GlobalReAlloc(block_, static_cast<DWORD>(count_) * sizeof(Record), GMEM_MOVEABLE);
    if (shrunk != nullptr) block_ = shrunk;
  }

  // Moves record `from` to index `to` (both below count), the records between shifting one
  // place to close the gap and open the new one. Needs no memory.
  void move(WORD from, WORD to) {
    if (from >= count_ || to >= count_ || from == to) return;
    Locked records(block_);
    Record* first = records.at(std::min(from, to));
    Record* last = records.at(std::max(from, to)) + 1;
    if (from < to) {
      std::rotate(first, first + 1, last);
    } else {
      std::rotate(first, last - 1, last);
    }
  }

  // A copy of record `position` (a zero record outside the table).
  Record get(WORD position) const {
    Record record{};
    if (position < count_) {
      Locked records(block_);
      std::memcpy(static_cast<void*>(&record), records.at(position), sizeof(Record));
    }
    return record;
  }

  void set(WORD position, const Record& record) {
    if (position >= count_) return;
    Locked records(block_);
    std::memcpy(static_cast<void*>(records.at(position)), &record, sizeof(Record));
  }

  void release() {
    if (block_ != nullptr) GlobalFree(block_);
    block_ = nullptr;
    count_ = 0;
  }

 private:
  // The block locked for the life of this object.
  class Locked {
   public:
    explicit Locked(HGLOBAL block) : block_(block), base_(static_cast<Record*>(GlobalLock(block))) {}
    ~Locked() { GlobalUnlock(block_); }
    Locked(const Locked&) = delete;
    Locked& operator=(const Locked&) = delete;
    Record* at(WORD position) const { return base_ + position; }

   private:
    HGLOBAL block_;
    Record* base_;
  };

  HGLOBAL block_ = nullptr;
  WORD count_ = 0;
};

}  // namespace telvane::kit
