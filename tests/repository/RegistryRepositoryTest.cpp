#include <gtest/gtest.h>

#include <cstring>

#include "platform/RegistryTestSupport.h"
#include "platform/WinTypes.h"
#include "platform/registry/RegistryStore.h"
#include "repository/Registry.h"

namespace quarn::shortcut::repository {
namespace {
using platform::registry::RegistryStore;
using platform::registry::testing::DataDir;
using platform::registry::testing::TempDir;

constexpr const char* kSettings =
    "WINE REGISTRY Version 2\n"
    "[Software\\\\Vindra\\\\View] 1\n"
    "\"IntWidth\"=dword:00000384\n"
    "\"StrWidth\"=\"900\"\n"
    "\"Negative\"=dword:ffffffff\n"
    "\"Zero\"=dword:00000000\n"
    "\"Short\"=hex(4):05,01\n"
    "\"Long\"=hex(4):01,00,00,00,00\n"
    "\"Twelve\"=hex:01,02,03,04,05,06,07,08,09,0a,0b,0c\n"
    "\"Multi\"=str(7):\"a\\0b\\0\"\n"
    "\"Unknown\"=hex(1234):ab,cd\n"
    "\"Qword\"=hex(b):01,00,00,00,00,00,00,00\n"
    "\"Text\"=\"Gr\\xfc\\x00dfe\\0hidden\"\n"
    "\"Expand\"=str(2):\"%APPDATA%\\\\x\"\n"
    "@=\"default\"\n"
    "[Software\\\\Vindra\\\\View\\\\Child] 1\n"
    "\"Inner\"=dword:00000001\n";

std::shared_ptr<platform::Environment> NewEnvironment(const std::string& overlay = "") {
  auto environment = std::make_shared<platform::Environment>();
  auto store = std::make_shared<RegistryStore>();
  store->ImportBytes(kSettings, "settings.reg");
  store->AttachOverlay(overlay);
  environment->registry = store;
  return environment;
}

TEST(RegistryRepositoryTest, ReadIntegerWithADefaultTakesOnlyIntegerValues) {
  TRegistryRepository repo(NewEnvironment());
  EXPECT_EQ(repo.ReadInteger("Width", 800), 800) << "no key open";
  ASSERT_TRUE(repo.OpenKeyReadOnly("\\Software\\Vindra\\View"));
  struct Case {
    const char* name;
    std::int32_t expected;
  };
  const Case cases[] = {{"Width", 800},   {"StrWidth", 800}, {"IntWidth", 900}, {"intwidth", 900},
                        {"Negative", -1}, {"Twelve", 800},   {"Short", 0x105},  {"", 800}};
  for (const Case& c : cases) EXPECT_EQ(repo.ReadInteger(c.name, 800), c.expected) << c.name;
  EXPECT_THROW(repo.ReadInteger("Long", 800), ERegistryException) << "an integer that does not fit";
}

TEST(RegistryRepositoryTest, ReadingMissingOrMistypedValues) {
  TRegistryRepository repo(NewEnvironment());
  ASSERT_TRUE(repo.OpenKeyReadOnly("\\Software\\Vindra\\View"));
  EXPECT_EQ(repo.ReadString("Missing"), "");
  EXPECT_EQ(repo.GetDataSize("Missing"), -1);
  char buffer[16];
  EXPECT_EQ(repo.ReadBinaryData("Missing", buffer, sizeof buffer), 0);
  EXPECT_FALSE(repo.ValueExists("Missing"));

  EXPECT_EQ(repo.ReadString("Text"),
            "Gr\xC3\xBC\xC3\x9F"
            "e");  // up to the first null
  EXPECT_EQ(repo.ReadString("Expand"), "%APPDATA%\\x");  // not expanded
  EXPECT_EQ(repo.ReadString(""), "default");
  EXPECT_EQ(repo.GetDataSize("StrWidth"), 8);  // "900" and its terminator, two bytes each
  EXPECT_TRUE(repo.ReadBool("Negative"));
  EXPECT_FALSE(repo.ReadBool("Zero"));
  EXPECT_EQ(repo.ReadInteger("IntWidth"), 900);

  struct Raise {
    const char* what;
    std::function<void()> call;
    const char* name;
  };
  const Raise raises[] = {
      {"string of an integer", [&] { repo.ReadString("IntWidth"); }, "IntWidth"},
      {"string of binary", [&] { repo.ReadString("Twelve"); }, "Twelve"},
      {"integer of a string", [&] { repo.ReadInteger("StrWidth"); }, "StrWidth"},
      {"missing integer", [&] { repo.ReadInteger("Missing"); }, "Missing"},
      {"missing bool", [&] { repo.ReadBool("Missing"); }, "Missing"},
      {"bool of a string", [&] { repo.ReadBool("StrWidth"); }, "StrWidth"},
      {"binary of a string", [&] { repo.ReadBinaryData("Text", buffer, sizeof buffer); }, "Text"},
      {"binary of an integer", [&] { repo.ReadBinaryData("IntWidth", buffer, sizeof buffer); }, "IntWidth"},
  };
  for (const Raise& r : raises) {
    try {
      r.call();
      ADD_FAILURE() << r.what << " did not raise";
    } catch (const ERegistryException& e) {
      EXPECT_EQ(e.ValueName(), r.name) << r.what;
      EXPECT_NE(std::string(e.what()).find(r.name), std::string::npos) << r.what;
    }
  }
}

TEST(RegistryRepositoryTest, BinaryDataNeedsABufferOfItsSize) {
  TRegistryRepository repo(NewEnvironment());
  ASSERT_TRUE(repo.OpenKeyReadOnly("\\Software\\Vindra\\View"));
  ASSERT_TRUE(repo.ValueExists("Twelve"));
  EXPECT_EQ(repo.GetDataSize("Twelve"), 12);
  unsigned char buffer[12] = {};
  EXPECT_EQ(repo.ReadBinaryData("Twelve", buffer, 12), 12);
  for (int i = 0; i < 12; ++i) EXPECT_EQ(buffer[i], i + 1);
  unsigned char small[4] = {9, 9, 9, 9};
  EXPECT_THROW(repo.ReadBinaryData("Twelve", small, 4), ERegistryException);
  EXPECT_EQ(small[0], 9) << "nothing copied when the buffer is too small";
  // Types the accessor does not classify read as binary.
  unsigned char other[32];
  EXPECT_EQ(repo.ReadBinaryData("Unknown", other, sizeof other), 2);
  EXPECT_EQ(other[0], 0xab);
  EXPECT_EQ(repo.ReadBinaryData("Multi", other, sizeof other), 10);
  EXPECT_EQ(repo.ReadBinaryData("Qword", other, sizeof other), 8);
}

TEST(RegistryRepositoryTest, FailedOpenKeepsTheKeyThatWasOpen) {
  TRegistryRepository fresh(NewEnvironment());
  EXPECT_FALSE(fresh.OpenKeyReadOnly("\\Software\\Missing"));
  EXPECT_FALSE(fresh.ValueExists("IntWidth"));

  TRegistryRepository repo(NewEnvironment());
  ASSERT_TRUE(repo.OpenKeyReadOnly("\\Software\\Vindra\\View"));
  EXPECT_FALSE(repo.OpenKeyReadOnly("\\Software\\Missing"));
  EXPECT_FALSE(repo.OpenKey("\\Software\\Missing", false));
  EXPECT_TRUE(repo.ValueExists("IntWidth"));
  repo.CloseKey();
  EXPECT_FALSE(repo.ValueExists("IntWidth"));
  repo.CloseKey();  // harmless twice
}

TEST(RegistryRepositoryTest, PathsAreFromTheRootOrFromTheOpenKey) {
  TRegistryRepository repo(NewEnvironment());
  ASSERT_TRUE(repo.OpenKeyReadOnly("Software\\Vindra"));  // relative, none open: from the root
  ASSERT_TRUE(repo.OpenKeyReadOnly("View\\"));  // relative to Software\Vindra, trailing "\"
  EXPECT_TRUE(repo.ValueExists("IntWidth"));
  ASSERT_TRUE(repo.OpenKeyReadOnly("Child"));
  EXPECT_TRUE(repo.ValueExists("Inner"));
  EXPECT_FALSE(repo.OpenKeyReadOnly("View"));  // would be ...\Child\View
  ASSERT_TRUE(repo.OpenKeyReadOnly("\\SOFTWARE\\vindra\\view"));
  EXPECT_TRUE(repo.ValueExists("IntWidth"));
}

TEST(RegistryRepositoryTest, TwoRepositoriesAreIndependent) {
  auto environment = NewEnvironment();
  TRegistryRepository first(environment);
  TRegistryRepository second(environment);
  ASSERT_TRUE(first.OpenKeyReadOnly("\\Software\\Vindra\\View"));
  ASSERT_TRUE(second.OpenKeyReadOnly("\\Software\\Vindra\\View\\Child"));
  first.CloseKey();
  EXPECT_FALSE(first.ValueExists("Inner"));
  EXPECT_TRUE(second.ValueExists("Inner"));
  EXPECT_FALSE(second.ValueExists("IntWidth"));
}

TEST(RegistryRepositoryTest, AccessMasksAreHonoured) {
  TempDir dir("access");
  const std::string overlay = (dir.Path() / "settings.reg").string();
  auto environment = NewEnvironment(overlay);

  TRegistryRepository reader(environment);  // KEY_READ
  ASSERT_TRUE(reader.OpenKey("\\Software\\Vindra\\View", false));
  try {
    reader.WriteInteger("Width", 1);
    ADD_FAILURE() << "a KEY_READ key took a write";
  } catch (const ERegistryException& e) {
    EXPECT_EQ(e.ValueName(), "Width");
  }
  EXPECT_FALSE(reader.OpenKey("\\Software\\Vindra\\New", true));
  EXPECT_FALSE(reader.OpenKeyReadOnly("\\Software\\Vindra\\New")) << "a reader created a key";
  EXPECT_TRUE(reader.OpenKey("\\Software\\Vindra\\View", true)) << "an existing key opens";

  TRegistryRepository noKey(environment, KEY_ALL_ACCESS);
  EXPECT_THROW(noKey.WriteInteger("Width", 1), ERegistryException);

  TRegistryRepository writer(environment, KEY_ALL_ACCESS);
  ASSERT_TRUE(writer.OpenKeyReadOnly("\\Software\\Vindra\\View"));
  EXPECT_THROW(writer.WriteInteger("Width", 1), ERegistryException) << "opened read-only";
  ASSERT_TRUE(writer.OpenKey("\\Software\\Vindra\\New\\Deeper", true));
  writer.WriteInteger("Width", 1024);
  writer.SetAccess(KEY_READ);
  writer.WriteInteger("Height", 768);  // the key already open keeps its access
  EXPECT_FALSE(writer.OpenKey("\\Software\\Vindra\\Other", true));
  writer.CloseKey();
  EXPECT_TRUE(std::filesystem::exists(overlay));

  TRegistryRepository check(environment);
  ASSERT_TRUE(check.OpenKeyReadOnly("\\Software\\Vindra\\New\\Deeper"));
  EXPECT_EQ(check.ReadInteger("Width"), 1024);
  EXPECT_EQ(check.ReadInteger("Height", 0), 768);

  // KEY_WRITE alone may not read.
  TRegistryRepository writeOnly(environment, platform::KEY_WRITE);
  ASSERT_TRUE(writeOnly.OpenKey("\\Software\\Vindra\\View", false));
  EXPECT_FALSE(writeOnly.ValueExists("IntWidth"));
  writeOnly.WriteInteger("IntWidth", 1);
}

TEST(RegistryRepositoryTest, WritesAreSavedWhenTheRepositoryGoes) {
  TempDir dir("destroy");
  const std::string overlay = (dir.Path() / "settings.reg").string();
  {
    auto writer = std::make_shared<TRegistryRepository>(NewEnvironment(overlay), KEY_ALL_ACCESS);
    ASSERT_TRUE(writer->OpenKey("Software\\Vindra\\quarn.toolsapi\\Shortcuts\\TView", true));
    writer->WriteInteger("Width", 640);
  }
  TRegistryRepository reader(NewEnvironment(overlay));
  ASSERT_TRUE(reader.OpenKeyReadOnly("\\Software\\Vindra\\quarn.toolsapi\\Shortcuts\\TView"));
  EXPECT_EQ(reader.ReadInteger("Width", 0), 640);
}

TEST(RegistryRepositoryTest, AnEnvironmentWithoutARegistryIsAnEmptyOne) {
  TRegistryRepository repo(std::make_shared<platform::Environment>(), KEY_ALL_ACCESS);
  EXPECT_FALSE(repo.OpenKeyReadOnly("\\Software"));
  ASSERT_TRUE(repo.OpenKey("\\Software\\X", true));
  repo.WriteInteger("v", 3);
  EXPECT_EQ(repo.ReadInteger("v"), 3);
  TRegistryRepository none(nullptr);
  EXPECT_FALSE(none.ValueExists("v"));
}

}  // namespace
}  // namespace quarn::shortcut::repository
