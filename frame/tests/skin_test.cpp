// The skin: the product's two tables turn indexes into the program's drawings, the indexes past the
// tables are refused, and every picture the frame and the dictionaries draw exists in both colour options.

#include "frame/tests/frame_test_support.h"
#include "frame/window/outlinebar.h"
#include "frame/window/skin.h"
#include "interfaces/testing/skinstub.h"
#include "platform/com/object.h"

#include <QtCore/QEvent>
#include <QtWidgets/QApplication>

#include <QtGui/QIcon>
#include <QtGui/QPixmap>

#include <gtest/gtest.h>

namespace qx::frame {
namespace {

TEST(Skin, TheProductTablesNameTheResourcesOfTheirIndexes)
{
    const auto skin = qx::com::makeObject<CRtSkin>(ProductSkinTable(), ProductSkinSecondTable());
    const struct {
        UINT index;
        std::optional<std::uint16_t> resource;
    } cases[] = {{0, 101},    {4, 105},    {5, 110},    {6, 109},    {7, 107},    {8, 106},   {9, 108},
                 {10, 148},   {17, 125},   {31, 182},   {53, 142},   {65, 128},   {77, 176},  {78, 176},
                 {81, 181},   {82, 183},   {94, 195},   {95, 197},   {110, 212},  {111, 0},   {131, 0},
                 {132, std::nullopt},      {10000, 301}, {10002, 303}, {10017, 318}, {10018, std::nullopt}};
    for (const auto& c : cases) EXPECT_EQ(skin->Resource(c.index), c.resource) << c.index;
}

TEST(Skin, ThePicturesTheFrameDrawsItselfExist)
{
    testing::FrameTestApp host;
    auto skin = qx::com::makeObject<CRtSkin>(ProductSkinTable(), ProductSkinSecondTable());
    // Tool bar backgrounds, arrow and buttons; the tree's image list; the module bar's strip and margin;
    // the services' buttons (add, edit, show, delete, the databases' archive commands); the lists'
    // background; the summaries' list pictures; the dictionaries' list and dialog pictures; the
    // wizards' headers; the operation wizards' pages; the about box's picture; the log-in window's
    // banner, side picture and panel with their overlays.
    const UINT used[] = {0,  1,  2,  3,  4,  5,  6,     7,     8,     9,     10,    11,    13,    17,   19,
                         20, 21, 22, 23, 24, 25, 26,    27,    42,    43,    44,    48,    49,    50,    51,
                         52, 80, 81, 10001, 10002,
                         10003, 10004, 10005, 10006, 10007, 10008, 10009, 10010, 10013, 10014, 10015, 10016, 10017};
    for (const UINT index : used)
        for (const int option : {-1, 0, 1}) {
            QPixmap picture;
            ASSERT_EQ(skin->GetBitmap(index, option, &picture), S_OK) << index;
            EXPECT_FALSE(picture.isNull()) << index << " option " << option;
        }
    // The log-in's step icons (error, database, server, password) and the dialogs' default icon.
    for (const UINT index : {53u, 54u, 57u, 58u, 65u}) {
        QIcon icon;
        ASSERT_EQ(skin->GetIcon(index, &icon), S_OK) << index;
        EXPECT_FALSE(icon.isNull()) << index;
    }
    QPixmap none;
    EXPECT_EQ(skin->GetBitmap(111, -1, &none), S_OK);
    EXPECT_TRUE(none.isNull()) << "an index without a resource has no picture";
    EXPECT_EQ(skin->GetBitmap(132, -1, &none), E_FAIL);
}

TEST(Skin, TheStateImageListsOfTheListsHaveAPicturePerValue)
{
    testing::FrameTestApp host;
    auto skin = qx::com::makeObject<CRtSkin>(ProductSkinTable(), ProductSkinSecondTable());
    // Activity, bookkeeping form, payroll form, the office's own company, database link status, the
    // company's telephone or fax.
    const struct {
        UINT index;
        int width;
        std::size_t pictures;
    } lists[] = {{66, 15, 2}, {108, 18, 4}, {109, 18, 3}, {110, 18, 2}, {10000, 15, 4}, {10011, 15, 2}};
    for (const auto& list : lists) {
        std::vector<QPixmap> images;
        ASSERT_EQ(skin->GetImageList(list.index, list.width, &images), S_OK) << list.index;
        ASSERT_EQ(images.size(), list.pictures) << list.index;
        EXPECT_EQ(images.front().height(), 15) << list.index;
    }
}

// The space fill takes its pictures once: a change of the system colours leaves them, as the bars
// that reload theirs are others.
TEST(Skin, TheSpaceFillKeepsItsPicturesWhenTheColoursChange)
{
    class CountingSkin : public qx::com::Implements<qx::interfaces::testing::SkinStub> {
    public:
        std::vector<UINT> asked;
        HRESULT GetBitmap(UINT index, int, QPixmap* bitmap) override
        {
            asked.push_back(index);
            *bitmap = QPixmap(19, 19);
            return S_OK;
        }
    };
    testing::FrameTestApp host;
    const auto skin = qx::com::makeObject<CountingSkin>();
    host.app.m_pSkin = skin;
    CRtFrameSpaceFill fill;
    EXPECT_EQ(skin->asked, (std::vector<UINT>{19, 20, 22}));
    QEvent change(QEvent::PaletteChange);
    QApplication::sendEvent(&fill, &change);
    EXPECT_EQ(skin->asked, (std::vector<UINT>{19, 20, 22}));
}

} // namespace
} // namespace qx::frame
