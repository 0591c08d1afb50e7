#pragma once
// The hot-key edit: takes one key combination (never a chord), as a TShortCut with a Windows virtual-key code.
// Every key is a key to record while it has the focus, Esc, Tab, Backspace and Delete included, and modifiers
// pressed on their own are a value too ("Ctrl+" alone), so that a filter can ask for every shortcut holding Ctrl.
// Two small buttons inside it: one empties it, the other lets the combination be typed as text ("Ctrl+Alt+Del"),
// for a combination that another program takes system-wide and that never reaches the edit as keys.
#include <QLineEdit>

#include <optional>

#include "platform/WinTypes.h"

namespace quarn::shortcut::frame {

class THotKeyEdit : public QLineEdit {
  Q_OBJECT

public:
  explicit THotKeyEdit(QWidget* AParent = nullptr);

  platform::TShortCut HotKey() const { return FHotKey; }
  // Sets the value without a change signal, as the component library's property does.
  void SetHotKey(platform::TShortCut AHotKey);

  // The text shown for a value: the shortcut text, the modifiers alone ("Ctrl+Alt+"), or empty.
  static QString HotKeyText(platform::TShortCut AHotKey);
  // A combination typed as text, without regard to case: modifiers ("Shift+", "Ctrl+", "Alt+", the last "+" may
  // be left out) and a key name as the window shows it, or a long name (Escape, Delete, Backspace...); blanks
  // around the parts are allowed. Modifiers alone are a value, an empty text is 0; nothing when no key has the
  // name.
  static std::optional<platform::TShortCut> ParseHotKeyText(const QString& AText);

  // Whether typing enters text to read instead of keys to record. The value follows the text as it is typed;
  // Enter or leaving the edit ends the typing, Esc cancels it, and an entry cancelled or ended on a text that
  // names no key gives the value from before it back.
  bool TextEntry() const { return FTextEntry; }
  void SetTextEntry(bool AOn);

  // Wide enough for a long combination beside the two buttons, however narrow the page it stands on.
  QSize minimumSizeHint() const override;

signals:
  // The value changed through the keyboard or a button.
  void HotKeyChanged();

protected:
  bool event(QEvent* AEvent) override;
  void keyPressEvent(QKeyEvent* AEvent) override;
  void keyReleaseEvent(QKeyEvent* AEvent) override;
  void focusOutEvent(QFocusEvent* AEvent) override;
  void contextMenuEvent(QContextMenuEvent* AEvent) override;
  void inputMethodEvent(QInputMethodEvent* AEvent) override;

private:
  // A value from the keys or the buttons: shown as its text.
  void Change(platform::TShortCut AHotKey);
  // A value read from typed text: the text stays as typed.
  void ChangeKeepingText(platform::TShortCut AHotKey);
  void EndTextEntry(bool AKeep);
  void TextTyped(const QString& AText);
  void SetInvalid(bool AInvalid);
  void UpdateButtons();

  platform::TShortCut FHotKey = 0;
  bool FTextEntry = false;
  platform::TShortCut FValueBeforeText = 0;
  bool FInvalid = false;
  QAction* FClearAction;
  QAction* FTextEntryAction;
};

}  // namespace quarn::shortcut::frame
