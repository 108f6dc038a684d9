/*
 * Steps the credits animations by hand and checks their state after a counted number of ticks, so
 * no test waits for a timer. The matrix tests give the control a size first, then call SetUpRain,
 * which lays out columns for that size, and then drive the sweep, rain and fall ticks directly.
 * Entries are revealed one sweep at a time until the index turns -1, after which rain ticks lead
 * to the closing phase. The star tests check the static helpers for step, depth and colour on
 * their own, then attach a CStarWarsCtrl to a plain widget with a clock supplied by the test.
 */
#include "controls/views/credits.h"
#include "platform/ui/window.h"

#include <QtGui/QPainter>
#include <QtGui/QPixmap>

#include <gtest/gtest.h>

using namespace qx::controls;

namespace {

// Runs sweeps until the band has crossed the window and started again.
void sweepOnce(CMatrixCtrl& matrix)
{
    // The cap ends the loop if the band never moves or never restarts, so a stuck sweep shows up
    // in the caller's expectations instead of hanging the run.
    for (int i = 0; i < 10000; ++i) {
        const int before = matrix.SweepX();
        matrix.SweepTick();
        if (matrix.SweepX() < before)
            return;
    }
}

} // namespace

TEST(CMatrixCtrl, EntriesAreRevealedOneBySweepThenTheEndPhase)
{
    const QString glyphs = CMatrixCtrl::GlyphAlphabet();
    EXPECT_EQ(glyphs.size(), 19);
    EXPECT_EQ(glyphs.left(3), QString::fromUtf8("żPA"));

    // An empty text still counts as one entry: it takes a sweep of its own and passes through the
    // same indexes as a real name.
    for (const char* text : {"Zespół", ""}) {
        CMatrixCtrl matrix(text, QPixmap(), nullptr, 7);
        matrix.resize(300, 200);
        matrix.SetUpRain();
        sweepOnce(matrix);
        EXPECT_EQ(matrix.CentreLine(), QString::fromUtf8(text));
        EXPECT_EQ(matrix.RainIndex(), 1);
        sweepOnce(matrix);
        EXPECT_EQ(matrix.RainIndex(), -1) << "no further entry: the end phase";
        EXPECT_EQ(matrix.CentreLine(), QString()) << "and no entry stays in the middle";
        EXPECT_EQ(matrix.CentreIndex(), 0);
        EXPECT_FALSE(matrix.SweepRunning());
        // 80 ticks are well past the 51 that bring a picture to its full zoom in the next test, so
        // a zoom still at 1.0 means that none was started.
        for (int i = 0; i < 80; ++i)
            matrix.RainTick();
        EXPECT_EQ(matrix.Zoom(), 1.0) << "without a picture there is no zoom";
        EXPECT_FALSE(matrix.ClosingShown());
    }
}

TEST(CMatrixCtrl, PictureZoomsThenTheClosingMessage)
{
    QPixmap picture(40, 30);
    picture.fill(Qt::red);
    // The comma separates two entries, so three sweeps are needed: one for each entry and a last
    // one that finds no more and sets the index to -1.
    CMatrixCtrl matrix("A,B", picture, nullptr, 3);
    matrix.resize(300, 200);
    matrix.SetUpRain();
    for (int pass = 0; pass < 3; ++pass)
        sweepOnce(matrix);
    ASSERT_EQ(matrix.RainIndex(), -1);
    for (int i = 0; i < 50; ++i)
        matrix.RainTick();
    EXPECT_FALSE(matrix.ClosingShown());
    matrix.RainTick();
    EXPECT_TRUE(matrix.ClosingShown()) << "the 51st tick reaches the full zoom";
    EXPECT_FALSE(matrix.HasPicture());
}

TEST(CMatrixCtrl, NarrowWindowHasNoRainAndColumnsEraseOnlyInACrowd)
{
    CMatrixCtrl narrow("A", QPixmap(), nullptr, 5);
    // Four pixels leave no room for a column. The ticks below have nothing to compare; they must
    // simply get through an empty set of columns.
    narrow.resize(4, 100);
    narrow.SetUpRain();
    EXPECT_EQ(narrow.Columns(), 0);
    for (int i = 0; i < 20; ++i) {
        narrow.RainTick();
        narrow.SweepTick();
        narrow.FallTick();
    }

    CMatrixCtrl few("Ala,ma,kota", QPixmap(), nullptr, 11);
    few.resize(60, 400);
    few.SetUpRain();
    // These two assertions hold the precondition of the last check: there is at least one column,
    // yet no more than the ten at which erasing stays off.
    ASSERT_GT(few.Columns(), 0);
    ASSERT_LE(few.Columns(), 10);
    for (int i = 0; i < 200; ++i)
        few.RainTick();
    EXPECT_EQ(few.ActiveColumns(), few.Columns()) << "ten columns or fewer never erase";
}

