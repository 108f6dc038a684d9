/*
 * Covers tooltips and toolbar images. The tooltip tests register tools for whole windows and for
 * rectangles inside them, read the texts back, and check that each thread has its own tooltip and
 * that long texts wrap. The toolbar test recolours a small image strip, then saves it and loads it
 * through a registered resource to see how commands, separators and icons are assigned.
 */
#include "controls/views/resources.h"
#include "controls/views/sysinfo.h"
#include "controls/views/tooltip.h"
#include "platform/ui/menu.h"
#include "platform/ui/window.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtGui/QImage>
#include <QtWidgets/QApplication>
#include <QtWidgets/QToolTip>

#include <gtest/gtest.h>

#include <thread>

using namespace qx::controls;
using namespace qx::ui;

TEST(CVelTooltip, ToolsOfAThreadShareOneTooltip)
{
    QWidget form;
    QWidget* first = createWindow("Button", "Dodaj", WS_CHILD | WS_VISIBLE, 0, QRect(0, 0, 60, 20), &form, 1);
    QWidget* second = createWindow("Button", "Usuń", WS_CHILD | WS_VISIBLE, 0, QRect(0, 30, 60, 20), &form, 2);
    RegisterStringResource(1, "Dodaje nowego klienta");
    // No text is given, so the tip comes from the string resource whose number equals the
    // control's id, here 1.
    CVelTooltip::AddTool(first, 0u);
    CVelTooltip::AddTool(second, "Usuwa zaznaczonego klienta", 0);
    // A second tool on the same window, covering only a rectangle. Its id 7 keeps it apart from
    // the whole-window tool in later calls.
    CVelTooltip::AddTool(second, QRect(0, 0, 10, 10), 7, "Róg");
    EXPECT_TRUE(CVelTooltip::Exists());
    EXPECT_TRUE(form.testAttribute(Qt::WA_AlwaysShowToolTips)) << "tips show over a window that is not active";
    EXPECT_EQ(CVelTooltip::TextOf(first, CVelTooltip::WindowToolId), "Dodaje nowego klienta");
    EXPECT_EQ(CVelTooltip::TextOf(second, CVelTooltip::WindowToolId), "Usuwa zaznaczonego klienta");
    CVelTooltip::UpdateTipText(second, 7, "Lewy górny róg");
    CVelTooltip::NewToolRect(second, 7, QRect(5, 5, 20, 10));
    EXPECT_EQ(CVelTooltip::TextOf(second, 7), "Lewy górny róg");
    EXPECT_EQ(CVelTooltip::RectOf(second, 7), QRect(5, 5, 20, 10));
    CVelTooltip::DelTool(second);
    EXPECT_FALSE(CVelTooltip::HasTool(second, CVelTooltip::WindowToolId));
    EXPECT_TRUE(CVelTooltip::HasTool(second, 7)) << "the whole-window tool goes alone";

    // Starts as true so that the final check passes only if the thread really stored false.
    bool otherThreadHasOne = true;
    std::thread other([&] {
        CVelTooltip::Pop();
        CVelTooltip::Update();
        CVelTooltip::DelTool(first);
        otherThreadHasOne = CVelTooltip::Exists();
    });
    // The join must come before the flag is read, as the other thread writes it without a lock.
    other.join();
    EXPECT_FALSE(otherThreadHasOne) << "nothing but AddTool makes a thread's tooltip";
}

TEST(CVelTooltip, LongTipsWrapAt300Pixels)
{
    const QString text = QString::fromUtf8("Numer NIP wpisany w polu nie spełnia reguły sumy kontrolnej; sprawdź "
                                           "go z dokumentem rejestrowym firmy i popraw przed zapisaniem danych klienta.");
    // Wrapping and measuring must use the same font, or the width limit checked below would not
    // apply.
    const QFont font = QToolTip::font();
    const QString wrapped = CVelTooltip::WrapTipText(text, font);
    EXPECT_GT(wrapped.count(QLatin1Char('\n')), 0);
    for (const QString& line : wrapped.split(QLatin1Char('\n')))
        EXPECT_LE(QFontMetrics(font).horizontalAdvance(line), CVelTooltip::MaxTipWidth) << line.toStdString();
    // simplified() turns each run of whitespace into one space, so equality shows that line breaks
    // fall only between words and no word is lost.
    EXPECT_EQ(wrapped.simplified(), text.simplified());
}

TEST(CVelToolBar, ButtonsTakeTheSystemsThreeDColours)
{
    QImage strip(32, 16, QImage::Format_RGB32);
    strip.fill(QColor(255, 0, 255));
    strip.setPixelColor(3, 3, QColor(192, 192, 192));
    strip.setPixelColor(4, 4, QColor(128, 128, 128));
    // An arbitrary colour that is neither background nor one of the two mapped greys must come
    // through unchanged.
    strip.setPixelColor(20, 5, QColor(10, 20, 30));
    const QImage mapped = MapSysColors(strip);
    EXPECT_EQ(qAlpha(mapped.pixel(0, 0)), 0) << "the top-left colour is the transparent background";
    EXPECT_EQ(mapped.pixel(3, 3), GetSysColor(COLOR_3DFACE).rgb());
    EXPECT_EQ(mapped.pixel(4, 4), GetSysColor(COLOR_3DSHADOW).rgb());
    EXPECT_EQ(mapped.pixelColor(20, 5), QColor(10, 20, 30));

    const QString file = QDir::temp().filePath("qx-toolbar-strip.png");
    ASSERT_TRUE(strip.save(file));
    // Command 0 stands for a separator and uses no image, so the two 16-pixel pictures in the
    // strip serve commands 100 and 101.
    RegisterToolBarResource("IDR_KLIENCI", ToolBarResource{file, QSize(16, 16), {100, 0, 101}});
    CVelToolBar bar;
    ASSERT_TRUE(bar.LoadToolBar("IDR_KLIENCI"));
    ASSERT_EQ(bar.actions().size(), 3);
    EXPECT_EQ(commandId(bar.actions()[0]), 100u);
    EXPECT_TRUE(bar.actions()[1]->isSeparator());
    EXPECT_FALSE(bar.actions()[2]->icon().isNull());
    EXPECT_FALSE(bar.LoadVelBitmap("BRAK")) << "a strip that is not there changes nothing";
    EXPECT_EQ(bar.BitmapName(), "IDR_KLIENCI");
    QFile::remove(file);
}
