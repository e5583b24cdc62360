/*
 * Wraps raw automation calls so that tests can write arguments in parameter order and read results
 * as text. Calls by name first resolve the name to an id and then take the same path as calls by
 * id, which builds the DISPPARAMS. A separate guard object points the registry's environment
 * variable at a directory named after the running test and restores the old value when it goes out
 * of scope.
 */
#pragma once
// Calling IDispatch members by name in tests, and a registry directory per test.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <initializer_list>
#include <string>
#include <vector>

#include "platform/com/bstr.h"
#include "platform/com/dispatch.h"
#include "platform/com/variant.h"
#include "platform/registry/registry.h"

namespace dispatch_test {

using platform::com::Variant;

// Arguments in the order of the parameters; they are passed reversed, as automation does.
inline HRESULT Call(IDispatch* d, DISPID id, WORD flags, std::initializer_list<Variant> args,
                    VARIANT* result = nullptr, EXCEPINFO* excep = nullptr, UINT* argErr = nullptr) {
  // For parameters (7, -1) rgvarg[0] is -1 and rgvarg[1] is 7. The copy must live until Invoke
  // returns, because params points into it.
  std::vector<Variant> reversed(args.begin(), args.end());
  std::reverse(reversed.begin(), reversed.end());
  DISPID named = DISPID_PROPERTYPUT;
  // A put marks its value as the one named argument. After the reversal rgvarg[0] is the last of
  // args, so a put needs at least one argument.
  const bool put = (flags & (DISPATCH_PROPERTYPUT | DISPATCH_PROPERTYPUTREF)) != 0;
  DISPPARAMS params{reversed.empty() ? nullptr : static_cast<VARIANT*>(reversed.data()),
                    put ? &named : nullptr, static_cast<UINT>(reversed.size()), put ? 1u : 0u};
  return d->Invoke(id, IID_NULL, LOCALE_SYSTEM_DEFAULT, flags, &params, result, excep, argErr);
}

inline DISPID IdOf(IDispatch* d, const char16_t* name) {
  DISPID id = DISPID_UNKNOWN;
  LPOLESTR names[] = {const_cast<LPOLESTR>(name)};
  // The HRESULT is dropped; a caller sees a failed lookup only through the returned id.
  d->GetIDsOfNames(IID_NULL, names, 1, LOCALE_SYSTEM_DEFAULT, &id);
  return id;
}

inline HRESULT CallByName(IDispatch* d, const char16_t* name, WORD flags,
                          std::initializer_list<Variant> args, VARIANT* result = nullptr,
                          EXCEPINFO* excep = nullptr) {
  DISPID id = DISPID_UNKNOWN;
  LPOLESTR names[] = {const_cast<LPOLESTR>(name)};
  HRESULT hr = d->GetIDsOfNames(IID_NULL, names, 1, LOCALE_SYSTEM_DEFAULT, &id);
  if (FAILED(hr)) return hr;
  return Call(d, id, flags, args, result, excep);
}

inline std::u16string Text(const VARIANT& v) {
  if (v.vt != VT_BSTR) return u"<not a string>";
  // Taking the length from the BSTR keeps embedded nulls, and a null BSTR reads as empty text.
  return std::u16string(v.bstrVal ? v.bstrVal : u"", SysStringLen(v.bstrVal));
}

// Points the registry at a fresh directory for the test and removes it afterwards.
class RegistryDir {
 public:
  RegistryDir() {
    const char* base = std::getenv("TESSARY_REGISTRY_DIR");
    std::filesystem::path root = base ? base : std::filesystem::temp_directory_path();
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string name = info ? std::string(info->test_suite_name()) + "." + info->name() : "registry";
    // Parameterized tests have slashes in their names, which would otherwise create nested
    // directories.
    for (char& c : name)
      if (c == '/') c = '_';
    dir_ = root / ("dispatch-" + name);
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_);
    // Copied before setenv, which may invalidate the pointer from getenv. The flag tells an unset
    // variable from an empty one.
    previous_ = base ? base : "";
    hadPrevious_ = base != nullptr;
    ::setenv("TESSARY_REGISTRY_DIR", dir_.c_str(), 1);
    RegistryResetForTesting();
  }
  // A copy would restore the variable and delete the directory twice.
  RegistryDir(const RegistryDir&) = delete;
  RegistryDir& operator=(const RegistryDir&) = delete;
  ~RegistryDir() {
    RegistryResetForTesting();
    if (hadPrevious_)
      ::setenv("TESSARY_REGISTRY_DIR", previous_.c_str(), 1);
    else
      ::unsetenv("TESSARY_REGISTRY_DIR");
    std::error_code ec;
    // The error_code overload does not throw on filesystem errors, which would end the process in
    // a destructor.
    std::filesystem::remove_all(dir_, ec);
  }
  const std::filesystem::path& Path() const { return dir_; }

 private:
  std::filesystem::path dir_;
  std::string previous_;
  bool hadPrevious_ = false;
};

}  // namespace dispatch_test
