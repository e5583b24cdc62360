#pragma once
// DispatchDriver: a late-bound automation client. It holds one IDispatch and the arguments of
// the next call, and reads, writes and calls members of the object by name. Beside it, the
// conversion and error-information helpers its users combine with it.
//
// Pending arguments are handed to IDispatch::Invoke in the order they were added, so the first
// argument added is the LAST parameter: add the last parameter first. Every call consumes the
// pending arguments, successful or not; every attach drops them, and every typed put drops
// leftovers before adding its own value.
//
// Names are ANSI text (CP_ACP); every GetIDsOfNames and Invoke uses LOCALE_SYSTEM_DEFAULT and
// IID_NULL. Strings and objects handed out become the caller's: BSTRs are freed with
// SysFreeString, interface references released, ANSI texts freed with std::free.
//
// Result VARIANTs passed in must be initialised (they are cleared before they are written).
#include "platform/com/dispatch.h"
#include "platform/dispatch/class_factory.h"
#include "platform/com/safearray.h"

namespace platform::com {

class DispatchDriver {
 public:
  DispatchDriver() = default;
  DispatchDriver(const DispatchDriver&) = delete;
  DispatchDriver& operator=(const DispatchDriver&) = delete;
  ~DispatchDriver() { Release(); }

  // Object handling.

  // The class is named by a CLSID in braces or a ProgID. Null text: E_INVALIDARG; text that is
  // neither: the code of CLSIDFromProgID, with the held object left as it was.
  HRESULT CreateObject(const char* classText, DWORD context = CLSCTX_ALL);
  // Releases the held object, then creates the class's object for IDispatch (the object is
  // null when that fails). Pending arguments stay.
  HRESULT CreateObjectByClsid(REFCLSID clsid, DWORD context = CLSCTX_ALL);
  // Holds the object with a reference of its own (null allowed) and drops pending arguments.
  DispatchDriver& Attach(IDispatch* object);
  // As Attach, taking over the caller's reference.
  DispatchDriver& AttachNoAddRef(IDispatch* object);
  // As Attach, holding the object's IDispatch; null or an object without it leaves the driver
  // empty.
  DispatchDriver& AttachUnknown(IUnknown* object);
  // Releases the object and drops pending arguments.
  void Release();
  // The held object (no reference added); null when none.
  IDispatch* Object() const { return object_; }

  // QueryInterface on the held object; E_POINTER when none is held (out is left untouched).
  HRESULT QueryInterface(REFIID iid, void** out) const;

  // Arguments. The Add members append one argument and give false when the argument array
  // cannot be created, grown or written (the array is then as before).

  // Creates the empty argument array when none exists; true when one exists afterwards.
  bool CreateArgs();
  // Destroys the argument array and its values.
  void ClearArgs();
  bool AddArg(const VARIANT& value);
  bool AddBoolArg(VARIANT_BOOL value);
  bool AddLongArg(LONG value);
  // A copy of the text (the caller keeps its own); a null BSTR adds VT_EMPTY.
  bool AddStringArg(BSTR text);
  // VT_ERROR carrying the code.
  static VARIANT MakeErrorVariant(HRESULT code);

  // Calls. result may be null; on failure it holds VT_ERROR with the failing code.

  // Invokes the member with the pending arguments (DISPID_PROPERTYPUT named for a put or
  // putref). No object: E_NOINTERFACE; a pending array without elements: E_FAIL.
  HRESULT InvokeById(DISPID dispid, VARIANT* result, EXCEPINFO* excep, WORD flags);
  // Looks the name up, then InvokeById. A failed look-up returns its code, drops the arguments
  // and leaves result untouched; a null name gives E_INVALIDARG the same way.
  HRESULT InvokeByName(const char* name, VARIANT* result, EXCEPINFO* excep = nullptr,
                       WORD flags = DISPATCH_METHOD);
  platform::com::Variant InvokeByNameV(const char* name, EXCEPINFO* excep = nullptr,
                                       WORD flags = DISPATCH_METHOD);
  platform::com::Variant InvokeByIdV(DISPID dispid, EXCEPINFO* excep = nullptr,
                                     WORD flags = DISPATCH_METHOD);
  platform::com::Variant GetProperty(const char* name, EXCEPINFO* excep = nullptr);
  // A property put by name with the pending argument(s).
  platform::com::Variant PutProperty(const char* name, EXCEPINFO* excep = nullptr);
  // DISPID_VALUE (0) reads the default value.
  platform::com::Variant GetPropertyById(DISPID dispid, EXCEPINFO* excep = nullptr);

  // Typed property access. hr (may be null) receives the get's code, or the conversion's when
  // the get succeeded and the conversion failed.

