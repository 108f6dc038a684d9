/*
 * Translates between RTF and a QTextDocument in both directions. RtfReader walks the bytes once,
 * keeps a stack with a GroupState for each open brace and gathers text in pending_, which flush
 * inserts with the format of the top state; applyParagraph then gives the block its alignment,
 * indents and list. DocumentToRtf walks blocks and fragments, writing the body first and then the
 * font table from the families it met. Indents pass both ways through SetParagraphIndents and
 * GetParagraphIndents, so the writer gives back the twips the reader stored.
 */
#include "controls/dialogs/rtfconvert.h"

#include "platform/base/format.h"
#include "platform/base/utf8.h"
#include "platform/base/windows1250.h"

#include <QtGui/QTextBlock>
#include <QtGui/QTextCursor>
#include <QtGui/QTextDocument>
#include <QtGui/QTextList>

#include <map>
#include <vector>

namespace qx::controls {

namespace {

// RTF counts font sizes in half-points, so 24 stands for 12 points.
constexpr int defaultHalfPoints = 24;
constexpr const char* defaultFont = "Times New Roman";

enum class RtfListKind { none, bullet, number };

// The formatting in force inside one pair of braces. An opening brace copies it and a closing
// brace drops the copy, which ends character formatting with its group; closeGroup hands the
// paragraph values back to the outer state.
struct GroupState {
    bool bold = false;
    bool italic = false;
    bool underline = false;
    int font = 0;
    int halfPoints = defaultHalfPoints;
    int unicodeSkip = 1;
    bool skip = false;      // a destination whose text is not content
    bool fontTable = false; // inside \fonttbl
    // Inside a \pn group: its text is skipped, yet the list kind found in it must still reach the
    // paragraph.
    bool listDefinition = false;
    Qt::Alignment alignment = Qt::AlignLeft;
    RtfListKind list = RtfListKind::none;
    int leftTwips = 0;  // \li
    int firstTwips = 0; // \fi
};

// Named characters of RTF.
const std::map<std::string, char32_t>& namedCharacters()
{
    // A Qt document holds a line break within a paragraph as U+2028, so \line maps to that and not
    // to a new block; appendEscaped turns it back into \line.
    static const std::map<std::string, char32_t> names = {
        {"tab", U'\t'},      {"line", U'\u2028'},    {"emdash", U'\u2014'},  {"endash", U'\u2013'},
        {"bullet", U'\u2022'}, {"lquote", U'\u2018'}, {"rquote", U'\u2019'}, {"ldblquote", U'\u201C'},
        {"rdblquote", U'\u201D'}, {"emspace", U'\u2003'}, {"enspace", U'\u2002'},
    };
    return names;
}

// Destinations whose content is not text of the document.
bool isSkippedDestination(const std::string& word)
{
    // These words count only as the first word of a group; apply does not ask here for a word in
    // the middle of one.
    static const char* const words[] = {"colortbl", "stylesheet", "info", "pict", "object", "header", "footer",
                                        "headerl", "headerr", "footerl", "footerr", "pntext", "pntxta", "pntxtb",
                                        "fldinst", "themedata", "listtable", "listoverridetable", "rsidtbl",
                                        "generator", "xmlnstbl", "latentstyles", "datastore"};
    for (const char* w : words)
        if (word == w)
            return true;
    return false;
}

// Fills the document from RTF in one pass and serves for a single read call, since the position,
// stack and fonts are not reset. Text is collected first and inserted later, so whatever changes
// the character format has to flush before it does so.
class RtfReader {
public:
    RtfReader(std::string_view rtf, QTextDocument& document) : rtf_(rtf), document_(document), cursor_(&document) {}

