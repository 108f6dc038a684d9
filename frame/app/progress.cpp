/*
 * Shows the progress of a long operation in a frameless window. Start lays out, centres and shows
 * it; AddText lists steps, Update moves the running mark on, and Init, SetPos and SetText drive
 * the bar and the texts. The calls change stored state or the bar and then have PumpPaint draw at
 * once, because the reporting operation occupies the main thread. m_bCreated is set by the first
 * Start and stays set; before that, steps and texts are kept but nothing is drawn. Stop empties
 * them and hides the window, which a later Start can show again.
 */
#include "frame/app/progress.h"

#include "controls/core/errorinfo.h"
#include "controls/views/stock.h"
#include "controls/views/sysinfo.h"
#include "platform/ui/application.h"
#include "platform/ui/messagebox.h"
#include "platform/ui/window.h"

#include <QtCore/QTimerEvent>
#include <QtGui/QPainter>
#include <QtGui/QScreen>
#include <QtGui/QWindow>
#include <QtWidgets/QApplication>
#include <QtWidgets/QStyle>

namespace qx::frame {

namespace {

constexpr int kIconSize = 32;
// Never displayed: its width in the bold font sets the width of the step column, so changing it
// resizes the window.
constexpr const char* kSizingText = "Zadanie do wykonanie jest i jeszcz wiecej ";

const QFont& normalFont()
{
    return qx::controls::CVelStock::GetFont(qx::controls::VEL_FONT_NORMAL);
}

const QFont& boldFont()
{
    return qx::controls::CVelStock::GetFont(qx::controls::VEL_FONT_BOLD);
}

constexpr int kProgressControlId = 1000;

int qHeight(const QFont& font)
{
    return QFontMetrics(font).boundingRect(QStringLiteral("Q")).height();
}

// A Windows rectangle (right and bottom outside) as Qt keeps it.
QRect windowsRect(int left, int top, int right, int bottom)
{
    return QRect(left, top, right - left, bottom - top);
}

} // namespace

// The bar is a child of this widget, which deletes it; it stays hidden until Init gives it a
// range.
CRtProgress::CRtProgress() : m_pBar(new QProgressBar(this))
{
    setWindowFlags(Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::WindowTransparentForInput |
                   Qt::WindowDoesNotAcceptFocus);
    setAttribute(Qt::WA_ShowWithoutActivating);
    qx::ui::setControlId(m_pBar, kProgressControlId);
    m_pBar->setTextVisible(false);
    m_pBar->hide();
}

CRtProgress::~CRtProgress() = default;

QSize CRtProgress::CalcLayout()
{
    const int normal = qHeight(normalFont());
    const int bold = qHeight(boldFont());
    const QFontMetrics boldMetrics(boldFont());
    m_icon = windowsRect(10, 10, 10 + kIconSize, 10 + kIconSize);
    const int iconRight = m_icon.left() + m_icon.width();
    const int markerRight = iconRight + 18;
    const int stepRight = markerRight + boldMetrics.horizontalAdvance(QString::fromUtf8(kSizingText)) + 10;
    const int statusRight = stepRight + boldMetrics.horizontalAdvance(QStringLiteral("OK")) + 10;
    const int textBlock = (kVisibleSteps - 1) * (normal + 2) + 10 + (bold + 2);
    const int bottom = std::max(textBlock, m_icon.top() + m_icon.height());
    m_markerColumn = windowsRect(iconRight + 10, 10, markerRight, bottom);
    m_stepColumn = windowsRect(markerRight, 10, stepRight, bottom);
    m_statusColumn = windowsRect(stepRight + 10, 10, statusRight, bottom);
    m_progressLine = windowsRect(10, bottom + 10, statusRight, bottom + 10 + normal);
    const int progressBottom = bottom + 10 + normal;
    m_detailLine = windowsRect(10, progressBottom, statusRight, progressBottom + normal);
    // One pixel of border on each side.
    return QSize(statusRight + 10 + 2, progressBottom + normal + 10 + 2);
}

HRESULT CRtProgress::Start()
{
    if (!m_bCreated) {
        // The main window is the owner it stays above, never its parent: the application owns this
        // window and may outlive the main window, which would otherwise delete it a second time.
        auto* app = qx::ui::Application::instance();
        m_owner = app ? app->mainWindow() : nullptr;
        if (m_owner && m_owner->windowHandle()) {
            // The native window must exist before it can be given a transient parent;
            // windowHandle() is null until create() has run.
            create();
            windowHandle()->setTransientParent(m_owner->windowHandle());
        }
        m_bCreated = true;
    }
    m_pBar->hide();
    // Sizing comes before the move below, which uses the new rectangle's centre, and before the
    // bar is placed on the progress line that CalcLayout computes.
    resize(CalcLayout());
    m_pBar->setGeometry(m_progressLine);
    const QWidget* owner = m_owner.data();
    // m_owner becomes null by itself when the main window is destroyed; the window is then centred
    // on the screen's free area.
    const QRect around = owner ? owner->frameGeometry() : screen()->availableGeometry();
    move(around.center() - rect().center());
    show();
    raise();
    PumpPaint();
    m_started.start();
    return S_OK;
}

HRESULT CRtProgress::Stop()
{
    m_nCurrent = -1;
    m_steps.clear();
    m_strLabel.clear();
    m_strDetail.clear();
    if (m_bCreated) {
        hide();
        QApplication::beep();
    }
    return S_OK;
}

HRESULT CRtProgress::Init(const char* label, short minimum, short maximum)
{
    // The added space separates the label from the bar, which starts where the measured label
    // ends.
    m_strLabel = std::string(label ? label : "") + " ";
    if (!m_bCreated) return S_OK;
    m_pBar->setRange(minimum, maximum);
    m_pBar->setValue(minimum);
    const QFontMetrics metrics(normalFont());
    const int labelWidth = metrics.horizontalAdvance(QString::fromStdString(m_strLabel));
    m_pBar->setGeometry(m_progressLine.left() + labelWidth, m_progressLine.top(), m_progressLine.width() - labelWidth,
                        metrics.height());
    m_pBar->show();
    PumpPaint();
    return S_OK;
}

HRESULT CRtProgress::SetPos(std::uint32_t position)
{
    // The value 0xFFFFFFFF means one step forward: a bar at 4 goes to 5. QProgressBar ignores
    // values outside its range, so a step past the maximum changes nothing.
    const int value = position == 0xFFFFFFFFu ? m_pBar->value() + 1 : static_cast<int>(position);
    m_pBar->setValue(value);
    PumpPaint();
    return S_OK;
}

HRESULT CRtProgress::Clear()
{
    m_strLabel.clear();
    m_strDetail.clear();
    if (m_bCreated) {
        m_pBar->hide();
        PumpPaint();
    }
    return S_OK;
}

HRESULT CRtProgress::AddText(const char* text)
{
    m_steps.emplace_back(text ? text : "");
    // The first step added becomes the running one without a call to Update.
    if (m_nCurrent < 0) m_nCurrent = 0;
    PumpPaint();
    return S_OK;
}

HRESULT CRtProgress::Update()
{
    // The finished step's label, detail and bar go before the mark moves on.
    Clear();
    // With three steps the mark starts at 0, and successive calls give 1, 2 and then -1, when
    // paintEvent shows every drawn step as "ok".
    if (m_nCurrent < 0) m_nCurrent = m_steps.empty() ? -1 : 0;
    else if (++m_nCurrent >= static_cast<int>(m_steps.size())) m_nCurrent = -1;
    PumpPaint();
    return S_OK;
}

void CRtProgress::SetText(const char* text)
{
    m_strDetail = text ? text : "";
    PumpPaint();
}

HRESULT CRtProgress::ShowTip(const char* title, const char* text, QWidget* window)
{
    qx::controls::TipMsgBox(window, title ? title : "", text ? text : "", MB_ICONINFORMATION);
    QApplication::beep();
    return S_OK;
}

HRESULT CRtProgress::ShowTipAt(const char* title, const char* text, long x, long y)
{
    qx::controls::TipMsgBox(QPoint(static_cast<int>(x), static_cast<int>(y)), title ? title : "", text ? text : "",
                            MB_ICONINFORMATION);
    QApplication::beep();
    return S_OK;
}

// A timer someone set on the window ends its showing, once.
void CRtProgress::timerEvent(QTimerEvent* event)
{
    // Only the showing ends; steps and texts stay until Stop.
    hide();
    QApplication::beep();
    killTimer(event->timerId());
    QWidget::timerEvent(event);
}

// The operation that reports runs on the main thread: the window and every window waiting for a
// repaint are painted now, and nothing else is taken from the queue, so no input reaches the program.
void CRtProgress::PumpPaint()
{
    if (!m_bCreated || !isVisible()) return;
    repaint();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::UpdateRequest);
}

