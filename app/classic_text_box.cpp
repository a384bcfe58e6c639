#include "app/classic_text_box.h"

#include <algorithm>

#include <QApplication>
#include <QClipboard>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QTextCursor>
#include <QTimer>
#include <QToolTip>

#include "app/code_page_text.h"
#include "keytext/code_page.h"

namespace app {

namespace {

constexpr int kEnterCode = 13;
// Control Pictures block: a visible stand-in for a control character.
constexpr char16_t kControlPictures = 0x2400;
constexpr char16_t kDeletePicture = 0x2421;

bool LineBreakAt(std::string_view text, std::size_t i) {
  return i + 1 < text.size() && text[i] == '\r' && text[i + 1] == '\n';
}

// One shown character per character of the text, except that a CR LF pair shows as one line
// break. Control characters other than the tab (a lone CR or LF among them) show as their
// pictures, so the caret mapping below stays one to one.
QString DisplayForm(std::string_view text) {
  QString shown;
  shown.reserve(static_cast<qsizetype>(text.size()));
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto byte = static_cast<std::uint8_t>(text[i]);
    if (LineBreakAt(text, i)) {
      shown += QChar(u'\n');
      ++i;
    } else if (byte < 0x20 && byte != '\t') {
      shown += QChar(static_cast<char16_t>(kControlPictures + byte));
    } else if (byte == 0x7F) {
      shown += QChar(kDeletePicture);
    } else {
      // Every character of the code page lies in the Basic Multilingual Plane.
      shown += QChar(static_cast<char16_t>(keytext::DecodeByte(byte)));
    }
  }
  return shown;
}

// The shown position of a character index; an index between CR and LF counts as before them.
int ShownPosition(std::string_view text, std::size_t index) {
  int shown = 0;
  std::size_t i = 0;
  while (i < index && i < text.size()) {
    if (LineBreakAt(text, i)) {
      if (i + 1 == index) break;
      i += 2;
    } else {
      ++i;
    }
    ++shown;
  }
  return shown;
}

std::size_t CharacterIndex(std::string_view text, int shownPosition) {
  std::size_t i = 0;
  for (int shown = 0; shown < shownPosition && i < text.size(); ++shown) {
    i += LineBreakAt(text, i) ? 2 : 1;
  }
  return i;
}

// The undo steps a box keeps.
constexpr std::size_t kUndoDepth = 100;

// Redo: the platform's own keys, and on every platform Ctrl+Y and Ctrl+Shift+Z as well (Linux
// binds only the latter, Windows both).
bool IsRedo(const QKeyEvent* event) {
  const Qt::KeyboardModifiers modifiers = event->modifiers() & ~Qt::KeypadModifier;
  return event->matches(QKeySequence::Redo) ||
         (event->key() == Qt::Key_Y && modifiers == Qt::ControlModifier) ||
         (event->key() == Qt::Key_Z && modifiers == (Qt::ControlModifier | Qt::ShiftModifier));
}

// What a masked box shows: a bullet for every character, line breaks kept, so that shown
// positions stay those of the text.
QString MaskedForm(const QString& shown) {
  QString masked = shown;
  for (QChar& c : masked) {
    if (c != u'\n') c = QChar(ClassicTextBox::kMaskCharacter);
  }
  return masked;
}

// Editing shortcuts that the classic box does not have.
bool IsUnsupportedEdit(const QKeyEvent* event) {
  return event->matches(QKeySequence::DeleteStartOfWord) ||
         event->matches(QKeySequence::DeleteEndOfWord) ||
         event->matches(QKeySequence::DeleteEndOfLine) ||
         event->matches(QKeySequence::DeleteCompleteLine);
}

}  // namespace

