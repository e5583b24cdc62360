/*
 * Turns an error text id or a composed description into the thread's COM error information and an
 * HRESULT for the caller to return. Both ReportError overloads choose a description, pass it to
 * SetThreadError and then choose the code, so the code they return does not depend on whether the
 * error information could be set. The texts sit in one constant table sorted by id, which
 * FindErrorText searches by bisection and AddErrorTexts copies into a string table.
 */
#include "label_document/error_report.h"

#include <algorithm>
#include <string_view>

#include "platform/com/bstr.h"
#include "platform/dispatch/class_creation.h"
#include "platform/com/error_info.h"
#include "platform/com/stream.h"
#include "platform/text/code_page.h"

namespace label_document {

namespace {

using platform::com::ComPtr;

// The ids have gaps (10026 to 10028 and 10033 have no entry), so an id cannot be turned into an
// index by subtraction. A new text has to go in at the place its id gives it.
constexpr ErrorText kErrorTexts[] = {
    {10001, u"The label does not exist any more."},
    {10002, u"Failed to add the new element."},
    {10003, u"Invalid element."},
    {10004, u"Allowed in cache mode only"},
    {10005, u"No data source"},
    {10006, u"Failed to reset the data source."},
    {10007, u"Invalid format specified."},
    {10008, u"The element is locked - see Pindrel.Edit.ProtectLockedElements"},
    {10009, u"The creation of new elements is forbidden - see Pindrel.Edit.AddElementsForbidden"},
    {10010, u"Element name not set. Field#"},
    {10011, u"Element specified not found. Field#"},
    {10012, u"Cannot update the element specified. Check the property name and its type. Field#"},
    {10013,
     u"Cannot read the property of the spcified element. Check if the property exists and if its "
     u"type matches the field type. Field#"},
    {10014, u"Invalid database type. This version supports ADO (0) and Nimbrel (1)."},
    {10015, u"Not connected to the database."},
    {10016, u"Cannot access the recordset fields."},
    {10017, u"Transfer from the external recordset failed."},
    {10018, u"Not applicable for cache mode."},
    {10019, u"Unsupported field type."},
    {10020, u"(not connected)"},
    {10021, u"Error occured.Cannot connect the field to this property."},
    {10022, u"Not in interactive edit mode."},
    {10023, u"Invalid element type."},
    {10024, u"(none)"},
    {10025,
     u"Print timeout. One or more elements failed to load their data within the allowed time "
     u"period."},
    {10029, u"Cannot access the system registry."},
    {10030, u"This protocol does not use network."},
    {10031,
     u"Cannot query the protocol handler. Perhaps this asynchronous pluggable protocol is not "
     u"installed."},
    {10032, u"This entry already exists."},
    {10034, u"The operation has been cancelled by the user."},
    {10035,
     u"The current security settings do not permit this operation. See General properties, "
     u"Security tab for more details."},
    {10036,
     u"The specified transformations have been applied to the image permanently. You can "
     u"upload/save the modified image if desired."},
    {10037,
     u"There are not enough fields configured in the data source - cannot transfer from ADO "
     u"recordset to the internal data source. Use Fetch fields to auto-configure."},
};

// Compares each entry with the one before it. Equal ids fail as well, so no id can have two texts.
constexpr bool IdsAscending() {
  for (std::size_t i = 1; i < std::size(kErrorTexts); ++i)
    if (kErrorTexts[i - 1].id >= kErrorTexts[i].id) return false;
  return true;
}
static_assert(IdsAscending(), "error texts are kept in ascending id order");

// Longest description taken from the table, as a string resource load gives it.
constexpr std::size_t kMaxDescriptionChars = 1023;

// Sets the thread's error information; failures are ignored (the code is still returned).
void SetThreadError(REFCLSID clsid, std::u16string_view description) {
  ComPtr<ICreateErrorInfo> create;
  if (FAILED(CreateErrorInfo(create.Put())) || !create) return;
  create->SetGUID(GUID_NULL);
  LPOLESTR progId = nullptr;
  if (SUCCEEDED(ProgIDFromCLSID(clsid, &progId)) && progId != nullptr) {
    create->SetSource(progId);
  }
  // ProgIDFromCLSID allocates the string with the COM task allocator. CoTaskMemFree accepts null,
  // so a class without a ProgID needs no branch of its own.
  CoTaskMemFree(progId);
  platform::com::Bstr text(description);
  create->SetDescription(text.Get() ? text.Get() : const_cast<LPOLESTR>(u""));
  // SetErrorInfo takes its own reference, so the local pointers may release theirs on return.
  if (auto info = create.As<IErrorInfo>()) SetErrorInfo(0, info.Get());
}

}  // namespace

std::span<const ErrorText> ErrorTexts() { return kErrorTexts; }

const char16_t* FindErrorText(unsigned id) {
  // The search stops at the first id not below the wanted one: 10026 lands on the entry 10029,
  // which the id comparison rejects. 10038 lands at the end, which must be tested first because it
  // cannot be dereferenced.
  auto it = std::lower_bound(std::begin(kErrorTexts), std::end(kErrorTexts), id,
                             [](const ErrorText& e, unsigned v) { return e.id < v; });
  if (it == std::end(kErrorTexts) || it->id != id) return nullptr;
  return it->text;
}

void AddErrorTexts(std::map<unsigned, std::u16string>& table) {
  for (const ErrorText& e : kErrorTexts) table[e.id] = e.text;
}

HRESULT ReportError(REFCLSID clsid, unsigned textId, HRESULT code) {
  std::u16string_view text = kUnknownErrorText;
  if (const char16_t* found = FindErrorText(textId)) text = found;
  SetThreadError(clsid, text.substr(0, kMaxDescriptionChars));
  // A success code, S_FALSE included, counts as no code given. Text 10008 (0x2718) then returns
  // 0x80042718.
  return FAILED(code) ? code : HResultFromErrorId(textId);
}

HRESULT ReportError(REFCLSID clsid, const char* description, HRESULT code) {
  std::u16string text =
      description ? platform::text::ToWide(description, platform::text::CP_ACP) : std::u16string();
  // The composed description goes in at full length; the cut to kMaxDescriptionChars applies to
  // the overload that takes an id.
  SetThreadError(clsid, text);
  return FAILED(code) ? code : DISP_E_EXCEPTION;
}

}  // namespace label_document
