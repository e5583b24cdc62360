// ReportError and the error text table.
#include "label_document/error_report.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "platform/com/bstr.h"
#include "platform/com/error_info.h"
#include "platform/com/guid.h"
#include "platform/registry/registry.h"
#include "platform/resource/string_table.h"

using namespace label_document;

namespace {

using platform::com::Bstr;
using platform::com::ComPtr;

// A class whose CLSID key names a ProgID, as a registered control's does.
constexpr CLSID kClassId{0x5D3A7E11, 0x42B1, 0x4C77, {0x9E, 0x21, 0x6A, 0x0B, 0x3C, 0x4D, 0x5E, 0x6F}};
// ReportError is expected to find this text through the class id and put it in the source of the
// error object.
constexpr const char* kProgId = "Tessary.ErrorReportTest.1";

// Writes the ProgID as the default value of the class's ProgID key. RegCreateKeyExA opens the key
// if it is already there, so running this before every fixture test is harmless.
bool RegisterProgId() {
  const std::string path = "CLSID\\" + platform::com::FormatGuidA(kClassId) + "\\ProgID";
  HKEY key = nullptr;
  if (RegCreateKeyExA(HKEY_CLASSES_ROOT, path.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE,
                      KEY_WRITE, nullptr, &key, nullptr) != ERROR_SUCCESS)
    return false;
  // The length counts the terminating zero, which REG_SZ data has to include.
  const LONG err = RegSetValueExA(key, nullptr, 0, REG_SZ, reinterpret_cast<const BYTE*>(kProgId),
                                  static_cast<DWORD>(std::strlen(kProgId) + 1));
  // Closed before the result is looked at, so a failed write does not leave the handle open.
  RegCloseKey(key);
  return err == ERROR_SUCCESS;
}

// Plain copy of the thread's error object that can be compared after the interface is released.
// The default values stand for "no error set".
struct ThreadError {
  bool present = false;
  GUID guid{};
  std::u16string source, description, helpFile;
  DWORD context = 0;
};

// Reading takes the error away: GetErrorInfo hands over the object and clears the thread's slot. A
// test that checks several fields must therefore call this once and keep the result.
ThreadError TakeThreadError() {
  ThreadError e;
  ComPtr<IErrorInfo> info;
  // An empty slot gives S_FALSE, which is a success code, so the test is against S_OK and not
  // SUCCEEDED.
  if (GetErrorInfo(0, info.Put()) != S_OK || !info) return e;
  e.present = true;
  Bstr source, description, helpFile;
  info->GetGUID(&e.guid);
  info->GetSource(source.Put());
  info->GetDescription(description.Put());
  info->GetHelpFile(helpFile.Put());
  info->GetHelpContext(&e.context);
  e.source = source.View();
  e.description = description.View();
  e.helpFile = helpFile.View();
  return e;
}

// {5D3A7E12-42B1-4C77-9E21-6A0B3C4D5E6F}: never registered.
constexpr CLSID kUnregistered{0x5D3A7E12, 0x42B1, 0x4C77, {0x9E, 0x21, 0x6A, 0x0B, 0x3C, 0x4D, 0x5E, 0x6F}};

// The comparison is character for character, spelling and spacing included, so a change to one of
// these table texts has to be made here too.
TEST(ErrorTexts, AreExactlyTheModuleTexts) {
  struct Case {
    unsigned id;
    const char16_t* text;
  } cases[] = {
      {10001, u"The label does not exist any more."},
      {10004, u"Allowed in cache mode only"},
      {10008, u"The element is locked - see Pindrel.Edit.ProtectLockedElements"},
      {10011, u"Element specified not found. Field#"},
      {10013,
       u"Cannot read the property of the spcified element. Check if the property exists and if "
       u"its type matches the field type. Field#"},
      {10014, u"Invalid database type. This version supports ADO (0) and Nimbrel (1)."},
      {10020, u"(not connected)"},
      {10021, u"Error occured.Cannot connect the field to this property."},
      {10024, u"(none)"},
      {10035,
       u"The current security settings do not permit this operation. See General properties, "
       u"Security tab for more details."},
      {10037,
       u"There are not enough fields configured in the data source - cannot transfer from ADO "
       u"recordset to the internal data source. Use Fetch fields to auto-configure."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    // Stops the test on null, because the next line builds a string from the pointer.
    ASSERT_NE(FindErrorText(c.id), nullptr);
    EXPECT_EQ(std::u16string(FindErrorText(c.id)), c.text);
  }
}

// Ids run from 10001 to 10037 with gaps at 10026 to 10028 and at 10033. 10000 and 10038 check both
// outer edges.
TEST(ErrorTexts, CoverTheIdsAndNothingElse) {
  const unsigned missing[] = {10000, 10026, 10027, 10028, 10033, 10038};
  for (unsigned id : missing) EXPECT_EQ(FindErrorText(id), nullptr) << id;
  unsigned count = 0;
  for (unsigned id = 10001; id <= 10037; ++id) {
    bool gap = id >= 10026 && id <= 10028;
    gap = gap || id == 10033;
    EXPECT_EQ(FindErrorText(id) != nullptr, !gap) << id;
    if (!gap) ++count;
  }
  // 37 ids less 4 gaps make 33. Comparing the size as well catches a duplicate entry or one
  // outside the range, which lookups by id would not show.
  EXPECT_EQ(ErrorTexts().size(), count);
  for (const ErrorText& e : ErrorTexts()) {
    for (const char16_t* p = e.text; *p; ++p) EXPECT_LT(*p, 0x80) << e.id;  // same in every page
  }
}

// Merging keeps foreign ids and overwrites equal ones: 100 stays "own", while 10001 is replaced
// and so adds nothing to the size.
TEST(ErrorTexts, FillAModuleStringTable) {
  std::map<unsigned, std::u16string> table{{100, u"own"}, {10001, u"old"}};
  AddErrorTexts(table);
  EXPECT_EQ(table.size(), ErrorTexts().size() + 1);
  EXPECT_EQ(table[100], u"own");
  EXPECT_EQ(table[10001], u"The label does not exist any more.");

  // No real module is needed. The address of the local map serves as a handle value, and it is
  // unregistered at the end so that it does not outlive the map.
  auto* module = reinterpret_cast<HMODULE>(&table);
  platform::resource::RegisterStringTable(module, table);
  char buffer[1024];
  ASSERT_TRUE(platform::resource::LoadStringA(module, 10007, buffer, sizeof buffer));
  EXPECT_STREQ(buffer, "Invalid format specified.");
  platform::resource::UnregisterStringTable(module);
}

class ReportErrorTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(RegisterProgId());
    // Drops an error left on this thread by earlier code, so that what a test reads was set by its
    // own call.
    SetErrorInfo(0, nullptr);
  }
};

