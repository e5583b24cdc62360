#include "label_control/pindrel_variables.h"

#include <new>

#include "label_control/control_module.h"
#include "label_control/pindrel.h"
#include "label_document/error_report.h"

using namespace label_document;

namespace label_control {
namespace {

class PindrelVariables final
    : public platform::com::ComObject<
          platform::com::DispatchImpl<IPindrelVariables, kPindrelVariablesTable>,
          ISupportErrorInfo, ISubObjectLink, IElementPersist> {
 public:
  explicit PindrelVariables(Pindrel* control) : control_(control) {}

  HRESULT UpdateLabel(VARIANT_BOOL) override {
    return control_ == nullptr
               ? label_document::ReportError(kClsidPindrelVariables, kErrInvalidElement)
               : S_OK;
  }
  // Cache mode without records: no record to move to (IgnoreErrors softens it to S_FALSE).
  HRESULT MoveNext(VARIANT_BOOL* result) override {
    if (result != nullptr) *result = 0;
    return S_FALSE;
  }
  HRESULT get_EOF(VARIANT_BOOL* out) override {
    if (out == nullptr) return E_POINTER;
    *out = 1;
    return S_OK;
  }
  HRESULT Reset() override { return S_FALSE; }
  HRESULT get_SaveCache(VARIANT_BOOL* out) override {
    if (out == nullptr) return E_POINTER;
    if (control_ == nullptr) return Gone();
    *out = control_->MutableSettings().data.saveCache;
    return S_OK;
  }
  HRESULT put_SaveCache(VARIANT_BOOL value) override {
    if (control_ == nullptr) return Gone();
    control_->MutableSettings().data.saveCache = value;
    control_->FireViewChange();
    return S_OK;
  }
  HRESULT get_UseDataSource(VARIANT_BOOL* out) override {
    if (out == nullptr) return E_POINTER;
    if (control_ == nullptr) return Gone();
    *out = control_->MutableSettings().data.useDataSource;
    return S_OK;
  }
  HRESULT put_UseDataSource(VARIANT_BOOL value) override {
    if (control_ == nullptr) return Gone();
    control_->MutableSettings().data.useDataSource = value;
    control_->FireViewChange();
    return S_OK;
  }
  HRESULT get_ObjectState(LONG* out) override {
    if (out == nullptr) return E_POINTER;
    *out = 4;
    return S_OK;
  }
  HRESULT get_Pindrel(IDispatch** out) override {
    if (out == nullptr) return E_POINTER;
    *out = nullptr;
    if (control_ == nullptr) return Gone();
    return control_->GetControlDispatch(out);
  }

  HRESULT InterfaceSupportsErrorInfo(REFIID iid) override {
    return iid == IPindrelVariables::kIid ? S_OK : S_FALSE;
  }
  HRESULT Detach() override {
    control_ = nullptr;
    return S_OK;
  }
  HRESULT Save(IStream* stream) override { return stream == nullptr ? E_POINTER : S_OK; }
  HRESULT Load(BSTR) override { return control_ == nullptr ? E_POINTER : E_NOTIMPL; }

 private:
  HRESULT Gone() const {
    return label_document::ReportError(kClsidPindrelVariables, kErrLabelGone);
  }

  Pindrel* control_;
};

}  // namespace

HRESULT CreatePindrelVariables(Pindrel* control, IDispatch** out) {
  if (out == nullptr) return E_POINTER;
  auto* created = new (std::nothrow) PindrelVariables(control);
  if (created == nullptr) {
    *out = nullptr;
    return E_OUTOFMEMORY;
  }
  *out = created;  // the creator's reference
  return S_OK;
}

}  // namespace label_control
