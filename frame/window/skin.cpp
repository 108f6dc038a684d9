/*
 * Resolves a picture index to a resource number and renders that resource's embedded SVG into a
 * pixmap, an icon or a row of equal images. The CRtSkin getters first go through Resource, which
 * separates an index outside the tables from one whose entry is 0. LoadSkinPicture then does the
 * reading, recolouring and rendering for them. A bad index is an error to the caller, while an
 * absent or unreadable drawing is success with an empty picture. Nothing is cached, so a call
 * after a palette change picks up the new colours.
 */
#include "frame/window/skin.h"

#include <QtCore/QFile>
#include <QtGui/QGuiApplication>
#include <QtGui/QIcon>
#include <QtGui/QImage>
#include <QtGui/QPainter>
#include <QtGui/QPalette>
#include <QtGui/QPixmap>
#include <QtSvg/QSvgRenderer>

#include <array>

namespace qx::frame {

namespace {

// Index 10003 is entry 3 of the second table, resource 304.
constexpr UINT kSecondTableStart = 10000;

// Index to resource: runs of consecutive resources are written out one by one, as the table is data.
constexpr std::array<std::uint16_t, 132> kFirstTable = {
    101, 102, 103, 104, 105, 110, 109, 107, 106, 108,                 // 0-9
    148, 150, 149, 152, 153, 136, 156, 125, 134, 111,                 // 10-19
    112, 113, 114, 126, 127, 115, 116, 117, 118, 119,                 // 20-29
    120, 182, 121, 122, 124, 123, 128, 129, 130, 131,                 // 30-39
    132, 133, 135, 155, 168, 154, 157, 158, 141, 137,                 // 40-49
    138, 139, 140, 142, 143, 144, 145, 146, 147, 159,                 // 50-59
    160, 196, 162, 163, 164, 128, 165, 179, 166, 167,                 // 60-69
    169, 170, 171, 172, 173, 174, 175, 176, 176, 178,                 // 70-79
    180, 181, 183, 184, 185, 186, 187, 188, 189, 190,                 // 80-89
    191, 192, 193, 194, 195, 197, 198, 199, 200, 201,                 // 90-99
    202, 203, 204, 205, 206, 207, 208, 209, 210, 211,                 // 100-109
    212, 0,   0,   0,   0,   0,   0,   0,   0,   0,                   // 110-119
    0,   0,   0,   0,   0,   0,   0,   0,   0,   0,                   // 120-129
    0,   0,                                                           // 130-131
};
// The size is spelled out: too many entries do not compile, too few leave zeros at the end, which
// mean no picture.
constexpr std::array<std::uint16_t, 18> kSecondTable = {301, 302, 303, 304, 305, 306, 307, 308, 309,
                                                        310, 311, 312, 313, 314, 315, 316, 317, 318};

// The greys a drawing uses for the parts that follow the current colours.
constexpr const char* kFaceGrey = "#c0c0c0";
constexpr const char* kLightWhite = "#ffffff";
constexpr const char* kShadowGrey = "#808080";

// Works on the SVG text before it is parsed. The match is exact, so a drawing must spell these
// greys in lower case with six digits for them to follow the palette.
QByteArray recoloured(QByteArray svg, int option)
{
    const QPalette palette = QGuiApplication::palette();
    const QColor light = option == 1 ? QColor(Qt::white) : palette.color(QPalette::Base);
    svg.replace(kFaceGrey, palette.color(QPalette::Button).name().toLatin1());
    svg.replace(kLightWhite, light.name().toLatin1());
    svg.replace(kShadowGrey, palette.color(QPalette::Dark).name().toLatin1());
    return svg;
}

} // namespace

std::span<const std::uint16_t> ProductSkinTable()
{
    // The span covers a static array and stays valid for the whole run. It includes the zeros at
    // the end, so index 111 is known but has no picture, while 132 is unknown.
    return kFirstTable;
}

std::span<const std::uint16_t> ProductSkinSecondTable()
{
    return kSecondTable;
}

QString SkinResourcePath(std::uint16_t resource)
{
    return QString(":/skin/%1.svg").arg(resource);
}

QPixmap LoadSkinPicture(std::uint16_t resource, int option)
{
    // No resource, no file and an invalid drawing all end in the same null pixmap; callers cannot
    // tell them apart.
    if (resource == 0) return {};
    QFile file(SkinResourcePath(resource));
    if (!file.open(QIODevice::ReadOnly)) return {};
    QByteArray svg = file.readAll();
    // Has to happen before the renderer is built, which takes the text as it is then.
    if (option != -1) svg = recoloured(std::move(svg), option);
    QSvgRenderer renderer(svg);
    if (!renderer.isValid()) return {};
    QImage image(renderer.defaultSize(), QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds undefined pixels, and the drawing need not cover them.
    image.fill(Qt::transparent);
    QPainter painter(&image);
    renderer.render(&painter);
    // The painter must let go of the image before it is converted.
    painter.end();
    return QPixmap::fromImage(image);
}

// Keeps views, not copies: the arrays must outlive the skin.
CRtSkin::CRtSkin(std::span<const std::uint16_t> first, std::span<const std::uint16_t> second)
    : m_first(first), m_second(second)
{
}

// The lower range is handled first, so the unsigned subtraction below cannot wrap. Index 10018
// gives 18, one past the last entry of the product's second table, and so nullopt.
std::optional<std::uint16_t> CRtSkin::Resource(UINT index) const
{
    if (index < kSecondTableStart) {
        if (index >= m_first.size()) return std::nullopt;
        return m_first[index];
    }
    const UINT second = index - kSecondTableStart;
    if (second >= m_second.size()) return std::nullopt;
    return m_second[second];
}

HRESULT CRtSkin::GetBitmap(UINT index, int option, QPixmap* bitmap)
{
    const auto resource = Resource(index);
    // The index is checked before the pointer, so an unknown index gives E_FAIL even with a null
    // target.
    if (!resource) return E_FAIL;
    if (!bitmap) return E_POINTER;
    *bitmap = LoadSkinPicture(*resource, option);
    return S_OK;
}

HRESULT CRtSkin::GetIcon(UINT index, QIcon* icon)
{
    const auto resource = Resource(index);
    if (!resource) return E_FAIL;
    if (!icon) return E_POINTER;
    // Icons are drawn in their own colours, without following the palette.
    const QPixmap picture = LoadSkinPicture(*resource, -1);
    *icon = picture.isNull() ? QIcon() : QIcon(picture);
    return S_OK;
}

HRESULT CRtSkin::Reserved5(UINT index, std::intptr_t, std::intptr_t)
{
    // A known index reports that the call is not implemented, an unknown one fails as in the other
    // getters.
    return Resource(index) ? E_NOTIMPL : E_FAIL;
}

HRESULT CRtSkin::GetImageList(UINT index, int imageWidth, std::vector<QPixmap>* images)
{
    const auto resource = Resource(index);
    if (!resource) return E_FAIL;
    if (!images || imageWidth <= 0) return E_INVALIDARG;
    // Emptied before loading, so a missing picture leaves an empty list and not the caller's old
    // images.
    images->clear();
    const QPixmap strip = LoadSkinPicture(*resource, -1);
    if (strip.isNull()) return S_OK;
    // Gives 32-bit pixels with colours not multiplied by alpha, so they can be compared with
    // magenta directly.
    QImage all = strip.toImage().convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < all.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(all.scanLine(y));
        // The comparison ignores alpha and needs the exact colour; a pixel blended at an edge
        // stays. Writing 0 clears colour and alpha together.
        for (int x = 0; x < all.width(); ++x)
            if ((line[x] & 0xFFFFFF) == 0xFF00FF) line[x] = 0;
    }
    // Only full widths are cut: a strip 100 wide with images of 32 gives three, at 0, 32 and 64,
    // and the last 4 columns are dropped.
    for (int x = 0; x + imageWidth <= all.width(); x += imageWidth)
        images->push_back(QPixmap::fromImage(all.copy(x, 0, imageWidth, all.height())));
    return S_OK;
}

} // namespace qx::frame
