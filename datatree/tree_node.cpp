/*
 * Holds a collection's kind and a null flag that SetNull can only raise, and lets INode pass calls
 * on to a node that may be absent.
 */
#include "datatree/tree_node.h"

#include <new>

namespace datatree {

TreeNode::TreeNode(const char* name, int kind)
    : Collection(name), kind_(static_cast<std::uint8_t>(kind)), null_(false) {}

TreeNode::TreeNode(int kind, int nullFlag)
    : kind_(static_cast<std::uint8_t>(kind)), null_(nullFlag != 0) {}

TreeNode::TreeNode(const TreeNode& other)
    : Collection(other), kind_(other.kind_), null_(other.null_) {}

InterfaceRef* TreeNode::GetInterface(int id) {
  if (id == kIdNode) return new (std::nothrow) INode(this);
  return Collection::GetInterface(id);
}

NamedObject* TreeNode::Clone() const { return new (std::nothrow) TreeNode(*this); }

int TreeNode::IsNull() const { return null_ ? 1 : 0; }

// A node marked as shared ignores the call, so its flag stays as constructed.
void TreeNode::SetNull() {
  if (!IsShared()) null_ = true;
}

// Without a node the interface answers 1.
int INode::IsNull() { return Node() ? Node()->IsNull() : 1; }
void INode::SetNull() {
  if (Node()) Node()->SetNull();
}

}  // namespace datatree
