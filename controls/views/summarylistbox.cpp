/*
 * Keeps the headings and label/value rows of a summary, paints them and prints them. Every row
 * passes through AddString, which puts it both in the list widget and in m_aItems; the two must
 * stay in step, since painting and lookup find a record by its row index. A choice in the context
 * menu sends PrintCommand to the list's own window, where windowProc starts Print. Printing cuts
 * the records into lines of fixed length, counts the pages and then draws them one by one.
 */
#include "controls/views/listboxes.h"

#include "controls/core/drawing.h"
#include "controls/views/resources.h"
#include "controls/views/stock.h"
#include "controls/views/sysinfo.h"
#include "platform/ado/recordset.h"
#include "platform/com/com_error.h"
#include "platform/ui/window.h"

#include <QtCore/QDateTime>
#include <QtGui/QContextMenuEvent>
#include <QtGui/QPainter>
#include <QtPrintSupport/QPrintDialog>
#include <QtPrintSupport/QPrinter>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QMenu>

#include <utility>

namespace qx::controls {

namespace {

// A measuring stick of 81 characters: its width in the print font is the width of the printed
// column.
constexpr char kRuler[] = "---------1---------2---------3---------4---------5---------6---------7---------8-";
constexpr UINT AFX_IDS_APP_TITLE = 57344;
// Line heights of a page that the body may not use. The body starts at row 5, counted from 0,
// which leaves two rows free at the foot.
constexpr int kFreeLines = 7;
constexpr int kBodyLine = 5;

// Returns a reference to the one function shared by all lists, so that SetPrintDialogFunction can
// replace it in place. The default asks the user and returns true only when the dialog is
// accepted.
CSummaryListBox::PrintDialogFunction& printDialog()
{
    static CSummaryListBox::PrintDialogFunction function = [](QPrinter& printer) {
        QPrintDialog dialog(&printer);
        dialog.setOption(QAbstractPrintDialog::PrintSelection, false);
        dialog.setOption(QAbstractPrintDialog::PrintPageRange, false);
        dialog.setOption(QAbstractPrintDialog::PrintToFile, false);
        return dialog.exec() == QDialog::Accepted;
    };
    return function;
}

// The row of a rule, painted as a horizontal gradient from the colour to white.
void rule(QPainter& p, int left, int gradientRight, int y, const QColor& from)
{
    if (gradientRight <= left)
        return;
    QLinearGradient gradient(QPointF(left, y), QPointF(gradientRight, y));
    gradient.setColorAt(0, from);
    gradient.setColorAt(1, Qt::white);
    p.fillRect(QRect(left, y, gradientRight - left, 1), gradient);
}

} // namespace

CSummaryListBox::CSummaryListBox()
{
    SetLines(1);
}

CSummaryListBox::~CSummaryListBox() = default;

// Hands back the function used so far, so that the caller can put it back later.
CSummaryListBox::PrintDialogFunction CSummaryListBox::SetPrintDialogFunction(PrintDialogFunction function)
{
    return std::exchange(printDialog(), std::move(function));
}

// Any number other than 1 or 2, zero included, selects the three-line layout.
void CSummaryListBox::SetLines(int lines)
{
    SetLinesRecord(lines == 1 ? LINES_PLAIN : lines == 2 ? LINES_TWO : LINES_THREE);
}

// A bItem of 0 makes DrawItem paint a bold heading and keeps the text out of the label width. Null
// text becomes an empty heading.
int CSummaryListBox::AddHead(int data, const char* text)
{
    SLB_ITEM_INFO info;
    info.strText = text ? text : "";
    info.dwData = static_cast<std::uintptr_t>(data);
    info.bItem = 0;
    return AddString(info);
}

int CSummaryListBox::AddItem(int data, const char* label, const char* value)
{
    SLB_ITEM_INFO info;
    info.strText = label ? label : "";
    info.strValue = value ? value : "";
    info.nImage = 0;
    info.dwData = static_cast<std::uintptr_t>(data);
    info.bItem = 1;
    return AddString(info);
}

// A null recordset throws before anything is added. Only a text field gives a value; a number, a
// date or a database null still adds the row, with an empty value.
int CSummaryListBox::AddItem(int data, const char* label, const std::shared_ptr<ado::Recordset>& recordset,
                             const std::string& field)
{
    if (!recordset)
        throw com::ComError(E_POINTER);
    // An unknown field name raises the data layer's own "item not found".
    const com::Variant value = recordset->fields().item(field).value();
    std::string text;
    // The pointer is tested as well, because a std::string must not be built from null.
    if (value.vt() == VT_BSTR && value.get<VT_BSTR>().c_str())
        text = value.get<VT_BSTR>().c_str();
    SLB_ITEM_INFO info;
    info.strText = label ? label : "";
    info.strValue = text;
    info.dwData = static_cast<std::uintptr_t>(data);
    return AddString(info);
}

// Returns 1 when the row was added and 0 when it was not, never the row's index.
int CSummaryListBox::AddString(const SLB_ITEM_INFO& info)
{
    QListWidget* list = List();
    const int index = AddLine(info.strText, info.dwData);
    if (index < 0)
        return 0;
    // The record goes in at the index the list reports, moving later records along with their
    // rows. The limit keeps the insertion inside the vector: index 5 with three records appends at
    // 3.
    m_aItems.insert(m_aItems.begin() + std::min<std::size_t>(index, m_aItems.size()), info);
    // The widest label so far decides where the value column starts for all rows; headings do not
    // count.
    if (info.bItem)
        m_nMaxLabelWidth = std::max(m_nMaxLabelWidth, QFontMetrics(list->font()).horizontalAdvance(QString::fromStdString(info.strText)));
    if (m_bAutoScroll) {
        list->setCurrentRow(index);
        list->scrollToItem(list->item(index));
        // Painted at once, so the new row appears even if the thread stays busy and handles no
        // paint events.
        list->viewport()->repaint();
    }
    return 1;
}

void CSummaryListBox::ResetContent()
{
    // The records go first; a repaint while the list empties then finds none, and DrawItem returns
    // early.
    m_aItems.clear();
    if (List())
        List()->clear();
}

// On false, info stays untouched. Differing counts also give false, since a row could then be
// matched with another row's record.
bool CSummaryListBox::GetItemInfo(int index, SLB_ITEM_INFO& info) const
{
    if (index < 0 || index >= GetCount() || static_cast<int>(m_aItems.size()) != GetCount())
        return false;
    info = m_aItems[index];
    return true;
}

// Returns the former setting, so that a caller can switch scrolling off for a while and restore
// it.
bool CSummaryListBox::SetAutoScroll(bool autoScroll)
{
    const bool previous = m_bAutoScroll;
    m_bAutoScroll = autoScroll;
    return previous;
}

// Places everything upwards from the item's bottom edge, using the margins of the current line
// layout. The selection and focus states are ignored, so each row looks the same whether current
// or not.
void CSummaryListBox::DrawItem(QPainter& p, const QRect& item, int index, bool, bool)
{
    // AddString puts the row into the list before its record into m_aItems, so an index can
    // briefly have no record.
    if (index < 0 || index >= static_cast<int>(m_aItems.size()))
        return;
    const SLB_ITEM_INFO& info = m_aItems[index];
    const LBLINES& m = Lines();
    const QRect r = item.adjusted(1, 1, -1, -1);
    // The edge just past the last pixel; QRect::right() would give one less.
    const int right = r.x() + r.width();
    const int bottom = r.y() + r.height();
    const int base = m.nMarginLeft + m.nMarginRight + m.nImageWidth;
    const QColor window = GetSysColor(COLOR_WINDOW);
    p.fillRect(item, window);
    p.setPen(GetSysColor(COLOR_WINDOWTEXT));
    p.setBackground(window);
    if (info.bItem) {
        const QFont& font = CVelStock::GetFont(VEL_FONT_NORMAL);
        p.setFont(font);
        const QFontMetrics metrics(font);
        // The text box is as tall as the whole item; it starts inside the item all the same.
        const int top = std::max(item.top(), bottom - m.nTextBottom - m.nTextHeight);
        const int textBottom = bottom - m.nTextBottom;
        const QString label = QString::fromStdString(info.strText);
        const int labelLeft = base + m.nTextIndent;
        p.save();
        p.setClipRect(QRect(labelLeft, top, metrics.horizontalAdvance(label), textBottom - top));
        p.drawText(labelLeft, top + AccentRise(metrics) + metrics.ascent(), label);
        p.restore();
        // Values start behind the widest label. With right 300, nTextRight 4, base 20 and a label
        // width of 100, 176 pixels remain; a narrow item gives 0 instead of a negative width.
        const QRect valueArea(base + m_nMaxLabelWidth, top,
                              std::max(0, right - m.nTextRight - base - m_nMaxLabelWidth), textBottom - top);
        // A longer value wraps, justified, within the item's text area and is cut at its edge.
        QRect valueText = valueArea;
        p.save();
        p.setClipRect(valueArea);
        DrawJustifiedTextRaw(p, withLineFeeds(info.strValue), valueText, ETO_OPAQUE | ETO_CLIPPED);
        p.restore();
        const int valueRight = valueArea.x() + valueArea.width();
        // The line fades out at three quarters of the value's right edge, measured from x = 0: an
        // edge at 296 ends it at 222.
        rule(p, labelLeft, valueRight * 3 / 4, textBottom, QColor(226, 238, 250));
    } else {
        const QFont& font = CVelStock::GetFont(VEL_FONT_BOLD);
        p.setFont(font);
        const QFontMetrics metrics(font);
        const int rise = AccentRise(metrics);
        // A heading starts nTitleIndent to the left of the labels, and its box is tall enough for
        // the accents above capitals.
        const QRect text(base + m.nTextIndent - m.nTitleIndent, bottom - m.nTextBottom - m.nTextHeight + 4,
                         std::max(0, right - m.nTextRight - (base + m.nTextIndent - m.nTitleIndent)),
                         metrics.height() + rise);
        p.save();
        p.setClipRect(text);
        p.drawText(text.x(), text.y() + rise + metrics.ascent(), QString::fromStdString(info.strText));
        p.restore();
        rule(p, m.nMarginLeft, text.x() + text.width(), text.y() + text.height() + 1, QColor(58, 110, 165));
    }
}

bool CSummaryListBox::windowProc(QEvent* event)
{
    // An lParam of 0 marks a command from a menu or accelerator; a control's notification carries
    // its window there and passes on to the base class.
    if (auto* m = qx::ui::asMessage(event); m && m->message == WM_COMMAND && LOWORD(m->wParam) == PrintCommand &&
                                            m->lParam == 0) {
        Print();
        m->handled = true;
        return true;
    }
    // The menu key and Shift+F10 reach the list itself; a right click reaches its viewport.
    if (event->type() == QEvent::ContextMenu) {
        OnContextMenu(static_cast<QContextMenuEvent*>(event)->globalPos());
        return true;
    }
    return COwnerListBox::windowProc(event);
}

// Returning true swallows the event, so the base class and the list widget never see the press and
// the current row stays.
bool CSummaryListBox::viewportProc(QWidget* viewport, QEvent* event)
{
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
        // No line is chosen with the mouse; the right button still brings the menu.
        return true;
    case QEvent::ContextMenu:
        OnContextMenu(static_cast<QContextMenuEvent*>(event)->globalPos());
        return true;
    default:
        return COwnerListBox::viewportProc(viewport, event);
    }
}

