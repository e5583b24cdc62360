#pragma once
// ValueList: a named, ordered list of typed values; and its IValueList interface.
#include <cstdint>

#include "datatree/tree_node.h"
#include "datatree/typed_value.h"

namespace datatree {

class Archive;

class ValueList : public TreeNode {
 public:
  ValueList();
  explicit ValueList(const char* name);
  ValueList(const ValueList& other);

  InterfaceRef* GetInterface(int id) override;                                 // slot 3
  NamedObject* Clone() const override;                                         // slot 11
  // A value list holds typed values only: other objects are refused (0, null).
  int Add(NamedObject* object) override;                                       // slot 12
  NamedObject* SetAt(int index, NamedObject* object) override;                 // slot 25
  int ReplaceAt(int index, NamedObject* object) override;                      // slot 27
  virtual TypedValue* ValueAt(int index) const;                                // slot 34
  virtual TypedValue* ValueByName(const char* name);                           // slot 35
  virtual int IndexOfType(int code) const;                                     // slot 36
  virtual TypedValue* FindInt64(std::int64_t q) const;                         // slot 37
  virtual TypedValue* FindDouble(double d) const;                              // slot 38
  virtual TypedValue* FindFloat(float f) const;                                // slot 39
  virtual TypedValue* FindUInt(unsigned u) const;                              // slot 40
  virtual TypedValue* FindInt(int v) const;                                    // slot 41
  virtual TypedValue* FindString(const char* text) const;                      // slot 42
  virtual int GetInt() const;                                                  // slot 43
  virtual unsigned GetUInt() const;                                            // slot 44
  virtual float GetFloat() const;                                              // slot 45
  virtual double GetDouble() const;                                            // slot 46
  virtual const char* GetString() const;                                       // slot 47
  virtual std::int64_t GetInt64() const;                                       // slot 48
  virtual BYTE* GetBinaryData() const;                                         // slot 49
  virtual unsigned GetBinarySize() const;                                      // slot 50
  virtual BYTE* ResizeBinary(unsigned n);                                      // slot 51
  virtual ValueList* AddBinary(const char* valueName, const void* bytes, unsigned size);  // 52
  virtual ValueList* AddInt64(const char* valueName, std::int64_t q);          // slot 53
  virtual ValueList* AddString(const char* valueName, const char* text);       // slot 54
  virtual ValueList* AddDouble(const char* valueName, double d);               // slot 55
  virtual ValueList* AddFloat(const char* valueName, float f);                 // slot 56
  virtual ValueList* AddUInt(const char* valueName, unsigned u);               // slot 57
  virtual ValueList* AddInt(const char* valueName, int v);                     // slot 58
  virtual int AddValue(NamedObject* object);  // slot 59: Collection::Add under its own slot
  virtual ValueList* AddWideString(const char* valueName, const char16_t* text);  // slot 60
  virtual ValueList* AddNarrowString(const char* valueName, const char* text);    // slot 61
  virtual ValueList* SetBinary(const void* bytes, unsigned size);              // slot 62
  virtual int Write(Archive* archive);                                         // slot 63

  ValueList* SetInt(int v);
  ValueList* SetUInt(unsigned u);
  ValueList* SetFloat(float f);
  ValueList* SetDouble(double d);
  ValueList* SetString(const char* text);
  ValueList* SetInt64(std::int64_t q);
  ValueList* SetWideString(const char16_t* text);
  ValueList* SetNarrowString(const char* text);

  static ValueList* MakeShared();

 private:
  TypedValue* FirstOfType(int code) const;
  ValueList* AddNew(TypedValue* value, const char* valueName);
};

// The shared empty (null) value list of the section look-ups.
ValueList* EmptyValueList();

// IValueList (id 259).
class IValueList : public INode {
 public:
  explicit IValueList(ValueList* target) : INode(target) {}

  virtual TypedValue* ValueAt(int index);                                      // slot 33
  virtual TypedValue* ValueByName(const char* name);                           // slot 34
  virtual int IndexOfType(int code);                                           // slot 35
  virtual int GetInt();                                                        // slot 36
  virtual float GetFloat();                                                    // slot 37
  virtual double GetDouble();                                                  // slot 38
  virtual const char* GetString();                                             // slot 39
  virtual std::int64_t GetInt64();                                             // slot 40
  virtual BYTE* GetBinaryData();                                               // slot 41
  virtual unsigned GetBinarySize();                                            // slot 42
  virtual BYTE* ResizeBinary(unsigned n);                                      // slot 43
  virtual ValueList* AddBinary(const char* valueName, const void* bytes, unsigned size);  // 44
  virtual ValueList* AddInt64(const char* valueName, std::int64_t q);          // slot 45
  virtual ValueList* AddString(const char* valueName, const char* text);       // slot 46
  virtual ValueList* AddDouble(const char* valueName, double d);               // slot 47
  virtual ValueList* AddFloat(const char* valueName, float f);                 // slot 48
  virtual ValueList* AddInt(const char* valueName, int v);                     // slot 49
  virtual int AddValue(NamedObject* object);                                   // slot 50
  virtual ValueList* SetInt64(std::int64_t q);                                 // slot 51
  virtual ValueList* SetString(const char* text);                              // slot 52
  virtual ValueList* SetDouble(double d);                                      // slot 53
  virtual ValueList* SetFloat(float f);                                        // slot 54
  virtual ValueList* SetInt(int v);                                            // slot 55
  virtual ValueList* SetBinary(const void* bytes, unsigned size);              // slot 56
  virtual int Write(Archive* archive);                                         // slot 57

 private:
  ValueList* List() const { return static_cast<ValueList*>(Target()); }
};

}  // namespace datatree
