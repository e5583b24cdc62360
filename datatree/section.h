/*
 * Nested sections form the tree and value lists carry its data, so a typed Add or Set names a list
 * and passes a value for it. Reading and writing go through an archive given by the caller or,
 * with Load and Save, through what the section itself knows. Class information and a bound object
 * sit beside the children in private fields. The interface class declares no data of its own: it
 * reaches the node through the target given to its constructor. Both classes are laid out by
 * virtual slot, so the order of declarations is part of their contract.
 */
#pragma once
// Section: a node of the data tree holding child sections and value lists, optionally bound to
// a class; and its ISection interface.
#include <cstdint>
#include <string>

#include "datatree/tree_node.h"
#include "datatree/value_list.h"

namespace datatree {

// Only pointers to these appear below, so forward declarations are enough; a source file that
// calls into one of them has to include its full header.
class Archive;
class Comparator;
class IObjectFactory;

// Flags of Section::Merge.
enum MergeFlags : int {
  // Each flag is a bit of its own, so they combine with |: kMergeAppend | kMergeKeepClass is 0x11.
  // On this unscoped enum | yields an int, so Merge can take the result without a cast. Bit 0x4
  // has no name here.
  kMergeAppend = 0x1,
  kMergeKeepOther = 0x2,
  kMergeNoNewLists = 0x8,
  kMergeKeepClass = 0x10,
  // The two directions of a clash between a list and a section are separate bits, so either can be
  // asked for alone; 0x60 sets both.
  kMergeListReplacesSection = 0x20,
  kMergeSectionReplacesList = 0x40,
};

// Slot numbers follow the order of declaration, while overrides reuse the slots of the base. A
// virtual inserted in the middle moves those after it, and callers built against the old layout
// would land in the wrong method, so new ones belong after slot 85.
class Section : public TreeNode {
 public:
  enum ClassKind : int { kNoClass = 0, kClassId = 1, kClassName = 2 };

  Section();
  // One argument is a node name, two are a file path and a caller value: Section("a") and
  // Section("a", 0) take the same text differently. The explicit keeps a plain string from
  // silently becoming a section.
  explicit Section(const char* name);
  Section(const char* filePath, int callerValue);
  Section(const Section& other);
  ~Section() override;

