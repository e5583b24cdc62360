#pragma once
// Outgoing interfaces: connection points carrying dispatch sinks, their container, and
// IProvideClassInfo2 naming the default source interface.
#include <initializer_list>
#include <span>
#include <vector>

#include "platform/com/dispatch.h"

struct IConnectionPointContainer;
struct IConnectionPoint;

struct CONNECTDATA {
  IUnknown* pUnk;
  DWORD dwCookie;
};

struct IEnumConnections : IUnknown {
  static constexpr IID kIid{0xB196B287, 0xBAB4, 0x101A, {0xB6, 0x9C, 0x00, 0xAA, 0x00, 0x34, 0x1D, 0x07}};
  using Base = IUnknown;
  virtual HRESULT Next(ULONG count, CONNECTDATA* out, ULONG* fetched) = 0;
  virtual HRESULT Skip(ULONG count) = 0;
  virtual HRESULT Reset() = 0;
  virtual HRESULT Clone(IEnumConnections** out) = 0;

 protected:
  ~IEnumConnections() = default;
};

struct IConnectionPoint : IUnknown {
  static constexpr IID kIid{0xB196B286, 0xBAB4, 0x101A, {0xB6, 0x9C, 0x00, 0xAA, 0x00, 0x34, 0x1D, 0x07}};
  using Base = IUnknown;
  virtual HRESULT GetConnectionInterface(IID* iid) = 0;
  virtual HRESULT GetConnectionPointContainer(IConnectionPointContainer** out) = 0;
  virtual HRESULT Advise(IUnknown* sink, DWORD* cookie) = 0;
  virtual HRESULT Unadvise(DWORD cookie) = 0;
  virtual HRESULT EnumConnections(IEnumConnections** out) = 0;

 protected:
  ~IConnectionPoint() = default;
};

struct IEnumConnectionPoints : IUnknown {
  static constexpr IID kIid{0xB196B285, 0xBAB4, 0x101A, {0xB6, 0x9C, 0x00, 0xAA, 0x00, 0x34, 0x1D, 0x07}};
  using Base = IUnknown;
  virtual HRESULT Next(ULONG count, IConnectionPoint** out, ULONG* fetched) = 0;
  virtual HRESULT Skip(ULONG count) = 0;
  virtual HRESULT Reset() = 0;
  virtual HRESULT Clone(IEnumConnectionPoints** out) = 0;

 protected:
  ~IEnumConnectionPoints() = default;
};

struct IConnectionPointContainer : IUnknown {
  static constexpr IID kIid{0xB196B284, 0xBAB4, 0x101A, {0xB6, 0x9C, 0x00, 0xAA, 0x00, 0x34, 0x1D, 0x07}};
  using Base = IUnknown;
  virtual HRESULT EnumConnectionPoints(IEnumConnectionPoints** out) = 0;
  virtual HRESULT FindConnectionPoint(REFIID iid, IConnectionPoint** out) = 0;

 protected:
  ~IConnectionPointContainer() = default;
};

struct IProvideClassInfo : IUnknown {
  static constexpr IID kIid{0xB196B283, 0xBAB4, 0x101A, {0xB6, 0x9C, 0x00, 0xAA, 0x00, 0x34, 0x1D, 0x07}};
  using Base = IUnknown;
  virtual HRESULT GetClassInfo(ITypeInfo** out) = 0;

 protected:
  ~IProvideClassInfo() = default;
};

constexpr DWORD GUIDKIND_DEFAULT_SOURCE_DISP_IID = 1;

struct IProvideClassInfo2 : IProvideClassInfo {
  static constexpr IID kIid{0xA6BC3AC0, 0xDBAA, 0x11CE, {0x9D, 0xE3, 0x00, 0xAA, 0x00, 0x4B, 0xB8, 0x51}};
  using Base = IProvideClassInfo;
  virtual HRESULT GetGUID(DWORD kind, GUID* out) = 0;

 protected:
  ~IProvideClassInfo2() = default;
};

namespace platform::com {

// One outgoing dispatch interface of an object. It lives inside its container object and
// forwards AddRef and Release to it. Advise asks the sink for the interface id (failure:
// CONNECT_E_CANNOTCONNECT) and gives cookies 1, 2, 3... never reused; events reach the sinks in
// the order they were advised. Unadvise of an unknown cookie: CONNECT_E_NOCONNECTION.
class ConnectionPoint final : public IConnectionPoint {
 public:
  ConnectionPoint(IConnectionPointContainer* container, const IID& iid);
  ConnectionPoint(const ConnectionPoint&) = delete;
  ConnectionPoint& operator=(const ConnectionPoint&) = delete;
  ~ConnectionPoint();

  HRESULT QueryInterface(REFIID iid, void** out) override;
  ULONG AddRef() override;
  ULONG Release() override;
  HRESULT GetConnectionInterface(IID* iid) override;
  HRESULT GetConnectionPointContainer(IConnectionPointContainer** out) override;
  HRESULT Advise(IUnknown* sink, DWORD* cookie) override;
  HRESULT Unadvise(DWORD cookie) override;
  HRESULT EnumConnections(IEnumConnections** out) override;

  const IID& Iid() const { return iid_; }
  std::size_t SinkCount() const;

  // Calls IDispatch::Invoke(dispid, IID_NULL, LOCALE_USER_DEFAULT, DISPATCH_METHOD) on every
  // sink, in advise order, with fresh copies of args (given in declaration order, passed
  // reversed). Results are ignored. Re-entrant: a sink may fire, advise or unadvise (itself or
  // another) during delivery; a sink unadvised before its turn is skipped, one advised during
  // delivery receives the next event.
  void Fire(DISPID dispid, std::span<const VARIANT> args = {});
  void Fire(DISPID dispid, std::initializer_list<Variant> args);

 private:
  struct Sink {
    DWORD cookie;
    IDispatch* sink;  // null once unadvised during delivery
  };
  IConnectionPointContainer* container_;
  IID iid_;
  std::vector<Sink> sinks_;
  DWORD nextCookie_ = 1;
  int firing_ = 0;
};

// IConnectionPointContainer over the connection points the object registers (it owns them,
// typically as members). FindConnectionPoint of another id: CONNECT_E_NOCONNECTION.
class ConnectionPointContainerImpl : public IConnectionPointContainer {
 public:
  HRESULT EnumConnectionPoints(IEnumConnectionPoints** out) override;
  HRESULT FindConnectionPoint(REFIID iid, IConnectionPoint** out) override;

 protected:
  ConnectionPointContainerImpl() = default;
  ~ConnectionPointContainerImpl() = default;
  void AddConnectionPoint(ConnectionPoint* point) { points_.push_back(point); }

 private:
  std::vector<ConnectionPoint*> points_;
};

// IProvideClassInfo2 for a class whose default source interface is SourceIid. No type
// information object is served (GetClassInfo: E_NOTIMPL).
template <const IID& SourceIid>
class ProvideClassInfo2Impl : public IProvideClassInfo2 {
 public:
  HRESULT GetClassInfo(ITypeInfo** out) override {
    if (out == nullptr) return E_POINTER;
    *out = nullptr;
    return E_NOTIMPL;
  }
  HRESULT GetGUID(DWORD kind, GUID* out) override {
    if (out == nullptr) return E_POINTER;
    if (kind != GUIDKIND_DEFAULT_SOURCE_DISP_IID) {
      *out = GUID_NULL;
      return E_INVALIDARG;
    }
    *out = SourceIid;
    return S_OK;
  }

 protected:
  ~ProvideClassInfo2Impl() = default;
};

}  // namespace platform::com