void CRtProgress::paintEvent(QPaintEvent*)
{
    using qx::controls::GetSysColor;
    QPainter painter(this);
    const QColor face = GetSysColor(qx::controls::COLOR_BTNFACE);
    const QColor text = GetSysColor(qx::controls::COLOR_BTNTEXT);
    painter.fillRect(rect(), face);
    painter.setPen(GetSysColor(qx::controls::COLOR_WINDOWFRAME));
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
    // Moves the origin inside the border. CalcLayout leaves this pixel out of its rectangles and
    // adds two to the size it returns.
    painter.translate(1, 1);
    style()->standardIcon(QStyle::SP_MessageBoxWarning).paint(&painter, m_icon);
    painter.setPen(text);
    const int clientBottom = height() - 2;
    int top = m_stepColumn.top();
    for (int i = 0; i < static_cast<int>(m_steps.size()); ++i) {
        const bool current = i == m_nCurrent;
        const QFont& font = current ? boldFont() : normalFont();
        painter.setFont(font);
        // The running step is bold and may be taller, so the line positions are added up as they
        // are drawn, not computed from the index.
        const int lineHeight = QFontMetrics(font).height() + 2;
        const QRect line(m_stepColumn.left(), top, m_stepColumn.width(), lineHeight);
        painter.drawText(line, Qt::AlignLeft | Qt::AlignVCenter, QString::fromStdString(m_steps[static_cast<std::size_t>(i)]));
        const QRect status(m_statusColumn.left(), top, m_statusColumn.width(), lineHeight);
        if (current) {
            const int middle = line.center().y();
            const int left = m_markerColumn.left();
            painter.setBrush(text);
            painter.drawPolygon(QPolygon({QPoint(left, middle - 6), QPoint(left, middle + 2), QPoint(left + 4, middle - 2)}));
            painter.drawText(status, Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("..."));
        } else if (m_nCurrent < 0 || i < m_nCurrent) {
            // Steps before the running one are done; those after it get no status text.
            painter.drawText(status, Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("ok"));
        }
        top += lineHeight;
        // Steps that would start in the last 20 pixels or below are not drawn, though they still
        // count in Update.
        if (top > clientBottom - 20) break;
    }
    painter.setFont(normalFont());
    painter.drawText(m_detailLine, Qt::AlignLeft | Qt::AlignVCenter, QString::fromStdString(m_strDetail));
    // Drawn across the whole line; the bar, a child widget, covers the part to the right of the
    // label while it is shown.
    painter.drawText(m_progressLine, Qt::AlignLeft | Qt::AlignVCenter, QString::fromStdString(m_strLabel));
}

} // namespace qx::frame
