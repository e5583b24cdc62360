#include "platform/dispatch/connection_point.h"

#include <algorithm>

#include "platform/dispatch/snapshot_enum.h"

namespace platform::com {
namespace {

struct ConnectionCopyOut {
  static void CopyOut(CONNECTDATA* out, const CONNECTDATA& item) {
    *out = item;
    if (out->pUnk) out->pUnk->AddRef();
  }
};
struct PointCopyOut {
  static void CopyOut(IConnectionPoint** out, const ComPtr<IConnectionPoint>& item) {
    *out = item.Get();
    if (*out) (*out)->AddRef();
  }
};

// Holds references to the sinks it lists.
class ConnectionList {
 public:
  explicit ConnectionList(std::vector<CONNECTDATA> items) : items_(std::move(items)) {}
  ConnectionList(const ConnectionList&) = delete;
  ConnectionList& operator=(const ConnectionList&) = delete;
  ~ConnectionList() {
    for (auto& c : items_)
      if (c.pUnk) c.pUnk->Release();
  }
  const std::vector<CONNECTDATA>& Items() const { return items_; }

 private:
  std::vector<CONNECTDATA> items_;
};

using ConnectionEnum = SnapshotEnum<IEnumConnections, CONNECTDATA, CONNECTDATA, ConnectionCopyOut>;
using PointEnum = SnapshotEnum<IEnumConnectionPoints, ComPtr<IConnectionPoint>, IConnectionPoint*,
                               PointCopyOut>;

}  // namespace

ConnectionPoint::ConnectionPoint(IConnectionPointContainer* container, const IID& iid)
    : container_(container), iid_(iid) {}

ConnectionPoint::~ConnectionPoint() {
  std::vector<Sink> sinks;
  sinks.swap(sinks_);
  for (auto& s : sinks)
    if (s.sink) s.sink->Release();
}

HRESULT ConnectionPoint::QueryInterface(REFIID iid, void** out) {
  if (out == nullptr) return E_POINTER;
  if (iid == IUnknown::kIid || iid == IConnectionPoint::kIid) {
    *out = static_cast<IConnectionPoint*>(this);
    AddRef();
    return S_OK;
  }
  *out = nullptr;
  return E_NOINTERFACE;
}

ULONG ConnectionPoint::AddRef() { return container_->AddRef(); }
ULONG ConnectionPoint::Release() { return container_->Release(); }

HRESULT ConnectionPoint::GetConnectionInterface(IID* iid) {
  if (iid == nullptr) return E_POINTER;
  *iid = iid_;
  return S_OK;
}

HRESULT ConnectionPoint::GetConnectionPointContainer(IConnectionPointContainer** out) {
  if (out == nullptr) return E_POINTER;
  *out = container_;
  container_->AddRef();
  return S_OK;
}

HRESULT ConnectionPoint::Advise(IUnknown* sink, DWORD* cookie) {
  if (cookie == nullptr) return E_POINTER;
  *cookie = 0;
  if (sink == nullptr) return E_POINTER;
  void* p = nullptr;
  if (FAILED(sink->QueryInterface(iid_, &p)) || p == nullptr) return CONNECT_E_CANNOTCONNECT;
  try {
    sinks_.push_back({nextCookie_, static_cast<IDispatch*>(p)});
  } catch (const std::bad_alloc&) {
    static_cast<IDispatch*>(p)->Release();
    return E_OUTOFMEMORY;
  }
  *cookie = nextCookie_++;
  return S_OK;
}

HRESULT ConnectionPoint::Unadvise(DWORD cookie) {
  auto it = std::find_if(sinks_.begin(), sinks_.end(),
                         [&](const Sink& s) { return s.cookie == cookie && s.sink != nullptr; });
  if (cookie == 0 || it == sinks_.end()) return CONNECT_E_NOCONNECTION;
  IDispatch* sink = it->sink;
  if (firing_ > 0)
    it->sink = nullptr;  // removed once delivery ends
  else
    sinks_.erase(it);
  sink->Release();
  return S_OK;
}

HRESULT ConnectionPoint::EnumConnections(IEnumConnections** out) {
  if (out == nullptr) return E_POINTER;
  *out = nullptr;
  try {
    std::vector<CONNECTDATA> items;
    for (const Sink& s : sinks_)
      if (s.sink) items.push_back({s.sink, s.cookie});
    auto list = std::make_shared<ConnectionList>(std::move(items));
    for (auto& c : list->Items()) c.pUnk->AddRef();
    std::shared_ptr<const std::vector<CONNECTDATA>> view(list, &list->Items());
    *out = new ConnectionEnum(std::move(view));
  } catch (const std::bad_alloc&) {
    return E_OUTOFMEMORY;
  }
  return S_OK;
}

std::size_t ConnectionPoint::SinkCount() const {
  return static_cast<std::size_t>(
      std::count_if(sinks_.begin(), sinks_.end(), [](const Sink& s) { return s.sink != nullptr; }));
}

void ConnectionPoint::Fire(DISPID dispid, std::span<const VARIANT> args) {
  container_->AddRef();  // a sink may release the last outside reference
  ++firing_;
  const std::size_t count = sinks_.size();
  for (std::size_t i = 0; i < count; ++i) {
    IDispatch* sink = sinks_[i].sink;
    if (sink == nullptr) continue;
    sink->AddRef();
    std::vector<Variant> reversed(args.size());
    for (std::size_t a = 0; a < args.size(); ++a)
      VariantCopy(&reversed[args.size() - 1 - a], &args[a]);
    DISPPARAMS params{reversed.empty() ? nullptr : static_cast<VARIANT*>(reversed.data()), nullptr,
                      static_cast<UINT>(reversed.size()), 0};
    Variant result;
    sink->Invoke(dispid, IID_NULL, LOCALE_USER_DEFAULT, DISPATCH_METHOD, &params, &result, nullptr,
                 nullptr);
    sink->Release();
  }
  if (--firing_ == 0)
    sinks_.erase(std::remove_if(sinks_.begin(), sinks_.end(),
                                [](const Sink& s) { return s.sink == nullptr; }),
                 sinks_.end());
  container_->Release();
}

void ConnectionPoint::Fire(DISPID dispid, std::initializer_list<Variant> args) {
  std::vector<VARIANT> view(args.begin(), args.end());  // shallow: args keep ownership
  Fire(dispid, std::span<const VARIANT>(view));
}

HRESULT ConnectionPointContainerImpl::EnumConnectionPoints(IEnumConnectionPoints** out) {
  if (out == nullptr) return E_POINTER;
  *out = nullptr;
  try {
    auto items = std::make_shared<std::vector<ComPtr<IConnectionPoint>>>();
    for (ConnectionPoint* p : points_) items->emplace_back(p);
    *out = new PointEnum(std::move(items));
  } catch (const std::bad_alloc&) {
    return E_OUTOFMEMORY;
  }
  return S_OK;
}

HRESULT ConnectionPointContainerImpl::FindConnectionPoint(REFIID iid, IConnectionPoint** out) {
  if (out == nullptr) return E_POINTER;
  *out = nullptr;
  for (ConnectionPoint* p : points_) {
    if (p->Iid() == iid) {
      p->AddRef();
      *out = p;
      return S_OK;
    }
  }
  return CONNECT_E_NOCONNECTION;
}

}  // namespace platform::com