void CSummaryListBox::OnContextMenu(QPoint global)
{
    QMenu menu;
    QAction* print = menu.addAction(QStringLiteral("Drukuj"));
    // The menu runs its own event loop, in which the list may be destroyed; the guarded pointer is
    // then null and no command is sent.
    QPointer<QWidget> list = window();
    if (menu.exec(global) == print && list)
        qx::ui::sendMessage(list, WM_COMMAND, PrintCommand, 0);
}

// ---- Printing

std::vector<std::string> CSummaryListBox::LineBreaking(const std::string& text)
{
    // Counts QString units rather than UTF-8 bytes, so a Polish letter takes one column, not two.
    // Lines are cut by length alone, without regard to words: 200 characters give lines of 81, 81
    // and 38. Empty text still gives one empty line.
    const QString all = QString::fromStdString(text);
    std::vector<std::string> lines;
    if (all.size() <= PrintColumns) {
        lines.push_back(text);
        return lines;
    }
    for (qsizetype at = 0; at < all.size(); at += PrintColumns)
        lines.push_back(all.mid(at, PrintColumns).toStdString());
    return lines;
}

std::string CSummaryListBox::PageHeader(const std::string& title, int page, int pages)
{
    const QString pageText = QStringLiteral("Strona %1/%2").arg(page).arg(pages);
    const QString titleText = QString::fromStdString(title);
    // The page number ends at column 81; a title too long for that keeps one space before it.
    const qsizetype spaces = std::max<qsizetype>(1, PrintColumns - titleText.size() - pageText.size());
    return (titleText + QString(spaces, QLatin1Char(' ')) + pageText).toStdString();
}

