// A host program's view of the control: Pindrelcore registered into a test registry, the
// control created by CLSID and by ProgID, a label built through the object model by name,
// saved in every form and loaded into a second control with the same result, drawn into a
// raster, printed to the PDF printer, and its events received in order.
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "label_control/control_module.h"
#include "label_control/label_security.h"
#include "platform/dispatch/class_creation.h"
#include "platform/gdi/gdi.h"
#include "platform/gdi/qt_image_dc.h"
#include "tests/label_control/control_test_registry.h"
#include "tests/label_control/pindrel_test_support.h"

using namespace label_document;

#ifdef PINDRELCORE_PATH

namespace {

using namespace pindrel_test;

class ControlHostTest : public control_test::IsolatedRegistry {
 protected:
  void SetUp() override {
    IsolatedRegistry::SetUp();
    library_ = dlopen(PINDRELCORE_PATH, RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(library_, nullptr) << dlerror();
    auto registerServer =
        reinterpret_cast<DllRegisterServerFunction>(dlsym(library_, "DllRegisterServer"));
    ASSERT_NE(registerServer, nullptr);
    ASSERT_EQ(registerServer(), S_OK);
    pdf_ = dir() + "/labels.pdf";
    setenv("TESSARY_DEFAULT_PRINTER", ("pdf:" + pdf_).c_str(), 1);
  }
  void TearDown() override {
    unsetenv("TESSARY_DEFAULT_PRINTER");
    if (auto unregisterServer = reinterpret_cast<DllUnregisterServerFunction>(
            dlsym(library_, "DllUnregisterServer")))
      unregisterServer();
    IsolatedRegistry::TearDown();
    // The library stays loaded for the life of the process.
  }

  static ComPtr<IDispatch> CreateByClsid() {
    ComPtr<IDispatch> control;
    EXPECT_EQ(CoCreateInstance(label_control::kClsidPindrel, nullptr, CLSCTX_INPROC_SERVER,
                               IDispatch::kIid, control.PutVoid()),
              S_OK);
    return control;
  }

  // A label with an element of every kind built so far and a setting of every sub-object.
  static void BuildLabel(IDispatch* control) {
    auto put = [](IDispatch* object, const char16_t* name, const Variant& value) {
      EXPECT_EQ(Put(object, name, value).hr, S_OK) << Utf8(name);
    };
    put(control, u"Caption", Variant::Str(u"Host label"));
    put(control, u"PostVerb", Variant::Str(u"PUT"));
    put(control, u"BackColor", Variant::I4(0xC0C0C0));
    ComPtr<IDispatch> layout = GetObject(control, u"Label");
    put(layout.Get(), u"Width", Variant::I4(5000));
    put(layout.Get(), u"Height", Variant::I4(3000));
    put(layout.Get(), u"BackColor", Variant::I4(0xE0FFFF));
    put(layout.Get(), u"BorderWidth", Variant::I4(20));
    ComPtr<IDispatch> page = GetObject(control, u"Page");
    put(page.Get(), u"LabelSpacingHorz", Variant::I4(300));
    put(page.Get(), u"LeftMargin", Variant::I4(500));
    ComPtr<IDispatch> misc = GetObject(control, u"Misc");
    put(misc.Get(), u"LabelFlags", Variant::I4(7));
    ComPtr<IDispatch> text = GetObject(control, u"TextDefaults");
    put(text.Get(), u"FontFace", Variant::Str(u"DejaVu Sans"));
    put(text.Get(), u"FontSize", Variant::I4(350));
    put(text.Get(), u"CodePage", Variant::I4(1252));
    ComPtr<IDispatch> edit = GetObject(control, u"Edit");
    put(edit.Get(), u"Zoom", Variant::I4(50));
    put(edit.Get(), u"ShowRulers", Variant::Bool(false));
    ComPtr<IDispatch> variables = GetObject(control, u"Variables");
    put(variables.Get(), u"UseDataSource", Variant::Bool(false));

    auto create = [&](LONG type, const char16_t* name) {
      Call c = Method(control, u"CreateElement", {Variant::I4(type), Variant::Str(name)});
      EXPECT_EQ(c.hr, S_OK) << Utf8(name);
      return c.result.vt == VT_DISPATCH ? ComPtr<IDispatch>(c.result.pdispVal) : ComPtr<IDispatch>();
    };
    ComPtr<IDispatch> title = create(1, u"Title");
    put(title.Get(), u"Text", Variant::Str(u"Caf\u00e9 label"));
    put(title.Get(), u"X", Variant::I4(400));
    put(title.Get(), u"Y", Variant::I4(600));
    ComPtr<IDispatch> frame = create(3, u"Frame");
    put(frame.Get(), u"X", Variant::I4(100));
    put(frame.Get(), u"Y", Variant::I4(100));
    put(frame.Get(), u"Width", Variant::I4(4800));
    put(frame.Get(), u"Height", Variant::I4(2800));
    put(frame.Get(), u"LineWidth", Variant::I4(40));
    ComPtr<IDispatch> star = create(4, u"Star");
    put(star.Get(), u"Symbol", Variant::I4(65));
    put(star.Get(), u"X", Variant::I4(3500));
    ComPtr<IDispatch> code = create(6, u"Code");
    put(code.Get(), u"Value", Variant::Str(u"12345678"));
    put(code.Get(), u"X", Variant::I4(500));
    put(code.Get(), u"Y", Variant::I4(1500));
  }

  static std::vector<COLORREF> Render(IDispatch* control) {
    platform::gdi::ImageDC image(300, 200, 254, 254);
    ComPtr<IViewObject2> view = ComPtr<IDispatch>(control).As<IViewObject2>();
    if (!view) {
      ADD_FAILURE() << "no IViewObject2";
      return {};
    }
    const RECTL bounds{0, 0, 300, 200};
    EXPECT_EQ(view->Draw(DVASPECT_CONTENT, -1, nullptr, nullptr, nullptr, &image, &bounds, nullptr,
                         nullptr, 0),
              S_OK);
    std::vector<COLORREF> pixels;
    for (int y = 0; y < 200; ++y)
      for (int x = 0; x < 300; ++x) pixels.push_back(image.Pixel(x, y));
    return pixels;
  }

  void* library_ = nullptr;
  std::string pdf_;
};

TEST_F(ControlHostTest, CreatesTheControlByClsidAndByProgId) {
  ComPtr<IDispatch> byClsid = CreateByClsid();
  ASSERT_TRUE(byClsid);
  for (const char16_t* progId : {u"Quorvane.comctl.Pindrel", u"Quorvane.comctl.Pindrel.1"}) {
    CLSID clsid{};
    ASSERT_EQ(CLSIDFromProgID(progId, &clsid), S_OK);
    EXPECT_EQ(clsid, label_control::kClsidPindrel);
    ComPtr<IDispatch> control;
    ASSERT_EQ(CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER, IDispatch::kIid,
                               control.PutVoid()),
              S_OK);
    EXPECT_EQ(GetText(control.Get(), u"PostVerb"), "POST");
    EXPECT_NE(GetText(control.Get(), u"PostParams"), GetText(byClsid.Get(), u"PostParams"));
  }
  // The object-model classes are not creatable.
  ComPtr<IUnknown> layout;
  EXPECT_EQ(CoCreateInstance(label_control::kClsidPindrelLayout, nullptr, CLSCTX_INPROC_SERVER,
                             IID_IUnknown, layout.PutVoid()),
            CLASS_E_CLASSNOTAVAILABLE);
}

TEST_F(ControlHostTest, EveryStreamFormLoadsIntoAnIdenticalLabel) {
  ComPtr<IDispatch> source = CreateByClsid();
  ASSERT_TRUE(source);
  BuildLabel(source.Get());
  const std::string commands = GetText(source.Get(), u"TextCommands");
  ASSERT_NE(commands.find("BARCODE:Code:"), std::string::npos) << commands;
  const std::vector<COLORREF> picture = Render(source.Get());
  EXPECT_GT(std::count(picture.begin(), picture.end(), 0xE0FFFFu), 1000);

  for (LONG form : {1, 2, 3}) {
    SCOPED_TRACE(form);
    ASSERT_EQ(Put(GetObject(source.Get(), u"Misc").Get(), u"SaveFormat", Variant::I4(form)).hr, S_OK);
    const std::string expected = GetText(source.Get(), u"TextCommands");
    ComPtr<IStream> stream;
    ASSERT_EQ(platform::com::CreateMemoryStream(stream.Put()), S_OK);
    ASSERT_EQ(source.As<IPersistStreamInit>()->Save(stream.Get(), TRUE), S_OK);
    EXPECT_EQ(source.As<IPersistStreamInit>()->IsDirty(), S_FALSE);
    stream->Seek(LARGE_INTEGER{0}, STREAM_SEEK_SET, nullptr);

    ComPtr<IDispatch> target = CreateByClsid();
    ComPtr<EventRecorder> events = ComPtr<EventRecorder>::Adopt(new EventRecorder);
    ASSERT_NE(Connect(target.Get(), _IPindrelEvents::kIid, events.Get()), 0u);
    ASSERT_EQ(target.As<IPersistStreamInit>()->Load(stream.Get()), S_OK);
    EXPECT_EQ(events->events,
              (std::vector<std::string>{"OnDownloadCompleted -1,-1",
                                        "OnDebugEvent Pindrel loaded data successfully."}));
    EXPECT_EQ(GetText(target.Get(), u"TextCommands"), expected);
    EXPECT_EQ(GetLong(target.Get(), u"ElementCount"), 4);
    EXPECT_EQ(GetText(GetObject(target.Get(), u"Element", {Variant::Str(u"title")}).Get(), u"Text"),
              "Caf\xc3\xa9 label");
    EXPECT_EQ(GetLong(target.Get(), u"ObjectState"), 4);
    EXPECT_EQ(Render(target.Get()), picture);
  }
}

TEST_F(ControlHostTest, PropertyBagsAndCommandTextCarryTheLabel) {
  ComPtr<IDispatch> source = CreateByClsid();
  BuildLabel(source.Get());
  const std::string expected = GetText(source.Get(), u"TextCommands");

  ComPtr<IPropertyBag> bag;
  ASSERT_EQ(platform::com::CreateMemoryPropertyBag(bag.Put()), S_OK);
  ASSERT_EQ(source.As<IPersistPropertyBag>()->Save(bag.Get(), TRUE, TRUE), S_OK);
  ComPtr<IDispatch> fromBag = CreateByClsid();
  ASSERT_EQ(fromBag.As<IPersistPropertyBag>()->Load(bag.Get(), nullptr), S_OK);
  EXPECT_EQ(GetText(fromBag.Get(), u"TextCommands"), expected);

  ComPtr<IDispatch> fromText = CreateByClsid();
  ASSERT_EQ(Put(fromText.Get(), u"TextCommands", Variant::Str(platform::com::Utf8ToUtf16(expected))).hr, S_OK);
  EXPECT_EQ(GetText(fromText.Get(), u"TextCommands"), expected);
  EXPECT_EQ(Render(fromText.Get()), Render(source.Get()));

  const std::string html = GetText(source.Get(), u"ObjectParams");
  EXPECT_EQ(html.rfind("<OBJECT ID=\"Pindrel\"  CLASSID=\"CLSID:09A02CEE-410B-47BA-A837-E62C9C8D70BF\">\r\n", 0), 0u);
  EXPECT_NE(html.find("<PARAM NAME=\"CMD0\" VALUE=\"PINDREL:"), std::string::npos);
}

// A new control's data source is on but holds no fields: PrintTo prints the label as it stands.
TEST_F(ControlHostTest, AFreshControlPrintsToANamedPrinter) {
  ComPtr<IDispatch> control = CreateByClsid();
  ComPtr<IDispatch> variables = GetObject(control.Get(), u"Variables");
  ASSERT_EQ(GetLong(variables.Get(), u"Count"), 0);
  ComPtr<ILabelSecurity> security = control.As<ILabelSecurity>();
  ASSERT_TRUE(security);
  ASSERT_EQ(security->SetLevel(static_cast<LONG>(SecurityLevel::kLow)), S_OK);
  ASSERT_EQ(Method(control.Get(), u"CreateElement", {Variant::I4(1), Variant::Str(u"t")}).hr, S_OK);
  const std::string named = dir() + "/fresh.pdf";
  Call print = Method(control.Get(), u"PrintTo",
                      {Variant::Str(platform::com::Utf8ToUtf16("pdf:" + named)), Variant::I4(2)});
  ASSERT_EQ(print.hr, S_OK) << print.description;
  std::ifstream file(named, std::ios::binary);
  std::string head(4, '\0');
  file.read(head.data(), 4);
  EXPECT_EQ(head, "%PDF");
}

TEST_F(ControlHostTest, PrintsToThePdfPrinterWithItsEvents) {
  ComPtr<IDispatch> control = CreateByClsid();
  BuildLabel(control.Get());
  ComPtr<ILabelSecurity> security = control.As<ILabelSecurity>();
  ASSERT_TRUE(security);
  ASSERT_EQ(security->SetLevel(static_cast<LONG>(SecurityLevel::kLow)), S_OK);
  ComPtr<EventRecorder> events = ComPtr<EventRecorder>::Adopt(new EventRecorder);
  ASSERT_NE(Connect(control.Get(), _IPindrelEvents::kIid, events.Get()), 0u);

  Call print = Method(control.Get(), u"Print", {Variant::Bool(true), Variant::I4(3)});
  ASSERT_EQ(print.hr, S_OK) << print.description;
  EXPECT_EQ(events->events, (std::vector<std::string>{"OnPrintStarted", "OnLabelPrinted 3",
                                                      "OnPrintCompleted"}));
  std::ifstream file(pdf_, std::ios::binary);
  std::string head(4, '\0');
  file.read(head.data(), 4);
  EXPECT_EQ(head, "%PDF");
  EXPECT_EQ(Method(control.Get(), u"Print", {Variant::Bool(true), Variant::I4(0)}).hr, E_INVALIDARG);

  // High security refuses printing without the dialog before any printer is touched.
  events->events.clear();
  ASSERT_EQ(security->SetLevel(static_cast<LONG>(SecurityLevel::kHigh)), S_OK);
  EXPECT_EQ(Method(control.Get(), u"Print", {Variant::Bool(true), Variant::I4(1)}).code,
            ErrorCode(10035));
  EXPECT_TRUE(events->events.empty());
}

TEST_F(ControlHostTest, KeptObjectsHoldTheModuleAndFailOnceTheControlIsGone) {
  auto canUnload = reinterpret_cast<DllCanUnloadNowFunction>(dlsym(library_, "DllCanUnloadNow"));
  ASSERT_NE(canUnload, nullptr);
  ComPtr<IDispatch> control = CreateByClsid();
  ComPtr<IDispatch> label = GetObject(control.Get(), u"Label");
  ComPtr<IDispatch> edit = GetObject(control.Get(), u"Edit");
  Call created = Method(control.Get(), u"CreateElement", {Variant::I4(1), Variant::Str(u"Kept")});
  ASSERT_EQ(created.hr, S_OK);
  ComPtr<IDispatch> element(created.result.pdispVal);
  created.result = Variant();
  control.Reset();
  EXPECT_EQ(canUnload(), S_FALSE);

  Call width = Get(label.Get(), u"Width");
  EXPECT_EQ(width.code, ErrorCode(10001));
  EXPECT_EQ(width.description, "The label does not exist any more.");
  EXPECT_EQ(Get(edit.Get(), u"Zoom").code, ErrorCode(10001));
  EXPECT_EQ(Method(edit.Get(), u"InteractiveNew", {Variant::I4(1), Variant::Str(u"")}).hr, S_OK);
  EXPECT_EQ(Method(edit.Get(), u"ShowHelp", {Variant::Str(u"")}).hr, E_UNEXPECTED);
  EXPECT_EQ(Get(element.Get(), u"Name").code, ErrorCode(10001));
  EXPECT_EQ(Put(element.Get(), u"Text", Variant::Str(u"x")).description, "Invalid element.");
  EXPECT_EQ(GetText(element.Get(), u"Text"), "Element 1");

  label.Reset();
  edit.Reset();
  element.Reset();
  EXPECT_EQ(canUnload(), S_OK);
}

}  // namespace

#endif  // PINDRELCORE_PATH
