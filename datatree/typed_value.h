#pragma once
// TypedValue: one named value of one of the data tree's types; and its ITypedValue interface.
#include <cstdint>
#include <memory>
#include <string>

#include "datatree/named_object.h"

namespace datatree {

class TypedValue : public NamedObject {
 public:
  enum Type : int {
    kEmpty = 0,
    kBinary = 5,
    kInt = 6,
    kFloat = 7,
    kString = 8,
    kDouble = 9,
    kInt64 = 10,
    kWideString = 17,
    kNarrowString = 18,
    kUInt = 21,
  };

  TypedValue();
  explicit TypedValue(int v);
  explicit TypedValue(float f);
  explicit TypedValue(const char* text);
  explicit TypedValue(double d);
  explicit TypedValue(std::int64_t q);
  explicit TypedValue(unsigned u);
  TypedValue(const void* bytes, unsigned size);
  TypedValue(const TypedValue& other);
  ~TypedValue() override;

  InterfaceRef* GetInterface(int id) override;          // slot 3
  NamedObject* Clone() const override;                  // slot 11
  virtual int IsEmpty() const;                          // slot 12
  virtual int GetInt() const;                           // slot 13
  virtual float GetFloat() const;                       // slot 14
  virtual double GetDouble() const;                     // slot 15
  virtual const char* GetString() const;                // slot 16
  virtual std::int64_t GetInt64() const;                // slot 17
  virtual unsigned GetUInt() const;                     // slot 18
  virtual BYTE* GetBinaryData() const;                  // slot 19
  virtual unsigned GetBinarySize() const;               // slot 20
  virtual BYTE* ResizeBinary(unsigned n);               // slot 21
  virtual void SetType(int code);                       // slot 22
  virtual const char* SetText(const char* text);        // slot 23
  virtual int GetType() const;                          // slot 24
  virtual int SetRaw(int code, const void* pointer);    // slot 25
  virtual void Clear();                                 // slot 26
  virtual void Reset();                                 // slot 27
  virtual int CopyFrom(const TypedValue* other);        // slot 28
  virtual int SetWideString(const char16_t* text);      // slot 29
  virtual int SetNarrowString(const char* text);        // slot 30
  virtual const char16_t* GetWideString() const;        // slot 31
  virtual const char* GetNarrowString() const;          // slot 32

  // Converting setters: the value keeps its own type.
  int AssignInt(int v);
  unsigned AssignUInt(unsigned u);
  float AssignFloat(float f);
  double AssignDouble(double d);
  std::int64_t AssignInt64(std::int64_t q);
  const char* AssignText(const char* text);

  // The shared empty value of the value look-ups.
  static TypedValue* MakeShared();

 private:
  bool Frozen() const { return IsShared(); }
  bool StoreNumber(std::int64_t q, double d, bool isFloat);

  int type_ = kEmpty;
  unsigned size_ = 0;
  union {
    std::int32_t i;
    std::uint32_t u;
    float f;
    double d;
    std::int64_t q;
  } num_{};
  std::unique_ptr<BYTE[]> block_;
  std::string text_;
  bool hasText_ = false;
  // Wide texts are rare: held apart, so that every other value is smaller.
  std::unique_ptr<std::u16string> wide_;
};

// The shared empty value: type 0, no name; never changed or destroyed by callers.
TypedValue* EmptyTypedValue();

// ITypedValue (id 260).
class ITypedValue : public INamed {
 public:
  explicit ITypedValue(TypedValue* target) : INamed(target) {}

  virtual int IsEmpty();                             // slot 9
  virtual int GetInt();                              // slot 10
  virtual float GetFloat();                          // slot 11
  virtual double GetDouble();                        // slot 12
  virtual const char* GetString();                   // slot 13
  virtual std::int64_t GetInt64();                   // slot 14
  virtual BYTE* GetBinaryData();                     // slot 15
  virtual unsigned GetBinarySize();                  // slot 16
  virtual BYTE* ResizeBinary(unsigned n);            // slot 17
  virtual std::int64_t AssignInt64(std::int64_t q);  // slot 18
  virtual const char* AssignText(const char* text);  // slot 19
  virtual double AssignDouble(double d);             // slot 20
  virtual float AssignFloat(float f);                // slot 21
  virtual int AssignInt(int v);                      // slot 22
  virtual void SetType(int code);                    // slot 23
  virtual const char* SetText(const char* text);     // slot 24

 private:
  TypedValue* Value() const { return static_cast<TypedValue*>(Target()); }
};

}  // namespace datatree
