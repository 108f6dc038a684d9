/*
 * Draws one text, plain and bold, in a list using CTextItemDelegate and in a list with 40-pixel
 * rows, then compares the pixel rows that TextInkRows reports for each line. Matching results mean
 * that the delegate's row height cuts off neither the accents of capitals nor the tails of
 * letters.
 */
#include "controls/views/textitemdelegate.h"

#include "controls/testing/ink.h"

#include <QtWidgets/QApplication>
#include <QtWidgets/QListWidget>

#include <gtest/gtest.h>

using namespace qx::controls;
using qx::controls::testing::TextInkRows;

TEST(TextItemDelegate, PlainAndBoldLinesKeepTheAccentsOfCapitals)
{
    const QString text = QString::fromUtf8("Zakład Ślusarski „Żuraw” Ćma");
    // The same lines in a list with the delegate and in one whose lines are far taller than needed.
    const auto makeList = [&](QListWidget& list) {
        list.resize(400, 120);
        list.setFrameShape(QFrame::NoFrame);
        QPalette palette = list.palette();
        palette.setColor(QPalette::Base, Qt::white);
        palette.setColor(QPalette::Text, Qt::black);
        list.setPalette(palette);
        QFont bold = list.font();
        bold.setBold(true);
        for (const QFont& font : {list.font(), bold}) {
            auto* item = new QListWidgetItem(text, &list);
            item->setFont(font);
        }
        list.show();
    };
    QListWidget list;
    list.setItemDelegate(new CTextItemDelegate(&list));
    makeList(list);
    QListWidget roomy;
    makeList(roomy);
    // Two rows of 40 pixels fit in the 120-pixel list, so both can be grabbed whole without
    // scrolling.
    for (int row = 0; row < roomy.count(); ++row)
        roomy.item(row)->setSizeHint(QSize(400, 40));
    // Pending show and layout events must run first, as the grabs below depend on final item
    // rectangles.
    QApplication::processEvents();

    for (int row = 0; row < list.count(); ++row) {
        const QImage shown = list.viewport()->grab(list.visualItemRect(list.item(row))).toImage();
        const QImage whole = roomy.viewport()->grab(roomy.visualItemRect(roomy.item(row))).toImage();
        EXPECT_EQ(TextInkRows(shown), TextInkRows(whole)) << (row == 0 ? "plain" : "bold");
    }
}
