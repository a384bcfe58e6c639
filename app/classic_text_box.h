#pragma once

// The window's text box. It keeps its own text in the single-byte code page with CR LF line
// breaks (two characters each), holds at most a fixed number of characters (typing stops there,
// a longer text set by the program is cut) and counts its caret as a character index into that
// text. Undo (Ctrl+Z) and redo (Ctrl+Y or Ctrl+Shift+Z) step back and forth through the operator's
// edits; every text they bring back was the box's own before, so the limit and the token rules
// still hold. A text set by the program starts the history anew. The rules themselves live in
// keytext/text_box_rules.h; this widget applies them to every keystroke, paste and program change,
// and shows the text through a QPlainTextEdit that never edits anything itself. It is editable
// text to assistive tools; an edit that reaches the shown text by another way (an assistive
// tool's insert, a middle-click paste) is taken back and applied as typing, so the rules hold.
// A typed character the code page cannot carry is refused with a note beside the caret.

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include <QPlainTextEdit>

#include "keytext/text_box_rules.h"

namespace app {

class ClassicTextBox : public QPlainTextEdit {
  Q_OBJECT

 public:
  enum class Lines { Single, Multi };

  // maxLength 0 means no limit.
  ClassicTextBox(Lines lines, std::size_t maxLength, QWidget* parent = nullptr);

  // The text in the code page, line breaks as CR LF.
  const std::string& Text() const { return text_; }
  std::size_t MaxLength() const { return maxLength_; }

  // The program sets the text: cut to the limit, caret at the start.
  void SetText(std::string_view text);
  // The program sets text and caret at once (a token inserted at the caret, for example); the
  // text is cut to the limit and the caret kept inside it.
  void ApplyEdit(const keytext::TextEdit& edit);

  // Caret and selection as character indices into Text().
  std::size_t SelStart() const;
  std::size_t SelLength() const;
  void SetSelection(std::size_t start, std::size_t length);

  // A masked box shows a bullet for each character, as a password box does, and neither copies
  // nor cuts; its text, the caret and the editing rules stay the same.
  void SetMasked(bool masked);
  static constexpr char16_t kMaskCharacter = u'\u2022';
  bool IsMasked() const { return masked_; }

  // Sees every typed character (Enter as 13) before the box does; returning true consumes it.
  using KeyPressFilter = std::function<bool(int charCode)>;
  void SetKeyPressFilter(KeyPressFilter filter) { keyPressFilter_ = std::move(filter); }

  // The box selects its whole text when it takes the focus other than by the mouse, so that what
  // is typed replaces it (the one-character sentinel boxes).
  void SetSelectAllOnFocus(bool selectAll) { selectAllOnFocus_ = selectAll; }

  // Actions added to the box (QWidget::addAction) follow the editing entries of its context
  // menu, which the mouse's right button, the menu key and Shift+F10 open.

 signals:
  // A mouse button was released over the box (any button).
  void mouseReleased(Qt::MouseButton button);
  // A mouse button was double-clicked over the box; the first click's release came before it.
  void mouseDoubleClicked(Qt::MouseButton button);
  // Typed text was refused; `reason` is what the note beside the caret says.
  void inputRefused(const QString& reason);

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void inputMethodEvent(QInputMethodEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;

 private:
  // Typing: the selection is replaced by as much of typed (code page bytes) as fits.
  void TypeBytes(std::string_view typed);
  // Typing Qt text: refused whole when a character has no byte in the code page.
  void TypeQString(const QString& typed);
  void TypeKey(const QString& typed);
  void TypeEnter();
  void DeleteBackward();
  void DeleteForward();
  void CopySelection() const;
  void CutSelection();
  void Paste();
  void ShowEditMenu(const QPoint& globalPosition);
  // Refuses `typed`, naming its first character that has no byte in the code page.
  void RefuseCharacter(const QString& typed);
  // Shows text_ with the given selection (anchor and caret as character indices).
  void Render(std::size_t anchor, std::size_t caret);
  // The shown text changed without Render: applies the change as typing, or shows text_ again.
  void TakeStrayEdit();
  // An operator's edit: remembers the text before it for undo, then shows the new one.
  void CommitEdit(const keytext::TextEdit& edit);
  void Undo();
  void Redo();

  // A text and its caret and selection, as undo brings it back.
  struct Snapshot {
    std::string text;
    std::size_t anchor;
    std::size_t caret;
  };
  Snapshot Current() const;
  void Restore(const Snapshot& snapshot);

  const Lines lines_;
  const std::size_t maxLength_;
  std::string text_;
  bool masked_ = false;
  bool selectAllOnFocus_ = false;
  // What Render last showed, and whether a stray edit waits to be taken.
  QString shown_;
  bool rendering_ = false;
  bool strayEditPending_ = false;
  KeyPressFilter keyPressFilter_;
  std::vector<Snapshot> undo_;
  std::vector<Snapshot> redo_;
};

}  // namespace app