  InterfaceRef* GetInterface(int id) override;                                 // slot 3
  // The result has the base type, so a caller that wants section methods must cast the copy.
  NamedObject* Clone() const override;                                         // slot 11
  // A section holds sections and value lists only: other objects are refused.
  int Add(NamedObject* object) override;                                       // slot 12
  // SetAt and ReplaceAt are further ways in for a child, so the rule stated at Add matters here
  // too: the typed results of SectionAt and ValueListAt leave no place for a third kind.
  NamedObject* SetAt(int index, NamedObject* object) override;                 // slot 25
  int ReplaceAt(int index, NamedObject* object) override;                      // slot 27
  virtual void ClearClassInfo();                                               // slot 34
  virtual void ReleaseClassInfo();                                             // slot 35
  virtual const char* SetClassName(const char* name);                          // slot 36
  virtual void SetClassId(unsigned id);                                        // slot 37
  virtual void CopyClassInfo(const Section* other);                            // slot 38
  virtual int SyncBoundObject();                                               // slot 39
  // ISection declares this pair in reverse: ResolveClasses is slot 40 in both classes, but
  // BindClass is 41 here and 39 there.
  virtual int ResolveClasses(IObjectFactory* factory);                         // slot 40
  virtual int BindClass(IObjectFactory* factory);                              // slot 41
  // Look-up by index is const while look-up by name or predicate is not, so code holding a const
  // Section, such as the source of Merge, can use only the former of these.
  virtual ValueList* ValueListAt(int index) const;                             // slot 42
  virtual ValueList* ValueListByName(const char* name);                        // slot 43
  virtual ValueList* FindValueList(const char* key, FindPredicate predicate, void* context);  // 44
  virtual Section* SectionAt(int index) const;                                 // slot 45
  virtual Section* FindSection(const char* key, FindPredicate predicate, void* context);  // 46
  virtual Section* SectionByName(const char* name);                            // slot 47
  virtual Section* Filter(Comparator* comparator);                             // slot 48
  // The method name, not the argument, fixes the type searched for, and a mismatched argument
  // converts silently. 0.1f widened to double is not 0.1, so passing a float to the double look-up
  // asks for a different number.
  virtual ValueList* FindValueListByInt64(std::int64_t q) const;               // slot 49
  virtual ValueList* FindValueListByDouble(double d) const;                    // slot 50
  virtual ValueList* FindValueListByFloat(float f) const;                      // slot 51
  virtual ValueList* FindValueListByInt(int v) const;                          // slot 52
  virtual ValueList* FindValueListByString(const char* text) const;            // slot 53
  virtual ValueList* GetOrCreateValueList(const char* name, int* index);       // slot 54
  virtual Section* GetOrCreateSection(const char* name, int* index);           // slot 55
  virtual Section* CreateSection(const char* name, int* index);                // slot 56
  virtual Section* AddSection(const char* name);                               // slot 57
  virtual Section* AddValueList(const char* name);                             // slot 58
  virtual int Merge(const Section* source, int flags);                         // slot 59
  virtual int Read(Archive* archive, int count);                               // slot 60
  // Load and Save take no archive, so where the data lives has to come from the section itself;
  // Read and Write work on the archive they are given.
  virtual int Load();                                                          // slot 61
  virtual int WriteChildren(Archive* archive);                                 // slot 62
  virtual int Save();                                                          // slot 63
  virtual int Write(Archive* archive);                                         // slot 64
  // Binary data needs its size because it may contain zero bytes. The text variants take no
  // length, so their strings must end in a NUL.
  virtual int AddBinary(const char* list, const void* bytes, unsigned size, const char* valueName);  // 65
  virtual int AddInt64(const char* list, std::int64_t q, const char* valueName);      // slot 66
  virtual int AddDouble(const char* list, double d, const char* valueName);           // slot 67
  virtual int AddString(const char* list, const char* text, const char* valueName);   // slot 68
  virtual int AddFloat(const char* list, float f, const char* valueName);             // slot 69
  // A negative argument wraps: -1 arrives as 4294967295 with a 32-bit unsigned. Use AddInt for
  // signed values.
  virtual int AddUInt(const char* list, unsigned u, const char* valueName);           // slot 70
  virtual int AddInt(const char* list, int v, const char* valueName);                 // slot 71
  virtual int AddWideString(const char* list, const char16_t* text, const char* valueName);  // 72
  virtual int AddNarrowString(const char* list, const char* text, const char* valueName);    // 73
  // Unlike the Add methods, the Set methods have no value name; the list name is the only key.
  virtual int SetBinary(const char* list, const void* bytes, unsigned size);          // slot 74
  virtual int SetInt64(const char* list, std::int64_t q);                             // slot 75
  virtual int SetDouble(const char* list, double d);                                  // slot 76
  virtual int SetString(const char* list, const char* text);                          // slot 77
  virtual int SetFloat(const char* list, float f);                                    // slot 78
  virtual int SetUInt(const char* list, unsigned u);                                  // slot 79
  virtual int SetInt(const char* list, int v);                                        // slot 80
  virtual int SetWideString(const char* list, const char16_t* text);                  // slot 81
  virtual int SetNarrowString(const char* list, const char* text);                    // slot 82
  virtual int Remove(const char* name);                                               // slot 83
  virtual int GetClassInfo(unsigned* id, const char** name, InterfaceRef** bound) const;  // 84
  virtual int CopyChildrenTo(Collection* collection) const;                           // slot 85

  // Hands out the stored pointer without adding a reference; null as long as nothing is bound.
  InterfaceRef* BoundObject() const { return bound_; }

  static Section* MakeShared();

 private:
  // Declared without a body, so it can be instantiated only in a source file that sees the
  // definition.
  template <class Op>
  int WithList(const char* list, Op op);
  void MergeList(const ValueList* source, int flags);
  void MergeSection(const Section* source, int flags);

