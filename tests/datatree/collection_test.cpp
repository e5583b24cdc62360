/*
 * Checks the slot collection with its name lookup, the name comparator, the null flag of a tree
 * node, and the name and position stacks. Slots count from 1 and 0 means "none" or "failed"; a
 * removed object leaves a hole that still counts until Add refills it or Compact closes it. A
 * stored object belongs to the collection, so the tests delete just what is handed back to them.
 * Make and Names turn collections from and into lists of strings, which lets an expectation show
 * the order and the holes at once.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "datatree/collection.h"
#include "datatree/comparator.h"
#include "datatree/stacks.h"
#include "datatree/tree_node.h"

namespace {

using namespace datatree;

// Count includes empty slots, so the result has one entry for each slot and a hole shows up as
// "<empty>".
std::vector<std::string> Names(const Collection& c) {
  std::vector<std::string> names;
  for (int i = 1; i <= c.Count(); ++i) {
    NamedObject* o = c.GetAt(i);
    names.push_back(!o ? "<empty>" : o->GetName() ? o->GetName() : "<unnamed>");
  }
  return names;
}

// A nullptr in the list makes an object without a name, not an empty slot.
Collection Make(std::initializer_list<const char*> names) {
  Collection c;
  for (const char* n : names) c.Add(new NamedObject(n));
  return c;
}

using V = std::vector<std::string>;

TEST(CollectionTest, RemovedSlotsAreFilledLowestFirstBeforeGrowing) {
  Collection c = Make({"A", "B", "C"});
  EXPECT_EQ(c.RemoveAt(2), 2);
  // Slot 2 is already empty, so nothing is removed and the result is 0. The count stays 3, because
  // the hole is still a slot.
  EXPECT_EQ(c.RemoveAt(2), 0);
  EXPECT_EQ(c.Count(), 3);
  EXPECT_EQ(c.FirstFreeSlot(), 2);
  EXPECT_EQ(c.Add(new NamedObject("D")), 2);
  EXPECT_EQ(Names(c), (V{"A", "D", "C"}));
  EXPECT_EQ(c.FirstFreeSlot(), 0);
  c.RemoveAt(3);
  c.RemoveAt(1);
  // Slots 3 and 1 were freed in that order, yet 1 is filled first: the lowest hole wins, not the
  // latest. Once 3 is filled too, the next object extends the array to slot 4.
  EXPECT_EQ(c.Add(new NamedObject("E")), 1);
  EXPECT_EQ(c.Add(new NamedObject("F")), 3);
  EXPECT_EQ(c.Add(new NamedObject("G")), 4);
  EXPECT_EQ(c.Add(nullptr), 0);
  EXPECT_EQ(c.GetAt(0), nullptr);
  EXPECT_EQ(c.GetAt(5), nullptr);
}

// Four slots with 2 and 4 empty close up to two, so "C" moves from slot 3 to 2. Slot numbers kept
// from before Compact are no longer valid.
TEST(CollectionTest, CompactKeepsOrderAndFreesAnEmptyArray) {
  Collection c = Make({"A", "B", "C", "D"});
  c.RemoveAt(2);
  c.RemoveAt(4);
  EXPECT_EQ(c.Compact(), 2);
  EXPECT_EQ(Names(c), (V{"A", "C"}));
  Collection single = Make({"X"});
  single.RemoveAt(1);
  EXPECT_EQ(single.Compact(), 0);
  EXPECT_EQ(single.Count(), 0);
}

TEST(CollectionTest, NameLookupIgnoresCaseAndTheLowestSlotWins) {
  // Both sizes: the small collection scans, the large one uses its name index.
  for (int filler : {0, 40}) {
    Collection c;
    // The filler takes slots 1 to 40 in the second round, so "B" is in slot 41 and "b" in 42;
    // without filler they are in 1 and 2.
    for (int i = 0; i < filler; ++i) c.Add(new NamedObject(("f" + std::to_string(i)).c_str()));
    NamedObject* first = new NamedObject("B");
    c.Add(first);
    c.Add(new NamedObject("b"));
    EXPECT_EQ(c.GetByName("b"), first);
    EXPECT_EQ(c.IndexOfName("B"), filler + 1);
    EXPECT_EQ(c.IndexOfName(nullptr), 0);
    EXPECT_EQ(c.IndexOfName("missing"), 0);
    NamedObject* umlaut = new NamedObject("\xC3\x84pfel");  // "Äpfel" in UTF-8
    const int at = c.Add(umlaut);
    // The two spellings differ in the second byte, 84 against A4, so folding ASCII letters alone
    // would not match them.
    EXPECT_EQ(c.IndexOfName("\xC3\xA4PFEL"), at);
    c.RemoveAt(at);
    // Removing the first match lets the second be found; renaming is seen too.
    c.RemoveAt(filler + 1);
    EXPECT_EQ(c.IndexOfName("B"), filler + 2);
    // The name is changed on the object, not through the collection, so a lookup must not trust a
    // name it noted earlier.
    c.GetAt(filler + 2)->SetName("renamed");
    EXPECT_EQ(c.IndexOfName("B"), 0);
    EXPECT_EQ(c.IndexOfName("RENAMED"), filler + 2);
    NamedObject* low = new NamedObject("RENAMED");
    // The hole left by "B" is the lowest, so the new object lands in front of the renamed one and
    // is now the one found.
    EXPECT_EQ(c.Add(low), filler + 1);
    EXPECT_EQ(c.GetByName("renamed"), low);
    // After the exchange the lookup gives the same slot but the other object, because position
    // decides and not age.
    c.Swap(filler + 1, filler + 2);
    EXPECT_EQ(c.IndexOfName("renamed"), filler + 1);
    EXPECT_NE(c.GetByName("renamed"), low);
  }
}

TEST(CollectionTest, TheNameIndexFindsEveryNameAsItGrows) {
  Collection c;
  for (int i = 0; i < 3000; ++i) {
    c.Add(new NamedObject(("/opt/dir" + std::to_string(i)).c_str()));
    // The index is built here and then kept up by every addition.
    if (i == 20) {
      // Numbering starts at 0 and slots at 1, so "dir7" is in slot 8.
      EXPECT_EQ(c.IndexOfName("/OPT/DIR7"), 8);
    }
  }
  for (int i = 0; i < 3000; i += 7)
    EXPECT_EQ(c.IndexOfName(("/OPT/Dir" + std::to_string(i)).c_str()), i + 1) << i;
  EXPECT_EQ(c.IndexOfName("/opt/dir3000"), 0);
  // A later duplicate is not the one found, and removing it leaves the first in place.
  EXPECT_EQ(c.Add(new NamedObject("/OPT/DIR5")), 3001);
  EXPECT_EQ(c.IndexOfName("/opt/dir5"), 6);
  c.RemoveAt(3001);
  EXPECT_EQ(c.IndexOfName("/opt/dir5"), 6);
  // A freed lower slot that takes the same name again becomes the one found.
  c.RemoveAt(2);
  EXPECT_EQ(c.IndexOfName("/opt/dir1"), 0);
  // "dir1" left slot 2 free. The new "dir5" takes it and comes before the older one in slot 6, so
  // the index has to prefer the lower slot over the earlier entry.
  EXPECT_EQ(c.Add(new NamedObject("/opt/dir5")), 2);
  EXPECT_EQ(c.IndexOfName("/Opt/Dir5"), 2);
}

// Shows who owns an object after each call: the Set methods return the old one to the caller, the
// Replace methods destroy it and return the slot, and a failed replace leaves the new object with
// the caller.
TEST(CollectionTest, SetHandsBackThePreviousObjectReplaceDestroysIt) {
  Collection c = Make({"A", "B"});
  NamedObject* x = new NamedObject("X");
  EXPECT_EQ(c.ReplaceByName("missing", x), 0);  // not stored: still ours
  NamedObject* previous = c.SetByName("a", x);
  ASSERT_NE(previous, nullptr);
  EXPECT_STREQ(previous->GetName(), "A");
  delete previous;
  EXPECT_EQ(c.ReplaceAt(2, new NamedObject("Y")), 2);
  EXPECT_EQ(Names(c), (V{"X", "Y"}));
  EXPECT_EQ(c.SetAt(3, nullptr), nullptr);
  // Replacing with null empties the slot but does not shorten the array, so slot 1 becomes the
  // first free one.
  EXPECT_EQ(c.ReplaceAt(1, nullptr), 1);
  EXPECT_EQ(c.FirstFreeSlot(), 1);
  EXPECT_EQ(c.RemoveObject(c.GetAt(2)), 2);
  EXPECT_EQ(c.RemoveObject(nullptr), 0);
}

// Without a comparator the order is by name, ignoring case. An unnamed object ranks above all
// names, so it is last when ascending and first when descending.
TEST(CollectionTest, SortOrdersByNameWithUnnamedLast) {
  struct Case {
    int descending;
    V expected;
  };
  const Case cases[] = {{0, {"A", "b", "c", "<unnamed>"}}, {1, {"<unnamed>", "c", "b", "A"}}};
  for (const Case& k : cases) {
    Collection c = Make({"b", "A", nullptr, "c"});
    EXPECT_EQ(c.Sort(nullptr, k.descending), 0);
    EXPECT_EQ(Names(c), k.expected) << k.descending;
  }
  Collection same;
  NamedObject* first = new NamedObject("same");
  same.Add(first);
  same.Add(new NamedObject("SAME"));
  same.Sort(nullptr, 0);
  // Callers cannot count on equal names keeping their order.
  EXPECT_NE(same.GetAt(1), first);  // equal names are exchanged
}

// The copy has no holes, so "C" is in slot 3 of the original but slot 2 of the copy.
TEST(CollectionTest, CopyClonesEveryObjectAndSkipsEmptySlots) {
  Collection c = Make({"A", "B", "C"});
  c.SetName("list");
  c.RemoveAt(2);
  Collection copy(c);
  EXPECT_STREQ(copy.GetName(), "list");
  EXPECT_EQ(Names(copy), (V{"A", "C"}));
  EXPECT_NE(copy.GetAt(1), c.GetAt(1));
}

TEST(CollectionTest, CopyInInterfaceStoresACloneAndDropsOneThatIsNotStored) {
  Collection c = Make({"A"});
  // This object is on the stack. Had AddCopy stored it and not a clone, the collection would later
  // delete memory that was not allocated with new.
  NamedObject source("S");
  auto* item = static_cast<INamed*>(source.GetInterface(kIdNamed));
  auto* coll = static_cast<ICollection*>(c.GetInterface(kIdCollection));
  ASSERT_TRUE(item && coll);
  EXPECT_EQ(coll->AddCopy(item), 2);
  EXPECT_NE(c.GetAt(2), &source);
  EXPECT_STREQ(c.GetAt(2)->GetName(), "S");
  EXPECT_EQ(coll->ReplaceAtCopy(9, item), 0);  // out of range: the clone is not leaked
  EXPECT_EQ(coll->ReplaceByNameCopy("a", item), 1);
  EXPECT_EQ(coll->Count(), 2);
  item->Release();
  coll->Release();
}

TEST(ComparatorTest, DerivedOperationsFollowGreaterOrEqual) {
  NameComparator cmp;
  // Ignoring case, "a" comes before "B"; by byte value it would be the other way round, 97 against
  // 66.
  NamedObject a("a"), b("B"), unnamed;
  EXPECT_EQ(cmp.GreaterOrEqual(&b, &a), 1);
  EXPECT_EQ(cmp.Less(&a, &b), 1);
  EXPECT_EQ(cmp.LessOrEqual(&a, &a), 1);
  EXPECT_EQ(cmp.Greater(&b, &a), 1);
  EXPECT_EQ(cmp.Max(&a, &b), &b);
  EXPECT_EQ(cmp.Min(&a, &b), &a);
  // An unnamed object is greater than a named one, which is what puts it last in an ascending
  // sort. A null argument is different: it makes the comparison give 0.
  EXPECT_EQ(cmp.GreaterOrEqual(&unnamed, &a), 1);
  EXPECT_EQ(cmp.GreaterOrEqual(&a, &unnamed), 0);
  EXPECT_EQ(cmp.GreaterOrEqual(nullptr, &a), 0);
  EXPECT_EQ(cmp.Equal(&unnamed, &unnamed), 1);
  EXPECT_EQ(cmp.Equal(&a, nullptr), 0);
  EXPECT_EQ(cmp.Accepts(nullptr), 1);
  EXPECT_EQ(a.RefCount(), 0);  // the interfaces it asked for were given back
}

TEST(TreeNodeTest, NullFlagIsSetOnlyOnce) {
  TreeNode node("n", TreeNode::kValueList);
  EXPECT_EQ(node.IsNull(), 0);
  node.SetNull();
  EXPECT_EQ(node.IsNull(), 1);
  std::unique_ptr<NamedObject> copy(node.Clone());
  // Clone returns the base pointer; the cast is valid because a TreeNode clones itself as a
  // TreeNode.
  auto* copied = static_cast<TreeNode*>(copy.get());
  EXPECT_EQ(copied->IsNull(), 1);
  EXPECT_EQ(copied->Kind(), TreeNode::kValueList);
}

TEST(StacksTest, NameStackGrowsForLongNames) {
  NameStack stack;
  stack.Push("a");
  stack.Push("bc");
  EXPECT_STREQ(stack.Item(1), "bc");
  EXPECT_EQ(stack.Item(2), nullptr);
  char buffer[400];
  // Pop copies the name into the caller's buffer, which has to be large enough for it.
  stack.Pop(buffer);
  EXPECT_STREQ(buffer, "bc");
  EXPECT_EQ(stack.Count(), 1);
  std::string longName(300, 'x');
  stack.Push(longName.c_str());
  EXPECT_GE(stack.Capacity(), 300u + 2 + 2);
  EXPECT_EQ(stack.Item(1), longName);
  // The sum is 304: "a" and its NUL take 2 bytes, the long name and its NUL 301, and one more byte
  // follows. The capacity check above asks for the same 304.
  EXPECT_EQ(stack.Recount(), 1 + 1 + 300 + 1 + 1);
  EXPECT_EQ(stack.Count(), 2);
}

TEST(StacksTest, PositionStackPopOnEmptyGivesZero) {
  PositionStack stack;
  // An empty stack gives 0 and its depth does not go negative. Since 0 can also be pushed, Depth
  // is what tells the two apart.
  EXPECT_EQ(stack.Pop(), 0);
  EXPECT_EQ(stack.Depth(), 0);
  stack.Push(7);
  stack.Push(9);
  EXPECT_EQ(stack.Top(), 9);
  EXPECT_EQ(stack.Pop(), 9);
  EXPECT_EQ(stack.Depth(), 1);
}

// The third argument is where the search starts and the fourth limits it: "ab" is found at 1 with
// a limit of 3 but not with 0. An empty text matches at the start position, here 2.
TEST(StacksTest, FindTextNoCase) {
  EXPECT_EQ(FindTextNoCase("xABc", "ab", 0, 3), 1);
  EXPECT_EQ(FindTextNoCase("xABc", "ab", 0, 0), -1);
  EXPECT_EQ(FindTextNoCase("xABc", "", 2, 3), 2);
  EXPECT_EQ(FindTextNoCase("xABc", "abcd", 0, 3), -1);
}

}  // namespace