TEST(CMatrixCtrl, CreatePlacesItInsideASunkenEdgeAndStartsIt)
{
    QWidget parent;
    parent.resize(200, 100);
    auto* matrix = new CMatrixCtrl("Ala,ma,kota", QPixmap(), &parent, 3);
    EXPECT_FALSE(matrix->SweepRunning());
    ASSERT_TRUE(matrix->Create(WS_CHILD, QRect(10, 10, 100, 50), &parent, 7));
    EXPECT_EQ(qx::ui::controlId(matrix), 7);
    // The edge takes 2 pixels on each side of the rectangle asked for: the origin 10 becomes 12,
    // and 100 × 50 shrinks to 96 × 46.
    EXPECT_EQ(matrix->mapTo(&parent, QPoint(0, 0)), QPoint(12, 12));
    EXPECT_EQ(matrix->size(), QSize(96, 46));
    EXPECT_FALSE(matrix->isVisibleTo(&parent)) << "not WS_VISIBLE";
    EXPECT_TRUE(matrix->SweepRunning());
    EXPECT_GT(matrix->Columns(), 0);
    CMatrixCtrl orphan("Ala", QPixmap(), nullptr, 3);
    EXPECT_FALSE(orphan.Create(WS_CHILD | WS_VISIBLE, QRect(0, 0, 50, 50), nullptr, 1)) << "a child needs a parent";
}

TEST(CMatrixDlg, TheControlHasASunkenClientEdge)
{
    CMatrixDlg dialog("Ala,ma,kota", QPixmap(), nullptr);
    ASSERT_TRUE(dialog.create(nullptr));
    const CMatrixCtrl* control = dialog.Control();
    ASSERT_NE(control, nullptr);
    EXPECT_EQ(control->mapTo(&dialog, QPoint(0, 0)), QPoint(2, 2));
    EXPECT_EQ(control->size(), dialog.size() - QSize(4, 4)) << "the client lies inside a 2-pixel edge";
}

TEST(CStarWarsCtrl, CrawlStepStarsAndLineColours)
{
    // No elapsed time still gives a step of 2, so the crawl cannot stall when two frames read the
    // same clock value.
    EXPECT_EQ(CStarWarsCtrl::ScaledCrawlStep(4, 0), 2);
    EXPECT_EQ(CStarWarsCtrl::ScaledCrawlStep(4, 40), 3);
    EXPECT_EQ(CStarWarsCtrl::ScaledCrawlStep(4, 100), 8);

    Star star{10, 10, -250};
    // Moving lowers z: -250 - 30 = -280 is past the near end, and the star restarts at exactly 255
    // with the overshoot dropped.
    CStarWarsCtrl::MoveStar(star, 30);
    EXPECT_EQ(star.z, 255) << "past the near end it starts far away";
    EXPECT_EQ(CStarWarsCtrl::StarPoint(star, QSize(200, 100)), QPoint(101, 51)) << "near the centre";
    // The grey is 255 - z limited to 255, so a star brightens as it nears: 255 gives 0, and -100
    // would give 355 but stops at 255.
    EXPECT_EQ(CStarWarsCtrl::StarGrey(255), 0);
    EXPECT_EQ(CStarWarsCtrl::StarGrey(0), 255);
    EXPECT_EQ(CStarWarsCtrl::StarGrey(-100), 255);

    // Red and green follow the argument up to 255, while blue drops to 0 at the bright end, so a
    // line passes from plain grey at 10 to yellow at 256.
    EXPECT_EQ(CStarWarsCtrl::LineColour(256), QColor(255, 255, 0));
    EXPECT_EQ(CStarWarsCtrl::LineColour(90), QColor(90, 90, 55));
    EXPECT_EQ(CStarWarsCtrl::LineColour(10), QColor(10, 10, 10));
}

// A far star is a dark ring around a white middle: the ring is its depth's grey, the inside the
// white of the surface's own fill.
TEST(CStarWarsCtrl, AStarIsAGreyRingFilledWhite)
{
    QImage image(200, 100, QImage::Format_RGB32);
    image.fill(QColor(0, 0, 64));
    {
        // The painter has a scope of its own so that it has finished with the image before the
        // pixels are read.
        QPainter painter(&image);
        CStarWarsCtrl::DrawStar(painter, Star{0, 0, 200}, image.size());
    }
    const QPoint at = CStarWarsCtrl::StarPoint(Star{0, 0, 200}, image.size());
    EXPECT_EQ(image.pixelColor(at + QPoint(1, 1)), QColor(Qt::white)) << "the middle";
    EXPECT_EQ(image.pixelColor(at + QPoint(1, 0)), QColor(55, 55, 55)) << "the ring";
    // The star's box takes three pixels each way: its right and bottom edges lie outside it.
    for (const QPoint outside : {QPoint(3, 1), QPoint(1, 3), QPoint(3, 3)})
        EXPECT_EQ(image.pixelColor(at + outside), QColor(0, 0, 64)) << outside.x() << "," << outside.y();
}

TEST(CStarWarsCtrl, EmptyTextRestartsTheCrawlAtOnce)
{
    QWidget control;
    control.resize(200, 120);
    CStarWarsCtrl stars;
    stars.SetCrawlStep(4);
    stars.AddTextLine("");
    unsigned now = 1000;
    // Each reading of the clock is 40 later than the one before, which makes the step predictable:
    // 4 scaled by 40 is 3. The clock, step and text must be set before SubclassWindow, because
    // attaching already runs the first frame.
    stars.SetTickCount([&now] { return now += 40; });
    ASSERT_TRUE(stars.SubclassWindow(&control));
    EXPECT_EQ(stars.CrawlStep(), 3);
    EXPECT_EQ(stars.CrawlPosition(), 120 - 4) << "the first frame moved the crawl by the step given";
    for (int i = 0; i < 200 && stars.CrawlPosition() >= 1; ++i)
        stars.Frame();
    stars.Frame();
    EXPECT_GT(stars.CrawlPosition(), 100) << "back at the bottom";
}