    void read()
    {
        document_.clear();
        cursor_ = QTextCursor(&document_);
        // A base state below the outermost group keeps state() valid before the first brace and
        // after the last one.
        stack_.push_back(GroupState());
        while (pos_ < rtf_.size()) {
            const char c = rtf_[pos_++];
            switch (c) {
            case '{':
                // The copy carries the formatting inwards. The continue skips the reset at the
                // loop's end, so the next control word still sees that it opens the group and may
                // name a destination.
                stack_.push_back(stack_.back());
                groupStart_ = true;
                continue;
            case '}':
                closeGroup();
                break;
            case '\\':
                controlWord();
                break;
            // Line ends in RTF source only break up the file; paragraphs come from \par.
            case '\r':
            case '\n':
                break;
            default:
                text(plainCharacter(c));
            }
            // "{\*\word" names a destination like "{\word".
            if (!std::exchange(keepGroupStart_, false))
                groupStart_ = false;
        }
        // The last paragraph usually has no \par behind it, so its text and properties are applied
        // here.
        flush();
        applyParagraph();
    }

private:
    GroupState& state() { return stack_.back(); }

    // A character written as it stands: 7-bit, UTF-8 (RTF kept in a text column of the database),
    // or else a windows-1250 byte.
    char32_t plainCharacter(char c)
    {
        if (static_cast<unsigned char>(c) < 0x80)
            return static_cast<char32_t>(c);
        // read has already stepped past the byte, so decoding starts one back. The UTF-8 bytes C4
        // 85 give U+0105 and move pos_ past both; a lone B9 cannot start a UTF-8 sequence and
        // becomes the same letter through windows-1250.
        std::size_t next = pos_ - 1;
        const auto decoded = base::decodeUtf8(rtf_, next);
        if (decoded) {
            pos_ = next;
            return *decoded;
        }
        return base::windows1250CodePoint(static_cast<unsigned char>(c));
    }

    // Inserts the waiting text while the group's format is still on top, then drops the group. The
    // base state is never popped, so a surplus closing brace does no harm to the stack.
    void closeGroup()
    {
        flush();
        if (stack_.size() > 1) {
            // Paragraph properties set inside a group stay with the paragraph.
            const GroupState closed = state();
            stack_.pop_back();
            // Here state() is already the outer group. With {\*\pn\pnlvlblt{\pntxtb\bullet}} the
            // inner group inherits listDefinition, so its closing passes the bullet kind to the
            // \pn group although that one is skipped, and the next closing passes it on to the
            // paragraph.
            if (closed.listDefinition || !state().skip) {
                state().alignment = closed.alignment;
                state().list = closed.list;
                state().leftTwips = closed.leftTwips;
                state().firstTwips = closed.firstTwips;
            }
        }
    }

    // Reads what follows a backslash: letters, an optional minus, digits and one space that only
    // ends the word. In "\fs24 Abc" this gives the word fs with 24, and the text starts at A; a
    // second space would be text.
    void controlWord()
    {
        if (pos_ >= rtf_.size())
            return;
        const char c = rtf_[pos_];
        // A character that is no letter forms a control symbol by itself, without parameter or
        // closing space.
        if (!std::isalpha(static_cast<unsigned char>(c))) {
            ++pos_;
            controlSymbol(c);
            return;
        }
        std::string word;
        while (pos_ < rtf_.size() && std::isalpha(static_cast<unsigned char>(rtf_[pos_])))
            word += rtf_[pos_++];
        bool hasParam = false;
        int param = 0;
        bool negative = false;
        if (pos_ < rtf_.size() && rtf_[pos_] == '-') {
            negative = true;
            ++pos_;
        }
        while (pos_ < rtf_.size() && std::isdigit(static_cast<unsigned char>(rtf_[pos_]))) {
            hasParam = true;
            param = param * 10 + (rtf_[pos_++] - '0');
        }
        if (negative)
            param = -param;
        if (pos_ < rtf_.size() && rtf_[pos_] == ' ')
            ++pos_;
        apply(word, hasParam, param);
    }

    void controlSymbol(char c)
    {
        switch (c) {
        case '\'':
            if (pos_ + 2 <= rtf_.size()) {
                const int byte = std::stoi(std::string(rtf_.substr(pos_, 2)), nullptr, 16);
                pos_ += 2;
                if (pendingSkip_ > 0) {
                    --pendingSkip_;
                    return;
                }
                text(base::windows1250CodePoint(static_cast<unsigned char>(byte)));
            }
            return;
        case '*':
            // Marks the next control word as ignorable and lets groupStart_ outlive this symbol,
            // so that in "{\*\word" the word still counts as the first of its group.
            ignorable_ = true;
            keepGroupStart_ = groupStart_;
            return;
        case '~':
            text(U'\u00A0');
            return;
        case '_':
            text(U'\u2011');
            return;
        // A backslash before a line end means the same as \par.
        case '\n':
        case '\r':
            paragraph();
            return;
        case '\\':
        case '{':
        case '}':
            text(static_cast<char32_t>(c));
            return;
        default:
            return;
        }
    }