// The index is not checked and must lie within m_aItems.
std::string CSummaryListBox::GetItemString(int index) const
{
    const SLB_ITEM_INFO& info = m_aItems[index];
    return withLineFeeds(info.bItem ? info.strText + " " + info.strValue : info.strText);
}

// Rebuilds the lines from the current records on every run and returns their number, from which
// OnBeginPrinting works out the pages.
int CSummaryListBox::SetLinesTotal()
{
    m_aPrintLines.clear();
    for (int i = 0; i < static_cast<int>(m_aItems.size()); ++i)
        for (std::string& line : LineBreaking(GetItemString(i)))
            m_aPrintLines.push_back(std::move(line));
    return static_cast<int>(m_aPrintLines.size());
}

// Cancelling the dialog ends quietly; only a failed print job leaves a warning.
void CSummaryListBox::Print()
{
    QPrinter printer(QPrinter::HighResolution);
    if (!printDialog()(printer))
        return;
    if (!PrintTo(printer))
        qWarning("Nie można wydrukować zestawienia na drukarce %s.", qUtf8Printable(printer.printerName()));
}

// The painter must be active before OnBeginPrinting, which measures fonts on its device, and that
// call must precede the loop because it sets m_nMaxPage. Returns false if the printer cannot be
// opened or a new page fails.
bool CSummaryListBox::PrintTo(QPrinter& printer)
{
    printer.setDocName(QString::fromStdString(LoadStringResource(AFX_IDS_APP_TITLE).value_or(std::string())));
    QPainter painter;
    if (!painter.begin(&printer))
        return false;
    OnBeginPrinting(painter, printer.pageLayout().paintRectPixels(printer.resolution()));
    bool good = true;
    for (int page = 1; page <= m_nMaxPage && good; ++page) {
        // Starting the painter already opens the first page, so a new one is asked for only from
        // page 2 on.
        if (page > 1)
            good = printer.newPage();
        if (good)
            OnPrint(painter, page);
    }
    // Runs after a failure too, so the print fonts are released either way.
    OnEndPrinting();
    if (!good) {
        printer.abort();
        return false;
    }
    return painter.end();
}

