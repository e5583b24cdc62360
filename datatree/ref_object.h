#pragma once
// Reference-counted base of every data tree object, and the interface objects that callers
// obtain from it by integer interface id.
#include <atomic>
#include <cstddef>
#include <new>

#include "platform/com/guid.h"
#include "platform/com/types.h"

namespace datatree {

// Interface ids answered by GetInterface.
enum InterfaceId : int {
  kIdObject = 1,
  kIdNamed = 17,
  kIdCollection = 18,
  kIdComparator = 20,
  kIdNode = 257,
  kIdSection = 258,
  kIdValueList = 259,
  kIdTypedValue = 260,
  kIdObjectFactory = 513,
  kIdBoundObject1 = 514,
  kIdBoundObject = 515,
  kIdBoundObject3 = 516,
  kIdInstallElement = 0x10000001,
  kIdUninstallElement = 0x10000002,
};

class InterfaceRef;

class RefObject {
 public:
  explicit RefObject(int autoDelete = 0);
  RefObject(const RefObject& other);
  RefObject& operator=(const RefObject&) = delete;

  virtual ~RefObject();                       // slot 0
  virtual LONG AddRef();                      // slot 1
  virtual LONG Release();                     // slot 2
  virtual InterfaceRef* GetInterface(int id);  // slot 3
  virtual int Reserved4(int a, int b);        // slot 4
  virtual int Reserved5(int a, int b);        // slot 5

  // Storage from the data tree's object pool. (When a constructor throws inside a nothrow
  // new, its block is not given back; only a constructor that runs out of memory throws.)
  static void* operator new(std::size_t size);
  static void* operator new(std::size_t size, const std::nothrow_t&) noexcept;
  static void operator delete(void* block, std::size_t size) noexcept;

  void SetAutoDelete() { autoDelete_ = 1; }
  LONG RefCount() const { return refCount_.load(); }

 private:
  std::atomic<LONG> refCount_{0};
  int autoDelete_ = 0;
};

// A small object standing for a capability of its target; it holds a counted reference on
// the target for as long as it lives.
class InterfaceRef {
 public:
  explicit InterfaceRef(RefObject* target);
  InterfaceRef(const InterfaceRef&) = delete;
  InterfaceRef& operator=(const InterfaceRef&) = delete;

  virtual HRESULT QueryInterface(REFIID iid, void** out);  // slot 0
  virtual LONG AddRef();                                   // slot 1
  virtual LONG Release();                                  // slot 2
  virtual InterfaceRef* GetInterface(int id);              // slot 3

  RefObject* Target() const { return target_; }

 protected:
  virtual ~InterfaceRef();

 private:
  RefObject* target_;
  std::atomic<LONG> refCount_{1};
};

// The bare interface (id 1).
using IObject = InterfaceRef;

// Releases the interface held in *slot, if any, and clears the slot.
void ReleaseHeldInterface(InterfaceRef** slot);

template <class T>
void ReleaseHeldInterface(T** slot) {
  InterfaceRef* p = *slot;
  ReleaseHeldInterface(&p);
  *slot = nullptr;
}

}  // namespace datatree
