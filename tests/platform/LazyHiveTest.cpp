// Lazy loading: a hive indexed from a Wine file holds what the whole load gives, and a damaged value line is
// still reported with its file and line, at the latest when its key is read.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>

#include "platform/RegistryTestSupport.h"
#include "platform/WinTypes.h"
#include "platform/registry/RegistryFile.h"
#include "platform/registry/RegistryStore.h"

namespace quarn::platform::registry {
namespace {
using namespace testing;
using ::testing::HasSubstr;
namespace fs = std::filesystem;

struct Outcome {
  bool ok = false;
  std::vector<DumpedKey> dump;
  std::string error;
};

Outcome Eager(const std::string& bytes) {
  Outcome o;
  Hive hive;
  try {
    ImportRegistryBytes(bytes, "f.reg", hive);
    o.ok = true;
    o.dump = Dump(hive);
  } catch (const RegistryFileError& e) {
    o.error = e.what();
  }
  return o;
}

Outcome Lazy(const std::string& bytes) {
  Outcome o;
  Hive hive;
  try {
    IndexRegistryBytes(bytes, "f.reg", hive);
    hive.LoadAll();
    o.ok = true;
    o.dump = Dump(hive);
  } catch (const RegistryFileError& e) {
    o.error = e.what();
  }
  return o;
}

// The whole load is the judge: on real files, on every cut of one, and on damaged copies.
TEST(LazyHiveTest, LazyLoadingGivesWhatTheWholeLoadGives) {
  std::vector<std::string> inputs;
  for (const auto& entry : fs::directory_iterator(RealDataDir() / "wine")) {
    if (entry.path().extension() == ".reg") inputs.push_back(ReadBytes(entry.path()));
  }
  const std::string sample = ReadBytes(DataDir() / "sample_user.reg");
  inputs.push_back(sample);
  // The same key twice, a key line as the first line, indented key lines, CR LF line ends, a BOM.
  inputs.push_back(
      "WINE REGISTRY Version 2\n[A] 1\n\"a\"=\"1\"\n[B] 1\n\"b\"=\"2\"\n[A] 1\n\"c\"=\"3\"\n\"a\"=\"4\"\n[a] "
      "1\n\"d\"=\"5\"\n");
  inputs.push_back("[A\\\\B] 1\n\"a\"=dword:1\n  [C] 1\n\"c\"=hex:01,\\\n  02\n");
  inputs.push_back("WINE REGISTRY Version 2\r\n[A] 1\r\n\"a\"=\"1\"\r\n\r\n[B] 1\r\n@=\"2\"\r\n");
  inputs.push_back("\xEF\xBB\xBF[A] 1\n\"a\"=\"1\"\n[B]\n");
  std::mt19937 random(2024);
  for (std::size_t cut = 0; cut < sample.size(); cut += 1 + cut / 40) inputs.push_back(sample.substr(0, cut));
  for (int i = 0; i < 300; ++i) {
    std::string damaged = sample;
    for (int k = 0; k < 3; ++k) damaged[random() % damaged.size()] = "[]\\\n\"=,x0 "[random() % 10];
    inputs.push_back(damaged);
  }
  for (const std::string& input : inputs) {
    const Outcome eager = Eager(input);
    const Outcome lazy = Lazy(input);
    ASSERT_EQ(eager.ok, lazy.ok) << input << "\neager: " << eager.error << "\nlazy: " << lazy.error;
    EXPECT_EQ(eager.dump, lazy.dump) << input;
  }
}

TEST(LazyHiveTest, RealFilesIndexedFromDiskHoldWhatTheWholeLoadGives) {
  for (const auto& entry : fs::directory_iterator(RealDataDir() / "wine")) {
    if (entry.path().extension() != ".reg") continue;
    Hive whole, indexed;
    ImportRegistryFile(entry.path().string(), whole);
    const ImportResult r = IndexRegistryFile(entry.path().string(), indexed);
    if (entry.path().filename() != "honzatlusty_system.reg") {
      EXPECT_GT(r.pendingSections, 0u) << entry.path();
    }
    EXPECT_EQ(Dump(whole), Dump(indexed)) << entry.path();
  }
}

TEST(LazyHiveTest, ADamagedValueIsReportedWithFileAndLineWhenItsKeyIsRead) {
  struct Case {
    const char* what;
    std::string text;  // key "Bad" is damaged; key "Good" is not
    std::size_t line;
    const char* message;
  };
  const std::string head = "WINE REGISTRY Version 2\n\n[Good] 1\n\"v\"=\"fine\"\n\n[Bad] 1\n#time=1\n";
  const Case cases[] = {
      {"bad dword", head + "\"a\"=\"ok\"\n\"b\"=dword:xyz\n", 9, "dword"},
      {"unknown type", head + "\"b\"=wide:\"x\"\n", 8, "unknown value type"},
      {"stray text", head + "\"a\"=\"ok\"\nstray\n[Later] 1\n", 9, "unexpected text"},
      {"hex list open at the next key", head + "\"b\"=hex:00,\\\n  01,\\\n[Next] 1\n\"n\"=\"x\"\n", 10, "bad hex data"},
      {"hex list open at the end", head + "\"b\"=hex:00,\\\n  01,\\\n", 8, "past the end"},
      {"second part of a key", head + "\"a\"=\"ok\"\n[Other] 1\n[Bad] 1\n\"c\"=str(zz):\"\"\n", 11, "string type"},
  };
  TempDir dir("lazy");
  for (const Case& c : cases) {
    for (const bool fromDisk : {true, false}) {  // read where asked, or held in memory
      SCOPED_TRACE(std::string(c.what) + (fromDisk ? " (file)" : " (bytes)"));
      const fs::path path = dir.Path() / "user.reg";
      std::ofstream(path, std::ios::binary | std::ios::trunc) << c.text;
      Hive hive;
      if (fromDisk) {
        ASSERT_NO_THROW(IndexRegistryFile(path.string(), hive));
      } else {
        ASSERT_NO_THROW(IndexRegistryBytes(c.text, path.string(), hive));
      }
      const KeyId good = hive.FindPath("Good");
      const KeyId bad = hive.FindPath("Bad");
      ASSERT_NE(bad, kNone);
      ASSERT_NE(hive.FindValue(good, "v"), kNone);
      for (int ask = 0; ask < 2; ++ask) {  // and again: a damaged key never reads as a good one
        try {
          hive.FindValue(bad, "a");
          ADD_FAILURE() << "read without an error";
        } catch (const RegistryFileError& e) {
          EXPECT_EQ(e.File(), path.string());
          EXPECT_EQ(e.Line(), c.line) << e.what();
          EXPECT_THAT(e.Message(), HasSubstr(c.message)) << e.what();
        }
      }
      EXPECT_THROW(hive.LoadAll(), RegistryFileError);
    }
  }
}

// A hive big enough that a whole load parses its keys ahead on other threads: the same hive, and the same first
// error with its line, as the whole load; keys read or deleted before the load; a key that comes back later on.
TEST(LazyHiveTest, ABigHiveLoadedWholeHoldsWhatTheWholeLoadGives) {
  std::vector<std::string> lines = {"WINE REGISTRY Version 2",
                                    ";; All keys relative to \\\\User\\\\S-1-5-21-0-0-0-1000", "", "#arch=win32"};
  std::mt19937 random(7);
  std::size_t bytes = 0;
  std::vector<std::size_t> valueLines;
  std::vector<std::size_t> keyLines;
  for (int k = 0; bytes < (std::size_t{10} << 20); ++k) {
    lines.push_back("");
    keyLines.push_back(lines.size());
    lines.push_back("[Software\\\\Vendor " + std::to_string(k / 500) + "\\\\Key " + std::to_string(k) + "] 1");
    lines.push_back("#time=1d9f0a1b2c3d4e5");
    for (int v = 0, n = 2 + static_cast<int>(random() % 12); v < n; ++v) {
      valueLines.push_back(lines.size());
      const std::string name = "\"V" + std::to_string(v % 7) + "\"=";  // some names given twice in a key
      switch (random() % 5) {
        case 0: lines.push_back(name + "\"C:\\\\Program Files\\\\x" + std::to_string(k) + "\\\\a.dll\""); break;
        case 1: lines.push_back(name + "dword:" + std::to_string(random() % 99999)); break;
        case 2:
          lines.push_back(name + "hex:01,02,03,\\");
          lines.push_back("  04,05");
          break;
        case 3: lines.push_back("\"Gr\\xfc\\x00df " + std::to_string(v) + "\"=str(2):\"%APPDATA%\\xdf\\x00e9\""); break;
        default: lines.push_back("@=\"default " + std::to_string(k) + "\"");
      }
    }
    bytes += 200;
    if (k == 2000) {
      // A key with many values whose names come again, in another case and beyond ASCII.
      for (int v = 0; v < 300; ++v) {
        const std::string n = std::to_string(v % 90);
        lines.push_back((v % 3 ? "\"many " : "\"MANY ") + n + "\"=dword:" + std::to_string(v));
        if (v % 4 == 0) lines.push_back((v % 8 ? "\"\\xdc " : "\"\\xfc ") + n + "\"=\"" + std::to_string(v) + "\"");
      }
    }
  }
  lines.push_back("[Software\\\\Vendor 0\\\\Key 3] 1");  // back again at the end
  lines.push_back("\"V1\"=\"last word\"");
  const auto join = [](const std::vector<std::string>& all) {
    std::string text;
    for (const std::string& line : all) text += line + "\n";
    return text;
  };
  struct Case {
    const char* what;
    std::size_t damagedLine;  // 0: none
    const char* damage = "\"bad\"=dword:xyz";
  };
  const Case cases[] = {{"intact", 0},
                        {"damaged near the start", valueLines[40]},
                        {"damaged in the middle", valueLines[valueLines.size() / 2]},
                        {"damaged in the last key but one", valueLines.back()},
                        {"a key line damaged in the middle", keyLines[keyLines.size() / 2], "[Software\\\\Unclosed 1"}};
  TempDir dir("lazy-big");
  const fs::path path = dir.Path() / "user.reg";
  for (const Case& c : cases) {
    std::vector<std::string> damaged = lines;
    if (c.damagedLine) damaged[c.damagedLine] = c.damage;
    const std::string text = join(damaged);
    std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
    Hive eager;
    std::string eagerError;
    try {
      ImportRegistryBytes(text, path.string(), eager);
    } catch (const RegistryFileError& e) {
      eagerError = e.what();
      EXPECT_EQ(e.Line(), c.damagedLine + 1) << e.what();
    }
    EXPECT_EQ(eagerError.empty(), c.damagedLine == 0) << eagerError;
    for (const bool fromDisk : {true, false}) {
      for (const bool touchedFirst : {false, true}) {
        SCOPED_TRACE(std::string(c.what) + (fromDisk ? " (file)" : " (bytes)") + (touchedFirst ? " (touched)" : ""));
        Hive hive;
        try {
          if (fromDisk) {
            IndexRegistryFile(path.string(), hive);
          } else {
            IndexRegistryBytes(text, path.string(), hive);
          }
        } catch (const RegistryFileError& e) {  // a key line is read by the index
          EXPECT_EQ(e.what(), eagerError);
          continue;
        }
        if (touchedFirst) {  // read alone first, or gone before the load
          hive.FirstValue(hive.FindPath("Software\\Vendor 2\\Key 1234"));
          hive.DeleteKey(hive.FindPath("Software\\Vendor 3\\Key 1600"));
        }
        for (int ask = 0; ask < 2; ++ask) {  // an interrupted load goes on where it stopped, and stops there again
          try {
            hive.LoadAll();
            EXPECT_EQ(eagerError, "");
          } catch (const RegistryFileError& e) {
            EXPECT_EQ(e.what(), eagerError);
          }
        }
        if (!eagerError.empty()) continue;
        Hive whole;
        ImportRegistryBytes(text, path.string(), whole);
        if (touchedFirst) whole.DeleteKey(whole.FindPath("Software\\Vendor 3\\Key 1600"));
        ASSERT_EQ(Dump(hive), Dump(whole));
      }
    }
  }
}

// Files that come later still override and delete what an indexed file gave, in the order of the files.
TEST(LazyHiveTest, LaterFilesApplyOverWhatAnIndexedFileHasPending) {
  TempDir dir("lazy-layers");
  const fs::path wine = dir.Path() / "user.reg";
  std::ofstream(wine)
      << "WINE REGISTRY Version 2\n[A] 1\n\"x\"=\"1\"\n\"y\"=\"2\"\n[B] 1\n\"b\"=\"1\"\n[C\\\\D] 1\n\"d\"=\"1\"\n";
  const fs::path regedit = dir.Path() / "later.reg";
  std::ofstream(regedit)
      << "REGEDIT4\n\n[HKEY_CURRENT_USER\\A]\n\"z\"=\"3\"\n\"x\"=\"4\"\n\"y\"=-\n\n[-HKEY_CURRENT_USER\\C]\n";
  RegistryStore store;
  store.ImportFile(wine.string());
  store.ImportFile(regedit.string());
  const Hive& hive = store.Imported();
  std::vector<std::string> names;
  for (ValueId v = hive.FirstValue(hive.FindPath("A")); v != kNone; v = hive.NextValue(v)) {
    names.push_back(std::string(hive.Value(v).name) + "=" + std::to_string(hive.Value(v).data[0] - '0'));
  }
  EXPECT_EQ(names, (std::vector<std::string>{"x=4", "z=3"}));
  EXPECT_EQ(hive.FindPath("C"), kNone);
  EXPECT_EQ(hive.ValueCount(), 3u);
}

TEST(LazyHiveTest, AFileChangedInPlaceIsRefusedAndAReplacedOneIsNotSeen) {
  TempDir dir("lazy-changed");
  const fs::path path = dir.Path() / "user.reg";
  // Larger than one read: a file that ends within it is kept in memory, where no later change reaches it.
  const auto hiveText = [](char x) {
    std::string text =
        "WINE REGISTRY Version 2\n[A] 1\n\"x\"=\"" + std::string(1, x) + "\"\n[B] 1\n\"y\"=\"2\"\n[C] 1\n";
    for (int i = 0; i < 2000; ++i) text += "\"v" + std::to_string(i) + "\"=\"" + std::string(40, 'c') + "\"\n";
    return text;
  };
  std::ofstream(path) << hiveText('1');
  Hive replaced, changed;
  IndexRegistryFile(path.string(), replaced);
  // As Wine saves: a new file renamed over the old one. What was indexed is what is read.
  std::ofstream(dir.Path() / "new.reg") << hiveText('9');
  // Windows may refuse to replace a file that is open (the hive holds it): then nothing new is there to see.
  std::error_code refused;
  fs::rename(dir.Path() / "new.reg", path, refused);
  ASSERT_NE(replaced.FindValue(replaced.FindPath("A"), "x"), kNone);
  EXPECT_EQ(replaced.Value(replaced.FindValue(replaced.FindPath("A"), "x")).data[0], '1') << refused.message();

  IndexRegistryFile(path.string(), changed);
  const auto stamp = fs::last_write_time(path);
  {
    std::fstream in(path, std::ios::in | std::ios::out | std::ios::binary);
    in.seekp(static_cast<std::streamoff>(std::string_view("WINE REGISTRY Version 2\n[A] 1\n\"x\"=\"").size()));
    in << '7';
  }
  fs::last_write_time(path, stamp + std::chrono::seconds(1));
  try {
    changed.FindValue(changed.FindPath("A"), "x");
    ADD_FAILURE() << "a key read from a changed file";
  } catch (const RegistryFileError& e) {
    EXPECT_EQ(e.File(), path.string());
    EXPECT_THAT(e.Message(), HasSubstr("changed"));
  }

  // A small file is read whole at once: a later change in place is not seen, and nothing is refused.
  std::ofstream(path, std::ios::trunc) << "WINE REGISTRY Version 2\n[A] 1\n\"x\"=\"1\"\n";
  Hive small;
  IndexRegistryFile(path.string(), small);
  {
    std::fstream in(path, std::ios::in | std::ios::out | std::ios::binary);
    in.seekp(static_cast<std::streamoff>(std::string_view("WINE REGISTRY Version 2\n[A] 1\n\"x\"=\"").size()));
    in << '7';
  }
  EXPECT_EQ(small.Value(small.FindValue(small.FindPath("A"), "x")).data[0], '1');
}

// Windows allows 512 levels below a hive's root; a file that claims more is refused at that key's line.
TEST(LazyHiveTest, KeysDeeperThanWindowsAllowsAreRefusedNamingTheLine) {
  const auto path = [](std::size_t depth, const char* separator) {
    std::string p = "K";
    for (std::size_t i = 1; i < depth; ++i) p += std::string(separator) + "K";
    return p;
  };
  struct Case {
    std::string text;
    bool ok;
  };
  const Case cases[] = {
      {"WINE REGISTRY Version 2\n[A] 1\n\n[" + path(512, "\\\\") + "] 1\n\"v\"=\"x\"\n", true},
      {"WINE REGISTRY Version 2\n[A] 1\n\n[" + path(513, "\\\\") + "] 1\n\"v\"=\"x\"\n", false},
      {"WINE REGISTRY Version 2\n[A] 1\n\n[\\\\" + path(513, "\\\\\\\\") + "\\\\] 1\n", false},
      {"REGEDIT4\n\n[HKEY_CURRENT_USER\\A]\n[HKEY_CURRENT_USER\\" + path(512, "\\") + "]\n", true},
      {"REGEDIT4\n\n[HKEY_CURRENT_USER\\A]\n[HKEY_CURRENT_USER\\" + path(513, "\\") + "]\n", false},
  };
  for (const Case& c : cases) {
    for (const bool lazy : {false, true}) {
      Hive hive;
      try {
        if (lazy) {
          IndexRegistryBytes(c.text, "deep.reg", hive);
        } else {
          ImportRegistryBytes(c.text, "deep.reg", hive);
        }
        EXPECT_TRUE(c.ok) << c.text.substr(0, 80);
        EXPECT_NE(hive.FindPath(path(512, "\\")), kNone);
      } catch (const RegistryFileError& e) {
        EXPECT_FALSE(c.ok) << e.what();
        EXPECT_EQ(e.Line(), 4u) << e.what();
        EXPECT_THAT(e.Message(), HasSubstr("512 levels"));
      }
    }
  }
}

}  // namespace
}  // namespace quarn::platform::registry
