// Values: every type in and out through both widths, sizes, names without case, enumeration.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "platform/com/stream.h"
#include "tests/platform/registry/registry_fixture.h"

namespace registry_test {
namespace {

std::string Bytes(const void* data, std::size_t n) {
  return std::string(static_cast<const char*>(data), n);
}
template <typename T>
std::string BytesOf(const T& value) {
  return Bytes(&value, sizeof value);
}
std::string Wide(std::u16string_view text) { return Bytes(text.data(), text.size() * 2); }

struct ValueCase {
  const char* name;
  DWORD type;
  std::string written;  // bytes given to RegSetValueExA
  std::string wide;     // bytes RegQueryValueExW gives back
};

class RegistryValues : public RegistryTest {};

TEST_F(RegistryValues, EveryTypeComesBackThroughBothWidths) {
  using namespace std::string_literals;
  const std::string multiUtf8 = "a\0b\xC3\xA4\0\0"s;
  const ValueCase cases[] = {
      {"Text", REG_SZ,
       "Gr\xC3\xBC\xC3\x9F"
       "e \xE2\x82\xAC\0"s,
       Wide(u"Grüße €\0"s)},
      {"Expand", REG_EXPAND_SZ, "%HOME%/x\0"s, Wide(u"%HOME%/x\0"s)},
      {"Multi", REG_MULTI_SZ, multiUtf8, Wide(u"a\0bä\0\0"s)},
      {"EmptyText", REG_SZ, "\0"s, Wide(u"\0"s)},
      {"Binary", REG_BINARY, "\x00\x01\xFF\x80 x"s, "\x00\x01\xFF\x80 x"s},
      {"EmptyBinary", REG_BINARY, "", ""},
      {"Dword", REG_DWORD, BytesOf(DWORD{0xDEADBEEF}), BytesOf(DWORD{0xDEADBEEF})},
      {"BigEndian", REG_DWORD_BIG_ENDIAN, "\x01\x02\x03\x04"s, "\x01\x02\x03\x04"s},
      {"Qword", REG_QWORD, BytesOf(ULONGLONG{0x0123456789ABCDEFull}),
       BytesOf(ULONGLONG{0x0123456789ABCDEFull})},
      {"None", REG_NONE, "raw"s, "raw"s},
  };
  HKEY key = Create(HKEY_CURRENT_USER, "Software\\RoundTrip");
  for (const auto& c : cases) {
    ASSERT_EQ(
        RegSetValueExA(key, c.name, 0, c.type, reinterpret_cast<const BYTE*>(c.written.data()),
                       static_cast<DWORD>(c.written.size())),
        ERROR_SUCCESS)
        << c.name;
  }
  RegistryResetForTesting();  // read back from the file, through a new connection
  key = Create(HKEY_CURRENT_USER, "Software\\RoundTrip");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    BYTE buffer[64] = {};
    DWORD type = 99;
    DWORD size = sizeof buffer;
    ASSERT_EQ(RegQueryValueExA(key, c.name, nullptr, &type, buffer, &size), ERROR_SUCCESS);
    EXPECT_EQ(type, c.type);
    EXPECT_EQ(Bytes(buffer, size), c.written);

    const std::u16string wideName(c.name, c.name + std::strlen(c.name));
    size = sizeof buffer;
    type = 99;
    ASSERT_EQ(RegQueryValueExW(key, wideName.c_str(), nullptr, &type, buffer, &size),
              ERROR_SUCCESS);
    EXPECT_EQ(type, c.type);
    EXPECT_EQ(Bytes(buffer, size), c.wide);
  }
  RegCloseKey(key);
}

TEST_F(RegistryValues, WideStringsReadAsUtf8) {
  using namespace std::string_literals;
  HKEY key = Create(HKEY_CURRENT_USER, "Software\\Wide");
  const std::u16string text = u"Ω \U0001D11E\0"s;  // a character outside the BMP as a pair
  ASSERT_EQ(RegSetValueExW(key, u"W", 0, REG_SZ, reinterpret_cast<const BYTE*>(text.data()),
                           static_cast<DWORD>(text.size() * 2)),
            ERROR_SUCCESS);
  char buffer[32] = {};
  DWORD size = sizeof buffer;
  ASSERT_EQ(RegQueryValueExA(key, "w", nullptr, nullptr, reinterpret_cast<BYTE*>(buffer), &size),
            ERROR_SUCCESS);
  EXPECT_EQ(std::string(buffer, size), "\xCE\xA9 \xF0\x9D\x84\x9E\0"s);

  // Bytes that are not UTF-8 become U+FFFD; the call still succeeds.
  SetString(key, "Bad",
            "a\xFF"
            "b");
  char16_t wide[8] = {};
  size = sizeof wide;
  ASSERT_EQ(RegQueryValueExW(key, u"Bad", nullptr, nullptr, reinterpret_cast<BYTE*>(wide), &size),
            ERROR_SUCCESS);
  EXPECT_EQ(std::u16string(wide, size / 2), u"a\uFFFDb\0"s);
  RegCloseKey(key);
}

// Null data measures; a short buffer gives ERROR_MORE_DATA and the size needed; each width
// reports its own size for a string.
TEST_F(RegistryValues, ShortBufferReportsTheSizeNeeded) {
  HKEY key = Create(HKEY_CURRENT_USER, "Software\\Sizes");
  SetString(key, "Euro", "\xE2\x82\xAC\xE2\x82\xAC");  // two characters, 6 bytes + NUL in UTF-8
  const std::string bin(1000, '\x5A');
  ASSERT_EQ(
      RegSetValueExA(key, "Bin", 0, REG_BINARY, reinterpret_cast<const BYTE*>(bin.data()), 1000),
      ERROR_SUCCESS);

  struct SizeCase {
    const char* name;
    bool wide;
    DWORD expected;
  } const cases[] = {
      {"Euro", false, 7}, {"Euro", true, 6}, {"Bin", false, 1000}, {"Bin", true, 1000}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.name) + (c.wide ? " W" : " A"));
    const std::u16string wideName(c.name, c.name + std::strlen(c.name));
    auto query = [&](BYTE* data, DWORD* size, DWORD* type) {
      return c.wide ? RegQueryValueExW(key, wideName.c_str(), nullptr, type, data, size)
                    : RegQueryValueExA(key, c.name, nullptr, type, data, size);
    };
    DWORD size = 0;
    DWORD type = 0;
    EXPECT_EQ(query(nullptr, &size, &type), ERROR_SUCCESS);
    EXPECT_EQ(size, c.expected);
    std::vector<BYTE> buffer(c.expected + 8, 0xEE);
    size = c.expected - 1;
    type = 0;
    EXPECT_EQ(query(buffer.data(), &size, &type), ERROR_MORE_DATA);
    EXPECT_EQ(size, c.expected);
    EXPECT_NE(type, 0u);  // the type is reported with ERROR_MORE_DATA
    size = c.expected;
    EXPECT_EQ(query(buffer.data(), &size, nullptr), ERROR_SUCCESS);
    EXPECT_EQ(size, c.expected);
    EXPECT_EQ(buffer[c.expected], 0xEE);                         // nothing written past the size
    EXPECT_EQ(query(nullptr, nullptr, nullptr), ERROR_SUCCESS);  // an existence check
  }

  // The caller's retry pattern: a one-byte buffer, then the size reported.
  const std::string long3000(3000, 'q');
  SetString(key, "Long", long3000);
  std::vector<BYTE> buffer(1);
  DWORD size = 1;
  ASSERT_EQ(RegQueryValueExA(key, "Long", nullptr, nullptr, buffer.data(), &size), ERROR_MORE_DATA);
  buffer.resize(size);
  ASSERT_EQ(RegQueryValueExA(key, "Long", nullptr, nullptr, buffer.data(), &size), ERROR_SUCCESS);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(buffer.data())), long3000);
  RegCloseKey(key);
}

