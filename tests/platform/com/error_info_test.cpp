#include <gtest/gtest.h>

#include <thread>

#include "platform/com/bstr.h"
#include "platform/com/dispatch.h"
#include "platform/com/error_info.h"

namespace {

using platform::com::Bstr;
using platform::com::ComPtr;

constexpr GUID kIid{0x6EE33194, 0x5B9F, 0x45AB, {0xAE, 0xC3, 0xE3, 0xFD, 0x1B, 0x66, 0xEE, 0xA2}};

std::u16string Description(IErrorInfo* info) {
  Bstr text;
  info->GetDescription(text.Put());
  return std::u16string(text.View());
}

TEST(ErrorInfo, CreateSetAndGetHandsOver) {
  ComPtr<ICreateErrorInfo> create;
  ASSERT_EQ(CreateErrorInfo(create.Put()), S_OK);
  Bstr source(u"Source"), description(u"It failed"), help(u"help.chm");
  create->SetGUID(kIid);
  create->SetSource(source.Get());
  create->SetDescription(description.Get());
  create->SetHelpFile(help.Get());
  create->SetHelpContext(42);
  ComPtr<IErrorInfo> info = create.As<IErrorInfo>();
  ASSERT_TRUE(info);
  ASSERT_EQ(SetErrorInfo(0, info.Get()), S_OK);

  ComPtr<IErrorInfo> got;
  ASSERT_EQ(GetErrorInfo(0, got.Put()), S_OK);
  ASSERT_EQ(got.Get(), info.Get());
  GUID guid{};
  got->GetGUID(&guid);
  EXPECT_EQ(guid, kIid);
  Bstr text;
  got->GetSource(text.Put());
  EXPECT_EQ(text.View(), u"Source");
  EXPECT_EQ(Description(got.Get()), u"It failed");
  got->GetHelpFile(text.Put());
  EXPECT_EQ(text.View(), u"help.chm");
  DWORD context = 0;
  got->GetHelpContext(&context);
  EXPECT_EQ(context, 42u);

  // Handed over: the thread has none left.
  IErrorInfo* again = reinterpret_cast<IErrorInfo*>(1);
  EXPECT_EQ(GetErrorInfo(0, &again), S_FALSE);
  EXPECT_EQ(again, nullptr);
}

TEST(ErrorInfo, ArgumentsAndClearing) {
  EXPECT_EQ(CreateErrorInfo(nullptr), E_INVALIDARG);
  EXPECT_EQ(GetErrorInfo(0, nullptr), E_INVALIDARG);
  platform::com::SetErrorInfoText(kIid, u"S", u"D");
  EXPECT_EQ(SetErrorInfo(1, nullptr), E_INVALIDARG);
  ASSERT_EQ(SetErrorInfo(0, nullptr), S_OK) << "clears";
  ComPtr<IErrorInfo> none;
  EXPECT_EQ(GetErrorInfo(0, none.Put()), S_FALSE);

  // Unset texts read as null.
  ComPtr<ICreateErrorInfo> create;
  CreateErrorInfo(create.Put());
  auto info = create.As<IErrorInfo>();
  BSTR text = reinterpret_cast<BSTR>(1);
  EXPECT_EQ(info->GetSource(&text), S_OK);
  EXPECT_EQ(text, nullptr);
  EXPECT_EQ(info->GetDescription(nullptr), E_INVALIDARG);
}

TEST(ErrorInfo, EachThreadHasItsOwn) {
  platform::com::SetErrorInfoText(kIid, u"Main", u"main thread");
  std::u16string seenByWorker = u"unset";
  HRESULT workerFirstGet = E_FAIL;
  std::thread worker([&] {
    ComPtr<IErrorInfo> info;
    workerFirstGet = GetErrorInfo(0, info.Put());
    platform::com::SetErrorInfoText(kIid, u"Worker", u"worker thread");
    ComPtr<IErrorInfo> own;
    if (GetErrorInfo(0, own.Put()) == S_OK) seenByWorker = Description(own.Get());
    // Left set when the thread ends: released with the thread.
    platform::com::SetErrorInfoText(kIid, u"Worker", u"left behind");
  });
  worker.join();
  EXPECT_EQ(workerFirstGet, S_FALSE);
  EXPECT_EQ(seenByWorker, u"worker thread");
  ComPtr<IErrorInfo> mine;
  ASSERT_EQ(GetErrorInfo(0, mine.Put()), S_OK);
  EXPECT_EQ(Description(mine.Get()), u"main thread");
}

TEST(ErrorInfo, LingeringInfoDoesNotHoldTheModule) {
  const long base = platform::com::ModuleLockCount();
  platform::com::SetErrorInfoText(kIid, u"S", u"kept until read");
  EXPECT_EQ(platform::com::ModuleLockCount(), base);
  SetErrorInfo(0, nullptr);
}

TEST(ExcepInfo, ClearFreesTheTextsAndZeroes) {
  EXCEPINFO info{};
  info.wCode = 7;
  info.bstrSource = SysAllocString(u"source");
  info.bstrDescription = SysAllocString(u"description");
  info.bstrHelpFile = SysAllocString(u"help");
  info.dwHelpContext = 3;
  info.scode = E_FAIL;
  ClearExcepInfo(&info);
  EXPECT_EQ(info.bstrSource, nullptr);
  EXPECT_EQ(info.bstrDescription, nullptr);
  EXPECT_EQ(info.bstrHelpFile, nullptr);
  EXPECT_EQ(info.wCode, 0);
  EXPECT_EQ(info.scode, 0);
  ClearExcepInfo(nullptr);
}

}  // namespace
