#pragma once
// The test library that must never be loaded (built from marker_library.c): loading it writes a
// marker file, which the test then looks for.
#include <stdlib.h>

#include <filesystem>
#include <string>

namespace data_marker {

class MarkerLibrary {
 public:
  explicit MarkerLibrary(const std::filesystem::path& dir) : marker_(dir / "marker-library-loaded") {
    ::setenv("TESSARY_TEST_MARKER", marker_.c_str(), 1);
  }
  ~MarkerLibrary() { ::unsetenv("TESSARY_TEST_MARKER"); }
  MarkerLibrary(const MarkerLibrary&) = delete;
  MarkerLibrary& operator=(const MarkerLibrary&) = delete;

  static std::string Path() { return TESSARY_MARKER_LIBRARY_PATH; }
  bool Loaded() const { return std::filesystem::exists(marker_); }

 private:
  std::filesystem::path marker_;
};

}  // namespace data_marker
