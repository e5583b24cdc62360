#include "datatree/bound_object.h"

int IBoundObject::Sync() { return 0; }
int IBoundObject::Attach() { return 0; }
void IBoundObject::SetSection(Section* section) { section_ = section; }
