/*
 * Runs two animated dialogs, each composing a whole frame off screen on timers and leaving the
 * paint event to copy it. In CMatrixCtrl the three timers share the sweep position, the entry
 * indexes and the rain image: the sweep decides which entry is current, rain columns pick it up
 * when they are refilled, and each tick ends in Compose. Once the sweep has run past the last
 * entry it sets the rain index to -1, which tells RainTick to grow the picture. CStarWarsCtrl
 * instead hooks an existing dialog item and advances stars and text together in Frame.
 */
#include "controls/views/credits.h"

#include "controls/dialogs/dialogtemplates.h"
#include "platform/ui/timer.h"
#include "platform/ui/window.h"

#include <QtCore/QElapsedTimer>
#include <QtCore/QTimerEvent>
#include <QtGui/QPainter>
#include <QtWidgets/QFrame>

#include <chrono>
#include <cmath>
#include <mutex>

namespace qx::controls {

namespace {

constexpr int kSweepTimer = 1;
constexpr int kFallTimer = 2;
constexpr int kRainTimer = 3;
constexpr int kBandLength = 18;
constexpr int kBandGlyphs = 14;
const QColor kGreen(0, 255, 0);

// Both dialog constructors call this through a comma expression in the base initializer, so the
// templates are registered before CFlgDialog receives the name. The once flag lets either dialog
// come first and be opened repeatedly.
void registerCreditsTemplates()
{
    static std::once_flag once;
    std::call_once(once, [] {
        constexpr DWORD dialog = WS_POPUP | WS_SYSMENU;
        RegisterDialogTemplate("IDD_CREDITS", qx::ui::DialogTemplate{"", {260, 165}, dialog, 8, {}});
        RegisterDialogTemplate("IDD_CREDITS2", qx::ui::DialogTemplate{"",
                                                                      {350, 220},
                                                                      dialog,
                                                                      8,
                                                                      {{"Static", "STARS", CStarsDlg::IDC_STARS, {0, 0, 350, 220},
                                                                        WS_CHILD | WS_VISIBLE | WS_GROUP}}});
    });
}

// Only the difference between two readings is used. The narrowing cast can wrap, but unsigned
// subtraction still gives the right interval across a wrap.
unsigned systemTicks()
{
    using namespace std::chrono;
    return static_cast<unsigned>(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

} // namespace

const QString& CMatrixCtrl::GlyphAlphabet()
{
    static const QString glyphs = QString::fromUtf8("żPA©˘ŞŁĄ§©Bţ§żŢLçOŞ");
    return glyphs;
}

// A seed of 0 stands for the current time; another value makes the rain and the bands repeatable.
CMatrixCtrl::CMatrixCtrl(const std::string& text, QPixmap picture, QWidget* parent, unsigned seed)
    : QWidget(parent),
      m_strText(QString::fromStdString(text)),
      m_picture(std::move(picture)),
      m_random(seed ? seed : static_cast<unsigned>(std::time(nullptr))),
      m_strSweepBand(GlyphAlphabet()),
      m_strFallBand(GlyphAlphabet())
{
    m_bandFont = QFont(QStringLiteral("Tahoma"));
    m_bandFont.setStyleHint(QFont::SansSerif);
    m_bandFont.setPixelSize(14);
    m_bandFont.setBold(true);
    // paintEvent covers the widget with the composed frame, so Qt need not clear the background
    // before it.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

// Splits the text anew on each call. "A,B" gives "B" for 1 and nothing for 2 or -1. An empty text
// still has one entry, the empty string, so a missing entry and an empty one are different
// results.
std::optional<QString> CMatrixCtrl::Entry(int index) const
{
    const QStringList entries = m_strText.split(u',');
    if (index < 0 || index >= entries.size())
        return std::nullopt;
    return entries[index];
}

bool CMatrixCtrl::Create(DWORD style, const QRect& rect, QWidget* parent, UINT id)
{
    if (!parent)
        return false;
    // The client edge: the control's client area lies inside a sunken frame.
    auto* edge = new QFrame(parent);
    edge->setFrameStyle(QFrame::WinPanel | QFrame::Sunken);
    edge->setGeometry(rect);
    // The parent owns the frame and the frame now owns this control. Changing the parent hides a
    // widget, so visibility is set after this, and the geometry is relative to the frame.
    setParent(edge);
    setGeometry(edge->contentsRect());
    qx::ui::setControlId(this, static_cast<int>(id));
    edge->setVisible(style & WS_VISIBLE);
    setVisible(style & WS_VISIBLE);
    // Start derives the column grid and the band positions from width and height, so the geometry
    // must be in place first.
    Start();
    return true;
}

void CMatrixCtrl::Start()
{
    Compose();
    m_nFallY = -(height() / 3);
    m_nSweepX = -(width() / 2);
    SetUpRain();
    m_sweep.start(6, this);
    m_fall.start(9, this);
    m_rainTimer.start(72, this);
}

// Builds the column grid for the current size and blanks the rain image. The row count must be
// known before FillColumn runs, because the random text offset depends on it. With an average
// character width of 6, a column is 16 pixels wide and a 260 pixel control gets 16 columns.
void CMatrixCtrl::SetUpRain()
{
    const QFontMetrics metrics(font());
    m_nColumnWidth = metrics.averageCharWidth() + 10;
    m_nCellHeight = std::max(1, metrics.height());
    m_nColumns = std::min(MaxColumns, width() / m_nColumnWidth);
    m_nRows = height() / m_nCellHeight;
    m_columns.assign(static_cast<std::size_t>(m_nColumns), Column{});
    for (Column& column : m_columns) {
        // A column has 10 to 15 cells, and each cell keeps a fixed green level from 75 to 200 for
        // its settled look.
        column.cells.resize(static_cast<std::size_t>(10 + Random() % 6));
        for (Cell& cell : column.cells)
            cell.level = 75 + Random() % 126;
        FillColumn(column);
    }
    m_nActive = 0;
    m_nToggle = 1;
    m_rain = QImage(std::max(1, width()), std::max(1, height()), QImage::Format_RGB32);
    m_rain.fill(Qt::black);
    ComputeCentrePosition();
}

// Writes the current entry into the cells at a random offset and blanks the rest; with offset 3,
// "AB" lands in cells 3 and 4. Text beyond the last cell is cut off. Index -1 blanks the whole
// column, while an index past the end keeps the old characters.
void CMatrixCtrl::FillColumn(Column& column)
{
    const std::optional<QString> entry = Entry(m_nRainIndex);
    if (!entry && m_nRainIndex != -1)
        return;
    const QString spelled = entry.value_or(QString());
    const int offset = Random() % (m_nRows / 2 + 1);
    for (std::size_t k = 0; k < column.cells.size(); ++k) {
        const int i = static_cast<int>(k) - offset;
        column.cells[k].character = i >= 0 && i < spelled.size() ? spelled[i] : QChar(u' ');
    }
}

void CMatrixCtrl::ComputeCentrePosition()
{
    const QString entry = Entry(m_nCentreIndex).value_or(QString());
    m_nCentrePos = width() / 2 - QFontMetrics(font()).horizontalAdvance(entry) / 2;
}

QString CMatrixCtrl::RandomBand()
{
    QString band;
    for (int i = 0; i < kBandLength; ++i)
        band += GlyphAlphabet()[Random() % kBandGlyphs];
    return band;
}

// Opens its own painter on the rain image, so no other painter may be active on it during the
// call. Rows outside the column are ignored. Nothing is cleared first: a cell is erased by drawing
// its same character again in black.
void CMatrixCtrl::DrawCell(int column, int row, const QColor& colour)
{
    const Column& c = m_columns[static_cast<std::size_t>(column)];
    if (row < 0 || row >= static_cast<int>(c.cells.size()) || m_rain.isNull())
        return;
    QPainter painter(&m_rain);
    painter.setFont(font());
    painter.setPen(colour);
    painter.drawText(QRect(column * m_nColumnWidth, row * m_nCellHeight, m_nColumnWidth, m_nCellHeight),
                     Qt::AlignLeft | Qt::AlignTop, QString(c.cells[static_cast<std::size_t>(row)].character));
}

// Advances each active column by one cell. Phase 0 writes downwards with a bright head and settles
// the cell behind it to its own level; phase 1 goes down again in black. New columns start on
// alternate ticks, at most three at a time, because m_nToggle drops to 0 after a start and is
// restored on the next tick.
void CMatrixCtrl::RainTick()
{
    // A window narrower than one column has no rain, only the bands.
    if (m_nColumns > 0 && m_nActive <= m_nColumns && m_nToggle == 1) {
        for (int started = 0; started < 3 && m_nActive < m_nColumns; ++started) {
            int pick = Random() % m_nColumns;
            // Random picks are retried at most m_nColumns times, so a nearly full grid cannot hold
            // up the tick; if the last pick is still active, no more columns start this time.
            for (int tries = 0; m_columns[static_cast<std::size_t>(pick)].active && tries < m_nColumns; ++tries)
                pick = Random() % m_nColumns;
            Column& column = m_columns[static_cast<std::size_t>(pick)];
            if (column.active)
                break;
            column.active = true;
            DrawCell(pick, 0, Qt::white);
            column.row = 1;
            ++m_nActive;
            m_nToggle = 0;
        }
    } else {
        m_nToggle = 1;
    }
    for (int i = 0; i < m_nColumns; ++i) {
        Column& column = m_columns[static_cast<std::size_t>(i)];
        const int length = static_cast<int>(column.cells.size());
        if (!column.active || column.row >= length)
            continue;
        if (column.phase == 0) {
            DrawCell(i, column.row, kGreen);
            DrawCell(i, column.row - 1, QColor(0, column.cells[static_cast<std::size_t>(std::max(0, column.row - 1))].level, 0));
            // Erasing only proceeds while more than ten columns are active, so the screen never
            // empties. With ten columns or fewer they stay once written.
            ++column.row;
        } else if (m_nActive > 10) {
            DrawCell(i, column.row, Qt::black);
            if (++column.row == length) {
                // The refill must follow the black drawing of the last cell, which needs the old
                // character. This is also where a column takes up a new rain index.
                FillColumn(column);
                column.active = false;
                column.phase = 0;
                column.row = 0;
                --m_nActive;
            }
        }
        if (column.row == length) {
            DrawCell(i, column.row - 1, QColor(0, column.cells[static_cast<std::size_t>(column.row - 1)].level, 0));
            column.phase = 1;
            column.row = 0;
        }
    }
    if (m_nRainIndex == -1 && !m_picture.isNull()) {
        // The zoom is a percentage growing by a fifth per tick from 1. It passes 10000, a
        // hundredfold enlargement, on the 51st tick, roughly 3.7 seconds at 72 ms.
        m_dZoom *= 1.2;
        const int w = static_cast<int>(std::trunc(m_picture.width() * m_dZoom)) / 100;
        const int h = static_cast<int>(std::trunc(m_picture.height() * m_dZoom)) / 100;
        QPainter painter(&m_rain);
        if (m_dZoom < 10000) {
            painter.drawPixmap(QRect(width() / 2 - w / 2, height() / 2 - h / 2, w, h), m_picture);
        } else {
            m_rainTimer.stop();
            painter.fillRect(m_rain.rect(), Qt::black);
            painter.setPen(kGreen);
            painter.drawText(m_rain.rect(), Qt::AlignCenter | Qt::TextSingleLine, QString::fromUtf8(ClosingMessage()));
            // Dropping the picture closes this branch for good, and the message stays in the rain
            // image that Compose keeps copying. Without a picture the rain simply goes on.
            m_picture = QPixmap();
            m_bClosing = true;
        }
    }
    Compose();
}

// Moves the band one pixel and handles two events: reaching the centre position, where the next
// entry appears, and leaving on the right, where the next pass is prepared. For "A,B" the first
// pass shows A, the second B, and the third finds no entry, clears the line and resets the centre
// index to 0, which ends the sweeping.
void CMatrixCtrl::SweepTick()
{
    ++m_nSweepX;
    m_strSweepBand = RandomBand();
    // The equality test relies on the step of exactly one pixel; a larger step could jump over the
    // position.
    if (m_nSweepX == m_nCentrePos) {
        // An entry past the end is nothing: the centre line goes with it.
        const std::optional<QString> entry = Entry(m_nCentreIndex);
        m_strCentreLine = entry.value_or(QString());
        m_nCentreIndex = entry ? m_nCentreIndex + 1 : 0;
    }
    if (m_nSweepX > width()) {
        if (m_nCentreIndex != 0) {
            ++m_nRainIndex;
            // The centre index has already advanced, so this centres the entry that the coming
            // pass will reveal.
            ComputeCentrePosition();
        } else {
            m_nRainIndex = -1;
        }
        m_sweep.stop();
        m_nSweepX = 0;
        m_strSweepBand.clear();
        m_strFallBand.clear();
        if (m_nCentreIndex != 0) {
            m_nFallY = -(height() / 3);
            m_nSweepX = -(width() / 2);
            m_sweep.start(10, this);
            m_fall.start(15, this);
        }
    }
    Compose();
}

// The height follows from the sweep position, not from this timer's own count, so both bands stay
// in step. With a 260 by 165 control, sweep -130 gives -165, 0 gives 0, and 131 gives 166, which
// is past the bottom and stops the timer. The next pass restarts it.
void CMatrixCtrl::FallTick()
{
    m_strFallBand = RandomBand();
    const int half = width() / 2;
    m_nFallY = half > 0 ? static_cast<int>(std::trunc(static_cast<double>(m_nSweepX) / half * height())) : 0;
    if (m_nFallY > height()) {
        m_fall.stop();
        m_strFallBand.clear();
    }
    Compose();
}

// Layers the rain, the centre line and the two bands, in that order, so the bands lie on top. The
// rain image is only read here, which lets it accumulate between ticks while the rest is redrawn
// from scratch.
void CMatrixCtrl::Compose()
{
    if (m_frame.size() != size())
        m_frame = QImage(std::max(1, width()), std::max(1, height()), QImage::Format_RGB32);
    m_frame.fill(Qt::black);
    QPainter painter(&m_frame);
    if (!m_rain.isNull())
        painter.drawImage(0, 0, m_rain);
    painter.setFont(m_bandFont);
    painter.setPen(kGreen);
    const QRect client = rect();
    painter.drawText(client, Qt::AlignCenter | Qt::TextSingleLine, m_strCentreLine);
    const int cx = QFontMetrics(m_bandFont).horizontalAdvance(m_strCentreLine);
    if (m_nSweepX <= m_nCentrePos && width() / 2 + cx / 2 < m_nSweepX + cx)
        painter.fillRect(QRect(0, height() / 2 - m_nCellHeight / 2, width() - m_nCentrePos, height() / 2 + m_nCellHeight / 2),
                         Qt::black);
    painter.drawText(QRect(0, m_nFallY, width(), height()), Qt::AlignHCenter | Qt::AlignTop | Qt::TextSingleLine, m_strFallBand);
    painter.drawText(QRect(m_nSweepX, 0, width(), height()), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, m_strSweepBand);
    update();
}

void CMatrixCtrl::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.drawImage(0, 0, m_frame);
}

void CMatrixCtrl::timerEvent(QTimerEvent* event)
{
    if (event->timerId() == m_sweep.timerId())
        SweepTick();
    else if (event->timerId() == m_fall.timerId())
        FallTick();
    else if (event->timerId() == m_rainTimer.timerId())
        RainTick();
    else
        QWidget::timerEvent(event);
}

CMatrixDlg::CMatrixDlg(const char* text, QPixmap picture, QWidget* parent)
    : CFlgDialog((registerCreditsTemplates(), "IDD_CREDITS"), parent), m_strText(text ? text : ""), m_picture(std::move(picture))
{
}

bool CMatrixDlg::onInitDialog()
{
    const bool result = CFlgDialog::onInitDialog();
    // The control's sunken client edge: its client area lies 2 pixels inside the dialog's.
    m_ctrl = new CMatrixCtrl(m_strText, m_picture, this);
    m_ctrl->Create(WS_CHILD | WS_VISIBLE, rect(), this, 0);
    return result;
}

CStarWarsCtrl::CStarWarsCtrl() : CSubclassWnd(false), m_tickCount(systemTicks)
{
    m_font = QFont(QStringLiteral("Tahoma"));
    m_font.setStyleHint(QFont::SansSerif);
    m_font.setPixelSize(24);
    m_font.setBold(true);
}

CStarWarsCtrl::~CStarWarsCtrl()
{
    if (window())
        Unhook();
}

// A slow first frame gives a larger step, so the text covers similar ground in fewer frames. Step
// 4 with 100 ms becomes 8; step 2 with 10 ms would be 0 and is raised to 2.
int CStarWarsCtrl::ScaledCrawlStep(int step, unsigned milliseconds)
{
    return std::max(2, static_cast<int>(static_cast<unsigned>(step) * milliseconds / 50));
}

// Leaves z between -255 and 255, so z + 256 is at least 1 and StarPoint can divide by it. At speed
// 30 a star at -240 reaches -270 and restarts at 255. A negative speed wraps the other way.
void CStarWarsCtrl::MoveStar(Star& star, int speed)
{
    star.z -= speed;
    if (star.z >= 256)
        star.z = -255;
    else if (star.z < -255)
        star.z = 255;
}

// Perspective division around the picture's centre: x = 50 lies 10 pixels from the centre at z =
// 244 and 50 pixels at z = -156, so stars drift outwards as z falls.
QPoint CStarWarsCtrl::StarPoint(const Star& star, QSize size)
{
    return QPoint(star.x * 100 / (star.z + 256) + size.width() / 2, star.y * 100 / (star.z + 256) + size.height() / 2);
}

int CStarWarsCtrl::StarGrey(int z)
{
    // Stars nearer than the middle of the field stay at full white.
    return z < 0 ? 255 : std::max(0, 255 - z);
}

// Lines fade from yellow to black as they near the top. At y = 120 the colour is (120, 120, 45),
// and at y = 30 it is the plain grey (30, 30, 30). At 255 the blue part reaches 0, which joins the
// fixed yellow without a jump.
QColor CStarWarsCtrl::LineColour(int y)
{
    if (y >= 256)
        return QColor(255, 255, 0);
    const int level = std::clamp(y, 0, 255);
    return QColor(level, level, std::min(level, (255 - level) / 3));
}

bool CStarWarsCtrl::SubclassWindow(QWidget* control)
{
    if (!control)
        return false;
    HookWindow(control);
    std::minstd_rand random(static_cast<unsigned>(std::time(nullptr)));
    const auto rnd = [&random] { return static_cast<int>(random() % 32768); };
    for (Star& star : m_stars) {
        star.x = rnd() % 1025 - 512;
        star.y = rnd() % 1025 - 512;
        // This can yield -256, where StarPoint would divide by zero; DrawStars moves each star
        // before drawing it, which brings it into range.
        star.z = rnd() % 513 - 256;
    }
    m_nCrawlPos = control->height();
    const unsigned started = m_tickCount();
    Frame();
    // The step is scaled in place, so it has to be set before this call, and the first frame still
    // moves by the unscaled step.
    m_nCrawlStep = ScaledCrawlStep(m_nCrawlStep, m_tickCount() - started);
    qx::ui::setTimer(control, 1, 75);
    return true;
}

void CStarWarsCtrl::Frame()
{
    QWidget* w = window();
    if (!w)
        return;
    if (m_image.size() != w->size())
        m_image = QImage(std::max(1, w->width()), std::max(1, w->height()), QImage::Format_RGB32);
    // The stars fill the whole image and the crawl is then merged into it; the other order would
    // wipe out the text.
    DrawStars(m_image);
    DrawCrawl(m_image);
    w->update();
}

void CStarWarsCtrl::DrawStars(QImage& image)
{
    image.fill(QColor(0, 0, 64));
    QPainter painter(&image);
    for (Star& star : m_stars) {
        MoveStar(star, m_nStarSpeed);
        DrawStar(painter, star, image.size());
    }
}

void CStarWarsCtrl::DrawStar(QPainter& painter, const Star& star, QSize size)
{
    const int grey = StarGrey(star.z);
    painter.setPen(QColor(grey, grey, grey));
    painter.setBrush(Qt::white);
    // The star's box is three pixels each way; a stroked rectangle here covers one pixel more
    // than its size, so the rectangle given is one smaller.
    painter.drawEllipse(QRect(StarPoint(star, size), QSize(2, 2)));
}

// Draws the lines flat on a black picture, then squeezes each row into the star image. A line
// above the top is skipped, and when the last one has gone the crawl starts again from the bottom.
void CStarWarsCtrl::DrawCrawl(QImage& image)
{
    const int width = image.width();
    const int height = image.height();
    QImage crawl(width, height, QImage::Format_RGB32);
    crawl.fill(Qt::black);
    {
        QPainter painter(&crawl);
        painter.setFont(m_font);
        const QFontMetrics metrics(m_font);
        for (std::size_t i = 0; i < m_lines.size(); ++i) {
            const int cx = metrics.horizontalAdvance(m_lines[i]);
            const int y = metrics.height() * static_cast<int>(i) + m_nCrawlPos;
            if (y < 1) {
                if (i + 1 == m_lines.size())
                    m_nCrawlPos = height;
                continue;
            }
            painter.setPen(LineColour(y));
            painter.drawText(QPoint(width / 2 - cx / 2, y + metrics.ascent()), m_lines[i]);
        }
    }
    // Each row narrows toward the top, as the text recedes.
    for (int r = 0; r < height; ++r) {
        const double s = static_cast<double>(r) / height * width;
        const int rowWidth = static_cast<int>(std::trunc(s));
        if (rowWidth <= 0)
            continue;
        // In a 350 by 220 image, row 110 is 175 pixels wide, starts at x = 87 and takes every
        // second source pixel. OR keeps the stars visible, since black source pixels change
        // nothing.
        const int x0 = static_cast<int>(std::trunc(width - s)) / 2;
        const auto* source = reinterpret_cast<const QRgb*>(crawl.constScanLine(r));
        auto* target = reinterpret_cast<QRgb*>(image.scanLine(r));
        for (int x = 0; x < rowWidth && x0 + x < width; ++x)
            target[x0 + x] |= source[static_cast<long long>(x) * width / rowWidth];
    }
    m_nCrawlPos -= m_nCrawlStep;
}

bool CStarWarsCtrl::windowProc(QEvent* event)
{
    if (auto* m = qx::ui::asMessage(event); m && m->message == WM_TIMER && m->wParam == 1) {
        Frame();
        return CSubclassWnd::windowProc(event);
    }
    switch (event->type()) {
    case QEvent::Paint: {
        QPainter painter(window());
        painter.drawImage(0, 0, m_image);
        // Returning here keeps the hooked control's own painting from covering the frame.
        return true;
    }
    case QEvent::Resize:
        m_image = QImage();
        break;
    default:
        break;
    }
    return CSubclassWnd::windowProc(event);
}

CStarsDlg::CStarsDlg(const char* text, int crawlStep, int starSpeed, QWidget* parent)
    : CFlgDialog((registerCreditsTemplates(), "IDD_CREDITS2"), parent)
{
    m_ctrl.SetCrawlStep(crawlStep);
    m_ctrl.SetStarSpeed(starSpeed);
    // An empty or null text still gives one empty line, so the crawl has a last line to restart
    // on.
    const QStringList lines = QString::fromUtf8(text ? text : "").split(u',');
    for (const QString& line : lines)
        m_ctrl.AddTextLine(line.toStdString());
}

bool CStarsDlg::onInitDialog()
{
    // The base call comes first so that the dialog item can be looked up and hooked afterwards.
    const bool result = CFlgDialog::onInitDialog();
    m_ctrl.SubclassWindow(qx::ui::dialogItem(this, IDC_STARS));
    return result;
}

} // namespace qx::controls
