#pragma once
// Rich texts kept as RTF in the database and edited as Qt documents. The reader takes the RTF
// that word processors and the system write (text in \'hh bytes of windows-1250 or \uN escapes,
// fonts, sizes, bold, italic, underline, paragraph alignment and indents, bullets and numbering); what it does
// not know it passes over. The writer writes exactly that much, in 7-bit RTF.

#include "controls/core/export.h"

#include <string>
#include <string_view>

class QTextBlockFormat;
class QTextDocument;

namespace qx::controls {

// A paragraph's indents in twips: where its first line starts, and where the lines after it start
// from there (\li is their sum, \fi the offset's negative).
struct ParagraphIndents {
    int startTwips = 0;
    int offsetTwips = 0;
};
QV_EXPORT void SetParagraphIndents(QTextBlockFormat& format, int startTwips, int offsetTwips);
QV_EXPORT ParagraphIndents GetParagraphIndents(const QTextBlockFormat& format);

// Replaces the document's content with the RTF text. Text that is no RTF ("{\rtf" missing) is
// taken as plain text.
QV_EXPORT void RtfToDocument(std::string_view rtf, QTextDocument& document);
QV_EXPORT std::string DocumentToRtf(const QTextDocument& document);

} // namespace qx::controls
