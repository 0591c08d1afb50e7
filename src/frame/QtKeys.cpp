#include "frame/QtKeys.h"

#include "platform/keys/ShortCutText.h"

namespace quarn::shortcut::frame {

std::uint8_t QtKeyToVirtualKey(int AQtKey, bool AKeypad) {
  if (AKeypad) {
    if (AQtKey >= Qt::Key_0 && AQtKey <= Qt::Key_9) return static_cast<std::uint8_t>(0x60 + (AQtKey - Qt::Key_0));
    switch (AQtKey) {
      case Qt::Key_Asterisk: return 0x6A;  // VK_MULTIPLY
      case Qt::Key_Plus: return 0x6B;  // VK_ADD
      case Qt::Key_Minus: return 0x6D;  // VK_SUBTRACT
      case Qt::Key_Period:
      case Qt::Key_Comma: return 0x6E;  // VK_DECIMAL
      case Qt::Key_Slash: return 0x6F;  // VK_DIVIDE
      default: break;  // navigation keys of the keypad are the ordinary ones
    }
  }
  if (AQtKey >= Qt::Key_A && AQtKey <= Qt::Key_Z) return static_cast<std::uint8_t>(AQtKey);
  if (AQtKey >= Qt::Key_0 && AQtKey <= Qt::Key_9) return static_cast<std::uint8_t>(AQtKey);
  if (AQtKey >= Qt::Key_F1 && AQtKey <= Qt::Key_F24) return static_cast<std::uint8_t>(0x70 + (AQtKey - Qt::Key_F1));
  switch (AQtKey) {
    case Qt::Key_Backspace: return 0x08;
    case Qt::Key_Tab:
    case Qt::Key_Backtab: return 0x09;
    case Qt::Key_Clear: return 0x0C;
    case Qt::Key_Return:
    case Qt::Key_Enter: return 0x0D;
    case Qt::Key_Pause: return 0x13;
    case Qt::Key_CapsLock: return 0x14;
    case Qt::Key_Escape: return 0x1B;
    case Qt::Key_Space: return 0x20;
    case Qt::Key_PageUp: return 0x21;
    case Qt::Key_PageDown: return 0x22;
    case Qt::Key_End: return 0x23;
    case Qt::Key_Home: return 0x24;
    case Qt::Key_Left: return 0x25;
    case Qt::Key_Up: return 0x26;
    case Qt::Key_Right: return 0x27;
    case Qt::Key_Down: return 0x28;
    case Qt::Key_Select: return 0x29;
    case Qt::Key_Print: return 0x2C;
    case Qt::Key_Insert: return 0x2D;
    case Qt::Key_Delete: return 0x2E;
    case Qt::Key_Help: return 0x2F;
    case Qt::Key_Menu: return 0x5D;  // VK_APPS
    case Qt::Key_Sleep: return 0x5F;
    case Qt::Key_NumLock: return 0x90;
    case Qt::Key_ScrollLock: return 0x91;
    // Shifted digits of a US keyboard.
    case Qt::Key_ParenRight: return 0x30;
    case Qt::Key_Exclam: return 0x31;
    case Qt::Key_At: return 0x32;
    case Qt::Key_NumberSign: return 0x33;
    case Qt::Key_Dollar: return 0x34;
    case Qt::Key_Percent: return 0x35;
    case Qt::Key_AsciiCircum: return 0x36;
    case Qt::Key_Ampersand: return 0x37;
    case Qt::Key_Asterisk: return 0x38;
    case Qt::Key_ParenLeft: return 0x39;
    // Punctuation keys, plain and shifted.
    case Qt::Key_Semicolon:
    case Qt::Key_Colon: return 0xBA;  // VK_OEM_1
    case Qt::Key_Equal:
    case Qt::Key_Plus: return 0xBB;  // VK_OEM_PLUS
    case Qt::Key_Comma:
    case Qt::Key_Less: return 0xBC;  // VK_OEM_COMMA
    case Qt::Key_Minus:
    case Qt::Key_Underscore: return 0xBD;  // VK_OEM_MINUS
    case Qt::Key_Period:
    case Qt::Key_Greater: return 0xBE;  // VK_OEM_PERIOD
    case Qt::Key_Slash:
    case Qt::Key_Question: return 0xBF;  // VK_OEM_2
    case Qt::Key_QuoteLeft:
    case Qt::Key_AsciiTilde: return 0xC0;  // VK_OEM_3
    case Qt::Key_BracketLeft:
    case Qt::Key_BraceLeft: return 0xDB;  // VK_OEM_4
    case Qt::Key_Backslash:
    case Qt::Key_Bar: return 0xDC;  // VK_OEM_5
    case Qt::Key_BracketRight:
    case Qt::Key_BraceRight: return 0xDD;  // VK_OEM_6
    case Qt::Key_Apostrophe:
    case Qt::Key_QuoteDbl: return 0xDE;  // VK_OEM_7
    case Qt::Key_VolumeMute: return 0xAD;
    case Qt::Key_VolumeDown: return 0xAE;
    case Qt::Key_VolumeUp: return 0xAF;
    case Qt::Key_MediaNext: return 0xB0;
    case Qt::Key_MediaPrevious: return 0xB1;
    case Qt::Key_MediaStop: return 0xB2;
    case Qt::Key_MediaTogglePlayPause:
    case Qt::Key_MediaPlay: return 0xB3;
    default: return 0;
  }
}

platform::TShortCut QtModifiersToShortCut(Qt::KeyboardModifiers AModifiers) {
  platform::TShortCut bits = 0;
  if (AModifiers & Qt::ShiftModifier) bits |= platform::keys::scShift;
  if (AModifiers & Qt::ControlModifier) bits |= platform::keys::scCtrl;
  if (AModifiers & Qt::AltModifier) bits |= platform::keys::scAlt;
  return bits;
}

bool IsModifierKey(int AQtKey) {
  switch (AQtKey) {
    case Qt::Key_Shift:
    case Qt::Key_Control:
    case Qt::Key_Alt:
    case Qt::Key_AltGr:
    case Qt::Key_Meta:
    case Qt::Key_Super_L:
    case Qt::Key_Super_R:
    case Qt::Key_Hyper_L:
    case Qt::Key_Hyper_R: return true;
    default: return false;
  }
}

platform::TShortCut QtKeyToShortCut(QKeyCombination ACombination) {
  const std::uint8_t key =
      QtKeyToVirtualKey(ACombination.key(), ACombination.keyboardModifiers().testFlag(Qt::KeypadModifier));
  if (key == 0) return 0;
  // Shift+Tab arrives as Backtab; the Shift it stands for may or may not be reported with it.
  platform::TShortCut modifiers = QtModifiersToShortCut(ACombination.keyboardModifiers());
  if (ACombination.key() == Qt::Key_Backtab) modifiers |= platform::keys::scShift;
  return static_cast<platform::TShortCut>(modifiers | key);
}

}  // namespace quarn::shortcut::frame
