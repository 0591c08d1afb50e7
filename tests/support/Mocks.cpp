// The mocks' special members live here, so that their virtual tables and mock machinery are compiled once
// instead of in every test file.
#include "support/Mocks.h"

namespace quarn::test {

MockRegistryRepository::MockRegistryRepository() = default;
MockRegistryRepository::~MockRegistryRepository() = default;
MockIniFileRepository::MockIniFileRepository() = default;
MockIniFileRepository::~MockIniFileRepository() = default;
MockXmlFileRepository::MockXmlFileRepository() = default;
MockXmlFileRepository::~MockXmlFileRepository() = default;
MockSystemRepository::MockSystemRepository() = default;
MockSystemRepository::~MockSystemRepository() = default;
MockToolsApiRepository::MockToolsApiRepository() = default;
MockToolsApiRepository::~MockToolsApiRepository() = default;

MockRepositoryFactory::MockRepositoryFactory() {
  using testing::_;
  using testing::Invoke;
  ON_CALL(*this, IniFileRepository()).WillByDefault(Invoke([] {
    return std::make_shared<testing::NiceMock<MockIniFileRepository>>();
  }));
  ON_CALL(*this, RegistryRepository()).WillByDefault(Invoke([] {
    return std::make_shared<testing::NiceMock<MockRegistryRepository>>();
  }));
  ON_CALL(*this, RegistryRepository(_)).WillByDefault(Invoke([](std::uint32_t) {
    return std::make_shared<testing::NiceMock<MockRegistryRepository>>();
  }));
  ON_CALL(*this, SystemRepository()).WillByDefault(Invoke([] {
    return std::make_shared<testing::NiceMock<MockSystemRepository>>();
  }));
  ON_CALL(*this, ToolsApiRepository()).WillByDefault(Invoke([] {
    return std::make_shared<testing::NiceMock<MockToolsApiRepository>>();
  }));
  ON_CALL(*this, XmlFileRepository()).WillByDefault(Invoke([] {
    return std::make_shared<testing::NiceMock<MockXmlFileRepository>>();
  }));
}
MockRepositoryFactory::~MockRepositoryFactory() = default;

}  // namespace quarn::test