TEST_F(RegistryValues, DefaultValueIsTheEmptyName) {
  HKEY key = Create(HKEY_CLASSES_ROOT, "Quorvane.comctl.Pindrel");
  DWORD size = 0;
  EXPECT_EQ(RegQueryValueExA(key, nullptr, nullptr, nullptr, nullptr, &size), ERROR_FILE_NOT_FOUND);
  EXPECT_TRUE(ValueNames(key).empty());
  SetString(key, nullptr, "Pindrel Control");
  char text[64] = {};
  size = sizeof text;
  ASSERT_EQ(RegQueryValueExA(key, "", nullptr, nullptr, reinterpret_cast<BYTE*>(text), &size),
            ERROR_SUCCESS);
  EXPECT_STREQ(text, "Pindrel Control");
  EXPECT_EQ(ValueNames(key), std::vector<std::string>{""});
  EXPECT_EQ(RegDeleteValueA(key, nullptr), ERROR_SUCCESS);
  EXPECT_EQ(RegQueryValueExA(key, "", nullptr, nullptr, nullptr, &size), ERROR_FILE_NOT_FOUND);
  RegCloseKey(key);
}

TEST_F(RegistryValues, DeleteValue) {
  HKEY key = Create(HKEY_CURRENT_USER, "Software\\Del");
  SetDword(key, "Gone", 1);
  SetDword(key, "Kept", 2);
  EXPECT_EQ(RegDeleteValueA(key, "GONE"), ERROR_SUCCESS);
  EXPECT_EQ(RegDeleteValueA(key, "Gone"), ERROR_FILE_NOT_FOUND);
  EXPECT_EQ(RegDeleteValueW(key, u"missing"), ERROR_FILE_NOT_FOUND);
  EXPECT_EQ(ValueNames(key), std::vector<std::string>{"Kept"});
  RegCloseKey(key);
}

