#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "datatree/bound_object.h"
#include "datatree/comparator.h"
#include "datatree/object_factory.h"
#include "datatree/section.h"

namespace {

using namespace datatree;

std::vector<int> Ints(ValueList* list) {
  std::vector<int> values;
  for (int i = 1; i <= list->Count(); ++i)
    if (!list->ValueAt(i)->IsEmpty()) values.push_back(list->ValueAt(i)->GetInt());
  return values;
}

TEST(SectionTest, LookupsFindTheFirstChildOfANameWhateverItsKind) {
  Section root("root");
  root.AddInt("x", 1, nullptr);
  root.CreateSection("x", nullptr);
  root.CreateSection("Sub", nullptr)->AddString("k", "v", nullptr);
  EXPECT_EQ(root.SectionByName("x"), EmptySection());
  EXPECT_EQ(root.ValueListByName("X")->GetInt(), 1);
  EXPECT_EQ(root.SectionByName("sub")->ValueListByName("K")->GetString(), std::string("v"));
  EXPECT_EQ(root.SectionAt(1), EmptySection());
  EXPECT_EQ(root.ValueListAt(3), EmptyValueList());
  EXPECT_EQ(root.ValueListAt(99), EmptyValueList());
  EXPECT_EQ(root.SectionByName("missing")->IsNull(), 1);
  EXPECT_EQ(root.ValueListByName("missing")->IsNull(), 1);
  EXPECT_EQ(root.SectionByName("missing")->ValueListByName("a")->ValueAt(1), EmptyTypedValue());
  EXPECT_EQ(root.FindValueListByInt(1), root.ValueListAt(1));
  EXPECT_EQ(root.FindValueListByString("V"), EmptyValueList());
  EXPECT_EQ(root.SectionByName("Sub")->FindValueListByString("V"),
            root.SectionByName("Sub")->ValueListAt(1));
}

TEST(SectionTest, TypedAddsAndSetsGoThroughTheNamedList) {
  Section s("s");
  s.CreateSection("sec", nullptr);
  EXPECT_EQ(s.GetOrCreateValueList("sec", nullptr), nullptr);
  EXPECT_EQ(s.AddInt("sec", 1, nullptr), 0);
  EXPECT_EQ(s.SetInt("sec", 1), 0);
  EXPECT_NE(s.AddInt("k", 1, nullptr), 0);
  EXPECT_NE(s.AddInt("k", 2, nullptr), 0);
  EXPECT_EQ(s.Count(), 2);
  EXPECT_EQ(s.SetInt("K", 5), 1);
  EXPECT_EQ(Ints(s.ValueListByName("k")), (std::vector<int>{5, 2}));
  // Unnamed lists never match a name: every add with an empty list name makes a new one.
  s.AddInt("", 1, nullptr);
  s.AddInt(nullptr, 2, nullptr);
  EXPECT_EQ(s.Count(), 4);
  int index = 0;
  EXPECT_NE(s.GetOrCreateSection("new", &index), nullptr);
  EXPECT_EQ(index, 5);
  EXPECT_NE(s.CreateSection("new", &index), nullptr);
  EXPECT_EQ(index, 6);
  EXPECT_EQ(s.Remove("NEW"), 5);
  EXPECT_EQ(s.SectionByName("new"), s.SectionAt(6));
}

TEST(SectionTest, TheSharedEmptyObjectsStayEmpty) {
  Section* empty = EmptySection();
  EXPECT_EQ(empty->AddInt("x", 1, nullptr), 0);
  EXPECT_EQ(empty->SetString("x", "y"), 0);
  EXPECT_EQ(empty->AddSection("s"), empty);
  EXPECT_EQ(empty->CreateSection("s", nullptr), nullptr);
  EXPECT_EQ(empty->SetClassName("C"), nullptr);
  Section source("src");
  source.AddInt("a", 1, nullptr);
  empty->Merge(&source, 0);
  EXPECT_EQ(empty->Count(), 0);
  EXPECT_EQ(empty->IsNull(), 1);
  EXPECT_EQ(Section().IsNull(), 1);
}

struct MergeCase {
  const char* what;
  int flags;
  std::vector<int> expected;
};

class MergeValuesTest : public ::testing::TestWithParam<MergeCase> {};

TEST_P(MergeValuesTest, ValuesOfASameNamedList) {
  Section dest("d"), source("s");
  dest.AddInt("a", 1, nullptr);
  dest.AddInt("a", 2, nullptr);
  source.AddInt("a", 3, nullptr);
  dest.Merge(&source, GetParam().flags);
  EXPECT_EQ(Ints(dest.ValueListByName("a")), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Flags, MergeValuesTest,
    ::testing::Values(MergeCase{"replace", 0, {3}}, MergeCase{"append replaces unnamed", 0x1, {3}},
                      MergeCase{"append keeps unnamed", 0x3, {1, 2, 3}},
                      MergeCase{"remove named only", 0x2, {1, 2, 3}}));

TEST(MergeTest, NamedValuesReplaceSameNamedOnesInPlace) {
  Section dest("d"), source("s");
  dest.AddInt("a", 1, "x");
  dest.AddInt("a", 2, "y");
  source.AddInt("a", 5, "X");
  source.AddInt("a", 6, "z");
  dest.Merge(&source, 0x1);
  ValueList* a = dest.ValueListByName("a");
  ASSERT_EQ(a->Count(), 3);
  EXPECT_EQ(a->ValueAt(1)->GetInt(), 5);
  EXPECT_STREQ(a->ValueAt(1)->GetName(), "X");
  EXPECT_EQ(a->ValueAt(2)->GetInt(), 2);
  EXPECT_EQ(a->ValueAt(3)->GetInt(), 6);
}

TEST(MergeTest, MissingChildrenAndKindConflicts) {
  struct Case {
    int flags;
    bool listAdded;       // source list "newlist" missing in dest
    bool sectionAdded;    // source section "newsec" missing in dest
    bool listOverSection;  // source list "both1" vs dest section "both1"
    bool sectionOverList;  // source section "both2" vs dest list "both2"
  };
  const Case cases[] = {
      {0, true, true, false, false},
      {0x8, false, true, false, false},
      {0x20, true, true, true, false},
      {0x40, true, true, false, true},
  };
  for (const Case& c : cases) {
    Section dest("d"), source("s");
    dest.CreateSection("both1", nullptr);
    dest.AddInt("both2", 1, nullptr);
    dest.AddInt("last", 9, nullptr);
    source.AddInt("newlist", 1, nullptr);
    source.CreateSection("newsec", nullptr)->AddInt("in", 1, nullptr);
    source.AddInt("both1", 2, nullptr);
    source.CreateSection("both2", nullptr);
    dest.Merge(&source, c.flags);
    EXPECT_EQ(!dest.ValueListByName("newlist")->IsNull(), c.listAdded) << c.flags;
    EXPECT_EQ(dest.SectionByName("newsec")->ValueListByName("in")->GetInt(), c.sectionAdded ? 1 : 0);
    EXPECT_EQ(!dest.ValueListByName("both1")->IsNull(), c.listOverSection) << c.flags;
    EXPECT_EQ(!dest.SectionByName("both2")->IsNull(), c.sectionOverList) << c.flags;
    if (c.sectionOverList) {
      EXPECT_EQ(dest.IndexOfName("both2"), 2);  // replaced in place
    }
  }
}

TEST(MergeTest, NestedSectionsMergeAndTakeTheSourceClassUnlessKept) {
  for (int flags : {0, 0x10}) {
    Section dest("d"), source("s");
    Section* d = dest.CreateSection("files", nullptr);
    d->SetClassName("Old");
    d->AddInt("keep", 1, nullptr);
    Section* s = source.CreateSection("FILES", nullptr);
    s->SetClassName("New");
    s->AddInt("add", 2, nullptr);
    dest.Merge(&source, flags);
    const char* name = nullptr;
    d->GetClassInfo(nullptr, &name, nullptr);
    EXPECT_STREQ(name, flags ? "Old" : "New");
    EXPECT_EQ(d->ValueListByName("keep")->GetInt(), 1);
    EXPECT_EQ(d->ValueListByName("add")->GetInt(), 2);
  }
}

TEST(MergeTest, ASourceInsideTheTreeIsMergedSafely) {
  Section root("r");
  Section* child = root.CreateSection("a", nullptr);
  child->AddInt("a", 1, nullptr);
  root.Merge(child, 0x20);  // the list "a" replaces the section "a" that is the source
  EXPECT_EQ(root.ValueListByName("a")->GetInt(), 1);
  root.Merge(&root, 0);
  EXPECT_EQ(root.Count(), 1);
}

// A factory that makes bound objects for the class names it knows and records what happens.
struct Log {
  std::vector<std::string> events;
};

class Element : public RefObject {
 public:
  Element(Log* log, std::string name) : RefObject(1), log_(log), name_(std::move(name)) {}
  ~Element() override { log_->events.push_back("destroy " + name_); }
  InterfaceRef* GetInterface(int id) override;
  Log* log_;
  std::string name_;
};

class Binding : public IBoundObject {
 public:
  explicit Binding(Element* e) : IBoundObject(e), element_(e) {}
  int Attach() override {
    element_->log_->events.push_back("attach " + element_->name_ + " to " + GetSection()->GetName());
    return 1;
  }
  int Sync() override {
    GetSection()->SetInt("synced", 1);
    return 7;
  }
  Element* element_;
};

InterfaceRef* Element::GetInterface(int id) {
  if (id == kIdBoundObject) return new Binding(this);
  return RefObject::GetInterface(id);
}

class TestFactory : public ObjectFactory {
 public:
  explicit TestFactory(Log* log) : log_(log) {}
  InterfaceRef* CreateByName(const char* className, int interfaceId) override {
    if (std::string(className) != "Known") return nullptr;
    auto* e = new Element(log_, "e" + std::to_string(++made_));
    InterfaceRef* i = e->GetInterface(interfaceId);
    if (!i) delete e;
    return i;
  }
  InterfaceRef* CreateById(unsigned id, int interfaceId) override {
    return id == 31 ? CreateByName("Known", interfaceId) : nullptr;
  }
  Log* log_;
  int made_ = 0;
};

TEST(BindingTest, ResolveClassesBindsChildrenBeforeParentsAndOnlyOnce) {
  Log log;
  {
    Section root("root");
    Section* a = root.CreateSection("a", nullptr);
    a->SetClassName("Known");
    a->CreateSection("inner", nullptr)->SetClassId(31);
    root.CreateSection("b", nullptr)->SetClassName("Unknown");
    auto* factory = new TestFactory(&log);
    auto* iface = static_cast<IObjectFactory*>(factory->GetInterface(kIdObjectFactory));
    EXPECT_EQ(root.ResolveClasses(iface), 1);
    EXPECT_EQ(log.events, (std::vector<std::string>{"attach e1 to inner", "attach e2 to a"}));
    EXPECT_NE(a->BoundObject(), nullptr);
    EXPECT_EQ(root.SectionByName("b")->BoundObject(), nullptr);
    EXPECT_EQ(root.ResolveClasses(iface), 1);
    EXPECT_EQ(log.events.size(), 2u);
    EXPECT_EQ(a->ResolveClasses(iface), 0);
    EXPECT_EQ(a->BindClass(iface), 0);
    EXPECT_EQ(root.ResolveClasses(nullptr), 0);
    // A bound section's look-up asks the bound object first; writing syncs it.
    InterfaceRef* object = a->GetInterface(kIdBoundObject);
    ASSERT_NE(object, nullptr);
    object->Release();
    EXPECT_EQ(a->SyncBoundObject(), 7);
    EXPECT_EQ(a->ValueListByName("synced")->GetInt(), 1);
    // Copies share the bound object.
    std::unique_ptr<Section> copy(static_cast<Section*>(a->Clone()));
    EXPECT_EQ(copy->BoundObject(), a->BoundObject());
    iface->Release();  // destroys the factory
  }
  // Both elements die with the last section that holds them.
  EXPECT_EQ(log.events.size(), 4u);
}

TEST(SectionTest, FilterAndCopyChildren) {
  struct OnlyLists : Comparator {
    int GreaterOrEqual(RefObject*, RefObject*) override { return 1; }
    int Equal(RefObject*, RefObject*) override { return 1; }
    int Accepts(RefObject* o) override { return dynamic_cast<ValueList*>(o) != nullptr; }
  } onlyLists;
  Section s("s");
  s.AddInt("a", 1, nullptr);
  s.CreateSection("b", nullptr);
  s.Add(new Section());  // a null child section
  std::unique_ptr<Section> filtered(s.Filter(&onlyLists));
  EXPECT_STREQ(filtered->GetName(), "s");
  EXPECT_EQ(filtered->Count(), 1);
  Collection target;
  EXPECT_EQ(s.CopyChildrenTo(&target), 1);
  EXPECT_EQ(target.Count(), 2);
  EXPECT_EQ(s.CopyChildrenTo(nullptr), 0);
  NamedObject* stranger = new NamedObject("n");
  EXPECT_EQ(s.Add(stranger), 0);
  delete stranger;
}

}  // namespace