    // Carries out one control word. Destinations are tested first and only at the start of a
    // group; words that are not known are ignored, so their group's text is still read unless \*
    // stood before them.
    void apply(const std::string& word, bool hasParam, int param)
    {
        const bool starting = groupStart_;
        // Taken and cleared at once, so \* affects only the word right behind it.
        const bool ignorable = std::exchange(ignorable_, false);
        if (starting && word == "fonttbl") {
            state().fontTable = true;
            state().skip = true;
            return;
        }
        // The \pn group is not text, but the words in it are still applied, because they name the
        // kind of list.
        if (starting && word == "pn") {
            state().listDefinition = true;
            state().skip = true;
            return;
        }
        if (starting && (isSkippedDestination(word) || (ignorable && word != "pn"))) {
            state().skip = true;
            return;
        }
        // A bare word or a parameter other than 0 switches on, 0 switches off: \b and \b1 give
        // bold, \b0 ends it.
        const bool on = !hasParam || param != 0;
        if (word == "par") {
            paragraph();
        } else if (word == "pard") {
            state().alignment = Qt::AlignLeft;
            state().list = RtfListKind::none;
            state().leftTwips = 0;
            state().firstTwips = 0;
        } else if (word == "li") {
            state().leftTwips = param;
        } else if (word == "fi") {
            state().firstTwips = param;
        } else if (word == "plain") {
            // \plain resets only the character formatting. The values saved in keep belong to the
            // paragraph or to the reading itself; losing skip, for one, would let the text of a
            // skipped group into the document.
            flush();
            const GroupState keep = state();
            state() = GroupState();
            state().unicodeSkip = keep.unicodeSkip;
            state().skip = keep.skip;
            state().fontTable = keep.fontTable;
            state().alignment = keep.alignment;
            state().list = keep.list;
            state().leftTwips = keep.leftTwips;
            state().firstTwips = keep.firstTwips;
        } else if (word == "b") {
            setCharacter([&](GroupState& s) { s.bold = on; });
        } else if (word == "i") {
            setCharacter([&](GroupState& s) { s.italic = on; });
        } else if (word == "ul") {
            setCharacter([&](GroupState& s) { s.underline = on; });
        } else if (word == "ulnone") {
            setCharacter([](GroupState& s) { s.underline = false; });
        } else if (word == "f") {
            if (state().fontTable)
                fontIndex_ = param;
            else
                setCharacter([&](GroupState& s) { s.font = param; });
        } else if (word == "fs") {
            setCharacter([&](GroupState& s) { s.halfPoints = hasParam && param > 0 ? param : defaultHalfPoints; });
        } else if (word == "ql" || word == "qc" || word == "qr" || word == "qj") {
            state().alignment = word == "qc"   ? Qt::AlignHCenter
                                : word == "qr" ? Qt::AlignRight
                                : word == "qj" ? Qt::AlignJustify
                                               : Qt::AlignLeft;
        } else if (word == "pnlvlblt") {
            state().list = RtfListKind::bullet;
        } else if (word == "pnlvlbody" || word == "pndec") {
            // A bullet named before these words wins, and \pnlvlblt overwrites a number, so the
            // order of the words in the group does not matter.
            if (state().list != RtfListKind::bullet)
                state().list = RtfListKind::number;
        } else if (word == "uc") {
            state().unicodeSkip = param;
        } else if (word == "u") {
            // The parameter is a signed 16-bit number, so -10179 stands for 55357 (D83D). The
            // character is stored before pendingSkip_ is set, otherwise it would be counted as its
            // own fallback.
            unicode(param < 0 ? param + 65536 : param);
            pendingSkip_ = state().unicodeSkip;
        } else if (const auto named = namedCharacters().find(word); named != namedCharacters().end()) {
            text(named->second);
        }
    }

