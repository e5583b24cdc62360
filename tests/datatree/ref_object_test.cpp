/*
 * Checks reference counting, the interfaces objects hand out, and how names behave on a
 * NamedObject. An interface holds a reference to its target, so an auto-delete object lives until
 * the last one is released, while other objects just count and are left to their owner. Probe and
 * CountingFactory report their destruction through a counter outside the object, which can still
 * be read after the object is gone.
 */
#include <gtest/gtest.h>

#include "datatree/collection.h"
#include "datatree/comparator.h"
#include "datatree/named_object.h"
#include "datatree/object_factory.h"
#include "datatree/ref_object.h"
#include "datatree/section.h"

namespace {

using namespace datatree;

// Counts destructions, so that a test can see when an object dies.
class Probe : public NamedObject {
 public:
  // The counter belongs to the caller and has to outlive the probe. With autoDelete set, the probe
  // must come from new, since Release will delete it.
  explicit Probe(int* deaths, bool autoDelete = false) : deaths_(deaths) {
    if (autoDelete) SetAutoDelete();
  }
  ~Probe() override { ++*deaths_; }

 private:
  int* deaths_;
};

// A new object starts without a reference, and the first Release already destroys it. The pointer
// is dangling from then on.
TEST(RefObjectTest, AutoDeleteObjectDiesOnFirstReleaseWithoutAddRef) {
  int deaths = 0;
  auto* probe = new Probe(&deaths, true);
  EXPECT_EQ(probe->Release(), 0);
  EXPECT_EQ(deaths, 1);
}

// The count runs from 0 to -1, -2 and back to -1. No deletion may follow, because this probe is on
// the stack.
TEST(RefObjectTest, ObjectWithoutAutoDeleteSurvivesReleasesWithFallingCount) {
  int deaths = 0;
  Probe probe(&deaths);
  EXPECT_EQ(probe.Release(), -1);
  EXPECT_EQ(probe.Release(), -2);
  EXPECT_EQ(probe.AddRef(), -1);
  EXPECT_EQ(deaths, 0);
}

TEST(RefObjectTest, InterfaceKeepsAutoDeleteTargetAliveUntilItsLastRelease) {
  int deaths = 0;
  auto* probe = new Probe(&deaths, true);
  InterfaceRef* named = probe->GetInterface(kIdNamed);
  ASSERT_NE(named, nullptr);
  // The count is 2 because GetInterface already took one reference. Two releases are therefore
  // needed, and the second destroys the probe.
  EXPECT_EQ(named->AddRef(), 2);
  EXPECT_EQ(named->Release(), 1);
  EXPECT_EQ(deaths, 0);
  EXPECT_EQ(named->Release(), 0);
  EXPECT_EQ(deaths, 1);
}

TEST(RefObjectTest, InterfacesAreDistinctAndReachTheSameTarget) {
  NamedObject object("abc");
  InterfaceRef* a = object.GetInterface(kIdObject);
  InterfaceRef* b = object.GetInterface(kIdObject);
  ASSERT_TRUE(a && b);
  EXPECT_NE(a, b);
  auto* named = static_cast<INamed*>(a->GetInterface(kIdNamed));
  ASSERT_NE(named, nullptr);
  EXPECT_EQ(named->Target(), &object);
  EXPECT_STREQ(named->GetName(), "abc");
  // Filled with a non-null pointer first, so the check below proves that a failed query clears it.
  void* out = &object;
  EXPECT_EQ(a->QueryInterface(GUID_NULL, &out), E_NOINTERFACE);
  EXPECT_EQ(out, nullptr);
  // Releases and sets the variable to null, so it cannot be used by mistake. With all three
  // interfaces given back, the object's count returns to 0.
  ReleaseHeldInterface(&named);
  EXPECT_EQ(named, nullptr);
  ReleaseHeldInterface(&a);
  ReleaseHeldInterface(&b);
  EXPECT_EQ(object.RefCount(), 0);
}

TEST(RefObjectTest, EachClassAnswersItsOwnIdAndThoseOfItsBases) {
  struct Case {
    RefObject* object;
    std::vector<int> answered;
    std::vector<int> refused;
  };
  NamedObject named;
  Collection collection;
  Section section("s");
  ValueList list("l");
  TypedValue value(1);
  NameComparator comparator;
  // The factory is on the heap, and the extra reference keeps it alive while the loop gets and
  // releases its interfaces; without it the first release would destroy it. The Release at the end
  // gives that reference back.
  ObjectFactory* factory = new ObjectFactory();
  factory->AddRef();
  const Case cases[] = {
      {&named, {1, 17}, {18, 257, 258}},
      {&collection, {1, 17, 18}, {257, 258}},
      {&section, {1, 17, 18, 257, 258}, {259, 260, 513}},
      {&list, {1, 17, 18, 257, 259}, {258, 260}},
      {&value, {1, 17, 260}, {18, 257}},
      {&comparator, {1, 20}, {17, 18}},
      {factory, {1, 17, 513}, {18, 20}},
  };
  for (const Case& c : cases) {
    for (int id : c.answered) {
      InterfaceRef* i = c.object->GetInterface(id);
      EXPECT_NE(i, nullptr) << id;
      ReleaseHeldInterface(&i);
    }
    for (int id : c.refused) EXPECT_EQ(c.object->GetInterface(id), nullptr) << id;
  }
  factory->Release();
}

TEST(NamedObjectTest, EmptyOrNullNameLeavesObjectUnnamedAndNamesMatchWithoutCase) {
  NamedObject object("abc");
  EXPECT_EQ(object.NameEquals("ABC"), 1);
  EXPECT_EQ(object.FindByName("aBc"), &object);
  EXPECT_EQ(object.FindByName("abd"), nullptr);
  char buffer[8];
  // The result is the length without the NUL, so a buffer needs one byte more: 4 for "abc".
  EXPECT_EQ(object.CopyName(buffer), 3);
  EXPECT_STREQ(buffer, "abc");
  object.SetName("");
  EXPECT_EQ(object.GetName(), nullptr);
  object.SetName(nullptr);
  EXPECT_EQ(object.GetName(), nullptr);
  // An unnamed object matches null but not "", even though SetName treats both as "no name".
  EXPECT_EQ(object.NameEquals(nullptr), 1);
  EXPECT_EQ(object.NameEquals(""), 0);
  // The temporary dies at the end of this statement, so the clone must have a name of its own.
  std::unique_ptr<NamedObject> copy(NamedObject("x").Clone());
  EXPECT_STREQ(copy->GetName(), "x");
}

TEST(ObjectFactoryTest, ReleasingTheOnlyInterfaceDestroysTheFactory) {
  struct CountingFactory : ObjectFactory {
    explicit CountingFactory(int* deaths) : deaths(deaths) {}
    ~CountingFactory() override { ++*deaths; }
    int* deaths;
  };
  int deaths = 0;
  auto* factory = new CountingFactory(&deaths);
  auto* iface = static_cast<IObjectFactory*>(factory->GetInterface(kIdObjectFactory));
  ASSERT_NE(iface, nullptr);
  EXPECT_EQ(iface->CreateByName("Any", 1), nullptr);
  EXPECT_EQ(iface->CreateById(5, 1), nullptr);
  // No AddRef was made on the factory, so this interface holds the sole reference. Afterwards
  // neither iface nor factory may be used.
  iface->Release();
  EXPECT_EQ(deaths, 1);
}

}  // namespace