ClassicTextBox::ClassicTextBox(Lines lines, std::size_t maxLength, QWidget* parent)
    : QPlainTextEdit(parent), lines_(lines), maxLength_(maxLength) {
  // Editable, so that assistive tools present it as a box to type into; every change still goes
  // through the rules in this class (TakeStrayEdit catches what the widget would do itself).
  setTextInteractionFlags(Qt::TextEditorInteraction);
  setAttribute(Qt::WA_InputMethodEnabled, true);
  setUndoRedoEnabled(false);
  setAcceptDrops(false);
  setTabChangesFocus(true);
  // Right-button events reach the box itself, so the release is seen before the edit menu opens.
  setContextMenuPolicy(Qt::PreventContextMenu);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  if (lines_ == Lines::Multi) {
    setLineWrapMode(QPlainTextEdit::WidgetWidth);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  } else {
    setLineWrapMode(QPlainTextEdit::NoWrap);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  }
  connect(document(), &QTextDocument::contentsChanged, this, [this] {
    if (rendering_ || strayEditPending_) return;
    strayEditPending_ = true;
    // Not inside the document's own change: the text is shown anew once it has finished.
    QTimer::singleShot(0, this, &ClassicTextBox::TakeStrayEdit);
  });
}

void ClassicTextBox::TakeStrayEdit() {
  strayEditPending_ = false;
  const QString now = toPlainText();
  if (now == shown_) return;
  // The changed span: what lies between the common start and the common end.
  qsizetype prefix = 0;
  while (prefix < now.size() && prefix < shown_.size() && now[prefix] == shown_[prefix]) ++prefix;
  qsizetype suffix = 0;
  while (suffix < now.size() - prefix && suffix < shown_.size() - prefix &&
         now[now.size() - 1 - suffix] == shown_[shown_.size() - 1 - suffix]) {
    ++suffix;
  }
  const std::size_t from = CharacterIndex(text_, static_cast<int>(prefix));
  const std::size_t to = CharacterIndex(text_, static_cast<int>(shown_.size() - suffix));
  const QString inserted = now.mid(prefix, now.size() - suffix - prefix);
  const std::optional<std::string> bytes = masked_ ? std::nullopt : ToCodePage(inserted);
  if (!bytes) {
    // A masked box shows bullets, so an edit of its shown text says nothing of its text.
    Render(std::min(from, text_.size()), std::min(from, text_.size()));
    if (!masked_) RefuseCharacter(inserted);
    return;
  }
  std::string typed = keytext::NormalizeLineBreaks(*bytes);
  if (lines_ == Lines::Single) typed = typed.substr(0, typed.find('\r'));
  CommitEdit(keytext::TypeText(text_, from, to - from, typed, maxLength_));
}

void ClassicTextBox::SetText(std::string_view text) {
  undo_.clear();
  redo_.clear();
  const keytext::TextEdit edit = keytext::SetProgramText(text, maxLength_);
  text_ = keytext::CutToLimit(edit.text, maxLength_);
  const std::size_t caret = std::min(edit.caret, text_.size());
  Render(caret, caret);
}

void ClassicTextBox::ApplyEdit(const keytext::TextEdit& edit) {
  keytext::TextEdit cut = edit;
  cut.text = keytext::CutToLimit(edit.text, maxLength_);
  cut.caret = std::min(edit.caret, cut.text.size());
  CommitEdit(cut);
}

ClassicTextBox::Snapshot ClassicTextBox::Current() const {
  const QTextCursor cursor = textCursor();
  return {text_, CharacterIndex(text_, cursor.anchor()), CharacterIndex(text_, cursor.position())};
}

void ClassicTextBox::Restore(const Snapshot& snapshot) {
  text_ = snapshot.text;
  Render(snapshot.anchor, snapshot.caret);
}

void ClassicTextBox::CommitEdit(const keytext::TextEdit& edit) {
  if (edit.text != text_) {
    undo_.push_back(Current());
    if (undo_.size() > kUndoDepth) undo_.erase(undo_.begin());
    redo_.clear();
  }
  text_ = edit.text;
  Render(edit.caret, edit.caret);
}

void ClassicTextBox::Undo() {
  if (undo_.empty()) return;
  redo_.push_back(Current());
  Restore(undo_.back());
  undo_.pop_back();
}

void ClassicTextBox::Redo() {
  if (redo_.empty()) return;
  undo_.push_back(Current());
  Restore(redo_.back());
  redo_.pop_back();
}

std::size_t ClassicTextBox::SelStart() const {
  return CharacterIndex(text_, textCursor().selectionStart());
}

std::size_t ClassicTextBox::SelLength() const {
  return CharacterIndex(text_, textCursor().selectionEnd()) - SelStart();
}

