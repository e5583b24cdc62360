// An in-process server for the tests: one creatable class with a dual interface and an event
// interface, and one class that is registered without a class factory.
#include "tests/platform/dispatch/component/test_component.h"

#include <cwchar>
#include <string>

#include "platform/dispatch/class_creation.h"
#include "platform/dispatch/connection_point.h"
#include "platform/dispatch/dispatch_impl.h"
#include "platform/dispatch/enum_variant.h"
#include "platform/dispatch/server_module.h"
#include "platform/com/error_info.h"
#include "platform/com/stream.h"

namespace {

using namespace platform::com;

// Maps names and dispids to the members of one in-memory object and hands that object out through
// the exported server entry points. A call by name goes through the entries below, which say how
// arguments are coerced before the typed method runs; a call on the dual interface reaches the
// same method directly. Errors travel as HRESULTs, and ReportError also sets the thread's error
// info, which the caller must fetch before another call replaces it. Events leave through the
// object's single connection point. The module table at the end ties each class id to a creator
// and a registry script.
constexpr MemberEntry kTestObjectEntries[] = {
    DispGet<&ITestObject::get_Name, Retval(VT_BSTR)>(u"Name", 1),
    DispPut<&ITestObject::put_Name, In(VT_BSTR)>(u"Name", 1),
    DispGet<&ITestObject::get_Value, Retval(VT_I4)>(u"Value", 0),
    DispPut<&ITestObject::put_Value, In(VT_I4)>(u"Value", 0),
    DispMethod<&ITestObject::Add, In(VT_I4), Optional(), Retval(VT_I4)>(u"Add", 2),
    DispMethod<&ITestObject::Describe, Optional(), Optional(), Retval(VT_BSTR)>(u"Describe", 3),
    DispMethod<&ITestObject::Find, In(VT_BSTR), Retval(VT_I4)>(u"Find", 4),
    DispMethod<&ITestObject::Fail, In(VT_I4)>(u"Fail", 5),
    DispMethod<&ITestObject::FailPlain>(u"FailPlain", 6),
    DispGet<&ITestObject::get_Item, In(VT_I4), Retval(VT_VARIANT)>(u"Item", 7),
    DispGet<&ITestObject::get__NewEnum, Retval(VT_UNKNOWN)>(u"_NewEnum", DISPID_NEWENUM),
    DispMethod<&ITestObject::FireEvents, In(VT_I4)>(u"FireEvents", 8),
    DispGet<&ITestObject::get_Scale, Retval(VT_R8)>(u"Scale", 9),
    DispPut<&ITestObject::put_Scale, In(VT_R8)>(u"Scale", 9),
    DispGet<&ITestObject::get_Flag, Retval(VT_BOOL)>(u"Flag", 10),
    DispPut<&ITestObject::put_Flag, In(VT_BOOL)>(u"Flag", 10),
    DispPutRef<&ITestObject::put_Target, In(VT_DISPATCH)>(u"Target", 11),
    DispGet<&ITestObject::get_Target, Retval(VT_DISPATCH)>(u"Target", 11),
    DispMethod<&ITestObject::Mix, In(VT_I2), In(VT_BSTR), In(VT_DATE), Retval(VT_BSTR)>(u"Mix", 12),
};
constexpr MemberTable kTestObjectTable{ITestObject::kIid, kTestObjectEntries};
// Evaluated at compile time: a table that Problem() objects to stops the build instead of failing
// inside a test.
static_assert(kTestObjectTable.Problem() == nullptr);

// Sets the thread's error info the way the label control does: the class's ProgID from the
// registry as source, the text of the id as description.
HRESULT ReportError(REFCLSID clsid, unsigned id) {
  // Stays empty when the class has no ProgID in the registry, so the error is still reported, just
  // without a source.
  std::u16string source;
  LPOLESTR progId = nullptr;
  if (SUCCEEDED(ProgIDFromCLSID(clsid, &progId))) {
    source = progId;
    // ProgIDFromCLSID allocates the string for the caller, so it is copied first and then freed
    // here.
    CoTaskMemFree(progId);
  }
  const char16_t* text = id == kErrorGone ? kErrorGoneText : u"Unknown Error";
  SetErrorInfoText(GUID_NULL, source, text);
  // The result is 0x80040000 plus the id: 10001 is 0x2711, which gives 0x80042711.
  return HResultFromErrorId(id);
}

// Turns a VARIANT into text for Describe and Mix. An omitted optional argument arrives as VT_ERROR
// with DISP_E_PARAMNOTFOUND, so that marker is tested before any conversion; a value that cannot
// become a string shows as "?".
std::u16string Show(const VARIANT& v) {
  if (v.vt == VT_ERROR && v.scode == DISP_E_PARAMNOTFOUND) return u"missing";
  Variant text;
  if (FAILED(VariantChangeType(&text, &v, 0, VT_BSTR))) return u"?";
  return std::u16string(text.bstrVal ? text.bstrVal : u"", SysStringLen(text.bstrVal));
}

class TestObject : public ComObject<DispatchImpl<ITestObject, kTestObjectTable>, ISupportErrorInfo,
                                    ConnectionPointContainerImpl,
                                    ProvideClassInfo2Impl<DTestObjectEvents::kIid>> {
 public:
  // The container keeps a pointer to events_, which is a member and so lives as long as the
  // object. Without this registration FindConnectionPoint could not find the event interface.
  TestObject() : events_(this, DTestObjectEvents::kIid) { AddConnectionPoint(&events_); }

  HRESULT InterfaceSupportsErrorInfo(REFIID iid) override {
    return iid == ITestObject::kIid ? S_OK : S_FALSE;
  }

  HRESULT get_Name(BSTR* out) override {
    if (out == nullptr) return E_POINTER;
    *out = SysAllocStringLen(name_.data(), static_cast<UINT>(name_.size()));
    return S_OK;
  }
  HRESULT put_Name(BSTR value) override {
    // A null BSTR counts as an empty string: SysStringLen gives 0 for it, and the length prefix
    // keeps embedded nulls in other strings.
    name_.assign(value ? value : u"", SysStringLen(value));
    return S_OK;
  }
  HRESULT get_Value(LONG* out) override {
    if (out == nullptr) return E_POINTER;
    *out = value_;
    return S_OK;
  }
  HRESULT put_Value(LONG value) override {
    value_ = value;
    return S_OK;
  }
  // Takes b as a raw VARIANT so that a missing argument can be told from a zero. Add(1) gives 101
  // and Add(1, "2") gives 3.
  HRESULT Add(LONG a, VARIANT b, LONG* out) override {
    if (out == nullptr) return E_POINTER;
    LONG addend = 100;
    if (!(b.vt == VT_ERROR && b.scode == DISP_E_PARAMNOTFOUND)) {
      Variant n;
      HRESULT hr = VariantChangeType(&n, &b, 0, VT_I4);
      // Passes the coercion error on with out untouched, so "two" ends as DISP_E_TYPEMISMATCH.
      if (FAILED(hr)) return hr;
      addend = n.lVal;
    }
    *out = a + addend;
    return S_OK;
  }
  HRESULT Describe(VARIANT a, VARIANT b, BSTR* out) override {
    if (out == nullptr) return E_POINTER;
    std::u16string text = Show(a) + u"," + Show(b);
    *out = SysAllocStringLen(text.data(), static_cast<UINT>(text.size()));
    return S_OK;
  }
  HRESULT Find(BSTR text, LONG* index) override {
    if (index == nullptr) return E_POINTER;
    std::u16string_view what(text ? text : u"", SysStringLen(text));
    auto pos = name_.find(what);
    // An empty search text would match at position 0, so it is handled as not found. The index is
    // zero-based: "text" in "label text" gives 6.
    if (what.empty() || pos == std::u16string::npos) {
      *index = -1;
      // S_FALSE is a success code, so the caller still receives the -1.
      return S_FALSE;
    }
    *index = static_cast<LONG>(pos);
    return S_OK;
  }
  HRESULT Fail(LONG id) override { return ReportError(kTestObjectClsid, static_cast<unsigned>(id)); }
  HRESULT FailPlain() override { return E_INVALIDARG; }
  HRESULT get_Item(LONG index, VARIANT* out) override {
    if (out == nullptr) return E_POINTER;
    // Indexes are one-based: 1, 2 and 3 give 10, 20 and 30, and 0 is already out of range.
    if (index < 1 || index > 3) return DISP_E_BADINDEX;
    out->vt = VT_I4;
    out->lVal = index * 10;
    return S_OK;
  }
  HRESULT get__NewEnum(IUnknown** out) override {
    if (out == nullptr) return E_POINTER;
    std::vector<Variant> items;
    // The same three values as get_Item, in the same order.
    for (LONG i = 1; i <= 3; ++i) items.push_back(Variant::I4(i * 10));
    // The cast relies on IEnumVARIANT deriving from IUnknown; the caller receives the enumerator's
    // reference.
    return CreateVariantEnumerator(std::move(items), reinterpret_cast<IEnumVARIANT**>(out));
  }
  HRESULT FireEvents(LONG count) override {
    // A count of zero or less fires no ping, but the closing text event is still sent.
    for (LONG i = 1; i <= count; ++i) events_.Fire(kOnPing, {Variant::I4(i)});
    events_.Fire(kOnText, {Variant::Str(u"done")});
    return S_OK;
  }
  HRESULT get_Scale(DOUBLE* out) override {
    if (out == nullptr) return E_POINTER;
    *out = scale_;
    return S_OK;
  }
  HRESULT put_Scale(DOUBLE value) override {
    scale_ = value;
    return S_OK;
  }
  HRESULT get_Flag(VARIANT_BOOL* out) override {
    if (out == nullptr) return E_POINTER;
    *out = flag_;
    return S_OK;
  }
  HRESULT put_Flag(VARIANT_BOOL value) override {
    flag_ = value;
    return S_OK;
  }
  HRESULT put_Target(IDispatch* value) override {
    // The object takes its own reference, because the argument is only borrowed for the call.
    // Setting null drops the earlier target.
    target_ = ComPtr<IDispatch>(value);
    return S_OK;
  }
  HRESULT get_Target(IDispatch** out) override {
    if (out == nullptr) return E_POINTER;
    *out = target_.Get();
    // The caller must release what it gets. With no target set the result is a null pointer and
    // still S_OK.
    if (*out) (*out)->AddRef();
    return S_OK;
  }
  HRESULT Mix(SHORT a, BSTR b, DATE c, BSTR* out) override {
    if (out == nullptr) return E_POINTER;
    // Wrapped in a VARIANT so that Show can format the date; a VT_DATE owns no memory, so nothing
    // has to be cleared.
    VARIANT date{};
    date.vt = VT_DATE;
    date.date = c;
    std::u16string text = Utf8ToUtf16(std::to_string(a)) + u"|" +
                          std::u16string(b ? b : u"", SysStringLen(b)) + u"|" + Show(date);
    *out = SysAllocStringLen(text.data(), static_cast<UINT>(text.size()));
    return S_OK;
  }

 private:
  ConnectionPoint events_;
  std::u16string name_;
  LONG value_ = 0;
  DOUBLE scale_ = 1.0;
  VARIANT_BOOL flag_ = VARIANT_FALSE;
  ComPtr<IDispatch> target_;
};

RegistryScript TestObjectScript() {
  ClassRegistration reg;
  reg.clsid = kTestObjectClsid;
  reg.description = u"Tessary TestObject Class";
  reg.progId = kTestObjectProgId;
  reg.versionIndependentProgId = kTestObjectIndependentProgId;
  return InprocClassScript(reg);
}

RegistryScript HiddenObjectScript() {
  ClassRegistration reg;
  reg.clsid = kHiddenObjectClsid;
  reg.description = u"Tessary HiddenObject Class";
  reg.progId = kHiddenObjectProgId;
  return InprocClassScript(reg);
}

const ServerModule& Module() {
  // Built on the first call and shared by later ones. The null creator makes the hidden class
  // register like the other while requests for its class object fail with
  // CLASS_E_CLASSNOTAVAILABLE.
  static const ServerModule module({
      {kTestObjectClsid, &CreateInstanceOf<TestObject>, TestObjectScript()},
      {kHiddenObjectClsid, nullptr, HiddenObjectScript()},
  });
  return module;
}

}  // namespace

TESSARY_COM_SERVER_ENTRY_POINTS(Module())
