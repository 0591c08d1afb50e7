// Compile-time checks of the sentence's grammar: each stage offers exactly the steps allowed next, so the
// sentences below that break the grammar do not compile. Each "cannot" has a "can" beside it on the stage that
// does offer the step, so a misspelt check cannot pass vacuously.
#include <type_traits>
#include <utility>

#include "builder/IShortCutItemBuilder.h"

namespace quarn::shortcut::builder {
namespace {

// A requires-expression only asks whether the call would compile, so nothing runs and S may be an
// abstract interface. Because S is a template parameter, a missing step makes the concept false
// instead of stopping the build, which is what lets the negated checks below be written at all.
template <class S>
concept OffersWithDetail = requires(S& s) {
  s.WithDetail("");
};
template <class S>
concept OffersWithDescription = requires(S& s) {
  s.WithDescription("");
};
template <class S>
concept OffersWithShortCut = requires(S& s) {
  s.WithShortCut(TShortCut{0x20});
};
template <class S>
concept OffersBuild = requires(S& s) {
  s.Build();
};
template <class S>
concept OffersWithActiveState = requires(S& s) {
  s.WithActiveState(true);
};
template <class S>
concept OffersWithParentActiveState = requires(S& s) {
  s.WithParentActiveState(true);
};
// Holds only when all three storage calls compile, so a stage that loses a single storage fails
// its positive check.
template <class S>
concept OffersShortCutStorage = requires(S& s) {
  s.IsShortCutRegistry();
  s.IsShortCutINIFile();
  s.IsShortCutXMLFile();
};
template <class S>
concept OffersActiveStorage = requires(S& s) {
  s.IsActiveRegistry();
  s.IsActiveINIFile();
  s.IsActiveXMLFile();
};
template <class S>
concept OffersParentActiveStorage = requires(S& s) {
  s.IsParentActiveRegistry();
  s.IsParentActiveINIFile();
  s.IsParentActiveXMLFile();
};
template <class S>
concept OffersShortCutRegistryPath = requires(S& s) {
  s.WithShortCutRegistryPath("");
};
template <class S>
concept OffersShortCutRegistryKey = requires(S& s) {
  s.WithShortCutRegistryKey("");
};
template <class S>
concept OffersShortCutRegistryDecoder = requires(S& s) {
  // The decoder is value-initialised merely to supply an argument of the right type; the call is
  // never evaluated, so it does not matter that the decoder is empty.
  s.WithShortCutRegistryDecoder(TRegistryDecoder<TShortCut>{});
};
template <class S>
concept OffersShortCutSection = requires(S& s) {
  s.WithShortCutSection("");
};
template <class S>
concept OffersShortCutIniKey = requires(S& s) {
  s.WithShortCutIniKey("");
};
template <class S>
concept OffersShortCutXmlPath = requires(S& s) {
  s.WithShortCutXmlPath({"Root"});
};
// Counterpart of OffersShortCutRegistryKey in the active branch, needed to show that the two
// branches do not accept each other's setting.
template <class S>
concept OffersActiveRegistryKey = requires(S& s) {
  s.WithActiveRegistryKey("");
};

// The main stages.
static_assert(OffersWithDetail<IShortCutItemBuilder>);
static_assert(!OffersWithShortCut<IShortCutItemBuilder>, "the caption comes first");
// Concerns the interface alone: the concrete TShortCutItemBuilder does have a Build, which a
// sentence must not be able to reach from here.
static_assert(!OffersBuild<IShortCutItemBuilder>);

// Both steps on one stage make the description optional: a sentence may go from the caption
// straight to the key.
static_assert(OffersWithDescription<IBuildDescription> && OffersWithShortCut<IBuildDescription>);
static_assert(!OffersBuild<IBuildDescription>, "no item without WithShortCut");

static_assert(OffersWithShortCut<IBuildPrimaryShortCut>);
static_assert(!OffersWithDescription<IBuildPrimaryShortCut>, "one description, before the key");
static_assert(!OffersBuild<IBuildPrimaryShortCut>);

// After the key there are three ways on: finish with the key as given, name a storage for it, or
// leave the storage out and go straight to the active condition.
static_assert(OffersBuild<IBuildShortCutType> && OffersWithActiveState<IBuildShortCutType> &&
              OffersShortCutStorage<IBuildShortCutType>);
static_assert(!OffersWithParentActiveState<IBuildShortCutType>, "the parent condition follows the active one");

static_assert(OffersActiveStorage<IBuildActiveType>);
// WithActiveState leaves the sentence open, because one of the three storages has to follow before
// it can be finished.
static_assert(!OffersBuild<IBuildActiveType>, "an active default needs its storage");
static_assert(!OffersWithParentActiveState<IBuildActiveType>);

// The shortcut decoders lead to this stage, as the return type checks further down show. The
// shortcut is complete by then, so Build is allowed again while the active condition can still be
// added.
static_assert(OffersBuild<IBuildActiveState> && OffersWithActiveState<IBuildActiveState>);
static_assert(!OffersShortCutStorage<IBuildActiveState>, "the shortcut storage is named once");
static_assert(!OffersWithParentActiveState<IBuildActiveState>);

// Reached once an active decoder has been given: the active condition is settled and the parent
// one may be added or left out.
static_assert(OffersBuild<IBuildParentActiveState> && OffersWithParentActiveState<IBuildParentActiveState>);
static_assert(!OffersWithActiveState<IBuildParentActiveState>);

static_assert(OffersParentActiveStorage<IBuildParentActiveType>);
static_assert(!OffersBuild<IBuildParentActiveType>);

static_assert(OffersBuild<IBuildShortCut>);
// Both conditions lie behind this stage, so neither can be stated a second time.
static_assert(!OffersWithActiveState<IBuildShortCut> && !OffersWithParentActiveState<IBuildShortCut>);

// The storage branches: one step each, in order.
static_assert(OffersShortCutRegistryPath<IBuildRegistryShortCutPath>);
static_assert(!OffersShortCutRegistryKey<IBuildRegistryShortCutPath>, "no key before its path");
static_assert(OffersShortCutRegistryKey<IBuildRegistryShortCutKey>);
static_assert(!OffersShortCutRegistryDecoder<IBuildRegistryShortCutKey>, "no decoder before the key");
static_assert(OffersShortCutRegistryDecoder<IBuildRegistryShortCutDecoder>);
static_assert(!OffersBuild<IBuildRegistryShortCutDecoder>, "no Build without a decoder");
static_assert(!OffersBuild<IBuildRegistryShortCutPath> && !OffersBuild<IBuildRegistryShortCutKey>);

static_assert(OffersShortCutSection<IBuildIniShortCutSection>);
static_assert(!OffersShortCutIniKey<IBuildIniShortCutSection>, "no INI key before its section");
// The INI branch runs file name, section, key, decoder, and the XML branch file name, node path,
// decoder. The file name has a stage of its own in both, unlike in the registry branch, which
// starts with the path.
static_assert(!OffersShortCutSection<IBuildIniShortCutFileName>, "no section before the file name");
static_assert(OffersShortCutXmlPath<IBuildXmlShortCutPath>);
static_assert(!OffersShortCutXmlPath<IBuildXmlShortCutFileName>, "no node path before the file name");

// Each branch names only its own setting.
static_assert(OffersActiveRegistryKey<IBuildRegistryActiveKey>);
// The registry branches of the two settings have the same shape, so only the method names keep
// them apart. Checking both directions catches a stage that inherits or copies the other setting's
// step.
static_assert(!OffersActiveRegistryKey<IBuildRegistryShortCutKey> &&
              !OffersShortCutRegistryKey<IBuildRegistryActiveKey>);

// Where each branch's last step leads.
static_assert(std::is_same_v<decltype(std::declval<IBuildRegistryShortCutDecoder&>().WithShortCutRegistryDecoder({})),
                             IBuildActiveStatePtr>);
// std::declval supplies a stage without creating one and the braces stand for the decoder
// argument, so only the return type is examined. It must be exactly this pointer type; one that
// merely converts to it fails.
static_assert(std::is_same_v<decltype(std::declval<IBuildIniShortCutDecoder&>().WithShortCutIniDecoder({})),
                             IBuildActiveStatePtr>);
static_assert(std::is_same_v<decltype(std::declval<IBuildXmlShortCutDecoder&>().WithShortCutXmlDecoder({})),
                             IBuildActiveStatePtr>);
// An active decoder, whatever the storage, must lead on to the parent condition and not back to
// the active one.
static_assert(std::is_same_v<decltype(std::declval<IBuildRegistryActiveDecoder&>().WithActiveRegistryDecoder({})),
                             IBuildParentActiveStatePtr>);
static_assert(std::is_same_v<decltype(std::declval<IBuildIniActiveDecoder&>().WithActiveIniDecoder({})),
                             IBuildParentActiveStatePtr>);
static_assert(std::is_same_v<decltype(std::declval<IBuildXmlActiveDecoder&>().WithActiveXmlDecoder({})),
                             IBuildParentActiveStatePtr>);
// The parent decoders close the last optional part, so they lead to the stage that is left with
// Build.
static_assert(
    std::is_same_v<decltype(std::declval<IBuildRegistryParentActiveDecoder&>().WithParentActiveRegistryDecoder({})),
                   IBuildShortCutPtr>);
static_assert(std::is_same_v<decltype(std::declval<IBuildIniParentActiveDecoder&>().WithParentActiveIniDecoder({})),
                             IBuildShortCutPtr>);
static_assert(std::is_same_v<decltype(std::declval<IBuildXmlParentActiveDecoder&>().WithParentActiveXmlDecoder({})),
                             IBuildShortCutPtr>);

// Whole sentences, as an element writes them.
template <class B>
concept FullSentence = requires(B b) {
  // Passes through all three settings, each with a different storage. Every arrow depends on the
  // return type of the step before it, so a renamed step or a wrong return type anywhere in the
  // chain makes the whole concept false.
  b->WithDetail("Caption")
      ->WithDescription("What it does")
      ->WithShortCut(0x4057)
      ->IsShortCutRegistry()
      ->WithShortCutRegistryPath("\\Software\\Vendor")
      ->WithShortCutRegistryKey("Hotkey")
      ->WithShortCutRegistryDecoder(TRegistryDecoder<TShortCut>{})
      ->WithActiveState(true)
      ->IsActiveINIFile()
      ->WithActiveIniFileName("C:\\settings.ini")
      ->WithActiveSection("Section")
      ->WithActiveIniKey("Enabled")
      ->WithActiveIniDecoder(TIniDecoder<bool>{})
      ->WithParentActiveState(true)
      ->IsParentActiveXMLFile()
      ->WithXmlParentActiveFileName("C:\\settings.xml")
      ->WithParentActiveXmlPath({"Root", "Feature"})
      ->WithParentActiveXmlDecoder(TXmlDecoder<bool>{})
      ->Build();
};
template <class B>
concept ShortestSentence = requires(B b) {
  b->WithDetail("Caption")->WithShortCut(0x20)->Build();
};
template <class B>
concept SkipsCaption = requires(B b) {
  b->WithShortCut(0x20)->Build();
};
template <class B>
concept KeyBeforePath = requires(B b) {
  b->WithDetail("Caption")->WithShortCut(0x20)->IsShortCutRegistry()->WithShortCutRegistryKey("Hotkey");
};
// Follows the registry branch up to its last step and then tries to finish, so the missing decoder
// is the one thing wrong with it.
template <class B>
concept SkipsDecoder = requires(B b) {
  b->WithDetail("Caption")
      ->WithShortCut(0x20)
      ->IsShortCutRegistry()
      ->WithShortCutRegistryPath("\\Software\\Vendor")
      ->WithShortCutRegistryKey("Hotkey")
      ->Build();
};
template <class B>
concept ParentBeforeActiveStorage = requires(B b) {
  b->WithDetail("Caption")->WithShortCut(0x20)->WithActiveState(true)->WithParentActiveState(true);
};
template <class B>
concept ParentWithoutActive = requires(B b) {
  b->WithDetail("Caption")->WithShortCut(0x20)->WithParentActiveState(true);
};
// The default false is as binding as true: giving it still requires a storage before Build.
template <class B>
concept ActiveDefaultWithoutStorage = requires(B b) {
  b->WithDetail("Caption")->WithShortCut(0x20)->WithActiveState(false)->Build();
};

// These two must hold for the negated checks below to mean anything: the rejected sentences use
// the same step names, so their failure comes from the order and not from the spelling.
static_assert(FullSentence<IShortCutItemBuilderPtr>);
static_assert(ShortestSentence<IShortCutItemBuilderPtr>);
// Fails at its first arrow, since the builder interface has no WithShortCut.
static_assert(!SkipsCaption<IShortCutItemBuilderPtr>);
static_assert(!KeyBeforePath<IShortCutItemBuilderPtr>);
static_assert(!SkipsDecoder<IShortCutItemBuilderPtr>);
static_assert(!ParentBeforeActiveStorage<IShortCutItemBuilderPtr>);
static_assert(!ParentWithoutActive<IShortCutItemBuilderPtr>);
static_assert(!ActiveDefaultWithoutStorage<IShortCutItemBuilderPtr>);

}  // namespace
}  // namespace quarn::shortcut::builder
