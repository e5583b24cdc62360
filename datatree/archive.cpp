/*
 * Gives the archive interface its neutral behaviour, so that a concrete format overrides just the
 * operations it has. Most defaults do nothing and return 0 or null, which reports no section,
 * value or bytes. The named readers also clear their output, and the two section openers that take
 * a class fall through to the plain one. No state is kept here.
 */
#include "datatree/archive.h"

namespace datatree {

int Archive::IsOpen() { return 0; }
int Archive::SupportedTypes() { return 0; }
int Archive::Reserved14() { return 1; }
int Archive::Reserved15() { return 1; }
// The class name is dropped. BeginSection is virtual, so a format that overrides it alone also
// serves this call and the one taking a class id.
int Archive::BeginSectionWithClassName(const char* name, const char*) { return BeginSection(name); }
int Archive::BeginSectionWithClassId(const char* name, unsigned) { return BeginSection(name); }
int Archive::BeginSection(const char*) { return 0; }
int Archive::EndSection() { return 0; }
int Archive::BeginBlock(const char*, const char*) { return 0; }
int Archive::EndBlock() { return 0; }
int Archive::WriteBytes(const void*, unsigned) { return 0; }
// Returns 1, unlike the section and block defaults, so a format without value list markers does
// not look like a failure to a caller testing for zero.
int Archive::BeginValueList(const char*) { return 1; }
int Archive::EndValueList(const char*) { return 1; }
int Archive::GetClassInfo(const char** text) {
  // A null text pointer is accepted; otherwise the caller gets null and not a stale pointer.
  if (text) *text = nullptr;
  return 0;
}
unsigned Archive::CountBlockBytes() { return 0; }
unsigned Archive::ReadBlock(void*, unsigned) { return 0; }
unsigned Archive::ReadBlockBytes(void*, unsigned) { return 0; }
int Archive::HasError() { return 0; }
unsigned Archive::ReadBlockNamed(const char*, void*, unsigned, int) { return 0; }
int Archive::ReadInt64Named(const char*, std::int64_t* out, int) {
  // The output is zeroed even though 0 is returned, so a caller that ignores the result still
  // reads a defined value. The other typed readers follow this pattern.
  if (out) *out = 0;
  return 0;
}
int Archive::ReadDoubleNamed(const char*, double* out, int) {
  if (out) *out = 0.0;
  return 0;
}
int Archive::ReadStringNamed(const char*, char** out, int) {
  // Null keeps the ownership rule intact: the caller may pass it to free, which ignores null.
  if (out) *out = nullptr;
  return 0;
}
int Archive::ReadFloatNamed(const char*, float* out, int) {
  if (out) *out = 0.0f;
  return 0;
}
int Archive::ReadUIntNamed(const char*, unsigned* out, int) {
  if (out) *out = 0;
  return 0;
}
int Archive::ReadIntNamed(const char*, int* out, int) {
  if (out) *out = 0;
  return 0;
}
int Archive::FindSection(const char*) { return 0; }
int Archive::NextSection() { return 0; }
int Archive::SkipSection() { return 0; }
int Archive::RestartSection() { return 0; }
int Archive::FindValue(const char*, int, int) { return 0; }
int Archive::FindBlock(const char*, int) { return 0; }
int Archive::OpenPath(const char*) { return 0; }
LONG Archive::Flush() { return 0; }

unsigned ExtendedArchive::GetUInt() { return 0; }
// Null, not an empty string, so callers test the pointer before using the text.
const char* ExtendedArchive::GetLineText() { return nullptr; }
const char* ExtendedArchive::GetCommentText() { return nullptr; }
int ExtendedArchive::Reserved63() { return 0; }
int ExtendedArchive::Reserved64(int, int) { return 0; }
int ExtendedArchive::Reserved65(int, int) { return 0; }
int ExtendedArchive::WriteUInt(const char*, unsigned, const char*) { return 0; }
const char16_t* ExtendedArchive::GetWideText() { return nullptr; }
const char* ExtendedArchive::GetNarrowText() { return nullptr; }
int ExtendedArchive::WriteWideString(const char*, const char16_t*, const char*) { return 0; }
int ExtendedArchive::WriteNarrowString(const char*, const char*, const char*) { return 0; }
int ExtendedArchive::WriteText(const char*, const char*) { return 0; }
int ExtendedArchive::WriteComment(const char*) { return 0; }
int ExtendedArchive::Reserved73() { return 0; }
int ExtendedArchive::Reserved74() { return 0; }
int ExtendedArchive::Reserved75() { return 0; }

}  // namespace datatree
