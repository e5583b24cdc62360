#pragma once
// Case-insensitive name comparison of the data tree (the system's lstrcmpiA) and the folded
// key that the collections' name index uses.
#include <cstdint>
#include <string>

namespace datatree {

// <0, 0, >0; a null text equals only a null text and orders before every text.
int CompareNoCase(const char* a, const char* b);
// True when both texts are equal without regard to case (two nulls are equal).
bool EqualsNoCase(const char* a, const char* b);
// The key under which a name is indexed: equal keys for names equal without regard to case.
std::string FoldName(const char* name);
// The same key written into *key, whose storage is reused.
void FoldNameInto(const char* name, std::string* key);

// Counts renames of objects held in collections; a change tells every name index to rebuild.
std::uint64_t NameEpoch();
void BumpNameEpoch();

}  // namespace datatree
