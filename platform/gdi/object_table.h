// The table of GDI objects: every handle the drawing API hands out names an entry here.
//
// Handles are serial numbers that are never reused while the process lives, so a stale handle
// finds no entry and a handle of another kind finds an entry of the wrong kind; both are refused.
// The table owns the objects. An object counts its users (the device contexts and saved DC
// states that select it); DeleteObject refuses an object in use and every stock object.
#pragma once

#include <memory>

#include "platform/core/types.h"

namespace telvane::gdi {

enum class ObjectKind { Pen, Brush, Font, Bitmap, Icon, DeviceContext };

class GdiObject {
 public:
  virtual ~GdiObject() = default;
  virtual ObjectKind kind() const = 0;

  bool isStock() const { return stock_; }
  void markStock() { stock_ = true; }
  int users() const { return users_; }
  void addUser() { ++users_; }
  void removeUser() { --users_; }
  void* handle() const { return handle_; }

 private:
  friend void* RegisterObject(std::unique_ptr<GdiObject> object);
  bool stock_ = false;
  int users_ = 0;
  void* handle_ = nullptr;
};

// Takes ownership and returns the new handle.
void* RegisterObject(std::unique_ptr<GdiObject> object);

// The object behind a handle, or nullptr for a null, stale or unknown handle.
GdiObject* FindObject(const void* handle);

// Destroys the object and forgets its handle; false if the handle is unknown.
bool DestroyObject(const void* handle);

template <class T>
T* FindAs(const void* handle) {
  GdiObject* object = FindObject(handle);
  return object != nullptr && object->kind() == T::Kind ? static_cast<T*>(object) : nullptr;
}

template <class T, class Handle>
Handle RegisterAs(std::unique_ptr<T> object) {
  return static_cast<Handle>(RegisterObject(std::move(object)));
}

// A counted use of an object by a device context; copying counts a further use.
template <class T>
class ObjectRef {
 public:
  ObjectRef() = default;
  explicit ObjectRef(T* object) : object_(object) {
    if (object_ != nullptr) object_->addUser();
  }
  ObjectRef(const ObjectRef& other) : ObjectRef(other.object_) {}
  ObjectRef& operator=(const ObjectRef& other) {
    if (this != &other) {
      ObjectRef copy(other);
      std::swap(object_, copy.object_);
    }
    return *this;
  }
  ~ObjectRef() {
    if (object_ != nullptr) object_->removeUser();
  }
  T* get() const { return object_; }
  T* operator->() const { return object_; }
  explicit operator bool() const { return object_ != nullptr; }

 private:
  T* object_ = nullptr;
};

}  // namespace telvane::gdi