void ClassicTextBox::SetSelection(std::size_t start, std::size_t length) {
  const std::size_t anchor = std::min(start, text_.size());
  Render(anchor, std::min(anchor + length, text_.size()));
}

void ClassicTextBox::keyPressEvent(QKeyEvent* event) {
  if (event->matches(QKeySequence::Paste)) {
    Paste();
  } else if (event->matches(QKeySequence::Cut)) {
    CutSelection();
  } else if (event->matches(QKeySequence::Copy)) {
    CopySelection();
  } else if (event->matches(QKeySequence::SelectAll)) {
    selectAll();
  } else if (event->matches(QKeySequence::Undo)) {
    Undo();
  } else if (IsRedo(event)) {
    Redo();
  } else if (IsUnsupportedEdit(event)) {
    // Consumed: the box has no word or line deletion.
  } else if (event->key() == Qt::Key_Backspace) {
    DeleteBackward();
  } else if (event->key() == Qt::Key_Delete) {
    DeleteForward();
  } else if (event->key() == Qt::Key_Menu ||
             (event->key() == Qt::Key_F10 && event->modifiers() == Qt::ShiftModifier)) {
    ShowEditMenu(viewport()->mapToGlobal(cursorRect().bottomLeft()));
  } else if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
    TypeEnter();
  } else if (!event->text().isEmpty() && event->text().at(0).isPrint()) {
    TypeKey(event->text());
  } else {
    // Caret movement and selection: the widget cannot change the text itself.
    QPlainTextEdit::keyPressEvent(event);
  }
}

void ClassicTextBox::inputMethodEvent(QInputMethodEvent* event) {
  if (!event->commitString().isEmpty()) TypeQString(event->commitString());
  event->accept();
}

void ClassicTextBox::mouseReleaseEvent(QMouseEvent* event) {
  QPlainTextEdit::mouseReleaseEvent(event);
  emit mouseReleased(event->button());
  if (event->button() == Qt::RightButton) ShowEditMenu(event->globalPosition().toPoint());
}

void ClassicTextBox::mouseDoubleClickEvent(QMouseEvent* event) {
  QPlainTextEdit::mouseDoubleClickEvent(event);
  emit mouseDoubleClicked(event->button());
}

void ClassicTextBox::focusInEvent(QFocusEvent* event) {
  QPlainTextEdit::focusInEvent(event);
  // Not for the mouse, which places the caret itself, nor on the way back from a menu.
  if (selectAllOnFocus_ && event->reason() != Qt::MouseFocusReason &&
      event->reason() != Qt::PopupFocusReason) {
    SetSelection(0, text_.size());
  }
}

void ClassicTextBox::TypeBytes(std::string_view typed) {
  const std::size_t start = SelStart();
  const keytext::TextEdit edit = keytext::TypeText(text_, start, SelLength(), typed, maxLength_);
  if (!typed.empty() && edit.caret == start && edit.text == text_) {
    QApplication::beep();  // the box is full
    return;
  }
  CommitEdit(edit);
}

void ClassicTextBox::TypeQString(const QString& typed) {
  const std::optional<std::string> bytes = ToCodePage(typed);
  if (!bytes) {
    RefuseCharacter(typed);
    return;
  }
  std::string text = keytext::NormalizeLineBreaks(*bytes);
  if (lines_ == Lines::Single) text = text.substr(0, text.find('\r'));
  TypeBytes(text);
}

void ClassicTextBox::TypeKey(const QString& typed) {
  const std::optional<std::string> bytes = ToCodePage(typed);
  if (bytes && bytes->size() == 1 && keyPressFilter_ &&
      keyPressFilter_(static_cast<std::uint8_t>((*bytes)[0]))) {
    return;
  }
  TypeQString(typed);
}

void ClassicTextBox::TypeEnter() {
  if (keyPressFilter_ && keyPressFilter_(kEnterCode)) return;
  if (lines_ == Lines::Multi) TypeBytes("\r\n");
}

void ClassicTextBox::DeleteBackward() {
  const std::size_t start = SelStart();
  std::size_t length = SelLength();
  std::size_t from = start;
  if (length == 0) {
    if (start == 0) return;
    length = (start >= 2 && LineBreakAt(text_, start - 2)) ? 2 : 1;
    from = start - length;
  }
  const keytext::TextEdit edit = keytext::TypeText(text_, from, length, "", maxLength_);
  CommitEdit(edit);
}

