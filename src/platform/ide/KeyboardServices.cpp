#include "platform/ide/KeyboardServices.h"

#include <limits>

#include "platform/text/Text.h"

namespace quarn::platform::ide {

void KeyboardServices::ReadWhenAsked(std::function<std::shared_ptr<KeyboardServices>()> AReader) {
  const std::lock_guard lock(readLock_);
  reader_ = std::move(AReader);
  unread_.store(reader_ != nullptr, std::memory_order_release);
}

void KeyboardServices::Read() const {
  if (!unread_.load(std::memory_order_acquire)) return;
  const std::lock_guard lock(readLock_);
  if (!reader_) return;  // another thread read them meanwhile
  const std::shared_ptr<KeyboardServices> read = reader_();
  // The table is what this object answers with from now on; it was only left empty until it was asked for
  // (the object itself is never a const one: the host makes it).
  auto& self = const_cast<KeyboardServices&>(*this);
  self.keyboards_ = std::move(read->keyboards_);
  self.active_ = std::move(read->active_);
  self.table_ = std::move(read->table_);
  self.ends_ = std::move(read->ends_);
  self.reader_ = nullptr;
  unread_.store(false, std::memory_order_release);
}

int KeyboardServices::FindKeyboard(const std::string& AName) const {
  for (std::size_t i = 0; i < keyboards_.size(); ++i) {
    if (text::SameTextAscii(keyboards_[i], AName)) return static_cast<int>(i);
  }
  return -1;
}

bool KeyboardServices::AddKeyboard(const std::string& AName) {
  Read();
  if (FindKeyboard(AName) >= 0) return false;
  keyboards_.push_back(AName);
  if (keyboards_.size() == 1) active_ = AName;
  return true;
}

bool KeyboardServices::SetActiveKeyboard(const std::string& AName) {
  Read();
  const int index = FindKeyboard(AName);
  if (index < 0) return false;
  active_ = keyboards_[static_cast<std::size_t>(index)];
  return true;
}

bool KeyboardServices::AddBinding(const std::string& AKeyboardName, const TKeyBindingRec& ABinding) {
  Read();
  const int index = FindKeyboard(AKeyboardName);
  // Next is a signed 32-bit position; a table that outgrows it could not be walked.
  if (index < 0 || table_.size() >= static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max())) return false;
  const std::size_t position = table_.size();
  table_.push_back({static_cast<std::size_t>(index), ABinding});
  const auto [it, first] =
      ends_.try_emplace(EndsKey(static_cast<std::size_t>(index), ABinding.KeyCode), position, position);
  if (!first) {
    table_[it->second.second].next = static_cast<std::int32_t>(position);
    it->second.second = position;
  }
  return true;
}

std::vector<std::string> KeyboardServices::KeyboardNames() const {
  Read();
  return keyboards_;
}

std::vector<TKeyBindingRec> KeyboardServices::Bindings(const std::string& AKeyboardName) const {
  Read();
  std::vector<TKeyBindingRec> out;
  const int index = FindKeyboard(AKeyboardName);
  if (index < 0) return out;
  for (std::size_t i = 0; i < table_.size(); ++i) {
    if (table_[i].keyboard == static_cast<std::size_t>(index)) out.push_back(Linked(i));
  }
  return out;
}

TKeyBindingRec KeyboardServices::Linked(std::size_t APosition) const {
  TKeyBindingRec rec = table_[APosition].binding;
  rec.Next = table_[APosition].next;
  return rec;
}

bool KeyboardServices::LookupKeyBinding(const std::vector<TShortCut>& Keys, TKeyBindingRec& BindingRec,
                                        const std::string& KeyboardName) {
  Read();
  if (Keys.size() != 1) return false;
  const int keyboard = FindKeyboard(KeyboardName.empty() ? active_ : KeyboardName);
  if (keyboard < 0) return false;
  const auto it = ends_.find(EndsKey(static_cast<std::size_t>(keyboard), Keys.front()));
  if (it == ends_.end()) return false;
  BindingRec = Linked(it->second.first);
  return true;
}

bool KeyboardServices::GetNextBindingRec(TKeyBindingRec& BindingRec) {
  Read();
  if (BindingRec.Next < 0 || static_cast<std::size_t>(BindingRec.Next) >= table_.size()) return false;
  const auto position = static_cast<std::size_t>(BindingRec.Next);
  if (table_[position].binding.KeyCode != BindingRec.KeyCode) return false;
  BindingRec = Linked(position);
  return true;
}

}  // namespace quarn::platform::ide
