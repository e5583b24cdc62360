/*
 * Supplies do-nothing binding defaults and stores the section pointer without counting it.
 */
#include "datatree/bound_object.h"

namespace datatree {

int IBoundObject::Sync() { return 0; }
int IBoundObject::Attach() { return 0; }
void IBoundObject::SetSection(Section* section) { section_ = section; }

}  // namespace datatree