void ClassicTextBox::DeleteForward() {
  const std::size_t start = SelStart();
  std::size_t length = SelLength();
  if (length == 0) {
    if (start >= text_.size()) return;
    length = LineBreakAt(text_, start) ? 2 : 1;
  }
  const keytext::TextEdit edit = keytext::TypeText(text_, start, length, "", maxLength_);
  CommitEdit(edit);
}

void ClassicTextBox::SetMasked(bool masked) {
  if (masked == masked_) return;
  masked_ = masked;
  const QTextCursor cursor = textCursor();
  Render(CharacterIndex(text_, cursor.anchor()), CharacterIndex(text_, cursor.position()));
}

void ClassicTextBox::CopySelection() const {
  // A masked text does not leave the box.
  if (SelLength() == 0 || masked_) return;
  const std::string_view selected = std::string_view(text_).substr(SelStart(), SelLength());
  QGuiApplication::clipboard()->setText(ToQString(selected));
}

void ClassicTextBox::CutSelection() {
  if (SelLength() == 0 || masked_) return;
  CopySelection();
  TypeBytes("");
}

void ClassicTextBox::Paste() {
  const QString pasted = QGuiApplication::clipboard()->text();
  if (!pasted.isEmpty()) TypeQString(pasted);
}

void ClassicTextBox::RefuseCharacter(const QString& typed) {
  // The first character the code page cannot carry names the refusal.
  QString character;
  for (const uint codePoint : typed.toUcs4()) {
    const auto unit = static_cast<char32_t>(codePoint);
    character = QString::fromUcs4(&unit, 1);
    if (!ToCodePage(character)) break;
  }
  QApplication::beep();
  const QString reason =
      tr("\u201C%1\u201D was not typed: the reader's code page (Windows-1252) has no such "
         "character. Type a character of that code page.")
          .arg(character);
  // Beside the caret, where the operator looks; an assistive tool presents the tooltip too.
  QToolTip::showText(viewport()->mapToGlobal(cursorRect().bottomLeft()), reason, this);
  emit inputRefused(reason);
}

void ClassicTextBox::ShowEditMenu(const QPoint& globalPosition) {
  auto* menu = new QMenu(this);
  menu->setAttribute(Qt::WA_DeleteOnClose);
  menu->addAction(tr("Undo"), QKeySequence::Undo, this, &ClassicTextBox::Undo)
      ->setEnabled(!undo_.empty());
  menu->addAction(tr("Redo"), QKeySequence::Redo, this, &ClassicTextBox::Redo)
      ->setEnabled(!redo_.empty());
  menu->addSeparator();
  const bool selected = SelLength() > 0;
  const bool copyable = selected && !masked_;
  menu->addAction(tr("Cut"), this, &ClassicTextBox::CutSelection)->setEnabled(copyable);
  menu->addAction(tr("Copy"), this, &ClassicTextBox::CopySelection)->setEnabled(copyable);
  menu->addAction(tr("Paste"), this, &ClassicTextBox::Paste)
      ->setEnabled(!QGuiApplication::clipboard()->text().isEmpty());
  menu->addAction(tr("Delete"), this, &ClassicTextBox::DeleteForward)->setEnabled(selected);
  menu->addSeparator();
  menu->addAction(tr("Select All"), this, &QPlainTextEdit::selectAll);
  if (!actions().isEmpty()) {
    menu->addSeparator();
    menu->addActions(actions());
  }
  // Not exec(): the window's own handlers must not run inside a nested event loop.
  menu->popup(globalPosition);
}

void ClassicTextBox::Render(std::size_t anchor, std::size_t caret) {
  shown_ = masked_ ? MaskedForm(DisplayForm(text_)) : DisplayForm(text_);
  rendering_ = true;
  setPlainText(shown_);
  rendering_ = false;
  QTextCursor cursor = textCursor();
  cursor.setPosition(ShownPosition(text_, anchor));
  cursor.setPosition(ShownPosition(text_, caret), QTextCursor::KeepAnchor);
  setTextCursor(cursor);
}

}  // namespace app
