#pragma once
// The interfaces and ids of the test component, shared by the component library and the tests.
#include "platform/com/dispatch.h"

// {6E1D2C40-9A51-4F0B-B7C3-2D4E5F607182}
inline constexpr CLSID kTestObjectClsid{0x6E1D2C40, 0x9A51, 0x4F0B, {0xB7, 0xC3, 0x2D, 0x4E, 0x5F, 0x60, 0x71, 0x82}};
// Registered but served without a class factory.
// {6E1D2C41-9A51-4F0B-B7C3-2D4E5F607182}
inline constexpr CLSID kHiddenObjectClsid{0x6E1D2C41, 0x9A51, 0x4F0B, {0xB7, 0xC3, 0x2D, 0x4E, 0x5F, 0x60, 0x71, 0x82}};

inline constexpr const char16_t* kTestObjectProgId = u"Tessary.TestObject.1";
inline constexpr const char16_t* kTestObjectIndependentProgId = u"Tessary.TestObject";
inline constexpr const char16_t* kHiddenObjectProgId = u"Tessary.HiddenObject.1";

// Error texts of the component, by id (reported as 0x80040000 + id).
inline constexpr unsigned kErrorGone = 10001;
inline constexpr const char16_t* kErrorGoneText = u"The label does not exist any more.";

struct ITestObject : IDispatch {
  static constexpr IID kIid{0x6E1D2C50, 0x9A51, 0x4F0B, {0xB7, 0xC3, 0x2D, 0x4E, 0x5F, 0x60, 0x71, 0x82}};
  using Base = IDispatch;
  virtual HRESULT get_Name(BSTR* out) = 0;                  // [1]
  virtual HRESULT put_Name(BSTR value) = 0;                 // [1]
  virtual HRESULT get_Value(LONG* out) = 0;                 // [0], default member
  virtual HRESULT put_Value(LONG value) = 0;                // [0]
  virtual HRESULT Add(LONG a, VARIANT b, LONG* out) = 0;    // [2] b optional, 100 when missing
  virtual HRESULT Describe(VARIANT a, VARIANT b, BSTR* out) = 0;  // [3] both optional
  virtual HRESULT Find(BSTR text, LONG* index) = 0;         // [4] S_FALSE and -1 when not found
  virtual HRESULT Fail(LONG id) = 0;                        // [5] reports error id
  virtual HRESULT FailPlain() = 0;                          // [6] E_INVALIDARG, no error info
  virtual HRESULT get_Item(LONG index, VARIANT* out) = 0;   // [7] DISP_E_BADINDEX outside 1..3
  virtual HRESULT get__NewEnum(IUnknown** out) = 0;         // [-4] the three items
  virtual HRESULT FireEvents(LONG count) = 0;               // [8] OnPing(1..count), OnText("done")
  virtual HRESULT get_Scale(DOUBLE* out) = 0;               // [9]
  virtual HRESULT put_Scale(DOUBLE value) = 0;              // [9]
  virtual HRESULT get_Flag(VARIANT_BOOL* out) = 0;          // [10]
  virtual HRESULT put_Flag(VARIANT_BOOL value) = 0;         // [10]
  virtual HRESULT put_Target(IDispatch* value) = 0;         // [11] putref only
  virtual HRESULT get_Target(IDispatch** out) = 0;          // [11]
  virtual HRESULT Mix(SHORT a, BSTR b, DATE c, BSTR* out) = 0;  // [12] "a|b|c"

 protected:
  ~ITestObject() = default;
};

struct DTestObjectEvents : IDispatch {
  static constexpr IID kIid{0x6E1D2C51, 0x9A51, 0x4F0B, {0xB7, 0xC3, 0x2D, 0x4E, 0x5F, 0x60, 0x71, 0x82}};
  using Base = IDispatch;

 protected:
  ~DTestObjectEvents() = default;
};
inline constexpr DISPID kOnPing = 1;  // lValue: VT_I4
inline constexpr DISPID kOnText = 2;  // bstrText: VT_BSTR