  // 0 on failure.
  LONG GetLong(const char* name, HRESULT* hr = nullptr, EXCEPINFO* excep = nullptr);
  // VARIANT_TRUE or VARIANT_FALSE; VARIANT_FALSE on failure.
  VARIANT_BOOL GetBool(const char* name, HRESULT* hr = nullptr, EXCEPINFO* excep = nullptr);
  // A new BSTR (may be null for an empty value); null on failure.
  BSTR GetString(const char* name, HRESULT* hr = nullptr, EXCEPINFO* excep = nullptr);
  // One reference for the caller; null on failure or for a null object.
  IDispatch* GetObject(const char* name, HRESULT* hr = nullptr, EXCEPINFO* excep = nullptr);
  // A new ANSI text in the code page (free it with std::free); null when the get or the
  // conversion fails or the value is a null string.
  char* GetAnsiString(const char* name, unsigned codePage, HRESULT* hr = nullptr,
                      EXCEPINFO* excep = nullptr);
  // As GetAnsiString into the caller's buffer: at most size - 1 bytes, always terminated.
  // Returns the buffer, or null with the buffer emptied when nothing could be read (null
  // buffer or size < 1: null and nothing written).
  char* GetAnsiStringTo(const char* name, char* buffer, int size, unsigned codePage,
                        HRESULT* hr = nullptr, EXCEPINFO* excep = nullptr);

  // Property puts of one value; they drop leftover pending arguments first.

  // The text converted with the code page; a null text puts VT_EMPTY. A text that cannot be
  // converted (unknown code page) gives E_INVALIDARG without a call.
  HRESULT PutString(const char* name, const char* text, unsigned codePage,
                    EXCEPINFO* excep = nullptr);
  // A copy of the BSTR (the caller keeps its own); a null BSTR puts VT_EMPTY.
  HRESULT PutBstr(const char* name, BSTR text, EXCEPINFO* excep = nullptr);
  HRESULT PutBool(const char* name, VARIANT_BOOL value, EXCEPINFO* excep = nullptr);
  HRESULT PutLong(const char* name, LONG value, EXCEPINFO* excep = nullptr);

 private:
  // Runs one put with the pending argument list reset to value.
  HRESULT PutValue(const char* name, const VARIANT& value, EXCEPINFO* excep);
  // Gets the property and converts it in place; hr as the typed getters describe.
  HRESULT GetConverted(const char* name, VARTYPE vt, VARIANT* value, EXCEPINFO* excep);

  IDispatch* object_ = nullptr;
  SAFEARRAY* args_ = nullptr;
};

// Code-page conversions. Texts are NUL-terminated.

// A new BSTR of the text decoded with the code page; null when nothing converts (null text,
// unknown code page).
BSTR MultiByteToBstr(const char* text, unsigned codePage);
// Null for null text, else MultiByteToBstr.
BSTR AnsiToBstrCp(const char* text, unsigned codePage);
// A new byte text encoded with the code page (free it with std::free); null for null text or
// when the conversion fails.
char* WideToMultiByte(const OLECHAR* text, unsigned codePage);
// WideToMultiByte of a BSTR; null for a null BSTR.
char* BstrToAnsiCp(BSTR text, unsigned codePage);

// Depth of nested default values ResolveVariantValue follows.
inline constexpr int kMaxResolveDepth = 16;

// Resolves src to a plain value in dest: by-reference values are dereferenced, and an object
// (VT_DISPATCH or VT_UNKNOWN) is replaced by its default value (DISPID_VALUE, property get),
// repeatedly. Null pointers: E_POINTER; an object without IDispatch (or a null object): E_FAIL;
// more than kMaxResolveDepth nested objects: E_FAIL; a failing get: its code. dest is written
// only on success (dest may equal src).
HRESULT ResolveVariantValue(VARIANT* dest, const VARIANT* src);

// Clears dest and moves src into it; src is left VT_EMPTY.
void AttachVariant(VARIANT& dest, VARIANT& src);

// Error information helpers. ClearExcepInfo (free the three strings and zero the record) is
// platform/com/dispatch.h's.

// Clears the record (it must be zeroed or filled), sets wCode 1 and scode = code and the texts
// given (each may be null) converted with the code page. Returns code, E_OUTOFMEMORY when a
// text cannot be converted, E_POINTER for a null record.
HRESULT FillExcepInfo(EXCEPINFO* info, const char* source, const char* description,
                      const char* helpFile, HRESULT code, unsigned codePage);
// Writes "source description" into the buffer (either part may be missing; a source that
// does not fit is left out), cut to the buffer and terminated. Null record: an empty text.
// Null buffer or size 0: E_POINTER.
HRESULT FormatExcepInfo(const EXCEPINFO* info, char* buffer, int size, unsigned codePage);
// Makes the record the thread's error information (interface id, description, source and help
// file when present; not the help context). Returns the first failing code, else S_OK; null
// record: E_POINTER.
HRESULT RaiseExcepInfo(const EXCEPINFO* info, REFIID iid);

}  // namespace platform::com