// Names match without case, for ASCII and other scripts, and keep their first spelling.
TEST_F(RegistryTest, NamesIgnoreCaseAndKeepTheirSpelling) {
  struct NameCase {
    const char* created;
    const char* other;
  } const cases[] = {
      {"MixedCase", "mIXEDcASE"},
      {"\xC3\x84rger", "\xC3\xA4RGER"},                                          // Ärger / äRGER
      {"\xD0\x9A\xD0\xBB\xD1\x8E\xD1\x87", "\xD0\xBA\xD0\x9B\xD0\xAE\xD0\xA7"},  // Ключ / кЛЮЧ
      {"\xCF\x83\xCE\xBF\xCF\x86\xCE\xAF\xCE\xB1",
       "\xCE\xA3\xCE\x9F\xCE\xA6\xCE\x8A\xCE\x91"},  // σοφία / ΣΟΦΊΑ
      {"\xC5\x81\xC3\xB3"
       "d\xC5\xBA",
       "\xC5\x82\xC3\x93"
       "D\xC5\xB9"},  // Łódź / łÓDŹ
  };
  HKEY parent = Create(HKEY_CURRENT_USER, "Software\\Names");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.created);
    SetDword(parent, c.created, 1);
    SetDword(parent, c.other, 2);  // overwrites the same value
    DWORD value = 0;
    DWORD size = 4;
    ASSERT_EQ(RegQueryValueExA(parent, c.created, nullptr, nullptr, reinterpret_cast<BYTE*>(&value),
                               &size),
              ERROR_SUCCESS);
    EXPECT_EQ(value, 2u);

    HKEY a = Create(parent, c.created);
    HKEY b = nullptr;
    DWORD disposition = 0;
    ASSERT_EQ(
        RegCreateKeyExA(parent, c.other, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &b, &disposition),
        ERROR_SUCCESS);
    EXPECT_EQ(disposition, static_cast<DWORD>(REG_OPENED_EXISTING_KEY));
    SetDword(b, "Through", 7);
    value = 0;
    ASSERT_EQ(
        RegQueryValueExA(a, "through", nullptr, nullptr, reinterpret_cast<BYTE*>(&value), &size),
        ERROR_SUCCESS);
    EXPECT_EQ(value, 7u);
    RegCloseKey(a);
    RegCloseKey(b);
  }
  std::vector<std::string> created;
  for (const auto& c : cases) created.emplace_back(c.created);
  EXPECT_EQ(ValueNames(parent), created);
  EXPECT_EQ(SubkeyNames(parent).size(), std::size(cases));
  for (const auto& name : SubkeyNames(parent)) {
    EXPECT_NE(std::find(created.begin(), created.end(), name), created.end()) << name;
  }
  // Different letters stay different names.
  SetDword(parent, "ab", 1);
  SetDword(parent, "a b", 1);
  EXPECT_EQ(ValueNames(parent).size(), std::size(cases) + 2);
  RegCloseKey(parent);
}