  // These initialisers also apply in a hand-written copy constructor: a field it leaves out gets
  // the default, not the value of the source.
  int fileBacked_ = 0;
  int callerValue_ = 0;
  unsigned classId_ = 0;
  // A const char* taken from this string stops being valid once the string changes or the section
  // is destroyed.
  std::string className_;
  int classKind_ = kNoClass;
  InterfaceRef* bound_ = nullptr;
};

// The shared empty (null) section of the look-ups.
Section* EmptySection();

// ISection (id 258).
class ISection : public INode {
 public:
  explicit ISection(Section* target) : INode(target) {}

  // Numbers run one lower than in Section at first and drift further apart as methods are left
  // out, so a slot number means nothing without its class: slot 60 is Read there and AddInt64
  // here.
  virtual void ClearClassInfo();                                               // slot 33
  virtual void ReleaseClassInfo();                                             // slot 34
  virtual const char* SetClassName(const char* name);                          // slot 35
  virtual void SetClassId(unsigned id);                                        // slot 36
  virtual void CopyClassInfo(const Section* other);                            // slot 37
  virtual int SyncBoundObject();                                               // slot 38
  virtual int BindClass(IObjectFactory* factory);                              // slot 39
  virtual int ResolveClasses(IObjectFactory* factory);                         // slot 40
  virtual ValueList* ValueListAt(int index);                                   // slot 41
  virtual ValueList* ValueListByName(const char* name);                        // slot 42
  virtual Section* SectionAt(int index);                                       // slot 43
  virtual Section* SectionByName(const char* name);                            // slot 44
  virtual Section* Filter(Comparator* comparator);                             // slot 45
  virtual ValueList* FindValueListByInt64(std::int64_t q);                     // slot 46
  virtual ValueList* FindValueListByDouble(double d);                          // slot 47
  virtual ValueList* FindValueListByFloat(float f);                            // slot 48
  virtual ValueList* FindValueListByInt(int v);                                // slot 49
  virtual ValueList* FindValueListByString(const char* text);                  // slot 50
  // The index parameter of the Section methods is dropped here, so a forwarding body has to supply
  // that argument itself.
  virtual ValueList* GetOrCreateValueList(const char* name);                   // slot 51
  virtual Section* GetOrCreateSection(const char* name);                       // slot 52
  virtual Section* AddSection(const char* name);                               // slot 53
  virtual Section* AddValueList(const char* name);                             // slot 54
  virtual int Read(Archive* archive);                                          // slot 55
  virtual int Load();                                                          // slot 56
  virtual int WriteChildren(Archive* archive);                                 // slot 57
  virtual int Save();                                                          // slot 58
  virtual int AddBinary(const char* list, const void* bytes, unsigned size, const char* valueName);  // 59
  virtual int AddInt64(const char* list, std::int64_t q, const char* valueName);      // slot 60
  virtual int AddDouble(const char* list, double d, const char* valueName);           // slot 61
  virtual int AddString(const char* list, const char* text, const char* valueName);   // slot 62
  virtual int AddFloat(const char* list, float f, const char* valueName);             // slot 63
  virtual int AddInt(const char* list, int v, const char* valueName);                 // slot 64
  virtual int SetBinary(const char* list, const void* bytes, unsigned size);          // slot 65
  virtual int SetInt64(const char* list, std::int64_t q);                             // slot 66
  virtual int SetDouble(const char* list, double d);                                  // slot 67
  virtual int SetString(const char* list, const char* text);                          // slot 68
  virtual int SetFloat(const char* list, float f);                                    // slot 69
  virtual int SetInt(const char* list, int v);                                        // slot 70
  virtual int Remove(const char* name);                                               // slot 71

 private:
  // The cast is unchecked. It holds because the constructor accepts nothing but a Section pointer,
  // so the target must stay a Section.
  Section* Sec() const { return static_cast<Section*>(Target()); }
};

}  // namespace datatree
