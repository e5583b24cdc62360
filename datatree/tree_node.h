#pragma once
// TreeNode: the collection that sections and value lists share, with its kind and null flag;
// and its INode interface.
#include <cstdint>

#include "datatree/collection.h"

namespace datatree {

class TreeNode : public Collection {
 public:
  enum Kind : std::uint8_t { kSection = 0, kValueList = 1 };

  TreeNode(const char* name, int kind);
  TreeNode(int kind, int nullFlag);
  TreeNode(const TreeNode& other);

  InterfaceRef* GetInterface(int id) override;  // slot 3
  NamedObject* Clone() const override;          // slot 11
  virtual int IsNull() const;                   // slot 32
  virtual void SetNull();                       // slot 33

  int Kind() const { return kind_; }

 private:
  std::uint8_t kind_;
  bool null_;
};

// INode (id 257).
class INode : public ICollection {
 public:
  explicit INode(TreeNode* target) : ICollection(target) {}

  virtual int IsNull();    // slot 31
  virtual void SetNull();  // slot 32

 protected:
  TreeNode* Node() const { return static_cast<TreeNode*>(Target()); }
};

}  // namespace datatree
