/*
 * Tests how an add-on expert decides whether it can be used. A DLL expert goes from the base
 * registry key to the Experts key, the DLL path, the file and its version; a package expert asks
 * the IDE. Two small subclasses make the base classes concrete, and Fixture wires mocks in which
 * the DLL is found but has no version yet. A test then supplies a version or breaks one step,
 * calls IsUseable and, where it matters, reads UnusableReason afterwards.
 */
#include <gtest/gtest.h>

#include "element/ExpertBase.h"
#include "support/Mocks.h"

namespace quarn::shortcut::element {
namespace {

using testing::_;
using testing::DoAll;
using testing::NiceMock;
using testing::Return;
using testing::SetArgReferee;

// A DLL expert that accepts major version 2 only, as the version filters of the experts do.
class MajorTwoExpert : public TDLLExpertBaseElement {
public:
  using TDLLExpertBaseElement::TDLLExpertBaseElement;
  std::string GetName() const override { return "Major two"; }
  bool IsUseable() override { return CheckForExpertDLL("SomeExpert"); }
  bool IsVersionAllowed(const platform::tagVS_FIXEDFILEINFO& info) override {
    // The major version is the high word: 0x00020005 >> 16 is 2 and passes, 0x00030000 >> 16 is 3
    // and is refused.
    return (info.dwFileVersionMS >> 16) == 2;
  }

protected:
  void PopulateShortCuts() override {}
};

class PackageExpert : public TPackageExpertBaseElement {
public:
  using TPackageExpertBaseElement::TPackageExpertBaseElement;
  std::string GetName() const override { return "Package"; }
  bool IsUseable() override { return IsPackageLoaded("Expert260.bpl"); }

protected:
  void PopulateShortCuts() override {}
};

// Kept apart from the gtest class so that a test can also build one for each of its cases.
struct Fixture {
  std::shared_ptr<NiceMock<test::MockRepositoryFactory>> factory =
      std::make_shared<NiceMock<test::MockRepositoryFactory>>();
  std::shared_ptr<NiceMock<test::MockToolsApiRepository>> toolsApi =
      std::make_shared<NiceMock<test::MockToolsApiRepository>>();
  std::shared_ptr<NiceMock<test::MockRegistryRepository>> registry =
      std::make_shared<NiceMock<test::MockRegistryRepository>>();
  std::shared_ptr<NiceMock<test::MockSystemRepository>> system =
      std::make_shared<NiceMock<test::MockSystemRepository>>();

  // No default is set for GetVersionInformation, so the mock answers false until GiveVersion is
  // called. The "no version resource" case relies on this and arranges nothing.
  Fixture() {
    ON_CALL(*factory, ToolsApiRepository()).WillByDefault(Return(toolsApi));
    ON_CALL(*factory, RegistryRepository()).WillByDefault(Return(registry));
    ON_CALL(*factory, SystemRepository()).WillByDefault(Return(system));
    // The key is handed back through the reference argument. The path expected by OpenKeyReadOnly
    // is this text plus "\Experts\", so the two must change together.
    ON_CALL(*toolsApi, GetBaseRegistryKey(_))
        .WillByDefault(DoAll(SetArgReferee<0>("Software\\Embarcadero\\BDS\\20.0"), Return(true)));
    ON_CALL(*registry, OpenKeyReadOnly("Software\\Embarcadero\\BDS\\20.0\\Experts\\")).WillByDefault(Return(true));
    ON_CALL(*registry, ReadString("SomeExpert")).WillByDefault(Return("C:\\Experts\\Some.dll"));
    ON_CALL(*system, FileExists("C:\\Experts\\Some.dll", true)).WillByDefault(Return(true));
  }

