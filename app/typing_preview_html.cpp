/*
 * Turns the preview of a swipe into the rich text of a table with a closing sentence. Every typed
 * byte carries a flag for having come out right, and the count, the marked text and the fault
 * descriptions are all read from that flag, so they agree with each other. Text is escaped once,
 * before it is placed between tags.
 */
#include "app/typing_preview_html.h"

#include <QStringList>

#include "app/typing_wording.h"

namespace app {

namespace {

// Marked by colour and by underline, so that the mark does not rest on colour alone.
constexpr const char* kWrongStyle =
    "background-color:#ffd6d6; color:#9b0000; text-decoration:underline; font-weight:bold;";
// What a wrong byte that types nothing shows in its place.
constexpr char32_t kNothingMark = U'\u2205';

// Escaping comes first; the other way round the ampersand of each &nbsp; would itself be escaped.
// "a <b" becomes "a&nbsp;&lt;b". Plain spaces would be collapsed in a run, hiding characters the
// host really types.
QString Escaped(const QString& text) {
  return text.toHtmlEscaped().replace(u' ', QStringLiteral("&nbsp;"));
}

QString Code(const QString& html) {
  return QStringLiteral("<code>%1</code>").arg(html);
}

int WrongCount(const session::SwipePreview& preview) {
  int wrong = 0;
  for (const session::PreviewPart& part : preview.parts) {
    for (const typing::TypedByte& byte : part.bytes) wrong += byte.right ? 0 : 1;
  }
  return wrong;
}

// What the host types for a part, each wrong byte's text marked.
QString MarkedHostText(const session::PreviewPart& part) {
  QString html;
  for (const typing::TypedByte& byte : part.bytes) {
    if (byte.right) {
      html += Escaped(HostText(byte.typed));
      continue;
    }
    // A wrong byte that types nothing would give an empty span with nothing to see, so the mark
    // stands in for it.
    const QString shown =
        byte.typed.empty() ? QString::fromUcs4(&kNothingMark, 1) : HostText(byte.typed);
    html += QStringLiteral("<span style=\"%1\">%2</span>")
                .arg(QString::fromLatin1(kWrongStyle), Escaped(shown));
  }
  return html;
}

QString WrongInWords(const session::PreviewPart& part) {
  QStringList wrong;
  for (const typing::TypedByte& byte : part.bytes) {
    if (byte.right) continue;
    wrong << QStringLiteral("\"%1\" (%2) types %3")
                 .arg(BytesTokens(std::string(1, static_cast<char>(byte.keys.code))),
                      KeysWording(byte.keys), WrongWording(byte));
  }
  // The line breaks stay plain here, because the caller escapes this text and only then turns them
  // into tags.
  return wrong.isEmpty() ? QStringLiteral("right") : wrong.join(u'\n');
}

}  // namespace

QString PreviewSummary(const session::SwipePreview& preview) {
  const int wrong = WrongCount(preview);
  if (wrong == 0) return QStringLiteral("Every character comes out as itself.");
  // The count is filled in first; the two-string call then takes %2 and %3. One wrong byte under
  // de gives "1 character comes out wrong under de."
  return QStringLiteral("%1 %2 out wrong under %3.")
      .arg(wrong)
      .arg(wrong == 1 ? QStringLiteral("character comes") : QStringLiteral("characters come"),
           QString::fromStdString(preview.layout));
}

QString PreviewHtml(const session::SwipePreview& preview) {
  QString html = QStringLiteral(
      "<table cellspacing=\"0\" cellpadding=\"3\" border=\"1\" width=\"100%\">"
      "<tr><th align=\"left\">Part</th><th align=\"left\">The reader sends</th>"
      "<th align=\"left\">The host types</th><th align=\"left\">Comes out</th></tr>");
  for (const session::PreviewPart& part : preview.parts) {
    const QString sends = part.part.bytes.empty() ? QStringLiteral("<i>(empty)</i>")
                                                  : Code(Escaped(BytesTokens(part.part.bytes)));
    // All four cells go into one arg call, which replaces in a single pass. With chained calls, a
    // "%2" within the swipe's own text would be taken for a placeholder.
    html += QStringLiteral("<tr><td>%1</td><td>%2</td><td>%3</td><td>%4</td></tr>")
                .arg(QString::fromStdString(session::SwipePartName(part.part)).toHtmlEscaped(),
                     sends, Code(MarkedHostText(part)),
                     WrongInWords(part).toHtmlEscaped().replace(u'\n', QStringLiteral("<br>")));
  }
  html += QStringLiteral("</table>");
  QString whole;
  // Each part's markup is complete in itself, so the pieces can be joined without separators, as
  // one run of typed text.
  for (const session::PreviewPart& part : preview.parts) whole += MarkedHostText(part);
  html += QStringLiteral("<p>The host types: %1</p><p>%2</p>")
              .arg(Code(whole), PreviewSummary(preview).toHtmlEscaped());
  return html;
}

}  // namespace app
