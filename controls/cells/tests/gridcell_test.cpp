// What the grid cells show and where they draw: amounts fitted to a column, masked amounts,
// minutes, truth wordings, image codes, the sort mark, images in their cells and tips on the screen.

#include "controls/cells/gridcell_delegate.h"
#include "controls/cells/gridcell_geometry.h"
#include "controls/cells/gridcell_texts.h"
#include "controls/cells/gridcell_tip.h"
#include "controls/core/visualstyles.h"
#include "controls/grid/gridlook.h"
#include "controls/views/framedraw.h"
#include "controls/views/sysinfo.h"

#include <QtGui/QPainter>
#include <QtGui/QStandardItemModel>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QStyleOptionButton>
#include <QtWidgets/QTableView>

#include <gtest/gtest.h>

namespace qx::controls {
namespace {

// Digits 7 pixels wide, every other character 1.
int digitsWide(const std::string& text)
{
    int width = 0;
    for (const unsigned char c : text)
        width += c >= '0' && c <= '9' ? 7 : (c & 0xC0) != 0x80;
    return width;
}

// What `draw` paints on a white image of `size`, in the application's font with a black pen.
template <typename Draw>
QImage paintedOn(QSize size, Draw&& draw)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setFont(QApplication::font());
    painter.setPen(Qt::black);
    draw(painter);
    painter.end();
    return image;
}

struct FitCase {
    const char* text;
    const char* format;
    int width;
    const char* shown;
};

TEST(GridCells, AmountsFitTheirColumn)
{
    const std::vector<FitCase> cases{
        {"1234,56", "", 200, "1 234,56"},
        {"1234,56", "", 44, "1,2345 tys."},
        {"1234,56", "", 40, "###### tys."},
        {"-1234,56", "", 200, "-1 234,56"},
        {"-1234,56", "", 45, "-1,2345 tys."},
        {"12,50", "2+", 200, "12,5"},
        {"12,00", "2+", 200, "12"},
        {"12,567", "0", 200, "13"},
        {"12,5678", "4", 200, "12,5678"},
        {"1234567,00", "", 60, "1 234,567 tys."},
        {"1344270,97", "", 200, "1 344 270,97"},
        {"1344270.97", "", 200, "1344270.97"},
        {"nie kwota", "", 10, "nie kwota"},
    };
    for (const FitCase& test : cases)
        EXPECT_EQ(FitAmountText(test.text, test.format, test.width, digitsWide), test.shown)
            << test.text << " in " << test.width;
    EXPECT_EQ(BlindAmountText("-123 456,78"), "-\u2022\u2022\u2022 \u2022\u2022\u2022,\u2022\u2022");
}

TEST(GridCells, MinutesAsClockAndAsWorkingDays)
{
    const std::vector<std::pair<const char*, const char*>> clock{
        {"75", "01:15"}, {"1500", "25:00"}, {"5", "00:05"}, {"59", "00:59"}, {"1439", "23:59"},
        {"-90", "-1:-30"}, {"-5", "00:-5"}, {"", ""}, {"abc", "00:00"}};
    for (const auto& [minutes, shown] : clock)
        EXPECT_EQ(MinutesAsClock(minutes), shown) << minutes;
    const std::vector<std::pair<const char*, const char*>> days{
        {"555", "1d 1g 15m"}, {"540", "1d 1g"}, {"960", "2"}, {"480", "1"}, {"481", "1d 0g 1m"},
        {"60", "0d 1g"}, {"-481", "-1d 0g 1m"}, {"-960", "-2"}, {"0", "0"}, {"", ""}};
    for (const auto& [minutes, shown] : days)
        EXPECT_EQ(MinutesAsWorkDays(minutes), shown) << minutes;
}

// Durations too wide for their cell are clipped, not cut with an ellipsis; a negative number of
// working days is red, on a selected row too.
TEST(GridCells, DurationsAreClippedAndNegativeWorkingDaysRed)
{
    const QRect cell(0, 0, 24, 18);
    for (const auto& [control, minutes, shown] :
         {std::tuple{kCtrlTimeStatic, "1500", "25:00"}, std::tuple{kCtrlTimeDaysStatic, "555", "1d 1g 15m"}}) {
        CellStyle style;
        style.control = control;
        const QImage cellImage = paintedOn(cell.size(), [&](QPainter& p) {
            CGridCellDelegate::PaintCell(p, cell, style, minutes, false, nullptr, nullptr);
        });
        const QImage clipped = paintedOn(cell.size(), [&](QPainter& p) {
            p.drawText(cell.adjusted(3, 0, -3, 0), static_cast<int>(cellAlignmentOf(style)), shown);
        });
        EXPECT_TRUE(cellImage == clipped) << shown;
    }

    for (const bool selected : {false, true}) {
        CellStyle style;
        style.control = kCtrlTimeDaysStatic;
        const QImage image = paintedOn(QSize(60, 18), [&](QPainter& p) {
            CGridCellDelegate::PaintCell(p, QRect(0, 0, 60, 18), style, "-960", selected, nullptr, nullptr);
        });
        int red = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                red += image.pixelColor(x, y) == QColor(255, 0, 0);
        EXPECT_GT(red, 0) << (selected ? "selected" : "not selected");
    }
}

// A progress caption too wide for its cell is left out: two such full bars look the same.
TEST(GridCells, AProgressCaptionWiderThanItsCellIsLeftOut)
{
    CellStyle style;
    style.control = kCtrlProgress;
    style.userAttributes[kAttrProgressMin] = "0";
    style.userAttributes[kAttrProgressMax] = "10";
    const auto painted = [&](const QString& value) {
        return paintedOn(QSize(30, 18), [&](QPainter& p) {
            CGridCellDelegate::PaintCell(p, QRect(0, 0, 30, 18), style, value, false, nullptr, nullptr);
        });
    };
    EXPECT_TRUE(painted("99999999") == painted("10000000"));
    EXPECT_FALSE(painted("10") == painted("99999999")) << "a caption that fits is drawn";
}

// A progress cell's 3-D setting: 1 raises its edge (light above, dark below), 2 sinks it, other
// values draw none; a cell one pixel wide gets no edge.
TEST(GridCells, AProgressCellsEdgeFollowsItsThreeDSetting)
{
    CellStyle style;
    style.control = kCtrlProgress;
    style.userAttributes[kAttrProgressMin] = "0";
    style.userAttributes[kAttrProgressMax] = "10";
    const auto painted = [&](int setting, int width) {
        style.draw3dFrame = setting;
        return paintedOn(QSize(width, 18), [&](QPainter& p) {
            CGridCellDelegate::PaintCell(p, QRect(0, 0, width, 18), style, "", false, nullptr, nullptr);
        });
    };
    const auto lightness = [](const QImage& image, int x, int y) { return QColor(image.pixel(x, y)).lightness(); };
    const QImage raised = painted(1, 40);
    const QImage sunken = painted(2, 40);
    EXPECT_GT(lightness(raised, 1, 1), lightness(raised, 38, 16)) << "raised";
    EXPECT_LT(lightness(sunken, 1, 1), lightness(sunken, 38, 16)) << "sunken";
    EXPECT_TRUE(painted(0, 40) == painted(3, 40)) << "no edge";
    EXPECT_FALSE(painted(0, 40) == raised);
    EXPECT_TRUE(painted(0, 1) == painted(1, 1)) << "one pixel wide";
}

TEST(GridCells, ATextOfMoreLinesThanTheRowHoldsShowsOnOne)
{
    const std::string failure = "Błąd w poleceniu SQL.\r\nPrzyczyna techniczna: brak tabeli.\n";
    EXPECT_EQ(CellLinesText(failure, 1), "Błąd w poleceniu SQL. Przyczyna techniczna: brak tabeli.");
    EXPECT_EQ(CellLinesText(failure, 0), CellLinesText(failure, 1)) << "a row lower than a line";
    EXPECT_EQ(CellLinesText("Jeden\nDwa", 2), "Jeden\nDwa") << "a row two lines high keeps them";
    EXPECT_EQ(CellLinesText("Jeden wiersz", 1), "Jeden wiersz");
}

TEST(GridCells, TruthWordingAndImageCodes)
{
    EXPECT_EQ(CheckCellText("tRuE", "Tak\nNie"), "Tak");
    EXPECT_EQ(CheckCellText("5", "Tak\nNie"), "Tak");
    EXPECT_EQ(CheckCellText("0", "Tak\nNie"), "Nie");
    EXPECT_EQ(CheckCellText("", "Tak\nNie"), "Nie");
    EXPECT_EQ(CheckCellText("1", ""), std::nullopt);

    EXPECT_EQ(ImageCellCode("TRUE"), 1);
    EXPECT_EQ(ImageCellCode("false"), 0);
    EXPECT_EQ(ImageCellCode("-9"), -9);
    EXPECT_EQ(ConvertValueToBitmapIndex(2, "0\n1\n2"), 2);
    EXPECT_EQ(ConvertValueToBitmapIndex(5, "0\n1\n2"), std::nullopt);
    EXPECT_EQ(ConvertValueToDescription(1, "0\n1\n2", "zero\none\ntwo"), "one");
    EXPECT_EQ(ConvertValueToDescription(2, "0\n1\n2", "zero\none"), std::nullopt) << "the descriptions ran out";

    CVelColInfoCustImpl status;
    status.nCellType = vftImage;
    status.strDefCaption = "Status";
    EXPECT_EQ(CellTipText(3, &status, "one"), "Status: one");
    EXPECT_EQ(CellTipText(3, &status, "   "), std::nullopt);
    EXPECT_EQ(CellTipText(0, &status, ""), "Status") << "a heading shows the defined caption";
}

// A check-box cell paints its box alone, never the column's yes/no wording beside it: the classic
// sunken box, or the style's own while the application is themed.
TEST(GridCells, ACheckBoxCellPaintsTheBoxInTheApplicationsLook)
{
    CellStyle style;
    style.control = kCtrlCheckBox;
    style.userAttributes[kAttrFieldFormat] = "Tak\nNie";
    const QRect cell(0, 0, 80, 18);
    const QRect box(ImageOrigin(cell, QSize(13, 13), vaCenter, true), QSize(13, 13));
    for (const bool themed : {false, true}) {
        CVisualStylesXP::SetStylesAvailable(themed);
        for (const char* value : {"1", "0"}) {
            const QImage painted = paintedOn(cell.size(), [&](QPainter& p) {
                CGridCellDelegate::PaintCell(p, cell, style, value, false, nullptr, nullptr);
            });
            const QImage expected = paintedOn(cell.size(), [&](QPainter& p) {
                const bool checked = value[0] == '1';
                if (themed) {
                    QStyleOptionButton option;
                    option.rect = box;
                    option.state = QStyle::State_Enabled | (checked ? QStyle::State_On : QStyle::State_Off);
                    QApplication::style()->drawPrimitive(QStyle::PE_IndicatorCheckBox, &option, &p, nullptr);
                } else {
                    DrawCheckFrame(p, box, checked, false, false);
                }
            });
            EXPECT_EQ(painted, expected) << (themed ? "themed " : "classic ") << value;
        }
    }
    CVisualStylesXP::SetStylesAvailable(false);
}

// An image cell draws the picture of a code it knows, whatever form the value takes ("True" or "1"
// for the same code), and nothing else: a strip that lacks the picture leaves the cell empty, not
// described. A code it does not know is written as it stands.
TEST(GridCells, AnImageCellDrawsItsPictureOrItsValue)
{
    CellStyle style;
    style.control = kCtrlImage;
    style.userAttributes[kAttrImageWidth] = "15";
    style.userAttributes[kAttrImageHeight] = "15";
    style.userAttributes[kAttrImageCodes] = "0\n1";
    style.userAttributes[kAttrFieldFormat] = "telefon\nfaks";
    QPixmap phone(15, 15);
    phone.fill(Qt::red);
    const std::vector<QPixmap> onePicture{phone};
    const std::vector<QPixmap> twoPictures{phone, phone};
    const auto painted = [&](const char* value, const std::vector<QPixmap>* images) {
        QImage image(80, 18, QImage::Format_ARGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        CGridCellDelegate::PaintCell(painter, image.rect(), style, value, false, images, nullptr);
        return image;
    };
    QImage blank(80, 18, QImage::Format_ARGB32);
    blank.fill(Qt::white);
    const QPoint inPicture = ImageOrigin(blank.rect(), QSize(15, 15), vaLeft, true) + QPoint(7, 7);

    EXPECT_EQ(painted("True", &twoPictures).pixelColor(inPicture), QColor(Qt::red));
    EXPECT_EQ(painted("True", &twoPictures), painted("1", &twoPictures));
    EXPECT_EQ(painted("1", &onePicture), blank) << "the strip lacks the picture: no description";
    EXPECT_EQ(painted("0", nullptr), blank) << "no strip at all";
    EXPECT_EQ(CGridCellDelegate::GetSortKey(style, ""), "0") << "an empty code sorts as 0";
    EXPECT_EQ(CGridCellDelegate::GetSortKey(style, "12"), "12");
    const QImage unknown = painted("7", &twoPictures);
    EXPECT_NE(unknown, blank) << "a code without a picture is written";
    EXPECT_NE(unknown.pixelColor(inPicture), QColor(Qt::red));

    // The picture's top follows the style's vertical alignment; a code's text starts where a
    // centred picture wider than the cell would, but stays inside the cell.
    style.verticallyCentred = false;
    EXPECT_EQ(painted("1", &twoPictures).pixelColor(3, 0), QColor(Qt::red)) << "at the top";
    style.verticallyCentred = true;
    EXPECT_EQ(painted("1", &twoPictures).pixelColor(3, 0), QColor(Qt::white)) << "centred";
    style.horizontalAlignment = vaCenter;
    style.userAttributes[kAttrImageWidth] = "60";
    const QRect cell(30, 0, 20, 18);
    QImage narrow(80, 18, QImage::Format_ARGB32);
    narrow.fill(Qt::white);
    QPainter painter(&narrow);
    CGridCellDelegate::PaintCell(painter, cell, style, "7777777777", false, &twoPictures, nullptr);
    painter.end();
    int inked = 0;
    for (int y = 0; y < narrow.height(); ++y)
        for (int x = 0; x < narrow.width(); ++x)
            if (narrow.pixelColor(x, y) != QColor(Qt::white)) {
                EXPECT_TRUE(cell.contains(x, y)) << x << "," << y;
                ++inked;
            }
    EXPECT_GT(inked, 0);
}

// The rows of `image` within `columns` that hold anything darker than the heading's face.
std::pair<int, int> inkedRows(const QImage& image, int left, int right)
{
    int first = -1;
    int last = -1;
    for (int y = 0; y < image.height() - 1; ++y)
        for (int x = left; x < right; ++x)
            if (qGray(image.pixel(x, y)) < 100) {
                first = first < 0 ? y : first;
                last = y;
                break;
            }
    return {first, last};
}

// A caption under the sort mark shows whole: as many rows of ink as the same caption unsorted.
TEST(GridCells, ACaptionUnderTheSortMarkKeepsItsDescenders)
{
    QStandardItemModel model(0, 2);
    model.setHorizontalHeaderLabels({"Typ", "Typ"});
    CVelHeaderView header([](int section) { return section == 1 ? kSortAscending : kSortNone; },
                          [](int) { return CellStyle{}; }, nullptr);
    header.setModel(&model);
    header.setMinimumSectionSize(10);
    header.resizeSection(0, 30);
    header.resizeSection(1, 30);
    header.resize(60, 18);
    header.setFixedHeight(18);
    header.show();
    QCoreApplication::processEvents();
    const QImage image = header.grab().toImage();
    const auto [plainTop, plainBottom] = inkedRows(image, 2, 28);
    const auto [sortedTop, sortedBottom] = inkedRows(image, 32, 58);
    ASSERT_GE(plainTop, 0);
    ASSERT_GE(sortedTop, 0);
    // The mark's pale triangle has no ink; the caption below it keeps its depth.
    EXPECT_EQ(sortedBottom - sortedTop, plainBottom - plainTop);
    EXPECT_LE(sortedTop - plainTop, 2) << "and is moved down no more than the mark needs";
}

TEST(GridCells, WhereTheyDraw)
{
    const HeaderLayout sorted = LayOutHeader(QRect(100, 0, 80, 30), kSortAscending);
    EXPECT_EQ(sorted.triangle, QRect(168, 10, 10, 10)) << "10 × 10, 2 pixels before the edge, centred";
    EXPECT_EQ(sorted.content, QRect(100, 0, 66, 30)) << "the caption ends 14 pixels before the edge";
    EXPECT_TRUE(LayOutHeader(QRect(100, 0, 80, 30), kSortNone).triangle.isEmpty());
    // A picture column's "BD" would be cut to a sliver beside the mark: it keeps its cell's width
    // under a small mark at the top.
    const HeaderLayout narrow = LayOutHeader(QRect(100, 0, 18, 20), kSortAscending, {14, 15, 3});
    EXPECT_EQ(narrow.triangle, QRect(105, 0, 8, 5));
    EXPECT_EQ(SortTriangle(narrow.triangle, kSortAscending, narrow.inset).c, QPoint(109, 1));
    // Under the mark the caption's line stays whole and where the other headings have theirs,
    // moving down only as far as the mark asks and its descenders allow.
    const struct {
        int height;
        CaptionExtent caption;
        int lineTop;
    } under[] = {
        {30, {14, 15, 3}, 7}, // centred, as beside no mark: the capitals start well below it
        {20, {14, 15, 3}, 3}, // down a pixel, the capitals a pixel clear of the mark
        {18, {14, 15, 3}, 2}, // down to the bottom border: the descenders stay
        {16, {14, 15, 3}, 0}, // no lower than the border, though the capitals touch the mark
        {12, {14, 15, 3}, 0}, // a line higher than the cell starts at its top
    };
    for (const auto& test : under) {
        const QRect cell(100, 0, 18, test.height);
        const HeaderLayout layout = LayOutHeader(cell, kSortAscending, test.caption);
        EXPECT_EQ(layout.content.top(), test.lineTop) << test.height;
        EXPECT_EQ(layout.content.height(), std::min(test.caption.lineHeight, test.height)) << test.height;
        if (test.height > test.caption.lineHeight) {
            EXPECT_LT(layout.content.bottom(), cell.bottom()) << test.height << ": above the border";
        }
        EXPECT_EQ(layout.content.width(), 18) << test.height;
    }
    // Whichever way it points, the mark is drawn inside its place, never over the caption's
    // capitals, given the room.
    for (const auto& [cell, caption] : {std::pair{QRect(100, 0, 80, 30), CaptionExtent{40, 15, 3}},
                                        std::pair{QRect(100, 0, 18, 20), CaptionExtent{14, 15, 3}},
                                        std::pair{QRect(0, 4, 9, 18), CaptionExtent{30, 12, 3}}})
        for (const SortState state : {kSortAscending, kSortDescending}) {
            const HeaderLayout layout = LayOutHeader(cell, state, caption);
            const Triangle mark = SortTriangle(layout.triangle, state, layout.inset);
            const QRect drawn = QRect(mark.a, mark.b).united(QRect(mark.c, mark.c)).normalized();
            const QRect capitals = layout.content.adjusted(0, caption.capitalsTop, 0, 0);
            EXPECT_TRUE(layout.triangle.contains(drawn)) << cell.width() << " wide, state " << state;
            EXPECT_FALSE(drawn.intersects(capitals)) << cell.width() << " wide, state " << state;
        }
    EXPECT_EQ(LayOutHeader(QRect(100, 0, 80, 30), kSortAscending, {66, 15, 3}).content.width(), 66)
        << "a caption that fits";
    const Triangle up = SortTriangle(QRect(168, 10, 10, 10), kSortAscending);
    EXPECT_EQ(up.a, QPoint(170, 18));
    EXPECT_EQ(up.c, QPoint(173, 12)) << "pointing up, 6 pixels wide inside the inset";
    EXPECT_EQ(SortTriangle(QRect(168, 10, 10, 10), kSortDescending).c, QPoint(173, 18));

    EXPECT_EQ(ImageOrigin(QRect(0, 0, 40, 20), QSize(15, 15), vaCenter, false).x(), 12);
    EXPECT_EQ(ImageOrigin(QRect(0, 0, 40, 20), QSize(15, 15), vaRight, true), QPoint(25, 2));

    const QRect screen(0, 0, 1000, 800);
    EXPECT_EQ(CellTipRect(QPoint(10, 10), QSize(50, 14), screen), QRect(10, 10, 56, 16));
    EXPECT_EQ(CellTipRect(QPoint(980, 790), QSize(50, 14), screen), QRect(944, 784, 56, 16)) << "kept on the screen";
    EXPECT_EQ(CellTipRect(QPoint(0, 0), QSize(2000, 14), screen).left(), 0) << "never off its left edge";
}

// The tip's text is not clipped to its text rectangle: made narrower than its text, the tip still
// shows the text up to its border.
TEST(GridCells, ATipDrawsItsTextUnclipped)
{
    CVelTextCellTipWnd tip(nullptr);
    tip.ShowTip(QString(40, QChar('W')), QPoint(0, 0), QApplication::font());
    tip.setFixedSize(tip.width() / 2, tip.height());
    const QImage image = tip.grab().toImage();
    const QRgb background = GetSysColor(COLOR_INFOBK).rgb();
    bool drawn = false;
    for (int x = tip.width() - 3; x < tip.width() - 1; ++x)
        for (int y = 1; y < tip.height() - 1; ++y)
            drawn = drawn || image.pixel(x, y) != background;
    EXPECT_TRUE(drawn) << "text within the three pixels before the border";
}

// An amount too wide even as hash marks, or masked, is clipped at its alignment, not cut with an
// ellipsis: right-aligned, its unit and its decimals stay at the cell's right edge.
TEST(GridCells, AnAmountThatDoesNotFitIsClippedKeepingItsUnit)
{
    const QRect cell(0, 0, 40, 18);
    const auto painted = [&](auto&& draw) { return paintedOn(cell.size(), draw); };
    CellStyle style;
    style.control = kCtrlCurrencyStatic;
    style.horizontalAlignment = vaRight;
    const QImage amount = painted([&](QPainter& p) {
        CGridCellDelegate::PaintCell(p, cell, style, "1234,56", false, nullptr, nullptr);
    });
    const QImage clipped = painted([&](QPainter& p) {
        p.drawText(cell.adjusted(3, 0, -3, 0), Qt::AlignRight | Qt::AlignVCenter, "###### tys.");
    });
    EXPECT_TRUE(amount == clipped);

    style.control = kCtrlCurrencyEdit;
    const QImage editable = painted([&](QPainter& p) {
        CGridCellDelegate::PaintCell(p, cell, style, "1234,56", false, nullptr, nullptr);
    });
    const QImage wholeClipped = painted([&](QPainter& p) {
        p.drawText(cell.adjusted(3, 0, -3, 0), Qt::AlignRight | Qt::AlignVCenter,
                   QString::fromUtf8("1 234,56"));
    });
    EXPECT_TRUE(editable == wholeClipped) << "an editable amount shows whole, without units";

    style.control = kCtrlCurrencyEditBlind;
    const QImage blind = painted([&](QPainter& p) {
        CGridCellDelegate::PaintCell(p, cell, style, "123456,78", false, nullptr, nullptr);
    });
    const QImage blindClipped = painted([&](QPainter& p) {
        p.drawText(cell.adjusted(3, 0, -3, 0), Qt::AlignRight | Qt::AlignVCenter,
                   QString::fromStdString(BlindAmountText("123 456,78")));
    });
    EXPECT_TRUE(blind == blindClipped) << "a masked amount too";
}

// The current row is strong only while its grid has the keyboard, muted when Tab has gone elsewhere
// (also when the focus is in the grid's cell editor, it stays strong).
TEST(GridCells, ASelectedRowIsStrongOnlyWhileItsGridHasTheKeyboard)
{
    QWidget window;
    auto* grid = new QTableView(&window);
    auto* other = new QLineEdit(&window);
    auto* cellEditor = new QLineEdit(grid->viewport());
    window.show();
    QApplication::setActiveWindow(&window);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    const auto painted = [&](bool selected) {
        QImage image(20, 10, QImage::Format_RGB32);
        QPainter painter(&image);
        CellStyle style;
        style.interior = RGB(250, 250, 240);
        CGridCellDelegate::PaintCell(painter, image.rect(), style, QString(), selected, nullptr, grid);
        painter.end();
        return image.pixelColor(5, 5);
    };
    const QColor strong = grid->palette().color(QPalette::Highlight);
    const QColor muted = ToQColor(UnfocusedSelectionColours().interior);
    ASSERT_NE(strong, muted);
    other->setFocus();
    EXPECT_EQ(painted(true), muted);
    EXPECT_EQ(painted(false), QColor(250, 250, 240));
    grid->setFocus();
    EXPECT_EQ(painted(true), strong);
    cellEditor->setFocus();
    EXPECT_EQ(painted(true), strong);
}

// A heading's caption in a narrow column gives up its margins first, then, for an abbreviation
// such as "BD", some of its size; what still does not fit is clipped, never cut with an ellipsis.
TEST(GridCells, NarrowHeadingsKeepTheirAbbreviations)
{
    QFont font(QStringLiteral("Liberation Sans"));
    font.setPixelSize(13);
    const int whole = HeadingCaptionWidth(font, "BD");
    const int bare = whole - 6;
    const struct {
        const char* caption;
        int width;
        const char* text;
        bool withoutMargins;
        bool smaller;
    } cases[] = {
        {"BD", whole, "BD", false, false},
        {"BD", whole - 1, "BD", true, false},
        {"BD", bare, "BD", true, false},
        {"BD", bare - 3, "BD", true, true},
        {"Klient", 30, "Klient", false, false},
    };
    for (const auto& c : cases) {
        const HeadingCaption fitted = FitHeadingCaption(font, QString::fromUtf8(c.caption), c.width);
        EXPECT_EQ(fitted.text.toStdString(), c.text) << c.caption << " in " << c.width;
        EXPECT_EQ(fitted.withoutMargins, c.withoutMargins) << c.caption << " in " << c.width;
        EXPECT_EQ(fitted.font.pixelSize() < 13, c.smaller) << c.caption << " in " << c.width;
        EXPECT_GE(fitted.font.pixelSize(), 8) << "never below three fifths";
    }
    EXPECT_EQ(FitHeadingCaption(font, "BD", 4).text, "BD") << "too narrow even when smaller: clipped";
}

} // namespace
} // namespace qx::controls