  void GiveVersion(std::uint32_t ms, std::uint32_t ls) {
    platform::tagVS_FIXEDFILEINFO info;
    info.dwFileVersionMS = ms;
    info.dwFileVersionLS = ls;
    ON_CALL(*system, GetVersionInformation("C:\\Experts\\Some.dll", testing::An<platform::tagVS_FIXEDFILEINFO&>()))
        .WillByDefault(DoAll(SetArgReferee<1>(info), Return(true)));
  }
};

struct ExpertBaseTest : testing::Test, Fixture {};

TEST_F(ExpertBaseTest, AcceptedVersionIsUsableAndTheKeyIsClosed) {
  GiveVersion(0x00020005, 0x00010000);
  // The expectation has to stand before IsUseable runs; a key closed twice fails as well as one
  // left open.
  EXPECT_CALL(*registry, CloseKey()).Times(1);
  MajorTwoExpert element(factory);
  EXPECT_TRUE(element.IsUseable());
}

TEST_F(ExpertBaseTest, EachFailedTestMakesItUnusableWithItsReason) {
  struct Case {
    const char* name;
    std::function<void(Fixture&)> arrange;
    const char* reasonPart;
  };
  const Case cases[] = {
      {"no base key", [](Fixture& t) { ON_CALL(*t.toolsApi, GetBaseRegistryKey(_)).WillByDefault(Return(false)); },
       "base registry key"},
      {"no Experts key", [](Fixture& t) { ON_CALL(*t.registry, OpenKeyReadOnly(_)).WillByDefault(Return(false)); },
       "Experts"},
      {"empty path", [](Fixture& t) { ON_CALL(*t.registry, ReadString("SomeExpert")).WillByDefault(Return("")); },
       "no \"SomeExpert\" entry"},
      {"file missing", [](Fixture& t) { ON_CALL(*t.system, FileExists(_, true)).WillByDefault(Return(false)); },
       "DLL not found at C:\\Experts\\Some.dll"},
      {"no version resource", [](Fixture&) {}, "no version resource"},
      {"version refused", [](Fixture& t) { t.GiveVersion(0x00030000, 0); }, "version 3.0.0.0"},
  };
  for (const Case& c : cases) {
    // A new Fixture for each case, because a default changed by one case would otherwise still
    // hold in the next.
    Fixture t;
    // Of two matching ON_CALL defaults the later one wins, so the arranged failure overrides what
    // the constructor set.
    c.arrange(t);
    MajorTwoExpert element(t.factory);
    EXPECT_FALSE(element.IsUseable()) << c.name;
    EXPECT_NE(element.UnusableReason().find(c.reasonPart), std::string::npos)
        << c.name << ": " << element.UnusableReason();
  }
}

TEST_F(ExpertBaseTest, KeyIsClosedWhenReadingRaises) {
  ON_CALL(*registry, ReadString("SomeExpert"))
      .WillByDefault(testing::Throw(repository::ERegistryException("wrong type", "SomeExpert")));
  // ReadString throws after the key was opened, so the close must happen while the exception
  // passes through.
  EXPECT_CALL(*registry, CloseKey()).Times(1);
  MajorTwoExpert element(factory);
  EXPECT_THROW(element.IsUseable(), repository::ERegistryException);
}

TEST_F(ExpertBaseTest, PackageExpertAsksTheIdeForTheLoadedPackage) {
  // Two different answers in a row: an element that remembered the first would fail the second
  // check.
  EXPECT_CALL(*toolsApi, IsPackageLoaded("Expert260.bpl")).WillOnce(Return(true)).WillOnce(Return(false));
  PackageExpert element(factory);
  EXPECT_TRUE(element.IsUseable());
  EXPECT_FALSE(element.IsUseable());
}

TEST(FileVersionTextTest, ShowsTheFourNumbers) {
  platform::tagVS_FIXEDFILEINFO info;
  // The high word comes before the low one and each is shown in decimal: 0x0003 and 0x000A give
  // 3.10, 0x0007 and 0x0009 give 7.9.
  info.dwFileVersionMS = 0x0003000A;
  info.dwFileVersionLS = 0x00070009;
  EXPECT_EQ(FileVersionText(info), "3.10.7.9");
}

}  // namespace
}  // namespace quarn::shortcut::element
