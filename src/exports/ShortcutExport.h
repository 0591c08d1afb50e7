#pragma once
// The export format protocol of the key allocation matrix, its base class and the registry of formats.
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <typeinfo>
#include <vector>

#include "factory/IRepository.h"
#include "platform/keys/VirtualKeys.h"

namespace quarn::shortcut::exports {

// The kind of one entry of a matrix cell.
enum class TDetailsType : std::uint8_t { None = 0, IDE = 1, OperatingSystem = 2 };

// The state of one export run: made by the format in InitialiseExport, handed back unchanged in every later
// call of the run and destroyed by FinaliseExport. The driver never looks inside.
class TExportData {
public:
  virtual ~TExportData() = default;
};

using TExportDataPtr = std::unique_ptr<TExportData>;

// Raised by an operation a format must provide but the base cannot (Delphi's abstract method error).
class EAbstractError : public std::logic_error {
public:
  using std::logic_error::logic_error;
};

// A file format of the key allocation matrix. A run calls, on one object: FileExtension; InitialiseExport;
// StartHeader, AddHeader x10, EndHeader; per key StartKey, 8 x (StartKeyWithModifier, AddKeyWithModifierDetails
// x n, EndKeyWithModifier), EndKey; and FinaliseExport whenever InitialiseExport succeeded, also after an
// error. A format object keeps no state of a run, so runs can follow one another.
class IShortcutExport {
public:
  virtual ~IShortcutExport() = default;
  // Without a dot: "csv", "htm".
  virtual std::string FileExtension() = 0;
  // Creates or overwrites the file and makes the run's data. On any failure returns false with AExportData
  // empty, and raises nothing.
  virtual bool InitialiseExport(const std::string& AFileName, TExportDataPtr& AExportData) = 0;
  // Writes what follows the last key, closes the file and destroys the data (also when this raises).
  virtual void FinaliseExport(TExportDataPtr AExportData) = 0;
  virtual void StartHeader(TExportData& AExportData) = 0;
  virtual void AddHeader(TExportData& AExportData, const std::string& AHeader) = 0;
  virtual void EndHeader(TExportData& AExportData) = 0;
  virtual void StartKey(TExportData& AExportData, const platform::keys::TVirtualKeyDetail& AVirtualKeyDetail) = 0;
  virtual void EndKey(TExportData& AExportData) = 0;
  virtual void StartKeyWithModifier(TExportData& AExportData) = 0;
  virtual void AddKeyWithModifierDetails(TExportData& AExportData, const std::string& ADetails,
                                         TDetailsType ADetailsType) = 0;
  virtual void EndKeyWithModifier(TExportData& AExportData) = 0;
};

using IShortcutExportPtr = std::shared_ptr<IShortcutExport>;

// The base of every format. On its own it has no name and no extension and refuses every run.
class TShortcutExport : public IShortcutExport {
public:
  explicit TShortcutExport(factory::IRepositoryFactoryPtr ARepositoryFactory)
      : FRepositoryFactory(std::move(ARepositoryFactory)) {}

  // The display name; every format hides this with its own.
  static std::string ExportName() { return {}; }

  std::string FileExtension() override { return {}; }
  bool InitialiseExport(const std::string& AFileName, TExportDataPtr& AExportData) override;
  // The rest have no base behaviour: a run of the base never starts, so reaching them is a programming error.
  void FinaliseExport(TExportDataPtr AExportData) override;
  void StartHeader(TExportData& AExportData) override;
  void AddHeader(TExportData& AExportData, const std::string& AHeader) override;
  void EndHeader(TExportData& AExportData) override;
  void StartKey(TExportData& AExportData, const platform::keys::TVirtualKeyDetail& AVirtualKeyDetail) override;
  void EndKey(TExportData& AExportData) override;
  void StartKeyWithModifier(TExportData& AExportData) override;
  void AddKeyWithModifierDetails(TExportData& AExportData, const std::string& ADetails,
                                 TDetailsType ADetailsType) override;
  void EndKeyWithModifier(TExportData& AExportData) override;

protected:
  const factory::IRepositoryFactoryPtr& RepositoryFactory() const { return FRepositoryFactory; }

  // The run data of this format, or std::logic_error when another format's data is handed in.
  // TData is final, so the exact type is the only one to accept.
  template <typename TData>
  static TData& DataOf(TExportData& AExportData) {
    static_assert(std::is_final_v<TData>);
    if (typeid(AExportData) != typeid(TData)) throw std::logic_error("export data of another format");
    return static_cast<TData&>(AExportData);
  }

private:
  factory::IRepositoryFactoryPtr FRepositoryFactory;
};

// A registered format: its display name without an instance, and a way to make one from a factory.
struct TShortcutExportClass {
  std::function<std::string()> ExportName;
  std::function<IShortcutExportPtr(const factory::IRepositoryFactoryPtr&)> Create;
};

template <typename TFormat>
TShortcutExportClass ShortcutExportClassOf() {
  return {[] { return TFormat::ExportName(); },
          [](const factory::IRepositoryFactoryPtr& f) -> IShortcutExportPtr { return std::make_shared<TFormat>(f); }};
}

class IShortcutExportRepository {
public:
  virtual ~IShortcutExportRepository() = default;
  // Appends; a class added twice is listed twice.
  virtual void Add(const TShortcutExportClass& AShortcutExportClass) = 0;
  // A copy of the classes in the order added; later additions leave it unchanged.
  virtual std::vector<TShortcutExportClass> ExportsList() const = 0;
  virtual int Count() const = 0;
};

using IShortcutExportRepositoryPtr = std::shared_ptr<IShortcutExportRepository>;

class TShortcutExportRepository final : public IShortcutExportRepository {
public:
  void Add(const TShortcutExportClass& AShortcutExportClass) override {
    FShortcutExportClassList.push_back(AShortcutExportClass);
  }
  std::vector<TShortcutExportClass> ExportsList() const override { return FShortcutExportClassList; }
  int Count() const override { return static_cast<int>(FShortcutExportClassList.size()); }

private:
  std::vector<TShortcutExportClass> FShortcutExportClassList;
};

// The process-wide registry, created on first use.
IShortcutExportRepositoryPtr GetShortcutExportRepository();
// Releases it (package unload); the next GetShortcutExportRepository makes a new, empty one.
void ReleaseShortcutExportRepository();

// The package's export registrations: CSV, then HTML.
void RegisterExportFormats(IShortcutExportRepository& ARepository);

}  // namespace quarn::shortcut::exports
