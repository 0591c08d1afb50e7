#include "frame/HotKeyEdit.h"

#include <QKeyEvent>

#include "frame/QtKeys.h"
#include "platform/keys/ShortCutText.h"

namespace quarn::shortcut::frame {

namespace keys = platform::keys;

THotKeyEdit::THotKeyEdit(QWidget* AParent) : QLineEdit(AParent) {
  setPlaceholderText(QStringLiteral("None"));
  setAttribute(Qt::WA_InputMethodEnabled, false);
  setAttribute(Qt::WA_MacShowFocusRect, true);
}

QString THotKeyEdit::HotKeyText(platform::TShortCut AHotKey) {
  if (AHotKey == 0) return {};
  if ((AHotKey & 0xFF) == 0) {
    std::string text;
    if (AHotKey & keys::scShift) text += keys::kMenuKeyShift;
    if (AHotKey & keys::scCtrl) text += keys::kMenuKeyCtrl;
    if (AHotKey & keys::scAlt) text += keys::kMenuKeyAlt;
    return QString::fromStdString(text);
  }
  const std::string text = keys::ShortCutToText(AHotKey);
  if (!text.empty()) return QString::fromStdString(text);
  // A key without a name still shows which key it is.
  return HotKeyText(static_cast<platform::TShortCut>(AHotKey & 0xE000)) +
         QStringLiteral("$%1").arg(AHotKey & 0xFF, 2, 16, QLatin1Char('0')).toUpper();
}

void THotKeyEdit::SetHotKey(platform::TShortCut AHotKey) {
  FHotKey = AHotKey;
  setText(HotKeyText(AHotKey));
}

void THotKeyEdit::Change(platform::TShortCut AHotKey) {
  if (AHotKey == FHotKey) return;
  SetHotKey(AHotKey);
  emit HotKeyChanged();
}

bool THotKeyEdit::event(QEvent* AEvent) {
  // Every combination is ours while we have the focus: no window shortcut may take it first, except the
  // keys that keep the window usable.
  if (AEvent->type() == QEvent::ShortcutOverride) {
    auto* key = static_cast<QKeyEvent*>(AEvent);
    const bool plain = (key->modifiers() & (Qt::ControlModifier | Qt::AltModifier)) == 0;
    if (!(plain && (key->key() == Qt::Key_Escape || key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab))) {
      AEvent->accept();
      return true;
    }
  }
  if (AEvent->type() == QEvent::KeyPress) {
    auto* key = static_cast<QKeyEvent*>(AEvent);
    const bool plain = (key->modifiers() & (Qt::ControlModifier | Qt::AltModifier)) == 0;
    // Tab with Ctrl or Alt is a combination to look up; Tab and Shift+Tab alone move the focus.
    if (!plain && (key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab)) {
      keyPressEvent(key);
      return true;
    }
  }
  return QLineEdit::event(AEvent);
}

void THotKeyEdit::keyPressEvent(QKeyEvent* AEvent) {
  const int key = AEvent->key();
  const Qt::KeyboardModifiers modifiers = AEvent->modifiers();
  const bool plain = (modifiers & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier)) == 0;
  if (plain && (key == Qt::Key_Backspace || key == Qt::Key_Delete)) {
    Change(0);
    AEvent->accept();
    return;
  }
  if ((modifiers & (Qt::ControlModifier | Qt::AltModifier)) == 0 &&
      (key == Qt::Key_Tab || key == Qt::Key_Backtab || (plain && key == Qt::Key_Escape))) {
    AEvent->ignore();
    return;
  }
  if (IsModifierKey(key)) {
    // The modifiers held so far, including the one just pressed.
    // Some platforms report the pressed modifier in the event's modifiers, others only from the next event.
    platform::TShortCut held = QtModifiersToShortCut(modifiers);
    if (key == Qt::Key_Shift) held |= keys::scShift;
    if (key == Qt::Key_Control) held |= keys::scCtrl;
    if (key == Qt::Key_Alt) held |= keys::scAlt;
    if (held != 0) Change(held);
    AEvent->accept();
    return;
  }
  const platform::TShortCut value = QtKeyToShortCut(AEvent->keyCombination());
  if (value != 0) Change(value);
  AEvent->accept();
}

void THotKeyEdit::keyReleaseEvent(QKeyEvent* AEvent) {
  // Releasing keys keeps what was entered, modifiers alone included.
  AEvent->accept();
}

void THotKeyEdit::contextMenuEvent(QContextMenuEvent* AEvent) { AEvent->accept(); }

void THotKeyEdit::inputMethodEvent(QInputMethodEvent* AEvent) { AEvent->ignore(); }

}  // namespace quarn::shortcut::frame