void CSummaryListBox::OnPrint(QPainter& painter, int page)
{
    PrintPageHeader(painter, page);
    PrintPage(painter, page);
}

void CSummaryListBox::OnBeginPrinting(QPainter& painter, const QRect& page)
{
    const int dpiY = painter.device()->logicalDpiY();
    // Ten points in device pixels: at 600 dpi 10 * 600 / 72 gives 83.
    const int pixels = 10 * dpiY / 72;
    m_fontPrint = std::make_unique<QFont>(QStringLiteral("Courier New"));
    m_fontPrint->setPixelSize(std::max(1, pixels));
    m_fontPrint->setWeight(QFont::Normal);
    m_fontPrint->setStyleHint(QFont::TypeWriter);
    // Copied after the size is set, so both fonts share it and the header fits the same line grid.
    m_fontPrintBold = std::make_unique<QFont>(*m_fontPrint);
    m_fontPrintBold->setWeight(QFont::ExtraBold);
    const QFontMetrics metrics(*m_fontPrint, painter.device());
    m_nPrintLineHeight = std::max(1, metrics.height() + metrics.leading());
    m_nPrintWidth = metrics.horizontalAdvance(QString::fromLatin1(kRuler));
    // A page too low for the header still prints a line on each page.
    const int body = (page.height() - kFreeLines * m_nPrintLineHeight) / m_nPrintLineHeight;
    // With a page height of 6000 and lines of 100, (6000 - 700) / 100 gives 53 lines.
    m_nLinesPerPage = static_cast<unsigned>(std::max(1, body));
    m_nLinesTotal = static_cast<unsigned>(SetLinesTotal());
    // Rounds up: 120 lines at 53 a page give 3 pages. An empty summary still gets one page, with
    // only the header on it.
    m_nMaxPage = std::max(1, static_cast<int>((m_nLinesTotal + m_nLinesPerPage - 1) / m_nLinesPerPage));
    m_nPrintLeft = (page.width() - m_nPrintWidth) / 2;
}

