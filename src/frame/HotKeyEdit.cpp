#include "frame/HotKeyEdit.h"

#include <QAction>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QPainter>
#include <QPixmap>
#include <QStyle>

#include <algorithm>
#include <array>
#include <utility>

#include "frame/QtKeys.h"
#include "platform/keys/ShortCutText.h"

namespace quarn::shortcut::frame {

namespace keys = platform::keys;

namespace {

const QString kNonePlaceholder = QStringLiteral("None");
const QString kTextPlaceholder = QStringLiteral("Type it, e.g. Ctrl+Alt+Del");
const QString kRecordHint = QStringLiteral("Type the combination as text (for one another program takes first)");
const QString kTextHint = QStringLiteral("Record key presses again");

// A "T" for the text-entry button: dark on clear while keys are recorded, light on dark while text is typed.
QIcon TextEntryIcon(bool AOn, const QPalette& APalette) {
  QPixmap pixmap(16, 16);
  pixmap.fill(Qt::transparent);
  QPainter painter(&pixmap);
  painter.setRenderHint(QPainter::Antialiasing);
  if (AOn) {
    painter.setPen(Qt::NoPen);
    painter.setBrush(APalette.color(QPalette::Highlight));
    painter.drawRoundedRect(QRectF(0.5, 0.5, 15, 15), 3, 3);
  }
  QFont font = painter.font();
  font.setBold(true);
  font.setPixelSize(12);
  painter.setFont(font);
  painter.setPen(AOn ? APalette.color(QPalette::HighlightedText) : APalette.color(QPalette::Text));
  painter.drawText(QRect(0, 0, 16, 16), Qt::AlignCenter, QStringLiteral("T"));
  return QIcon(pixmap);
}

// Long names a user may type for keys the window names short.
std::optional<std::uint8_t> KeyOfLongName(const QString& AName) {
  static const std::array<std::pair<const char*, std::uint8_t>, 8> kLongNames{{{"escape", 0x1B},
                                                                               {"delete", 0x2E},
                                                                               {"backspace", 0x08},
                                                                               {"return", 0x0D},
                                                                               {"insert", 0x2D},
                                                                               {"pageup", 0x21},
                                                                               {"pagedown", 0x22},
                                                                               {"printscreen", 0x2C}}};
  QString folded = AName.toLower();
  folded.remove(QLatin1Char(' '));
  for (const auto& [name, key] : kLongNames) {
    if (folded == QLatin1String(name)) return key;
  }
  return std::nullopt;
}

}  // namespace

QSize THotKeyEdit::minimumSizeHint() const {
  QSize size = QLineEdit::minimumSizeHint();
  const int text = fontMetrics().horizontalAdvance(QStringLiteral("Shift+Ctrl+Alt+PgDn"));
  // Each trailing button takes a small icon and a margin on either side of it.
  const int buttons = 2 * (style()->pixelMetric(QStyle::PM_SmallIconSize, nullptr, this) + 8);
  const QMargins margins = textMargins() + contentsMargins();
  size.setWidth(std::max(size.width(), text + buttons + margins.left() + margins.right() + 8));
  return size;
}

THotKeyEdit::THotKeyEdit(QWidget* AParent) : QLineEdit(AParent) {
  setPlaceholderText(kNonePlaceholder);
  setAttribute(Qt::WA_InputMethodEnabled, false);
  setAttribute(Qt::WA_MacShowFocusRect, true);
  FTextEntryAction = addAction(TextEntryIcon(false, palette()), QLineEdit::TrailingPosition);
  FTextEntryAction->setText(QStringLiteral("Type as text"));
  FTextEntryAction->setToolTip(kRecordHint);
  FClearAction =
      addAction(style()->standardIcon(QStyle::SP_LineEditClearButton, nullptr, this), QLineEdit::TrailingPosition);
  FClearAction->setText(QStringLiteral("Clear"));
  FClearAction->setToolTip(QStringLiteral("Clear"));
  connect(FTextEntryAction, &QAction::triggered, this, [this] { SetTextEntry(!FTextEntry); });
  connect(FClearAction, &QAction::triggered, this, [this] {
    if (FTextEntry) {
      clear();
      SetInvalid(false);
      ChangeKeepingText(0);
    } else {
      Change(0);
    }
  });
  connect(this, &QLineEdit::textEdited, this, &THotKeyEdit::TextTyped);
  UpdateButtons();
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

std::optional<platform::TShortCut> THotKeyEdit::ParseHotKeyText(const QString& AText) {
  static const std::array<std::pair<QLatin1String, platform::TShortCut>, 4> kModifiers{
      {{QLatin1String("shift"), keys::scShift},
       {QLatin1String("ctrl"), keys::scCtrl},
       {QLatin1String("alt"), keys::scAlt},
       {QLatin1String("^"), keys::scCtrl}}};
  QString rest = AText.trimmed();
  platform::TShortCut modifiers = 0;
  for (bool found = true; found && !rest.isEmpty();) {
    found = false;
    for (const auto& [word, bit] : kModifiers) {
      if (!rest.startsWith(word, Qt::CaseInsensitive)) continue;
      QString after = rest.mid(word.size()).trimmed();
      // A modifier word stands before a "+" or at the end; "^" needs none.
      if (word != QLatin1String("^")) {
        if (after.startsWith(QLatin1Char('+'))) {
          after = after.mid(1).trimmed();
        } else if (!after.isEmpty()) {
          continue;
        }
      }
      modifiers |= bit;
      rest = after;
      found = true;
      break;
    }
  }
  if (rest.isEmpty()) return modifiers;
  std::uint8_t key = static_cast<std::uint8_t>(keys::TextToShortCut(rest.toStdString()) & 0xFF);
  if (key == 0) key = KeyOfLongName(rest).value_or(0);
  if (key == 0) return std::nullopt;
  return static_cast<platform::TShortCut>(modifiers | key);
}

void THotKeyEdit::SetHotKey(platform::TShortCut AHotKey) {
  FHotKey = AHotKey;
  setText(HotKeyText(AHotKey));
  UpdateButtons();
}

void THotKeyEdit::Change(platform::TShortCut AHotKey) {
  if (AHotKey == FHotKey) return;
  SetHotKey(AHotKey);
  emit HotKeyChanged();
}

void THotKeyEdit::ChangeKeepingText(platform::TShortCut AHotKey) {
  const bool changed = AHotKey != FHotKey;
  FHotKey = AHotKey;
  UpdateButtons();
  if (changed) emit HotKeyChanged();
}

void THotKeyEdit::SetTextEntry(bool AOn) {
  if (AOn == FTextEntry) return;
  if (!AOn) {
    EndTextEntry(true);
    return;
  }
  FTextEntry = true;
  FValueBeforeText = FHotKey;
  setAttribute(Qt::WA_InputMethodEnabled, true);
  setPlaceholderText(kTextPlaceholder);
  FTextEntryAction->setIcon(TextEntryIcon(true, palette()));
  FTextEntryAction->setToolTip(kTextHint);
  setFocus(Qt::OtherFocusReason);
  selectAll();  // what is typed replaces the value shown
  UpdateButtons();
}

void THotKeyEdit::EndTextEntry(bool AKeep) {
  if (!FTextEntry) return;
  FTextEntry = false;
  setAttribute(Qt::WA_InputMethodEnabled, false);
  setPlaceholderText(kNonePlaceholder);
  FTextEntryAction->setIcon(TextEntryIcon(false, palette()));
  FTextEntryAction->setToolTip(kRecordHint);
  // A text that names no key, or a cancelled entry, gives the value from before the typing back.
  if (!AKeep || FInvalid) ChangeKeepingText(FValueBeforeText);
  SetInvalid(false);
  SetHotKey(FHotKey);
}

void THotKeyEdit::TextTyped(const QString& AText) {
  if (!FTextEntry) return;
  const std::optional<platform::TShortCut> value = ParseHotKeyText(AText);
  // While the text names no key, the value stays the last one it named and the text says it does not follow.
  SetInvalid(!value);
  if (value) ChangeKeepingText(*value);
  UpdateButtons();
}

void THotKeyEdit::SetInvalid(bool AInvalid) {
  if (AInvalid == FInvalid) return;
  FInvalid = AInvalid;
  if (AInvalid) {
    QPalette marked = palette();
    marked.setColor(QPalette::Text, QColor(Qt::red));
    setPalette(marked);
    setToolTip(QStringLiteral("No key has that name: the field keeps %1")
                   .arg(FHotKey != 0 ? HotKeyText(FHotKey) : QStringLiteral("no key")));
  } else {
    setPalette(QPalette());  // the inherited one again
    setToolTip({});
  }
}

void THotKeyEdit::UpdateButtons() { FClearAction->setVisible(FHotKey != 0 || !text().isEmpty()); }

bool THotKeyEdit::event(QEvent* AEvent) {
  if (!FTextEntry) {
    // Every combination is ours while we have the focus: no window shortcut may take it first, and Tab is a key
    // to record, not a move to the next control.
    if (AEvent->type() == QEvent::ShortcutOverride) {
      AEvent->accept();
      return true;
    }
    if (AEvent->type() == QEvent::KeyPress) {
      auto* key = static_cast<QKeyEvent*>(AEvent);
      if (key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab) {
        keyPressEvent(key);
        return true;
      }
    }
  }
  return QLineEdit::event(AEvent);
}

void THotKeyEdit::keyPressEvent(QKeyEvent* AEvent) {
  const int key = AEvent->key();
  if (FTextEntry) {
    const bool plain = (AEvent->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier)) == 0;
    // Enter ends the typing, Esc cancels it; neither reaches the window, which would close on Esc.
    if (plain && (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Escape)) {
      EndTextEntry(key != Qt::Key_Escape);
      AEvent->accept();
      return;
    }
    QLineEdit::keyPressEvent(AEvent);
    return;
  }
  const Qt::KeyboardModifiers modifiers = AEvent->modifiers();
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
  if (FTextEntry) {
    QLineEdit::keyReleaseEvent(AEvent);
    return;
  }
  // Releasing keys keeps what was entered, modifiers alone included.
  AEvent->accept();
}

void THotKeyEdit::focusOutEvent(QFocusEvent* AEvent) {
  QLineEdit::focusOutEvent(AEvent);
  // The edit's own context menu takes the focus for a moment; anything else ends the typing.
  if (FTextEntry && AEvent->reason() != Qt::PopupFocusReason) SetTextEntry(false);
}

void THotKeyEdit::contextMenuEvent(QContextMenuEvent* AEvent) {
  if (FTextEntry) {
    QLineEdit::contextMenuEvent(AEvent);
    return;
  }
  AEvent->accept();
}

void THotKeyEdit::inputMethodEvent(QInputMethodEvent* AEvent) {
  if (FTextEntry) {
    QLineEdit::inputMethodEvent(AEvent);
    return;
  }
  AEvent->ignore();
}

}  // namespace quarn::shortcut::frame
