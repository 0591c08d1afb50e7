#pragma once
// The hot-key edit: takes one key combination (never a chord), as a TShortCut with a Windows virtual-key code.
// Modifiers pressed on their own are a value too ("Ctrl+" alone), so that a filter can ask for every shortcut
// holding Ctrl. Backspace or Delete without modifiers empties it; Tab and Shift+Tab move the focus, and Escape
// without modifiers is left to the window.
#include <QLineEdit>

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

signals:
  // The value changed through the keyboard.
  void HotKeyChanged();

protected:
  bool event(QEvent* AEvent) override;
  void keyPressEvent(QKeyEvent* AEvent) override;
  void keyReleaseEvent(QKeyEvent* AEvent) override;
  void contextMenuEvent(QContextMenuEvent* AEvent) override;
  void inputMethodEvent(QInputMethodEvent* AEvent) override;

private:
  void Change(platform::TShortCut AHotKey);

  platform::TShortCut FHotKey = 0;
};

}  // namespace quarn::shortcut::frame
