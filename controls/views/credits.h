#pragma once
// The two hidden credits screens. The falling-characters screen rains green columns that spell the
// entries of a comma-separated text while a band of glyphs sweeps across the middle and reveals
// the entries one by one; after the last, a picture grows from the centre and a closing message
// follows. The text-crawl screen flies a star field towards the viewer and scrolls lines of text
// upwards into a vanishing line. Both animate on timers; each step is a method of its own.

#include "controls/core/subclasswnd.h"
#include "controls/dialogs/flgdialog.h"

#include <QtCore/QBasicTimer>
#include <QtGui/QColor>
#include <QtGui/QFont>
#include <QtGui/QImage>
#include <QtGui/QPainter>
#include <QtGui/QPixmap>
#include <QtWidgets/QWidget>

#include <array>
#include <functional>
#include <optional>
#include <random>
#include <string>
#include <vector>

namespace qx::controls {

class QV_EXPORT CMatrixCtrl : public QWidget {
public:
    static constexpr int MaxColumns = 150;
    static const QString& GlyphAlphabet();
    static const char* ClosingMessage() { return "Thanks for your attention!"; }

    // Takes the picture; a null one never starts the closing zoom.
    CMatrixCtrl(const std::string& text, QPixmap picture, QWidget* parent, unsigned seed = 0);

    // Places the control with a sunken client edge over the rectangle of the parent, with the
    // style's visibility and the id, then starts it; false without a parent.
    virtual bool Create(DWORD style, const QRect& rect, QWidget* parent, UINT id);
    // Sets up the rain and starts the three timers.
    void Start();
    void SetUpRain();
    // One step of each timer.
    void RainTick();
    void SweepTick();
    void FallTick();

    std::optional<QString> Entry(int index) const;
    int Columns() const { return m_nColumns; }
    int ActiveColumns() const { return m_nActive; }
    int RainIndex() const { return m_nRainIndex; }
    int CentreIndex() const { return m_nCentreIndex; }
    const QString& CentreLine() const { return m_strCentreLine; }
    int SweepX() const { return m_nSweepX; }
    int CentrePosition() const { return m_nCentrePos; }
    double Zoom() const { return m_dZoom; }
    bool HasPicture() const { return !m_picture.isNull(); }
    bool ClosingShown() const { return m_bClosing; }
    bool IsErasing(int column) const { return m_columns[static_cast<std::size_t>(column)].phase == 1; }
    bool SweepRunning() const { return m_sweep.isActive(); }
    const QImage& Frame() const { return m_frame; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void timerEvent(QTimerEvent* event) override;

private:
    struct Cell {
        int level = 75;
        QChar character = u' ';
    };
    struct Column {
        std::vector<Cell> cells;
        bool active = false;
        int phase = 0;
        int row = 0;
    };

    int Random() { return static_cast<int>(m_random() % 32768); }
    void FillColumn(Column& column);
    void ComputeCentrePosition();
    QString RandomBand();
    void DrawCell(int column, int row, const QColor& colour);
    void Compose();

    QString m_strText;
    QPixmap m_picture;
    std::minstd_rand m_random;
    int m_nRows = 0;
    int m_nColumns = -1;
    int m_nCellHeight = 0;
    int m_nColumnWidth = 0;
    std::vector<Column> m_columns;
    int m_nActive = 0;
    int m_nToggle = 1;
    int m_nRainIndex = 0;
    int m_nCentreIndex = 0;
    QString m_strCentreLine;
    int m_nCentrePos = 0;
    QString m_strSweepBand;
    int m_nSweepX = 0;
    QString m_strFallBand;
    int m_nFallY = 0;
    double m_dZoom = 1.0;
    bool m_bClosing = false;
    QFont m_bandFont;
    QImage m_rain;
    QImage m_frame;
    QBasicTimer m_sweep;
    QBasicTimer m_fall;
    QBasicTimer m_rainTimer;
};

class QV_EXPORT CMatrixDlg : public CFlgDialog {
public:
    CMatrixDlg(const char* text, QPixmap picture, QWidget* parent);
    CMatrixCtrl* Control() const { return m_ctrl; }

protected:
    bool onInitDialog() override;

private:
    std::string m_strText;
    QPixmap m_picture;
    CMatrixCtrl* m_ctrl = nullptr;
};

struct Star {
    int x = 0;
    int y = 0;
    int z = 0;
};

class QV_EXPORT CStarWarsCtrl : public CSubclassWnd {
public:
    static constexpr int StarCount = 100;
    CStarWarsCtrl();
    ~CStarWarsCtrl() override;

    void SetStarSpeed(int speed) { m_nStarSpeed = speed; }
    void SetCrawlStep(int step) { m_nCrawlStep = step; }
    int CrawlStep() const { return m_nCrawlStep; }
    int CrawlPosition() const { return m_nCrawlPos; }
    void AddTextLine(const std::string& line) { m_lines.push_back(QString::fromStdString(line)); }
    const std::vector<QString>& Lines() const { return m_lines; }
    // The clock that times the first frame, in milliseconds.
    void SetTickCount(std::function<unsigned()> tickCount) { m_tickCount = std::move(tickCount); }

    // Sets up the stars and the crawl on the control, times a first frame and starts the timer.
    bool SubclassWindow(QWidget* control);
    void Frame();
    const QImage& Image() const { return m_image; }

    // The crawl step after a first frame of `milliseconds`: at least 2.
    static int ScaledCrawlStep(int step, unsigned milliseconds);
    // One step of a star toward the viewer; past the near end it starts again far away.
    static void MoveStar(Star& star, int speed);
    static QPoint StarPoint(const Star& star, QSize size);
    static int StarGrey(int z);
    static QColor LineColour(int y);
    // One star at its place on a picture of `size`: a grey ring filled with the white a fresh
    // drawing surface paints with.
    static void DrawStar(QPainter& painter, const Star& star, QSize size);

    bool windowProc(QEvent* event) override;

private:
    void DrawStars(QImage& image);
    void DrawCrawl(QImage& image);

    std::array<Star, StarCount> m_stars{};
    int m_nStarSpeed = 30;
    int m_nCrawlStep = 2;
    int m_nCrawlPos = 0;
    QFont m_font;
    QImage m_image;
    std::vector<QString> m_lines;
    std::function<unsigned()> m_tickCount;
};

class QV_EXPORT CStarsDlg : public CFlgDialog {
public:
    static constexpr int IDC_STARS = 3019;
    CStarsDlg(const char* text, int crawlStep, int starSpeed, QWidget* parent);
    CStarWarsCtrl& Control() { return m_ctrl; }

protected:
    bool onInitDialog() override;

private:
    CStarWarsCtrl m_ctrl;
};

} // namespace qx::controls
