/*
 * Holds a tree whose nodes are sections and value lists, and moves it to and from archives.
 * Look-ups that find nothing give a shared empty section or list, so calls can be chained without
 * null checks; methods that create or change refuse to work on the shared section. Read and Write
 * recurse through the tree, one call per section, driven by the archive's tokens or by the order
 * of the children. A section may also carry a class, by id or by name, and BindClass has a factory
 * make the object for it. Positions of children start at 1, and 0 means not found.
 */
#include "datatree/section.h"

#include <algorithm>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "datatree/archive.h"
#include "datatree/bound_object.h"
#include "datatree/comparator.h"
#include "datatree/name_compare.h"
#include "datatree/number_text.h"
#include "datatree/object_factory.h"
#include "datatree/text_archive.h"

namespace datatree {

Section::Section() : TreeNode(kSection, 1) {}

Section::Section(const char* name) : TreeNode(name, kSection) {}

// The path becomes the section's name; Load and Save use that name as the file to open and refuse
// sections made by the other constructors.
Section::Section(const char* filePath, int callerValue)
    : TreeNode(filePath, kSection), fileBacked_(1), callerValue_(callerValue) {}

Section::Section(const Section& other)
    : TreeNode(other), fileBacked_(other.fileBacked_), callerValue_(other.callerValue_) {
  // Blanks the fields without a Release, as the new section owns no reference yet; CopyClassInfo
  // then starts from a defined state and takes its own reference.
  ClearClassInfo();
  CopyClassInfo(&other);
}

Section::~Section() { ReleaseClassInfo(); }

Section* Section::MakeShared() {
  static Section shared;
  // Runs MarkShared once, on the first call; the language makes the setup of both statics
  // thread-safe.
  static bool marked = (shared.MarkShared(), true);
  (void)marked;
  return &shared;
}

Section* EmptySection() { return Section::MakeShared(); }

InterfaceRef* Section::GetInterface(int id) {
  if (bound_) {
    // The bound object is asked first, so it can answer any id in place of the section; what it
    // declines falls through to the section and its base.
    if (InterfaceRef* answer = bound_->GetInterface(id)) return answer;
  }
  if (id == kIdSection) return new (std::nothrow) ISection(this);
  return TreeNode::GetInterface(id);
}

NamedObject* Section::Clone() const { return new (std::nothrow) Section(*this); }

namespace {
bool IsTreeNode(NamedObject* object) { return dynamic_cast<TreeNode*>(object) != nullptr; }
}  // namespace

int Section::Add(NamedObject* object) {
  // Children must be tree nodes, since reading, writing and merging work on those. A refused
  // object still belongs to the caller; null is passed on to Collection.
  if (object && !IsTreeNode(object)) return 0;
  return Collection::Add(object);
}

NamedObject* Section::SetAt(int index, NamedObject* object) {
  if (object && !IsTreeNode(object)) return nullptr;
  return Collection::SetAt(index, object);
}

int Section::ReplaceAt(int index, NamedObject* object) {
  if (object && !IsTreeNode(object)) return 0;
  return Collection::ReplaceAt(index, object);
}

// Class information

void Section::ClearClassInfo() {
  classKind_ = kNoClass;
  classId_ = 0;
  className_.clear();
  // Only forgets the pointer. ReleaseClassInfo is the one that gives the reference back.
  bound_ = nullptr;
}

void Section::ReleaseClassInfo() {
  if (bound_) {
    InterfaceRef* bound = bound_;
    // The field is cleared before the Release, so that code run by the release no longer finds the
    // object through this section.
    bound_ = nullptr;
    bound->Release();
  }
  className_.clear();
  classId_ = 0;
  classKind_ = kNoClass;
}

const char* Section::SetClassName(const char* name) {
  if (IsShared()) return nullptr;
  ReleaseClassInfo();
  try {
    className_ = name ? name : "";
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
  // The kind is set only after the text is stored; when memory runs out, the section is left
  // without a class.
  classKind_ = kClassName;
  return className_.c_str();
}

void Section::SetClassId(unsigned id) {
  if (IsShared()) return;
  ReleaseClassInfo();
  classKind_ = kClassId;
  classId_ = id;
}

void Section::CopyClassInfo(const Section* other) {
  // Copying from itself must stop here, because the release below would wipe the source.
  if (!other || other == this || IsShared()) return;
  // A source without a class changes nothing; a caller who wants the class removed calls
  // ReleaseClassInfo first, as MergeSection does.
  if (other->classKind_ != kClassId && other->classKind_ != kClassName) return;
  // Any object bound so far is given back first, so that no reference is lost.
  ReleaseClassInfo();
  classKind_ = other->classKind_;
  classId_ = other->classKind_ == kClassId ? other->classId_ : 0;
  if (other->classKind_ == kClassName) className_ = other->className_;
  if (other->bound_) {
    bound_ = other->bound_;
    // Both sections now share one object, and each holds its own reference.
    bound_->AddRef();
  }
}

int Section::SyncBoundObject() {
  if (!bound_) return 0;
  auto* binding = static_cast<IBoundObject*>(bound_->GetInterface(kIdBoundObject));
  if (!binding) return 0;
  // A copied section shares its bound object, which may have been pointed at another section
  // since; it is set to this one before it syncs.
  binding->SetSection(this);
  int result = binding->Sync();
  // Gives back the interface obtained above, not the section's reference on the object.
  binding->Release();
  return result;
}

// Children are bound before their parent, so a parent's object can find theirs when it attaches. A
// section that is already bound gives 0 and its children are not visited. The result is that of
// this section alone.
int Section::ResolveClasses(IObjectFactory* factory) {
  if (bound_ || !factory) return 0;
  for (int i = 1; i <= Count(); ++i) {
    Section* child = SectionAt(i);
    // SectionAt gives the shared empty section for children that are value lists; those are passed
    // over here.
    if (!child->IsNull()) child->ResolveClasses(factory);
  }
  return BindClass(factory);
}

// Gives 1 also when the section has no class or the factory makes no object; 0 means already
// bound, no factory or an unknown kind.
int Section::BindClass(IObjectFactory* factory) {
  if (bound_ || !factory) return 0;
  InterfaceRef* object = nullptr;
  switch (classKind_) {
    case kNoClass:
      return 1;
    case kClassId:
      object = factory->CreateById(classId_, kIdObject);
      break;
    case kClassName:
      object = factory->CreateByName(className_.c_str(), kIdObject);
      break;
    default:
      return 0;
  }
  if (!object) return 1;
  // The binding interface is optional: an object without it is kept all the same, but is not told
  // its section. The section is set before Attach, so that Attach can use it.
  if (auto* binding = static_cast<IBoundObject*>(object->GetInterface(kIdBoundObject))) {
    binding->SetSection(this);
    binding->Attach();
    binding->Release();
  }
  // The reference that came from the factory is kept here until ReleaseClassInfo.
  bound_ = object;
  return 1;
}

// Look-ups

ValueList* Section::ValueListAt(int index) const {
  auto* list = dynamic_cast<ValueList*>(GetAt(index));
  // A missing child and a child of another type both end here, so the caller cannot tell them
  // apart.
  return list ? list : EmptyValueList();
}

ValueList* Section::ValueListByName(const char* name) {
  auto* list = dynamic_cast<ValueList*>(GetByName(name));
  return list ? list : EmptyValueList();
}

ValueList* Section::FindValueList(const char* key, FindPredicate predicate, void* context) {
  auto* list = dynamic_cast<ValueList*>(Find(key, predicate, context));
  return list ? list : EmptyValueList();
}

Section* Section::SectionAt(int index) const {
  auto* section = dynamic_cast<Section*>(GetAt(index));
  return section ? section : EmptySection();
}

Section* Section::FindSection(const char* key, FindPredicate predicate, void* context) {
  auto* section = dynamic_cast<Section*>(Find(key, predicate, context));
  return section ? section : EmptySection();
}

Section* Section::SectionByName(const char* name) {
  auto* section = dynamic_cast<Section*>(GetByName(name));
  return section ? section : EmptySection();
}

// Builds a new section of the same name from clones of the accepted direct children; without a
// comparator, all are accepted. A nested section is judged once, as a whole, and its content is
// not filtered. The caller owns the result.
Section* Section::Filter(Comparator* comparator) {
  auto* result = new (std::nothrow) Section(GetName());
  if (!result) return nullptr;
  for (int i = 1; i <= Count(); ++i) {
    NamedObject* child = GetAt(i);
    if (!child || (comparator && !comparator->Accepts(child))) continue;
    NamedObject* copy = child->Clone();
    if (copy && !result->Add(copy)) delete copy;
  }
  return result;
}

namespace {
// Returns the first list, in child order, for which match holds; sections among the children are
// skipped.
template <class Match>
ValueList* FindList(const Section& section, Match match) {
  for (int i = 1; i <= section.Count(); ++i) {
    auto* list = dynamic_cast<ValueList*>(section.GetAt(i));
    if (list && match(list)) return list;
  }
  return EmptyValueList();
}
}  // namespace

ValueList* Section::FindValueListByInt64(std::int64_t q) const {
  return FindList(*this, [&](ValueList* l) { return l->GetInt64() == q; });
}
ValueList* Section::FindValueListByDouble(double d) const {
  // Compared exactly, without a tolerance; a NaN matches no list.
  return FindList(*this, [&](ValueList* l) { return l->GetDouble() == d; });
}
ValueList* Section::FindValueListByFloat(float f) const {
  return FindList(*this, [&](ValueList* l) { return l->GetFloat() == f; });
}
ValueList* Section::FindValueListByInt(int v) const {
  return FindList(*this, [&](ValueList* l) { return l->GetInt() == v; });
}
ValueList* Section::FindValueListByString(const char* text) const {
  return FindList(*this, [&](ValueList* l) { return CompareNoCase(l->GetString(), text) == 0; });
}

// Building

ValueList* Section::GetOrCreateValueList(const char* name, int* index) {
  // The shared section is the answer to every failed look-up, so a child added to it would show up
  // everywhere.
  if (IsShared()) return nullptr;
  if (int found = IndexOfName(name)) {
    NamedObject* child = GetAt(found);
    auto* list = dynamic_cast<ValueList*>(child);
    if (list && index) *index = found;
    // When the name belongs to a child that is not a list, the answer is null: nothing is
    // replaced, and index stays untouched.
    return list;
  }
  auto* list = new (std::nothrow) ValueList(name);
  if (!list) return nullptr;
  // The type check of Section::Add is not needed for a list made here, so the base is called
  // directly. It gives the new position, or 0, in which case the list is still ours to delete.
  int added = Collection::Add(list);
  if (!added) {
    delete list;
    return nullptr;
  }
  if (index) *index = added;
  return list;
}

Section* Section::GetOrCreateSection(const char* name, int* index) {
  if (IsShared()) return nullptr;
  if (int found = IndexOfName(name)) {
    auto* section = dynamic_cast<Section*>(GetAt(found));
    if (section && index) *index = found;
    return section;
  }
  return CreateSection(name, index);
}

// Does not look for an existing child of that name. Read relies on this: two sections of the same
// name in an archive become two children, whereas values of equally named lists gather in one
// list.
Section* Section::CreateSection(const char* name, int* index) {
  if (IsShared()) return nullptr;
  auto* section = new (std::nothrow) Section(name);
  if (!section) return nullptr;
  int added = Collection::Add(section);
  if (!added) {
    delete section;
    return nullptr;
  }
  if (index) *index = added;
  return section;
}

Section* Section::AddSection(const char* name) {
  // The outcome is dropped and this is returned, so that calls can be chained on the parent.
  GetOrCreateSection(name, nullptr);
  return this;
}

Section* Section::AddValueList(const char* name) {
  GetOrCreateValueList(name, nullptr);
  return this;
}

// Common path of the Add and Set methods below: finds or creates the list, then runs op on it. The
// result 1 says that there was a list to work on; it does not carry the outcome of op. It is 0 on
// the shared section, when memory runs out, or when the name belongs to another kind of child.
template <class Op>
int Section::WithList(const char* list, Op op) {
  ValueList* values = GetOrCreateValueList(list, nullptr);
  if (!values) return 0;
  op(values);
  return 1;
}

// The Add methods pass a value name on to the list; it may be null for an unnamed value.
int Section::AddBinary(const char* list, const void* bytes, unsigned size, const char* valueName) {
  return WithList(list, [&](ValueList* l) { l->AddBinary(valueName, bytes, size); });
}
int Section::AddInt64(const char* list, std::int64_t q, const char* valueName) {
  return WithList(list, [&](ValueList* l) { l->AddInt64(valueName, q); });
}
int Section::AddDouble(const char* list, double d, const char* valueName) {
  return WithList(list, [&](ValueList* l) { l->AddDouble(valueName, d); });
}
int Section::AddString(const char* list, const char* text, const char* valueName) {
  return WithList(list, [&](ValueList* l) { l->AddString(valueName, text); });
}
int Section::AddFloat(const char* list, float f, const char* valueName) {
  return WithList(list, [&](ValueList* l) { l->AddFloat(valueName, f); });
}
int Section::AddUInt(const char* list, unsigned u, const char* valueName) {
  return WithList(list, [&](ValueList* l) { l->AddUInt(valueName, u); });
}
int Section::AddInt(const char* list, int v, const char* valueName) {
  return WithList(list, [&](ValueList* l) { l->AddInt(valueName, v); });
}
int Section::AddWideString(const char* list, const char16_t* text, const char* valueName) {
  return WithList(list, [&](ValueList* l) { l->AddWideString(valueName, text); });
}
int Section::AddNarrowString(const char* list, const char* text, const char* valueName) {
  return WithList(list, [&](ValueList* l) { l->AddNarrowString(valueName, text); });
}
// The Set methods work on the list's value without a name, and also create the list when it is
// missing.
int Section::SetBinary(const char* list, const void* bytes, unsigned size) {
  return WithList(list, [&](ValueList* l) { l->SetBinary(bytes, size); });
}
int Section::SetInt64(const char* list, std::int64_t q) {
  return WithList(list, [&](ValueList* l) { l->SetInt64(q); });
}
int Section::SetDouble(const char* list, double d) {
  return WithList(list, [&](ValueList* l) { l->SetDouble(d); });
}
int Section::SetString(const char* list, const char* text) {
  return WithList(list, [&](ValueList* l) { l->SetString(text); });
}
int Section::SetFloat(const char* list, float f) {
  return WithList(list, [&](ValueList* l) { l->SetFloat(f); });
}
int Section::SetUInt(const char* list, unsigned u) {
  return WithList(list, [&](ValueList* l) { l->SetUInt(u); });
}
int Section::SetInt(const char* list, int v) {
  return WithList(list, [&](ValueList* l) { l->SetInt(v); });
}
int Section::SetWideString(const char* list, const char16_t* text) {
  return WithList(list, [&](ValueList* l) { l->SetWideString(text); });
}
int Section::SetNarrowString(const char* list, const char* text) {
  return WithList(list, [&](ValueList* l) { l->SetNarrowString(text); });
}

int Section::Remove(const char* name) { return RemoveByName(name); }

int Section::GetClassInfo(unsigned* id, const char** name, InterfaceRef** bound) const {
  if (id) *id = classKind_ == kClassId ? classId_ : 0;
  if (name) *name = classKind_ == kClassName ? className_.c_str() : nullptr;
  // Handed out without an AddRef: the pointer is borrowed and lasts only while this section keeps
  // its class information.
  if (bound) *bound = bound_;
  return classKind_;
}

int Section::CopyChildrenTo(Collection* collection) const {
  if (!collection) return 0;
  int all = 1;
  for (int i = 1; i <= Count(); ++i) {
    NamedObject* child = GetAt(i);
    if (!child) continue;
    auto* section = dynamic_cast<Section*>(child);
    // Empty placeholder sections are left out and do not count as a failure.
    if (section && section->IsNull()) continue;
    NamedObject* copy = child->Clone();
    if (!copy || !collection->Add(copy)) {
      delete copy;
      // A child that cannot be copied does not stop the others; the result only tells that
      // something is missing.
      all = 0;
    }
  }
  return all;
}

// Merge

namespace {
// Searches all levels below root but does not compare root itself, so Merge tests for that case
// separately.
bool Contains(const Section* root, const Section* node) {
  for (int i = 1; i <= root->Count(); ++i) {
    auto* child = dynamic_cast<const Section*>(root->GetAt(i));
    if (!child) continue;
    if (child == node || Contains(child, node)) return true;
  }
  return false;
}

void AddCloneOf(Collection* target, const NamedObject* object) {
  NamedObject* copy = object->Clone();
  // The target owns the clone once Add succeeds; until then it must be deleted here.
  if (copy && !target->Add(copy)) delete copy;
}
}  // namespace

void Section::MergeList(const ValueList* source, int flags) {
  const int index = IndexOfName(source->GetName());
  NamedObject* child = GetAt(index);
  // No child of this name yet: the list is added whole, unless the flags forbid new lists.
  if (!index || !child) {
    if (!(flags & kMergeNoNewLists)) AddCloneOf(this, source);
    return;
  }
  // A section holds the name. It wins over the list unless kMergeListReplacesSection is set.
  if (dynamic_cast<Section*>(child)) {
    if (flags & kMergeListReplacesSection) {
      RemoveAt(index);
      AddCloneOf(this, source);
    }
    return;
  }
  auto* target = dynamic_cast<ValueList*>(child);
  if (!target) {
    if (!(flags & kMergeNoNewLists)) {
      RemoveAt(index);
      AddCloneOf(this, source);
    }
    return;
  }
  // Appending goes value by value. With 5 unnamed and a=1 here, and 7 unnamed and a=2 in the
  // source, the result is 7 and a=2; with kMergeKeepOther it is 5, 7 and a=2.
  if (flags & kMergeAppend) {
    if (!(flags & kMergeKeepOther)) {
      for (int i = 1; i <= target->Count(); ++i) {
        TypedValue* v = target->ValueAt(i);
        if (!v->IsEmpty() && !v->GetName()) target->RemoveAt(i);
      }
    }
    for (int i = 1; i <= source->Count(); ++i) {
      TypedValue* v = source->ValueAt(i);
      if (v->IsEmpty()) continue;
      auto* copy = static_cast<TypedValue*>(v->Clone());
      if (!copy) continue;
      int stored;
      if (v->GetName()) {
        int at = target->IndexOfName(v->GetName());
        // A named value takes the place of its namesake, so a name does not come up twice; an
        // unnamed one has nothing to match and is added.
        stored = at ? target->ReplaceAt(at, copy) : target->Add(copy);
      } else {
        stored = target->Add(copy);
      }
      if (!stored) delete copy;
    }
  } else {
    // Without kMergeAppend the source's values replace the old ones. With 5 unnamed and a=1 here,
    // and b=2 in the source, only b=2 remains; kMergeKeepOther spares the unnamed 5 but still
    // drops a=1.
    if (flags & kMergeKeepOther) {
      for (int i = 1; i <= target->Count(); ++i) {
        NamedObject* v = target->GetAt(i);
        if (v && v->GetName()) target->RemoveAt(i);
      }
    } else {
      target->RemoveAll();
    }
    for (int i = 1; i <= source->Count(); ++i) {
      TypedValue* v = source->ValueAt(i);
      if (!v->IsEmpty()) AddCloneOf(target, v);
    }
  }
}

void Section::MergeSection(const Section* source, int flags) {
  const int index = IndexOfName(source->GetName());
  NamedObject* child = GetAt(index);
  if (!index || !child) {
    // A section that is new here is cloned whole with its content, whatever the flags say.
    AddCloneOf(this, source);
    return;
  }
  if (auto* target = dynamic_cast<Section*>(child)) {
    if (!(flags & kMergeKeepClass)) {
      // Needed before the copy, because CopyClassInfo does nothing for a source without a class;
      // this way the target loses its class in that case.
      target->ReleaseClassInfo();
      target->CopyClassInfo(source);
    }
    // Goes down one level with the same flags, so the rules hold for the whole subtree.
    target->Merge(source, flags);
    return;
  }
  // A value list holds the name and is kept unless the flag lets the section take its position.
  if (dynamic_cast<ValueList*>(child) && (flags & kMergeSectionReplacesList)) {
    NamedObject* copy = source->Clone();
    if (copy && !ReplaceAt(index, copy)) delete copy;
  }
}

int Section::Merge(const Section* source, int flags) {
  if (!source || IsShared()) return 0;
  // A source inside this tree is merged from a copy, so that changes here cannot reach it.
  std::unique_ptr<Section> copy;
  // For example, merging a child section into its parent could replace that very child while it is
  // being read.
  if (source == this || Contains(this, source)) {
    copy.reset(static_cast<Section*>(source->Clone()));
    if (!copy) return 0;
    source = copy.get();
  }
  for (int i = 1; i <= source->Count(); ++i) {
    NamedObject* child = source->GetAt(i);
    auto* node = dynamic_cast<TreeNode*>(child);
    if (!node || node->IsNull()) continue;
    if (auto* list = dynamic_cast<ValueList*>(node))
      MergeList(list, flags);
    else if (auto* section = dynamic_cast<Section*>(node))
      MergeSection(section, flags);
  }
  return 0;
}

// Reading and writing

int Section::Read(Archive* archive, int count) {
  // A negative count reads up to the end of the section or input. A count of 0 reads values until
  // the first subsection opens, and a positive count stops after that many direct subsections.
  if (!archive || !archive->IsOpen()) return 0;
  auto* extended = dynamic_cast<ExtendedArchive*>(archive);
  const int types = archive->SupportedTypes();
  int sectionsRead = 0;
  // Copies of a block's names, and its bytes; kept out here so that their storage serves every
  // block.
  std::string list;
  std::string valueName;
  std::vector<BYTE> bytes;
  while (archive->Next()) {
    const int token = archive->ReadToken();
    if (token == kTokenSectionOpen) {
      if (count == 0) return 1;
      // The name is used at once, before further archive calls can change the text it points to.
      Section* child = CreateSection(archive->GetValueName(nullptr), nullptr);
      const char* classText = nullptr;
      const int kind = archive->GetClassInfo(&classText);
      if (child) {
        if (kind == kClassId) {
          std::uint64_t id = 0;
          // A class id arrives as hexadecimal text: "1A" gives 26. Text that does not parse leaves
          // the child without a class.
          if (ParseHex(classText, &id)) child->SetClassId(static_cast<unsigned>(id));
        } else if (kind == kClassName) {
          child->SetClassName(classText);
        }
        // The child reads up to its own closing token, so this loop goes on with whatever follows
        // the child.
        child->Read(archive, -1);
      } else {
        // Nowhere to put it (a shared empty section): read past it all the same.
        Section sink("");
        // The tokens of the section must be used up, or its values would land in this section.
        sink.Read(archive, -1);
      }
      ++sectionsRead;
      if (count > 0 && sectionsRead >= count) return 1;
      continue;
    }
    // Ends this level; the caller is usually the Read of the parent.
    if (token == kTokenSectionClose) return 1;
    if (token == kTokenNone || token == kTokenBlockClose || token == kTokenText ||
        token == kTokenComment)
      continue;

    const char* indexText = nullptr;
    const char* listName = archive->GetValueName(&indexText);
    if (!listName) listName = "";
    // An empty value name counts as none, so the value is stored unnamed.
    const char* vn = indexText && *indexText ? indexText : nullptr;
    switch (token) {
      case kTokenBlockOpen: {
        // Reading the bytes reuses the archive's buffers: the names are copied first.
        list.assign(listName);
        if (vn) vn = valueName.assign(vn).c_str();
        listName = list.c_str();
        const unsigned n = archive->CountBlockBytes();
        try {
          bytes.assign(n, 0);
        } catch (const std::bad_alloc&) {
          archive->ReadBlockBytes(nullptr, 0);
          return 0;
        }
        unsigned got = archive->ReadBlockBytes(n ? bytes.data() : nullptr, n);
        // Stores no more than was really delivered, even if the archive announced more bytes.
        AddBinary(listName, n ? bytes.data() : nullptr, std::min(got, n), vn);
        break;
      }
      case kTokenInt:
        AddInt(listName, archive->GetInt(), vn);
        break;
      case kTokenFloat:
        AddFloat(listName, archive->GetFloat(), vn);
        break;
      case kTokenString:
        AddString(listName, archive->GetString(), vn);
        break;
      case kTokenDouble:
        AddDouble(listName, archive->GetDouble(), vn);
        break;
      case kTokenInt64:
        AddInt64(listName, archive->GetInt64(), vn);
        break;
      case kTokenWideString:
        // These types need both the wider archive interface and its announced support; otherwise
        // the value is skipped and reading goes on.
        if (extended && (types & kSupportsWideString))
          AddWideString(listName, extended->GetWideText(), vn);
        break;
      case kTokenNarrowString:
        if (extended && (types & kSupportsNarrowString))
          AddNarrowString(listName, extended->GetNarrowText(), vn);
        break;
      case kTokenUInt:
        if (extended && (types & kSupportsUInt)) AddUInt(listName, extended->GetUInt(), vn);
        break;
      default:
        break;
    }
  }
  // Next gives 0 at the end of the input and on a failure alike; only the error state tells them
  // apart.
  return archive->HasError() ? 0 : 1;
}

int Section::Load() {
  if (!fileBacked_ || !GetName()) return 0;
  TextArchive archive(GetName(), 0);
  if (!archive.IsOpen()) return 0;
  // What is read is added to the children already present; nothing is removed beforehand.
  int result = Read(&archive, -1);
  // Success needs both a complete read and a successful Close.
  return archive.Close() && result ? 1 : 0;
}

int Section::Save() {
  if (!fileBacked_ || !GetName()) return 0;
  TextArchive archive(GetName(), 1);
  if (!archive.IsOpen()) return 0;
  int result = WriteChildren(&archive);
  // When a child could not be written, the archive is discarded instead of closed, and the save
  // counts as failed.
  if (!result) {
    archive.Discard();
    return 0;
  }
  return archive.Close();
}

int Section::WriteChildren(Archive* archive) {
  if (!archive || !archive->IsOpen()) return 0;
  int result = 1;
  for (int i = 1; i <= Count(); ++i) {
    NamedObject* child = GetAt(i);
    if (auto* list = dynamic_cast<ValueList*>(child)) {
      // The list's own result is not looked at; a write error counts through HasError at the end.
      list->Write(archive);
    } else if (auto* section = dynamic_cast<Section*>(child)) {
      // A failed section only marks the result; its siblings are still written.
      if (!section->IsNull() && !section->Write(archive)) result = 0;
    }
  }
  return result && !archive->HasError() ? 1 : 0;
}

int Section::Write(Archive* archive) {
  if (!archive) return 0;
  // Comes first, so that changes the bound object makes to this section, its class included, are
  // part of what is written.
  SyncBoundObject();
  int opened;
  switch (classKind_) {
    case kClassId:
      opened = archive->BeginSectionWithClassId(GetName(), classId_);
      break;
    case kClassName:
      opened = archive->BeginSectionWithClassName(GetName(), className_.c_str());
      break;
    default:
      opened = archive->BeginSection(GetName());
      break;
  }
  // A section whose line the archive refused is not written at all: its content never lands
  // in the parent.
  if (!opened) return 0;
  int result = WriteChildren(archive);
  // Called even when a child failed, since a section that was opened must be closed for the
  // parent's next children to land at the right level.
  if (!archive->EndSection()) result = 0;
  return result;
}

// ISection

void ISection::ClearClassInfo() {
  // The ISection methods forward to the section behind the interface. Without one they do nothing
  // or give 0, null or the shared empty object, in line with what the section's own method gives
  // on failure.
  if (Sec()) Sec()->ClearClassInfo();
}
void ISection::ReleaseClassInfo() {
  if (Sec()) Sec()->ReleaseClassInfo();
}
const char* ISection::SetClassName(const char* name) {
  return Sec() ? Sec()->SetClassName(name) : nullptr;
}
void ISection::SetClassId(unsigned id) {
  if (Sec()) Sec()->SetClassId(id);
}
void ISection::CopyClassInfo(const Section* other) {
  if (Sec()) Sec()->CopyClassInfo(other);
}
int ISection::SyncBoundObject() { return Sec() ? Sec()->SyncBoundObject() : 0; }
int ISection::BindClass(IObjectFactory* factory) { return Sec() ? Sec()->BindClass(factory) : 0; }
int ISection::ResolveClasses(IObjectFactory* factory) {
  return Sec() ? Sec()->ResolveClasses(factory) : 0;
}
ValueList* ISection::ValueListAt(int index) {
  return Sec() ? Sec()->ValueListAt(index) : EmptyValueList();
}
ValueList* ISection::ValueListByName(const char* name) {
  return Sec() ? Sec()->ValueListByName(name) : EmptyValueList();
}
Section* ISection::SectionAt(int index) { return Sec() ? Sec()->SectionAt(index) : EmptySection(); }
Section* ISection::SectionByName(const char* name) {
  return Sec() ? Sec()->SectionByName(name) : EmptySection();
}
Section* ISection::Filter(Comparator* comparator) {
  // Null rather than the shared section, because the result of Filter belongs to the caller, who
  // will delete it.
  return Sec() ? Sec()->Filter(comparator) : nullptr;
}
ValueList* ISection::FindValueListByInt64(std::int64_t q) {
  return Sec() ? Sec()->FindValueListByInt64(q) : EmptyValueList();
}
ValueList* ISection::FindValueListByDouble(double d) {
  return Sec() ? Sec()->FindValueListByDouble(d) : EmptyValueList();
}
ValueList* ISection::FindValueListByFloat(float f) {
  return Sec() ? Sec()->FindValueListByFloat(f) : EmptyValueList();
}
ValueList* ISection::FindValueListByInt(int v) {
  return Sec() ? Sec()->FindValueListByInt(v) : EmptyValueList();
}
ValueList* ISection::FindValueListByString(const char* text) {
  return Sec() ? Sec()->FindValueListByString(text) : EmptyValueList();
}
ValueList* ISection::GetOrCreateValueList(const char* name) {
  // The position that the section's method can report is not offered through the interface.
  return Sec() ? Sec()->GetOrCreateValueList(name, nullptr) : nullptr;
}
Section* ISection::GetOrCreateSection(const char* name) {
  return Sec() ? Sec()->GetOrCreateSection(name, nullptr) : nullptr;
}
Section* ISection::AddSection(const char* name) { return Sec() ? Sec()->AddSection(name) : nullptr; }
Section* ISection::AddValueList(const char* name) {
  return Sec() ? Sec()->AddValueList(name) : nullptr;
}
// Through the interface a read always runs to the end of the section or input.
int ISection::Read(Archive* archive) { return Sec() ? Sec()->Read(archive, -1) : 0; }
int ISection::Load() { return Sec() ? Sec()->Load() : 0; }
int ISection::WriteChildren(Archive* archive) { return Sec() ? Sec()->WriteChildren(archive) : 0; }
int ISection::Save() { return Sec() ? Sec()->Save() : 0; }
int ISection::AddBinary(const char* list, const void* bytes, unsigned size, const char* valueName) {
  return Sec() ? Sec()->AddBinary(list, bytes, size, valueName) : 0;
}
int ISection::AddInt64(const char* list, std::int64_t q, const char* valueName) {
  return Sec() ? Sec()->AddInt64(list, q, valueName) : 0;
}
int ISection::AddDouble(const char* list, double d, const char* valueName) {
  return Sec() ? Sec()->AddDouble(list, d, valueName) : 0;
}
int ISection::AddString(const char* list, const char* text, const char* valueName) {
  return Sec() ? Sec()->AddString(list, text, valueName) : 0;
}
int ISection::AddFloat(const char* list, float f, const char* valueName) {
  return Sec() ? Sec()->AddFloat(list, f, valueName) : 0;
}
int ISection::AddInt(const char* list, int v, const char* valueName) {
  return Sec() ? Sec()->AddInt(list, v, valueName) : 0;
}
int ISection::SetBinary(const char* list, const void* bytes, unsigned size) {
  return Sec() ? Sec()->SetBinary(list, bytes, size) : 0;
}
int ISection::SetInt64(const char* list, std::int64_t q) { return Sec() ? Sec()->SetInt64(list, q) : 0; }
int ISection::SetDouble(const char* list, double d) { return Sec() ? Sec()->SetDouble(list, d) : 0; }
int ISection::SetString(const char* list, const char* text) {
  return Sec() ? Sec()->SetString(list, text) : 0;
}
int ISection::SetFloat(const char* list, float f) { return Sec() ? Sec()->SetFloat(list, f) : 0; }
int ISection::SetInt(const char* list, int v) { return Sec() ? Sec()->SetInt(list, v) : 0; }
int ISection::Remove(const char* name) { return Sec() ? Sec()->Remove(name) : 0; }

}  // namespace datatree