TEST_F(RegistryTest, EnumerationOrderIsStable) {
  HKEY key = Create(HKEY_CURRENT_USER, "Software\\Order");
  for (const char* name : {"zeta", "Alpha", "10", "2", "mid"}) SetDword(key, name, 1);
  SetDword(key, "ALPHA", 2);  // an overwrite keeps its place
  const std::vector<std::string> values{"zeta", "Alpha", "10", "2", "mid"};
  EXPECT_EQ(ValueNames(key), values);
  EXPECT_EQ(ValueNames(key), values);
  ASSERT_EQ(RegDeleteValueA(key, "10"), ERROR_SUCCESS);
  SetDword(key, "10", 3);  // deleted and set again: last
  EXPECT_EQ(ValueNames(key), (std::vector<std::string>{"zeta", "Alpha", "2", "mid", "10"}));

  for (const char* name : {"beta", "Charlie", "alpha", "Delta"}) RegCloseKey(Create(key, name));
  const std::vector<std::string> subkeys{"alpha", "beta", "Charlie",
                                         "Delta"};  // by name, case ignored
  EXPECT_EQ(SubkeyNames(key), subkeys);
  EXPECT_EQ(SubkeyNames(key), subkeys);

  char name[8];
  EXPECT_EQ(RegEnumKeyA(key, 2, name, sizeof name), ERROR_SUCCESS);
  EXPECT_STREQ(name, "Charlie");
  EXPECT_EQ(RegEnumKeyA(key, 4, name, sizeof name), ERROR_NO_MORE_ITEMS);
  char16_t wide[8];
  EXPECT_EQ(RegEnumKeyW(key, 3, wide, 8), ERROR_SUCCESS);
  EXPECT_EQ(std::u16string(wide), u"Delta");
  DWORD count = 8;
  EXPECT_EQ(RegEnumValueW(key, 4, wide, &count, nullptr, nullptr, nullptr, nullptr), ERROR_SUCCESS);
  EXPECT_EQ(count, 2u);
  EXPECT_EQ(std::u16string(wide), u"10");
  count = 8;
  EXPECT_EQ(RegEnumValueW(key, 5, wide, &count, nullptr, nullptr, nullptr, nullptr),
            ERROR_NO_MORE_ITEMS);
  RegCloseKey(key);
}

TEST_F(RegistryTest, EnumerationNameAndDataSizes) {
  HKEY key = Create(HKEY_CURRENT_USER, "Software\\EnumSizes");
  SetString(key, "Twelve chars", "data");
  RegCloseKey(Create(key, "Sub-key-name"));
  char name[13];
  DWORD count = 12;  // no room for the NUL
  EXPECT_EQ(RegEnumValueA(key, 0, name, &count, nullptr, nullptr, nullptr, nullptr),
            ERROR_MORE_DATA);
  count = 12;
  EXPECT_EQ(RegEnumKeyExA(key, 0, name, &count, nullptr, nullptr, nullptr, nullptr),
            ERROR_MORE_DATA);
  count = 13;
  DWORD type = 0;
  BYTE data[8];
  DWORD size = 3;
  EXPECT_EQ(RegEnumValueA(key, 0, name, &count, nullptr, &type, data, &size), ERROR_MORE_DATA);
  EXPECT_EQ(size, 5u);
  EXPECT_EQ(type, static_cast<DWORD>(REG_SZ));
  count = 13;
  size = sizeof data;
  EXPECT_EQ(RegEnumValueA(key, 0, name, &count, nullptr, &type, data, &size), ERROR_SUCCESS);
  EXPECT_EQ(count, 12u);
  EXPECT_STREQ(name, "Twelve chars");
  EXPECT_STREQ(reinterpret_cast<char*>(data), "data");
  RegCloseKey(key);
}