    // Inserts the waiting text first, because pending_ holds text of one format only; without the
    // flush, letters before a \b would turn bold too.
    template <class Change>
    void setCharacter(Change change)
    {
        flush();
        change(state());
    }

    // Stores a UTF-16 code unit. A high surrogate waits for its low half: D83D and DE00 give
    // 0x10000 + (0x3D << 10) + 0x200 = U+1F600.
    void unicode(int value)
    {
        const auto codeUnit = static_cast<char32_t>(value);
        if (codeUnit >= 0xD800 && codeUnit < 0xDC00) {
            highSurrogate_ = codeUnit;
            return;
        }
        if (codeUnit >= 0xDC00 && codeUnit < 0xE000 && highSurrogate_) {
            put(0x10000 + ((highSurrogate_ - 0xD800) << 10) + (codeUnit - 0xDC00));
            highSurrogate_ = 0;
            return;
        }
        put(codeUnit);
    }

    void text(char32_t c)
    {
        if (pendingSkip_ > 0) {
            --pendingSkip_;
            return;
        }
        put(c);
    }

    void put(char32_t c)
    {
        // The font table has skip set as well, so it must be tested before skip or no name would
        // be kept. In {\f0\fnil Arial;} the word \f0 sets fontIndex_, the letters collect in
        // fontName_ and the semicolon files them under 0.
        if (state().fontTable) {
            if (c == U';') {
                std::string name = fontName_;
                while (!name.empty() && name.back() == ' ')
                    name.pop_back();
                fonts_[fontIndex_] = name;
                fontName_.clear();
            } else {
                base::appendUtf8(fontName_, c);
            }
            return;
        }
        if (state().skip)
            return;
        base::appendUtf8(pending_, c);
    }

    // Translates the top state into a Qt format. A font number missing from the table falls back
    // to the default family.
    QTextCharFormat format() const
    {
        const GroupState& s = stack_.back();
        QTextCharFormat f;
        f.setFontWeight(s.bold ? QFont::Bold : QFont::Normal);
        f.setFontItalic(s.italic);
        f.setFontUnderline(s.underline);
        f.setFontPointSize(s.halfPoints / 2.0);
        const auto font = fonts_.find(s.font);
        f.setFontFamilies({QString::fromStdString(font != fonts_.end() ? font->second : defaultFont)});
        return f;
    }

    // Inserts the waiting text with the current format and must therefore run before the state
    // changes or its group is dropped.
    void flush()
    {
        if (pending_.empty())
            return;
        cursor_.insertText(QString::fromStdString(pending_), format());
        pending_.clear();
    }

    // Gives the cursor's block the paragraph values of the current state. RTF measures \fi from
    // \li, so \li30 with \fi-20 becomes a start of 10 and an offset of 20 twips.
    void applyParagraph()
    {
        QTextBlockFormat block = cursor_.blockFormat();
        block.setAlignment(state().alignment);
        SetParagraphIndents(block, state().leftTwips + state().firstTwips, -state().firstTwips);
        cursor_.setBlockFormat(block);
        const RtfListKind kind = state().list;
        if (kind == RtfListKind::none) {
            if (QTextList* list = cursor_.currentList())
                list->remove(cursor_.block());
            currentList_ = nullptr;
            return;
        }
        const QTextListFormat::Style style =
            kind == RtfListKind::bullet ? QTextListFormat::ListDisc : QTextListFormat::ListDecimal;
        // Neighbouring paragraphs of one kind join the same list, so their numbers run on as 1, 2,
        // 3. A paragraph without a list clears currentList_, and the next numbered one starts a
        // new list.
        if (currentList_ && currentList_->format().style() == style) {
            currentList_->add(cursor_.block());
        } else {
            QTextListFormat listFormat;
            listFormat.setStyle(style);
            currentList_ = cursor_.createList(listFormat);
        }
    }

    // Ends the paragraph: its text goes in first, its properties next, and only then the new
    // block. insertBlock copies the format of the block before, so the new one is set back to
    // plain; the state keeps its values, and they apply again until \pard.
    void paragraph()
    {
        if (state().skip)
            return;
        flush();
        applyParagraph();
        cursor_.insertBlock();
        QTextBlockFormat plain;
        cursor_.setBlockFormat(plain);
    }

