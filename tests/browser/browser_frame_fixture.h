#pragma once
// The frame in-process with the real control, in a registry of the test's own: what the frame
// tests share.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <chrono>
#include <memory>
#include <string>

#include "browser/main_frame.h"
#include "browser/start_up.h"
#include "platform/ui/scripted_answers.h"
#include "tests/browser/browser_test_support.h"
#include "tests/label_control/control_test_registry.h"

#ifdef PINDRELCORE_PATH

namespace browser_test {

class FrameFixture : public control_test::IsolatedRegistry {
 protected:
  void SetUp() override {
    IsolatedRegistry::SetUp();
    ASSERT_NO_FATAL_FAILURE(RegisterServerLibrary(PINDRELCORE_PATH));
    platform::ui::scripted::Reset();
    browser::SetStartLocation("");
  }
  void TearDown() override {
    control_.Release();
    frame_.reset();
    platform::ui::scripted::Reset();
    browser::SetStartLocation("");
    IsolatedRegistry::TearDown();
  }
  void Start() {
    frame_ = std::make_unique<browser::MainFrame>();
    ASSERT_TRUE(frame_->Create());
    frame_->Show(SW_SHOW);
    ASSERT_TRUE(frame_->GetControl(control_));
  }
  std::unique_ptr<platform::com::DispatchDriver> Sub(const char* name) {
    auto sub = std::make_unique<platform::com::DispatchDriver>();
    sub->AttachNoAddRef(control_.GetObject(name));
    return sub;
  }
  std::string Src() {
    char* text = control_.GetAnsiString("Src", 0);
    std::string out = text != nullptr ? text : "";
    std::free(text);
    return out;
  }
  // Runs the event loop until done() or five seconds pass.
  template <typename F>
  bool PumpUntil(F done) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (!done()) {
      if (std::chrono::steady_clock::now() > end) return false;
      platform::ui::scripted::ProcessPendingEvents();
    }
    return true;
  }
  // The text anywhere in the event log.
  bool Logged(const std::string& text) {
    return frame_->EventLogText().Text().find(text) != std::string::npos;
  }
  // The text at the end of a line of the event log.
  bool LoggedLine(const std::string& line) {
    return frame_->EventLogText().Text().find(line + "\r\n") != std::string::npos;
  }
  void AddElement(LONG type, const char16_t* name) {
    BSTR text = SysAllocString(name);
    control_.AddStringArg(text);
    control_.AddLongArg(type);
    control_.InvokeByNameV("CreateElement");
    SysFreeString(text);
  }
  // The element's Text, "<none>" where there is no such element.
  std::string ElementText(LONG index) {
    control_.AddLongArg(index);
    platform::com::Variant item = control_.InvokeByNameV("Element");
    platform::com::DispatchDriver element;
    if (item.vt == VT_DISPATCH) element.Attach(item.pdispVal);
    char* text = element.GetAnsiString("Text", 65001);
    std::string out = text != nullptr ? text : "<none>";
    std::free(text);
    return out;
  }

  std::unique_ptr<browser::MainFrame> frame_;
  platform::com::DispatchDriver control_;
};

}  // namespace browser_test

#endif
