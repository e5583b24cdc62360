// The message table: one code of each family the platform returns, and codes it does not know.
#include "platform/com/hresult_text.h"

#include <gtest/gtest.h>

#include "platform/com/hresult.h"

namespace {

TEST(HResultText, EachFamilyHasItsSystemText) {
  struct Case {
    HRESULT code;
    const char* described;
  } cases[] = {
      {E_NOINTERFACE, "0x80004002: No such interface supported."},
      {DISP_E_BADPARAMCOUNT, "0x8002000E: Invalid number of parameters."},
      {DISP_E_BADINDEX, "0x8002000B: Invalid index."},
      {STG_E_FILENOTFOUND, "0x80030002: The file could not be found."},
      {REGDB_E_CLASSNOTREG, "0x80040154: Class not registered."},
      {static_cast<HRESULT>(0x800C0006u), "0x800C0006: The requested object was not found."},
      {HRESULT_FROM_WIN32(5), "0x80070005: Access is denied."},
      // Unknown codes keep their number alone.
      {static_cast<HRESULT>(0x80042711u), "0x80042711"},
      {static_cast<HRESULT>(0x12345678), "0x12345678"},
  };
  for (const Case& c : cases) EXPECT_EQ(platform::com::DescribeHResult(c.code), c.described);
  EXPECT_EQ(platform::com::HResultMessage(static_cast<HRESULT>(0x80042711u)), nullptr);
}

}  // namespace