    std::string_view rtf_;
    QTextDocument& document_;
    QTextCursor cursor_;
    std::vector<GroupState> stack_;
    std::map<int, std::string> fonts_;
    std::string fontName_;
    int fontIndex_ = 0;
    // UTF-8 text read but not yet inserted, all of it in the format of the top state.
    std::string pending_;
    std::size_t pos_ = 0;
    int pendingSkip_ = 0;
    char32_t highSurrogate_ = 0;
    bool groupStart_ = false;
    bool ignorable_ = false;
    bool keepGroupStart_ = false;
    QTextList* currentList_ = nullptr;
};

// ---- writing

void appendEscaped(std::string& out, const QString& text)
{
    const std::string utf8 = text.toStdString();
    for (std::size_t pos = 0; pos < utf8.size();) {
        // Decodes one code point at a time, with pos moved on by the decoder. Backslash and braces
        // are escaped, since they would otherwise be read as RTF syntax; the space behind \tab and
        // \line only ends the word and is not text.
        const char32_t c = base::decodeUtf8(utf8, pos).value_or(U'\uFFFD');
        if (c == U'\\' || c == U'{' || c == U'}') {
            out += '\\';
            out += static_cast<char>(c);
        } else if (c == U'\t') {
            out += "\\tab ";
        } else if (c == U'\u2028' || c == U'\n') {
            out += "\\line ";
        } else if (c < 0x80) {
            out += static_cast<char>(c);
        } else {
            // \uN with the windows-1250 byte for readers that know no Unicode.
            const auto byte = base::windows1250Byte(c);
            const std::string fallback = byte ? base::format("\\'%02x", *byte) : std::string("?");
            const auto unit = [&](char32_t u) { out += base::format("\\u%d", static_cast<int>(static_cast<std::int16_t>(u))) + fallback; };
            if (c > 0xFFFF) {
                unit(0xD800 + ((c - 0x10000) >> 10));
                unit(0xDC00 + ((c - 0x10000) & 0x3FF));
            } else {
                unit(c);
            }
        }
    }
}

// Only the first family is written, as an entry of the font table names one font.
QString familyOf(const QTextCharFormat& format)
{
    const QStringList families = format.fontFamilies().toStringList();
    return families.isEmpty() ? QString::fromUtf8(defaultFont) : families.front();
}

const char* alignmentWord(Qt::Alignment alignment)
{
    if (alignment & Qt::AlignHCenter)
        return "\\qc";
    if (alignment & Qt::AlignRight)
        return "\\qr";
    if (alignment & Qt::AlignJustify)
        return "\\qj";
    return "\\ql";
}

} // namespace

namespace {

// The exact twips are kept beside the pixel margins, so that saving does not have to work them out
// again from fractions. Numbers from UserProperty upwards are left to applications by Qt; other
// custom properties must not reuse these two.
constexpr int kStartIndentProperty = QTextFormat::UserProperty + 1;
constexpr int kOffsetProperty = QTextFormat::UserProperty + 2;
constexpr double kTwipsPerPixel = 15.0; // 1440 twips to the inch, 96 pixels

} // namespace

// Sets the first line's start and how much further in the later lines begin. For 10 and 20 twips
// the left margin is 30 / 15 = 2 pixels and the text indent -20 / 15, which puts the first line at
// 10 / 15 of a pixel. Two zeros remove the stored values, and DocumentToRtf then writes no
// indents.
void SetParagraphIndents(QTextBlockFormat& format, int startTwips, int offsetTwips)
{
    if (startTwips == 0 && offsetTwips == 0) {
        format.clearProperty(kStartIndentProperty);
        format.clearProperty(kOffsetProperty);
    } else {
        format.setProperty(kStartIndentProperty, startTwips);
        format.setProperty(kOffsetProperty, offsetTwips);
    }
    format.setLeftMargin((startTwips + offsetTwips) / kTwipsPerPixel);
    format.setTextIndent(-offsetTwips / kTwipsPerPixel);
}

ParagraphIndents GetParagraphIndents(const QTextBlockFormat& format)
{
    // A property that was never set reads as 0, so a paragraph without stored indents gives 0 and
    // 0.
    return {format.intProperty(kStartIndentProperty), format.intProperty(kOffsetProperty)};
}

void RtfToDocument(std::string_view rtf, QTextDocument& document)
{
    // Anything that does not begin as RTF, an empty string included, is taken as plain text.
    if (rtf.substr(0, 5) != "{\\rtf") {
        document.setPlainText(QString::fromStdString(std::string(rtf)));
        return;
    }
    RtfReader(rtf, document).read();
}

// Writes the document as RTF that RtfReader can read back. The body comes first, because the font
// table at the head of the result lists families that are known only after all fragments have been
// seen.
std::string DocumentToRtf(const QTextDocument& document)
{
    std::vector<QString> fonts;
    // Gives a family its number for \f, adding it at its first use; the position in the vector is
    // the number the font table writes below.
    const auto fontIndex = [&](const QString& family) {
        for (std::size_t i = 0; i < fonts.size(); ++i)
            if (fonts[i] == family)
                return static_cast<int>(i);
        fonts.push_back(family);
        return static_cast<int>(fonts.size() - 1);
    };
    std::string body;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        body += "\\pard";
        body += alignmentWord(block.blockFormat().alignment());
        // The reverse of applyParagraph: a start of 10 and an offset of 20 twips give \fi-20\li30.
        if (const ParagraphIndents indents = GetParagraphIndents(block.blockFormat());
            indents.startTwips != 0 || indents.offsetTwips != 0)
            body += base::format("\\fi%d\\li%d", -indents.offsetTwips, indents.startTwips + indents.offsetTwips);
        // The \pntext group holds the ready mark or number for readers that do not know \pn.
        // RtfReader skips it and takes the list kind from the \pn group, so the mark does not turn
        // into text.
        if (const QTextList* list = block.textList()) {
            const bool bullets = list->format().style() == QTextListFormat::ListDisc ||
                                 list->format().style() == QTextListFormat::ListCircle ||
                                 list->format().style() == QTextListFormat::ListSquare;
            body += bullets ? "{\\pntext\\bullet\\tab}{\\*\\pn\\pnlvlblt{\\pntxtb\\bullet}}"
                            : base::format("{\\pntext %d.\\tab}{\\*\\pn\\pnlvlbody\\pndec\\pnstart1{\\pntxta .}}",
                                           list->itemNumber(block) + 1);
        }
        body += "\\plain ";
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            if (!fragment.isValid())
                continue;
            const QTextCharFormat format = fragment.charFormat();
            const double points = format.fontPointSize() > 0 ? format.fontPointSize() : defaultHalfPoints / 2.0;
            // Each fragment stands in its own group, so its formatting ends at the brace and needs
            // no words to switch it off.
            body += "{";
            if (format.fontWeight() >= QFont::Bold)
                body += "\\b";
            if (format.fontItalic())
                body += "\\i";
            if (format.fontUnderline())
                body += "\\ul";
            // Rounds to whole half-points: 10.5 points give \fs21, and a fragment without a size
            // gets 12 points, \fs24. The space at the end closes the control word, so leading
            // spaces of the text survive.
            body += base::format("\\f%d\\fs%d ", fontIndex(familyOf(format)), static_cast<int>(points * 2 + 0.5));
            appendEscaped(body, fragment.text());
            body += "}";
        }
        // \par goes between paragraphs, not behind the last one; the reader would otherwise add an
        // empty paragraph with each load and save.
        if (block.next().isValid())
            body += "\\par\n";
    }
    // A document without text still needs an entry 0, which \deff0 refers to.
    if (fonts.empty())
        fonts.push_back(QString::fromUtf8(defaultFont));
    std::string rtf = "{\\rtf1\\ansi\\ansicpg1250\\deff0\\uc1{\\fonttbl";
    for (std::size_t i = 0; i < fonts.size(); ++i) {
        rtf += base::format("{\\f%d\\fnil ", static_cast<int>(i));
        appendEscaped(rtf, fonts[i]);
        rtf += ";}";
    }
    rtf += "}\n" + body + "}";
    return rtf;
}

} // namespace qx::controls