TEST_F(RegistryTest, QueryInfoReportsCountsAndLongestLengths) {
  HKEY key = nullptr;
  ASSERT_EQ(RegCreateKeyExA(HKEY_LOCAL_MACHINE, "Software\\Info", 0, "KeyClass", 0, KEY_ALL_ACCESS,
                            nullptr, &key, nullptr),
            ERROR_SUCCESS);
  SetString(key, "\xE2\x82\xAC\xE2\x82\xAC", "\xE2\x82\xAC\xE2\x82\xAC\xE2\x82\xAC");  // €€ = €€€
  SetDword(key, "n", 1);
  RegCloseKey(Create(key, "abc"));
  HKEY sub = nullptr;
  ASSERT_EQ(RegCreateKeyExA(key, "Longer", 0, "Cls", 0, KEY_ALL_ACCESS, nullptr, &sub, nullptr),
            ERROR_SUCCESS);
  RegCloseKey(sub);

  DWORD subkeys = 0, maxSub = 0, maxClass = 0, values = 0, maxName = 0, maxData = 0, security = 99;
  char cls[16];
  DWORD clsCount = sizeof cls;
  FILETIME written{};
  ASSERT_EQ(RegQueryInfoKeyA(key, cls, &clsCount, nullptr, &subkeys, &maxSub, &maxClass, &values,
                             &maxName, &maxData, &security, &written),
            ERROR_SUCCESS);
  EXPECT_STREQ(cls, "KeyClass");
  EXPECT_EQ(clsCount, 8u);
  EXPECT_EQ(subkeys, 2u);
  EXPECT_EQ(maxSub, 6u);
  EXPECT_EQ(maxClass, 3u);
  EXPECT_EQ(values, 2u);
  EXPECT_EQ(maxName, 6u);   // UTF-8 bytes of "€€"
  EXPECT_EQ(maxData, 10u);  // UTF-8 bytes of "€€€" and its NUL
  EXPECT_EQ(security, 0u);
  EXPECT_NE(written.dwHighDateTime, 0u);

  ASSERT_EQ(RegQueryInfoKeyW(key, nullptr, nullptr, nullptr, &subkeys, nullptr, nullptr, &values,
                             &maxName, &maxData, nullptr, nullptr),
            ERROR_SUCCESS);
  EXPECT_EQ(maxName, 2u);  // UTF-16 characters
  EXPECT_EQ(maxData, 8u);  // UTF-16 bytes
  clsCount = 4;            // too short for "KeyClass"
  EXPECT_EQ(RegQueryInfoKeyA(key, cls, &clsCount, nullptr, nullptr, nullptr, nullptr, nullptr,
                             nullptr, nullptr, nullptr, nullptr),
            ERROR_MORE_DATA);
  RegCloseKey(key);
}

TEST_F(RegistryTest, HandleRightsLimitTheOperations) {
  RegCloseKey(Create(HKEY_CURRENT_USER, "Software\\Rights"));
  HKEY reader = nullptr;
  ASSERT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, "Software\\Rights", 0, KEY_READ, &reader),
            ERROR_SUCCESS);
  const DWORD one = 1;
  EXPECT_EQ(RegSetValueExA(reader, "x", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&one), 4),
            ERROR_ACCESS_DENIED);
  EXPECT_EQ(RegDeleteValueA(reader, "x"), ERROR_ACCESS_DENIED);
  EXPECT_TRUE(ValueNames(reader).empty());  // nothing was written
  HKEY writer = nullptr;
  ASSERT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, "Software\\Rights", 0, KEY_WRITE, &writer),
            ERROR_SUCCESS);
  EXPECT_EQ(RegSetValueExA(writer, "x", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&one), 4),
            ERROR_SUCCESS);
  DWORD size = 0;
  EXPECT_EQ(RegQueryValueExA(writer, "x", nullptr, nullptr, nullptr, &size), ERROR_ACCESS_DENIED);
  EXPECT_EQ(RegQueryValueExA(reader, "x", nullptr, nullptr, nullptr, &size), ERROR_SUCCESS);
  RegCloseKey(reader);
  RegCloseKey(writer);
}

}  // namespace
}  // namespace registry_test
