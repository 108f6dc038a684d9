/*
 * Shows prepared report pages in a scrolling window inside a dialog and lets the user turn, zoom
 * and print them. The dialog keeps the list of reports and the current one, while the page being
 * shown is kept by the report itself: turning a page sets it there and then repaints the page
 * window, which asks the report for it. Zoom travels from the dialog to the page window and into
 * the profile at each change; size and position are read on opening and written on closing. The
 * reports are only pointed at, so they must outlive the dialog.
 */
#include "print/engine/previewdlg.h"

#include "controls/core/state.h"
#include "platform/base/error.h"
#include "platform/base/format.h"
#include "platform/base/profile.h"
#include "platform/ui/messagebox.h"
#include "platform/ui/window.h"
#include "platform/ui/message.h"
#include "platform/ui/updown.h"
#include "print/engine/currencyedit.h"
#include "print/engine/velstring.h"

#include <QtGui/QIcon>
#include <QtGui/QKeyEvent>
#include <QtGui/QPainter>
#include <QtGui/QScreen>
#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QScrollBar>

#include <algorithm>

namespace qx::print {

namespace {

constexpr DWORD kButton = WS_CHILD | WS_VISIBLE | WS_TABSTOP;
// Handed to readInt as the default, so getting it back means that the value was not stored.
constexpr int kMissing = -10000;

// The help button has no WS_VISIBLE, so it starts hidden. The page window is not listed because
// onInitDialog makes it.
ui::DialogTemplate PreviewTemplate()
{
    using C = CVelRpPreviewDlg;
    return ui::DialogTemplate{
        "Podgląd wydruku",
        {440, 249},
        WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME,
        8,
        {
            {"Button", "&Drukuj", C::idPrintButton, {2, 2, 45, 14}, kButton | BS_DEFPUSHBUTTON},
            {"Button", "P&oprzednia strona", C::idPrevious, {49, 2, 65, 14}, kButton},
            {"Button", "N&astępna strona", C::idNext, {116, 2, 65, 14}, kButton},
            {"Button", "Idź do &strony", C::idGoTo, {183, 2, 45, 14}, kButton},
            {"Button", "Po&większ", C::idZoomIn, {230, 2, 45, 14}, kButton},
            {"Button", "Po&mniejsz", C::idZoomOut, {277, 2, 45, 14}, kButton},
            {"Button", "Zamknij", C::idClose, {324, 2, 45, 14}, kButton},
            {"Button", "Pomoc", C::idHelpButton, {371, 2, 50, 14}, WS_CHILD | WS_TABSTOP},
        }};
}

ui::DialogTemplate GoToTemplate()
{
    return ui::DialogTemplate{
        "Idź do strony",
        {207, 47},
        WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME,
        8,
        {
            {"Static", "Idź do strony:", 0xFFFF, {7, 9, 43, 8}, WS_CHILD | WS_VISIBLE},
            {"Edit", "", 15021, {66, 7, 58, 14}, kButton | WS_BORDER | ES_RIGHT | ES_NUMBER},
            {"msctls_updown32", "", 15022, {129, 7, 11, 14}, WS_CHILD | WS_VISIBLE | ui::UDS_ARROWKEYS},
            {"Button", "OK", IDOK, {150, 7, 50, 14}, kButton | BS_DEFPUSHBUTTON},
            {"Button", "Anuluj", IDCANCEL, {150, 24, 50, 14}, kButton},
        }};
}

// Screen pixels per hundredth of a millimetre, with 2540 of them to the inch. At 96 dpi a page
// 21000 wide takes 21000 * 96 / 2540 = 793 whole pixels.
double PixelsPerHiMetric(const QWidget* widget)
{
    return widget->logicalDpiX() / 2540.0;
}

} // namespace

// --- the go-to-page dialog ---

CVelRpGoToPageDlg::CVelRpGoToPageDlg(QWidget* parent) : ui::Dialog(GoToTemplate(), parent) {}

bool CVelRpGoToPageDlg::onInitDialog()
{
    // The number stands selected, so that the page typed replaces it.
    auto* edit = static_cast<QLineEdit*>(item(15021));
    edit->setText(QString::number(page));
    edit->selectAll();
    ui::sendMessage(item(15022), ui::UDM_SETRANGE32, 1, count);
    return true;
}

// Until the number passes, the dialog stays open and page keeps the caller's value. With a count
// of 0 no number passes, so only a cancel gets out.
void CVelRpGoToPageDlg::onOK()
{
    // The exchange's standard prompts: first a whole number at all, then one within the range.
    bool number = false;
    const int value = static_cast<QLineEdit*>(item(15021))->text().trimmed().toInt(&number);
    std::string prompt;
    if (!number)
        prompt = LoadStringResource(AFX_IDP_PARSE_INT);
    else if (value < 1 || value > count)
        prompt = base::formatMessage(LoadStringResource(AFX_IDP_PARSE_INT_RANGE), {"1", std::to_string(count)});
    if (!prompt.empty()) {
        ui::messageBox(this, prompt, ui::programTitle(), MB_ICONEXCLAMATION);
        item(15021)->setFocus();
        return;
    }
    page = value;
    ui::Dialog::onOK();
}

// --- the page window ---

CVelRpPreviewWnd::CVelRpPreviewWnd(QWidget* parent) : QAbstractScrollArea(parent)
{
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // paintEvent fills just the page, so the dark ground around it, or everywhere without a
    // report, comes from this automatic fill.
    viewport()->setBackgroundRole(QPalette::Dark);
    viewport()->setAutoFillBackground(true);
}

void CVelRpPreviewWnd::SetRepMan(report::CReportManager* report)
{
    m_report = report;
    ResizeScrollBars();
}

void CVelRpPreviewWnd::SetZoom(int percent)
{
    m_zoom = percent;
    ResizeScrollBars();
}

// Scroll ranges and painting both start from this size, so they agree. A page of 21000 by 29700 at
// 96 dpi gives 793 + 20 = 813 by 1122 + 20 = 1142 pixels, and at 200 percent 1626 by 2284: the
// margins grow with the zoom.
QSize CVelRpPreviewWnd::ShownSize() const
{
    if (!m_report)
        return {};
    const double scale = PixelsPerHiMetric(this);
    const int width = static_cast<int>(m_report->GetPageWidth() * scale) + 2 * kMargin;
    const int height = static_cast<int>(m_report->GetPageHeight() * scale) + 2 * kMargin;
    return {width * m_zoom / 100, height * m_zoom / 100};
}

// Sets each range to what sticks out of the window: 1626 pixels in a viewport of 800 give 0 to
// 826, and a page that fits gives 0. It also asks for a repaint, which SetRepMan, SetZoom and the
// dialog's RefreshPage rely on.
void CVelRpPreviewWnd::ResizeScrollBars()
{
    const QSize shown = ShownSize();
    const QSize client = viewport()->size();
    horizontalScrollBar()->setRange(0, std::max(0, shown.width() - client.width()));
    horizontalScrollBar()->setPageStep(client.width());
    horizontalScrollBar()->setSingleStep(std::max(1, client.width() / 10));
    verticalScrollBar()->setRange(0, std::max(0, shown.height() - client.height()));
    verticalScrollBar()->setPageStep(client.height());
    verticalScrollBar()->setSingleStep(std::max(1, client.height() / 10));
    viewport()->update();
}

void CVelRpPreviewWnd::resizeEvent(QResizeEvent* event)
{
    QAbstractScrollArea::resizeEvent(event);
    ResizeScrollBars();
}

void CVelRpPreviewWnd::paintEvent(QPaintEvent*)
{
    if (!m_report)
        return;
    QPainter painter(viewport());
    const QSize shown = ShownSize();
    const QSize client = viewport()->size();
    // A page narrower than the window stands in its middle; a wider one scrolls.
    const int x = shown.width() > client.width() ? -horizontalScrollBar()->value() : (client.width() - shown.width()) / 2;
    const int y = shown.height() > client.height() ? -verticalScrollBar()->value() : (client.height() - shown.height()) / 2;
    // The border stands the margin in from the page's left and top and twice the margin in from its
    // right and bottom, at every zoom.
    const QRect page(x + kMargin, y + kMargin, shown.width() - 3 * kMargin, shown.height() - 3 * kMargin);
    painter.fillRect(page, Qt::white);
    painter.setPen(Qt::black);
    // Qt's outline reaches one pixel past the rectangle's width and height, so it is drawn one
    // smaller to stay inside the clip.
    painter.drawRect(page.adjusted(0, 0, -1, -1));
    // The clip is given in viewport pixels, so it is set before the painter is moved and scaled.
    // From then on the report draws in hundredths of a millimetre.
    painter.setClipRect(page);
    painter.translate(page.topLeft());
    const double scale = PixelsPerHiMetric(this) * m_zoom / 100.0;
    painter.scale(scale, scale);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    report::CPainterDC device(painter);
    m_report->PrintPage(&device, m_report->GetCurrentPage());
}

void CVelRpPreviewWnd::mousePressEvent(QMouseEvent* event)
{
    auto* dialog = qobject_cast<QWidget*>(parent());
    // The dialog's class has no Q_OBJECT, so qobject_cast cannot recognise it. Under another
    // parent a click does not zoom.
    auto* preview = dynamic_cast<CVelRpPreviewDlg*>(dialog);
    if (preview && event->button() == Qt::LeftButton)
        preview->DoZoomin();
    else if (preview && event->button() == Qt::RightButton)
        preview->DoZoomout();
    QAbstractScrollArea::mousePressEvent(event);
}

// --- the dialog ---

CVelRpPreviewDlg::CVelRpPreviewDlg(QWidget* parent) : ui::Dialog(PreviewTemplate(), parent)
{
    setWindowFlags(windowFlags() | Qt::WindowMinMaxButtonsHint);
    onCommand(idPrintButton, [this] { OnPreviewPrint(); });
    onCommand(idPrevious, [this] { OnPreviewPrev(); });
    onCommand(idNext, [this] { OnPreviewNext(); });
    onCommand(idGoTo, [this] { OnPreviewNumpage(); });
    onCommand(idZoomIn, [this] { OnPreviewZoomin(); });
    onCommand(idZoomOut, [this] { OnPreviewZoomout(); });
    onCommand(idClose, [this] { OnPreviewClose(); });
}

// The placement is written before endDialog because WriteRegistry does nothing once the window is
// gone.
void CVelRpPreviewDlg::OnPreviewClose()
{
    WriteRegistry();
    endDialog(1);
}

void CVelRpPreviewDlg::OnPreviewPrint()
{
    endDialog(kPrint);
}

CVelRpPreviewDlg::~CVelRpPreviewDlg() = default;

int CVelRpPreviewDlg::FindRepMan(report::CReportManager* report) const
{
    const auto found = std::find(m_reports.begin(), m_reports.end(), report);
    return found == m_reports.end() ? -1 : static_cast<int>(found - m_reports.begin());
}

// Does not add the report to the list. Before the window exists the choice is only remembered, and
// onInitDialog hands it to the page window.
void CVelRpPreviewDlg::SetRepMan(report::CReportManager* report)
{
    m_current = report;
    if (m_page)
        m_page->SetRepMan(report);
}

base::Profile* CVelRpPreviewDlg::Profile() const
{
    if (m_profile)
        return m_profile;
    const controls::_PLD_PROCESS_STATE* state = controls::PldGetProcessState();
    return state ? state->m_pProfile.get() : nullptr;
}

bool CVelRpPreviewDlg::onInitDialog()
{
    // Without a current report the first listed one is taken; a current one with an empty list is
    // added to it, so that paging and page numbers have a list to work on.
    if (!m_current && !m_reports.empty())
        SetRepMan(m_reports.front());
    else if (m_current && m_reports.empty())
        m_reports.push_back(m_current);
    m_page = new CVelRpPreviewWnd(this);
    ui::setControlId(m_page, idPage);
    m_page->SetRepMan(m_current);
    m_page->show();
    ResizeControls();
    QIcon icon;
    icon.addFile(":/pressan/8004/large", QSize(32, 32));
    icon.addFile(":/pressan/8004/small", QSize(16, 16));
    setWindowIcon(icon);
    base::Profile* profile = Profile();
    int zoom = 100;
    try {
        // Bit 1 restores the placement, bit 2 the zoom. Height stands for the whole size and Left
        // for the whole position: when one is missing, its partner is not read.
        if (profile && (m_restoreFlags & 1)) {
            const int height = profile->readInt(kSection, "Height", kMissing);
            if (height != kMissing)
                resize(profile->readInt(kSection, "Width", width()), height);
            const int left = profile->readInt(kSection, "Left", kMissing);
            if (left != kMissing)
                move(left, profile->readInt(kSection, "Top", y()));
            // Maximising comes after the size and position, so that leaving the maximised state
            // returns to them.
            if (profile->readInt(kSection, "Maximized", 0) != 0)
                setWindowState(windowState() | Qt::WindowMaximized);
        }
        if (profile && (m_restoreFlags & 2)) {
            // A negative stored zoom reads as a large unsigned number, so it is the largest zoom.
            const auto stored = static_cast<unsigned>(profile->readInt(kSection, "Zoom", 100));
            zoom = static_cast<int>(std::clamp<unsigned>(stored, kMinZoom, kMaxZoom));
        }
    } catch (const base::Error& error) {
        // A damaged profile keeps the defaults: the preview still opens.
        zoom = 100;
        qWarning("Podgląd wydruku: nie można odczytać ustawień okna: %s", error.what());
    }
    SetZoom(zoom);
    return true;
}

// The page window takes what is left below the buttons: with buttons 23 pixels high it starts at
// 27. A resize may come before onInitDialog has made it, hence the null test.
void CVelRpPreviewDlg::ResizeControls()
{
    QWidget* button = item(idPrintButton);
    if (!button)
        return;
    const int top = button->height() + 4;
    if (m_page)
        m_page->setGeometry(0, top, width(), std::max(0, height() - top));
}

void CVelRpPreviewDlg::resizeEvent(QResizeEvent* event)
{
    ui::Dialog::resizeEvent(event);
    ResizeControls();
}

void CVelRpPreviewDlg::closeEvent(QCloseEvent* event)
{
    WriteRegistry();
    ui::Dialog::closeEvent(event);
}

// Writes the placement only, as SetZoom stores the zoom. commit is reached once all five values
// went through; an exception skips it.
void CVelRpPreviewDlg::WriteRegistry()
{
    base::Profile* profile = Profile();
    if (!profile || !isCreated())
        return;
    try {
        base::Profile::Batch batch(*profile);
        // For a maximised window this is the size it returns to, so the full screen is not stored
        // as its normal size.
        const QRect normal = normalGeometry().isValid() ? normalGeometry() : geometry();
        profile->writeInt(kSection, "Maximized", isMaximized() ? 1 : 0);
        profile->writeInt(kSection, "Width", normal.width());
        profile->writeInt(kSection, "Height", normal.height());
        profile->writeInt(kSection, "Left", normal.x());
        profile->writeInt(kSection, "Top", normal.y());
        batch.commit();
    } catch (const base::Error& error) {
        // Closing goes on without it: the next opening only starts from the defaults.
        qWarning("Podgląd wydruku: nie można zapisać położenia okna: %s", error.what());
    }
}

int CVelRpPreviewDlg::GetZoom() const
{
    return m_zoom;
}

// Does not clamp, so callers must keep to the limits. The zoom is shown even if the profile cannot
// be written.
void CVelRpPreviewDlg::SetZoom(int percent)
{
    m_zoom = percent;
    if (m_page)
        m_page->SetZoom(percent);
    if (base::Profile* profile = Profile()) {
        try {
            profile->writeInt(kSection, "Zoom", percent);
        } catch (const base::Error& error) {
            qWarning("Podgląd wydruku: nie można zapisać powiększenia: %s", error.what());
        }
    }
}

// From 198 the step would give 203, so the limit 200 is taken.
void CVelRpPreviewDlg::DoZoomin()
{
    SetZoom(GetZoom() < kMaxZoom ? std::min(GetZoom() + kZoomStep, kMaxZoom) : kMaxZoom);
}

void CVelRpPreviewDlg::DoZoomout()
{
    SetZoom(GetZoom() > kMinZoom ? std::max(GetZoom() - kZoomStep, kMinZoom) : kMinZoom);
}

// Cuts the report's preview range down to the pages it has, counted from 0. With 10 generated
// pages a range of 2 to 20 becomes 2 to 9, and a negative end also gives 9. A report without pages
// ends at -1, before its first page, and so counts as empty.
CVelRpPreviewDlg::Range CVelRpPreviewDlg::PagesOf(report::CReportManager* report)
{
    int first = 0, last = -1;
    report->GetPreviewRange(first, last);
    const int generated = report->GetPagesNo();
    Range range{std::max(first, 0), generated - 1};
    if (last >= 0)
        range.last = std::min(range.last, last);
    return range;
}

void CVelRpPreviewDlg::Repaint()
{
    if (m_page)
        m_page->viewport()->update();
}

// Used after a change of report, whose pages may differ in size: the scroll ranges are worked out
// again, while Repaint leaves them alone.
void CVelRpPreviewDlg::RefreshPage()
{
    if (m_page)
        m_page->ResizeScrollBars();
}

// Steps to the first page of the next report only from the last page of this one; after the last
// report nothing happens.
void CVelRpPreviewDlg::OnPreviewNext()
{
    if (!m_current)
        return;
    const int page = m_current->GetCurrentPage();
    if (page < PagesOf(m_current).last) {
        m_current->SetCurrentPage(page + 1);
        Repaint();
        return;
    }
    const int index = FindRepMan(m_current);
    if (index >= 0 && index + 1 < static_cast<int>(m_reports.size())) {
        SetRepMan(m_reports[static_cast<std::size_t>(index + 1)]);
        m_current->SetCurrentPage(PagesOf(m_current).first);
        RefreshPage();
    }
}

// The mirror of OnPreviewNext: the report before is entered at its last page, so the two undo each
// other across a border.
void CVelRpPreviewDlg::OnPreviewPrev()
{
    if (!m_current)
        return;
    const int page = m_current->GetCurrentPage();
    if (PagesOf(m_current).first < page) {
        m_current->SetCurrentPage(page - 1);
        Repaint();
        return;
    }
    const int index = FindRepMan(m_current);
    if (index > 0) {
        SetRepMan(m_reports[static_cast<std::size_t>(index - 1)]);
        m_current->SetCurrentPage(PagesOf(m_current).last);
        RefreshPage();
    }
}

// An empty range must not lower the sum: first 5 with last 2 would otherwise add -2.
int CVelRpPreviewDlg::SequenceCount() const
{
    int count = 0;
    for (report::CReportManager* report : m_reports) {
        const Range range = PagesOf(report);
        count += std::max(0, range.last - range.first + 1);
    }
    return count;
}

// With 3 pages in the first report and the second standing at index 1, the answer is 3 + 1 - 0 + 1
// = 5. A current report outside the list gives 0.
int CVelRpPreviewDlg::SequencePage() const
{
    int before = 0;
    for (report::CReportManager* report : m_reports) {
        const Range range = PagesOf(report);
        if (report == m_current)
            return before + m_current->GetCurrentPage() - range.first + 1;
        before += std::max(0, range.last - range.first + 1);
    }
    return 0;
}

// The inverse of SequencePage: with reports of 3 and 5 pages, page 5 passes the first, becomes 2
// and selects index 1 of the second. Empty reports are passed over, since a page of at least 1
// exceeds their count of 0.
bool CVelRpPreviewDlg::GoToPage(int page)
{
    for (report::CReportManager* report : m_reports) {
        const Range range = PagesOf(report);
        const int count = std::max(0, range.last - range.first + 1);
        if (page > count) {
            page -= count;
            continue;
        }
        if (page < 1)
            return false;
        SetRepMan(report);
        report->SetCurrentPage(range.first + page - 1);
        RefreshPage();
        return true;
    }
    return false;
}

// SequencePage may be 0, a number the dialog would refuse, so it opens on 1 at least. Its onOK has
// already held the number to the count, so GoToPage's answer is not needed.
void CVelRpPreviewDlg::OnPreviewNumpage()
{
    CVelRpGoToPageDlg dialog(this);
    dialog.page = std::max(SequencePage(), 1);
    dialog.count = SequenceCount();
    if (dialog.doModal() == IDOK)
        GoToPage(dialog.page);
}

// True means that the key is used up. Paging and arrow keys are taken even when the page fits, so
// that they do not go on to the buttons; a maximum above 0 tells that there is something to
// scroll.
bool CVelRpPreviewDlg::preTranslateMessage(QEvent* event)
{
    if (event->type() != QEvent::KeyPress)
        return false;
    auto* key = static_cast<QKeyEvent*>(event);
    if (!m_page)
        return false;
    QScrollBar* vertical = m_page->verticalScrollBar();
    QScrollBar* horizontal = m_page->horizontalScrollBar();
    const bool hasVertical = vertical->maximum() > 0;
    const bool hasHorizontal = horizontal->maximum() > 0;
    switch (key->key()) {
    case Qt::Key_PageUp:
        if (hasVertical)
            vertical->triggerAction(QAbstractSlider::SliderPageStepSub);
        return true;
    case Qt::Key_PageDown:
        if (hasVertical)
            vertical->triggerAction(QAbstractSlider::SliderPageStepAdd);
        return true;
    case Qt::Key_Left:
        if (hasHorizontal)
            horizontal->triggerAction(QAbstractSlider::SliderSingleStepSub);
        return true;
    case Qt::Key_Right:
        if (hasHorizontal)
            horizontal->triggerAction(QAbstractSlider::SliderSingleStepAdd);
        return true;
    case Qt::Key_Up:
        if (hasVertical)
            vertical->triggerAction(QAbstractSlider::SliderSingleStepSub);
        return true;
    case Qt::Key_Down:
        if (hasVertical)
            vertical->triggerAction(QAbstractSlider::SliderSingleStepAdd);
        return true;
    // Only the keypad's plus and minus zoom; those of the main keyboard go on.
    case Qt::Key_Plus:
        if (key->modifiers() & Qt::KeypadModifier) {
            DoZoomin();
            return true;
        }
        return false;
    case Qt::Key_Minus:
        if (key->modifiers() & Qt::KeypadModifier) {
            DoZoomout();
            return true;
        }
        return false;
    default: return false;
    }
}

} // namespace qx::print
