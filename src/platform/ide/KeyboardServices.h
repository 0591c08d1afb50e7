#pragma once
// The IDE keyboard services: the key bindings of the active keyboard, in stack order.
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/WinTypes.h"

namespace quarn::platform::ide {

// A method reference: code and object addresses (the IDE is a 32-bit process).
struct TKeyBindingProc {
  std::uint32_t Code = 0;
  std::uint32_t Data = 0;
};

struct TKeyBindingRec {
  TShortCut KeyCode = 0;
  TKeyBindingProc KeyProc;
  std::uint32_t Context = 0;
  std::int32_t Next = 0;
  std::int32_t Reserved = 0;
};

class IOTAKeyboardServices {
public:
  virtual ~IOTAKeyboardServices() = default;
  // The first (topmost) binding of the key sequence in the named keyboard ("" for the active one).
  virtual bool LookupKeyBinding(const std::vector<TShortCut>& Keys, TKeyBindingRec& BindingRec,
                                const std::string& KeyboardName) = 0;
  // Advances to the next binding of the same key; false when there is none.
  virtual bool GetNextBindingRec(TKeyBindingRec& BindingRec) = 0;
};

using IOTAKeyboardServicesPtr = std::shared_ptr<IOTAKeyboardServices>;

// The host's keyboard services. Bindings live in one table in registration order; within a keyboard the
// earlier binding of a key lies higher in the stack and is found first.
//
// The record's Next field carries the cursor: it holds the table position of the next binding of the same
// key in the same keyboard, or -1 when there is none. GetNextBindingRec follows it, so a walk needs no state
// in the services and a record can be copied freely.
class KeyboardServices final : public IOTAKeyboardServices {
public:
  // Keyboards to be read only when first asked for: AReader gives services holding them. Until then the services
  // hold none; every call below reads them first, and raises what AReader raises (again at each call, until a
  // read succeeds).
  void ReadWhenAsked(std::function<std::shared_ptr<KeyboardServices>()> AReader);
  // Reads the keyboards left for later now, if any; raises what their reader raises.
  void Read() const;

  // Adds an empty keyboard; the first keyboard added becomes the active one. False when the name is taken.
  bool AddKeyboard(const std::string& AName);
  // Makes a keyboard the active one; false when there is none of that name.
  bool SetActiveKeyboard(const std::string& AName);
  const std::string& ActiveKeyboard() const {
    Read();
    return active_;
  }
  // Adds a binding below the keyboard's existing ones; its Next is set by the services. False when the
  // keyboard does not exist.
  bool AddBinding(const std::string& AKeyboardName, const TKeyBindingRec& ABinding);
  std::vector<std::string> KeyboardNames() const;
  // The bindings of one keyboard in stack order, with their Next links; empty for an unknown keyboard.
  std::vector<TKeyBindingRec> Bindings(const std::string& AKeyboardName) const;

  // Only one-key sequences are bound here; a longer or empty sequence finds nothing. Keyboard names are
  // compared without regard to ASCII case; an unknown keyboard finds nothing.
  bool LookupKeyBinding(const std::vector<TShortCut>& Keys, TKeyBindingRec& BindingRec,
                        const std::string& KeyboardName) override;
  // Leaves the record unchanged and answers false when its Next leads nowhere or to another key.
  bool GetNextBindingRec(TKeyBindingRec& BindingRec) override;

private:
  struct Entry {
    std::size_t keyboard;
    TKeyBindingRec binding;
    std::int32_t next = -1;  // the next binding of the key in the keyboard
  };
  int FindKeyboard(const std::string& AName) const;
  TKeyBindingRec Linked(std::size_t APosition) const;

  std::vector<std::string> keyboards_;
  std::string active_;
  std::vector<Entry> table_;
  // By keyboard and key, the table positions of the first and the last binding: look-ups and walks need no
  // search however many bindings there are.
  static std::uint64_t EndsKey(std::size_t keyboard, TShortCut key) {
    return static_cast<std::uint64_t>(keyboard) << 16 | key;
  }
  std::unordered_map<std::uint64_t, std::pair<std::size_t, std::size_t>> ends_;

  mutable std::atomic<bool> unread_{false};  // set while reader_ waits: the one check on every call
  mutable std::mutex readLock_;
  std::function<std::shared_ptr<KeyboardServices>()> reader_;
};

}  // namespace quarn::platform::ide