void CSummaryListBox::PrintPageHeader(QPainter& painter, int page)
{
    painter.save();
    painter.setFont(*m_fontPrintBold);
    const QFontMetrics metrics(*m_fontPrintBold, painter.device());
    const int h = m_nPrintLineHeight;
    painter.drawText(m_nPrintLeft, 2 * h + metrics.ascent(),
                     QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm")));
    painter.drawText(m_nPrintLeft, 3 * h + metrics.ascent(), QString::fromStdString(PageHeader(m_strPrintTitle, page, m_nMaxPage)));
    // Four and a half line heights down, midway between the title's row 3 and the body's first row
    // 5.
    const int y = 3 * h + (3 * h) / 2;
    painter.drawLine(m_nPrintLeft, y, m_nPrintLeft + m_nPrintWidth, y);
    painter.restore();
}

void CSummaryListBox::PrintPage(QPainter& painter, int page)
{
    // Without this return, m_nLinesTotal - 1 would wrap round to a huge unsigned number.
    if (m_aPrintLines.empty())
        return;
    painter.save();
    painter.setFont(*m_fontPrint);
    const QFontMetrics metrics(*m_fontPrint, painter.device());
    const unsigned first = static_cast<unsigned>(page - 1) * m_nLinesPerPage;
    const unsigned last = std::min<unsigned>(m_nLinesTotal - 1, first + m_nLinesPerPage - 1);
    for (unsigned i = first; i <= last && i < m_aPrintLines.size(); ++i)
        painter.drawText(m_nPrintLeft, static_cast<int>(kBodyLine + i - first) * m_nPrintLineHeight + metrics.ascent(),
                         QString::fromStdString(m_aPrintLines[i]));
    painter.restore();
}

// The header and page functions dereference these fonts, so neither may be called again before the
// next OnBeginPrinting.
void CSummaryListBox::OnEndPrinting()
{
    m_fontPrint.reset();
    m_fontPrintBold.reset();
}

} // namespace qx::controls
