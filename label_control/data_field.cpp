#include "label_control/data_field.h"

#include <new>
#include <string>

#include "label_control/dispatch_driver.h"
#include "label_control/pindrel.h"
#include "label_document/base/command_tokens.h"
#include "label_document/base/stream_records.h"
#include "label_document/base/variant_formatter.h"
#include "label_document/error_report.h"
#include "platform/com/bstr.h"
#include "platform/text/code_page.h"

using namespace label_document;

namespace label_control {

using platform::com::Bstr;
using platform::com::Variant;

const FieldType* FindFieldType(VARTYPE vt) {
  for (const FieldType* t = kFieldTypes; t->name != nullptr; t = NextFieldType(t))
    if (t->vt == vt) return t;
  return nullptr;
}

const FieldType* NextFieldType(const FieldType* type) {
  if (type == nullptr || type->name == nullptr) return nullptr;
  return type + 1;
}

int FieldTypeToRow(VARTYPE vt) {
  const FieldType* t = FindFieldType(vt);
  return t == nullptr ? -1 : static_cast<int>(t - kFieldTypes);
}

int RowToFieldType(int row) {
  return row < 0 || row >= kFieldTypeCount ? -1 : kFieldTypes[row].vt;
}

namespace {

HRESULT CopyOut(const Bstr& text, BSTR* out) {
  if (out == nullptr) return E_POINTER;
  *out = SysAllocStringLen(text.Get() != nullptr ? text.Get() : u"", text.Length());
  return *out == nullptr ? E_OUTOFMEMORY : S_OK;
}

HRESULT CopyIn(Bstr& target, BSTR value) {
  if (value == nullptr) {
    target = Bstr();
    return S_OK;
  }
  Bstr copy(std::u16string_view(value, SysStringLen(value)));
  if (copy.Get() == nullptr) return E_OUTOFMEMORY;
  target = std::move(copy);
  return S_OK;
}

// The escaped copy of a text as a VT_BSTR argument ("" for null).
bool EscapedArg(const Bstr& text, Variant& out) {
  Bstr copy(text.View());
  if (copy.Get() == nullptr || !EscapeField(copy)) return false;
  out.vt = VT_BSTR;
  out.bstrVal = copy.Detach();
  return true;
}

class DataField final
    : public platform::com::ComObject<
          platform::com::DispatchImpl<IPDDataField, kPDDataFieldTable>, ISupportErrorInfo,
          IElementPersist, IElementLink> {
 public:
  explicit DataField(Pindrel* control) : control_(control), name_(u"") {}

  HRESULT get_Exclude(VARIANT_BOOL* out) override {
    if (out == nullptr) return E_POINTER;
    *out = exclude_;
    return S_OK;
  }
  HRESULT put_Exclude(VARIANT_BOOL value) override {
    exclude_ = value;
    return S_OK;
  }
  HRESULT get_Name(BSTR* out) override { return CopyOut(name_, out); }
  HRESULT put_Name(BSTR value) override {
    const HRESULT hr = CopyIn(name_, value);
    if (SUCCEEDED(hr) && name_.Get() == nullptr) name_ = Bstr(u"");
    return hr;
  }
  HRESULT get_Size(LONG* out) override {
    if (out == nullptr) return E_POINTER;
    *out = size_;
    return S_OK;
  }
  HRESULT put_Size(LONG value) override {
    const FieldType* type = FindFieldType(type_);
    if (type == nullptr) return E_INVALIDARG;
    if (type_ != VT_BSTR) {
      size_ = type->defaultSize;
      return S_OK;
    }
    if (value < 0) return E_INVALIDARG;
    size_ = value;
    return S_OK;
  }
  HRESULT get_Type(LONG* out) override {
    if (out == nullptr) return E_POINTER;
    *out = static_cast<LONG>(static_cast<ULONG>(type_));
    return S_OK;
  }
  HRESULT put_Type(LONG value) override {
    const FieldType* type = FindFieldType(static_cast<VARTYPE>(value));
    if (type == nullptr || value != static_cast<LONG>(type->vt)) return E_INVALIDARG;
    type_ = type->vt;
    size_ = type->defaultSize;
    return S_OK;
  }
  HRESULT get_Element(BSTR* out) override { return CopyOut(element_, out); }
  HRESULT put_Element(BSTR value) override { return CopyIn(element_, value); }
  HRESULT get_Property(BSTR* out) override { return CopyOut(property_, out); }
  HRESULT put_Property(BSTR value) override { return CopyIn(property_, value); }

  HRESULT UpdateObject(IDispatch* object) override {
    if (object == nullptr) return E_POINTER;
    DispatchDriver driver;
    driver.Attach(object);
    const std::string name = PropertyName();
    if (!driver.AddArg(value_)) return E_OUTOFMEMORY;
    Variant result = driver.PutProperty(name.c_str());
    return result.vt == VT_ERROR ? result.scode : S_OK;
  }
  HRESULT Reset() override {
    VariantClear(&value_);
    return S_OK;
  }
  HRESULT ReadObject(IDispatch* object) override {
    if (object == nullptr) return E_POINTER;
    DispatchDriver driver;
    driver.Attach(object);
    const std::string name = PropertyName();
    Variant result = driver.GetProperty(name.c_str());
    if (result.vt == VT_ERROR) return result.scode;
    return put_Value(result);
  }
  HRESULT get_Value(VARIANT* out) override {
    if (out == nullptr) return E_POINTER;
    VariantInit(out);
    return VariantCopy(out, &value_);
  }
  HRESULT put_Value(VARIANT value) override {
    if (FindFieldType(type_) == nullptr) return E_FAIL;
    const VARIANT* source = &value;
    if (value.vt == (VT_BYREF | VT_VARIANT)) {
      if (value.pvarVal == nullptr) return E_POINTER;
      source = value.pvarVal;
    }
    if (type_ == VT_EMPTY) {
      VariantClear(&value_);
      return S_OK;
    }
    Variant converted;
    const HRESULT hr = VariantChangeType(&converted, source, 0, type_);
    if (FAILED(hr)) return hr;
    if (type_ == VT_BSTR) {
      std::u16string_view text(converted.bstrVal != nullptr ? converted.bstrVal : u"",
                               SysStringLen(converted.bstrVal));
      text = text.substr(0, text.find(u'\0'));
      if (text.size() > static_cast<std::size_t>(size_)) text = text.substr(0, size_);
      BSTR cut = SysAllocStringLen(text.data(), static_cast<UINT>(text.size()));
      if (cut == nullptr) return E_OUTOFMEMORY;
      VariantClear(&value_);
      value_.vt = VT_BSTR;
      value_.bstrVal = cut;
      return S_OK;
    }
    VariantClear(&value_);
    value_ = std::move(converted);
    return S_OK;
  }
  HRESULT ShowProperties() override {
    if (control_ == nullptr) return ReportError(kClsidPDDataField, kErrLabelGone);
    platform::com::ComPtr<IDispatch> keep;
    control_->GetControlDispatch(keep.Put());
    return control_->ShowPropertyFrame(GetUnknown(), "Field");
  }

  HRESULT InterfaceSupportsErrorInfo(REFIID iid) override {
    return iid == IPDDataField::kIid ? S_OK : S_FALSE;
  }

  // IElementLink
  HRESULT Detach() override {
    control_ = nullptr;
    return S_OK;
  }
  HRESULT SetDefaults() override { return S_OK; }

  // IElementPersist
  HRESULT Save(IStream* stream) override {
    Variant args[6];
    if (!EscapedArg(name_, args[0]) || !EscapedArg(element_, args[4]) ||
        !EscapedArg(property_, args[5]))
      return E_OUTOFMEMORY;
    args[1] = Variant::I4(static_cast<LONG>(type_));
    args[2] = Variant::I4(size_);
    args[3] = Variant::I4(exclude_);
    Bstr line;
    if (VariantFormatter::Format(u"DATAFIELD:%s:%d,%d,%d,%s,%s", FormatLocale(true), args, 6,
                                 line.Put()) < 0)
      return E_OUTOFMEMORY;
    WriteLengthPrefixedString(line.Get(), stream);
    return S_OK;
  }
  HRESULT Load(BSTR line) override {
    if (line == nullptr) return E_FAIL;
    const OLECHAR* cursor = line;
    Bstr keyword;
    if (!NextToken(cursor, u':', keyword)) return E_FAIL;
    const std::string k = platform::com::Utf16ToUtf8(keyword.View());
    if (platform::text::CompareAnsi(k.c_str(), "DATAFIELD", false) != 0) return E_FAIL;
    Bstr text;
    if (NextToken(cursor, u':', text) && text.Get() != nullptr) {
      UnescapeField(text);
      name_ = std::move(text);
    }
    LONG number = 0;
    if (NextIntToken(cursor, u',', number)) type_ = static_cast<VARTYPE>(number);
    if (NextIntToken(cursor, u',', number)) size_ = number;
    SHORT flag = 0;
    if (NextShortToken(cursor, u',', flag)) exclude_ = flag;
    Bstr element;
    if (NextToken(cursor, u',', element)) {
      UnescapeField(element);
      element_ = std::move(element);
    }
    Bstr property;
    if (NextToken(cursor, u':', property)) {
      UnescapeField(property);
      property_ = std::move(property);
    }
    return S_OK;
  }

 private:
  std::string PropertyName() const {
    return platform::text::FromWide(property_.View(), platform::text::CP_ACP);
  }

  Variant value_;
  LONG size_ = 0;
  VARTYPE type_ = VT_EMPTY;
  VARIANT_BOOL exclude_ = 0;
  Pindrel* control_;
  Bstr name_;
  Bstr element_;
  Bstr property_;
};

}  // namespace

HRESULT CreateDataField(Pindrel* control, IDispatch** out) {
  if (out == nullptr) return E_POINTER;
  auto* created = new (std::nothrow) DataField(control);
  *out = created;
  return created == nullptr ? E_OUTOFMEMORY : S_OK;
}

}  // namespace label_control