// The code is MAKE_HRESULT(1, 4, id): 10001 is 0x2711, giving 0x80042711. An id in a gap, such as
// 10026, still gets its own code, but the text falls back to "Unknown Error".
TEST_F(ReportErrorTest, IdGivesItsCodeTextAndTheClassProgId) {
  struct Case {
    unsigned id;
    HRESULT code;
    const char16_t* text;
  } cases[] = {
      {10001, static_cast<HRESULT>(0x80042711), u"The label does not exist any more."},
      {10007, static_cast<HRESULT>(0x80042717), u"Invalid format specified."},
      {10037, static_cast<HRESULT>(0x80042735), FindErrorText(10037)},
      {10026, static_cast<HRESULT>(0x8004272A), u"Unknown Error"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    EXPECT_EQ(ReportError(kClassId, c.id), c.code);
    ThreadError e = TakeThreadError();
    ASSERT_TRUE(e.present);
    EXPECT_EQ(e.source, u"Tessary.ErrorReportTest.1");
    EXPECT_EQ(e.description, c.text);
    EXPECT_EQ(e.guid, GUID_NULL);
    EXPECT_EQ(e.helpFile, u"");
    EXPECT_EQ(e.context, 0u);
  }
}

// The text overload has no id to build a code from, so it returns DISP_E_EXCEPTION. A null text
// gives the same code and an empty description.
TEST_F(ReportErrorTest, ComposedTextGivesDispException) {
  std::string text = "Element specified not found. Field#";
  text += "3";
  EXPECT_EQ(ReportError(kClassId, text.c_str()), DISP_E_EXCEPTION);
  ThreadError e = TakeThreadError();
  EXPECT_EQ(e.description, u"Element specified not found. Field#3");
  EXPECT_EQ(e.source, u"Tessary.ErrorReportTest.1");

  EXPECT_EQ(ReportError(kClassId, static_cast<const char*>(nullptr)),
            DISP_E_EXCEPTION);
  EXPECT_EQ(TakeThreadError().description, u"");
}

// A failure code passed as the third argument replaces the returned value but not the description,
// which still comes from the id or the text.
TEST_F(ReportErrorTest, OwnCodeIsReturnedInstead) {
  EXPECT_EQ(ReportError(kClassId, 10003, E_INVALIDARG), E_INVALIDARG);
  EXPECT_EQ(TakeThreadError().description, u"Invalid element.");
  EXPECT_EQ(ReportError(kClassId, "composed", E_ACCESSDENIED), E_ACCESSDENIED);
  // A success code is no error code: the usual one is returned.
  EXPECT_EQ(ReportError(kClassId, 10003, S_FALSE),
            static_cast<HRESULT>(0x80042713));
}

// A class without a ProgID key does not stop the report: code and description are set as usual and
// the source stays empty.
TEST_F(ReportErrorTest, UnregisteredClassHasNoSource) {
  EXPECT_EQ(ReportError(kUnregistered, 10005), static_cast<HRESULT>(0x80042715));
  ThreadError e = TakeThreadError();
  ASSERT_TRUE(e.present);
  EXPECT_EQ(e.source, u"");
  EXPECT_EQ(e.description, u"No data source");
}

}  // namespace
